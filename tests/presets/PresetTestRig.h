#pragma once

#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

/** A live processor with its preset library in a fresh presets root, and a count of the
    library's change messages. */
struct PresetTestRig : ::testing::Test, juce::ChangeListener
{
    ScopedContentRoot content { "presets", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    juce::File root = getPresetsRoot();
    TavrinAudioProcessor p;
    PresetManager& manager = PresetManager::of (p);
    int broadcasts = 0;

    PresetTestRig()
    {
        // A library alone keeps no factory set (the factory's upkeep is tested with it), so
        // these tests see only the presets they write.
        manager.addChangeListener (this);
    }
    ~PresetTestRig() override { manager.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++broadcasts; }

    /** Delivers the change messages sent so far; returns how many arrived. */
    int broadcastsSince()
    {
        broadcasts = 0;
        manager.dispatchPendingMessages();
        return broadcasts;
    }

    /** Sets a parameter in its own units and lets the state tree see it. */
    void setPlain (const juce::String& id, float value)
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        p.apvts.copyState();
    }

    float raw (const juce::String& id) { return p.apvts.getRawParameterValue (id)->load(); }

    /** Saves the live sound as a user preset. */
    juce::File save (const juce::String& name, PresetInfo info = {})
    {
        info.name = name;
        const auto file = getUserPresetsFolder().getChildFile (name + ".tavrin");
        EXPECT_TRUE (manager.saveCurrentAs (file, info));
        return file;
    }
};

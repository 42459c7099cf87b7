#pragma once

#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

/** A live processor with its preset library in a fresh presets root, and a look at the
    library's version as a frame of the editor takes it. */
struct PresetTestRig : ::testing::Test
{
    ScopedContentRoot content { "presets", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    juce::File root = getPresetsRoot();
    TavrinAudioProcessor p;
    PresetManager& manager = PresetManager::of (p);
    // A library alone keeps no factory set (the factory's upkeep is tested with it), so
    // these tests see only the presets they write.
    std::uint32_t seenVersion = manager.version();

    /** 1 when the library's version moved since the last call (a frame would refresh), else 0. */
    int changesSince()
    {
        const auto version = manager.version();
        const auto moved = version != seenVersion ? 1 : 0;
        seenVersion = version;
        return moved;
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

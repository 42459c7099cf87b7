#pragma once

#include "factory/FactoryPresetUpkeep.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "ui/EditorTestSupport.h"
#include "ui/pages/presets/PresetBar.h"

#include <gtest/gtest.h>

/** A processor whose preset library lies in a fresh presets root (no factory set written),
    in one theme, with helpers that write preset files. */
struct PresetRig
{
    explicit PresetRig (const juce::String& name, int theme = 3) : folders ("presetbar-" + name), scopedTheme (theme)
    {
        FactoryPresetUpkeep::of (manager).setFactoryWriter ({});
    }

    /** Writes the default sound as a preset at a path below the presets root. */
    juce::File write (const juce::String& relativePath, PresetInfo info)
    {
        auto state = processor.apvts.copyState();
        stripUiProperties (state);
        const auto file = getPresetsRoot().getChildFile (relativePath);
        EXPECT_TRUE (writePresetFile (file, state, info));
        return file;
    }

    /** Changes a parameter so that the library marks the sound modified. */
    void edit (const juce::String& id = "fltCutoff", float normalised = 0.25f)
    {
        processor.apvts.getParameter (id)->setValueNotifyingHost (normalised);
        processor.apvts.copyState();
    }

    PresetEntry read (const juce::File& file)
    {
        PresetEntry entry;
        EXPECT_TRUE (manager.readPresetFile (file, entry));
        return entry;
    }

    ScopedEditorFolders folders;
    ScopedTheme scopedTheme;
    TavrinAudioProcessor processor;
    PresetManager& manager = PresetManager::of (processor);
};

/** A bar whose preset menu is counted instead of opened (a pop-up needs a display). */
struct CountingPresetBar : PresetBar
{
    using PresetBar::PresetBar;
    void showPresetMenu() override { ++menusShown; }
    int menusShown = 0;
};

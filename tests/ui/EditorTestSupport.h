#pragma once

#include "factory/FactoryPresetUpkeep.h"
#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"
#include "platform/GlobalPrefs.h"
#include "presets/PresetManager.h"
#include "support/TestFolders.h"
#include "ui/TavrinAudioProcessorEditor.h"
#include "ui/look/ThemeTestSupport.h"

#include <memory>

/** Content and preferences of one test in fresh folders under the test root (the editor's
    mouse-ups reach the preset library, its shortcuts read the preferences), put back after. */
struct ScopedEditorFolders
{
    explicit ScopedEditorFolders (const juce::String& name)
        : base (TestFolders::root().getChildFile ("editor").getChildFile (name))
    {
        base.deleteRecursively();
        base.getChildFile ("Documents").createDirectory();
        base.getChildFile ("prefs").createDirectory();
        UserFolders::setOverrides (base.getChildFile ("Documents"), base.getChildFile ("prefs"));
        GlobalPrefs::load();
    }

    ~ScopedEditorFolders()
    {
        UserFolders::setOverrides ({}, {});
        GlobalPrefs::load();
    }

    /** Saves the preferences with one change applied. */
    template <typename Change>
    void setPrefs (Change&& change)
    {
        auto values = GlobalPrefs::get();
        change (values);
        GlobalPrefs::save (values);
    }

    juce::File base;

    ScopedEditorFolders (const ScopedEditorFolders&) = delete;
    ScopedEditorFolders& operator= (const ScopedEditorFolders&) = delete;
};

/** A processor and its editor for one test, in its own folders and theme. */
struct EditorFixture
{
    explicit EditorFixture (const juce::String& name, int theme = 3) : folders (name), scopedTheme (theme)
    {
        // Only the presets a test writes: the factory set is tested with the factory library.
        FactoryPresetUpkeep::of (PresetManager::of (processor)).setFactoryWriter ({});
    }

    TavrinAudioProcessorEditor& open()
    {
        editor = std::make_unique<TavrinAudioProcessorEditor> (processor);
        return *editor;
    }

    void close() { editor.reset(); }

    juce::ValueTree state() { return processor.apvts.state; }

    ScopedEditorFolders folders;
    ScopedTheme scopedTheme;
    TavrinAudioProcessor processor;
    std::unique_ptr<TavrinAudioProcessorEditor> editor;
};

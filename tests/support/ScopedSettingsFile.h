#pragma once

#include "platform/UserFolders.h"
#include "platform/GlobalPrefs.h"
#include "support/TestFolders.h"

/** Points the user's preferences folder at a fresh folder under the test root for one test,
    re-reads the (absent) settings file into GlobalPrefs, and puts everything back afterwards. */
struct ScopedSettingsFile
{
    explicit ScopedSettingsFile (const juce::String& name)
        : folder (TestFolders::root().getChildFile ("settings").getChildFile (name))
    {
        folder.deleteRecursively();
        folder.createDirectory();
        UserFolders::setOverrides ({}, folder);
        GlobalPrefs::load();
    }

    ~ScopedSettingsFile()
    {
        UserFolders::setOverrides ({}, {});
        GlobalPrefs::load();
    }

    /** The settings file the code under test reads and writes. */
    juce::File file() const { return GlobalPrefs::settingsFile(); }

    /** Writes the given keys as raw text, the way a hand-edited or older file holds them. */
    void write (std::initializer_list<std::pair<const char*, const char*>> keys) const
    {
        juce::PropertiesFile props (file(), GlobalPrefs::fileOptions());
        for (const auto& [key, value] : keys)
            props.setValue (key, juce::String (value));
        props.save();
    }

    /** The raw text of one key as the file holds it, "<missing>" when absent. */
    juce::String read (const char* key) const
    {
        const juce::PropertiesFile props (file(), GlobalPrefs::fileOptions());
        return props.containsKey (key) ? props.getValue (key) : juce::String ("<missing>");
    }

    juce::File folder;

    ScopedSettingsFile (const ScopedSettingsFile&) = delete;
    ScopedSettingsFile& operator= (const ScopedSettingsFile&) = delete;
};

/*
 * Keeps one shared set of preference switches in memory and stores it in an XML settings file. The
 * first get() loads the file; save() replaces the values, writes them out and raises the counter
 * that version() returns, while set() changes memory alone. Loading, saving and setting also copy
 * the MPE bend switch into an atomic flag. One table of key names and member pointers drives both
 * reading and writing.
 */
#include "platform/GlobalPrefs.h"

#include "platform/UserFolders.h"
#include "platform/XmlDepth.h"

namespace GlobalPrefs
{
    // Copy of prefMpeBendX that can be read without touching the shared Values, which have no
    // lock.
    std::atomic<bool> mpeBendXFlag { true };

    namespace
    {
        std::atomic<std::uint32_t> saves { 0 };
    }

    namespace
    {
        using Field = bool Values::*;

        // Ties a settings key to its Values member; a switch without a row is neither loaded nor
        // saved.
        struct Key
        {
            const char* name;
            Field field;
        };

        // Table order is the order the switches are read and written in.
        constexpr Key keys[] = {
            { "prefHelpTips", &Values::prefHelpTips },       { "prefValueTips", &Values::prefValueTips },
            { "prefDblType2", &Values::prefDblType2 },       { "prefWheel", &Values::prefWheel },
            { "prefShortcuts", &Values::prefShortcuts },     { "prefDefault3D", &Values::prefDefault3D },
            { "prefWaveTrail", &Values::prefWaveTrail },     { "prefMpeDefault", &Values::prefMpeDefault },
            { "prefMpeBendX", &Values::prefMpeBendX },       { "prefLockQuality", &Values::prefLockQuality },
            { "prefLockTuning", &Values::prefLockTuning },
        };

        // The shared values; written only by load(), save() and set() on the message
        // thread (the first get() may run load() on any thread, under its static guard).
        Values& loadedValues()
        {
            static Values values;
            return values;
        }
    }

    const Values& get()
    {
        static const bool loaded = [] {
            load();
            return true;
        }();
        juce::ignoreUnused (loaded);
        return loadedValues();
    }

    void load()
    {
        // Starts from the defaults in Values, which remain when the file is absent or refused, or
        // when a key is missing.
        Values values;

        if (settingsFile().existsAsFile() && settingsFileIsSafe())
        {
            const juce::PropertiesFile file (settingsFile(), fileOptions());

            for (const auto& key : keys)
                values.*key.field = file.getBoolValue (key.name, values.*key.field);
        }

        // Uses loadedValues() because get() would re-enter the static initialiser that may be
        // running this load.
        loadedValues() = values;
        mpeBendXFlag.store (values.prefMpeBendX, std::memory_order_relaxed);
    }

    // get() runs first so that a later first get() cannot load the file over the new values.
    void save (Values newValues)
    {
        get();
        loadedValues() = newValues;
        mpeBendXFlag.store (newValues.prefMpeBendX, std::memory_order_relaxed);

        {
            // An unreadable file is replaced rather than parsed.
            if (settingsFile().exists() && ! settingsFileIsSafe())
                settingsFile().deleteFile();

            juce::PropertiesFile file (settingsFile(), fileOptions());

            for (const auto& key : keys)
                file.setValue (key.name, newValues.*key.field);

            // setValue marks the file as changed only when a value differs, so saving identical
            // settings writes nothing.
            if (file.needsToBeSaved())
                file.save();
        }

        saves.fetch_add (1, std::memory_order_relaxed);
    }

    // The first load must precede the assignment, as in save(). The file and version() stay
    // unchanged.
    void set (const Values& values)
    {
        get();
        loadedValues() = values;
        mpeBendXFlag.store (values.prefMpeBendX, std::memory_order_relaxed);
    }

    juce::PropertiesFile::Options fileOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Tavrin";
        options.folderName = "Tavrin";
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return options;
    }

    bool settingsFileIsSafe()
    {
        constexpr juce::int64 maxSettingsBytes = 4 * 1024 * 1024;
        return XmlDepth::parseFile (settingsFile(), maxSettingsBytes) != nullptr;
    }

    juce::File settingsFile()
    {
        return UserFolders::preferences().getChildFile ("Tavrin").getChildFile ("Tavrin.settings");
    }

    // Relaxed order makes this a plain change count: seeing a new number does not by itself
    // publish the values to another thread.
    std::uint32_t version() noexcept
    {
        return saves.load (std::memory_order_relaxed);
    }
}

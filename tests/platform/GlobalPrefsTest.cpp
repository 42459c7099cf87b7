/*
 * Checks a set of on/off preferences through their three places: the values in memory, the
 * settings file and a separate flag for the audio thread. The values belong to the whole process,
 * so each test creates its ScopedSettingsFile before it touches them. load() brings the file into
 * memory, save() updates memory and file and moves a version counter, and set() changes memory
 * alone.
 */
#include "platform/GlobalPrefs.h"
#include "support/ScopedSettingsFile.h"

#include <gtest/gtest.h>

namespace globalPrefsTest
{

namespace
{
    struct Field
    {
        // The name of the switch in the settings file, also printed when a check fails.
        const char* key;
        // A pointer to member lets one loop read every switch from whichever Values object it is
        // given.
        bool GlobalPrefs::Values::*member;
        bool byDefault;
    };

    // A switch without a row here goes unchecked by the defaults test. The defaults are mixed, so
    // a blanket true or false cannot pass.
    const Field fields[] = {
        { "prefHelpTips", &GlobalPrefs::Values::prefHelpTips, true },
        { "prefValueTips", &GlobalPrefs::Values::prefValueTips, true },
        { "prefDblType2", &GlobalPrefs::Values::prefDblType2, true },
        { "prefWheel", &GlobalPrefs::Values::prefWheel, true },
        { "prefShortcuts", &GlobalPrefs::Values::prefShortcuts, false },
        { "prefDefault3D", &GlobalPrefs::Values::prefDefault3D, false },
        { "prefWaveTrail", &GlobalPrefs::Values::prefWaveTrail, false },
        { "prefMpeDefault", &GlobalPrefs::Values::prefMpeDefault, false },
        { "prefMpeBendX", &GlobalPrefs::Values::prefMpeBendX, true },
        { "prefLockQuality", &GlobalPrefs::Values::prefLockQuality, false },
        { "prefLockTuning", &GlobalPrefs::Values::prefLockTuning, false },
    };
}

TEST (GlobalPrefs, NoFileGivesTheDefaults)
{
    const ScopedSettingsFile settings ("defaults");
    // Stops the test if a file is present, since the values could then come from it and say
    // nothing about the defaults.
    ASSERT_FALSE (settings.file().exists());

    for (const auto& f : fields)
        EXPECT_EQ (GlobalPrefs::get().*f.member, f.byDefault) << f.key;

    EXPECT_TRUE (GlobalPrefs::mpeBendXFlag.load());
}

TEST (GlobalPrefs, SettingsFileLivesInTheTavrinFolderOfThePreferences)
{
    const ScopedSettingsFile settings ("location");
    EXPECT_EQ (settings.file(), settings.folder.getChildFile ("Tavrin/Tavrin.settings"));
}

TEST (GlobalPrefs, OnlyNonZeroIntegersReadAsOn)
{
    const ScopedSettingsFile settings ("reading");
    // prefWheel, prefHelpTips and prefMpeBendX are on by default, so reading them as off proves
    // that the file's text was used and that bad text does not fall back to the default.
    settings.write ({ { "prefShortcuts", "1" }, { "prefWheel", "true" }, { "prefLockTuning", "7" },
                      { "prefMpeBendX", "0" }, { "prefHelpTips", "abc" } });
    // write() changes only the file; without this call the values in memory would still be the
    // earlier ones.
    GlobalPrefs::load();

    const auto& v = GlobalPrefs::get();
    EXPECT_TRUE (v.prefShortcuts);
    EXPECT_FALSE (v.prefWheel) << "\"true\" is not a non-zero integer";
    EXPECT_TRUE (v.prefLockTuning);
    EXPECT_FALSE (v.prefHelpTips);
    EXPECT_FALSE (v.prefMpeBendX);
    EXPECT_FALSE (GlobalPrefs::mpeBendXFlag.load()) << "the audio thread's copy follows the file";
    EXPECT_TRUE (v.prefValueTips) << "a missing key keeps its default";
}

TEST (GlobalPrefs, SaveRewritesTheSwitchesAndKeepsTheDisplayKeys)
{
    const ScopedSettingsFile settings ("save");
    // theme and fps are not among the switches, so save() has to carry them over from the existing
    // file. prefWheel starts as "1" so that the saved "0" is a visible change.
    settings.write ({ { "theme", "2" }, { "fps", "144" }, { "prefWheel", "1" } });
    GlobalPrefs::load();

    // auto makes a copy, so the edit below stays local until save() receives it.
    auto changed = GlobalPrefs::get();
    changed.prefWheel = false;
    GlobalPrefs::save (changed);

    EXPECT_EQ (settings.read ("prefWheel"), "0");
    // This key was not in the file before: save() writes the switches that hold their default too.
    EXPECT_EQ (settings.read ("prefHelpTips"), "1");
    EXPECT_EQ (settings.read ("theme"), "2");
    EXPECT_EQ (settings.read ("fps"), "144");
    EXPECT_FALSE (GlobalPrefs::get().prefWheel);

    // A later process reads what this one saved.
    GlobalPrefs::load();
    EXPECT_FALSE (GlobalPrefs::get().prefWheel);
    EXPECT_TRUE (GlobalPrefs::get().prefHelpTips);
}

TEST (GlobalPrefs, EverySaveMovesTheVersionBeforeItReturns)
{
    const ScopedSettingsFile settings ("version");
    const auto before = GlobalPrefs::version();

    auto changed = GlobalPrefs::get();
    changed.prefMpeBendX = false;
    GlobalPrefs::save (changed);
    // The step is exactly one per save, and it is already visible when save() returns, so a reader
    // that compares versions does not miss the change.
    EXPECT_EQ (GlobalPrefs::version(), before + 1);
    EXPECT_FALSE (GlobalPrefs::mpeBendXFlag.load());

    // Values set in memory only, and a re-read of the file, are no save.
    GlobalPrefs::set (changed);
    GlobalPrefs::load();
    // Still one step: neither set() nor load() counts as a save.
    EXPECT_EQ (GlobalPrefs::version(), before + 1);
}

TEST (GlobalPrefs, UnwritableFolderStillChangesTheValues)
{
    const ScopedSettingsFile settings ("unwritable");
    // A plain file where the settings folder should be: the write fails, the values hold.
    settings.folder.getChildFile ("Tavrin").replaceWithText ("not a folder");

    auto changed = GlobalPrefs::get();
    changed.prefShortcuts = true;
    GlobalPrefs::save (changed);

    // prefShortcuts is off by default, so true can only come from the save() call, although its
    // file could not be written.
    EXPECT_TRUE (GlobalPrefs::get().prefShortcuts);
}

} // namespace globalPrefsTest

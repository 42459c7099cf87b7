/*
 * Exercises the loading and saving of the theme and the frame rate, which live both in
 * process-wide variables and in a settings file. A test names its own settings file first and then
 * creates a ScopedThemeState, which makes the next loadUiSettings read that file and puts the
 * variables back at the end. The checks look at both sides, the variables in memory and the text
 * in the file, because loading, selecting and saving each change a different part. The palette
 * table test needs neither guard, as it looks up colours by theme number and changes nothing.
 */
#include "ui/look/ThemeState.h"
#include "support/ScopedSettingsFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/stat.h>

namespace themeStateTest
{

namespace
{
    /** Clears the process-wide theme state for one test and restores it afterwards. */
    struct ScopedThemeState
    {
        // The member initialisers below run before this body, so savedLoaded already holds the
        // earlier flag when it is cleared here.
        ScopedThemeState() { uiSettingsLoaded = false; }
        ~ScopedThemeState()
        {
            // Goes through selectThemePalette so that currentPalette returns together with
            // currentTheme. The flag has to be restored last: selecting a palette counts as having
            // loaded the settings, as FileIsReadOnlyOncePerProcess relies on.
            selectThemePalette (savedTheme);
            animationFps = savedFps;
            uiSettingsLoaded = savedLoaded;
        }
        int savedTheme = currentTheme, savedFps = animationFps;
        bool savedLoaded = uiSettingsLoaded;
    };
}

TEST (ThemeState, NoFileGivesStudioHardware2At60Fps)
{
    const ScopedSettingsFile settings ("theme-defaults");
    const ScopedThemeState state;
    // A rate other than the expected 60, so the check below proves that loading set it.
    animationFps = 5;

    loadUiSettings();

    EXPECT_TRUE (uiSettingsLoaded);
    EXPECT_EQ (currentTheme, 3);
    EXPECT_EQ (animationFps, 60);
    EXPECT_EQ (currentPalette.background, juce::Colour (0xff0b0b0d));
    EXPECT_FALSE (settings.file().exists()) << "loading writes nothing";
}

TEST (ThemeState, StoredThemeIsClampedWhenApplied)
{
    struct Case { const char* stored; int expected; };
    // Themes run from 0 to 3: "7" is pulled down to 3 and "-2" up to 0. Text without a number ends
    // as theme 0, not as the default theme 3 that a missing file gives.
    const Case cases[] = { { "7", 3 }, { "-2", 0 }, { "abc", 0 }, { "1", 1 }, { "2", 2 } };

    for (const auto& c : cases)
    {
        // Both guards are made anew for each case; without a cleared flag the second load would
        // keep the first case's theme.
        const ScopedSettingsFile settings ("theme-clamp");
        const ScopedThemeState state;
        settings.write ({ { "theme", c.stored }, { "fps", "144" } });

        loadUiSettings();

        EXPECT_EQ (currentTheme, c.expected) << c.stored;
        EXPECT_EQ (currentPalette.panel, ThemePalette::forTheme (c.expected).panel) << c.stored;
        EXPECT_EQ (animationFps, 144);
        EXPECT_EQ (settings.read ("theme"), c.stored) << "the stored text stays until the next save";
    }
}

TEST (ThemeState, FileIsReadOnlyOncePerProcess)
{
    const ScopedSettingsFile settings ("theme-once");
    const ScopedThemeState state;
    // Selecting comes after the flag was cleared and before the load, so theme 2 in the file must
    // lose to the 1 chosen here.
    selectThemePalette (1);
    settings.write ({ { "theme", "2" } });

    loadUiSettings();

    EXPECT_EQ (currentTheme, 1);
}

TEST (ThemeState, PalettesFollowTheTable)
{
    EXPECT_EQ (ThemePalette::forTheme (0).track, juce::Colour (0xff2e3340));
    EXPECT_EQ (ThemePalette::forTheme (1).screen, juce::Colour (0xff05070a));
    EXPECT_EQ (ThemePalette::forTheme (2).header, juce::Colour (0xffc9ccd0));
    EXPECT_EQ (ThemePalette::forTheme (3).control, juce::Colour (0xff2b2d33));
    EXPECT_EQ (themeName (3), "Studio Hardware 2.0");
}

TEST (ThemeState, SettingFpsChangesOnlyThatKey)
{
    const ScopedSettingsFile settings ("theme-fps");
    const ScopedThemeState state;
    settings.write ({ { "theme", "2" }, { "fps", "60" }, { "prefWheel", "0" }, { "prefShortcuts", "1" } });

    // Nothing is loaded first: the new rate has to be merged into the file's other keys without
    // taking theme 2 into memory.
    setAnimationFps (144);

    EXPECT_EQ (animationFps, 144);
    EXPECT_EQ (settings.read ("fps"), "144");
    EXPECT_EQ (settings.read ("theme"), "2");
    EXPECT_EQ (settings.read ("prefWheel"), "0");
    EXPECT_EQ (settings.read ("prefShortcuts"), "1");
    EXPECT_EQ (currentTheme, state.savedTheme) << "setting the rate leaves the theme alone";
}

TEST (ThemeState, SavingTheThemeWritesOnlyWhenItChanges)
{
    const ScopedSettingsFile settings ("theme-save");
    const ScopedThemeState state;
    const auto themeBefore = currentTheme;

    saveThemeSetting (1);
    EXPECT_EQ (settings.read ("theme"), "1");
    EXPECT_EQ (currentTheme, themeBefore) << "saving changes nothing in memory";

    // Dates the file back by an hour. A rewrite would move its time about 3,600,000 ms from old,
    // far past the limit of 2000 ms, which leaves room for file systems with coarse time stamps.
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    ASSERT_TRUE (settings.file().setLastModificationTime (old));
    saveThemeSetting (1);
    EXPECT_LT (std::abs (settings.file().getLastModificationTime().toMilliseconds() - old.toMilliseconds()), 2000)
        << "an unchanged value is not written";
}

TEST (ThemeState, ASettingsFileThatCannotBeParsedSafelyGivesTheDefaults)
{
    // A FIFO would block JUCE's reader for ever; a deep document would exhaust its stack.
    struct Case { const char* what; std::function<void (const juce::File&)> make; };
    // The ASSERT_EQ inside a lambda leaves just that lambda, so the loop body goes on even when
    // mkfifo fails.
    const Case cases[] = {
        { "fifo", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); } },
        { "deep", [] (const juce::File& f) { f.replaceWithText ("<PROPERTIES>" + juce::String::repeatedString ("<a>", 100000)); } },
    };
    for (const auto& c : cases)
    {
        const ScopedSettingsFile settings (juce::String ("theme-unsafe-") + c.what);
        const ScopedThemeState state;
        settings.file().getParentDirectory().createDirectory();
        // mkfifo fails on a path that exists and needs the parent folder to be there, hence both
        // steps before make.
        settings.file().deleteFile();
        c.make (settings.file());

        const auto started = std::chrono::steady_clock::now();
        loadUiSettings();
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (500)) << c.what;
        EXPECT_EQ (currentTheme, 3) << c.what;
        EXPECT_EQ (animationFps, 60) << c.what;

        // Saving a setting replaces the file with a readable one.
        saveThemeSetting (1);
        // Saving leaves the variables alone, so the flag is cleared to force a second read; the
        // theme 1 below can then come just from the file.
        uiSettingsLoaded = false;
        loadUiSettings();
        EXPECT_EQ (currentTheme, 1) << c.what;
        settings.file().deleteFile();
    }
}

} // namespace themeStateTest

/*
 * Holds the process's current theme, palette and frame rate, and moves the theme and frame rate to
 * and from the settings file. Selecting a theme sets uiSettingsLoaded, so a later loadUiSettings
 * returns at once and cannot overwrite the choice. Selecting and saving a theme are separate
 * steps, while setAnimationFps does both for the frame rate.
 */
#include "ui/look/ThemeState.h"

#include "platform/GlobalPrefs.h"

int currentTheme = defaultTheme;
ThemePalette currentPalette = ThemePalette::forTheme (0);
int animationFps = defaultAnimationFps;
bool uiSettingsLoaded = false;

namespace
{
    // forTheme fills ThemePalette by position, so the columns must keep the order of its members.
    constexpr juce::uint32 paletteTable[numThemes][8] = {
        // panel       background   screen       header       control      track        headerInk    iconInk
        { 0xff1a1d25, 0xff111318, 0xff0d0f14, 0xff0c0e12, 0xff262a35, 0xff2e3340, 0xffffffff, 0xffffffff }, // Modern Blue
        { 0xff1d1f24, 0xff0a0b0d, 0xff05070a, 0xff1a1c20, 0xff2c2f36, 0xff0d0e11, 0xffffffff, 0xffffffff }, // Studio Hardware
        { 0xffc0141f, 0xff3a0509, 0xff0d0907, 0xffc9ccd0, 0xff5c0b12, 0xff1a0204, 0xff1e1612, 0xff3a2a20 }, // Retro Red
        { 0xff1c1d21, 0xff0b0b0d, 0xff040507, 0xff17181b, 0xff2b2d33, 0xff050506, 0xffffffff, 0xffffffff }, // Studio Hardware 2.0
    };

    const char* const themeNames[numThemes] = { "Modern Blue", "Studio Hardware", "Retro Red", "Studio Hardware 2.0" };

    // Keeps table indices valid: -2 gives 0 and 7 gives 3.
    int clampTheme (int theme) noexcept { return theme < 0 ? 0 : juce::jmin (theme, numThemes - 1); }

    void writeSetting (const char* key, int value)
    {
        // An unreadable file is replaced rather than parsed.
        if (GlobalPrefs::settingsFile().exists() && ! GlobalPrefs::settingsFileIsSafe())
            GlobalPrefs::settingsFile().deleteFile();

        // Loads the existing file first, so saving one key keeps the others.
        juce::PropertiesFile file (GlobalPrefs::settingsFile(), uiSettingsOptions());
        file.setValue (key, juce::var (value));
        file.saveIfNeeded();
    }
}

ThemePalette ThemePalette::forTheme (int theme) noexcept
{
    const auto& row = paletteTable[clampTheme (theme)];
    return { juce::Colour (row[0]), juce::Colour (row[1]), juce::Colour (row[2]),
             juce::Colour (row[3]), juce::Colour (row[4]), juce::Colour (row[5]),
             juce::Colour (row[6]), juce::Colour (row[7]) };
}

juce::String themeName (int theme)
{
    return themeNames[clampTheme (theme)];
}

juce::PropertiesFile::Options uiSettingsOptions()
{
    return GlobalPrefs::fileOptions();
}

void loadUiSettings()
{
    if (uiSettingsLoaded)
        return;

    if (! GlobalPrefs::settingsFile().existsAsFile() || ! GlobalPrefs::settingsFileIsSafe())
    {
        animationFps = defaultAnimationFps;
        // This also marks the settings as loaded, so a file that appears later is not read.
        selectThemePalette (defaultTheme);
        return;
    }

    const juce::PropertiesFile file (GlobalPrefs::settingsFile(), uiSettingsOptions());
    // Must be read here, since selectThemePalette sets only the theme and the flag would stop a
    // second load.
    animationFps = file.getIntValue ("fps", defaultAnimationFps);
    selectThemePalette (file.getIntValue ("theme", defaultTheme));
}

void selectThemePalette (int theme)
{
    uiSettingsLoaded = true;
    // The clamped index also picks the palette, so the two always match.
    currentTheme = clampTheme (theme);
    currentPalette = ThemePalette::forTheme (currentTheme);
}

void saveThemeSetting (int theme)
{
    // Stores the number as given; clamping happens when it is loaded and selected.
    writeSetting ("theme", theme);
}

void setAnimationFps (int fps)
{
    animationFps = fps;
    writeSetting ("fps", fps);
}

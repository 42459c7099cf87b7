#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

/**
    The process-wide theme state of the editor: which of the four themes is current, its
    base colours, and the frame rate asked of the frame clock. Shared by every editor in the
    host process and read by every themed painter at paint time. Message thread only; plain
    variables without locking (the audio thread never touches them).

    Themes: 0 "Modern Blue", 1 "Studio Hardware", 2 "Retro Red", 3 "Studio Hardware 2.0"
    (the default). "theme" and "fps" persist in the same settings file as the user
    preferences (GlobalPrefs).
*/

/** The base colours of one theme. */
struct ThemePalette
{
    juce::Colour panel;      ///< section panels, pop-up menu background
    juce::Colour background; ///< the editor's background
    juce::Colour screen;     ///< display areas and combo boxes
    juce::Colour header;     ///< the editor's header band
    juce::Colour control;    ///< button faces, knob bodies, fader caps
    juce::Colour track;      ///< slider tracks, outlines, scroll bar thumbs
    juce::Colour headerInk;  ///< texts on the header band (the preset bar's name and author)
    juce::Colour iconInk;    ///< icon buttons' glyphs when off

    /** [any] The palette of a theme, clamped to 0..3. */
    static ThemePalette forTheme (int theme) noexcept;
};

/** The themes by name, as currentTheme and the settings file hold them. */
namespace Theme
{
    inline constexpr int modernBlue = 0;          ///< "Modern Blue"
    inline constexpr int studioHardware = 1;      ///< "Studio Hardware"
    inline constexpr int retroRed = 2;            ///< "Retro Red"
    inline constexpr int studioHardware2 = 3;     ///< "Studio Hardware 2.0"
}

/** Number of themes; valid indices are 0 .. numThemes - 1. */
inline constexpr int numThemes = 4;

/** Theme used when the settings file names none. */
inline constexpr int defaultTheme = Theme::studioHardware2;

/** Frame rate used when the settings file names none. */
inline constexpr int defaultAnimationFps = 60;

/** [message] Index 0..3 of the current theme; written only by selectThemePalette. */
extern int currentTheme;

/** [message] The current theme's colours; written only by selectThemePalette. Holds theme 0's
    colours until the first theme is selected. */
extern ThemePalette currentPalette;

/** [message] The "fps" setting: the frame rate asked of the frame clock, 0 = the monitor's
    refresh. Not validated here; the frame clock interprets it. */
extern int animationFps;

/** [message] True once a theme has been selected: the settings file is then never read again
    in this process. */
extern bool uiSettingsLoaded;

/** [any] The display name of a theme, as the theme menu shows it ("Modern Blue" ...). */
juce::String themeName (int theme);

/** [any] The options of the settings file; identical to GlobalPrefs::fileOptions. */
juce::PropertiesFile::Options uiSettingsOptions();

/** [message] Reads "fps" and "theme" from the settings file and selects that theme, unless
    uiSettingsLoaded is already set. A missing file, or one that is not safe to parse (a
    special file, a damaged document), gives theme 3 at 60 fps. */
void loadUiSettings();

/** [message] Makes a theme current: clamps it to 0..3 (below 0 gives 0), sets currentTheme and
    currentPalette and marks the settings loaded. Saves nothing and touches no look-and-feel. */
void selectThemePalette (int theme);

/** [message] Writes "theme" = theme to the settings file (no write when unchanged); changes
    nothing in memory. */
void saveThemeSetting (int theme);

/** [message] Sets animationFps (unclamped) and writes "fps" = fps to the settings file. */
void setAnimationFps (int fps);

/** [message] The current theme's page background (the editor's background colour). */
inline juce::Colour themePageColour() noexcept { return currentPalette.background; }

/** [message] The current theme's background of the plug-in's separate windows (the header
    colour); read when such a window is built. */
inline juce::Colour themeWindowColour() noexcept { return currentPalette.header; }

/** [message] The current theme's background of text fields (the screen colour). */
inline juce::Colour themeFieldColour() noexcept { return currentPalette.screen; }

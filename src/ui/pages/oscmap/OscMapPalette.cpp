/*
 * Derives the window's colours from a theme index. The retro red theme takes fixed colours for its
 * surfaces and accent, while the others compute theirs by lightening or darkening the general
 * theme palette. The title text is chosen last, from the finished title colour.
 */
#include "ui/pages/oscmap/OscMapPalette.h"

#include "ui/look/HardwareSurfaces.h"
#include "ui/look/RetroSurfaces.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

#include <cmath>

namespace
{

juce::Colour brighter (juce::Colour c, float amount)
{
    // Shrinks each channel's distance to 255 and keeps alpha: 55 with amount 0.25 gives 255 - 200
    // * 0.8 = 95.
    const auto k = 1.0f / (1.0f + amount);
    return juce::Colour ((juce::uint8) (255 - (int) ((255 - c.getRed()) * k)),
                         (juce::uint8) (255 - (int) ((255 - c.getGreen()) * k)),
                         (juce::uint8) (255 - (int) ((255 - c.getBlue()) * k)),
                         c.getAlpha());
}

juce::Colour darker (juce::Colour c, float amount)
{
    // Scales towards black and truncates: 100 with amount 0.3 gives 76.
    const auto k = 1.0f / (1.0f + amount);
    return juce::Colour ((juce::uint8) (int) (c.getRed() * k),
                         (juce::uint8) (int) (c.getGreen() * k),
                         (juce::uint8) (int) (c.getBlue() * k),
                         c.getAlpha());
}

/** Dark text on a bright title, light text on a dark one. */
juce::Colour textOn (juce::Colour title)
{
    const auto r = title.getFloatRed(), g = title.getFloatGreen(), b = title.getFloatBlue();
    // Green weighs most: pure green scores about 0.83 and gets dark ink, pure blue about 0.26 and
    // gets white.
    const auto brightness = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return brightness > 0.55f ? juce::Colour (UiColours::darkInk) : juce::Colours::white.withAlpha ((juce::uint8) 0xe6);
}
} // namespace

OscMapPalette oscMapPaletteFor (int theme)
{
    theme = juce::jlimit (0, numThemes - 1, theme);
    const auto colours = ThemePalette::forTheme (theme);
    const auto bar = colours.panel;
    const auto window = colours.header;

    OscMapPalette p;
    if (theme == Theme::retroRed)
    {
        p.background = RetroColours::oscMapBackground;
        p.column = RetroColours::oscMapColumn;
        p.zoneBackground = RetroColours::oscMapZone;
        p.title = window;
        p.accent = RetroColours::oscMapAccent;
    }
    else
    {
        p.background = bar;
        p.column = darker (bar, 0.3f);
        p.zoneBackground = brighter (colours.screen, 0.05f);
        p.title = brighter (window, theme == Theme::modernBlue ? 0.25f : 0.12f);
        p.accent = theme == Theme::studioHardware2 ? HardwareColours::oscMapAccent : juce::Colour (UiColours::accent);
    }
    // Needs p.title, so it must follow both branches.
    p.titleText = textOn (p.title);
    p.text = juce::Colours::white.withAlpha ((juce::uint8) 0xe0);
    p.dimText = juce::Colours::white.withAlpha ((juce::uint8) 0x8c);
    return p;
}

OscMapPalette oscMapPalette()
{
    // Reads currentTheme at each call, so a caller that asks again while painting follows a theme
    // change.
    return oscMapPaletteFor (currentTheme);
}

#include "ui/pages/oscmap/OscMapPalette.h"

#include "ui/look/ThemeState.h"

#include <cmath>

namespace
{

juce::Colour brighter (juce::Colour c, float amount)
{
    const auto k = 1.0f / (1.0f + amount);
    return juce::Colour ((juce::uint8) (255 - (int) ((255 - c.getRed()) * k)),
                         (juce::uint8) (255 - (int) ((255 - c.getGreen()) * k)),
                         (juce::uint8) (255 - (int) ((255 - c.getBlue()) * k)),
                         c.getAlpha());
}

juce::Colour darker (juce::Colour c, float amount)
{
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
    const auto brightness = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return brightness > 0.55f ? juce::Colour (0xff1a1c20) : juce::Colours::white.withAlpha ((juce::uint8) 0xe6);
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
        p.background = juce::Colour (0xff7e3a3d);
        p.column = juce::Colour (0xff6a2f32);
        p.zoneBackground = juce::Colour (0xff1c1213);
        p.title = window;
        p.accent = juce::Colour (0xfff2a48f);
    }
    else
    {
        p.background = bar;
        p.column = darker (bar, 0.3f);
        p.zoneBackground = brighter (colours.screen, 0.05f);
        p.title = brighter (window, theme == Theme::modernBlue ? 0.25f : 0.12f);
        p.accent = theme == Theme::studioHardware2 ? juce::Colour (0xfff0b44c) : juce::Colour (0xff36e3d0);
    }
    p.titleText = textOn (p.title);
    p.text = juce::Colours::white.withAlpha ((juce::uint8) 0xe0);
    p.dimText = juce::Colours::white.withAlpha ((juce::uint8) 0x8c);
    return p;
}

OscMapPalette oscMapPalette()
{
    return oscMapPaletteFor (currentTheme);
}

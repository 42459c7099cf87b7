/*
 * Paints an icon over the look-and-feel's button face, both coloured by the button's state.
 * paintButton draws the face first, asks iconColour for the ink, then draws the icon on top.
 */
#include "ui/widgets/IconButton.h"

#include "ui/look/Icons.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

IconButton::IconButton (int kind, const juce::String& name) : juce::Button (name), iconKind (kind)
{
    setTooltip (name);
}

// The first match wins: disabled, toggled, highlighted, idle. In retroRed a highlighted accent
// drops to two thirds per channel (240 gives 160), its alpha kept.
juce::Colour IconButton::iconColour (int theme, bool enabled, bool toggled, bool highlighted, juce::Colour accent)
{
    const auto base = ThemePalette::forTheme (theme).iconInk;
    if (! enabled)
        return base.withAlpha ((juce::uint8) 0x40);
    if (toggled)
        return juce::Colour (UiColours::black);
    if (highlighted && theme == Theme::retroRed)
        return juce::Colour ((juce::uint8) (accent.getRed() * 2 / 3), (juce::uint8) (accent.getGreen() * 2 / 3),
                             (juce::uint8) (accent.getBlue() * 2 / 3), accent.getAlpha());
    if (highlighted)
        return accent;
    return base.withAlpha ((juce::uint8) 0xd9);
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto face = findColour (getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    getLookAndFeel().drawButtonBackground (g, *this, face, highlighted, down);

    const bool enabled = isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
    const auto ink = iconColour (currentTheme, enabled, getToggleState(), highlighted, colour);
    const auto w = (float) getWidth(), h = (float) getHeight();
    // A 30 by 30 button gives a 25 by 25 icon box; below 5 px the size stops at zero.
    drawIcon (g, iconKind, { 2.5f, 2.5f, juce::jmax (w - 5.0f, 0.0f), juce::jmax (h - 5.0f, 0.0f) }, ink);
}

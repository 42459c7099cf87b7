/*
 * Describes a small check box to the shared CheckBoxLook, which does the drawing; the button
 * itself holds just the label and the toggle state.
 */
#include "ui/pages/arp/ArpCheck.h"

#include "ui/look/UiColours.h"
#include "ui/pages/arp/ArpColours.h"
#include "ui/widgets/CheckBoxLook.h"

ArpPanel::Check::Check (const juce::String& label) : juce::Button (label)
{
    setButtonText (label);
    setClickingTogglesState (true);
}

void ArpPanel::Check::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto white = juce::Colours::white;
    const auto fill = juce::Colour (UiColours::arpCheckBox);
    // The box has the same fill and outlines whether on or off, so the state shows in the square
    // mark and the label's brightness. Hovering raises the outline's alpha from 0.25 to 0.45. The
    // box ends at x = 11, which leaves 5 before the label.
    const CheckBoxLook look { .boxX = 1.0f, .boxSize = 10.0f, .boxCorner = 2.0f, .boxOff = fill, .boxOn = fill,
                              .outlineOff = white.withAlpha (0.25f), .outlineOffHover = white.withAlpha (0.45f),
                              .outlineOn = white.withAlpha (0.25f), .outlineOnHover = white.withAlpha (0.45f),
                              .mark = CheckBoxLook::Mark::square, .markColour = ArpColours::accent,
                              .squareInset = 1.0f, .squareCorner = 1.5f,
                              .labelX = 16.0f, .labelFont = juce::Font (10.5f, juce::Font::bold),
                              .labelOn = white.withAlpha (0.9f), .labelHover = white.withAlpha (0.7f),
                              .labelOff = white.withAlpha (0.5f), .labelEllipsis = false };
    look.paint (g, *this, highlighted);
}

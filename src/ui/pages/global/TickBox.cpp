/*
 * Draws a labelled check box by filling a CheckBoxLook with fixed sizes and colours and letting it
 * paint the button; the toggle state itself is kept by juce::Button and flipped on a click.
 */
#include "ui/pages/global/TickBox.h"

#include "ui/look/ThemeState.h"
#include "ui/widgets/CheckBoxLook.h"

TickBox::TickBox (const juce::String& buttonText, juce::Colour colour) : juce::Button (buttonText), tickColour (colour)
{
    setButtonText (buttonText);
    setClickingTogglesState (true);
}

TickBox::~TickBox() = default;

void TickBox::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto white = juce::Colours::white;
    // Built on each paint, so that a change of tickColour or of the theme's field colour shows at
    // the next repaint.
    const CheckBoxLook look {
        .boxX = 1.0f, .boxSize = 14.0f, .boxCorner = 2.5f, .boxOff = themeFieldColour(), .boxOn = themeFieldColour(),
        .outlineWidth = 1.2f, .outlineOff = white.withAlpha (0.3f), .outlineOffHover = white.withAlpha (0.5f),
        .outlineOn = tickColour, .outlineOnHover = tickColour,
        .mark = CheckBoxLook::Mark::tick, .markColour = tickColour,
        .tickPoints = { { { 4.0f, 7.0f }, { 7.0f, 10.5f }, { 12.0f, 3.5f } } },
        .tickStroke = juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
        .labelX = 22.0f, .labelFont = juce::Font (12.0f),
        .labelOn = white.withAlpha (0.9f), .labelHover = white.withAlpha (0.65f), .labelOff = white.withAlpha (0.65f),
        .labelEllipsis = true
    };
    look.paint (g, *this, highlighted);
}

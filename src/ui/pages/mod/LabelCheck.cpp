/*
 * Draws a check box with its label by filling in a CheckBoxLook and handing it the button, which
 * supplies the state and the text.
 */
#include "ui/pages/mod/LabelCheck.h"

#include "ui/look/ThemeState.h"
#include "ui/widgets/CheckBoxLook.h"

LabelCheck::LabelCheck (const juce::String& labelText, juce::Colour c) : juce::ToggleButton (labelText), colour (c) {}

void LabelCheck::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto white = juce::Colours::white;
    // Built anew in each paint, so a changed colour or palette shows at the next repaint without
    // any cached look to refresh. Designated initialisers must stay in the order in which
    // CheckBoxLook declares its fields.
    const CheckBoxLook look {
        .boxX = 2.0f, .boxSize = 12.0f, .boxCorner = 2.5f, .boxOff = currentPalette.screen, .boxOn = colour,
        .outlineOff = white.withAlpha (0.35f), .outlineOffHover = white.withAlpha (0.6f),
        .outlineOn = colour.brighter (0.3f), .outlineOnHover = colour.brighter (0.3f),
        .mark = CheckBoxLook::Mark::tick, .markColour = white,
        .tickPoints = { { { 4.8f, 6.0f }, { 7.2f, 9.0f }, { 11.5f, 2.8f } } },
        .tickStroke = juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
        .labelX = 17.0f, .labelFont = juce::Font (10.5f, juce::Font::bold),
        .labelOn = white.withAlpha (0.95f), .labelHover = white.withAlpha (0.75f), .labelOff = white.withAlpha (0.55f),
        .labelEllipsis = true
    };
    look.paint (g, *this, highlighted);
}

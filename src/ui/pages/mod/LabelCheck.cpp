#include "ui/pages/mod/LabelCheck.h"

#include "ui/look/ThemeState.h"

LabelCheck::LabelCheck (const juce::String& text, juce::Colour c) : juce::ToggleButton (text), colour (c) {}

void LabelCheck::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = getWidth(), h = getHeight();
    const auto y0 = (float) h * 0.5f - 6.0f;
    const juce::Rectangle<float> box (2.0f, y0, 12.0f, 12.0f);
    const auto on = getToggleState();

    g.setColour (on ? colour : currentPalette.screen);
    g.fillRoundedRectangle (box, 2.5f);
    g.setColour (on ? colour.brighter (0.3f) : juce::Colours::white.withAlpha (highlighted ? 0.6f : 0.35f));
    g.drawRoundedRectangle (box, 2.5f, 1.0f);

    if (on)
    {
        juce::Path tick;
        tick.startNewSubPath (4.8f, y0 + 6.0f);
        tick.lineTo (7.2f, y0 + 9.0f);
        tick.lineTo (11.5f, y0 + 2.8f);
        g.setColour (juce::Colours::white);
        g.strokePath (tick, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setColour (juce::Colours::white.withAlpha (on ? 0.95f : (highlighted ? 0.75f : 0.55f)));
    g.setFont (juce::Font (10.5f, juce::Font::bold));
    g.drawText (getButtonText(), juce::Rectangle<int> (17, 0, juce::jmax (w - 17, 0), h), juce::Justification::centredLeft, true);
}

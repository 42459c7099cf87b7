#include "ui/pages/global/TickBox.h"

#include "ui/look/ThemeState.h"

TickBox::TickBox (const juce::String& text, juce::Colour colour) : juce::Button (text), tickColour (colour)
{
    setButtonText (text);
    setClickingTogglesState (true);
}

TickBox::~TickBox() = default;

void TickBox::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto on = getToggleState();
    const auto top = (float) getHeight() / 2.0f - 7.0f;
    const juce::Rectangle<float> box (1.0f, top, 14.0f, 14.0f);

    g.setColour (themeFieldColour());
    g.fillRoundedRectangle (box, 2.5f);

    g.setColour (on ? tickColour : juce::Colours::white.withAlpha (highlighted ? 0.5f : 0.3f));
    g.drawRoundedRectangle (box, 2.5f, 1.2f);

    if (on)
    {
        juce::Path tick;
        tick.startNewSubPath (4.0f, top + 7.0f);
        tick.lineTo (7.0f, top + 10.5f);
        tick.lineTo (12.0f, top + 3.5f);
        g.setColour (tickColour);
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (juce::Colours::white.withAlpha (on ? 0.9f : 0.65f));
    g.setFont (juce::Font (12.0f));
    g.drawText (getButtonText(), juce::Rectangle<int> (22, 0, juce::jmax (0, getWidth() - 22), getHeight()),
                juce::Justification::centredLeft, true);
}

#include "ui/pages/arp/ArpCheck.h"

#include "ui/look/UiColours.h"
#include "ui/pages/arp/ArpColours.h"

ArpPanel::Check::Check (const juce::String& label) : juce::Button (label)
{
    setButtonText (label);
    setClickingTogglesState (true);
}

void ArpPanel::Check::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool on = getToggleState();

    const juce::Rectangle<float> box (1.0f, h / 2.0f - 5.0f, 10.0f, 10.0f);
    g.setColour (juce::Colour (UiColours::arpCheckBox));
    g.fillRoundedRectangle (box, 2.0f);
    if (on)
    {
        g.setColour (ArpColours::accent);
        g.fillRoundedRectangle (2.0f, h / 2.0f - 4.0f, 8.0f, 8.0f, 1.5f);
    }
    g.setColour (juce::Colours::white.withAlpha (highlighted ? 0.45f : 0.25f));
    g.drawRoundedRectangle (box, 2.0f, 1.0f);

    g.setFont (juce::Font (10.5f, juce::Font::bold));
    g.setColour (juce::Colours::white.withAlpha (on ? 0.9f : highlighted ? 0.7f : 0.5f));
    g.drawText (getButtonText(), juce::Rectangle<float> (16.0f, 0.0f, juce::jmax (w - 16.0f, 0.0f), h),
                juce::Justification::centredLeft, false);
}

/*
 * Draws the two unit captions with the current one lit and turns a press into a callback; press
 * and drawing split the width at the same 11/20, so the two must change together.
 */
#include "ui/pages/arp/ArpUnitPair.h"

#include "ui/pages/arp/ArpColours.h"

void ArpPanel::UnitPair::mouseDown (const juce::MouseEvent& e)
{
    if (onPick)
        onPick (e.x < getWidth() * 11 / 20);
}

void ArpPanel::UnitPair::paint (juce::Graphics& g)
{
    // At width 60 the split is 33: "BPM" ends there and "HZ" starts at 37.
    const int w = getWidth(), h = getHeight(), split = w * 11 / 20;
    const auto lit = ArpColours::lighten (ArpColours::accent, 1.0f / 6.0f);
    const auto dim = juce::Colours::white.withAlpha ((juce::uint8) 0x4c);

    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.setColour (bpm ? lit : dim);
    g.drawText ("BPM", juce::Rectangle<int> (0, 0, split, h), juce::Justification::centredRight, false);
    g.setColour (bpm ? dim : lit);
    g.drawText ("HZ", juce::Rectangle<int> (split + 4, 0, juce::jmax (0, w - split - 4), h), juce::Justification::centredLeft, false);
}

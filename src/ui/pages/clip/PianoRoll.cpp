#include "ui/pages/clip/PianoRoll.h"

#include "ui/look/PanelPainters.h"

PianoRoll::PianoRoll (TavrinAudioProcessor& p, bool pattern) : processor (p), patternMode (pattern) {}

PianoRoll::~PianoRoll() = default;

void PianoRoll::paint (juce::Graphics& g)
{
    drawScreen (g, getLocalBounds().toFloat(), 4.0f);
}

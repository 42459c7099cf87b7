#include "ui/pages/osc/WaveImportOverlay.h"

WaveImportOverlay::WaveImportOverlay()
{
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

WaveImportOverlay::~WaveImportOverlay() = default;

void WaveImportOverlay::paint (juce::Graphics&) {}

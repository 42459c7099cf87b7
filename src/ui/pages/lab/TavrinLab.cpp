#include "ui/pages/lab/TavrinLab.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/PanelPainters.h"
#include "ui/pages/lab/DnaView.h"

TavrinLab::TavrinLab (TavrinAudioProcessor& p) : processor (p), dnaView (std::make_unique<DnaView> (p))
{
    addAndMakeVisible (*dnaView);
    alwaysTick = true;
    startFrames();
}

TavrinLab::~TavrinLab() = default;

void TavrinLab::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xff36e3d0), "LAB", 12);
}

void TavrinLab::resized()
{
    dnaView->setBounds (getLocalBounds().reduced (6).withTrimmedTop (18));
}

void TavrinLab::timerCallback()
{
    const auto dt = (float) frameDelta;
    labTime += dt;
    if (isShowing())
    {
        const auto& meters = processor.engineMonitor.stageMeters;
        const float level = juce::jlimit (0.0f, 1.0f, std::max (meters[3].load (std::memory_order_relaxed),
                                                                meters[4].load (std::memory_order_relaxed)));
        dnaView->update (labTime, dt, level);
    }
    else
    {
        dnaView->tree.updateBranchModulation();
    }
}

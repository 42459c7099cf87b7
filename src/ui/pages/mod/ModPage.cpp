/*
 * Hands the processor to the four parts and splits the page into two columns, each length clamped
 * to the space left.
 */
#include "ui/pages/mod/ModPage.h"

ModPage::ModPage (TavrinAudioProcessor& p)
    : processor (p), list (p), panel (p), lab (p), lfoSection (p, true)
{
    addAndMakeVisible (list);
    addAndMakeVisible (lfoSection);
    addAndMakeVisible (panel);
    addAndMakeVisible (lab);
}

ModPage::~ModPage() = default;

void ModPage::resized()
{
    const auto W = getWidth(), H = getHeight();

    const auto rw = juce::jmin (juce::roundToInt (W * 0.45), W);
    const auto lw = W - rw;

    // A height of 600 gives 222 px; from about 676 px up the 250 px cap holds.
    const auto lh = juce::jmin (juce::roundToInt (H * 0.37), 250, H);
    lfoSection.setBounds (lw, H - lh, rw, lh);
    list.setBounds (lw, 0, rw, (H - lh) - juce::jmin (H - lh, 8));

    const auto cw = lw - juce::jmin (lw, 10);
    const auto ph = juce::jmin (juce::roundToInt (H * 0.58), H);
    panel.setBounds (0, 0, cw, ph);
    const auto g = juce::jmin (H - ph, 10);
    lab.setBounds (0, ph + g, cw, H - ph - g);
}

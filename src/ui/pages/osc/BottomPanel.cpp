/*
 * Lays out the strip for its two modes and keeps the divider's position in the patch state.
 * resized computes the areas, loads the stored split into the layout manager and calls layoutSplit
 * without storing. A drag moves the divider inside the manager and calls layoutSplit with storing,
 * so the next resize starts from the new share.
 */
#include "ui/pages/osc/BottomPanel.h"

#include "plugin/TavrinAudioProcessor.h"

namespace
{
    const juce::Identifier splitKey ("oscModSplit");
    constexpr int barWidth = 10;
}

BottomPanel::Bar::Bar (juce::StretchableLayoutManager& l, BottomPanel& o)
    : juce::StretchableLayoutResizerBar (&l, 1, true), owner (o)
{
}

void BottomPanel::Bar::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha (isMouseOverOrDragging() ? 0.4f : 0.15f));
    g.fillRoundedRectangle ((float) (getWidth() - 4) / 2.0f, (float) (getHeight() - 60) / 2.0f, 4.0f, 60.0f, 2.0f);
}

// The base class would call the parent's resized here, which reloads the stored split and would
// undo the drag.
void BottomPanel::Bar::hasBeenMoved()
{
    owner.layoutSplit (true);
}

//==============================================================================
BottomPanel::BottomPanel (TavrinAudioProcessor& p)
    : processor (p), sourceStrip (p), macroPanel (p), veloPanel (p), envSection (p), lfoSection (p, true), bar (layout, *this),
      arpPanel (p)
{
    addChildComponent (arpPanel);
    for (auto* c : std::initializer_list<juce::Component*> { &sourceStrip, &macroPanel, &veloPanel, &envSection, &bar, &lfoSection })
        addAndMakeVisible (c);
}

BottomPanel::~BottomPanel() = default;

double BottomPanel::storedSplit() const
{
    const auto split = (double) processor.patchState().getProperty (splitKey, defaultSplit);
    return juce::jlimit (0.3, 0.7, split);
}

void BottomPanel::setArpMode (bool arp)
{
    arpShown = arp;
    if (sourceStrip.arpLayout != arp)
        sourceStrip.setArpLayout (arp);

    arpPanel.setVisible (arp);
    for (auto* c : std::initializer_list<juce::Component*> { &envSection, &bar, &lfoSection, &veloPanel })
        c->setVisible (! arp);
    resized();
}

void BottomPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    sourceStrip.setBounds (0, 0, w, juce::jmin (h, 26));
    const auto contentHeight = juce::jmax (0, h - 32);

    macroPanel.setBounds (0, 32, juce::jmin (w, 184), contentHeight);
    const auto d = juce::jmax (0, w - 192);
    arpPanel.setBounds (192, 32, d, contentHeight);

    const auto v = juce::jmin (d, 140);
    veloPanel.setBounds (w - v, 32, v, contentHeight);
    // A width of 1400 leaves 1208 px right of the macros and a split area of 1060 px after the
    // velocity panel and its gap.
    splitArea = { 192, 32, d - v - juce::jmin (d - v, 8), contentHeight };

    const auto split = storedSplit();
    // Negative sizes are shares of the total and positive ones pixels: the envelopes get at least
    // 440 px and prefer the stored share.
    layout.setItemLayout (0, 440.0, -1.0, -split);
    layout.setItemLayout (1, barWidth, barWidth, barWidth);
    layout.setItemLayout (2, 480.0, -1.0, -(1.0 - split));
    layoutSplit (false);
}

void BottomPanel::layoutSplit (bool store)
{
    juce::Component* items[] = { &envSection, &bar, &lfoSection };
    layout.layOutComponents (items, 3, splitArea.getX(), splitArea.getY(), splitArea.getWidth(), splitArea.getHeight(), false, true);

    // The share leaves out the bar: 525 px of envelopes in a 1060 px area store 0.5. The width
    // test keeps the divisor positive.
    if (store && splitArea.getWidth() > 20)
        processor.patchState().setProperty (splitKey, (double) envSection.getWidth() / (double) (splitArea.getWidth() - barWidth));
}

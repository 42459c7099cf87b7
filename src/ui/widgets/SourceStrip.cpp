/*
 * Shows a scrolling row of modulation source chips between a caption and a hint. The frame timer
 * compares the patch's change version first and the LFO and envelope counts second; a differing
 * count leads to rebuildChips(), which ends in resized() to place the new chips. The add button
 * changes the processor's count and leaves the chips alone. resized() and paint() rely on matching
 * fixed widths: the caption ends at x = 90, where the viewport starts.
 */
#include "ui/widgets/SourceStrip.h"

#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/look/ThemeState.h"

namespace
{
    /** Amp Env, Filter Env, Velocity, Note, Mod Wheel, Aftertouch, Random, Seq Mod. */
    constexpr int fixedChipSources[] = { 30, 31, 32, 33, 34, 35, 40, 41 };
    constexpr int maxLfos = ParamFamilies::lfos;
}

SourceStrip::SourceStrip (TavrinAudioProcessor& p) : processor (p)
{
    // content is a member of the strip, so false keeps the viewport from deleting it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (false, true);
    viewport.setScrollBarThickness (6);
    addAndMakeVisible (viewport);

    addButton.setTooltip ("Add an LFO (then drag its chip onto a knob)");
    addButton.onClick = [this]
    {
        if (processor.getLfoCount() < maxLfos)
            processor.setLfoCount (processor.getLfoCount() + 1);
    };
    content.addChildComponent (addButton);

    // Noted before the counts are read, so a later change still differs from it and is compared at
    // the next frame.
    seenPatchVersion = processor.patchState().changeVersion();
    rebuildChips();
    startFrames();
}

SourceStrip::~SourceStrip()
{
    stopFrames();
}

void SourceStrip::setArpLayout (bool on)
{
    if (on == arpLayout)
        return;

    arpLayout = on;
    addButton.setVisible (on);
    // The chips' minimum width, the hint's space and the button's width all depend on arpLayout,
    // so the row is laid out anew.
    resized();
    repaint();
}

void SourceStrip::rebuildChips()
{
    lfoCount = processor.getLfoCount();
    envCount = processor.getEnvelopeCount();

    // Deletes the old chips, which also takes them out of content; pointers to them are invalid
    // from here on.
    chips.clear();

    const auto add = [this] (int source)
    {
        auto* chip = chips.add (new ModSourceChip (&processor, source, true));
        content.addAndMakeVisible (chip);
    };

    for (const auto source : fixedChipSources)
        add (source);

    // LFOs 1..4 are always offered, even when fewer are in use.
    for (int lfo = 0; lfo < juce::jmin (juce::jmax (4, lfoCount), maxLfos); ++lfo)
        add (lfo);

    resized();
}

void SourceStrip::timerCallback()
{
    const auto version = processor.patchState().changeVersion();
    if (version == seenPatchVersion)
        return;
    seenPatchVersion = version;
    if (processor.getLfoCount() != lfoCount || processor.getEnvelopeCount() != envCount)
        rebuildChips();
}

void SourceStrip::visibilityChanged()
{
    if (isVisible())
        timerCallback();
}

//==============================================================================
void SourceStrip::resized()
{
    auto width = juce::jmax (0, getWidth() - 12);
    const auto height = juce::jmax (0, getHeight() - 8);
    const auto caption = juce::jmin (width, 84);
    width -= caption;
    if (! arpLayout)
        width -= juce::jmin (width, 200);

    viewport.setBounds (caption + 6, 4, width, height);

    // At least 1, as it divides the width below.
    const auto n = juce::jmax (1, chips.size());
    const auto reserve = arpLayout ? 26 : 0;
    // At 800 by 60 with 12 chips the normal layout leaves 504 pixels: 504 / 12 = 42 is raised to
    // 62, so content is 744 wide and scrolls. The arpeggiator layout leaves 704: (704 - 26) / 12 =
    // 56, content is 698 wide and fits.
    const auto chipWidth = juce::jmax ((width - reserve) / n, arpLayout ? 40 : 62);
    const auto contentWidth = chipWidth * n + reserve;

    // When the row scrolls the scroll bar takes the bottom of the viewport.
    content.setBounds (content.getX(), content.getY(), contentWidth, contentWidth > width ? height - 7 : height);
    const auto contentHeight = content.getHeight();

    for (int i = 0; i < chips.size(); ++i)
        chips[i]->setBounds (chipWidth * i + 2, 1, chipWidth - 4, contentHeight - 2);

    addButton.setBounds (chipWidth * n + 2, 1, arpLayout ? 22 : 0, contentHeight - 2);
    // Refreshed here because rebuildChips() comes through resized() after a change of the count.
    addButton.setEnabled (processor.getLfoCount() < maxLfos);
}

void SourceStrip::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    g.setColour (currentPalette.panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

    // On the red panel of theme 2 faint white reads as red on red: the texts take the
    // theme's label colour there, the hint somewhat fainter than the caption.
    const auto retro = currentTheme == Theme::retroRed;
    const auto retroInk = findColour (juce::Label::textColourId);

    g.setColour (retro ? retroInk : juce::Colours::white.withAlpha ((juce::uint8) 0x73));
    g.setFont (juce::FontOptions (11.0f).withStyle ("Bold"));
    // Narrowed rather than cut when the face's letters are wider than the box.
    g.drawFittedText ("DRAG TO KNOB", juce::Rectangle<int> (10, 0, juce::jmin (juce::jmax (0, w - 20), 80), h),
                      juce::Justification::centredLeft, 1, 0.8f);

    if (! arpLayout)
    {
        g.setColour (retro ? retroInk.withMultipliedAlpha (0.7f) : juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
        g.setFont (juce::FontOptions (10.0f));
        g.drawText ("(ENV / LFO: drag their numbered tabs)", juce::Rectangle<int> (10, 0, juce::jmax (0, w - 20), h),
                    juce::Justification::centredRight, true);
    }
}

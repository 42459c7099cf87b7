/*
 * Divides the OSC page among its sections and widgets. resized() cuts the page into a top row and
 * a 70 pixel bottom row, stores the section rectangles in sections, then hands them to layoutSub,
 * layoutNoise and layoutBottom, which place the widgets inside. Those rectangles must be stored
 * first; the file drop code tests the NOISE one as well. The helpers cut strips off a rectangle
 * passed by reference, so the order of the calls decides the order on screen.
 */
#include "ui/pages/osc/OscPage.h"

#include "ui/pages/osc/GeigerView.h"
#include "ui/pages/osc/NoiseButtons.h"
#include "ui/pages/osc/NoiseView.h"
#include "ui/pages/osc/SubWave.h"

// Every size is held to what is left of its row or column, so a small page squeezes the
// sections instead of overlapping them.

namespace
{
    using Box = juce::Rectangle<int>;

    // Cuts a strip off r and returns it, leaving r smaller. The clamp turns a negative n into an
    // empty strip and an oversized one into all that is left.
    Box oscTakeLeft (Box& r, int n) { return r.removeFromLeft (juce::jlimit (0, r.getWidth(), n)); }
    Box oscTakeRight (Box& r, int n) { return r.removeFromRight (juce::jlimit (0, r.getWidth(), n)); }
    Box oscTakeTop (Box& r, int n) { return r.removeFromTop (juce::jlimit (0, r.getHeight(), n)); }

    /** Places knobs row by row in two columns of width / 2, rowHeight high, from area's top. */
    void placeGrid (const juce::OwnedArray<Knob>& knobs, Box area, int rowHeight)
    {
        const auto column = area.getWidth() / 2;
        rowHeight = juce::jmax (0, rowHeight);
        for (int i = 0; i < knobs.size(); ++i)
            knobs[i]->setBounds (area.getX() + (i % 2) * column, area.getY() + (i / 2) * rowHeight, column, rowHeight);
    }

    /** Places the section's knobs side by side right of its left part of `skip`. */
    void placeRow (const juce::OwnedArray<Knob>& knobs, Box area, int skip)
    {
        // The 12 is a 6 pixel margin on both sides. A 394 wide area with a skip of 150 leaves 232,
        // so five knobs get 46 each; an area too narrow for the skip leaves 0 and the knobs get no
        // width.
        const auto left = juce::jmin (area.getWidth() - 12, skip);
        const auto available = area.getWidth() - 12 - left;
        const auto n = juce::jmax (1, knobs.size());
        const auto width = juce::jmin (available / n, 62);
        Box free (area.getX() + 6 + left, area.getY() + 2, juce::jmax (0, available), juce::jmax (0, area.getHeight() - 4));
        for (auto* knob : knobs)
            knob->setBounds (oscTakeLeft (free, width));
    }
}

void OscPage::resized()
{
    const auto w = getWidth(), h = getHeight();

    auto top = Box (0, 0, w, juce::jmax (0, h - 78));
    sections[subSection].area = oscTakeLeft (top, juce::jmin (w, 100));
    oscTakeLeft (top, 6);
    filterPanel.setBounds (oscTakeRight (top, 252));
    oscTakeRight (top, 6);
    sections[noiseSection].area = oscTakeRight (top, 112);
    oscTakeRight (top, 6);

    // The oscillators share what the fixed sections left. At a page width of 1200 that is 718, so
    // d is 235 for A and B, and C takes the remaining 236 with the rounding.
    const auto r = top.getWidth();
    const auto d = juce::jmax (0, (r - 12) / 3);
    oscA.setBounds (oscTakeLeft (top, juce::jmin (r, d)));
    oscTakeLeft (top, 6);
    oscB.setBounds (oscTakeLeft (top, d));
    oscTakeLeft (top, 6);
    oscC.setBounds (top);

    auto bottom = Box (0, h - 70, w, 70);
    sections[filterSection].area = oscTakeLeft (bottom, juce::jmin (w, 430));
    oscTakeLeft (bottom, 8);
    sections[filterEnvSection].area = oscTakeLeft (bottom, 360);
    oscTakeLeft (bottom, 8);
    sections[ampEnvSection].area = bottom;

    layoutSub (sections[subSection].area.reduced (6));
    layoutNoise (sections[noiseSection].area.reduced (6));
    layoutBottom();
}

void OscPage::layoutSub (Box area)
{
    auto line = oscTakeTop (area, 22);
    subToggle.setBounds (oscTakeLeft (line, 24));
    subRoute.setBounds (oscTakeRight (line, 24));
    oscTakeTop (area, 6);
    subShapeBox.setBounds (oscTakeTop (area, 22));
    oscTakeTop (area, 5);
    subWave->setBounds (oscTakeTop (area, 54));
    oscTakeTop (area, 6);
    placeGrid (subKnobs, area, juce::jmin (area.getHeight() / 2, 90));
}

void OscPage::layoutNoise (Box area)
{
    const auto b = area.getWidth();
    auto line = oscTakeTop (area, 22);
    noiseToggle.setBounds (oscTakeLeft (line, 24));
    noiseRoute.setBounds (oscTakeRight (line, 24));
    oscTakeTop (area, 6);

    auto tabs = oscTakeTop (area, 20);
    noiseTab->setBounds (oscTakeLeft (tabs, 2 * b / 5));
    oscTakeLeft (tabs, 2);
    geigerTab->setBounds (tabs);
    oscTakeTop (area, 4);

    if (geigerTab->getToggleState())
    {
        // The knobs get 11/20 of the height, at most 150: with 300 left, k is 150, the view takes
        // the other 150, and two rows of 73 follow the 4 pixel gap.
        const auto k = juce::jmin (area.getHeight() * 11 / 20, 150);
        geigerView->setBounds (oscTakeTop (area, area.getHeight() - k));
        const auto gap = juce::jmin (k, 4);
        oscTakeTop (area, gap);
        placeGrid (geigerKnobs, area, (k - gap) / 2);
        return;
    }

    const auto showSample = showsNoiseSample();

    line = oscTakeTop (area, 22);
    noiseNext.setBounds (oscTakeRight (line, 16));
    noisePrev.setBounds (oscTakeRight (line, 16));
    oscTakeRight (line, 2);
    noiseNameBox->setBounds (line);
    oscTakeTop (area, 3);

    line = oscTakeTop (area, 20);
    const auto loop = Box (line.getX(), line.getY(), b - b / 2, line.getHeight()).reduced (1, 0);
    const auto oneShot = Box (line.getX() + b - b / 2, line.getY(), b / 2, line.getHeight()).reduced (1, 0);
    loopButton->setBounds (loop);
    oneShotButton->setBounds (oneShot);
    // Shares the place of the two buttons, so the visibility calls below must show either the pair
    // or this field.
    stereoField->setBounds (loop.getUnion (oneShot));
    loopButton->setVisible (showSample);
    oneShotButton->setVisible (showSample);
    stereoField->setVisible (! showSample);
    oscTakeTop (area, 3);

    const auto rest = area.getHeight();
    // With 300 left the display gets 75 beside the sample controls and 84 without them (a third is
    // 100, capped). The outer jmin lets it shrink below 44 when less is left.
    noiseView->setBounds (oscTakeTop (area, juce::jmin (juce::jlimit (44, 84, showSample ? rest / 4 : rest / 3), rest)));
    oscTakeTop (area, 3);

    startField->setVisible (showSample);
    randField->setVisible (showSample);
    if (showSample)
    {
        line = oscTakeTop (area, 18);
        startField->setBounds (oscTakeLeft (line, juce::jmin (b, b / 2 - 1)));
        oscTakeLeft (line, 2);
        randField->setBounds (line);
        oscTakeTop (area, 3);
    }

    const auto keyTop = area.getHeight() >= 18 ? area.getBottom() - 18 : area.getY() + (area.getHeight() - 18) / 2;
    keyButton.setBounds (area.getX() + (area.getWidth() - 52) / 2, keyTop, 52, 18);

    // free goes negative on a short page; the row height then comes out as 0. With 200 free, three
    // rows of 66 fit above KEY and its 2 pixel gap.
    const auto free = area.getHeight() - 18;
    placeGrid (noiseKnobs, area, juce::jmin ((free - juce::jmin (free, 2)) / 3, 84));
}

void OscPage::layoutBottom()
{
    const auto filter = sections[filterSection].area;
    filterToggle.setBounds (filter.getX() + 8, filter.getY() + 4, 24, 24);
    filterTypeBox.setBounds (filter.getX() + 8, filter.getY() + 36, juce::jmax (0, juce::jmin (filter.getWidth() - 16, 144)),
                             juce::jmax (0, juce::jmin (filter.getHeight() - 42, 22)));

    placeRow (filterKnobs, filter, 150);
    placeRow (filterEnvKnobs, sections[filterEnvSection].area, 104);
    placeRow (ampEnvKnobs, sections[ampEnvSection].area, 150);
}

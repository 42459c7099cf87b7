/*
 * Shows the processor's modulation slots as a stack of rows and keeps that stack in step with
 * them. Data comes in as a fresh copy of the slot list: refreshModulations compares it with the
 * copies the rows hold and either hands changed rows their new slot or calls rebuildRows, which
 * deletes and recreates them. Edits go the other way: addSlot and the rows write to the processor
 * only, and added or removed rows show up at the next refresh.
 */
#include "ui/pages/mod/MatrixList.h"

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/look/FontShim.h"
#include "ui/look/PanelPainters.h"

#include <cmath>
#include "ui/look/PanelOcclusion.h"
#include "ui/look/UiColours.h"

MatrixList::MatrixList (TavrinAudioProcessor& p) : processor (p)
{
    PanelOcclusion::markSectionPanel (*this);
    addButton.onClick = [this] { addSlot(); };
    addAndMakeVisible (addButton);

    // false: the viewport does not own rowHolder, which is a member.
    viewport.setViewedComponent (&rowHolder, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    watchPatchOf (&processor);
    rebuildRows();
}

MatrixList::~MatrixList()
{
    rows.clear();
    viewport.setViewedComponent (nullptr, false);
}

void MatrixList::resized()
{
    const auto w = getWidth();
    auto inner = getLocalBounds().reduced (12);

    auto band = inner.removeFromTop (24);
    addButton.setBounds (band.removeFromRight (70));
    // This gap, y 36 to 60, holds the heads that paint draws at y 42 to 60.
    inner.removeFromTop (24);
    viewport.setBounds (inner);

    const auto holderWidth = juce::jmax (0, w - 34);
    // At least the viewport's height; 34 px per row, so 10 rows need 340.
    const auto holderHeight = juce::jmax (viewport.getHeight(), 34 * rows.size());
    rowHolder.setSize (holderWidth, holderHeight);

    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, 34 * i, holderWidth, 34);

}

void MatrixList::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    drawSectionPanel (g, getLocalBounds(), juce::Colour (UiColours::modOrange), "MOD MATRIX", 12);

    static const char* const heads[] = { "SOURCE", "CRV", "AMOUNT", "POL", "DESTINATION", "OUT",
                                         "AUX SOURCE", "INV", "CRV", "OUTPUT", "", "" };
    // Same width as resized gives the rows, so heads and cells share one layout.
    const auto columns = matrixColumns (w - 34);
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (getLocalBounds().reduced (12));
        g.setColour (juce::Colour (UiColours::whiteAt102));
        g.setFont (juce::FontOptions (10.5f).withStyle ("Bold"));
        // Rows start 12 px in from the panel's edge, so x + 8 and width + 8 centre each head on
        // its column with 4 px to spare on both sides.
        for (int c = 0; c < 12; ++c)
            g.drawFittedText (heads[c], columns.x[(size_t) c] + 8, 42, columns.w[(size_t) c] + 8, 18,
                              juce::Justification::centred, 1, 0.7f);
    }

    if (rows.isEmpty())
    {
        g.setColour (juce::Colour (UiColours::whiteAt89));
        g.setFont (juce::FontOptions (13.0f));
        g.drawText ("No modulations yet. Drag a source onto a knob, or press + Add.",
                    juce::Rectangle<float> (12.0f, 60.0f, (float) juce::jmax (0, w - 24),
                                            (float) juce::jmax (0, juce::jmin (60, h - 72))),
                    juce::Justification::centred, true);
    }
}

void MatrixList::rebuildRows()
{
    const auto slots = processor.modMatrix().copySlots();
    // Remembered for refreshModulations, which rebuilds when either count has moved.
    builtLfoCount = processor.getLfoCount();
    builtEnvCount = processor.getEnvelopeCount();

    rows.clear();
    for (int i = 0; i < (int) slots.size(); ++i)
    {
        auto* row = rows.add (new MatrixRow (processor, i, slots[(size_t) i]));
        rowHolder.addAndMakeVisible (row);
    }

    // New rows have no bounds until resized places them.
    resized();
    repaint();
}

void MatrixList::refreshModulations()
{
    const auto slots = processor.modMatrix().copySlots();

    bool rebuild = (int) slots.size() != rows.size() || processor.getLfoCount() != builtLfoCount
                   || processor.getEnvelopeCount() != builtEnvCount;

    // The loop runs only while the sizes are equal, so i is valid in both lists.
    for (int i = 0; ! rebuild && i < rows.size(); ++i)
    {
        const auto& mine = rows[i]->getSlot();
        rebuild = mine.source != slots[(size_t) i].source || mine.dest != slots[(size_t) i].dest;
    }

    if (rebuild)
    {
        rebuildRows();
        return;
    }

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& mine = rows[i]->getSlot();
        const auto& theirs = slots[(size_t) i];
        // Source and destination are equal by now, which updateFrom relies on.
        const bool differs = mine.bipolar != theirs.bipolar || mine.bypass != theirs.bypass || mine.aux != theirs.aux
                             || mine.auxInv != theirs.auxInv || std::abs (mine.amount - theirs.amount) > 0.000001f
                             || mine.curve != theirs.curve || mine.auxCurve != theirs.auxCurve
                             || mine.output != theirs.output;
        if (differs)
            rows[i]->updateFrom (theirs);
    }
}

void MatrixList::addSlot()
{
    // Tried in this order; when the matrix refuses all five, nothing is added.
    const juce::String candidates[] = { oscId (0, ParamSuffix::Osc::pos), ParamIds::fltCutoff.getParamID(), oscId (1, ParamSuffix::Osc::pos), oscId (0, ParamSuffix::Osc::fine), oscId (0, ParamSuffix::Osc::pan) };

    for (const auto& id : candidates)
    {
        // LFO 1 at 0.3 on the first candidate it does not drive yet; the matrix refuses a
        // missing destination, a full list and a pair it already holds.
        if (processor.modMatrix().addSlot (0, processor.modMatrix().findDestination (id), 0.3f))
            return;
    }
}

/*
 * Edits one modulation slot through a row of widgets and shows its live output. The widgets'
 * callbacks change the row's copy, slot, and call commit, which writes the copy to the processor
 * if the slot at index still has the pair in seenSource and seenDest. In the other direction
 * updateFrom loads a new copy into the widgets without notifying, so nothing is sent back. Apart
 * from that, timerCallback reads the engine monitor and feeds outScope and trail, which
 * paintOverChildren draws over the amount slider; active lets the redrawing stop when nothing is
 * left to show.
 */
#include "ui/pages/mod/MatrixRow.h"

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/mod/DestinationMenu.h"
#include "plugin/params/DestinationNames.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

// Fixed columns and gaps take 506 px; the rest, at least 80, is split with the division's
// remainder going to OUTPUT. At 706: s = 200, AMOUNT 120, OUTPUT 80 from x 574 to 654, and bypass
// at 658, 4 px further on. At 588: s = 82, AMOUNT 49, OUTPUT 33.
MatrixColumns matrixColumns (int a)
{
    const auto s = juce::jmax (80, a - 506);
    const auto c = (3 * s) / 5;
    const bool narrow = a <= 586;

    MatrixColumns m;
    m.x = { 10, 98, 126, c + 130, c + 158, c + 274, c + 312, c + 400, c + 426, c + 454,
            narrow ? 538 : a - 48, narrow ? 564 : a - 22 };
    m.w = { 84, 24, c, 24, 112, 34, 84, 22, 24, s - c, 22, 22 };
    return m;
}

namespace
{
    void setUpSlider (juce::Slider& slider)
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setPopupDisplayEnabled (true, true, nullptr, 2000);
    }
}

MatrixRow::MatrixRow (TavrinAudioProcessor& p, int i, const Mod::Slot& s)
    : processor (&p), index (i), slot (s), seenSource (s.source), seenDest (s.dest)
{
    // 1. Source
    addModSourceItems (*sourceBox.getRootMenu(), p, 1, {}, slot.source);
    // Combo ids are the source index plus 1, because id 0 means nothing is selected.
    sourceBox.setSelectedId (slot.source + 1, juce::dontSendNotification);
    sourceBox.onChange = [this]
    {
        slot.source = sourceBox.getSelectedId() - 1;
        commit();
    };
    addAndMakeVisible (sourceBox);

    // 2. Source curve
    curveView.setTooltip ("CRV: bends the source (drag up / down; double-click = straight, grey = no curve)");
    curveView.value = slot.curve;
    curveView.repaint();
    curveView.onChange = [this] (float v)
    {
        slot.curve = v;
        commit();
    };
    addAndMakeVisible (curveView);

    // 3. Destination
    buildDestinationMenu (destBox, p, slot.dest);
    // Selecting writes the item's own text into the box, so the display name has to be set
    // afterwards.
    destBox.setSelectedId (slot.dest + 1, juce::dontSendNotification);
    destBox.setText (destinationDisplayName (p, slot.dest), juce::dontSendNotification);
    destBox.onChange = [this]
    {
        // Id 0 means that no item is selected; storing id - 1 would make the destination -1.
        const auto id = destBox.getSelectedId();
        if (id <= 0)
            return;
        slot.dest = id - 1;
        commit();
        destBox.setText (destinationDisplayName (*processor, slot.dest), juce::dontSendNotification);
    };
    addAndMakeVisible (destBox);

    // 4. Amount
    setUpSlider (amountSlider);
    amountSlider.setRange (-1.0, 1.0, 0.01);
    amountSlider.setValue (slot.amount, juce::dontSendNotification);
    amountSlider.setDoubleClickReturnValue (true, 0.5);
    amountSlider.textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + "%"; };
    amountSlider.valueFromTextFunction = [] (const juce::String& t) { return t.getDoubleValue() / 100.0; };
    amountSlider.setTooltip ("AMOUNT: how much the source moves the destination");
    amountSlider.onValueChange = [this]
    {
        slot.amount = (float) amountSlider.getValue();
        commit();
    };
    addAndMakeVisible (amountSlider);

    // 5. Polarity
    polarityToggle.setToggleState (slot.bipolar, juce::dontSendNotification);
    polarityToggle.setTooltip ("POL: unipolar (one way, from the knob up) or bipolar (both ways, around the knob)");
    polarityToggle.onClick = [this]
    {
        slot.bipolar = polarityToggle.getToggleState();
        commit();
    };
    addAndMakeVisible (polarityToggle);

    // 6. Scope
    outScope.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (outScope);

    // 7. Aux source: "-" and the sources as one flat list
    auxBox.addItem ("-", 1);
    auxBox.addSeparator();
    {
        juce::PopupMenu sources;
        addModSourceItems (sources, p, 1, {}, slot.aux);
        // A std::function because the lambda calls itself for submenus; entries without a positive
        // id, such as separators, are dropped.
        std::function<void (const juce::PopupMenu&)> flatten = [&] (const juce::PopupMenu& menu)
        {
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                if (item.subMenu != nullptr)
                    flatten (*item.subMenu);
                else if (item.itemID > 0 && item.text.isNotEmpty())
                    auxBox.addItem (item.text, item.itemID + 1);
            }
        };
        flatten (sources);
    }
    auxBox.setSelectedId (slot.aux + 2, juce::dontSendNotification);
    auxBox.setTooltip ("AUX SOURCE: a second source that scales this modulation (none: full modulation)");
    auxBox.onChange = [this]
    {
        slot.aux = auxBox.getSelectedId() - 2;
        commit();
    };
    addAndMakeVisible (auxBox);

    // 8. Inversion
    invertToggle.setToggleState (slot.auxInv, juce::dontSendNotification);
    invertToggle.setTooltip ("INV: the aux source upside down (full modulation when it is at zero)");
    invertToggle.onClick = [this]
    {
        slot.auxInv = invertToggle.getToggleState();
        commit();
    };
    addAndMakeVisible (invertToggle);

    // 9. Aux curve
    auxCurveView.setTooltip ("CRV: bends the aux source (drag up / down; double-click = straight, grey = no curve)");
    auxCurveView.value = slot.auxCurve;
    auxCurveView.repaint();
    auxCurveView.onChange = [this] (float v)
    {
        slot.auxCurve = v;
        commit();
    };
    addAndMakeVisible (auxCurveView);

    // 10. Output
    setUpSlider (outputSlider);
    outputSlider.setRange (0.0, 1.0, 0.001);
    outputSlider.setValue (slot.output, juce::dontSendNotification);
    outputSlider.setDoubleClickReturnValue (true, 1.0);
    // One decimal to match the 0.001 step: 0.333 shows as "33.3%".
    outputSlider.textFromValueFunction = [] (double v) { return juce::String (v * 100.0, 1) + "%"; };
    outputSlider.setColour (juce::Slider::trackColourId, juce::Colour (UiColours::whiteAt64));
    outputSlider.setTooltip ("OUTPUT: scales the final modulation, for fine tuning");
    outputSlider.onValueChange = [this]
    {
        slot.output = (float) outputSlider.getValue();
        commit();
    };
    addAndMakeVisible (outputSlider);

    // 11. Bypass
    bypassToggle.setToggleState (slot.bypass, juce::dontSendNotification);
    bypassToggle.setTooltip ("Bypass this row (kept, but it does nothing)");
    bypassToggle.onClick = [this]
    {
        slot.bypass = bypassToggle.getToggleState();
        commit();
    };
    addAndMakeVisible (bypassToggle);

    // 12. Remove: the list deletes this row on its next rebuild, after the click returns.
    removeButton.setColour (juce::TextButton::buttonColourId, juce::Colour (UiColours::matrixRemove));
    removeButton.setTooltip ("Remove this row");
    removeButton.onClick = [this] { removeSlot(); };
    addAndMakeVisible (removeButton);

    // 13. Colours
    amountSlider.setColour (juce::Slider::trackColourId, modSourceColour (slot.source));
    curveView.colour = auxCurveView.colour = modSourceColour (slot.source);

    periodSeconds = 1.0 / 30.0;
    startFrames();
}

MatrixRow::~MatrixRow()
{
    // Stopped while the widgets and trail still exist: members are destroyed right after this
    // body.
    stopFrames();
}

bool MatrixRow::processorSlotMatches() const
{
    // Compares with the pair last seen, not with slot, which already holds the user's new source
    // or destination when commit runs.
    return processor->modMatrix().slotMatches (index, seenSource, seenDest);
}

void MatrixRow::applySourceColour()
{
    const auto colour = modSourceColour (slot.source);
    amountSlider.setColour (juce::Slider::trackColourId, colour);
    curveView.colour = auxCurveView.colour = colour;
    curveView.repaint();
    auxCurveView.repaint();
}

void MatrixRow::commit()
{
    applySourceColour();

    if (processorSlotMatches())
    {
        // Only after the check: for a source changed from 0 to 3 the processor still holds 0 at
        // this point, so a seenSource already set to 3 would fail the match and the edit would not
        // be written.
        seenSource = slot.source;
        seenDest = slot.dest;
        processor->modMatrix().setSlot (index, slot);
    }

    repaint();
}

void MatrixRow::removeSlot()
{
    if (processorSlotMatches())
        processor->modMatrix().removeSlot (index);
}

void MatrixRow::updateFrom (const Mod::Slot& s)
{
    // The setters below are silent, since a notification would run the callbacks and commit the
    // slot back. The source box, destination box, colours and seen pair are left alone, which is
    // why source and destination must be unchanged. Assigning a curve's value does not redraw it,
    // hence the repaints.
    slot = s;
    amountSlider.setValue (slot.amount, juce::dontSendNotification);
    polarityToggle.setToggleState (slot.bipolar, juce::dontSendNotification);
    curveView.value = slot.curve;
    curveView.repaint();
    auxCurveView.value = slot.auxCurve;
    auxCurveView.repaint();
    auxBox.setSelectedId (slot.aux + 2, juce::dontSendNotification);
    invertToggle.setToggleState (slot.auxInv, juce::dontSendNotification);
    outputSlider.setValue (slot.output, juce::dontSendNotification);
    bypassToggle.setToggleState (slot.bypass, juce::dontSendNotification);
    repaint();
}

void MatrixRow::resized()
{
    const auto m = matrixColumns (getWidth());
    const auto h = getHeight();
    // A 22 px square centred in its column; at the list's row height of 34 it starts at y = 1 + 5
    // = 6 and ends at 28.
    const auto curveCell = [&] (int c) { return juce::Rectangle<int> (m.x[(size_t) c] + (m.w[(size_t) c] - 22) / 2, (h - 32) / 2 + 5, 22, 22); };

    sourceBox.setBounds (m.x[0], 4, m.w[0], h - 8);
    curveView.setBounds (curveCell (1));
    amountSlider.setBounds (m.x[2], 2, m.w[2], h - 4);
    polarityToggle.setBounds (m.x[3], 4, m.w[3], h - 8);
    destBox.setBounds (m.x[4], 4, m.w[4], h - 8);
    outScope.setBounds (m.x[5], 5, m.w[5], h - 10);
    auxBox.setBounds (m.x[6], 4, m.w[6], h - 8);
    invertToggle.setBounds (m.x[7], 4, m.w[7], h - 8);
    auxCurveView.setBounds (curveCell (8));
    outputSlider.setBounds (m.x[9], 2, m.w[9], h - 4);
    bypassToggle.setBounds (m.x[10], 4, m.w[10], h - 8);
    removeButton.setBounds (m.x[11], 7, m.w[11], h - 14);
}

void MatrixRow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto colour = modSourceColour (slot.source);

    if (currentTheme == Theme::studioHardware2)
    {
        const auto inner = juce::jmax (0.0f, h - 4.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (UiColours::matrixSlotTop), 0.0f, 2.0f,
                                                 juce::Colour (UiColours::matrixSlotBottom), 0.0f, inner + 2.0f, false));
        g.fillRoundedRectangle (0.0f, 2.0f, w, inner, 4.0f);

        g.setColour (juce::Colour (UiColours::whiteAt15));
        g.drawLine (4.0f, inner + 2.5f, w - 4.0f, inner + 2.5f, 1.0f);

        // Top of the 6 px lamp, not its centre: at h = 34 inner is 30 and cy 14, so the lamp spans
        // y 14 to 20 around the row's middle, and the 12 px glow 11 to 23.
        const auto cy = inner / 2.0f - 1.0f;
        if (! slot.bypass)
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x59));
            g.fillEllipse (-1.0f, cy - 3.0f, 12.0f, 12.0f);
        }
        g.setColour (slot.bypass ? colour.withAlpha ((juce::uint8) 0x40) : colour);
        g.fillEllipse (2.0f, cy, 6.0f, 6.0f);
        g.setColour (juce::Colours::white.withAlpha (slot.bypass ? 0.15f : 0.7f));
        g.fillEllipse (3.2f, cy + 1.2f, 2.4f, 2.4f);
    }
    else
    {
        if (w > 0.0f)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0a));
            g.fillRect (0.0f, h - 1.0f, w, 1.0f);
        }
        g.setColour (colour.withAlpha (slot.bypass ? 0.3f : 1.0f));
        g.fillRoundedRectangle (0.0f, 6.0f, juce::jmin (w, 4.0f), juce::jmax (0.0f, h - 12.0f), 2.0f);
    }
}

void MatrixRow::paintOverChildren (juce::Graphics& g)
{
    if (slot.bypass)
    {
        // Dims the row but stops 52 px before the right edge, so that in rows of 586 px or more
        // bypass, at w - 48, and remove stay bright; the first 6 px keep the source mark visible.
        g.setColour (juce::Colour (UiColours::blackAt89));
        g.fillRect (6, 0, juce::jmax (0, getWidth() - 58), getHeight());
    }

    if (! active)
        return;

    const auto a = amountSlider.getBounds().toFloat();
    const auto left = a.getX() + 6.0f, right = a.getRight() - 6.0f;
    const auto base = a.getY() + a.getHeight() / 2.0f - 3.0f;

    juce::Path path;
    for (int i = 0; i < (int) trail.size(); ++i)
    {
        // -1 lands on the left end, 0 in the middle, +1 on the right; older values go up by 0.45
        // px each, so the 40th is 17.55 px above base, just inside the 18 px fade.
        const auto x = left + (right - left) * (juce::jlimit (-1.0f, 1.0f, trail[(size_t) i]) + 1.0f) / 2.0f;
        const auto y = base - 0.45f * (float) i;
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    const auto colour = modSourceColour (slot.source);
    g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 230), 0.0f, base,
                                             colour.withAlpha ((juce::uint8) 0), 0.0f, base - 18.0f, false));
    g.strokePath (path, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void MatrixRow::timerCallback()
{
    const auto& monitor = processor->getEngineMonitor();
    // Stays 0 when there is no modulation or the row is bypassed, so scope and trail are fed zeros
    // while active still holds.
    float v = 0.0f;
    bool live = false;

    if (monitor.modulationActive.load (std::memory_order_relaxed) && ! slot.bypass)
    {
        v = monitor.slotValues[(size_t) juce::jlimit (0, 31, index)].load (std::memory_order_relaxed);
        live = true;
    }
    else if (! active)
    {
        return;
    }

    outScope.history[(size_t) outScope.writeIndex] = v;
    outScope.writeIndex = (outScope.writeIndex + 1) % (int) outScope.history.size();
    outScope.repaint();

    // Moves the values one place towards the end; copying from the back keeps each from being
    // overwritten before it is read.
    std::copy_backward (trail.begin(), trail.end() - 1, trail.end());
    trail[0] = v;

    // Holds on until the last visible value has left the trail: after modulation stops, at most 40
    // zeros push it out, about 1.3 s at 30 frames a second. The frame that clears active still
    // repaints, which wipes the line.
    active = live;
    for (const auto t : trail)
        active = active || std::abs (t) > 0.0001f;

    const auto a = amountSlider.getBounds();
    repaint (a.getX() - 2, a.getY() - 12, a.getWidth() + 4, a.getHeight() + 24);
}

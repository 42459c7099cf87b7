/*
 * Shows and edits the bands of one drawn filter, one snapshot at a time. The nodes array holds the
 * bands of every snapshot in a row, so a band lies at snapshot * bandsPerSnapshot + band. Mouse,
 * wheel, menu and button actions change this working copy and then call saveState(), which hands
 * the whole array to the processor's curve state. In the other direction, a timer compares two
 * version counters and reloads the array when either has moved. Drawing and hit testing share the
 * same position and dB scales, so handles lie where the mouse finds them.
 */
#include "ui/pages/filter/DrawSvfEditor.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/CurveState.h"
#include "ui/Prompts.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/FilterResponseCurves.h"

#include <cmath>

namespace
{
    constexpr int drawSvfType = 115;
    // 241 points make 240 equal steps, hence the divisions by 240 below. The return type of
    // responseCurve() repeats this number and must change with it.
    constexpr int curvePoints = 241;
    const char* const defaultHint = "drag: freq / gain   wheel: width   right-click: shape";

    // Shapes 0 to 2 are the peak and the two shelves. The test relies on the order of shapeNames,
    // so a new or moved shape has to be checked against it.
    bool usesGain (const DrawSvfNode& n) noexcept { return n.shape <= 2; }
}

const char* const DrawSvfEditor::shapeNames[7] = { "Peak", "Low Shelf", "High Shelf", "Low Pass", "High Pass", "Band Pass", "Notch" };

// The filter index is limited to 0 or 1 before it is used to fetch the nodes, so an out-of-range
// value opens the nearest filter.
DrawSvfEditor::DrawSvfEditor (TavrinAudioProcessor& p, int index, juce::Colour c)
    : processor (p), filterIndex (juce::jlimit (0, 1, index)), colour (c)
{
    nodes = processor.curveState().getDrawSvfNodes (filterIndex);

    closeButton.setTooltip ("Close");
    closeButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (closeButton);

    for (int i = 0; i < 4; ++i)
    {
        auto& b = snapshotButtons[(size_t) i];
        b.setButtonText (juce::String (i + 1));
        b.setTooltip ("Snapshot " + juce::String (i + 1) + " (the filter's VAR knob morphs 1 -> 2 -> 3 -> 4)");
        b.setClickingTogglesState (true);
        b.setRadioGroupId (9911);
        b.setColour (juce::TextButton::buttonOnColourId, colour.withAlpha ((juce::uint8) 0x73));
        b.onClick = [this, i]
        {
            // Only the button that is now on may choose the snapshot. A notice from one that its
            // radio group has just switched off must not change it.
            if (snapshotButtons[(size_t) i].getToggleState())
            {
                currentSnapshot = i;
                repaint();
            }
        };
        addAndMakeVisible (b);
    }

    copyToAllButton.setTooltip ("This snapshot's bands into the other three");
    copyToAllButton.onClick = [this]
    {
        // Index of the current snapshot's first band. The loop also copies that snapshot onto
        // itself, which changes nothing.
        const auto from = currentSnapshot * DrawSvfNode::bandsPerSnapshot;
        for (int s = 0; s < DrawSvfNode::snapshotCount; ++s)
            for (int b = 0; b < DrawSvfNode::bandsPerSnapshot; ++b)
                nodes[(size_t) (s * DrawSvfNode::bandsPerSnapshot + b)] = nodes[(size_t) (from + b)];
        saveState();
    };
    addAndMakeVisible (copyToAllButton);

    flatButton.setTooltip ("This snapshot back to flat (every band at 0 dB, peak shape)");
    flatButton.onClick = [this]
    {
        // The reset fills a complete temporary set, but only one snapshot's worth of bands is
        // taken from it, so the other snapshots keep their shapes.
        DrawSvfNodes flat;
        resetDrawSvfNodes (flat);
        for (int b = 0; b < DrawSvfNode::bandsPerSnapshot; ++b)
            band (b) = flat[(size_t) b];
        saveState();
    };
    addAndMakeVisible (flatButton);

    // Marks the first button without running its click handler.
    snapshotButtons[0].setToggleState (true, juce::dontSendNotification);
    setWantsKeyboardFocus (true);
    // Note both versions before the frames start, so the first timer call does not reload nodes
    // that were only just read.
    seenPatchVersion = processor.patchState().changeVersion();
    seenDrawnVersion = processor.curveState().drawnFiltersVersion();
    startFrames();
}

DrawSvfEditor::~DrawSvfEditor()
{
    // Ends the timer calls before the members they use are destroyed.
    stopFrames();
}

void DrawSvfEditor::reload()
{
    // The counters are read before the nodes. If a change raises a counter in between, the next
    // timer call still sees a difference and reloads.
    seenPatchVersion = processor.patchState().changeVersion();
    seenDrawnVersion = processor.curveState().drawnFiltersVersion();
    nodes = processor.curveState().getDrawSvfNodes (filterIndex);
    repaint();
}

void DrawSvfEditor::timerCallback()
{
    // Either counter is enough to trigger a reload: one belongs to the patch as a whole, the other
    // to the drawn filters.
    if (processor.patchState().changeVersion() != seenPatchVersion
        || processor.curveState().drawnFiltersVersion() != seenDrawnVersion)
        reload();
}

void DrawSvfEditor::visibilityChanged()
{
    // Catches up at once when the editor is shown, rather than showing old bands until the next
    // timer call.
    if (isVisible())
        timerCallback();
}

void DrawSvfEditor::saveState()
{
    // Stores every snapshot, not just the band that changed. The seen versions are left alone, so
    // if storing raises a counter, the next timer call reads the nodes back.
    processor.curveState().setDrawSvfNodes (filterIndex, nodes);
    repaint();
}

//==============================================================================
void DrawSvfEditor::resized()
{
    // Strips are cut from the inner area in turn, and the plot gets what is left. At a height of
    // 300 the inner area is 288 px; 28 for the title, 30 for the bottom strip and a 6 px gap leave
    // 224 for the plot. Each cut is limited to what remains, so a small editor gives empty areas
    // rather than negative ones.
    auto inner = juce::Rectangle<int> (10, 6, juce::jmax (0, getWidth() - 20), juce::jmax (0, getHeight() - 12));
    auto title = inner.removeFromTop (juce::jmin (inner.getHeight(), 28));
    const auto closeSquare = title.removeFromRight (juce::jmin (title.getWidth(), 28));
    closeButton.setBounds (closeSquare.reduced (2).withSize (juce::jmax (0, closeSquare.getWidth() - 4), juce::jmax (0, closeSquare.getHeight() - 4)));
    titleArea = title;

    auto bottom = inner.removeFromBottom (juce::jmin (inner.getHeight(), 30));
    inner.removeFromBottom (juce::jmin (inner.getHeight(), 6));
    plotArea = inner;

    const auto place = [] (juce::Component& c, juce::Rectangle<int> slot)
    {
        c.setBounds (slot.getX() + 2, slot.getY() + 2, juce::jmax (0, slot.getWidth() - 4), juce::jmax (0, slot.getHeight() - 4));
    };
    for (auto& b : snapshotButtons)
        place (b, bottom.removeFromLeft (juce::jmin (bottom.getWidth(), 52)));
    bottom.removeFromLeft (juce::jmin (bottom.getWidth(), 8));
    place (copyToAllButton, bottom.removeFromLeft (juce::jmin (bottom.getWidth(), 100)));
    place (flatButton, bottom.removeFromLeft (juce::jmin (bottom.getWidth(), 60)));
    bottom.removeFromLeft (juce::jmin (bottom.getWidth(), 6));
    // Buttons and gaps use up to 382 px of the strip, and the hint gets the rest less 12 px.
    hintArea = bottom.withWidth (juce::jmax (0, bottom.getWidth() - 12));
}

float DrawSvfEditor::xOf (float position) const noexcept
{
    return (float) plotArea.getX() + (float) plotArea.getWidth() * position;
}

float DrawSvfEditor::positionOf (float x) const noexcept
{
    // Avoids dividing by zero before the first layout or in a very narrow editor.
    if (plotArea.getWidth() <= 0)
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (x - (float) plotArea.getX()) / (float) plotArea.getWidth());
}

float DrawSvfEditor::yOf (float db) const noexcept
{
    // The scale runs from +24 dB at the top to -30 dB at the bottom, 54 dB in all, with 14 px kept
    // free at each end. A plot 298 px high has 270 px for it, or 5 px per dB, which puts 0 dB 134
    // px below the plot's top. mouseDrag() inverts this formula, so the two must change together.
    return (float) plotArea.getY() + 14.0f + (float) (plotArea.getHeight() - 28) * (24.0f - juce::jlimit (-30.0f, 24.0f, db)) / 54.0f;
}

juce::Point<float> DrawSvfEditor::handleCentre (int b) const
{
    const auto& n = nodes[(size_t) (currentSnapshot * DrawSvfNode::bandsPerSnapshot + b)];
    // Shapes without a gain sit on the 0 dB line, whatever gainDb still holds.
    return { xOf (n.position), yOf (usesGain (n) ? n.gainDb : 0.0f) };
}

int DrawSvfEditor::hitTest (juce::Point<float> p) const
{
    auto best = -1;
    // Starting from 14 px makes that the reach of a handle. Each closer band replaces the last, so
    // the nearest wins, and at equal distance the lower number does.
    auto bestDistance = 14.0f;
    for (int b = 0; b < DrawSvfNode::bandsPerSnapshot; ++b)
    {
        const auto d = p.getDistanceFrom (handleCentre (b));
        if (d < bestDistance)
        {
            best = b;
            bestDistance = d;
        }
    }
    return best;
}

juce::String DrawSvfEditor::titleText() const
{
    return "EDIT NF  -  FILTER " + juce::String (filterIndex + 1) + "  (Draw SVF)";
}

juce::String DrawSvfEditor::hintText() const
{
    if (activeBand < 0)
        return defaultHint;

    const auto& n = nodes[(size_t) (currentSnapshot * DrawSvfNode::bandsPerSnapshot + activeBand)];
    // The inverse of the axis mapping: position 0.5 is 20 * sqrt (1000), about 632 Hz. The cast
    // below drops the fraction under 1 kHz.
    const auto f = 20.0 * std::pow (1000.0, (double) n.position);
    const auto frequency = f >= 1000.0 ? juce::String (f / 1000.0, 2) + " kHz" : juce::String ((int) f) + " Hz";
    const auto gain = usesGain (n) ? "   GAIN: " + juce::String (n.gainDb, 1) + " dB" : juce::String();

    // The width is shown reversed, so a stored 0.25 reads 75%. The shape is limited to 0..6
    // because it indexes the name table.
    return "BAND " + juce::String (activeBand + 1) + "   " + juce::String (shapeNames[juce::jlimit (0, 6, n.shape)]).toUpperCase()
           + (n.on ? "" : " (OFF)") + "   " + frequency + gain + "   WIDTH: " + juce::String (juce::roundToInt ((1.0f - n.width) * 100.0f)) + "%";
}

std::array<float, 241> DrawSvfEditor::responseCurve() const
{
    // The current snapshot in all four, so the morph position does not matter.
    DrawSvfNodes shown;
    for (int s = 0; s < DrawSvfNode::snapshotCount; ++s)
        for (int b = 0; b < DrawSvfNode::bandsPerSnapshot; ++b)
            shown[(size_t) (s * DrawSvfNode::bandsPerSnapshot + b)] = nodes[(size_t) (currentSnapshot * DrawSvfNode::bandsPerSnapshot + b)];

    const auto& m = filterResponseCurve (drawSvfType, 1000.0f, 0.0f, 0.0f, shown.data()).magnitudeDb;
    std::array<float, curvePoints> curve {};
    for (int j = 0; j < curvePoints; ++j)
    {
        // Points are evenly spaced on the logarithmic axis: j = 0 is 20 Hz, j = 120 about 632 Hz
        // and j = 240 is 20 kHz.
        const auto f = 20.0f * std::pow (1000.0f, (float) j / 240.0f);
        // The same limits as in yOf(), so an extreme response runs along the edge of the scale.
        curve[(size_t) j] = juce::jlimit (-30.0f, 24.0f, readFilterResponse (m, f));
    }
    return curve;
}

//==============================================================================
void DrawSvfEditor::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (0.0f, 4.0f, W, H, 8.0f);

    const juce::Rectangle<float> body (2.0f, 2.0f, juce::jmax (0.0f, W - 4.0f), juce::jmax (0.0f, H - 4.0f));
    if (currentTheme == Theme::studioHardware2)
    {
        drawHardwarePanel (g, body, colour, {}, 0);
    }
    else
    {
        g.setColour (currentPalette.panel.darker (0.35f));
        g.fillRoundedRectangle (body, 8.0f);
    }

    g.setColour (colour.withAlpha (0.6f));
    g.drawRoundedRectangle (2.5f, 2.5f, W - 5.0f, H - 5.0f, 8.0f, 1.2f);

    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (juce::Font (13.0f, juce::Font::bold).withExtraKerningFactor (0.08f));
    g.drawText (titleText(), juce::Rectangle<int> (titleArea.getX() + 12, titleArea.getY(), juce::jmax (0, titleArea.getWidth() - 24), titleArea.getHeight()),
                juce::Justification::centredLeft, true);

    const auto plot = plotArea.toFloat();
    drawScreen (g, plot, 6.0f);

    g.setFont (juce::Font (9.5f));
    // The lines cover -18 to +18 dB, the span a drag can set, although the scale itself reaches
    // further.
    for (const auto db : { 18, 12, 6, 0, -6, -12, -18 })
    {
        const auto y = (int) yOf ((float) db);
        g.setColour (juce::Colours::white.withAlpha (db == 0 ? 0.22f : 0.08f));
        g.fillRect (plotArea.getX(), y, plotArea.getWidth(), 1);
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        g.drawText ((db > 0 ? "+" : "") + juce::String (db) + " dB", plotArea.getX() + 4, y - 12, 60, 11, juce::Justification::centredLeft, false);
    }

    for (const auto f : { 50, 100, 200, 500, 1000, 2000, 5000, 10000 })
    {
        // The same logarithmic axis as the handles: 200 Hz lies a third of the way across.
        const auto x = (int) (plot.getX() + plot.getWidth() * std::log ((float) f / 20.0f) / std::log (1000.0f));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
        g.fillRect (x, plotArea.getY(), 1, plotArea.getHeight());
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        g.drawText (f >= 1000 ? juce::String (f / 1000) + "k" : juce::String (f), x - 15, plotArea.getBottom() - 13, 30, 11, juce::Justification::centred, false);
    }

    const auto curve = responseCurve();
    // The fill starts and ends on the 0 dB line, so boosts are shaded above it and cuts below it.
    const auto y0 = yOf (0.0f);
    juce::Path line, fill;
    for (int j = 0; j < curvePoints; ++j)
    {
        const juce::Point<float> at (plot.getX() + plot.getWidth() * (float) j / 240.0f, yOf (curve[(size_t) j]));
        if (j == 0)
        {
            line.startNewSubPath (at);
            fill.startNewSubPath (at.x, y0);
        }
        else
        {
            line.lineTo (at);
        }
        fill.lineTo (at);
    }
    fill.lineTo (plot.getRight(), y0);
    fill.closeSubPath();

    {
        // The clip keeps the thick strokes inside the plot. It ends with this block, so that
        // handles near the border are drawn whole.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (plotArea);
        g.setColour (colour.withAlpha ((juce::uint8) 0x29));
        g.fillPath (fill);
        if (currentTheme == Theme::studioHardware2)
        {
            strokeGlowPath (g, line, colour, 1.9f, 1.0f);
        }
        else
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x40));
            g.strokePath (line, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (colour);
            g.strokePath (line, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    g.setFont (juce::Font (10.5f, juce::Font::bold));
    for (int b = 0; b < DrawSvfNode::bandsPerSnapshot; ++b)
    {
        const auto& n = nodes[(size_t) (currentSnapshot * DrawSvfNode::bandsPerSnapshot + b)];
        const auto c = handleCentre (b);
        const auto active = b == activeBand;
        const auto circle = juce::Rectangle<float> (18.0f, 18.0f).withCentre (c);
        // A band that is switched off turns grey but is still drawn and can still be grabbed, so
        // it can be switched on again.
        g.setColour ((n.on ? colour : juce::Colour (UiColours::grey)).withAlpha (active ? 0.95f : 0.35f));
        g.fillEllipse (circle);
        const auto outline = juce::Colours::white.withAlpha (n.on ? 0.95f : 0.45f);
        g.setColour (outline);
        g.drawEllipse (circle, active ? 2.0f : 1.2f);
        g.drawText (juce::String (b + 1), circle, juce::Justification::centred, false);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xCC));
    g.setFont (juce::Font (11.5f, juce::Font::bold));
    g.drawText (hintText(), hintArea, juce::Justification::centredRight, true);
}

//==============================================================================
void DrawSvfEditor::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    // A press on empty space gives -1, which clears the selection and brings back the default
    // hint.
    activeBand = hitTest (e.position);

    if (activeBand >= 0 && e.mods.isPopupMenu())
    {
        // The menu's answer comes later, when the editor may be gone, hence the safe pointer. The
        // band number is copied because another press could change activeBand before then.
        juce::Component::SafePointer<DrawSvfEditor> self (this);
        const auto bandIndex = activeBand;
        Prompts::showMenu (buildBandMenu (bandIndex), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                           [self, bandIndex] (int result)
                           {
                               if (self != nullptr)
                                   self->handleBandMenuResult (result, bandIndex);
                           });
    }
    repaint();
}

void DrawSvfEditor::mouseDrag (const juce::MouseEvent& e)
{
    // A plot of 28 px or less has no gain scale: the divisions below would write NaN.
    if (activeBand < 0 || e.mods.isRightButtonDown() || plotArea.getHeight() <= 28 || plotArea.getWidth() <= 0)
        return;

    auto& n = band (activeBand);
    n.position = positionOf (e.position.x);
    if (usesGain (n))
        n.gainDb = juce::jlimit (-18.0f, 18.0f, 24.0f - (e.position.y - (float) plotArea.getY() - 14.0f) / (float) (plotArea.getHeight() - 28) * 54.0f);
    else
        n.width = juce::jlimit (0.0f, 1.0f, (yOf (0.0f) - e.position.y) / (float) plotArea.getHeight() + 0.5f);
    saveState();
}

void DrawSvfEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto b = hitTest (e.position);
    if (b < 0)
        return;
    // Only the gain is reset; frequency, width, shape and the on state stay.
    band (b).gainDb = 0.0f;
    saveState();
}

void DrawSvfEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The selected band takes the wheel wherever the mouse is. Without a selection, the band under
    // the mouse does.
    const auto b = activeBand >= 0 ? activeBand : hitTest (e.position);
    // A delta that is not a number would pass through jlimit unchanged and be stored as the width.
    if (b < 0 || ! std::isfinite (wheel.deltaY))
        return;
    auto& n = band (b);
    // A delta of 0.2 changes the width by 0.05.
    n.width = juce::jlimit (0.0f, 1.0f, n.width + wheel.deltaY * 0.25f);
    saveState();
}

bool DrawSvfEditor::keyPressed (const juce::KeyPress& key)
{
    // Only a plain Escape closes the editor. Returning false for other keys lets them travel on to
    // the parent components.
    if (key.getKeyCode() == juce::KeyPress::escapeKey
        && ! key.getModifiers().isAnyModifierKeyDown())
    {
        setVisible (false);
        return true;
    }
    return false;
}

//==============================================================================
juce::PopupMenu DrawSvfEditor::buildBandMenu (int bandIndex) const
{
    const auto& n = nodes[(size_t) (currentSnapshot * DrawSvfNode::bandsPerSnapshot + juce::jlimit (0, 7, bandIndex))];
    juce::PopupMenu menu;
    // Item ids are the shape plus one, because a menu reports 0 when it is dismissed. The ids 100
    // and 101 lie clear of the shapes, and handleBandMenuResult() relies on the same numbers.
    for (int s = 0; s < 7; ++s)
        menu.addItem (s + 1, shapeNames[s], true, n.shape == s);
    menu.addSeparator();
    menu.addItem (100, n.on ? "Switch off" : "Switch on");
    menu.addItem (101, "Back to 0 dB");
    return menu;
}

void DrawSvfEditor::handleBandMenuResult (int result, int bandIndex)
{
    // A dismissed menu or a band outside 0..7 changes nothing and stores nothing.
    if (result == 0 || bandIndex < 0 || bandIndex > 7)
        return;

    auto& n = band (bandIndex);
    // Result 4, for instance, selects shape 3, the low pass. Changing the shape leaves the gain as
    // it was, so it returns when a shape that uses it is chosen again.
    if (result >= 1 && result <= 7)
        n.shape = result - 1;
    else if (result == 100)
        n.on = ! n.on;
    else if (result == 101)
        n.gainDb = 0.0f;
    else
        return;
    saveState();
}

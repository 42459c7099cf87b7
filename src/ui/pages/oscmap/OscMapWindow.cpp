/*
 * Handles layout, input and parameter access for the key and velocity map. Zones and switches live
 * in the processor's parameters: edits write them inside change gestures, and geometry and drawing
 * read them back. velocityMode selects which pair of zone parameters and which axis nearly every
 * method works on. A drag runs from mouseDown, which records the starting zone and opens gestures,
 * through mouseDrag to mouseUp, which closes them. Played notes take another path: handleNoteOn
 * stores the velocity, and timerCallback polls the keyboard state and repaints the strip.
 */
#include "ui/pages/oscmap/OscMapWindow.h"

#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "params/ParamIds.h"
#include "plugin/params/PlainValues.h"
#include "ui/look/UiColours.h"
#include "ui/pages/oscmap/KeyMapText.h"
#include "ui/pages/oscmap/OscMapPalette.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace
{
// The zone limits of both views and the two switches, so resetAll covers KEY and VEL whichever is
// showing.
const char* const resetSuffixes[] { ParamSuffix::Kmap::lo, ParamSuffix::Kmap::hi, ParamSuffix::Kmap::velLo, ParamSuffix::Kmap::velHi, ParamSuffix::Kmap::fold, ParamSuffix::Kmap::warp };
juce::Font oscMapWindowBoldFont (float height) { return juce::Font (height, juce::Font::bold); }

bool hasWarp (int row) { return row >= 0 && row < ParamSuffix::Kmap::arpKeyMap; }
} // namespace

OscMapWindow::OscMapWindow (TavrinAudioProcessor& p) : processor (p)
{
    // Focus is needed for keyPressed to receive Escape.
    setWantsKeyboardFocus (true);
    processor.getKeyboardState().addListener (this);
    startFrames();
}

OscMapWindow::~OscMapWindow()
{
    // Must be undone before the window goes, or the keyboard state would call a destroyed
    // listener.
    processor.getKeyboardState().removeListener (this);
    valueEditor.reset();
    stopFrames();
}

void OscMapWindow::open()
{
    setVisible (true);
    toFront (true);
    repaint();
}

void OscMapWindow::close()
{
    valueEditor.reset();
    setVisible (false);
}

//==============================================================================
juce::String OscMapWindow::zoneParameterId (int row, bool high) const
{
    namespace S = ParamSuffix::Kmap;
    // The one place where the view picks the parameter, so reading, dragging and typing all follow
    // velocityMode.
    return kmapId (row, velocityMode ? (high ? S::velHi : S::velLo) : (high ? S::hi : S::lo));
}

int OscMapWindow::zoneLow (int row) const
{
    return juce::roundToInt (getParameterValue (processor.apvts, zoneParameterId (row, false)));
}

int OscMapWindow::zoneHigh (int row) const
{
    return juce::roundToInt (getParameterValue (processor.apvts, zoneParameterId (row, true)));
}

bool OscMapWindow::switchOn (int row, const char* suffix) const
{
    // A row without this switch parameter reads as off.
    const auto id = kmapId (row, suffix);
    return processor.apvts.getParameter (id) != nullptr && getParameterValue (processor.apvts, id) > 0.5f;
}

juce::String OscMapWindow::valueText (int value) const
{
    return velocityMode ? juce::String (value) : KeyMapText::noteName (value);
}

void OscMapWindow::setParameterPlain (const juce::String& id, int value)
{
    PlainValues::set (processor.apvts, id, (float) value);
}

void OscMapWindow::gesture (const juce::String& id, bool begin)
{
    // Begin and end calls must pair up for each id. An id with no parameter is ignored both times.
    if (auto* parameter = processor.apvts.getParameter (id))
    {
        if (begin)
            parameter->beginChangeGesture();
        else
            parameter->endChangeGesture();
    }
}

// Opens no gesture itself, so callers bracket it: mouseDown and mouseUp for a drag,
// applyTypedRange for text. The high value is limited from below by the already clamped low one,
// so the zone can't invert: 60 and 40 become 60 and 60.
void OscMapWindow::setRange (int row, int low, int high)
{
    const auto lo = juce::jlimit (axisMin(), 127, low);
    setParameterPlain (zoneParameterId (row, false), lo);
    setParameterPlain (zoneParameterId (row, true), juce::jlimit (lo, 127, high));
    repaint();
}

void OscMapWindow::resetAll()
{
    for (int row = 0; row < numRows; ++row)
        for (const auto* suffix : resetSuffixes)
            if (auto* parameter = processor.apvts.getParameter (kmapId (row, suffix)))
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
                parameter->endChangeGesture();
            }
    repaint();
}

void OscMapWindow::applyTypedRange (int row, const juce::String& text)
{
    if (row < 0 || row >= numRows)
        return;
    // Parsed before any gesture opens, so rejected text leaves the parameters untouched.
    const auto range = KeyMapText::parseRange (text, velocityMode);
    if (! range)
        return;

    // setRange writes both limits, so both need an open gesture even if just one value changes.
    const auto lowId = zoneParameterId (row, false), highId = zoneParameterId (row, true);
    gesture (lowId, true);
    gesture (highId, true);
    setRange (row, range->first, range->second);
    gesture (lowId, false);
    gesture (highId, false);
}

void OscMapWindow::toggleSwitch (int row, const char* suffix)
{
    if (auto* parameter = processor.apvts.getParameter (kmapId (row, suffix)))
    {
        parameter->beginChangeGesture();
        // Works on the normalised value, where 0 is off and 1 is on.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        parameter->endChangeGesture();
        repaint();
    }
}

//==============================================================================
float OscMapWindow::xOf (int value) const noexcept
{
    // Gives the left edge of a value's cell. With the zone area at x 142 and 640 wide, a key is 5
    // pixels, so note 60 starts at 442. Passing 128 gives the right edge, 782, which is why
    // callers use high + 1 to close a bar.
    return (float) zoneArea.getX() + (float) (value - axisMin()) * (float) zoneArea.getWidth() / (float) axisCells();
}

int OscMapWindow::valueAtX (float x) const noexcept
{
    // Avoids dividing by zero while the window is too narrow for an axis.
    if (zoneArea.getWidth() <= 0)
        return axisMin();
    // The inverse of xOf, rounding down to the cell under the point: x 444 on that same 640 pixel
    // key axis is cell 60.4, so note 60. In VEL view cell 0 stands for velocity 1. Points beyond
    // the axis clamp to its ends.
    const auto cell = std::floor ((x - (float) zoneArea.getX()) / (float) zoneArea.getWidth() * (float) axisCells());
    return (int) juce::jlimit ((float) axisMin(), 127.0f, cell + (float) axisMin());
}

int OscMapWindow::rowCentre (int row) const
{
    // A twelfth of the height is half of one of the six rows, so this divisor must change along
    // with numRows.
    return zoneArea.getY() + row * (zoneArea.getHeight() / numRows) + zoneArea.getHeight() / 12;
}

juce::Rectangle<float> OscMapWindow::barBounds (int row) const
{
    const auto rowH = zoneArea.getHeight() / numRows;
    const auto low = zoneLow (row), high = zoneHigh (row);
    const auto left = xOf (low);
    const auto top = (float) (zoneArea.getY() + row * rowH) + (float) rowH * 0.5f - 6.0f;
    // The bar runs to the end of the high value's cell, so a one-value zone is still a cell wide.
    // The 3 pixel minimum keeps it visible on a narrow axis.
    return { left, top, juce::jmax (3.0f, xOf (high + 1) - left), 12.0f };
}

std::pair<int, int> OscMapWindow::hitBar (juce::Point<int> pos) const
{
    const auto rowH = zoneArea.getHeight() / numRows;
    // A row height of zero would divide by zero below.
    if (rowH <= 0 || pos.x < zoneArea.getX() || pos.x >= zoneArea.getRight() || pos.y < zoneArea.getY())
        return { -1, -1 };
    const auto row = (pos.y - zoneArea.getY()) / rowH;
    if (row >= numRows)
        return { -1, -1 };

    // Only x is compared with the bar, so the full height of the row responds to the mouse.
    const auto bar = barBounds (row);
    const auto x = (float) pos.x, left = bar.getX(), right = bar.getRight();
    if (x < left - 8.0f || x > right + 8.0f)
        return { -1, -1 };
    // Edges win over the body, and a tie goes to the low edge. With 6 pixels of grip on each side,
    // a bar up to 12 pixels wide can be resized but not moved as a whole.
    const auto dl = std::abs (x - left), dr = std::abs (x - right);
    if (dl <= 6.0f || dr <= 6.0f)
        return { row, dl <= dr ? 0 : 1 };
    if (x > left && x < right)
        return { row, 2 };
    return { -1, -1 };
}

//==============================================================================
void OscMapWindow::resized()
{
    // The entry box was placed from the old geometry, so it is dropped rather than moved.
    valueEditor.reset();
    const auto w = getWidth(), h = getHeight();
    const auto t = juce::jmin (h, 28);
    titleArea = { 0, 0, w, t };
    closeArea = { w - 28, 0, 28, t };
    const auto rest = h - t;

    const auto c = juce::jmin (w, 132);
    columnArea = { 0, t, c, rest };

    const auto zoneWidth = juce::jmax (0, w - c - 20);
    // Shares out the height below the title: 24 pixels of headroom, the bars, a gap of 6, the
    // strip and 8 at the bottom. A window 400 high leaves a = 340, so the bars get 288 from y 52
    // and the strip 46 from y 346. When height is short the strip is served first, then the gap,
    // then the bars, and none goes negative.
    const auto a = juce::jmax (0, rest - 32);
    const auto k = juce::jmin (a, 46);
    keyStrip = { c + 10, t + 24 + a - k, zoneWidth, k };
    zoneArea = { c + 10, t + 24, zoneWidth, a - k - juce::jmin (a - k, 6) };

    const auto cw = juce::jmax (0, c - 24);
    const auto innerHeight = juce::jmax (0, rest - 20);
    const juce::Rectangle<int> inner (12, t + 10, cw, innerHeight);
    // Stacked upwards from the bottom: RESET ALL takes its height first, then the gap, then the
    // tabs, each limited to what is left.
    const auto resetH = juce::jmin (innerHeight, 24);
    resetArea = inner.withTop (inner.getBottom() - resetH);
    const auto gap = juce::jmin (innerHeight - resetH, 8);
    const auto tabH = juce::jmin (innerHeight - resetH - gap, 24);
    const juce::Rectangle<int> tabs (inner.getX(), resetArea.getY() - gap - tabH, cw, tabH);
    keyTab = tabs.withWidth (cw / 2);
    // Takes the odd pixel when cw is odd, so the two tabs meet without a gap.
    velTab = tabs.withLeft (tabs.getX() + cw / 2);
}

//==============================================================================
void OscMapWindow::mouseMove (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();
    std::pair<int, int> hover { -1, -1 };
    if (closeArea.contains (pos))
        hover = { -2, -1 };
    else if (const auto hit = hitBar (pos); hit.first >= 0)
        hover = hit;
    else if (resetArea.contains (pos))
        hover = { -3, -1 };

    // Repaints only when the hovered target changes, not for each pixel of movement.
    if (hover.first == hoverRow && hover.second == hoverPart)
        return;
    hoverRow = hover.first;
    hoverPart = hover.second;
    setMouseCursor (hoverRow < 0          ? juce::MouseCursor::NormalCursor
                    : hoverPart == 2      ? juce::MouseCursor::DraggingHandCursor
                                          : juce::MouseCursor::LeftRightResizeCursor);
    repaint();
}

void OscMapWindow::mouseExit (const juce::MouseEvent&)
{
    // A drag can leave the window, so its cursor and highlight stay until the button is released.
    if (dragRow >= 0)
        return;
    hoverRow = hoverPart = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void OscMapWindow::mouseDown (const juce::MouseEvent& e)
{
    // Any press discards an open entry without applying it.
    valueEditor.reset();
    const auto pos = e.getPosition();

    if (closeArea.contains (pos))
    {
        setVisible (false);
        return;
    }
    if (keyTab.contains (pos) || velTab.contains (pos))
    {
        velocityMode = velTab.contains (pos);
        repaint();
        return;
    }
    if (resetArea.contains (pos))
    {
        resetAll();
        repaint();
        return;
    }
    // The switches are drawn in KEY view only, so they must not react in VEL view.
    if (! velocityMode)
    {
        for (int row = 0; row < numRows; ++row)
        {
            if (std::abs (pos.y - rowCentre (row)) > 9)
                continue;
            // Four pixels wider on each side than the box painted at x 17 to 27. The 9 pixel limit
            // above gives the same margin vertically.
            if (pos.x >= 13 && pos.x < 31)
            {
                toggleSwitch (row, ParamSuffix::Kmap::fold);
                return;
            }
            if (hasWarp (row) && pos.x >= 45 && pos.x < 63)
            {
                toggleSwitch (row, ParamSuffix::Kmap::warp);
                return;
            }
        }
    }

    const auto [row, part] = hitBar (pos);
    if (row < 0)
        return;
    dragRow = row;
    dragPart = part;
    // The drag is computed from these press values rather than step by step, so clamping at a
    // limit does not build up an offset.
    lowAtPress = zoneLow (row);
    highAtPress = zoneHigh (row);
    valueAtPress = valueAtX ((float) pos.x);
    // Both gestures stay open until mouseUp, which builds the ids again from the current view. The
    // view must therefore not change during a drag.
    gesture (zoneParameterId (row, false), true);
    gesture (zoneParameterId (row, true), true);
    repaint();
}

void OscMapWindow::mouseDrag (const juce::MouseEvent& e)
{
    if (dragRow < 0)
        return;
    const auto v = valueAtX ((float) e.getPosition().x);
    // The dragged edge stops at the opposite one: pulling the low edge of 40..60 to 70 gives
    // 60..60.
    if (dragPart == 0)
        setRange (dragRow, juce::jmin (v, highAtPress), highAtPress);
    else if (dragPart == 1)
        setRange (dragRow, lowAtPress, juce::jmax (v, lowAtPress));
    else
    {
        // Limits the shift, not the two ends, so the zone keeps its width: 100..120 moved by 20 is
        // held to 7 and becomes 107..127.
        const auto d = juce::jlimit (axisMin() - lowAtPress, 127 - highAtPress, v - valueAtPress);
        setRange (dragRow, lowAtPress + d, highAtPress + d);
    }
}

void OscMapWindow::mouseUp (const juce::MouseEvent&)
{
    // A press that hit no bar opened no gestures, so there is nothing to close.
    if (dragRow >= 0)
    {
        gesture (zoneParameterId (dragRow, false), false);
        gesture (zoneParameterId (dragRow, true), false);
    }
    dragRow = dragPart = -1;
    repaint();
}

void OscMapWindow::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto row = hitBar (e.getPosition()).first;
    if (row >= 0)
        openEntry (row);
}

void OscMapWindow::openEntry (int row)
{
    valueEditor = std::make_unique<juce::TextEditor>();
    entryRow = row;
    auto& editor = *valueEditor;

    const auto centre = barBounds (row).getCentre().roundToInt();
    // Keeps the 110 pixel box inside the zone area: with the area starting at x 142, a centre of
    // 150 moves to 197. If the area is narrower than the box, the left edge wins.
    const auto cx = centre.x < zoneArea.getX() + 55 ? zoneArea.getX() + 55 : juce::jmin (centre.x, zoneArea.getRight() - 55);
    editor.setBounds (cx - 55, centre.y - 11, 110, 22);
    editor.setJustification (juce::Justification::centred);
    editor.setFont (oscMapWindowBoldFont (12.0f));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (UiColours::oscMapField));
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, oscMapPalette().accent);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, oscMapPalette().accent);
    // Prefilled in the low - high form that typed zones use, and selected below, so typing
    // replaces it at once.
    editor.setText (valueText (zoneLow (row)) + " - " + valueText (zoneHigh (row)), false);
    addAndMakeVisible (editor);
    editor.selectAll();

    editor.onReturnKey = [this]
    {
        if (valueEditor != nullptr)
            applyTypedRange (entryRow, valueEditor->getText());
        removeEntryLater();
    };
    editor.onEscapeKey = [this] { removeEntryLater(); };
    editor.onFocusLost = [this] { removeEntryLater(); };
    // Comes after the field is visible, since a component that is not showing can't take the
    // focus.
    editor.grabKeyboardFocus();
}

void OscMapWindow::removeEntryLater()
{
    // The field is removed from inside its own callbacks, so the deletion waits for the loop.
    juce::WeakReference<OscMapWindow> weak (this);
    // The posted call only compares this pointer. If the field is already gone, or another has
    // been opened by then, the call leaves things alone. The weak reference covers a window
    // deleted in the meantime.
    auto* editor = valueEditor.get();
    juce::MessageManager::callAsync ([weak, editor]
    {
        if (auto* window = weak.get())
            if (window->valueEditor.get() == editor)
                window->valueEditor.reset();
    });
}

bool OscMapWindow::keyPressed (const juce::KeyPress& key)
{
    // Only a plain Escape closes the window; other keys return false so they can be handled
    // elsewhere.
    if (key.getKeyCode() == juce::KeyPress::escapeKey
        && ! key.getModifiers().isAnyModifierKeyDown())
    {
        close();
        return true;
    }
    return false;
}

//==============================================================================
void OscMapWindow::handleNoteOn (juce::MidiKeyboardState*, int, int, float velocity)
{
    // Scales 0..1 to 1..127, so 0.25 is stored as 32. Relaxed order is enough because no other
    // data depends on this number.
    lastVelocity.store (juce::jlimit (1, 127, juce::roundToInt (velocity * 127.0f)), std::memory_order_relaxed);
}

void OscMapWindow::timerCallback()
{
    std::bitset<128> held;
    // The mask 0xffff covers all 16 MIDI channels, so a note held on any of them counts.
    for (int n = 0; n < 128; ++n)
        if (processor.getKeyboardState().isNoteOnForChannels (0xffff, n))
            held.set ((size_t) n);

    const auto velocity = lastVelocity.load (std::memory_order_relaxed);
    // A new velocity alone matters only in VEL view. shownVelocity keeps its old value in KEY view
    // until the held notes change, so a difference left over is picked up by the first tick after
    // switching to VEL.
    if (held == heldNotes && ! (velocityMode && velocity != shownVelocity))
        return;
    heldNotes = held;
    shownVelocity = velocity;
    // Repaints the strip with a small margin instead of the whole window, as held notes affect
    // nothing else.
    const auto area = keyStrip.expanded (2);
    repaint (area.getX(), area.getY(), juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
}

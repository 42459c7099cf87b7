/*
 * Draws one slot of the arpeggiator panel and turns mouse gestures on it into selection,
 * transposing or a menu. Painting and gestures both read the slot from the processor's slot bank
 * by index, and edits go back through the bank, so the cell keeps no copy that could go stale.
 * bands() divides the height for all drawing, and the pattern miniature goes through
 * miniatureFrame() so that dots and playhead share one scale. Playing and queued states are loaded
 * from the arp status on each paint.
 */
#include "ui/pages/arp/ArpSlotCell.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "ui/FrameClock.h"
#include "ui/look/UiColours.h"
#include "ui/pages/arp/ArpColours.h"
#include "ui/pages/arp/ArpRateText.h"

#include <cmath>

namespace
{
    const juce::Colour cellFill { UiColours::arpCellFill };
    const juce::Colour selectedText { UiColours::arpSelectedText };

    /** Half a second's blink: on for the first 250 ms. */
    bool blinkOn()
    {
        // Scaled so that 250 ms is 1 and a full blink is 2: 600 ms gives 2.4, which wraps to 0.4,
        // so it is on. The phase comes from the clock alone, so queued cells blink together.
        const double ms = FrameClock::timeSource() * 1000.0;
        return std::fmod (ms * 0.004, 2.0) < 1.0;
    }
}

ArpPanel::SlotCell::SlotCell (ArpPanel& owner, int slotIndex)
    : panel (&owner), index (slotIndex), numberText (slotIndex + 1)
{
    setTooltip ("Arp " + juce::String (index + 1)
                + ": click = select and play it; right-click = rename, copy, paste, erase; drag the number in the lower "
                  "left corner = transpose this arp (semitones)");
}

void ArpPanel::SlotCell::setTranspose (int n)
{
    // Edits a copy of the slot and hands it back whole. An unchanged value stops early, so a drag
    // that stays within one semitone does not write to the bank on every mouse move.
    auto slot = panel->processor.arpSlotBank().slot (index);
    if (slot.transp == n)
        return;
    slot.transp = n;
    panel->processor.arpSlotBank().setSlotParams (index, slot);
    repaint();
}

bool ArpPanel::SlotCell::inTransposeZone (juce::Point<int> p) const noexcept
{
    // Slightly larger than badgeArea(), to make it easier to hit. In a cell 88 high it takes x
    // from 1 to 34 and y from 54 to 72, while the badge covers 3 to 32 and 56 to 70. If the badge
    // moves, this has to follow.
    const int h = getHeight();
    return p.x > 0 && p.x < 35 && p.y >= h - 34 && p.y < h - 15;
}

//==============================================================================
void ArpPanel::SlotCell::mouseEnter (const juce::MouseEvent&) { repaint(); }
// The hover tint and the transpose badge both depend on the mouse being over the cell.
void ArpPanel::SlotCell::mouseExit (const juce::MouseEvent&) { repaint(); }

void ArpPanel::SlotCell::mouseDown (const juce::MouseEvent& e)
{
    // Cleared on every press, so that neither a right-click nor a selecting click can carry on an
    // earlier transpose drag.
    draggingTranspose = false;
    if (e.mods.isRightButtonDown())
    {
        // Returns before selectSlot(), so opening the menu does not change which slot is selected.
        panel->slotMenu (index);
        return;
    }
    if (inTransposeZone (e.getPosition()))
    {
        draggingTranspose = true;
        // The drag counts from this value and not from the previous mouse move, so rounding does
        // not add up.
        transposeAtPress = panel->processor.arpSlotBank().slot (index).transp;
        return;
    }
    panel->processor.arpSlotBank().selectSlot (index);
}

void ArpPanel::SlotCell::mouseDrag (const juce::MouseEvent& e)
{
    if (! draggingTranspose)
        return;
    const int moved = e.getDistanceFromDragStartY();
    // Seven pixels make a semitone, and the sign is turned because y grows downwards. From 2,
    // dragging up by 21 pixels gives 3 + 2 = 5.
    const int n = juce::roundToInt (-(double) moved / 7.0) + transposeAtPress;
    setTranspose (juce::jlimit (-maxTranspose, maxTranspose, n));
}

void ArpPanel::SlotCell::mouseUp (const juce::MouseEvent&)
{
    draggingTranspose = false;
    // The badge may have been shown only because of the drag and now has to disappear.
    repaint();
}

void ArpPanel::SlotCell::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (inTransposeZone (e.getPosition()))
        setTranspose (0);
}

void ArpPanel::SlotCell::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! inTransposeZone (e.getPosition()))
    {
        // Passes the wheel on to the parent, so anything around the cell that scrolls still works.
        Component::mouseWheelMove (e, wheel);
        return;
    }
    // One semitone per wheel event, however large its delta.
    const int step = wheel.deltaY > 0.0f ? 1 : -1;
    setTranspose (juce::jlimit (-maxTranspose, maxTranspose, panel->processor.arpSlotBank().slot (index).transp + step));
}

void ArpPanel::SlotCell::resized()
{
    // The path is in cell coordinates, centred in the bottom band, so it is rebuilt with the size
    // and reused by each paint.
    const auto b = bands().b;
    const float cx = (float) getWidth() / 2.0f, cy = (float) (getHeight() - b) + (float) b / 2.0f;
    playTriangle.clear();
    playTriangle.addTriangle (cx - 3.5f, cy - 4.0f, cx - 3.5f, cy + 4.0f, cx + 4.0f, cy);
}

//==============================================================================
ArpPanel::SlotCell::Bands ArpPanel::SlotCell::bands() const noexcept
{
    // The top band claims its 16 first, the bottom band takes up to 16 of what is left, and the
    // middle gets the rest less 4. A cell of 65 x 88 gives t = 16, b = 16, m = 52 and iw = 57. In
    // a low cell the later parts shrink to 0.
    const int w = getWidth(), h = getHeight();
    const int t = juce::jmin (h, 16);
    const int b = juce::jmax (0, juce::jmin (h - t, 16));
    return { t, b, juce::jmax (0, h - t - b - 4), juce::jmax (0, w - 8) };
}

bool ArpPanel::SlotCell::isNamed() const
{
    return panel->processor.arpSlotBank().showNames() && panel->processor.arpSlotBank().storedSlotName (index).isNotEmpty();
}

bool ArpPanel::SlotCell::showsMiniature() const
{
    // A name that is shown takes precedence, so a named pattern slot gets title and rate instead
    // of the miniature.
    return panel->processor.arpSlotBank().slot (index).shape == ArpAdv::patternMode && ! isNamed();
}

juce::String ArpPanel::SlotCell::titleText() const
{
    return isNamed() ? panel->processor.arpSlotBank().storedSlotName (index) : panel->processor.arpSlotBank().slot (index).modeName();
}

juce::String ArpPanel::SlotCell::rateText() const
{
    const auto& slot = panel->processor.arpSlotBank().slot (index);
    // A slot not tied to the tempo shows the time of a step at its rate in Hz. A pattern shows its
    // speed, and any other shape the name of its rate.
    if (! slot.bpm)
        return formatStepTime (slot.hz);
    if (slot.shape == ArpAdv::patternMode)
        return formatSpeedRatio (0.25 / juce::jmax (slot.stepBeats(), 0.000001));
    return ArpAdv::rateName (juce::jlimit (0, ArpAdv::numRates - 1, slot.rate));
}

bool ArpPanel::SlotCell::miniatureFrame (Miniature& frame) const
{
    const auto& pattern = panel->processor.arpSlotBank().pattern (index);
    // Both start outside the pitches they are to find, so hi is still -1 when no note lies in a
    // step row and there is nothing to scale.
    int lo = 128, hi = -1;
    for (const auto& note : pattern.notes)
    {
        if (ArpAdv::isStepRow (note.pitch))
        {
            lo = juce::jmin (lo, note.pitch);
            hi = juce::jmax (hi, note.pitch);
        }
    }
    if (hi < 0)
        return false;

    const auto [t, b, m, iw] = bands();
    frame.lo = lo;
    // At least four rows, so that a pattern of one or two pitches is not stretched over the full
    // height.
    frame.rows = juce::jmax (hi - lo + 1, 4);
    frame.height = (float) juce::jmax (0, m - 6);
    frame.y0 = (float) (t + 5);
    frame.dot = juce::jlimit (2.0f, 3.5f, frame.height / (float) frame.rows);
    // One dot is taken off the width so that a dot near the pattern's end still fits inside the
    // cell.
    frame.width = (float) juce::jmax (0, iw - 2) - frame.dot;
    // The lower limit keeps the divisions by span valid when start and end coincide.
    frame.span = juce::jmax (pattern.end - pattern.start, 0.0625);
    return true;
}

std::vector<juce::Rectangle<float>> ArpPanel::SlotCell::miniatureDots() const
{
    std::vector<juce::Rectangle<float>> dots;
    Miniature f;
    if (! miniatureFrame (f))
        return dots;

    const auto& pattern = panel->processor.arpSlotBank().pattern (index);
    for (const auto& note : pattern.notes)
    {
        // Notes outside start to end are left out here but still count towards the pitch range in
        // miniatureFrame().
        if (! ArpAdv::isStepRow (note.pitch) || note.start < pattern.start || note.start >= pattern.end)
            continue;
        const float x = 5.0f + (float) ((note.start - pattern.start) / f.span) * f.width;
        // Rows are measured from the bottom, as y grows downwards, and the dot is centred in its
        // row. With y0 = 21, height 46, 4 rows and a dot of 3.5, the lowest pitch has its middle
        // at 61.25 and its dot starts at 59.5.
        const float y = f.y0 + f.height - ((float) (note.pitch - f.lo) + 0.5f) / (float) f.rows * f.height - f.dot / 2.0f;
        dots.emplace_back (x, y, f.dot, f.dot);
    }
    return dots;
}

juce::Rectangle<int> ArpPanel::SlotCell::badgeArea() const noexcept
{
    // Ends one pixel above a bottom band of full height.
    return { 3, getHeight() - 32, 30, 15 };
}

bool ArpPanel::SlotCell::showsBadge (bool hovered) const
{
    // The drag counts too, so the badge stays visible when the pointer leaves the cell or the
    // value passes through 0.
    return hovered || panel->processor.arpSlotBank().slot (index).transp != 0 || draggingTranspose;
}

juce::Rectangle<int> ArpPanel::SlotCell::rateTextArea (juce::Rectangle<int> area, float textWidth, juce::Rectangle<int> badge)
{
    // Centred in its line unless that puts it on the badge: then centred in the room right of it.
    const auto left = (float) area.getCentreX() - textWidth / 2.0f;
    // The full line is kept when there is no badge, when the badge lies wholly above or below it,
    // or when the centred text clears the badge by 2.
    if (badge.isEmpty() || badge.getY() >= area.getBottom() || badge.getBottom() <= area.getY() || left >= (float) badge.getRight() + 2.0f)
        return area;
    // With an area from 4 to 61, a text 30 wide would start at 17, over a badge that ends at 33,
    // so the area is cut to 35 to 61. The limit keeps it from turning inside out in a narrow cell.
    return area.withLeft (juce::jmin (area.getRight(), badge.getRight() + 2));
}

//==============================================================================
void ArpPanel::SlotCell::paint (juce::Graphics& g)
{
    auto& processor = panel->processor;
    const auto& status = processor.arpStatus();
    const auto& slot = processor.arpSlotBank().slot (index);
    const auto accent = ArpColours::accent;

    const bool selected = index == panel->selectedSlot();
    const bool playing = status.playing.load() && status.currentSlot.load() == index;
    const bool queued = status.pendingSlot.load() == index;
    const bool hovered = isMouseOver (true);

    const int w = getWidth(), h = getHeight();
    const auto [t, b, m, iw] = bands();

    g.fillAll (cellFill);
    if (selected)
        g.fillAll (accent.withAlpha (0.13f));
    else if (hovered)
        g.fillAll (juce::Colours::white.withAlpha (0.03f));

    // Top band with the slot number.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.fillRect (0, 0, w, t);
    g.setFont (juce::Font (10.5f, juce::Font::bold));
    g.setColour (selected ? selectedText : juce::Colours::white.withAlpha (0.55f));
    g.drawText (numberText, 5, 0, w - 10, t, juce::Justification::centredLeft, false);

    // Bottom band: the launch state.
    const juce::Rectangle<int> band (0, h - b, w, b);
    // Playing wins over selected, so the slot that sounds stands out even while another one is
    // being edited.
    g.setColour (playing ? accent : selected ? accent.withAlpha (0.45f) : juce::Colours::black.withAlpha (0.3f));
    g.fillRect (band);
    if (queued && blinkOn())
    {
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.drawRect (band, 1);
    }

    g.setColour (juce::Colours::white.withAlpha (playing || selected ? 0.95f : 0.3f));
    g.fillPath (playTriangle);

    // Middle: title and rate, or the pattern's miniature.
    if (showsMiniature())
    {
        paintMiniature (g, playing);
    }
    else
    {
        g.setFont (juce::Font (11.5f, juce::Font::bold));
        g.setColour (selected ? selectedText : juce::Colours::white.withAlpha (0.8f));
        // The boxes of title and rate overlap, but each text is centred in its own: with t = 16
        // and m = 52 the middles are at 44 and 58.
        g.drawText (titleText(), 4, t + m / 2 - 11, iw, m / 2, juce::Justification::centred, true);

        const auto rateFont = juce::Font (10.0f);
        const auto rate = rateText();
        g.setFont (rateFont);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        // The badge is painted later, on top of this line, so the rate makes room only when the
        // badge will be there.
        const auto rateArea = rateTextArea ({ 4, t + m / 2 + 3, iw, m / 2 }, rateFont.getStringWidthFloat (rate),
                                            showsBadge (hovered) ? badgeArea() : juce::Rectangle<int>());
        g.drawText (rate, rateArea, juce::Justification::centred, true);
    }

    // Transpose badge.
    const int transpose = slot.transp;
    if (showsBadge (hovered))
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle (badgeArea().toFloat(), 2.5f);
        g.setFont (juce::Font (10.0f, juce::Font::bold));
        g.setColour (transpose != 0 ? ArpColours::lighten (accent, 3.0f / 13.0f) : juce::Colours::white.withAlpha (0.6f));
        g.drawText (transpose > 0 ? "+" + juce::String (transpose) : juce::String (transpose), badgeArea(),
                    juce::Justification::centred, false);
    }

    // Drawn last so that none of the bands or fills covers the frame.
    g.setColour (selected ? accent.withAlpha ((juce::uint8) 0xcc) : juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
    g.drawRect (getLocalBounds(), 1);
}

void ArpPanel::SlotCell::paintMiniature (juce::Graphics& g, bool playing) const
{
    Miniature f;
    // Without a note in a step row there is no scale to draw to, so a caption takes the
    // miniature's place.
    if (! miniatureFrame (f))
    {
        const auto [t, b, m, iw] = bands();
        g.setFont (juce::Font (10.5f, juce::Font::bold));
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.drawText ("Pattern", 4, t + 2, iw, m, juce::Justification::centred, false);
        return;
    }

    // Muted notes are dimmer; dots come in the pattern's note order.
    const auto& pattern = panel->processor.arpSlotBank().pattern (index);
    const auto dots = miniatureDots();
    size_t k = 0;
    for (const auto& note : pattern.notes)
    {
        // Must stay the same test as in miniatureDots(), because k only counts the notes that
        // pass. If the two differed, dots would take the wrong note's brightness or k would run
        // past the end.
        if (! ArpAdv::isStepRow (note.pitch) || note.start < pattern.start || note.start >= pattern.end)
            continue;
        g.setColour (ArpColours::accent.withAlpha (note.muted ? 0.3f : 0.95f));
        g.fillRect (dots[k++]);
    }

    const double position = panel->processor.arpStatus().patternPlayhead.load();
    // A negative position draws no line, even while the slot plays.
    if (playing && position >= 0.0)
    {
        // The same mapping as for the dots, so the line meets a dot's left edge when the position
        // reaches that note's start.
        const float x = 5.0f + (float) ((position - pattern.start) / f.span) * f.width;
        g.setColour (juce::Colours::white.withAlpha (0.75f));
        g.fillRect (x, f.y0, 1.0f, f.height);
    }
}

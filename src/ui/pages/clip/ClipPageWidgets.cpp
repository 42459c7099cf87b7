/*
 * Draws the small controls of the clip page and handles the mouse for those that need their own
 * gestures. The controls share the screen background, the hover outline and the accent shades
 * defined at the top, while the icon and play buttons switch to hardware drawing under the
 * studioHardware2 theme. Switch and LengthField hold a value, repaint when it changes and report
 * through onChange. NotesView and PlayButton read the processor's player status each time they
 * paint, so they show a new state only when something repaints them.
 */
#include "ui/pages/clip/ClipPageWidgets.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "ui/look/FontShim.h"
#include "ui/look/HardwareControls.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/widgets/CheckBoxLook.h"

#include <cmath>

namespace ClipPageColours
{
    // Moves a colour towards white: keep is the share of each channel's distance from 255 that
    // remains. 1 leaves the channel alone and 0 gives white. A channel of 55 with keep 0.6666667
    // becomes 255 - 200 * 0.6666667, about 121.7, and is cut to 121. The result is opaque whatever
    // alpha came in.
    juce::Colour lighten (juce::Colour c, float keep)
    {
        auto channel = [keep] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * keep); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()));
    }

    juce::Colour light() { return lighten (accent, 0.8333333f); }
    // Keeps less of the accent than light(), so it is the paler of the two. LengthField marks the
    // part being dragged with it.
    juce::Colour bright() { return lighten (accent, 0.6666667f); }
}

namespace
{
    juce::Font boldFont (float height) { return juce::Font (height, juce::Font::bold); }

    void screen (juce::Graphics& g, juce::Component& c)
    {
        drawScreen (g, c.getLocalBounds().toFloat().reduced (0.5f), 3.0f);
    }

    void hoverOutline (juce::Graphics& g, juce::Component& c, float alpha)
    {
        g.setColour (ClipPageColours::accent.withAlpha (alpha));
        // Half a pixel of inset centres the one pixel line inside the component, where its outer
        // half would otherwise be clipped.
        g.drawRoundedRectangle (c.getLocalBounds().toFloat().reduced (0.5f), 3.0f, 1.0f);
    }

    double clockMs() { return juce::Time::getMillisecondCounterHiRes(); }
}

//==============================================================================
ClipPage::Field::Field (double minimum, double maximum, double interval, double value,
                        std::function<juce::String (double)> text)
    : DragNumber ({}, ClipPageColours::accent, minimum, maximum, interval, value, text), toText (std::move (text))
{
}

// Uses the text function if one was given. Without it the value is rounded to a whole number, so
// 7.6 shows as 8.
juce::String ClipPage::Field::shownText() const
{
    return toText ? toText (getValue()) : juce::String (juce::roundToInt (getValue()));
}

void ClipPage::Field::paint (juce::Graphics& g)
{
    screen (g, *this);
    if (isMouseOverOrDragging())
        hoverOutline (g, *this, 0.45f);
    g.setFont (boldFont (11.5f));
    g.setColour (isEnabled() ? ClipPageColours::light() : juce::Colours::white.withAlpha (0.2f));
    g.drawText (shownText(), juce::Rectangle<int> (3, 0, getWidth() - 6, getHeight()), juce::Justification::centred, true);
}

//==============================================================================
ClipPage::Check::Check (const juce::String& caption) : juce::Button (caption)
{
    setClickingTogglesState (true);
}

void ClipPage::Check::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto white = juce::Colours::white;
    // The box has the same fill on and off. The square mark and the stronger label are what tell
    // the states apart.
    const auto fill = juce::Colour (UiColours::clipSlotShadow);
    const CheckBoxLook look { .boxX = 1.0f, .boxSize = 10.0f, .boxCorner = 2.0f, .boxOff = fill, .boxOn = fill,
                              .outlineOff = white.withAlpha (0.25f), .outlineOffHover = white.withAlpha (0.45f),
                              .outlineOn = white.withAlpha (0.25f), .outlineOnHover = white.withAlpha (0.45f),
                              .mark = CheckBoxLook::Mark::square, .markColour = ClipPageColours::accent,
                              .squareInset = 1.0f, .squareCorner = 1.5f,
                              .labelX = 16.0f, .labelFont = boldFont (10.5f),
                              .labelOn = white.withAlpha (0.9f), .labelHover = white.withAlpha (0.7f),
                              .labelOff = white.withAlpha (0.55f), .labelEllipsis = true };
    look.paint (g, *this, highlighted);
}

//==============================================================================
ClipPage::IconToggle::IconToggle (int iconIndex, bool clickToggles)
    : juce::Button ("icon" + juce::String (iconIndex)), icon (iconIndex)
{
    // With clickToggles false a click leaves the toggle state alone, and whoever owns the button
    // has to set it.
    setClickingTogglesState (clickToggles);
}

// Paints in three layers: the background for the theme, then the ink colour is chosen, then the
// icon is drawn from shapes scaled to the button. Icon 4 is the record button and departs from the
// others in all three.
void ClipPage::IconToggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto on = getToggleState();
    const auto hardware = currentTheme == Theme::studioHardware2;
    // A sine of the millisecond clock, running from -1 to 1 about once in 1.05 seconds (2 pi /
    // 0.006 ms). Nothing here asks for the next frame, so it moves only as fast as the button is
    // repainted.
    const auto pulse = std::sin (clockMs() * 0.006);
    const auto bounds = getLocalBounds().toFloat();

    if (hardware)
    {
        auto colour = icon == 4 ? ClipPageColours::hardwareRed : ClipPageColours::accent;
        // The pulse scales the brightness between 0.70 and 1.00 of the normal red.
        if (icon == 4 && on)
            colour = colour.withBrightness (colour.getBrightness() * (float) (0.85 + 0.15 * pulse));
        drawHardwareButton (g, bounds.reduced (0.5f), on, colour, highlighted, down);
    }
    else
    {
        screen (g, *this);
        if (on)
        {
            // Record pulses between alpha 0.05 and 0.45. The other icons use a fixed 0x29, which
            // is 41 of 255 or about 0.16; the cast selects the overload that takes alpha as a byte
            // and not as a fraction.
            g.setColour (icon == 4 ? ClipPageColours::recordRed.withAlpha ((float) (0.25 + 0.2 * pulse)) : ClipPageColours::accent.withAlpha ((juce::uint8) 0x29));
            g.fillRoundedRectangle (bounds.reduced (1.5f), 3.0f);
        }
        if (highlighted || down)
            hoverOutline (g, *this, down ? 0.6f : 0.35f);
    }

    juce::Colour ink;
    // A disabled button is dimmed only while it is off. One that is on keeps its lit ink, so the
    // active state stays visible.
    if (! isEnabled() && ! on)
        ink = juce::Colours::white.withAlpha (0.15f);
    else if (hardware)
        ink = on ? juce::Colours::white : juce::Colours::white.withAlpha (highlighted ? 0.85f : 0.6f);
    else
        ink = on ? ClipPageColours::light() : juce::Colours::white.withAlpha (highlighted ? 0.75f : 0.5f);

    // The icons are placed around the centre in units of r, half the shorter side, so they scale
    // with the button. A button of 29 by 21 gives w 28, h 20, r 10 and a centre of 14.5, 10.5.
    const auto w = bounds.getWidth() - 1.0f, h = bounds.getHeight() - 1.0f;
    const auto r = juce::jmin (w, h) / 2.0f, cx = w / 2.0f + 0.5f, cy = h / 2.0f + 0.5f;
    const juce::PathStrokeType stroke (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (ink);

    // Draws a note whose head is centred on x, y. The stem is 1.2 wide, ends flush with the right
    // edge of the head and rises stemHeight from the centre line.
    auto noteHead = [&] (float x, float y, float stemHeight)
    {
        g.fillEllipse (x - 0.34f * r, y - 0.24f * r, 0.68f * r, 0.48f * r);
        g.fillRect (x + 0.34f * r - 1.2f, y - stemHeight, 1.2f, stemHeight);
    };

    switch (icon)
    {
        case 0:
        {
            juce::Path p;
            p.startNewSubPath (cx - 1.25f * r, cy + 0.6f * r);
            p.lineTo (cx - 0.4f * r, cy - 0.6f * r);
            g.strokePath (p, stroke);
            // The three bars start 0.15, 0.57 and 0.99 r to the right of the centre, clear of the
            // slanted line.
            for (int i = 0; i < 3; ++i)
                g.fillRect (cx + 0.15f * r + (float) i * 0.42f * r, cy - 0.6f * r, 0.2f * r, 1.2f * r);
            break;
        }
        case 1:
            noteHead (cx - 0.55f * r, cy + 0.4f * r, r);
            noteHead (cx + 0.35f * r, cy + 0.4f * r, r);
            // The beam runs from the left edge of the first stem to the right edge of the second.
            // Its ends are cx - 0.21 r - 1.2 and cx + 0.69 r, so moving either note head means
            // changing the start or the width here too.
            g.fillRect (cx - 0.55f * r + 0.34f * r - 1.2f, cy + 0.4f * r - r, 0.9f * r + 1.2f, 2.0f);
            break;
        case 2:
            noteHead (cx - 0.3f * r, cy + 0.45f * r, 1.05f * r);
            g.fillEllipse (cx + 0.35f * r, cy + 0.34f * r, 0.22f * r, 0.22f * r);
            break;
        case 3:
        {
            juce::Path p;
            p.startNewSubPath (cx - 0.55f * r, cy + 0.7f * r);
            p.lineTo (cx + 0.55f * r, cy + 0.7f * r);
            p.lineTo (cx + 0.25f * r, cy - 0.7f * r);
            p.lineTo (cx - 0.25f * r, cy - 0.7f * r);
            p.closeSubPath();
            p.startNewSubPath (cx, cy + 0.4f * r);
            p.lineTo (cx + 0.6f * r, cy - 0.75f * r);
            g.strokePath (p, stroke);
            break;
        }
        case 4:
        {
            const auto d = 0.55f * r;
            // Sets its own colours for the dot and the caption, so the ink chosen above has no
            // effect on this icon. The dot and the text also sit at fixed distances from the left
            // edge, which needs a button wide enough for the caption.
            g.setColour (hardware && ! on ? HardwareColours::clipRecord : ClipPageColours::recordRed.withAlpha (on ? 1.0f : 0.8f));
            g.fillEllipse (18.5f - d / 2.0f, cy - d / 2.0f, d, d);
            g.setColour (juce::Colours::white.withAlpha (0.85f));
            g.setFont (boldFont (11.0f));
            g.drawText (on ? "STOP" : "RECORD", juce::Rectangle<float> (24.5f, 0.0f, bounds.getWidth() - 24.5f, bounds.getHeight()),
                        juce::Justification::centredLeft, true);
            break;
        }
        case 5:
            g.fillRect (cx - 0.45f * r, cy - 1.0f, 0.9f * r, 2.0f);
            g.fillRect (cx - 1.0f, cy - 0.45f * r, 2.0f, 0.9f * r);
            break;
        default:
        {
            juce::Path p;
            const auto ax = cx + 0.1f * r, ay = cy + 0.05f * r, ar = 0.45f * r;
            // JUCE measures arc angles clockwise from the top, so this runs from the lower left
            // over the top to the right side. The last argument starts a new sub-path, without
            // which the arc would be joined to an earlier point.
            p.addCentredArc (ax, ay, ar, ar, 0.0f, -2.2f, 1.6f, true);
            g.strokePath (p, stroke);
            // The arrow head goes on the start of the arc, so the arrow points anticlockwise.
            // Taking the point from the path keeps the head attached if the angles are changed.
            const auto start = p.getPointAlongPath (0.0f);
            juce::Path head;
            head.addTriangle (start.x - 0.25f * r, start.y, start.x + 0.2f * r, start.y - 0.2f * r, start.x + 0.1f * r, start.y + 0.25f * r);
            g.fillPath (head);
            break;
        }
    }
}

//==============================================================================
ClipPage::MenuBox::MenuBox (const juce::String& labelText) : juce::Button (labelText), label (labelText) {}

void ClipPage::MenuBox::setValueText (const juce::String& newText)
{
    // The early return avoids a repaint when the same text is set again, so callers can set it on
    // each refresh.
    if (newText == valueText)
        return;
    valueText = newText;
    repaint();
}

void ClipPage::MenuBox::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    screen (g, *this);
    if (highlighted)
        hoverOutline (g, *this, 0.4f);
    const auto labelFont = boldFont (10.0f);
    // The label gets its text width plus 5, but at most the box width less 12. In a box 120 wide,
    // a label measuring 30 gets 35; the value then starts at 6 + 35 + 6 = 47 and has 120 - 6 - 47
    // = 67 left.
    const auto labelWidth = label.isEmpty() ? 0 : juce::jmin (juce::roundToInt (fontStringWidth (labelFont, label)) + 5, getWidth() - 12);
    g.setFont (labelFont);
    g.setColour (juce::Colours::white.withAlpha (0.4f));
    g.drawText (label, 6, 0, labelWidth, getHeight(), juce::Justification::centredLeft, true);
    const auto x = label.isEmpty() ? 6 : 6 + labelWidth + 6;
    g.setFont (boldFont (11.0f));
    g.setColour (ClipPageColours::light());
    // On a very narrow box the label can use up the room, so the width is held at zero or more.
    g.drawText (valueText, x, 0, juce::jmax (0, getWidth() - 6 - x), getHeight(), juce::Justification::centredLeft, true);
}

//==============================================================================
ClipPage::Switch::Switch (const juce::String& left, const juce::String& right) : leftLabel (left), rightLabel (right) {}

void ClipPage::Switch::paint (juce::Graphics& g)
{
    screen (g, *this);
    g.setFont (boldFont (10.5f));
    // The halves always add up to the full width. At an odd width the left one takes the extra
    // pixel: 81 splits into 41 and 40.
    const auto rightWidth = getWidth() / 2, leftWidth = getWidth() - rightWidth;
    g.setColour (state ? juce::Colours::white.withAlpha (0.3f) : ClipPageColours::light());
    g.drawText (leftLabel, 0, 0, leftWidth, getHeight(), juce::Justification::centred, true);
    g.setColour (state ? ClipPageColours::light() : juce::Colours::white.withAlpha (0.3f));
    g.drawText (rightLabel, leftWidth, 0, rightWidth, getHeight(), juce::Justification::centred, true);
}

// Chooses the side that was pressed instead of flipping the state. onChange is called on each
// press, even on the side already chosen, so the listener must accept a repeated value.
void ClipPage::Switch::mouseDown (const juce::MouseEvent& e)
{
    const auto now = e.x >= getWidth() / 2;
    if (now != state)
    {
        state = now;
        repaint();
    }
    if (onChange)
        onChange (state);
}

//==============================================================================
ClipPage::LengthField::LengthField() = default;

// Splits a length in beats into bars of four beats, remaining beats and sixteenths, all counted
// from zero. 9.75 beats gives 2 bars, then 1 beat, then 0.75 * 4 = 3 sixteenths, shown as "2.",
// "1." and "3".
juce::StringArray ClipPage::LengthField::partTexts (double beats)
{
    // The small addend keeps the bar count from dropping by one when rounding error leaves the
    // quotient just under a whole number.
    const auto bars = std::floor (beats / 4.0 + 1e-9);
    const auto wholeBeats = std::floor (std::fmod (beats, 4.0) + 1e-9);
    const auto sixteenths = std::nearbyint ((beats - std::floor (beats + 1e-9)) * 4.0);
    return { juce::String ((int) bars) + ".", juce::String ((int) wholeBeats) + ".", juce::String ((int) sixteenths) };
}

// Sets the length without calling onChange, so the owner can push a value in without getting it
// back as an edit. Differences up to 1e-9 count as equal.
void ClipPage::LengthField::setLength (double beats)
{
    if (std::abs (beats - length) <= 1e-9)
        return;
    length = beats;
    repaint();
}

void ClipPage::LengthField::paint (juce::Graphics& g)
{
    screen (g, *this);
    if (isMouseOverOrDragging())
        hoverOutline (g, *this, 0.45f);
    g.setFont (boldFont (12.0f));
    const auto parts = partTexts (length);
    const auto third = getWidth() / 3;
    // The outer parts are pulled a little towards the middle one. At a width of 60 each part is 20
    // wide and they start at 4, 21 and 38.
    const int xs[] = { 4, third + 1, 2 * third - 2 };
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (i == dragPart ? ClipPageColours::bright() : ClipPageColours::light());
        g.drawText (parts[i], xs[i], 0, third, getHeight(), juce::Justification::centred, false);
    }
}

void ClipPage::LengthField::mouseEnter (const juce::MouseEvent&) { repaint(); }
void ClipPage::LengthField::mouseExit (const juce::MouseEvent&) { repaint(); }

// The third of the field that was pressed picks what the drag changes: bars, beats or sixteenths.
// The length at this moment is kept as the base for the whole drag.
void ClipPage::LengthField::mouseDown (const juce::MouseEvent& e)
{
    dragPart = e.x < getWidth() / 3 ? 0 : e.x < getWidth() * 2 / 3 ? 1 : 2;
    dragStartLength = length;
    repaint();
}

void ClipPage::LengthField::mouseDrag (const juce::MouseEvent& e)
{
    if (dragPart < 0)
        return;
    const double step = dragPart == 0 ? 4.0 : dragPart == 1 ? 1.0 : 0.25;
    // One step is 6 pixels. Upward movement has a negative distance, so the sign is turned to make
    // it lengthen. Dragging the middle part up by 18 pixels from 4.0 beats gives 3 steps and 7.0
    // beats.
    const auto steps = std::round (-(double) e.getDistanceFromDragStartY() / 6.0);
    // The new value is computed from the length at mouse down, not from the last one, so rounding
    // does not add up and dragging back returns to the start. The limits are one sixteenth and 999
    // bars of four beats.
    const auto next = juce::jlimit (0.25, 3996.0, dragStartLength + steps * step);
    if (std::abs (next - length) <= 1e-9)
        return;
    length = next;
    repaint();
    // False marks a value still being dragged. mouseUp sends the final one with true, even if the
    // pointer never moved.
    if (onChange)
        onChange (length, false);
}

void ClipPage::LengthField::mouseUp (const juce::MouseEvent&)
{
    dragPart = -1;
    repaint();
    if (onChange)
        onChange (length, true);
}

//==============================================================================
ClipPage::NotesView::NotesView (TavrinAudioProcessor& p) : processor (p) {}

// Shows the last four seconds of played notes, scrolling left, with now at the right edge. It
// first copies the notes in view from the status ring, then gives each pitch in use a row, then
// draws from the copies, so a ring entry changing meanwhile can't alter a note between layout and
// drawing.
void ClipPage::NotesView::paint (juce::Graphics& g)
{
    auto& status = processor.clipBank().playerStatus();
    const auto clock = status.now.load();
    const auto wall = clockMs() / 1000.0;
    if (clock != lastClock)
    {
        lastClock = clock;
        lastWall = wall;
    }
    // The player's clock moves in jumps, so wall time since its last change is added to make the
    // scrolling smooth. With the clock at 12.00 and 30 ms passed, t is 12.03. The addition stops
    // at 0.1 seconds, so the picture comes to rest when the clock does, and jmax keeps t from
    // falling behind the clock.
    const auto t = juce::jmax (clock, clock + juce::jmin (wall - lastWall, 0.1));

    screen (g, *this);

    struct Entry { int pitch, velocity; double start, length; };
    std::array<Entry, ClipAdv::Status::ringSize> entries {};
    int count = 0;
    // A set of 128 bits, one for each pitch, in two words. Pitch 60 is bit 60 of the first word
    // and pitch 72 is bit 8 of the second.
    uint64_t used[2] = { 0, 0 };
    for (auto& e : status.ring)
    {
        const auto pitch = e.pitch.load();
        // Passes over entries without a valid pitch. The range is also what keeps the bit set and
        // rowOf from being indexed out of bounds below.
        if (pitch < 0 || pitch > 127)
            continue;
        const double start = e.time.load(), length = e.length.load();
        // Leaves out notes that start more than 0.05 seconds ahead or ended more than 4 seconds
        // ago, which have already left the view on the left.
        if (start > t + 0.05 || start + length < t - 4.0)
            continue;
        entries[(size_t) count++] = { pitch, e.velocity.load(), start, length };
        used[pitch / 64] |= uint64_t (1) << (pitch % 64);
    }
    if (count == 0)
        return;

    int rowOf[128] {};
    int rows = 0;
    // Pitches that occur get consecutive rows from the lowest up and the gaps between them vanish.
    // Pitches 48, 60 and 64 take rows 0, 1 and 2.
    for (int p = 0; p < 128; ++p)
        if ((used[p / 64] >> (p % 64)) & 1)
            rowOf[p] = rows++;

    const auto inner = juce::Rectangle<float> (4.0f, 4.0f, (float) getWidth() - 7.0f, (float) getHeight() - 7.0f);
    const auto W = inner.getWidth(), H = inner.getHeight();
    // Dividing by at least 6 rows keeps the bars thin when just one or two pitches are in view.
    const auto rowHeight = H / (float) juce::jmax (rows, 6);
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (inner.toNearestInt());
    for (int i = 0; i < count; ++i)
    {
        const auto& e = entries[(size_t) i];
        // Four seconds span the width W. With W at 200 a second is 50 pixels, so a note that began
        // one second ago starts at 3.5 + 200 - 50 = 153.5. A note longer than the time since its
        // start runs past the right edge and is cut by the clip region.
        const auto x = 3.5f + W - (float) (t - e.start) * W / 4.0f;
        // Row 0, the lowest pitch, lies at the bottom. The added 1 and the 2 taken from the height
        // leave a gap between rows.
        const auto y = 3.5f + H - (float) (rowOf[e.pitch] + 1) * rowHeight + 1.0f;
        // Louder notes are more opaque: velocity 0 gives alpha 0.45 and 127 gives 0.95.
        g.setColour (ClipPageColours::accent.withAlpha (0.45f + (float) e.velocity * 0.5f / 127.0f));
        g.fillRoundedRectangle (x, y, juce::jmax ((float) e.length * W / 4.0f - 1.0f, 3.0f), juce::jmax (rowHeight - 2.0f, 2.0f), 1.5f);
    }
}

//==============================================================================
ClipPage::PlayButton::PlayButton (TavrinAudioProcessor& p) : juce::Button ("play"), processor (p) {}

// True while the selected clip is playing or waiting to start, so the button already offers STOP
// for a pending clip. Each clip has one bit in both masks: clip index 3 tests the value 8. The
// clamp keeps the shift within the 12 clips.
bool ClipPage::PlayButton::isActive() const
{
    const auto bit = 1u << (unsigned) juce::jlimit (0, 11, processor.clipBank().selectedClipIndex());
    return ((processor.clipBank().playerStatus().playingClips.load() | processor.clipBank().playerStatus().pendingClips.load()) & bit) != 0;
}

void ClipPage::PlayButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Read once and used for the whole paint, so the face, symbol and caption agree even if the
    // player changes state in between.
    const auto active = isActive();
    const auto l = (float) juce::jmax (getWidth() - 2, 0);
    const auto m = (float) juce::jmax (getHeight() - 2, 0);
    const juce::Rectangle<float> face (1.0f, 1.0f, l, m);
    auto font = boldFont (11.0f);

    if (currentTheme == Theme::studioHardware2)
    {
        drawHardwareButton (g, face, active, HardwareColours::clipBlue, highlighted, down);
        // The symbol and caption move down one pixel while the button is held, to follow the
        // pressed face.
        const auto u = down ? 2.0f : 1.0f;
        const auto inner = juce::jmax (m - 2.0f, 0.0f);
        const auto z = 0.42f * inner;
        // Centres the symbol and then shifts it left by 0.16 of the face width to make room for
        // the caption. With l at 100 and m at 30, z is 11.76 and x is 44.12 + 1 - 16 = 29.12,
        // while the caption starts at 43.
        const auto x = (l - z) / 2.0f + 1.0f - 0.16f * l;
        const auto y = (inner - z) / 2.0f + u;
        const auto ink = active ? juce::Colours::white : HardwareColours::clipBlueInk;
        g.setColour (ink);
        if (active)
            g.fillRoundedRectangle (x, y, z, z, 1.5f);
        else
        {
            juce::Path triangle;
            triangle.addTriangle (x, y, x, y + z, x + z, y + z / 2.0f);
            g.fillPath (triangle);
        }
        font.setExtraKerningFactor (0.08f);
        g.setFont (font);
        const auto tx = 0.42f * l + 1.0f;
        g.drawText (active ? "STOP" : "PLAY", juce::Rectangle<float> (tx, u - 1.0f, juce::jmax ((float) getWidth() - tx, 0.0f), (float) getHeight()),
                    juce::Justification::centredLeft, false);
        return;
    }

    const auto base = active ? ClipPageColours::accent : juce::Colours::white;
    // Pressing wins over the other states. Hovering and playing share one strength and differ by
    // colour, since the base is the accent while active and white otherwise.
    g.setColour (base.withAlpha (down ? 0.45f : ((highlighted || active) ? 0.3f : 0.14f)));
    g.fillRoundedRectangle (face, 5.0f);
    g.setColour (active ? ClipPageColours::accent : juce::Colours::white.withAlpha ((juce::uint8) 153));
    g.drawRoundedRectangle (face, 5.0f, 1.2f);

    const auto z = 0.42f * m;
    const auto x = (l - z) / 2.0f + 1.0f - 0.18f * l;
    const auto y = (m - z) / 2.0f + 1.0f;
    g.setColour (juce::Colours::white);
    if (active)
        g.fillRect (juce::Rectangle<float> (x, y, z, z));
    else
    {
        juce::Path triangle;
        triangle.addTriangle (x, y, x, y + z, x + z, y + z / 2.0f);
        g.fillPath (triangle);
    }
    g.setFont (font);
    const auto tx = 1.0f + 0.4f * l;
    g.drawText (active ? "STOP" : "PLAY", juce::Rectangle<float> (tx, 0.0f, juce::jmax ((float) getWidth() - tx, 0.0f), (float) getHeight()),
                juce::Justification::centredLeft, false);
}

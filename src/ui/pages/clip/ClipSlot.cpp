/*
 * Draws one clip cell and turns mouse presses on it into a menu, a launch or a selection. Each
 * paint reads the player's status once and hands the values to the drawing routine of the current
 * theme. Both routines draw the name and launch control, then lay the note picture on top through
 * paintPicture, which renders the notes into an image and reuses it until something it depends on
 * changes. pictureFrame supplies the mapping from beats and pitches to pixels, shared by the notes
 * and the play line, so the two stay aligned.
 */
#include "ui/pages/clip/ClipSlot.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/clip/ClipBankState.h"
#include "ui/FrameClock.h"
#include "ui/look/HardwareControls.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/clip/ClipPage.h"

#include <cmath>

namespace
{
    const juce::Colour clipSlotAccent { UiColours::clipGreen };
    const juce::Colour clipSlotCellFill { UiColours::cellFill };
    const juce::Colour plateTop { UiColours::plateTop };
    const juce::Colour plateBottom { UiColours::plateBottom };

    /** Bottom band that launches and stops the clip, in pixels. */
    constexpr int stripHeight = 17;
    // The value of currentTheme that selects paintHardware and its picture area; other values get
    // the default look.
    constexpr int hardwareTheme = 3;

    // Takes alpha from 0 to 255, so 76 is about 30%. The cast selects JUCE's 8-bit overload
    // instead of the float one, whose range is 0 to 1. In paintNotes and paintPicture a float
    // parameter of the same name hides this helper.
    juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha ((juce::uint8) a); }
}

ClipSlot::ClipSlot (ClipPage& owner, int slotIndex) : page (owner), index (slotIndex)
{
    setTooltip ("Clip " + juce::String (index + 1)
                + ": click to edit it, the play button to launch / stop it; right-click: rename, copy, paste, erase, "
                  "preview clip");
}

//==============================================================================
juce::String ClipSlot::labelText() const
{
    const auto& processor = page.processor;
    const auto name = processor.clipBank().getClipName (index);
    return processor.clipBank().previewClip() == index ? name + " *" : name;
}

bool ClipSlot::blinkOn() noexcept
{
    // The time in seconds becomes steps of 250 ms, and the even steps are on: 0.3 s gives 1.2,
    // which is off, and 0.6 s gives 2.4, which wraps to 0.4 and is on. All cells share this clock,
    // so queued clips blink together.
    return std::fmod (FrameClock::timeSource() * 1000.0 * 0.004, 2.0) < 1.0;
}

bool ClipSlot::pictureFrame (Picture& picture) const
{
    const auto& clip = page.processor.clipBank().clip (index);
    if (clip.notes.empty())
        return false;

    // Starts at the opposite ends of the pitch range so that the first note replaces both. Muted
    // notes and notes beyond the clip's end count towards the range too.
    int lo = 127, hi = 0;
    for (const auto& note : clip.notes)
    {
        lo = juce::jmin (lo, note.pitch);
        hi = juce::jmax (hi, note.pitch);
    }

    const auto W = getWidth(), H = getHeight();
    if (currentTheme == hardwareTheme)
    {
        // The same t and u as in paintHardware, to be changed together. A 100 x 100 cell gives t =
        // 96 and u = 98.5, so the area is 90 wide and 53 high from y = 23, inside the screen that
        // spans 19.5 to 78.5.
        const auto t = (float) juce::jmax (W - 4, 0);
        const auto u = (float) juce::jmax (H - 3, 0) + 1.5f;
        const auto n = juce::jmax (juce::roundToInt (t) - 6, 0);
        const auto m = juce::jmax (juce::roundToInt (juce::jmax (u - 39.5f, 0.0f)) - 6, 0);
        picture.area = { 5.0f, 23.0f, (float) n, (float) m };
    }
    else
    {
        // The name bar and bottom strip are sized as in paintDefault, with 4 px kept free next to
        // each. At a height of 100 the area runs from 21 to 79. The clamps give a very small cell
        // an empty area, not a negative one.
        const auto T = juce::jmin (H, stripHeight);
        const auto B = juce::jmin (H - T, stripHeight);
        picture.area = { 3.0f, (float) (T + 4), (float) juce::jmax (W - 6, 0), (float) juce::jmax (H - T - B - 8, 0) };
    }

    picture.lowest = lo;
    // At least six rows, so a clip on one or two pitches doesn't get huge bars. Pitches 60 and 62
    // span three rows but get six, and sit in the lower ones.
    picture.rows = juce::jmax (hi - lo + 1, 6);
    picture.startBeat = clip.start;
    // The minimum keeps the divisor in noteRect and in the play line above zero when the clip's
    // end is not after its start.
    picture.lengthBeats = juce::jmax (clip.end - clip.start, 0.0625);
    return true;
}

juce::Rectangle<float> ClipSlot::noteRect (const ClipAdv::Note& note, const Picture& picture) noexcept
{
    const auto& a = picture.area;
    const auto x = a.getX() + (float) ((note.start - picture.startBeat) / picture.lengthBeats) * a.getWidth();
    // Half a pixel is taken off to part adjoining notes, 1.5 px keeps short ones visible, and the
    // outer limit stops the bar at the right edge. With an area 120 wide over 4 beats, a note of
    // half a beat is 14.5 wide.
    const auto w = juce::jmin (juce::jmax ((float) (note.length / picture.lengthBeats) * a.getWidth() - 0.5f, 1.5f),
                               a.getRight() - x);
    const auto rows = (float) picture.rows;
    // Adding 1 gives the upper edge of the pitch's row. With lowest 60, 6 rows and a height of 60,
    // pitch 62 starts 30 px above the bottom.
    const auto top = a.getBottom() - (float) (note.pitch - picture.lowest + 1) / rows * a.getHeight();
    const auto h = juce::jmax (a.getHeight() / rows - 0.5f, 1.5f);
    return { x, top, w, h };
}

//==============================================================================
void ClipSlot::mouseDown (const juce::MouseEvent& e)
{
    // Tested before the strip, so a right-click there opens the menu and launches nothing.
    if (e.mods.isRightButtonDown())
    {
        page.slotMenu (index);
        return;
    }

    auto& processor = page.processor;
    if (e.y >= getHeight() - stripHeight)
    {
        processor.clipBank().triggerClip (index);
        return;
    }

    // Selecting raises the clip data version, so every page re-reads the clip.
    processor.clipBank().selectClip (index);
    // Runs after the selection has changed and before the page refresh; fitView comes last, once
    // the page has been refreshed for the new clip.
    processor.clipBank().writeClipState();
    page.refresh (true);
    page.pianoRoll.fitView();
}

// Hover is looked up with isMouseOver while painting, so entering and leaving only have to ask for
// a repaint.
void ClipSlot::mouseEnter (const juce::MouseEvent&) { repaint(); }
void ClipSlot::mouseExit (const juce::MouseEvent&) { repaint(); }

//==============================================================================
void ClipSlot::paint (juce::Graphics& g)
{
    const auto& processor = page.processor;
    const auto& status = processor.clipBank().playerStatus();
    // The limit keeps the shift and the playhead lookup below in range for any index. Slot 3 tests
    // bit 8.
    const auto bit = 1u << (unsigned) juce::jlimit (0, ClipAdv::numClips - 1, index);

    const auto selected = processor.clipBank().selectedClipIndex() == index;
    const auto playing = (status.playingClips.load() & bit) != 0;
    const auto queued = (status.pendingClips.load() & bit) != 0;
    const auto playhead = status.playheads[(size_t) juce::jlimit (0, ClipAdv::numClips - 1, index)].load();

    if (currentTheme == hardwareTheme)
        paintHardware (g, selected, playing, queued, playhead);
    else
        paintDefault (g, selected, playing, queued, playhead);
}

void ClipSlot::paintNotes (juce::Graphics& g, const Picture& picture, float alpha, float mutedAlpha, float glowAlpha,
                           float mutedGlowAlpha)
{
    const auto& clip = page.processor.clipBank().clip (index);
    lit.clear();
    muted.clear();
    litGlow.clear();
    mutedGlow.clear();

    for (const auto& note : clip.notes)
    {
        // Such a note lies outside the picture, where noteRect would give it no positive width.
        if (note.start >= clip.end)
            continue;
        const auto r = noteRect (note, picture);
        (note.muted ? muted : lit).addWithoutMerging (r);
        // The glow is the same bar grown by 1 px on each side.
        if (glowAlpha > 0.0f)
            (note.muted ? mutedGlow : litGlow).addWithoutMerging (r.expanded (1.0f));
    }

    if (glowAlpha > 0.0f)
    {
        // Both glows go down before the solid bars, and lit notes come last so they cover muted
        // ones where they overlap.
        g.setColour (clipSlotAccent.withAlpha (mutedGlowAlpha));
        g.fillRectList (mutedGlow);
        g.setColour (clipSlotAccent.withAlpha (glowAlpha));
        g.fillRectList (litGlow);
    }
    g.setColour (clipSlotAccent.withAlpha (mutedAlpha));
    g.fillRectList (muted);
    g.setColour (clipSlotAccent.withAlpha (alpha));
    g.fillRectList (lit);
}

bool ClipSlot::paintPicture (juce::Graphics& g, Picture& picture, float alpha, float mutedAlpha, float glowAlpha,
                             float mutedGlowAlpha)
{
    // The limits bound the size of the cached image; drawing it back at 1 / scale still fits the
    // cell.
    const auto scale = juce::jlimit (0.25f, 8.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto version = page.processor.clipBank().version();
    const auto bounds = getLocalBounds();

    // The alphas are not compared. This works because each theme passes constant ones and the
    // theme is compared; alphas that vary between paints would need to join this test.
    if (version != pictureVersion || currentTheme != pictureTheme || scale != pictureScale || bounds != pictureBounds)
    {
        // Stored even when the clip turns out to have no notes, so an empty clip isn't scanned
        // again on each frame.
        pictureVersion = version;
        pictureTheme = currentTheme;
        pictureScale = scale;
        pictureBounds = bounds;
        pictureImage = {};
        hasPicture = pictureFrame (cachedFrame);

        if (hasPicture)
        {
            const auto w = juce::jmax (1, juce::roundToInt ((float) bounds.getWidth() * scale));
            const auto h = juce::jmax (1, juce::roundToInt ((float) bounds.getHeight() * scale));
            pictureImage = juce::Image (juce::Image::ARGB, w, h, true);
            juce::Graphics ig (pictureImage);
            // Lets paintNotes work in cell coordinates while filling physical pixels: a 100 x 80
            // cell at scale 2 renders into 200 x 160.
            ig.addTransform (juce::AffineTransform::scale (scale));
            paintNotes (ig, cachedFrame, alpha, mutedAlpha, glowAlpha, mutedGlowAlpha);
        }
    }

    if (! hasPicture)
        return false;

    picture = cachedFrame;
    g.drawImageTransformed (pictureImage, juce::AffineTransform::scale (1.0f / scale));
    return true;
}

void ClipSlot::paintDefault (juce::Graphics& g, bool selected, bool playing, bool queued, double playhead)
{
    const auto W = getWidth(), H = getHeight();
    const auto white = juce::Colours::white;

    g.fillAll (clipSlotCellFill);
    if (isMouseOver (true))
        g.fillAll (alpha (white, 8));

    const auto T = juce::jmin (H, stripHeight);
    g.setColour (selected ? alpha (clipSlotAccent, 76) : alpha (juce::Colours::black, 76));
    g.fillRect (0, 0, W, T);

    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.setColour (selected ? white : alpha (white, 153));
    g.drawText (labelText(), 4, 0, juce::jmax (W - 8, 0), T, juce::Justification::centredLeft, true);

    // The name bar takes its height first and the strip gets what is left: a 20 px high cell has a
    // 17 px bar and a 3 px strip.
    const auto B = juce::jmin (H - T, stripHeight);
    const auto strip = juce::Rectangle<int> (0, H - B, W, B);
    g.setColour (playing ? alpha (clipSlotAccent, 217) : alpha (juce::Colours::black, 89));
    g.fillRect (strip);
    if (queued && blinkOn())
    {
        g.setColour (clipSlotAccent);
        g.drawRect (strip, 1);
    }

    const auto cx = (float) W / 2.0f, cy = (float) (H - B) + (float) B / 2.0f;
    if (playing)
    {
        g.setColour (white);
        g.fillRect (juce::Rectangle<float> (cx - 3.5f, cy - 3.5f, 7.0f, 7.0f));
    }
    else
    {
        juce::Path triangle;
        triangle.addTriangle (cx - 3.5f, cy - 4.0f, cx - 3.5f, cy + 4.0f, cx + 4.0f, cy);
        g.setColour (alpha (white, 89));
        g.fillPath (triangle);
    }

    Picture picture;
    if (paintPicture (g, picture, 0.85f, 0.25f, 0.0f, 0.0f))
    {
        // A negative playhead draws no line, even while the clip plays.
        if (playing && playhead >= 0.0)
        {
            const auto& a = picture.area;
            // The same formula as the x in noteRect, so the line meets each note at its start.
            // Beat 2 of a clip from 0 to 4 falls in the middle of the area.
            const auto x = a.getX() + (float) ((playhead - picture.startBeat) / picture.lengthBeats) * a.getWidth();
            g.setColour (alpha (white, 178));
            g.fillRect (juce::Rectangle<float> (x, a.getY(), 1.0f, a.getHeight()));
        }
    }

    // Drawn last so that the frame stays on top of the bar, strip and picture.
    g.setColour (selected ? alpha (clipSlotAccent, 204) : alpha (white, 26));
    g.drawRect (getLocalBounds(), 1);
}

void ClipSlot::paintHardware (juce::Graphics& g, bool selected, bool playing, bool queued, double playhead)
{
    const auto white = juce::Colours::white;
    const auto t = (float) juce::jmax (getWidth() - 4, 0);
    const auto u = (float) juce::jmax (getHeight() - 3, 0) + 1.5f;
    // Applied after each subtraction so that a tiny cell yields zero sizes, not negative ones.
    const auto floor0 = [] (float v) { return juce::jmax (v, 0.0f); };

    drawHardwareScreen (g, { 3.0f, 19.5f, floor0 (t - 2.0f), floor0 (floor0 (floor0 (u - 18.5f) - 19.0f) - 2.0f) }, 3.0f);

    const auto plate = juce::Rectangle<float> (2.0f, 1.5f, t, 16.0f);
    g.setGradientFill (juce::ColourGradient::vertical (selected ? alpha (clipSlotAccent, 140) : plateTop, 1.5f,
                                                        selected ? alpha (clipSlotAccent, 64) : plateBottom, 17.5f));
    g.fillRoundedRectangle (plate, 3.0f);

    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.setColour (selected ? white : alpha (white, 166));
    g.drawText (labelText(), juce::Rectangle<float> (6.0f, 2.0f, floor0 (t - 8.0f), 16.0f), juce::Justification::centredLeft,
                true);

    // A queued clip flashes the whole button here, where the default look flashes an outline. The
    // icon follows playing alone, so it stays a triangle until the clip starts.
    const auto shownLit = playing || (queued && blinkOn());
    drawHardwareButton (g, { 2.0f, u - 17.0f, t, 17.0f }, shownLit, clipSlotAccent, isMouseOver (true), false);

    const auto x = t / 2.0f + 2.0f, y = u - 9.5f;
    g.setColour (playing ? white : alpha (clipSlotAccent, 204));
    if (playing)
    {
        g.fillRect (juce::Rectangle<float> (x - 3.0f, y - 3.0f, 6.0f, 6.0f));
    }
    else
    {
        juce::Path triangle;
        triangle.addTriangle (x - 3.0f, y - 3.5f, x - 3.0f, y + 3.5f, x + 3.5f, y);
        g.fillPath (triangle);
    }

    Picture picture;
    // The glow alphas above 0 make paintNotes add a halo, which the default look leaves out.
    if (paintPicture (g, picture, 0.95f, 0.25f, 0.25f, 0.08f))
    {
        if (playing && playhead >= 0.0)
        {
            const auto& a = picture.area;
            const auto px = a.getX() + (float) ((playhead - picture.startBeat) / picture.lengthBeats) * a.getWidth();
            g.setColour (alpha (white, 204));
            g.fillRect (juce::Rectangle<float> (px, a.getY(), 1.0f, a.getHeight()));
        }
    }
}

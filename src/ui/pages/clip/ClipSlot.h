#pragma once

#include "sequencer/clip/ClipAdv.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ClipPage;

/**
    One of the twelve clip slots under the clip page's piano roll: the clip's name (" *" for
    the preview clip), a picture of its notes with the play position, whether it plays or
    waits to start, and a launch / stop strip at its bottom.

    A click selects the clip for editing, a click on the bottom 17 px launches or stops it, a
    right-click opens the page's slot menu. The cell keeps nothing but its slot number: every
    paint reads the processor's clips and the clip player's status. Owned by the page, which
    repaints the cells every frame. Message thread only.
*/
class ClipSlot : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    ClipSlot (ClipPage& page, int index);

    /** The frame of the note picture: its area, the lowest pitch, the number of rows and the
        clip's length in beats. */
    struct Picture
    {
        juce::Rectangle<float> area;
        int lowest = 0;
        int rows = 6;
        double startBeat = 0.0, lengthBeats = 4.0;
    };

    /** [message] The picture frame of this cell's clip in the current theme's look; false
        when the clip has no notes. */
    bool pictureFrame (Picture& picture) const;

    /** [any] Where a note is drawn: x from its start, top from its pitch row. */
    static juce::Rectangle<float> noteRect (const ClipAdv::Note& note, const Picture& picture) noexcept;

    /** The label: the clip's name or number, with " *" when it is the preview clip. */
    juce::String labelText() const;

    /** True while the blink of a queued clip shows (250 ms of every 500 ms). */
    static bool blinkOn() noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    ClipPage& page;
    const int index;

private:
    void paintDefault (juce::Graphics&, bool selected, bool playing, bool queued, double playhead);
    void paintHardware (juce::Graphics&, bool selected, bool playing, bool queued, double playhead);
    /** Fills the notes of the clip: the glow first when glowAlpha is above 0. */
    void paintNotes (juce::Graphics&, const Picture&, float alpha, float mutedAlpha, float glowAlpha,
                     float mutedGlowAlpha);

    /** Draws the note picture from a cached image of the notes, rendered again only when
        the clip data version, the cell's size, the theme or the pixel scale changed: the
        page repaints every cell every frame, and a large clip's notes cost far more than a
        frame. False, drawing nothing, when the clip has no notes; else picture is its frame. */
    bool paintPicture (juce::Graphics&, Picture& picture, float alpha, float mutedAlpha, float glowAlpha,
                       float mutedGlowAlpha);

    /** Reused note rectangles, so a repaint of a large clip allocates once. */
    juce::RectangleList<float> lit, muted, litGlow, mutedGlow;

    juce::Image pictureImage;
    Picture cachedFrame;
    bool hasPicture = false;
    int pictureVersion = -1, pictureTheme = -1;
    float pictureScale = 0.0f;
    juce::Rectangle<int> pictureBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipSlot)
};

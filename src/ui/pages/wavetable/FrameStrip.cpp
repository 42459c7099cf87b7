/*
 * Draws the frames as a scrolling row of thumbnails and turns mouse input into selection, key
 * marks and scrolling. Frames, marks, selection flags and the current index are read from the
 * panel on each use, and the scroll position is the strip's own state. Clicks update the flags
 * first and then hand the frame to the panel's selectFrame. The flag lists may be shorter than the
 * frame list, so they are resized or bounds-checked before use.
 */
#include "ui/pages/wavetable/FrameStrip.h"

#include "ui/look/PanelPainters.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

FrameStrip::FrameStrip (WavetableEditorPanel& owner) : panel (&owner) {}

void FrameStrip::ensureVisible (int index)
{
    if (index < firstVisible)
        firstVisible = index;
    else if (index >= firstVisible + visibleCells())
        firstVisible = index - visibleCells() + 1;
    repaint();
}

int FrameStrip::frameAt (float x) const noexcept
{
    // floor rather than a cast, so that an x left of the strip gives the cell before the first
    // visible one. With firstVisible = 3, x = 130 is in cell 2 and gives frame 5; the result may
    // be negative or past the last frame, which callers must check.
    return (int) std::floor (x / (float) cellWidth) + firstVisible;
}

void FrameStrip::mouseDown (const juce::MouseEvent& e)
{
    const auto n = (int) panel->frames.size();
    const auto i = frameAt (e.position.x);

    // The add cell and the empty space after it add a frame (a copy of the current one).
    if (i >= n)
    {
        panel->selectFrame (n);
        return;
    }
    if (i < 0)
        return;

    auto& selected = panel->selected;
    selected.resize ((size_t) n, false);

    if (e.mods.isShiftDown())
    {
        // A range replaces the old selection and leaves the anchor where it was, so further Shift
        // clicks pivot on the same frame: anchor 5 and a click on 2 select 2 to 5. The limits
        // cover an anchor that lies outside the present frames.
        std::fill (selected.begin(), selected.end(), false);
        const auto from = juce::jlimit (0, n - 1, juce::jmin (panel->selectionAnchor, i));
        const auto to = juce::jlimit (0, n - 1, juce::jmax (panel->selectionAnchor, i));
        for (int k = from; k <= to; ++k)
            selected[(size_t) k] = true;
    }
    else if (e.mods.isCommandDown() || e.mods.isCtrlDown())
    {
        // Toggled before the current frame is added, so a click on the current frame itself leaves
        // it selected.
        selected[(size_t) i] = ! selected[(size_t) i];
        // The frame that was current joins the selection.
        if (juce::isPositiveAndBelow (panel->currentFrame, n))
            selected[(size_t) panel->currentFrame] = true;
    }
    else
    {
        std::fill (selected.begin(), selected.end(), false);
        panel->selectionAnchor = i;
    }

    panel->selectFrame (i);
    repaint();
}

void FrameStrip::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto i = frameAt (e.position.x);
    if (i < 0 || i >= (int) panel->frames.size())
        return;

    auto& marks = panel->keyMarks;
    if (i < (int) marks.size())
        marks[(size_t) i] = ! marks[(size_t) i];

    repaint();
    panel->waveDrawView.repaint();
}

void FrameStrip::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto delta = juce::roundToInt ((wheel.deltaX + wheel.deltaY) * 8.0f);
    const auto n = (int) panel->frames.size();
    // The extra 1 leaves room for the add cell: 16 frames in a strip 620 px wide scroll to at most
    // 7, which shows frames 7 to 15 and then the add cell.
    firstVisible = juce::jlimit (0, juce::jmax (0, n - getWidth() / cellWidth + 1), firstVisible - delta);
    repaint();
}

void FrameStrip::paint (juce::Graphics& g)
{
    drawScreen (g, getLocalBounds().toFloat(), 4.0f);
    const auto W = getWidth(), H = getHeight();
    if (W < 1)
        return;

    const auto& frames = panel->frames;
    const auto& marks = panel->keyMarks;
    const auto& selected = panel->selected;
    const auto accent = panel->accentColour;
    const auto n = (int) frames.size();
    const auto h = (float) (H - 18);
    const auto boxH = juce::jmax (0, H - 18);

    g.setFont (juce::Font (10.5f, juce::Font::bold));

    // The loop runs to n inclusive because the add cell takes index n; that pass breaks out before
    // frames[i] is read.
    for (int i = juce::jmax (0, firstVisible), x = cellWidth * (i - firstVisible); i <= n && x < W; ++i, x += cellWidth)
    {
        const juce::Rectangle<float> box ((float) x + 2.0f, 3.0f, 58.0f, (float) boxH);

        if (i == n)
        {
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            g.setFont (juce::Font (20.0f));
            g.drawText ("+", box, juce::Justification::centred, false);
            break;
        }

        const auto isCurrent = i == panel->currentFrame;
        const auto isSelected = i < (int) selected.size() && selected[(size_t) i];

        g.setColour (isCurrent ? accent.withAlpha (0.18f) : isSelected ? accent.withAlpha (0.1f) : juce::Colours::white.withAlpha (0.04f));
        g.fillRect (box);
        if (isCurrent)
        {
            g.setColour (accent);
            g.drawRect (box, 1.5f);
        }
        else if (isSelected)
        {
            g.setColour (accent.withAlpha (0.55f));
            g.drawRect (box, 1.0f);
        }

        const auto& frame = frames[(size_t) i];
        juce::Path wave;
        for (int j = 0; j < 58; ++j)
        {
            // Takes 58 evenly spaced points of 2048 samples, one per pixel: j = 1 reads sample 35
            // and j = 57 reads 2012. Samples missing from a shorter frame draw as 0.
            const auto s = (size_t) juce::jmin (2047, j * 2048 / 58);
            const auto v = s < frame.size() ? juce::jlimit (-1.2f, 1.2f, frame[s]) : 0.0f;
            // A value of 1 reaches 42 % of the height from the centre, and the limit of 1.2
            // reaches about the box's edge.
            const juce::Point<float> p (box.getX() + (float) j, (h * 0.5f + 3.0f) - v * h * 0.42f);
            if (j == 0)
                wave.startNewSubPath (p);
            else
                wave.lineTo (p);
        }
        g.setColour (isCurrent ? accent : accent.withAlpha (0.65f));
        g.strokePath (wave, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        g.setColour (juce::Colours::white.withAlpha (isCurrent ? 0.9f : 0.5f));
        g.setFont (juce::Font (10.5f, juce::Font::bold));
        g.drawText (juce::String (i + 1), juce::Rectangle<int> (x, H - 15, cellWidth, 14), juce::Justification::centred, true);

        if (i < (int) marks.size() && marks[(size_t) i])
        {
            const auto cx = box.getX() + 52.0f;
            juce::Path diamond;
            diamond.addQuadrilateral (cx, 5.0f, cx + 4.0f, 9.0f, cx, 13.0f, cx - 4.0f, 9.0f);
            g.setColour (juce::Colours::white);
            g.fillPath (diamond);
        }
    }
}

/*
 * Turns mouse positions into sample values of the panel's current frame and paints that frame back
 * as a waveform. A mouse press or drag goes through drawAt, which maps the position to a
 * horizontal fraction and a height, then writes samples by pencil or by brush through write, where
 * mirroring is applied. The frames, mirror mode, grid size and current frame belong to the panel
 * and are read afresh on each call; the view itself keeps only the last pencil point. drawAt and
 * paint share the same insets, 6 pixels at the sides and 8 above and below, so both must change
 * together.
 */
#include "ui/pages/wavetable/WaveDrawView.h"

#include "ui/look/PanelPainters.h"
#include "ui/pages/wavetable/BrushShapes.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

#include <cmath>

namespace
{
constexpr int frameLength = 2048;
}

WaveDrawView::WaveDrawView (WavetableEditorPanel& owner) : panel (&owner) {}

int WaveDrawView::currentTool() const
{
    for (auto* b : panel->brushButtons)
        if (b->getToggleState())
            return b->index;
    return 0;
}

// The index must already lie in 0 to 2047. Mirroring pairs it with 2047 - index, so 0 goes with
// 2047 and 1023 with 1024. When a stroke covers both halves, samples are written in ascending
// order and the right half overwrites what the left half mirrored there.
void WaveDrawView::write (std::vector<float>& frame, int index, float value) const
{
    frame[(size_t) index] = value;
    if (panel->mirrorMode > 0)
        frame[(size_t) (frameLength - 1 - index)] = panel->mirrorMode == 1 ? value : -value;
}

void WaveDrawView::drawAt (juce::Point<float> position, bool isDown)
{
    auto& frames = panel->frames;
    // Must come before the clamp below, which needs at least one frame to have a valid upper
    // limit.
    if (frames.empty())
        return;
    auto& frame = frames[(size_t) juce::jlimit (0, (int) frames.size() - 1, panel->currentFrame)];
    if ((int) frame.size() != frameLength)
        frame.resize ((size_t) frameLength, 0.0f);

    const auto plotW = juce::jmax (0.0f, (float) getWidth() - 12.0f);
    const auto half = juce::jmax (0.0f, (float) getHeight() - 16.0f) * 0.5f;
    // Stays just under 1 so that the products below stay in range: 0.99999 * 2048 truncates to
    // 2047, and the grid cell never reaches the column count.
    const auto x = plotW > 0.0f ? juce::jlimit (0.0f, 0.99999f, (position.x - 6.0f) / plotW) : 0.0f;
    // Height 1 is at y = 8, 0 at the centre line and -1 at the bottom of the plot.
    auto value = half > 0.0f ? juce::jlimit (-1.0f, 1.0f, (half + 8.0f - position.y) / half) : 0.0f;

    const auto tool = currentTool();
    if (tool == 0)
    {
        const auto previous = isDown ? juce::Point<float> (x, value) : lastPoint;
        const auto a = (int) (previous.x * (float) frameLength);
        const auto b = (int) (x * (float) frameLength);
        // Both points on one sample, as on a mouse press, would make the slope below divide by
        // zero.
        if (a == b)
        {
            write (frame, juce::jlimit (0, frameLength - 1, a), value);
        }
        else
        {
            // A straight segment from the previous point, so fast strokes leave no gaps.
            for (int i = juce::jmin (a, b); i <= juce::jmax (a, b); ++i)
            {
                // Also holds for strokes to the left, where both differences are negative. From
                // sample 100 at 0 to sample 104 at 1, sample 102 gets 2 / 4 = 0.5.
                const auto s = (float) (i - a) / (float) (b - a) * (value - previous.y) + previous.y;
                write (frame, juce::jlimit (0, frameLength - 1, i), s);
            }
        }
        // Kept as fraction and height, not pixels, so the next drag step can use it directly as
        // its starting point.
        lastPoint = { x, value };
    }
    else
    {
        const auto cols = panel->gridColumnCount();
        const auto rows = panel->gridRowCount();
        if (rows > 1)
        {
            const auto step = 2.0f / (float) rows;
            // With 8 rows the step is 0.25 and 0.3 becomes 0.25. Odd row counts can overshoot:
            // with 3 rows, 1 becomes 1.33, which the clamp in the write loop catches.
            value = std::round (value / step) * step;
        }

        const auto cell = (int) ((float) cols * x);
        // Integer division makes each cell end where the next one starts, even when 2048 does not
        // divide evenly: with 12 columns, cell 1 covers 170 to 340 and cell 2 starts at 341.
        const auto start = cell * frameLength / cols;
        const auto end = (cell * frameLength + frameLength) / cols;
        const auto length = juce::jmax (1, end - start);
        // Seeded by the cell alone, so dragging inside a cell repeats the same noise instead of
        // changing it at each step.
        juce::Random noise ((juce::int64) cell * 7919 + 13);

        for (int i = start; i < juce::jmin (end, frameLength); ++i)
        {
            const auto t = (float) (i - start) / (float) length;
            const auto r = tool == 11 ? (float) noise.nextDouble() : 0.0f;
            write (frame, i, juce::jlimit (-1.0f, 1.0f, BrushShapes::cell (tool, t, value, r)));
        }
    }

    panel->frameEdited (false);
    repaint();
}

juce::String WaveDrawView::caption() const
{
    const auto& marks = panel->keyMarks;
    const auto index = panel->currentFrame;
    // The current frame is checked, not clamped, and the marks may be fewer than the frames; a
    // frame without a mark counts as no key.
    const auto isKey = index >= 0 && index < (int) marks.size() && marks[(size_t) index];
    return "FRAME " + juce::String (index + 1) + (isKey ? "  (KEY)" : "");
}

void WaveDrawView::mouseDown (const juce::MouseEvent& e)
{
    drawAt (e.position, true);
}

void WaveDrawView::mouseDrag (const juce::MouseEvent& e)
{
    drawAt (e.position, false);
}

void WaveDrawView::mouseUp (const juce::MouseEvent&)
{
    panel->frameEdited (true);
}

void WaveDrawView::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto f = juce::jmax (0.0f, W - 12.0f);
    const auto gh = juce::jmax (0.0f, H - 16.0f);
    const auto c = gh * 0.5f + 8.0f;
    const auto accent = panel->accentColour;

    drawScreen (g, getLocalBounds().toFloat(), 4.0f);

    // Grid
    const auto cols = panel->gridColumnCount(), rows = panel->gridRowCount();
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 13));
    if (gh > 0.0f)
        for (int i = 1; i < cols; ++i)
            g.fillRect ((float) (int) ((float) i * f / (float) cols + 6.0f), 8.0f, 1.0f, gh);
    if (f > 0.0f)
        for (int j = 1; j < rows; ++j)
            g.fillRect (6.0f, (float) (int) ((float) j * gh / (float) rows + 8.0f), f, 1.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 31));
    g.fillRect (6.0f, (float) (int) c, f, 1.0f);

    if (panel->mirrorMode > 0)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 89));
        g.fillRect ((float) (int) (f * 0.5f + 6.0f), 8.0f, 1.0f, gh);
    }

    const auto& frames = panel->frames;
    const auto index = juce::jlimit (0, juce::jmax (0, (int) frames.size() - 1), panel->currentFrame);
    if (! frames.empty() && ! frames[(size_t) index].empty())
    {
        const auto& frame = frames[(size_t) index];
        // Starting at 1 draws quieter frames at their true height and shrinks only those that
        // exceed full scale: with a peak of 2, a sample of 1 reaches half way up.
        float peak = 1.0f;
        for (auto s : frame)
            peak = juce::jmax (peak, std::abs (s));

        // One point per pixel of width, and at least two so that the path has a line to stroke.
        auto n = (int) f;
        if (n < 3)
            n = 2;
        juce::Path wave;
        for (int k = 0; k < n; ++k)
        {
            // Picks single samples at even distances, every fourth one at 512 points. The limit
            // protects frames shorter than 2048.
            const auto I = juce::jmin ((size_t) (k * frameLength / n), frame.size() - 1);
            const juce::Point<float> p ((float) k + 6.0f, c - frame[I] / peak * gh * 0.5f);
            if (k == 0)
                wave.startNewSubPath (p);
            else
                wave.lineTo (p);
        }

        // The fill closes along the centre line on a copy, so the outline stroked later stays
        // open.
        auto area = wave;
        area.lineTo (6.0f + f, c);
        area.lineTo (6.0f, c);
        area.closeSubPath();
        g.setColour (accent.withAlpha ((juce::uint8) 41));
        g.fillPath (area);

        g.setColour (accent);
        g.strokePath (wave, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText (caption(),
                juce::Rectangle<float> (8.0f, 4.0f, juce::jmax (0.0f, W - 16.0f), juce::jmax (0.0f, H - 8.0f)),
                juce::Justification::topLeft, true);
}

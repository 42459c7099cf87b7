/*
 * Keeps a scrolling history of the S&H output and draws it over the editor's grid. push() turns
 * elapsed time into columns of a ring buffer and writes the current value into them; paint() reads
 * the ring, its newest column and the scroll fraction back from the editor. A value below zero
 * marks a column without a voice, and the line breaks there. The ring's storage belongs to the
 * caller, since Ring holds only references.
 */
#include "ui/pages/mod/LfoShView.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/pages/mod/LfoEditor.h"
#include "ui/widgets/EditorModSources.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int columns = LfoEditor::shColumns;
    const juce::Colour lfoShViewWhite = juce::Colours::white;

    void drawHistory (juce::Graphics& g, const LfoEditor& e, juce::Colour c)
    {
        const auto& history = e.shHistory;
        // Before the first push has sized the ring there is nothing to draw, and the index
        // arithmetic below relies on the full size.
        if ((int) history.size() != columns)
            return;

        const auto plot = e.plotArea();
        const auto w = plot.getWidth(), h = plot.getHeight();
        const juce::Graphics::ScopedSaveState saved (g);
        // The scroll offset moves the oldest points past the left edge, so the line is clipped to
        // the plot.
        g.reduceClipRegion (14, 12, (int) w, (int) h);

        // The columns span the full width, newest at the right. The offset slides the line left by
        // the unfinished fraction of a column; when push starts a new column the fraction drops by
        // one, so the motion stays even.
        const auto gap = w / (float) (columns - 1);
        const auto offset = (float) e.shScroll * gap;
        // Leaves 3 px above and below for the stroke: 1 maps to 15 and 0 to h + 9, in a plot from
        // 12 to h + 12.
        const auto yOf = [h] (float v) { return 15.0f + (1.0f - v) * (h - 6.0f); };

        juce::Path line;
        line.preallocateSpace (3 * columns + 8);
        auto drawing = false;
        for (int k = columns - 1; k >= 0; --k)
        {
            // k counts back from the newest column. Adding columns keeps the index from going
            // negative: write index 2 with k = 5 reads column 1597.
            const auto v = history[(size_t) ((e.shWriteIndex + columns - k) % columns)];
            if (v < 0.0f)
            {
                // The next valid value then starts a new sub-path instead of bridging the silence.
                drawing = false;
                continue;
            }
            const juce::Point<float> p (14.0f + w - (float) k * gap - offset, yOf (v));
            if (drawing)
                line.lineTo (p);
            else
                line.startNewSubPath (p);
            drawing = true;
        }

        g.setColour (c.withAlpha ((juce::uint8) 46));
        g.strokePath (line, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (c);
        g.strokePath (line, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        const auto newest = history[(size_t) e.shWriteIndex];
        if (newest >= 0.0f)
        {
            const juce::Point<float> dot (14.0f + w - offset, yOf (newest));
            g.setColour (c.withAlpha ((juce::uint8) 64));
            g.fillEllipse (dot.x - 8.0f, dot.y - 8.0f, 16.0f, 16.0f);
            g.setColour (lfoShViewWhite);
            g.fillEllipse (dot.x - 3.0f, dot.y - 3.0f, 6.0f, 6.0f);
        }
    }
}

namespace LfoShView
{
    // View 4 at 2 Hz spans 8 * 4 / 2 = 16 seconds. A rate that isn't finite counts as 0.01, and
    // the lower limit of 0.05 keeps the result usable as a divisor in push().
    double windowSeconds (int view, double rateHz) noexcept
    {
        const auto r = std::isfinite (rateHz) ? std::max (rateHz, 0.01) : 0.01;
        return juce::jlimit (0.05, 600.0, 8.0 * (double) juce::jlimit (1, 16, view) / r);
    }

    void push (Ring ring, double seconds, double window, float value, bool live)
    {
        if ((int) ring.values.size() != columns)
        {
            ring.values.assign ((size_t) columns, -1.0f);
            ring.newest = 0;
        }
        ring.newest = juce::jlimit (0, columns - 1, ring.newest);

        // A long frame writes at most one full lap: the rest would overwrite the same columns.
        const auto step = std::isfinite (seconds) ? std::max (seconds, 0.0) : 0.0;
        // window must be above zero. With a window of 16 s, a frame of 0.02 s advances the ring by
        // 2 columns.
        ring.scroll = std::min (ring.scroll + step / window * columns, ring.scroll + columns + 1.0);
        const auto v = live && std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : -1.0f;
        // More than a lap has passed, so all columns take the value at once. The index still moves
        // by the whole columns and the fraction is kept: 1601.25 moves it one column on and leaves
        // 0.25.
        if (ring.scroll >= (double) columns + 1.0)
        {
            std::fill (ring.values.begin(), ring.values.end(), v);
            ring.newest = (ring.newest + (int) std::floor (ring.scroll)) % columns;
            ring.scroll -= std::floor (ring.scroll);
        }
        while (ring.scroll >= 1.0)
        {
            ring.newest = (ring.newest + 1) % columns;
            ring.values[(size_t) ring.newest] = v;
            ring.scroll -= 1.0;
        }
        // Rewritten even when no new column began, so the line's end and the dot follow the output
        // between steps.
        ring.values[(size_t) ring.newest] = v;
    }

    void paint (juce::Graphics& g, const LfoEditor& e)
    {
        const auto c = modSourceColour (e.lfoIndex);
        drawHistory (g, e, c);

        const auto v = e.liveOutput();
        const auto h = e.plotArea().getHeight();
        const juce::Rectangle<float> track ((float) e.getWidth() - 11.0f, 12.0f, 6.0f, h);
        g.setColour (lfoShViewWhite.withAlpha ((juce::uint8) 20));
        g.fillRoundedRectangle (track, 2.0f);
        g.setColour (c);
        // withTop keeps the bottom edge, so the bar grows upwards: 0.25 of a 100 px track starts
        // at 87 and ends at 112.
        g.fillRoundedRectangle (track.withTop (12.0f + (1.0f - v) * h), 2.0f);

        const juce::Rectangle<float> text (10.0f, 6.0f, (float) std::max (0, e.getWidth() - 20), (float) std::max (0, e.getHeight() - 12));
        g.setColour (lfoShViewWhite.withAlpha ((juce::uint8) 102));
        g.setFont (juce::FontOptions (juce::String(), "Bold", 10.0f));
        g.drawText ("S&H  RANDOM STEPS", text, juce::Justification::topLeft, true);
        // The hint stays until some column holds a voice's value; an empty history counts as
        // having none.
        const auto any = std::any_of (e.shHistory.begin(), e.shHistory.end(), [] (float x) { return x >= 0.0f; });
        if (! any)
            g.drawText ("plays with the notes", text, juce::Justification::bottomLeft, true);
    }
}

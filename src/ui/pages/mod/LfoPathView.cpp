/*
 * Draws the LFO editor's path mode and finds what the mouse is over. Painting first turns the loop
 * into two screen outlines, one for the played segments and one for the gaps, then layers fill,
 * strokes, arrow, points, trail and text on top of each other. Drawing and hit tests sample the
 * loop through the same phase-to-screen conversion, so a hit agrees with what is visible. The
 * editor is taken as const throughout: nothing here changes the path, the hover state or the
 * trail.
 */
#include "ui/pages/mod/LfoPathView.h"

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/mod/LfoEditor.h"
#include "ui/widgets/EditorModSources.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Both hit tests compare strictly against this radius, so a distance of exactly 9 px is a
    // miss.
    constexpr float hitPx = 9.0f;
    const juce::Colour lfoPathViewWhite = juce::Colours::white;

    // Phase runs once round the loop from 0 to 1: a fraction f along segment i of n is (i + f) /
    // n.
    juce::Point<float> at (const LfoEditor& e, float phase)
    {
        const auto p = e.path.pointAt (phase);
        return e.toScreen (p.x, p.y);
    }

    bool excluded (const LfoPath& path, int s)
    {
        return std::find (path.excluded.begin(), path.excluded.end(), s) != path.excluded.end();
    }

}

namespace LfoPathView
{
    void curves (const LfoEditor& e, juce::Path& a, juce::Path& b)
    {
        const auto n = (int) e.path.points.size();
        // Each sample takes three floats in a juce::Path, a marker plus x and y. The room is
        // reserved for the case without gaps, where all samples land in a.
        a.preallocateSpace (n * 41 * 3 + 8);
        for (int i = 0; i < n; ++i)
        {
            const auto out = excluded (e.path, i);
            auto& target = out ? b : a;
            // Segment 0 has nothing before it to continue. With four segments and segment 1 taken
            // out, 0 starts a line, 1 starts one in b, 2 starts a new one in a, and 3 continues 2.
            const auto joins = i > 0 && ! out && ! excluded (e.path, (i + n - 1) % n);
            for (int j = 0; j <= 40; ++j)
            {
                // The samples include both ends of a segment, so neighbours meet exactly. For n =
                // 4, i = 1 and j = 20 the phase is 1.5 / 4 = 0.375.
                const auto p = at (e, ((float) i + (float) j / 40.0f) / (float) n);
                if (j == 0 && ! joins)
                    target.startNewSubPath (p);
                else
                    target.lineTo (p);
            }
        }
    }

    juce::String title (const LfoEditor& e)
    {
        return juce::String ("PATH  OUT ") + (e.outputAxis() == 0 ? "X" : "Y");
    }
}

namespace
{

    void drawArrow (juce::Graphics& g, const LfoEditor& e)
    {
        // At least 1, because n is used below as a divisor and in a modulo, even for an empty
        // path.
        const auto n = std::max (1, (int) e.path.points.size());
        // With gaps, the arrow moves to the end of the first listed gap. For n = 4, gap 1 gives 2
        // / 4 = 0.5, and gap 3 wraps round to 0.
        const auto s = e.path.excluded.empty() ? 0.0f : (float) ((e.path.excluded.front() + 1) % n) / (float) n;
        // The second sample lies slightly further along the loop and serves to find the direction
        // of travel.
        const auto p0 = at (e, s), p1 = at (e, s + 0.01f);
        const auto angle = std::atan2 (p1.y - p0.y, p1.x - p0.x);
        juce::Path arrow;
        // The triangle points along +x with the middle of its base at the origin, so rotating
        // before translating turns it about the spot where it lands on the curve.
        arrow.addTriangle (0.0f, -5.0f, 10.0f, 0.0f, 0.0f, 5.0f);
        arrow.applyTransform (juce::AffineTransform::rotation (angle).translated (p0));
        g.setColour (lfoPathViewWhite.withAlpha ((juce::uint8) 178));
        g.fillPath (arrow);
    }

    void drawPoints (juce::Graphics& g, const LfoEditor& e, juce::Colour c)
    {
        for (int i = 0; i < (int) e.path.points.size(); ++i)
        {
            const auto active = i == e.hoveredPathPoint || i == e.draggedPathPoint;
            const auto r = active ? 6.0f : 4.5f;
            const auto p = e.toScreen (e.path.points[(size_t) i].x, e.path.points[(size_t) i].y);
            // The disc behind the point is 1.5 px wider all round, which cuts a ring of screen
            // colour between the point and the curve: 12 px behind a 9 px point.
            const auto outer = 2.0f * r + 3.0f;
            g.setColour (currentPalette.screen);
            g.fillEllipse (p.x - outer / 2.0f, p.y - outer / 2.0f, outer, outer);
            g.setColour (active ? lfoPathViewWhite : c);
            g.fillEllipse (p.x - r, p.y - r, 2.0f * r, 2.0f * r);
        }
    }

    void drawTrail (juce::Graphics& g, const LfoEditor& e, juce::Colour c, int axis)
    {
        const auto n = (int) e.pathTrail.size();
        for (int k = 1; k <= n; ++k)
        {
            // The trail is ordered from oldest to newest, so q rises to 1 at the last entry, where
            // the dot reaches 10 px and its strongest alpha.
            const auto q = (float) k / (float) n;
            const auto& entry = e.pathTrail[(size_t) k - 1];
            const auto p = e.toScreen (entry.x, entry.y);
            const auto d = 6.0f * q + 4.0f;
            g.setColour (lfoPathViewWhite.withAlpha (0.35f * q));
            g.fillEllipse (p.x - d / 2.0f, p.y - d / 2.0f, d, d);
        }

        // The trail dots stay even when modulation is inactive; just the guide and the ball are
        // dropped. The test for n also protects the calls to back() below.
        if (n == 0 || ! e.processor.getEngineMonitor().modulationActive.load (std::memory_order_relaxed))
            return;

        const auto plot = e.plotArea();
        const auto head = e.toScreen (e.pathTrail.back().x, e.pathTrail.back().y);
        g.setColour (c.withAlpha ((juce::uint8) 115));
        // The guide drops to the bottom edge for X and runs to the right edge otherwise. Its fixed
        // coordinate is cut to a whole pixel to keep the 1 px line sharp, and a head beyond the
        // edge gets no guide, as its length would be negative.
        if (axis == 0)
        {
            if (head.y < plot.getBottom())
                g.fillRect ((float) (int) head.x, head.y, 1.0f, plot.getBottom() - head.y);
        }
        else if (head.x < plot.getRight())
        {
            g.fillRect (head.x, (float) (int) head.y, plot.getRight() - head.x, 1.0f);
        }
        g.setColour (c.withAlpha ((juce::uint8) 89));
        g.fillEllipse (head.x - 11.0f, head.y - 11.0f, 22.0f, 22.0f);
        g.setColour (lfoPathViewWhite);
        g.fillEllipse (head.x - 5.0f, head.y - 5.0f, 10.0f, 10.0f);
    }
}

namespace LfoPathView
{
    void paint (juce::Graphics& g, const LfoEditor& e)
    {
        const auto c = modSourceColour (e.lfoIndex);
        // Z shares the guide of Y, in line with the title.
        const auto axis = std::min (e.outputAxis(), 1);

        juce::Path a, b;
        curves (e, a, b);
        // With a gap, the outline is made of open pieces, and closing it would draw a line across
        // the gap.
        if (e.path.excluded.empty() && ! a.isEmpty())
        {
            a.closeSubPath();
            g.setColour (c.withAlpha (0.07f));
            g.fillPath (a);
        }
        // A wide translucent stroke goes under the narrow solid one and reads as a glow.
        g.setColour (c.withAlpha ((juce::uint8) 64));
        g.strokePath (a, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (c);
        g.strokePath (a, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        if (e.gapMode != 0 && ! b.isEmpty())
        {
            const float dashes[] { 2.0f, 5.0f };
            juce::Path dashed;
            // The dashes come back as an outline of their own, which is why they are filled and
            // not stroked.
            juce::PathStrokeType (1.0f).createDashedStroke (dashed, b, dashes, 2);
            g.setColour (lfoPathViewWhite.withAlpha (0.22f));
            g.fillPath (dashed);
        }

        drawArrow (g, e);
        drawPoints (g, e, c);
        drawTrail (g, e, c, axis);

        const auto w = (float) e.getWidth(), h = (float) e.getHeight();
        g.setColour (lfoPathViewWhite.withAlpha ((juce::uint8) 102));
        g.setFont (juce::FontOptions (juce::String(), "Bold", 10.0f));
        g.drawText (title (e),
                    juce::Rectangle<float> (10.0f, 6.0f, std::max (0.0f, w - 20.0f), std::max (0.0f, h - 12.0f)),
                    juce::Justification::topLeft, true);
        if (e.getWidth() > 500)
        {
            g.setFont (juce::FontOptions (juce::String(), "Regular", 11.0f));
            g.drawText (helpText (e.gapMode),
                        juce::Rectangle<float> (16.0f, 4.0f, std::max (0.0f, w - 32.0f), std::max (0.0f, h - 8.0f)),
                        juce::Justification::bottomRight, true);
        }
    }

    int pointAt (const LfoEditor& e, juce::Point<float> mouse)
    {
        // Where points overlap, the lowest index wins, although drawPoints paints higher ones over
        // it.
        for (int i = 0; i < (int) e.path.points.size(); ++i)
            if (e.toScreen (e.path.points[(size_t) i].x, e.path.points[(size_t) i].y).getDistanceFrom (mouse) < hitPx)
                return i;
        return -1;
    }

    int segmentAt (const LfoEditor& e, juce::Point<float> mouse)
    {
        const auto n = (int) e.path.points.size();
        auto best = -1;
        // Starting at the hit radius lets one comparison serve as both the range limit and the
        // search for the nearest sample.
        auto bestDistance = hitPx;
        for (int i = 0; i < n; ++i)
        {
            // The ends are left out, since a point shared by two segments belongs to neither. For
            // n = 4, i = 2 and j = 8 the phase is 2.5 / 4 = 0.625.
            for (int j = 1; j <= 15; ++j)
            {
                const auto d = at (e, ((float) i + (float) j / 16.0f) / (float) n).getDistanceFrom (mouse);
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = i;
                }
            }
        }
        return best;
    }

    juce::String helpText (int gapMode)
    {
        if (gapMode == 1)
            return "click a segment: the gap goes there  |  drag points  |  double-click: add / remove";
        if (gapMode == 2)
            return "click segments: take out / put back  |  drag points  |  double-click: add / remove";
        return "drag points  |  double-click: add / remove  |  Shift = snap";
    }
}

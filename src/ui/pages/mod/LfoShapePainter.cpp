/*
 * Draws the LFO shape editor from the editor's state, the parameters and the engine monitor,
 * leaving the editor unchanged. One Scene is built per paint; it carries the mapping from shape
 * coordinates (0..1, y upwards) to pixels (y downwards) and goes to the draw functions. These run
 * back to front, so the order of calls decides what covers what. Tick spacing, the smoothing
 * preview, link geometry and the comparison of two shapes are computed from plain values without a
 * Graphics, and the draw functions turn the results into paths and rectangles.
 */
#include "ui/pages/mod/LfoShapePainter.h"

#include "engine/EngineMonitor.h"
#include "engine/mod/ModShape.h"
#include "engine/tables/TempoTables.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/mod/LfoBuses.h"
#include "ui/pages/mod/LfoEditor.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace
{
    // Origin of the plot in pixels, used by Scene. linkMarks takes its origin from the plot
    // rectangle instead, so these must agree with LfoEditor::plotArea() or the link marks drift
    // away from their points.
    constexpr float lfoShapePainterLeft = 14.0f, lfoShapePainterTop = 12.0f;
    // smoothedCycle returns this many values and drawSmoothing indexes them by the same constant
    // without a size check, so both must keep using it.
    constexpr int previewSize = 512;
    const juce::Colour lfoShapePainterWhite = juce::Colours::white;

    /** What every part of the painting needs: the plot, the LFO's parameters and colours. */
    struct Scene
    {
        // The references are borrowed from the editor and its processor; a Scene lives on the
        // stack of paint and must not outlast it.
        const LfoEditor& editor;
        juce::AudioProcessorValueTreeState& apvts;
        const EngineMonitor& monitor;
        float w, h;
        juce::Colour lfoColour, screen;
        int lfoIndex;

        float param (const char* suffix) const { return getParameterValue (apvts, lfoId (lfoIndex, suffix)); }
        float sx (float x) const noexcept { return lfoShapePainterLeft + w * x; }
        // Flips the axis: with h = 100, y = 0 lands at pixel 112 and y = 1 at pixel 12.
        float sy (float y) const noexcept { return lfoShapePainterTop + h - h * y; }

        /** The cycle length in beats of the synced rate. */
        double cycleBeats() const { return syncRateBeats (param (ParamSuffix::Lfo::beat), param (ParamSuffix::Lfo::trip) > 0.5f, param (ParamSuffix::Lfo::dot) > 0.5f); }
    };

    // Samples the shape about once per pixel, both ends included, so that bends and steps inside a
    // segment show up without knowing the segment formulas.
    juce::Path curvePath (const Scene& s, const std::vector<Mod::ShapePoint>& shape)
    {
        juce::Path p;
        // At least two steps, so a plot without width does not divide by zero below.
        const auto n = juce::jmax (2, (int) s.w);
        // A path element takes three floats, a marker plus x and y; reserving them avoids regrowth
        // during the loop.
        p.preallocateSpace (3 * (n + 1) + 8);
        for (int i = 0; i <= n; ++i)
        {
            const auto u = (float) i / (float) n;
            const juce::Point<float> at (s.sx (u), s.sy (Mod::evaluateShape (shape, u)));
            if (i == 0)
                p.startNewSubPath (at);
            else
                p.lineTo (at);
        }
        return p;
    }

    void drawPlainGrid (juce::Graphics& g, const Scene& s)
    {
        for (int i = 0; i <= 8; ++i)
        {
            g.setColour (lfoShapePainterWhite.withAlpha (i == 4 ? 0.07f : 0.03f));
            // Truncating to a whole pixel keeps the 1 px line from being smeared over two columns.
            g.fillRect ((float) (int) (lfoShapePainterLeft + (float) i * s.w / 8.0f), lfoShapePainterTop, 1.0f, s.h);
            g.fillRect (lfoShapePainterLeft, (float) (int) (lfoShapePainterTop + (float) i * s.h / 8.0f), s.w, 1.0f);
        }
    }

    void drawGrid (juce::Graphics& g, const Scene& s)
    {
        const auto cols = s.editor.gridColumns(), rows = s.editor.gridRows();
        // With 64 columns on 320 px the lines would be 5 px apart, so just those at multiples of 4
        // are drawn; at 6 px and wider the whole grid appears.
        const auto dense = s.w / (float) cols < 6.0f;
        for (int i = 0; i <= cols; ++i)
        {
            const auto major = i % 4 == 0;
            if (dense && ! major)
                continue;
            g.setColour (lfoShapePainterWhite.withAlpha (major ? 0.08f : 0.04f));
            g.fillRect ((float) (int) (lfoShapePainterLeft + (float) i * s.w / (float) cols), lfoShapePainterTop, 1.0f, s.h);
        }
        for (int j = 0; j <= rows; ++j)
        {
            // The brighter middle line exists for an even row count: 8 rows give j = 4, while 5
            // rows have no line at the centre.
            g.setColour (lfoShapePainterWhite.withAlpha (2 * j == rows ? 0.09f : 0.04f));
            g.fillRect (lfoShapePainterLeft, (float) (int) (lfoShapePainterTop + (float) j * s.h / (float) rows), s.w, 1.0f);
        }
    }

    void drawBeatTicks (juce::Graphics& g, const Scene& s)
    {
        if (s.param (ParamSuffix::Lfo::sync) <= 0.5f)
            return;
        const auto cycle = s.cycleBeats();
        const auto step = LfoShapePainter::beatTickStep (cycle, s.w);
        // A step of 0 means nothing to tick; it must leave here, since the loop below would not
        // advance with it.
        if (step <= 0.0)
            return;
        // The small tolerance keeps the closing tick when rounding leaves the cycle a hair below a
        // multiple of the step.
        for (double beat = 0.0; beat <= cycle + 1.0e-9; beat += step)
        {
            const auto x = lfoShapePainterLeft + (float) (beat / cycle) * s.w;
            // Adding 1e-9 first lets a beat just below a multiple count as well. Beat 4 leaves
            // 1e-9, under the limit, and is a bar; beat 5 leaves about 1 here but passes the
            // onBeat test. A bar is taken as four beats.
            const auto bar = std::fmod (beat + 1.0e-9, 4.0) < 2.0e-9;
            const auto onBeat = std::fmod (beat + 1.0e-9, 1.0) < 2.0e-9;
            const auto length = bar ? 7.0f : onBeat ? 5.0f : 3.0f;
            g.setColour (lfoShapePainterWhite.withAlpha (bar ? 0.4f : onBeat ? 0.25f : 0.12f));
            g.fillRect (x - 0.5f, lfoShapePainterTop + s.h - length, 1.0f, length);
        }
    }

    void drawSmoothing (juce::Graphics& g, const Scene& s, const std::vector<Mod::ShapePoint>& shape)
    {
        const auto smooth = s.param (ParamSuffix::Lfo::smooth);
        // Written as a negated comparison so that a NaN leaves too.
        if (! (smooth > 0.001f))
            return;
        const auto tempo = (double) s.monitor.tempo.load (std::memory_order_relaxed);
        // Cycles per second: at 120 BPM a synced cycle of 4 beats gives 120 / 60 / 4 = 0.5, a
        // period of 2 seconds. Unsynced, the rate parameter is taken directly.
        const auto rate = s.param (ParamSuffix::Lfo::sync) > 0.5f ? tempo / 60.0 / s.cycleBeats() : (double) s.param (ParamSuffix::Lfo::rate);
        // The floor of 0.01 limits the period to 100 seconds.
        const auto period = 1.0 / (rate > 0.01 ? rate : 0.01); // also for a NaN tempo
        const auto values = LfoShapePainter::smoothedCycle (shape, smooth, period, (int) s.param (ParamSuffix::Lfo::dir));

        juce::Path p;
        p.preallocateSpace (3 * previewSize + 8);
        for (int k = 0; k < previewSize; ++k)
        {
            // Dividing by previewSize - 1 puts the last value exactly on the right edge of the
            // plot.
            const juce::Point<float> at (lfoShapePainterLeft + s.w * (float) k / (float) (previewSize - 1), s.sy (values[(size_t) k]));
            if (k == 0)
                p.startNewSubPath (at);
            else
                p.lineTo (at);
        }
        g.setColour (lfoShapePainterWhite.withAlpha (0.38f));
        g.strokePath (p, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawCurveHandles (juce::Graphics& g, const Scene& s)
    {
        const auto& e = s.editor;
        // Segment i runs from point i to point i + 1, so the last point has no handle. Comparing
        // as int with i + 1 also copes with an empty list, where size() - 1 would wrap round.
        for (int i = 0; i + 1 < (int) e.points.size(); ++i)
        {
            if (! e.hasCurveHandle (i))
                continue;
            const auto c = e.curveHandlePosition (i);
            juce::Path diamond;
            diamond.addRectangle (-3.5f, -3.5f, 7.0f, 7.0f);
            // The square is centred on the origin, so it must be turned first and moved
            // afterwards; the other order would swing it round the component's corner.
            diamond.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 4.0f).translated (c));
            g.setColour (i == e.hoveredCurve || i == e.draggedCurve ? lfoShapePainterWhite : s.lfoColour.withAlpha (0.6f));
            g.fillPath (diamond);

            // The segment's bend is stored on its left point. Bus numbers start at 1, and anything
            // lower means the bend has no link.
            const auto k = e.points[(size_t) i].curveSource;
            if (k < 1)
                continue;
            const auto source = e.busSource (k);
            g.setColour (source >= 0 ? modSourceColour (source) : lfoShapePainterWhite);
            g.strokePath (diamond, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            g.drawEllipse (c.x - 7.0f, c.y - 7.0f, 14.0f, 14.0f, 1.2f);
            g.setFont (juce::Font (9.0f, juce::Font::bold));
            g.drawText ("C" + juce::String (k), juce::Rectangle<float> (c.x + 8.0f, c.y - 14.0f, 24.0f, 12.0f), juce::Justification::left, true);
        }
    }

    void drawLink (juce::Graphics& g, const Scene& s, const Mod::ShapePoint& point, int bus, bool yLink)
    {
        const auto& e = s.editor;
        const auto px = s.sx (point.x), py = s.sy (point.y);
        const auto source = e.busSource (bus);
        // A bus without a source gets a fixed colour by its number, so its link stays visible.
        const auto c = source >= 0 ? modSourceColour (source) : juce::Colour (bus == 1 ? UiColours::blue : UiColours::lfoBusTwo);
        // Relaxed order is enough here: the flag decides whether the live ring is drawn and no
        // other data is read on the strength of it.
        const auto sounding = s.monitor.modulationActive.load (std::memory_order_relaxed);
        const auto m = LfoShapePainter::linkMarks (e.plotArea(), point, LfoBuses::range (e.processor, e.lfoIndex, bus),
                                                   LfoBuses::liveValue (e.processor, e.lfoIndex, bus), yLink);
        // A 2 px cap across the 8 px bar, centred on one end. For a y link the end is a y
        // coordinate, for an x link an x coordinate.
        const auto cap = [&m, yLink] (float end)
        {
            return yLink ? juce::Rectangle<float> (m.bar.getX(), end - 1.0f, 8.0f, 2.0f) : juce::Rectangle<float> (end - 1.0f, m.bar.getY(), 2.0f, 8.0f);
        };

        // The casts to uint8 select the overload that takes 0..255; 76 is about 30 percent. A
        // plain float would be read as 0..1.
        g.setColour (c.withAlpha ((juce::uint8) 76));
        g.fillRect (m.bar);
        g.setColour (c.withAlpha ((juce::uint8) 191));
        g.fillRect (cap (m.endLo));
        g.fillRect (cap (m.endHi));

        if (m.bothWays)
        {
            // With travel in both directions there is no arrow; a notch in the screen colour marks
            // the unmodulated position, where the bar crosses the point.
            g.setColour (s.screen.withAlpha ((juce::uint8) 230));
            g.fillRect (yLink ? juce::Rectangle<float> (px - 4.0f, py - 1.0f, 8.0f, 2.0f) : juce::Rectangle<float> (px - 1.0f, py - 4.0f, 2.0f, 8.0f));
        }
        else
        {
            juce::Path arrow;
            arrow.addTriangle (m.baseA, m.baseB, m.tip);
            g.setColour (c);
            g.fillPath (arrow);
        }

        if (sounding)
        {
            g.setColour (lfoShapePainterWhite.withAlpha ((juce::uint8) 217));
            g.drawEllipse (m.live.x - 4.5f, m.live.y - 4.5f, 9.0f, 9.0f, 1.2f);
        }

        g.setColour (c);
        g.setFont (juce::FontOptions (juce::String(), "Bold", 9.0f));
        // Y labels sit below the point and X labels above it, so a point with both links keeps
        // them apart.
        g.drawText ((yLink ? "Y" : "X") + juce::String (bus),
                    juce::Rectangle<float> (px + 7.0f, yLink ? py + 4.0f : py - 17.0f, 24.0f, 12.0f), juce::Justification::left, true);
    }

    void drawPointModulation (juce::Graphics& g, const Scene& s)
    {
        // A point may carry a y and an x link at once, hence two independent tests.
        for (const auto& p : s.editor.points)
        {
            if (p.ySource >= 1)
                drawLink (g, s, p, p.ySource, true);
            if (p.xSource >= 1)
                drawLink (g, s, p, p.xSource, false);
        }
    }

    void drawLoopMarkers (juce::Graphics& g, const Scene& s)
    {
        for (const auto& p : s.editor.points)
        {
            if (! p.loop)
                continue;
            const auto px = s.sx (p.x);
            g.setColour (lfoShapePainterWhite.withAlpha ((juce::uint8) 13));
            // Shades the part that repeats, from the loop point to the end of the cycle.
            g.fillRect (px, lfoShapePainterTop, lfoShapePainterLeft + s.w - px, s.h);

            g.setColour (lfoShapePainterWhite.withAlpha ((juce::uint8) 140));
            if (s.h > 0.0f)
                g.fillRect ((float) (int) px, lfoShapePainterTop, 1.0f, s.h);
            juce::Path line;
            // The arrow runs from the end of the cycle back to the loop point. The shaft stops at
            // px + 10, where the base of the head begins, and the tip stays 4 px clear of the
            // vertical line.
            line.startNewSubPath (lfoShapePainterLeft + s.w - 4.0f, 20.0f);
            line.lineTo (px + 10.0f, 20.0f);
            g.strokePath (line, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            juce::Path head;
            head.addTriangle (px + 4.0f, 20.0f, px + 10.0f, 17.0f, px + 10.0f, 23.0f);
            g.fillPath (head);
            g.setFont (juce::FontOptions (juce::String(), "Bold", 9.5f));
            g.drawText ("LOOP", juce::Rectangle<float> (px + 4.0f, 24.0f, 40.0f, 12.0f), juce::Justification::left, true);
        }
    }

    void drawPoints (juce::Graphics& g, const Scene& s)
    {
        const auto& e = s.editor;
        for (int i = 0; i < (int) e.points.size(); ++i)
        {
            const auto& p = e.points[(size_t) i];
            const juce::Point<float> c (s.sx (p.x), s.sy (p.y));
            const auto active = i == e.hoveredPoint || i == e.draggedPoint;
            const auto r = active ? 6.0f : 4.5f;
            const auto disc = [&g, c] (float diameter) { g.fillEllipse (c.x - diameter / 2.0f, c.y - diameter / 2.0f, diameter, diameter); };
            g.setColour (s.screen);
            // A backing disc in the screen colour, 3 px larger in diameter, leaves a 1.5 px gap
            // between the point and the curve. An active point thus gets discs of 15 and 12 px,
            // and a selection ring of 18 px.
            disc (2.0f * r + 3.0f);
            g.setColour (active ? lfoShapePainterWhite : s.lfoColour);
            disc (2.0f * r);
            // The selection holds point indexes, not points, so it has to be kept in step with the
            // list when points are inserted or removed.
            if (std::find (e.selection.begin(), e.selection.end(), i) != e.selection.end())
            {
                const auto d = 2.0f * r + 6.0f;
                g.setColour (lfoShapePainterWhite);
                g.drawEllipse (c.x - d / 2.0f, c.y - d / 2.0f, d, d, 1.5f);
            }
        }
    }

    void drawOverlays (juce::Graphics& g, const Scene& s)
    {
        const auto& e = s.editor;
        if (e.rubberBandActive)
        {
            // Building the rectangle from two corners sorts them, so a drag up or to the left
            // still gives a positive size.
            const auto band = juce::Rectangle<float> (e.rubberBandStart, e.rubberBandEnd);
            g.setColour (s.lfoColour.withAlpha ((juce::uint8) 31));
            g.fillRect (band);
            g.setColour (s.lfoColour.withAlpha ((juce::uint8) 178));
            g.drawRect (band, 1.0f);
        }

        if (e.playheadVisible)
        {
            // Already in component pixels, unlike the points, so it does not go through sx and sy.
            const auto hp = e.playheadPosition;
            if (s.h > 0.0f)
            {
                g.setColour (lfoShapePainterWhite.withAlpha ((juce::uint8) 64));
                g.fillRect ((float) (int) hp.x, lfoShapePainterTop, 1.0f, s.h);
            }
            g.setColour (s.lfoColour.withAlpha ((juce::uint8) 89));
            g.fillEllipse (hp.x - 9.0f, hp.y - 9.0f, 18.0f, 18.0f);
            g.setColour (lfoShapePainterWhite);
            g.fillEllipse (hp.x - 4.0f, hp.y - 4.0f, 8.0f, 8.0f);
        }

        if (e.getWidth() > 600)
        {
            g.setColour (lfoShapePainterWhite.withAlpha ((juce::uint8) 89));
            g.setFont (juce::Font (11.0f));
            g.drawText ("drag points  |  diamonds bend  |  double-click add / remove  |  Shift = paint  |  Alt = snap  |  right-click = options",
                        juce::Rectangle<int> (16, 4, juce::jmax (0, e.getWidth() - 32), juce::jmax (0, e.getHeight() - 8)),
                        juce::Justification::bottomRight, true);
        }
    }

    void paintShape (juce::Graphics& g, const Scene& s)
    {
        const auto& e = s.editor;
        drawGrid (g, s);
        drawBeatTicks (g, s);

        // The shape with bus modulation applied. The main curve, its fill and the smoothing
        // preview follow it, while handles and points are drawn from the stored list.
        const auto moved = e.effectivePoints();
        const auto curve = curvePath (s, moved);
        // The stored shape appears dashed just when the buses move it; otherwise it would coincide
        // with the main curve.
        if (LfoShapePainter::differs (moved, e.points))
        {
            juce::Path dashed;
            // 4 px drawn, 4 px skipped; the count passed with this array must match its length.
            const float dashes[] { 4.0f, 4.0f };
            juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                .createDashedStroke (dashed, curvePath (s, e.points), dashes, 2);
            g.setColour (s.lfoColour.withAlpha (0.45f));
            g.fillPath (dashed);
        }

        drawSmoothing (g, s, moved);

        // The fill needs a closed outline down to the bottom edge. It is made on a copy, because
        // closing the curve itself would stroke the sides and the bottom as well.
        auto area = curve;
        area.lineTo (lfoShapePainterLeft + s.w, lfoShapePainterTop + s.h);
        area.lineTo (lfoShapePainterLeft, lfoShapePainterTop + s.h);
        area.closeSubPath();
        g.setGradientFill (juce::ColourGradient (s.lfoColour.withAlpha (0.28f), lfoShapePainterLeft, lfoShapePainterTop, s.lfoColour.withAlpha (0.02f), lfoShapePainterLeft, lfoShapePainterTop + s.h, false));
        g.fillPath (area);

        if (currentTheme == Theme::studioHardware2)
        {
            strokeGlowPath (g, curve, s.lfoColour, 1.9f, 1.0f);
        }
        else
        {
            g.setColour (s.lfoColour);
            g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // The marks follow the curve so it cannot cover them. Points come after links and loop
        // shading to stay readable, and the overlays go on top.
        drawCurveHandles (g, s);
        drawPointModulation (g, s);
        drawLoopMarkers (g, s);
        drawPoints (g, s);
        drawOverlays (g, s);
    }
}

namespace LfoShapePainter
{
    void paint (juce::Graphics& g, const LfoEditor& editor)
    {
        drawScreen (g, editor.getLocalBounds().toFloat(), 6.0f);
        const auto plot = editor.plotArea();
        // The values follow the field order of Scene. Width and height have the same type, so
        // swapping them would still compile.
        const Scene s { editor, editor.processor.apvts, editor.processor.getEngineMonitor(),
                        plot.getWidth(), plot.getHeight(), modSourceColour (editor.lfoIndex), currentPalette.screen,
                        editor.lfoIndex };
        // The path, chaos and sample-and-hold views draw over this grid.
        if (editor.lfoType != 0)
        {
            drawPlainGrid (g, s);
            return;
        }
        paintShape (g, s);
    }

    double beatTickStep (double cycleBeats, float plotWidth) noexcept
    {
        // The negated comparisons reject NaN together with zero and negative values, and an
        // infinite cycle has no usable step.
        if (! (cycleBeats > 0.0) || ! (plotWidth > 0.0f) || ! std::isfinite (cycleBeats))
            return 0.0;
        auto step = 0.25;
        // Doubling lowers the tick count and widens the gap, so both conditions end. A cycle of 32
        // beats on 400 px starts at 128 intervals; a step of 0.5 gives 64 intervals of 6.25 px and
        // is accepted.
        while (cycleBeats / step > 64.0 || (step / cycleBeats) * plotWidth < 5.0)
            step *= 2.0;
        return step;
    }

    std::vector<float> smoothedCycle (const std::vector<Mod::ShapePoint>& shape, float smooth,
                                      double periodSeconds, int direction)
    {
        // Maps time within the cycle to a position in the shape. Ping-pong reaches 0.5 at both
        // 0.25 and 0.75, once rising and once falling.
        const auto phaseOf = [direction] (double p)
        {
            if (direction == 1) return 1.0 - p;
            if (direction == 2) return p < 0.5 ? 2.0 * p : 2.0 - 2.0 * p;
            return p;
        };

        // The time constant in seconds grows with the square of the setting: 0.5 gives 0.1 s, 1
        // gives 0.4 s.
        const auto tau = 0.4 * (double) smooth * (double) smooth;
        const auto period = periodSeconds > 1.0e-6 ? periodSeconds : 1.0e-6;
        // Share of the remaining distance covered per sample. For tau = 0.1 s and a period of 1 s
        // it is about 0.019; with no smoothing it is 1 and the output equals the input.
        const auto a = tau > 0.0 ? 1.0 - std::exp (-(period / previewSize) / tau) : 1.0;

        // raw and out are ordered by time, shown by position in the shape. The -1 marks entries
        // not yet written.
        std::vector<float> raw ((size_t) previewSize), out ((size_t) previewSize), shown ((size_t) previewSize, -1.0f);
        double mean = 0.0;
        for (int j = 0; j < previewSize; ++j)
        {
            raw[(size_t) j] = Mod::evaluateShape (shape, (float) phaseOf ((double) j / previewSize));
            mean += raw[(size_t) j];
        }

        // Extra passes let the one-pole filter settle into its periodic state.
        const auto passes = juce::jlimit (2, 40, (int) std::ceil (3.0 * tau / period) + 2);
        // Starting at the mean shortens the settling, which matters when the limit of 40 passes
        // cuts it short. For tau = 0.4 s and a period of 1 s, ceil (1.2) + 2 gives 4 passes.
        auto y = mean / previewSize;
        for (int pass = 0; pass < passes; ++pass)
            for (int j = 0; j < previewSize; ++j)
            {
                // y carries over from one pass to the next, which makes the cycle wrap round; the
                // last pass alone is recorded.
                y += ((double) raw[(size_t) j] - y) * a;
                if (pass == passes - 1)
                    out[(size_t) j] = (float) y;
            }

        // Reverse starts at phase 1, index 512, which the limit brings back to 511, and leaves
        // index 0 unwritten. Ping-pong lands on the even indexes and 511; its falling half
        // overwrites the rising one from index 2 up.
        for (int k = 0; k < previewSize; ++k)
            shown[(size_t) juce::jlimit (0, previewSize - 1, (int) (phaseOf ((double) k / previewSize) * previewSize))] = out[(size_t) k];

        // Gives a gap at the very start, such as index 0 in reverse, a value to repeat.
        auto v = out[0];
        for (auto& d : shown)
        {
            if (d >= 0.0f)
                v = d;
            d = v;
        }
        return shown;
    }

    LinkMarks linkMarks (juce::Rectangle<float> plot, const Mod::ShapePoint& p, LfoBuses::Range range,
                         float live, bool yLink) noexcept
    {
        const auto w = plot.getWidth(), h = plot.getHeight();
        const auto sx = [&] (float x) { return plot.getX() + w * x; };
        const auto sy = [&] (float y) { return plot.getY() + h - h * y; };
        const auto px = sx (p.x), py = sy (p.y);

        LinkMarks m;
        // The small threshold keeps a range that barely crosses zero from counting as both ways.
        m.bothWays = range.lo < -1.0e-4f && range.hi > 1.0e-4f;
        if (yLink)
        {
            // Clamped like the shape's own range: a point at 0.9 with a reach of +0.3 gets a bar
            // that ends at 1.
            m.endLo = sy (juce::jlimit (0.0f, 1.0f, p.y + range.lo));
            m.endHi = sy (juce::jlimit (0.0f, 1.0f, p.y + range.hi));
            // For a y link the higher value has the smaller screen coordinate, so the ends are
            // sorted to give the rectangle a positive height.
            m.bar = { px - 4.0f, juce::jmin (m.endLo, m.endHi), 8.0f, std::abs (m.endLo - m.endHi) };
            m.live = { px, sy (juce::jlimit (0.0f, 1.0f, p.y + live)) };
        }
        else
        {
            // X moves by half the bus value.
            m.endLo = juce::jlimit (plot.getX(), plot.getRight(), sx (p.x + range.lo / 2.0f));
            m.endHi = juce::jlimit (plot.getX(), plot.getRight(), sx (p.x + range.hi / 2.0f));
            m.bar = { juce::jmin (m.endLo, m.endHi), py - 4.0f, std::abs (m.endLo - m.endHi), 8.0f };
            // Halved like the bar ends, so the ring stays on the bar: a point at 0.4 with a live
            // value of 0.5 shows at 0.65.
            m.live = { plot.getX() + w * juce::jlimit (0.0f, 1.0f, p.x + live / 2.0f), py };
        }

        // Towards hi when the bus can rise, else towards lo; the base lies 6 px back along the
        // bar. Screen y grows downwards, so "up" (y) is a smaller coordinate.
        const auto towardsHi = range.hi > 0.0f;
        const auto tip = towardsHi ? m.endHi : m.endLo;
        // A y link towards hi points up, so its base is 6 px further down (+6); an x link towards
        // hi points right, so its base is 6 px to the left (-6). Towards lo both signs swap.
        const auto back = (yLink == towardsHi) ? 6.0f : -6.0f;
        if (yLink)
        {
            m.tip = { px, tip };
            m.baseA = { px - 5.0f, tip + back };
            m.baseB = { px + 5.0f, tip + back };
        }
        else
        {
            m.tip = { tip, py };
            m.baseA = { tip + back, py - 5.0f };
            m.baseB = { tip + back, py + 5.0f };
        }
        return m;
    }

    bool differs (const std::vector<Mod::ShapePoint>& moved, const std::vector<Mod::ShapePoint>& stored) noexcept
    {
        // Compares the points both lists share; a difference in length by itself is not reported.
        const auto n = juce::jmin (moved.size(), stored.size());
        for (size_t i = 0; i < n; ++i)
            if (std::abs (moved[i].x - stored[i].x) > 1.0e-4f || std::abs (moved[i].y - stored[i].y) > 1.0e-4f
                || std::abs (moved[i].curve - stored[i].curve) > 1.0e-4f)
                return true;
        return false;
    }
}

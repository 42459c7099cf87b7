/*
 * Advances an LFO editor by one frame, from reloading its shape to asking for the smallest repaint
 * that will do. tick first brings shape and mode up to date, then moves new engine samples into
 * the editor's trails, and last compares what is shown with what was painted. All state lives in
 * the editor, including a read position per ring that is compared with the engine's write index.
 * The order matters, since the repaint decision looks at the trails and versions that the earlier
 * steps have just changed.
 */
#include "ui/pages/mod/LfoAnimation.h"

#include "engine/EngineMonitor.h"
#include "engine/mod/LfoModes.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/LfoShapeState.h"
#include "ui/pages/mod/LfoChaosView.h"
#include "ui/pages/mod/LfoEditor.h"
#include "ui/look/ThemeState.h"
#include "ui/widgets/EditorModSources.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    constexpr int ringMask = LfoAnimation::ringLength - 1;
    // After a chaos reset the trail starts with at most this many of the newest samples, not with
    // a whole ring that may still hold the orbit from before the reset.
    constexpr int chaosRestartSamples = 64;

    // Does nothing while the mode stays the same. On a change both trails are dropped, as their
    // points belong to the old mode's picture, and the cursor is chosen: only mode 0 shows the
    // drawing cursors, a crosshair for tool 0 and a hand for the others.
    void followMode (LfoEditor& e, int mode)
    {
        if (mode == e.lfoType)
            return;
        e.lfoType = mode;
        e.pathTrail.clear();
        e.chaosTrail.clear();
        if (mode != 0)
            e.setMouseCursor (juce::MouseCursor::NormalCursor);
        else
            e.setMouseCursor (e.tool == 0 ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::PointingHandCursor);
    }

    /** S&H: every new ring sample is pushed with its share of the frame; without new samples
        (or a voice) one push of the whole frame carries the present value. */
    void feedSampleAndHold (LfoEditor& e, size_t i, bool live, double dt)
    {
        e.processor.requestReadOut (TavrinAudioProcessor::ReadOutRing::lfoTrails);
        const auto& monitor = e.processor.getEngineMonitor();
        const auto c = monitor.lfoTrailWriteIndex[i].load (std::memory_order_relaxed);
        // Samples more than a ring behind have been overwritten, and a write index below the read
        // position means that the count started over. Both cases resume at the oldest sample still
        // held: with c = 1000 and a read position of 700, reading goes on at 744. The max keeps
        // the position from going negative while the ring is filling.
        if (c - e.shReadPos > LfoAnimation::ringLength || c < e.shReadPos)
            e.shReadPos = std::max (0, c - LfoAnimation::ringLength);

        if (live && c > e.shReadPos)
        {
            // Shares add up to dt, so the history advances by the frame's time however many
            // samples arrived: 4 samples in a 16 ms frame count 4 ms each. The branch condition
            // rules out a division by zero.
            const auto share = dt / (double) (c - e.shReadPos);
            for (auto s = e.shReadPos; s < c; ++s)
                e.pushShSample (share, monitor.lfoTrailX[i][(size_t) (s & ringMask)].load (std::memory_order_relaxed), true);
        }
        else
        {
            e.pushShSample (dt, monitor.lfoValue[i].load (std::memory_order_relaxed), live);
        }
        // Also moved on when nothing was read from the ring, so samples written while no voice was
        // live are not played back later.
        e.shReadPos = c;
    }

    // Keeps the colour drift, the preview curve and the trail of a chaos mode going. The trail
    // takes over every ring sample not yet read, is cut to a length that depends on the rate, and
    // shrinks in frames that bring nothing new.
    void feedChaos (LfoEditor& e, size_t i, int mode, bool live, double dt)
    {
        // The phase grows by 0.048 a second, one round in about 21 s. Scaling by dt keeps the
        // drift independent of the frame rate.
        e.colourPhase = (float) std::fmod ((double) e.colourPhase + dt * 30.0 * 0.0016, 1.0);

        const auto amount = getParameterValue (e.processor.apvts, lfoId (e.lfoIndex, ParamSuffix::Lfo::chaos));
        if (mode != e.previewMode)
        {
            e.buildChaosPreview (mode, amount);
            // 10 s is beyond the fade of LfoChaosView::previewStrength, so a new mode builds its
            // curve without flashing it. Only a changed amount sets the time to 0 and shows the
            // preview at full strength.
            e.secondsSinceAmountChange = 10.0;
        }
        else if (std::abs (amount - e.previewAmount) > 0.004f)
        {
            e.buildChaosPreview (mode, amount);
            e.secondsSinceAmountChange = 0.0;
        }
        else
        {
            e.secondsSinceAmountChange += dt;
        }

        e.processor.requestReadOut (TavrinAudioProcessor::ReadOutRing::lfoTrails);
        const auto& monitor = e.processor.getEngineMonitor();
        const auto reset = monitor.lfoChaosSeed[i].load (std::memory_order_relaxed);
        const auto c = monitor.lfoTrailWriteIndex[i].load (std::memory_order_relaxed);
        // A different seed marks a restarted orbit. The old points are cleared first, or a line
        // would join the old orbit to the new one.
        if (reset != e.chaosResetSeen)
        {
            e.chaosResetSeen = reset;
            e.chaosTrail.clear();
            e.chaosReadPos = std::max (0, c - chaosRestartSamples);
        }
        // Skips samples that the ring has lost. When the write index went back, reading starts at
        // the index itself, so nothing old is added to the trail.
        if (c - e.chaosReadPos > LfoAnimation::ringLength)
            e.chaosReadPos = c - LfoAnimation::ringLength;
        else if (c < e.chaosReadPos)
            e.chaosReadPos = c;

        // Taken after the corrections above, so comparing it with c tells whether this frame
        // really added points.
        const auto first = e.chaosReadPos;
        for (; e.chaosReadPos < c; ++e.chaosReadPos)
        {
            // The mask works as a modulo because ringLength is a power of two: index 300 reads
            // entry 44.
            const auto k = (size_t) (e.chaosReadPos & ringMask);
            e.chaosTrail.emplace_back (monitor.lfoTrailX[i][k].load (std::memory_order_relaxed),
                                       monitor.lfoTrailY[i][k].load (std::memory_order_relaxed));
        }

        const auto limit = LfoChaosView::trailLimit (e.currentRateHz());
        while ((int) e.chaosTrail.size() > limit)
            e.chaosTrail.pop_front();

        if (live && first != c)
        {
            e.chaosDrain = 0.0;
            return;
        }
        // Once no voice feeds it, a full trail drains in 1.2 s.
        e.chaosDrain += (double) limit * dt / 1.2;
        // The fraction left in chaosDrain carries over to the next frame. With a limit of 6000 at
        // 60 frames a second it grows by 83.3, so 83 points go in most frames and 84 in some.
        while (e.chaosDrain >= 1.0 && ! e.chaosTrail.empty())
        {
            e.chaosTrail.pop_front();
            e.chaosDrain -= 1.0;
        }
        // Drops what is left over once the trail is empty, so that idle frames do not build up a
        // debt that would eat the next trail.
        if (e.chaosTrail.empty())
            e.chaosDrain = 0.0;
    }

    // In mode 1 each live frame adds the path point at the voice's phase. In other frames one
    // point is removed, so the trail shortens from its old end instead of vanishing.
    void feedPathTrail (LfoEditor& e, size_t i, int mode, bool live, double dt)
    {
        const auto size = (int) e.pathTableX.size();
        if (mode == 1 && live && size > 0 && (int) e.pathTableY.size() == size)
        {
            const auto phase = e.processor.getEngineMonitor().lfoPhase[i].load (std::memory_order_relaxed);
            if (phase >= 0.0f && std::isfinite (phase))
            {
                // Clamped because a phase of 1 would give the index size, one past the end of the
                // table.
                const auto k = (size_t) juce::jlimit (0, size - 1, (int) (phase * (float) size));
                e.pathTrail.emplace_back (e.pathTableX[k], e.pathTableY[k]);
            }
            // About half a second of frames.
            const auto keep = 0.53 / std::max (dt, 0.001);
            // At 60 frames a second keep is 31.8, which leaves 31 points. The lower bound on dt
            // avoids a division by zero in a frame without duration.
            while ((double) e.pathTrail.size() > keep)
                e.pathTrail.pop_front();
        }
        else if (! e.pathTrail.empty())
        {
            e.pathTrail.pop_front();
        }
    }

    int repaintSignature (const LfoEditor& e)
    {
        // The LFO, mode and drag and hover targets folded so that a change of any alters it.
        auto key = (juce::uint32) e.lfoIndex + 8u * (juce::uint32) e.lfoType;
        for (const auto v : { e.draggedPathPoint, e.draggedCurve, e.draggedPoint, e.hoveredPoint, e.hoveredCurve })
            key = key * 8u + (juce::uint32) v;
        return (int) (key * 8u);
    }

    /** What the picture shows that no parameter of the LFO carries: grid, view, shift
        function, tempo, theme and size. */
    std::array<double, 8> viewKey (const LfoEditor& e)
    {
        return { (double) e.gridColumns(), (double) e.gridRows(),
                 (double) e.processor.patchState().getProperty ("lfoView" + juce::String (e.lfoIndex), 8),
                 (double) e.shiftFunction(), (double) e.processor.getEngineMonitor().tempo.load (std::memory_order_relaxed),
                 (double) currentTheme, (double) e.getWidth(), (double) e.getHeight() };
    }

    /** True when the view key differs from the one of the last full repaint; looked at four
        times a second. */
    bool viewChanged (LfoEditor& e)
    {
        // The time is reset by the look itself, even when nothing differs, which is what spaces
        // the looks a quarter of a second apart.
        if (e.secondsSinceRepaint <= 0.25)
            return false;
        e.secondsSinceRepaint = 0.0;
        return viewKey (e) != e.lastViewKey;
    }

    // Chooses between a full repaint, narrow strips for a moving playhead and nothing. Playhead
    // state is stored at the end in each case, because the next frame must know which strip to
    // erase.
    void repaintWhatMoved (LfoEditor& e, int mode, bool live, size_t i)
    {
        const auto signature = repaintSignature (e);
        // Asked ahead of the condition chain below, where an earlier true term would skip the
        // call.
        const auto changed = e.watcher.changed (e.processor.apvts, lfoId (e.lfoIndex, {}));
        e.secondsSinceRepaint += e.frameDelta;

        auto showPlayhead = false;
        juce::Point<float> head;
        const auto phase = e.processor.getEngineMonitor().lfoPhase[i].load (std::memory_order_relaxed);
        if (live && mode == 0 && phase >= 0.0f && std::isfinite (phase))
        {
            showPlayhead = true;
            head = e.playheadFor (juce::jlimit (0.0f, 1.0f, phase));
        }

        // A shape whose points follow the buses moves with its modulators.
        const auto followsBuses = mode == 0 && e.hasLinkedPoints();
        // viewChanged stands last on purpose: it restarts the quarter second timer and compares
        // eight values, so it runs only when no cheaper reason has already decided.
        const auto full = (live && mode != 0) || (! live && isChaosLfoMode (mode)) || changed
                       || ! e.pathTrail.empty() || signature != e.repaintSignature
                       || e.shapeVersionSeen != e.shapeVersionPainted || viewChanged (e);
        if (full || followsBuses)
        {
            // A repaint owed only to the buses leaves these records alone, so the timed view check
            // keeps its pace while such a shape is moving.
            if (full)
            {
                e.repaintSignature = signature;
                e.shapeVersionPainted = e.shapeVersionSeen;
                e.secondsSinceRepaint = 0.0;
                e.lastViewKey = viewKey (e);
            }
            ++e.fullRepaintCount;
            e.repaint();
        }
        else if (showPlayhead != e.playheadVisible || (showPlayhead && head != e.playheadPosition))
        {
            // Covers 12 px on either side of the playhead's column over the full height: x = 100.7
            // repaints columns 88 to 112. The old place needs its strip as well, or the previous
            // playhead would stay on screen.
            const auto strip = [&e] (juce::Point<float> at) { e.repaint ((int) std::floor (at.x) - 12, 0, 25, e.getHeight()); };
            if (e.playheadVisible)
                strip (e.playheadPosition);
            if (showPlayhead)
                strip (head);
            ++e.stripRepaintCount;
        }
        e.playheadVisible = showPlayhead;
        e.playheadPosition = showPlayhead ? head : juce::Point<float>();
    }
}

namespace LfoAnimation
{
    void tick (LfoEditor& e)
    {
        const auto dragging = e.draggedPoint >= 0 || e.draggedCurve >= 0 || e.draggedPathPoint >= 0;
        // During a drag the reload waits, since it would replace the copy being edited. The
        // versions still differ after the drag, so the reload is made up for then.
        if (! dragging && e.processor.lfoShapes().version() != e.shapeVersionSeen)
            e.reload();

        const auto mode = e.readLfoType();
        followMode (e, mode);

        const auto i = (size_t) juce::jlimit (0, ParamFamilies::lfos - 1, e.lfoIndex);
        const auto live = e.processor.getEngineMonitor().modulationActive.load (std::memory_order_relaxed);
        const auto dt = e.frameDelta;

        if (mode == 4)
            feedSampleAndHold (e, i, live, dt);
        else if (isChaosLfoMode (mode))
            feedChaos (e, i, mode, live, dt);
        // Called in all modes and without a voice too, because this call is also what removes the
        // points of a fading trail.
        feedPathTrail (e, i, mode, live, dt);

        repaintWhatMoved (e, mode, live, i);
    }
}

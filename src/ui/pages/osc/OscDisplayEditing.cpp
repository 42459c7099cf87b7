// The sample view as an editor: dragging the start position, the loop points, the slice
// points, the slice threshold and the X/Y control; panning and wheel zoom; manual slice
// points added and removed by double-click; and the snapping of edited positions.

#include "params/ParamSuffix.h"
#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscDisplay.h"

#include "content/Slicing.h"
#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "params/ParamIds.h"

#include <cmath>

namespace
{
    // One of these is chosen per press in mouseDown and read by mouseDrag, which accepts only the
    // range dragPosition to dragPan. A new mode therefore has to sit between those two, or its
    // drags are dropped.
    enum DragMode
    {
        dragNone = 0,
        dragPosition,
        dragLoopStart,
        dragLoopEnd,
        dragSlicePoint,
        dragThreshold,
        dragXY,
        dragPan
    };

    constexpr float grabPixels = 6.0f;
    constexpr float thresholdGrabPixels = 7.0f;
    // Measured on screen rather than in the sample, so snapping reaches over less audio the
    // further the view is zoomed in.
    constexpr float snapPixels = 10.0f;
    constexpr int zeroSearch = 8192;

    // The parameter arrives as a float and is truncated; 1, 2 and 3 count as looping, anything
    // else as not.
    bool loopModeOn (float mode)
    {
        const auto m = (int) mode;
        return m >= 1 && m <= 3;
    }

    // Keeps a window of width span inside 0..1: a start of 0.9 with a span of 0.25 comes back as
    // 0.75. The inner jmax stops the upper limit from going negative if rounding pushes the span
    // past 1.
    double clampStart (double start, double span)
    {
        return juce::jlimit (0.0, juce::jmax (0.0, 1.0 - span), start);
    }
}

// Turns a pixel into a position in the sample, 0 to 1, through the visible window. With an area
// starting at 10 and 400 wide, showing 0.5 to 0.75, x = 110 gives 0.5 + 0.25 * 0.25 = 0.5625. The
// result is not clamped, so an x outside the area can fall below 0 or above 1.
double OscDisplay::positionAt (float x) const noexcept
{
    return viewStart + (x - sampleArea.getX()) / juce::jmax (sampleArea.getWidth(), 1.0f) * (viewEnd - viewStart);
}

// Clamps first, then pulls the position to the target set by "Snap". Whenever no target is near
// enough, or there is no usable sample, the clamped position comes back unchanged.
double OscDisplay::snapPosition (double v) const
{
    v = juce::jlimit (0.0, 1.0, v);
    const auto sample = processor.oscillatorContent().getSample (oscIndex);
    if (sample == nullptr || sample->left.size() < 8)
        return v;

    // Pixels per whole sample length. A 400 pixel area showing a quarter of the sample gives 1600,
    // so the 10 pixel snap distance equals 0.00625 of the sample.
    const auto ppu = sampleArea.getWidth() / juce::jmax (viewEnd - viewStart, 0.000001);
    const auto length = (int) sample->left.size();
    const auto* data = sample->left.data();

    // The values are the menu ids 10 to 14 less 10, as stored by handleWaveMenu.
    switch ((int) getUiValue ("Snap", 0))
    {
        case 1:
        {
            const auto m = (int) (v * length);
            // A crossing lies between a frame and the one before it, hence c > 0. Zero counts with
            // the negative side, so silence has no crossings. A v of 1.0 makes m equal to length,
            // which the range test rejects before any read.
            const auto crosses = [&] (int c) { return c > 0 && c < length && ((data[c] <= 0.0f) != (data[c - 1] <= 0.0f)); };
            // Searches outwards in both directions at once, so the nearest crossing wins, and the
            // later one on a tie. Only the left channel is examined.
            for (int i = 0; i < zeroSearch; ++i)
            {
                if (crosses (m + i))
                    return (double) (m + i) / length;
                if (crosses (m - i))
                    return (double) (m - i) / length;
            }
            return v;
        }
        case 2:
        {
            // The floor of 20 keeps the division below from meeting a zero tempo.
            const auto tempo = juce::jmax (20.0, (double) processor.getEngineMonitor().tempo.load (std::memory_order_relaxed));
            // One beat as a fraction of the sample: at 120 BPM, 44100 Hz and 88200 frames it is
            // 0.5 * 44100 / 88200 = 0.25, so 0.3 snaps to 0.25.
            const auto beat = 60.0 / tempo * sample->sampleRate / length;
            // Rounding up can step past the end, for example to 1.2 with a beat of 0.4 and v at
            // 1.0, so the result is clamped again.
            return juce::jlimit (0.0, 1.0, std::round (v / beat) * beat);
        }
        case 3:
            for (const auto* suffix : { ParamSuffix::Osc::smpLoopStart, ParamSuffix::Osc::smpLoopEnd })
                if (const auto point = (double) paramValue (suffix); std::abs (point - v) * ppu < snapPixels)
                    return point;
            return v;
        case 4:
            for (const auto point : processor.oscillatorContent().getSlicing (oscIndex).points)
                if (std::abs (point - v) * ppu < snapPixels)
                    return point;
            return v;
        default:
            return v;
    }
}

// Decides what the press has grabbed; the order of the tests is the priority where handles
// overlap.
void OscDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Cleared before any early return, so a press that grabs nothing cannot continue the previous
    // drag.
    dragMode = dragNone;
    const auto type = (int) paramValue (ParamSuffix::Osc::type);
    if (! hasSampleView() || processor.oscillatorContent().getSample (oscIndex) == nullptr)
        return;

    // Tested before the area check, so the menu also opens from a right-click outside the sample
    // area.
    if (e.mods.isPopupMenu())
    {
        showWaveMenu();
        return;
    }

    const auto pos = e.position;
    if (! sampleArea.expanded (2.0f).contains (pos))
        return;

    const auto slicing = processor.oscillatorContent().getSlicing (oscIndex);
    if (slicing.mode == 2)
        for (size_t i = 0; i < slicing.points.size(); ++i)
            if (std::abs (positionX (slicing.points[i]) - pos.x) < grabPixels)
            {
                dragMode = dragSlicePoint;
                dragSlice = (int) i;
                return;
            }

    if (slicing.mode == 1 && std::abs (pos.y - thresholdY()) < thresholdGrabPixels)
    {
        dragMode = dragThreshold;
        return;
    }

    // The X/Y control claims the whole area, so the position, loop and pan tests below are not
    // reached while it is shown. Calling mouseDrag at once makes a plain click move the control.
    if ((type == 3 || type == 4) && (bool) getUiValue ("XY", false))
    {
        dragMode = dragXY;
        mouseDrag (e);
        return;
    }

    if (std::abs (positionX (paramValue (positionParamName())) - pos.x) < grabPixels)
        dragMode = dragPosition;
    else if (loopModeOn (paramValue (ParamSuffix::Osc::smpLoopMode)) && std::abs (positionX (paramValue (ParamSuffix::Osc::smpLoopStart)) - pos.x) < grabPixels)
        dragMode = dragLoopStart;
    else if (loopModeOn (paramValue (ParamSuffix::Osc::smpLoopMode)) && std::abs (positionX (paramValue (ParamSuffix::Osc::smpLoopEnd)) - pos.x) < grabPixels)
        dragMode = dragLoopEnd;
    else
    {
        dragMode = dragPan;
        // Panning is worked out from these two values for the whole drag, so rounding does not
        // build up from event to event.
        panStartX = pos.x;
        panStartView = viewStart;
    }
}

void OscDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode < dragPosition || dragMode > dragPan)
        return;

    const auto v = positionAt (e.position.x);
    // 0 at the bottom edge and 1 at the top, the same scale the overlay uses to draw the threshold
    // and the Y value.
    const auto heightFraction = juce::jlimit (0.0f, 1.0f, (sampleArea.getBottom() - e.position.y) / juce::jmax (sampleArea.getHeight(), 1.0f));

    switch (dragMode)
    {
        case dragPosition:
            setParam (positionParamName(), (float) snapPosition (v));
            break;
        case dragLoopStart:
            // The 0.002 gap is applied after snapping and overrides it: with the loop end at 0.5,
            // a snapped 0.6 becomes 0.498.
            setParam (ParamSuffix::Osc::smpLoopStart, juce::jmin (paramValue (ParamSuffix::Osc::smpLoopEnd) - 0.002f, (float) snapPosition (v)));
            break;
        case dragLoopEnd:
            setParam (ParamSuffix::Osc::smpLoopEnd, juce::jmax (paramValue (ParamSuffix::Osc::smpLoopStart) + 0.002f, (float) snapPosition (v)));
            break;
        case dragSlicePoint:
        {
            auto slicing = processor.oscillatorContent().getSlicing (oscIndex);
            const auto n = (int) slicing.points.size();
            // The points are fetched anew for each drag event, so the index taken at the press may
            // no longer exist.
            if (dragSlice < 0 || dragSlice >= n)
                break;
            // A point stays between its neighbours: with those at 0.2 and 0.4 it can move from
            // 0.2005 to 0.3995. If they are too close for that, the jmax below makes both limits
            // equal lo.
            const auto lo = dragSlice > 0 ? slicing.points[(size_t) dragSlice - 1] + 0.0005 : 0.0;
            const auto hi = dragSlice < n - 1 ? slicing.points[(size_t) dragSlice + 1] - 0.0005 : 1.0;
            slicing.points[(size_t) dragSlice] = (float) juce::jlimit (lo, juce::jmax (lo, hi), snapPosition (v));
            processor.oscillatorContent().setSlicing (oscIndex, slicing);
            break;
        }
        case dragThreshold:
        {
            auto slicing = processor.oscillatorContent().getSlicing (oscIndex);
            slicing.threshold = heightFraction;
            processor.oscillatorContent().setSlicing (oscIndex, slicing);
            break;
        }
        case dragXY:
        {
            setParam (positionParamName(), (float) juce::jlimit (0.0, 1.0, v));
            // The height is already the normalised 0..1 value that setValueNotifyingHost expects.
            // With "None" chosen the suffix is empty and only X moves.
            if (const auto suffix = xyAxisParam(); suffix.isNotEmpty())
                if (auto* parameter = processor.apvts.getParameter (oscId (oscIndex, suffix)))
                    parameter->setValueNotifyingHost (heightFraction);
            break;
        }
        case dragPan:
        {
            const auto span = viewEnd - viewStart;
            if (span >= 0.999)
                break;
            // Dragging right moves the window left, so the waveform follows the mouse: 100 of 400
            // pixels at a span of 0.5 lowers the start by 0.125.
            const auto start = clampStart (panStartView - (e.position.x - panStartX) / juce::jmax (sampleArea.getWidth(), 1.0f) * span, span);
            viewStart = start;
            viewEnd = start + span;
            break;
        }
        default:
            break;
    }
    repaint();
}

// With manual slicing, a double-click in the sample area removes the point under the mouse or adds
// one there; in other cases it resets the zoom.
void OscDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! hasSampleView() || processor.oscillatorContent().getSample (oscIndex) == nullptr)
        return;

    auto slicing = processor.oscillatorContent().getSlicing (oscIndex);
    if (slicing.mode == 2 && sampleArea.contains (e.position))
    {
        auto removed = false;
        // Testing removed ends the loop right after the erase, so one double-click takes away at
        // most one point.
        for (size_t i = 0; i < slicing.points.size() && ! removed; ++i)
            if (std::abs (positionX (slicing.points[i]) - e.position.x) < grabPixels)
            {
                slicing.points.erase (slicing.points.begin() + (std::ptrdiff_t) i);
                removed = true;
            }
        if (! removed)
            slicing.points.push_back ((float) snapPosition (positionAt (e.position.x)));
        processor.oscillatorContent().setSlicing (oscIndex, slicing);
    }
    else
    {
        viewStart = 0.0;
        viewEnd = 1.0;
    }
    repaint();
}

void OscDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto type = (int) paramValue (ParamSuffix::Osc::type);
    if (! hasSampleView() && ! (type == 2 && ! showZoneMap))
        return;
    if (sampleArea.getWidth() <= 0.0f || sampleArea.getHeight() <= 0.0f)
        return;

    const auto span = viewEnd - viewStart;
    if (std::abs (wheel.deltaX) > std::abs (wheel.deltaY))
    {
        // A mainly horizontal wheel movement pans by half the visible span per unit of delta, so
        // the speed follows the zoom.
        const auto start = clampStart (viewStart - wheel.deltaX * span * 0.5, span);
        viewStart = start;
        viewEnd = start + span;
    }
    else
    {
        const auto anchor = juce::jlimit (0.0, 1.0, positionAt (e.position.x));
        double length = 100000.0;
        if (type == 2)
        {
            if (auto multi = processor.oscillatorContent().getMulti (oscIndex); multi != nullptr && ! multi->zones.empty())
            {
                auto zone = selectedZone;
                // Without a valid selection, the zone found for note 60 at 100 stands in, and a
                // negative result falls back to the first zone. The list is known not to be empty
                // here.
                if (zone < 0 || zone >= (int) multi->zones.size())
                    zone = juce::jmax (0, multi->findZone (60, 100));
                if (const auto& s = multi->zones[(size_t) zone].sample; s != nullptr)
                    length = juce::jmax (64.0, (double) s->left.size());
            }
        }
        else if (auto sample = processor.oscillatorContent().getSample (oscIndex); sample != nullptr)
        {
            length = juce::jmax (64.0, (double) sample->left.size());
        }

        // A deltaY of 0.4 halves the span. The lower limit shows at least 64 frames, about 0.00145
        // of a 44100 frame sample, and is never under 0.0005.
        const auto newSpan = juce::jlimit (juce::jmax (0.0005, 64.0 / length), 1.0,
                                           span * std::pow (2.0, -2.5 * wheel.deltaY));
        // Keeps the position under the mouse in place: with the anchor at 0.5, a view start of 0.4
        // and the span going from 0.4 to 0.2, the new start is 0.45, and the anchor stays a
        // quarter of the way across.
        const auto start = clampStart (anchor - (anchor - viewStart) * newSpan / juce::jmax (span, 0.000001), newSpan);
        viewStart = start;
        viewEnd = start + newSpan;
    }
    repaint();
}

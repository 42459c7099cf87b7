/*
 * Applies up to two warp slots to one stereo output sample of an oscillator that has no phase to
 * bend. A slot with a PD or FM mode pushes the sample through its own delay line, whose read
 * distance follows the slot's source; a slot with a wave mode then reshapes each channel. Both
 * stages run slot 1 before slot 2, so slot 2 works on slot 1's result. A flag set by the delay
 * lets the clearing skip lines nobody wrote.
 */
#include "engine/osc/OutputWarps.h"

#include "engine/osc/SamplePlayer.h"
#include "engine/tables/WarpContext.h"
#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpProcessing.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

bool OutputWarps::isDelayWarp (int mode) noexcept
{
    return mode == WarpMode::pdOtherOsc || (mode >= WarpMode::fmFirst && mode < WarpMode::amFirst);
}

OutputWarps::OutputWarps()
{
    using Frame = std::array<float, 2>;
    lineMemory.allocate (lines.size() * lineLength * sizeof (Frame));
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].frames = { lineMemory.as<Frame>() + i * lineLength, (size_t) lineLength };
}

void OutputWarps::clear() noexcept
{
    if (! written)
        return;

    // A line is written from its start on, frame by frame: past its write it holds what the
    // last clear left, unless the write went round.
    for (auto& line : lines)
    {
        // After 100 frames only entries 0 to 99 are cleared; once the write has wrapped, older
        // frames also lie past its index and the whole line goes.
        std::fill (line.frames.begin(), line.wrapped ? line.frames.end() : line.frames.begin() + line.write, std::array<float, 2> {});
        line.write = 0;
        line.wrapped = false;
    }
    written = false;
}

void OutputWarps::delay (Line& line, int mode, float amount, float source, double relativeFrequency, bool classic,
                         float& left, float& right) noexcept
{
    constexpr int mask = lineLength - 1;
    const auto w = line.write;
    // The input is stored before the read, so a delay below one frame can interpolate towards the
    // current sample.
    line.frames[(size_t) w] = { left, right };
    line.write = (w + 1) & mask;
    line.wrapped = line.wrapped || line.write == 0;
    written = true;

    const auto x = (double) std::clamp (source, -1.5f, 1.5f);
    const auto a = (double) amount;
    double depth;
    // FM depth is turned from radians into periods and capped at 8. PD at amount 1 reaches 2 + 6 =
    // 8 periods, or 2 in classic mode.
    if (mode >= WarpMode::fmFirst && mode < WarpMode::pdFirst)
        depth = std::min (fmWarpDepth (amount, classic) / juce::MathConstants<double>::twoPi, 8.0);
    else
        depth = 2.0 * a + (classic ? 0.0 : 6.0 * std::pow (a, 6.0));

    // No delay at source +1, `depth` periods at -1.
    const auto d = std::clamp ((depth - x * depth) / relativeFrequency * 0.5, 0.0, maxDelay);
    // Source 0, depth 2 and relative frequency 0.01 give 2 / 0.01 * 0.5 = 100 frames. Near zero
    // the input passes unchanged, though it is already in the line.
    if (d <= 0.000001)
        return;

    const auto y = (double) w - d;
    const auto floorY = std::floor (y);
    // The mask also folds negative positions: w 0 and d 0.25 give floor -1, hence i 8191, j 0 and
    // t 0.75.
    const auto i = (int) floorY & mask;
    const auto j = (i + 1) & mask;
    const auto t = (float) (y - floorY);
    const auto& f = line.frames;
    left = f[(size_t) i][0] + (f[(size_t) j][0] - f[(size_t) i][0]) * t;
    right = f[(size_t) i][1] + (f[(size_t) j][1] - f[(size_t) i][1]) * t;
}

void OutputWarps::process (const OscRenderSettings& s, const SlotWarps& warps, double outputRate, bool classic,
                           double playheadFraction, std::array<std::array<WarpState, OscRenderSettings::maxUnison>, 2>& warpState,
                           float& left, float& right) noexcept
{
    const auto delay1 = isDelayWarp (s.warp1Mode);
    const auto delay2 = isDelayWarp (s.warp2Mode);
    if (delay1 || delay2)
    {
        // The lower bound keeps the division in delay finite at a base frequency of zero.
        const auto r = std::clamp (s.baseFrequency / outputRate, 0.00001, 0.45);
        if (delay1)
            delay (lines[0], s.warp1Mode, warps.amount1, warps.source1, r, classic, left, right);
        if (delay2)
            delay (lines[1], s.warp2Mode, warps.amount2, warps.source2, r, classic, left, right);
    }

    const auto wave1 = SamplePlayer::isWaveWarp (s.warp1Mode);
    const auto wave2 = SamplePlayer::isWaveWarp (s.warp2Mode);
    if (! wave1 && ! wave2)
        return;

    WarpContext context;
    context.phase = std::clamp (playheadFraction, 0.0, 0.999);
    if (wave1)
    {
        context.source = warps.source1;
        left = applyWaveWarp (s.warp1Mode, warps.params1, left, warpState[0][0], context);
        right = applyWaveWarp (s.warp1Mode, warps.params1, right, warpState[0][1], context);
    }
    if (wave2)
    {
        context.source = warps.source2;
        left = applyWaveWarp (s.warp2Mode, warps.params2, left, warpState[1][0], context);
        right = applyWaveWarp (s.warp2Mode, warps.params2, right, warpState[1][1], context);
    }
}

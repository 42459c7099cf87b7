/*
 * Produces a stereo reverb from a mono sum of the input with a feedback delay network of eight
 * modulated lines. The outer process() splits a block into chunks, has the inner one render the
 * wet signal into separate buffers, and mixes it with the dry input. The inner one first turns the
 * parameters into per-sample values with updateBlockSettings(); each sample then passes pre-delay,
 * optional spring stages, four diffusers and the lines, whose damped outputs are mixed and written
 * back. prepare() must run first, as it allocates the memory behind all the delays.
 */
#include "fx/units/FxReverb.h"

#include "fx/units/FxFastSine.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
    constexpr FxReverb::RoomPreset roomPresets[FxReverb::numTypes] {
        { 0.45f, 1.0f, 0.7f, 1.0f, 0.1f, 0 },    // "Room"
        { 1.0f, 1.0f, 0.35f, 1.0f, 0.0f, 0 },    // "Hall"
        { 0.7f, 1.0f, 0.0f, 1.15f, -0.15f, 0 },  // "Plate"
        { 0.6f, 1.0f, 0.5f, 0.9f, 0.05f, 0 },    // "Chamber"
        { 0.35f, 0.8f, 0.0f, 0.6f, 0.25f, 1 },   // "Spring"
        { 1.8f, 1.3f, 0.25f, 1.0f, 0.05f, 0 },   // "Cathedral"
        { 0.8f, 1.0f, 0.55f, 0.95f, 0.12f, 0 },  // "Vintage"
        { 1.2f, 1.0f, 0.0f, 1.2f, -0.05f, 0 },   // "Nitrous"
        { 1.5f, 1.0f, 0.15f, 0.9f, 0.3f, 0 },    // "Basin"
    };

    // Indices into roomPresets. Both types take their decay from the feedback control, and the
    // first one also uses the shape table.
    constexpr int nitrous = 7, basin = 8;

    // The uneven spacing keeps the echoes of different lines from piling up at the same moments.
    constexpr double lineBaseMs[FxReverb::numLines] { 31.7, 37.3, 41.9, 47.3, 53.9, 59.3, 67.1, 73.7 };
    constexpr double modRateFactor[FxReverb::numLines] { 0.31, 0.47, 0.53, 0.71, 0.83, 0.97, 1.13, 1.29 };

    // Multipliers on the line lengths. Row 0 is all ones, so types without a shape control can use
    // it unchanged.
    constexpr double shapeFactors[5][FxReverb::numLines] {
        { 1, 1, 1, 1, 1, 1, 1, 1 },                                // "Space"
        { 0.91, 1.07, 0.96, 1.11, 0.88, 1.04, 0.93, 1.09 },        // "Marble"
        { 1, 1, 1.22, 1.22, 0.82, 0.82, 1.41, 1.41 },              // "Rectangle"
        { 1, 1.17, 1, 1.17, 0.86, 1, 0.86, 1 },                    // "Hexagon"
        { 0.55, 0.62, 0.58, 0.66, 0.6, 0.64, 0.57, 0.7 },          // "Box"
    };

    constexpr double earlyTimeMs[8] { 7.1, 11.3, 17.9, 23.3, 29.7, 37.1, 43.7, 51.1 };
    constexpr float earlyGain[8] { 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.42f, 0.35f, 0.3f };

    constexpr double diffuserMs[4] { 4.7, 3.6, 12.7, 9.3 };
    // The diffusers are recursive, so their gain has to stay below 1 for the echoes inside them to
    // die away.
    constexpr float diffuserLimit = 0.82f;
    // Fraction of the remaining distance covered per sample: a time constant of 2500 samples,
    // about 52 ms at 48 kHz.
    constexpr double lengthGlide = 0.0004;
    constexpr float inputGain = 0.45f, tapGain = 0.32f, springCoefficient = 0.62f;
    // 1 / sqrt(8), which makes the eight-way sum-and-difference mix preserve energy, so the decay
    // is set by the line gains and damping alone.
    constexpr float hadamardScale = 0.35355338f;

    int powerOfTwoAtLeast (int n) noexcept { return juce::nextPowerOfTwo (juce::jmax (1, n)); }
}

FxReverb::RoomPreset FxReverb::reverbRoomPreset (int type) noexcept
{
    return roomPresets[juce::jlimit (0, numTypes - 1, type)];
}

//==============================================================================
float FxReverb::Diffuser::process (float x, int delaySamples, float g) noexcept
{
    const auto mask = (int) line.size() - 1;
    const auto w = line[(size_t) ((writeIndex - delaySamples) & mask)];
    const auto y = w - g * x;
    line[(size_t) writeIndex] = x + g * y;
    writeIndex = (writeIndex + 1) & mask;
    return y;
}

//==============================================================================
void FxReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // Rounding up to a power of two lets the read and write positions wrap with a mask. At 48 kHz,
    // 0.55 s is 26400 samples and becomes 32768.
    lineSize = powerOfTwoAtLeast ((int) (0.55 * sampleRate));
    preDelaySize = powerOfTwoAtLeast ((int) (0.45 * sampleRate));

    const auto diffuserSize = (size_t) powerOfTwoAtLeast ((int) (0.03 * sampleRate));
    // A single allocation holds every delay. Its size must equal the sum of the spans handed out
    // below, so a new delay has to be added in both places.
    lineMemory.allocate ((numLines * (size_t) lineSize + (size_t) preDelaySize + diffusers.size() * diffuserSize) * sizeof (float));
    // With this false, the reset() below skips its fill and relies on freshly allocated memory
    // reading as zero.
    linesWritten = false;

    auto* next = lineMemory.as<float>();
    const auto take = [&next] (LazyZeroSpan<float>& span, size_t n)
    {
        span = { next, n };
        next += n;
    };

    for (auto& line : lines)
        take (line, (size_t) lineSize);
    take (preDelayLine, (size_t) preDelaySize);
    for (auto& d : diffusers)
        take (d.line, diffuserSize);

    for (int k = 0; k < numLines; ++k)
        smoothedLength[(size_t) k] = lineBaseMs[k] * 0.001 * sampleRate;

    reset();
}

void FxReverb::reset() noexcept
{
    // Clearing is skipped if nothing has been processed since the last clear, which spares a pass
    // over the whole memory.
    if (linesWritten)
        std::fill_n (lineMemory.as<float>(), lineMemory.size() / sizeof (float), 0.0f);
    linesWritten = false;

    for (auto& d : diffusers)
        d.writeIndex = 0;

    writeIndex = 0;
    preDelayWriteIndex = 0;
    dampState = {};
    springState = {};
    outState = {};
}

size_t FxReverb::getMemoryBytes() const noexcept
{
    // The added term counts the two wet buffers, each wetChunk floats long.
    auto floats = preDelayLine.size() + 2 * (size_t) wetChunk;

    for (const auto& line : lines)
        floats += line.size();

    for (const auto& d : diffusers)
        floats += d.line.size();

    return floats * sizeof (float);
}

//==============================================================================
void FxReverb::updateBlockSettings (const Fx::ReverbParams& p) noexcept
{
    const auto sr = sampleRate;
    const auto twoPi = juce::MathConstants<double>::twoPi;
    auto& b = block;

    b.row = reverbRoomPreset (p.type);
    b.freeze = p.freeze;

    const auto type = juce::jlimit (0, numTypes - 1, p.type);
    const auto shape = type == nitrous ? juce::jlimit (0, 4, p.shape) : 0;
    const auto feedback = (double) juce::jlimit (0.0f, 1.0f, p.feedback);
    // Feedback acts quadratically in the two special types: 0.5 gives 3.8 s and 1 gives 14.3 s.
    // The 0.05 s floor in the other branch keeps the gain formula below from dividing by zero.
    const auto t60 = (type == nitrous || type == basin) ? 14.0 * feedback * feedback + 0.3
                                                        : juce::jmax ((double) (b.row.decayScale * p.decaySeconds), 0.05);
    const auto size = (double) juce::jlimit (0.0f, 1.0f, p.size);
    // Size maps to 0.35..2 before the preset's own scale is applied.
    const auto scale = (1.65 * size + 0.35) * b.row.sizeScale;
    const auto modRate = (double) juce::jmax (0.0f, p.modRateHz) / 0.7;

    for (int k = 0; k < numLines; ++k)
    {
        const auto length = juce::jlimit (16.0, (double) (lineSize - 64), shapeFactors[shape][k] * lineBaseMs[k] * 0.001 * sr * scale);
        b.length[(size_t) k] = length;
        // The gain makes a signal lose 60 dB in t60 seconds of circulation. A 2400-sample line at
        // 48 kHz with a t60 of 1 s gets about 0.708, and its 20 passes per second multiply to
        // 0.001. Freeze uses 1 so that this gain takes nothing away.
        b.gain[(size_t) k] = b.freeze ? 1.0f : (float) std::pow (10.0, -3.0 * length / (sr * t60));
        // A rate of 0.7 Hz is the reference at which each line wobbles at its own factor in Hz,
        // such as 0.31 Hz for the first.
        b.modStep[(size_t) k] = twoPi * modRate * modRateFactor[k] / sr;
    }

    const auto damp = juce::jlimit (0.0f, 0.98f, p.damp + b.row.dampOffset);
    // The square gives finer control at the dark end: damp 0 gives 19600 Hz, 0.5 gives 5350 Hz and
    // 0.98 about 608 Hz.
    const auto dampHz = 19000.0 * (1.0 - damp) * (1.0 - damp) + 600.0;
    b.dampK = (float) (1.0 - std::exp (-twoPi * dampHz / sr));

    const auto lowCutHz = juce::jlimit (0.0, 0.45 * sr, (double) p.lowCutHz);
    const auto highCutHz = juce::jlimit (0.0, 0.45 * sr, (double) p.highCutHz);
    b.cLow = (float) (1.0 - std::exp (-twoPi * lowCutHz / sr));
    b.cHigh = (float) (1.0 - std::exp (-twoPi * highCutHz / sr));

    b.gA = juce::jlimit (0.0f, diffuserLimit, 0.75f * p.diffusion * b.row.diffusionScale);
    b.gB = juce::jlimit (0.0f, diffuserLimit, 0.75f * p.diff2 * b.row.diffusionScale);

    for (int d = 0; d < 4; ++d)
        b.diffuserDelay[(size_t) d] = juce::jmax (1, (int) (diffuserMs[d] * 0.001 * sr));

    b.preDelay = juce::jmax (0.0, (double) p.preDelayMs * 0.001 * sr);
    // Both sizes at 0.5 leave the early times unscaled; the extremes give factors of 0.25 and
    // 2.25.
    const auto earlyScale = (juce::jlimit (0.0, 1.0, (double) p.erSize) + 0.5) * (size + 0.5);

    for (int k = 0; k < 8; ++k)
        b.earlyDelay[(size_t) k] = b.preDelay + earlyTimeMs[k] * 0.001 * sr * earlyScale;

    b.modDepth = (double) juce::jlimit (0.0f, 1.0f, p.mod) * 0.0012 * sr;
    b.width = juce::jlimit (0.0f, 1.0f, p.width);
}

// Reads between two samples by linear interpolation. It has to be called after the current input
// is written and before the write index moves on, so that a delay of 0 returns that input.
float FxReverb::readPreDelay (double delaySamples) const noexcept
{
    const auto mask = preDelaySize - 1;
    const auto d = juce::jlimit (0.0, (double) (preDelaySize - 2), delaySamples);
    auto pos = (double) preDelayWriteIndex - d;
    if (pos < 0.0)
        pos += preDelaySize;

    const auto i = (int) pos;
    const auto a = preDelayLine[(size_t) (i & mask)];
    const auto b = preDelayLine[(size_t) ((i + 1) & mask)];
    return a + (b - a) * (float) (pos - (double) i);
}

// Unlike readPreDelay(), this runs before the current slot is written, so a delay of 1 is the
// newest sample and anything shorter would blend in the oldest. The delay is not clamped here; the
// caller has to keep it in range.
float FxReverb::readLine (int k, double delaySamples) const noexcept
{
    const auto& line = lines[(size_t) k];
    const auto mask = lineSize - 1;
    auto pos = (double) writeIndex - delaySamples;
    if (pos < 0.0)
        pos += lineSize;

    const auto i = (int) std::floor (pos);
    const auto a = line[(size_t) (i & mask)];
    const auto b = line[(size_t) ((i + 1) & mask)];
    return a + (b - a) * (float) (pos - (double) i);
}

void FxReverb::process (const float* dryLeft, const float* dryRight, float* wetLeft, float* wetRight, int numSamples,
                        const Fx::ReverbParams& params) noexcept
{
    updateBlockSettings (params);
    linesWritten = true;

    const auto& b = block;
    const auto twoPi = juce::MathConstants<double>::twoPi;
    const auto preMask = preDelaySize - 1;
    const auto lineMask = lineSize - 1;
    // Freeze mutes new input, while sound already in the pre-delay still flows into the network.
    const auto inputScale = b.freeze ? 0.0f : 1.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        preDelayLine[(size_t) preDelayWriteIndex] = 0.5f * (dryLeft[i] + dryRight[i]) * inputScale;
        auto x = readPreDelay (b.preDelay);

        if (b.row.spring != 0)
        {
            for (auto& stage : springState)
            {
                // A first-order allpass that holds high frequencies back longer than low ones,
                // about 4.3 samples against 0.23 per stage, which builds up to a spring-like
                // chirp.
                const auto y = springCoefficient * x + stage[0] - springCoefficient * stage[1];
                stage[0] = x;
                stage[1] = y;
                x = y;
            }
        }

        x = diffusers[0].process (x, b.diffuserDelay[0], b.gA);
        x = diffusers[1].process (x, b.diffuserDelay[1], b.gA);
        x = diffusers[2].process (x, b.diffuserDelay[2], b.gB);
        x = diffusers[3].process (x, b.diffuserDelay[3], b.gB);

        std::array<float, numLines> r, h;

        for (size_t k = 0; k < (size_t) numLines; ++k)
        {
            auto& length = smoothedLength[k];
            // Gliding the length avoids the click that a jump of the read position would cause
            // when size or type changes.
            length += (b.length[k] - length) * lengthGlide;
            const auto wobble = b.modDepth > 0.0 ? b.modDepth * FxFastSine::sinRadians (modPhase[k]) : 0.0;
            r[k] = readLine ((int) k, length + wobble);

            auto& phase = modPhase[k];
            phase += b.modStep[k];
            // The wrap keeps the phase within the range sinRadians() accepts, which ends at 2 pi.
            if (phase > twoPi)
                phase -= twoPi;

            auto& damp = dampState[k];
            damp += (r[k] - damp) * b.dampK;
            h[k] = b.gain[k] * damp;
        }

        for (size_t span = 1; span < (size_t) numLines; span *= 2)
        {
            for (size_t start = 0; start < (size_t) numLines; start += 2 * span)
            {
                for (size_t j = start; j < start + span; ++j)
                {
                    const auto a = h[j], c = h[j + span];
                    h[j] = a + c;
                    h[j + span] = a - c;
                }
            }
        }

        // The lines are written after all eight have been read, because they share one write
        // index. The mixed signs make the input enter the lines with differing polarity.
        const auto in = inputGain * x;
        lines[0][(size_t) writeIndex] = in + hadamardScale * h[0];
        lines[1][(size_t) writeIndex] = -in + hadamardScale * h[1];
        lines[2][(size_t) writeIndex] = in + hadamardScale * h[2];
        lines[3][(size_t) writeIndex] = -in + hadamardScale * h[3];
        lines[4][(size_t) writeIndex] = in + hadamardScale * h[4];
        lines[5][(size_t) writeIndex] = in + hadamardScale * h[5];
        lines[6][(size_t) writeIndex] = -in + hadamardScale * h[6];
        lines[7][(size_t) writeIndex] = -in + hadamardScale * h[7];
        writeIndex = (writeIndex + 1) & lineMask;

        // The taps use the line outputs before damping. Five of the eight have opposite signs in
        // the two channels, which makes the mono input sound wide.
        auto outL = tapGain * (r[0] + r[1] - r[2] + r[3] - r[4] + r[5] + r[6] - r[7]);
        auto outR = tapGain * (r[0] - r[1] + r[2] + r[3] + r[4] - r[5] + r[6] + r[7]);

        if (b.row.earlyLevel > 0.0f)
        {
            for (int k = 0; k < 8; k += 2)
            {
                outL += earlyGain[k] * b.row.earlyLevel * readPreDelay (b.earlyDelay[(size_t) k]);
                outR += earlyGain[k + 1] * b.row.earlyLevel * readPreDelay (b.earlyDelay[(size_t) k + 1]);
            }
        }

        // Moves on only now, because the early taps above also measure their delay from the slot
        // just written.
        preDelayWriteIndex = (preDelayWriteIndex + 1) & preMask;

        float y[2] = { outL, outR };

        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto& low = outState[ch];
            auto& high = outState[ch + 2];
            // The first two states track the lows that are subtracted; the last two smooth what
            // remains, which removes the highs.
            low += (y[ch] - low) * b.cLow;
            const auto v = y[ch] - low;
            high += (v - high) * b.cHigh;
            y[ch] = high;
        }

        // Width scales the channel difference alone, so 0 yields the same signal on both sides.
        const auto side = 0.5f * (y[0] - y[1]) * b.width;
        const auto mid = 0.5f * (y[0] + y[1]);
        wetLeft[i] = mid + side;
        wetRight[i] = mid - side;
    }
}

void FxReverb::process (float* left, float* right, int numSamples, const Fx::ReverbParams& params) noexcept
{
    const auto mix = juce::jlimit (0.0f, 1.0f, params.mix);
    // Both gains are 1 at mix 0.5, and moving away lowers just one of them: 0.25 gives wet 0.5 and
    // dry 1.
    const auto wetGain = juce::jmin (2.0f * mix, 1.0f);
    const auto dryGain = juce::jmin (2.0f * (1.0f - mix), 1.0f);

    // Fixed-size chunks: the network runs sample by sample, so the result does not depend
    // on the chunking, and no block length ever needs a larger buffer.
    for (int start = 0; start < numSamples; start += wetChunk)
    {
        const auto n = juce::jmin (wetChunk, numSamples - start);
        auto* l = left + start;
        auto* r = right + start;
        // Runs even at mix 0, so the tail is already there when the mix is raised.
        process (l, r, wetBufferL.data(), wetBufferR.data(), n, params);

        // At Mix 0 the input stays untouched, whatever the network holds.
        if (wetGain <= 0.0f)
            continue;

        for (int i = 0; i < n; ++i)
        {
            l[i] = wetBufferL[(size_t) i] * wetGain + l[i] * dryGain;
            r[i] = wetBufferR[(size_t) i] * wetGain + r[i] * dryGain;
        }
    }
}

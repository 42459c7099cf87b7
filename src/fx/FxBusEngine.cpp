/*
 * Runs a compiled chain of effect units over a stereo buffer in place, block by block. process()
 * hands plain units to runUnit() and splitters to runSplitter(), which fills the lane buffers
 * through splitLanes(), sends the lanes' entries back through runUnit() and overwrites the buffer
 * with the gain-weighted sum. BlockFlags records which compressors and limiters ran, for the
 * meters written at the end. prepare() must come before process(), since it gives the crossovers
 * their sample rate and channel state.
 */
#include "fx/FxBusEngine.h"

#include "fx/FxDisplayFeed.h"
#include "fx/FxRegistry.h"

namespace
{
    using Crossover = juce::dsp::LinkwitzRileyFilterType;

    float blockPeak (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
    {
        if (buffer.hasBeenCleared())
            return 0.0f;

        return juce::jmax (buffer.getMagnitude (0, 0, numSamples), buffer.getMagnitude (1, 0, numSamples));
    }

    float laneGain (float gainDb) noexcept
    {
        // -100 dB and below becomes a true zero. 0 dB gives exactly 1, which runSplitter() tests
        // for, and -6 dB gives about 0.501.
        return gainDb > -100.0f ? std::pow (10.0f, gainDb / 20.0f) : 0.0f;
    }
}

FxBusEngine::FxBusEngine()
{
    lowBandAllpass.setType (Crossover::allpass);
}

FxBusEngine::~FxBusEngine() = default;

void FxBusEngine::prepare (double newSampleRate, int maximumBlockSize, ConvolutionLoader* sharedLoader)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const auto size = juce::jmax (1, maximumBlockSize);

    auto* loader = sharedLoader != nullptr ? sharedLoader : &ownLoader;

    for (auto& b : banks)
        b.prepare (sampleRate, size, loader);

    for (auto& lane : laneBuffers)
        lane.setSize (2, size, false, true, false);

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) size, 2 };
    for (auto* x : { &xoverLH, &xoverLMHLow, &xoverLMHHigh, &lowBandAllpass })
    {
        x->prepare (spec);
        x->setType (Crossover::lowpass);
    }
    // The loop has just made all four filters low-pass; left that way, this one would filter the
    // low band again instead of only shifting its phase.
    lowBandAllpass.setType (Crossover::allpass);

    // -1 marks the cutoffs as not set, so the next splitter block computes them for the new sample
    // rate even when the parameters have not moved.
    lastLHFreq = lastLMHLow = lastLMHHigh = -1.0f;
}

void FxBusEngine::reset() noexcept
{
    for (auto& b : banks)
        b.reset();

    for (auto* x : { &xoverLH, &xoverLMHLow, &xoverLMHHigh, &lowBandAllpass })
        x->reset();
}

//==============================================================================
void FxBusEngine::process (juce::AudioBuffer<float>& buffer, int numSamples, const FxChainPlan& plan,
                           const std::array<Fx::Params, 3>& params, FxDisplayFeed* feeds) noexcept
{
    const auto n = juce::jmin (numSamples, buffer.getNumSamples());
    if (buffer.getNumChannels() < 2 || n <= 0)
        return;

    // Decaying filter tails would otherwise run into denormal numbers, which many CPUs compute
    // slowly.
    const juce::ScopedNoDenormals noDenormals;

    // A block longer than the prepared size is the one case where the audio thread grows
    // these buffers.
    if (laneBuffers[0].getNumSamples() < n)
        for (auto& lane : laneBuffers)
            if (lane.getNumChannels() != 2 || lane.getNumSamples() != n)
                lane.setSize (2, n, false, true, false);

    // Measured before the first unit runs, because the chain overwrites its input.
    const auto inPeak = blockPeak (buffer, n);
    BlockFlags flags;

    const auto count = juce::jlimit (0, FxChainPlan::maxUnits, plan.count);
    for (int u = 0; u < count; ++u)
    {
        const auto& unit = plan.units[(size_t) u];

        if (Fx::isSplitter (unit.type))
            runSplitter (unit, buffer, n, params, feeds, flags);
        else
            runUnit (unit.type, unit.instance, buffer.getWritePointer (0), buffer.getWritePointer (1), n, params, feeds, flags);
    }

    const auto outPeak = blockPeak (buffer, n);

    for (size_t i = 0; i < 3; ++i)
    {
        auto& feed = feeds[i];
        // An instance whose compressor or limiter did not run in this block reports 0 instead of
        // keeping an older reduction.
        if (! flags.compActive[i])
            feed.compGainReduction.store (0.0f, std::memory_order_relaxed);
        if (! flags.limActive[i])
            feed.limGainReduction.store (0.0f, std::memory_order_relaxed);
        feed.inPeak.store (inPeak, std::memory_order_relaxed);
        feed.outPeak.store (outPeak, std::memory_order_relaxed);
    }
}

// Serves both the main chain and the splitter lanes; the instance number selects bank, parameters
// and feed together. Splitters are refused, so one listed inside a lane is dropped and cannot
// overwrite the lane buffers while they are in use.
void FxBusEngine::runUnit (int type, int instance, float* left, float* right, int numSamples,
                           const std::array<Fx::Params, 3>& params, FxDisplayFeed* feeds, BlockFlags& flags) noexcept
{
    // Out-of-range entries are dropped, never mapped onto another bank.
    if (type < 0 || type >= Fx::numTypes || Fx::isSplitter (type) || instance < 0 || instance > 2)
        return;

    const auto i = (size_t) instance;
    if (! params[i].on[(size_t) type])
        return;

    // Combined with the earlier value, so that a later unit of another type does not clear a flag
    // already set in this block.
    flags.compActive[i] = flags.compActive[i] || type == Fx::index (FxType::compressor);
    flags.limActive[i] = flags.limActive[i] || type == Fx::index (FxType::limiter);

    banks[i].process (type, left, right, numSamples, params[i], feeds[i]);
    // Follows the bank's processing, so the ring receives the unit's output.
    feeds[i].feedRing (type, left, right, numSamples);
}

void FxBusEngine::runSplitter (const FxChainPlan::Unit& unit, juce::AudioBuffer<float>& buffer, int numSamples,
                               const std::array<Fx::Params, 3>& params, FxDisplayFeed* feeds, BlockFlags& flags) noexcept
{
    // Splitter settings come from instance 0, whatever instance the unit names.
    const auto& split = params[0].split;
    // A switched-off splitter leaves the buffer as it is, and the units in its lanes do not run
    // either.
    if (! params[0].on[(size_t) unit.type])
        return;

    // Row of the splitter settings, counted from the low/high type: low/mid/high is 14 - 13 = 1.
    const auto kind = (size_t) (unit.type - Fx::index (FxType::splitterLowHigh));
    const auto lanes = Fx::laneCount (unit.type);

    std::array<float, 3> gains {};
    auto untouched = true;
    for (int m = 0; m < lanes; ++m)
    {
        gains[(size_t) m] = laneGain (split.laneGainDb[kind][(size_t) m]);
        // One lane with another gain, or with entries that are not bypassed, makes this false for
        // good.
        untouched = untouched && gains[(size_t) m] == 1.0f
                    && (split.laneBypass[kind][(size_t) m] || unit.laneCount[(size_t) m] <= 0);
    }

    // Mid plus side gives the input back only up to rounding; with nothing in the lanes
    // and unity gains the input itself is the exact answer.
    if (unit.type == Fx::index (FxType::splitterMidSide) && untouched)
        return;

    splitLanes (unit.type, buffer, numSamples, params[0]);

    for (int m = 0; m < lanes; ++m)
    {
        // Bypass skips only the lane's units; its band still enters the sum below with the lane
        // gain.
        if (split.laneBypass[kind][(size_t) m])
            continue;

        auto& lane = laneBuffers[(size_t) m];
        const auto entries = juce::jlimit (0, FxChainPlan::maxLaneEntries, unit.laneCount[(size_t) m]);
        for (int e = 0; e < entries; ++e)
        {
            const auto& slot = unit.lanes[(size_t) m][(size_t) e];
            runUnit (slot.type, slot.instance, lane.getWritePointer (0), lane.getWritePointer (1), numSamples, params, feeds, flags);
        }
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        auto* out = buffer.getWritePointer (ch);
        // The first lane replaces the buffer's content and the others add to it, so the unsplit
        // input does not stay under the sum.
        juce::FloatVectorOperations::copyWithMultiply (out, laneBuffers[0].getReadPointer (ch), gains[0], numSamples);
        for (int m = 1; m < lanes; ++m)
            juce::FloatVectorOperations::addWithMultiply (out, laneBuffers[(size_t) m].getReadPointer (ch), gains[(size_t) m], numSamples);
    }
}

void FxBusEngine::splitLanes (int type, const juce::AudioBuffer<float>& buffer, int numSamples, const Fx::Params& params) noexcept
{
    const auto& split = params.split;
    // A direct caller may pass more samples than the lanes hold; the excess is not split.
    const auto n = juce::jmin (numSamples, buffer.getNumSamples(), laneBuffers[0].getNumSamples());

    std::array<std::array<float*, 2>, 3> lane {};
    for (size_t m = 0; m < 3; ++m)
        lane[m] = { laneBuffers[m].getWritePointer (0), laneBuffers[m].getWritePointer (1) };

    if (type == Fx::index (FxType::splitterMidSide))
    {
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);
        for (int i = 0; i < n; ++i)
        {
            const auto mid = 0.5f * (left[i] + right[i]);
            const auto side = 0.5f * (left[i] - right[i]);
            lane[0][0][i] = lane[0][1][i] = mid;
            lane[1][0][i] = side;
            // The negated right side lets a plain sum of the lanes restore the input: left 0.8 and
            // right 0.2 give mid 0.5 and side 0.3, then 0.5 + 0.3 = 0.8 and 0.5 - 0.3 = 0.2.
            lane[1][1][i] = -side;
        }
        return;
    }

    if (type == Fx::index (FxType::splitterLowHigh))
    {
        if (split.lhFreqHz != lastLHFreq)
        {
            // Remembers the raw parameter, not the limited cutoff, so a setting above the limit
            // does not trigger a new calculation in each block.
            lastLHFreq = split.lhFreqHz;
            xoverLH.setCutoffFrequency (safeCutoff (lastLHFreq));
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* in = buffer.getReadPointer (ch);
            for (int i = 0; i < n; ++i)
                xoverLH.processSample (ch, in[i], lane[0][(size_t) ch][i], lane[1][(size_t) ch][i]);
        }
        return;
    }

    if (type != Fx::index (FxType::splitterLowMidHigh))
        return;

    if (split.lmhLowHz != lastLMHLow)
    {
        lastLMHLow = split.lmhLowHz;
        xoverLMHLow.setCutoffFrequency (safeCutoff (lastLMHLow));
    }

    if (split.lmhHighHz != lastLMHHigh)
    {
        lastLMHHigh = split.lmhHighHz;
        xoverLMHHigh.setCutoffFrequency (safeCutoff (lastLMHHigh));
        // Must move together with the high crossover, or the low band's phase would no longer
        // match the other two.
        lowBandAllpass.setCutoffFrequency (safeCutoff (lastLMHHigh));
    }

    // The low band passes the all-pass of the high crossover, so that the three bands sum
    // with the same phase as the mid and high bands.
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* in = buffer.getReadPointer (ch);
        const auto c = (size_t) ch;
        for (int i = 0; i < n; ++i)
        {
            float low = 0.0f, rest = 0.0f;
            xoverLMHLow.processSample (ch, in[i], low, rest);
            // Splits what the first crossover left above its cutoff, so the mid band lies between
            // the two cutoffs.
            xoverLMHHigh.processSample (ch, rest, lane[1][c][i], lane[2][c][i]);
            lane[0][c][i] = lowBandAllpass.processSample (ch, low);
        }
    }
}

float FxBusEngine::safeCutoff (float frequencyHz) const noexcept
{
    // The crossovers need a cutoff below Nyquist; the splitter ranges reach 16 kHz, which
    // low sample rates cannot carry.
    return juce::jlimit (10.0f, (float) (0.45 * sampleRate), frequencyHz);
}

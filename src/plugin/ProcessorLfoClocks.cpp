#include "plugin/ProcessorSubsystems.h"

#include "engine/mod/SyncedRate.h"

#include <atomic>
#include <cmath>

// The shared LFO clocks: free-running clocks follow the host, retriggered (mono) clocks
// restart with the first key of a block.

namespace
{
    /** Stamps of mono attractor resets, shared by every processor in the process so that a
        stamp never names two different trajectories. */
    std::atomic<int> attractorStampCounter { 0 };

    constexpr int envelopeMode = 2;
    constexpr double maxFreeCycles = 1.0e9;
    constexpr double maxMonoCycles = 1.0e6;
    constexpr double unlimitedCycles = 1.0e9;

    double frac (double x) noexcept
    {
        const auto f = x - std::floor (x);
        return f >= 1.0 ? 0.0 : f;
    }

    /** A host value or a step that is not finite counts as 0, so it can never poison a
        clock that keeps running after the host stops. */
    double finiteOrZero (double x) noexcept
    {
        return std::isfinite (x) ? x : 0.0;
    }

    bool isChaosType (int type) noexcept
    {
        return type == ChaosAttractor::lorenzMode || type == ChaosAttractor::rosslerMode;
    }
}

void TavrinAudioProcessor::Subsystems::runFreeLfoClocks (int numSamples) noexcept
{
    const auto blockSeconds = (double) numSamples / currentSampleRate;
    const auto scale = (double) engineSettings.getLfoScale();
    const auto tempo = blockTempoBpm;

    for (size_t i = 0; i < lfoClocks.freePhase.size(); ++i)
    {
        const auto& refs = voiceParamRefs.lfo[i];
        const auto synced = ParamRead::on (refs.sync);
        const auto beats = syncedRateBeats (refs, processor.modulatedParameter (refs.beat));
        const auto rate = processor.lfoRate ((int) i, tempo);
        const auto following = blockPlaying && ParamRead::on (refs.host);
        auto& phase = lfoClocks.freePhase[i];
        auto& cycles = lfoClocks.freeCycles[i];
        auto publishedRate = rate;

        if (following)
        {
            // The song position says how many cycles have passed since its start.
            auto u = 0.0;
            if (synced)
            {
                u = blockPpq / beats;
                publishedRate = tempo / 60.0 / beats;
            }
            else
            {
                const auto f = (double) processor.modulatedParameter (refs.rate) * scale;
                u = f * blockPpq * 60.0 / std::max (tempo, 1.0);
                publishedRate = f;
            }

            u = finiteOrZero (u);
            phase = frac (u);
            cycles = u;
        }

        engineState.freePhase[i] = phase;
        engineState.freeUnwrapped[i] = cycles;
        engineState.freeRateHz[i] = publishedRate;

        if (! following)
        {
            const auto step = finiteOrZero (rate * blockSeconds);
            phase = frac (phase + step);
            cycles = std::fmod (cycles + step, maxFreeCycles);
        }

        const auto type = ParamRead::index (refs.type);
        if (! isChaosType (type))
            continue;

        auto& attractor = lfoClocks.freeAttractors[i];
        const auto amount = refs.chaos.raw();
        if (attractor.mode != type)
            attractor.reset (type, amount, ParamRead::index (refs.start));

        engineState.freeAttractors[i] = attractor;

        const auto attractorRate = synced ? tempo / 60.0 / beats * (engineSettings.isLfoRateOption() ? scale : 1.0)
                                          : (double) refs.rate.raw() * scale;
        attractor.advance (type, amount, finiteOrZero (attractorRate * blockSeconds));
    }
}

void TavrinAudioProcessor::Subsystems::runRetriggerLfoClocks (int firstKey, int numSamples) noexcept
{
    const auto sr = currentSampleRate;
    const auto keyed = firstKey >= 0;

    // Every block re-publishes the attractors, so voices playing them re-base every block.
    ++lfoClocks.chaosVersion;

    for (size_t i = 0; i < lfoClocks.monoPhase.size(); ++i)
    {
        const auto& refs = voiceParamRefs.lfo[i];
        const auto rate = processor.lfoRate ((int) i, blockTempoBpm);
        auto& phase = lfoClocks.monoPhase[i];

        engineState.monoRateHz[i] = rate;

        // The phase is 0 exactly at the key's sample, so it starts the block negative.
        if (keyed)
        {
            phase = -finiteOrZero (rate * firstKey / sr);
            ++lfoClocks.monoCounter[i];
        }

        const auto old = phase;
        const auto next = std::min (old + finiteOrZero (rate * numSamples / sr), maxMonoCycles);
        phase = next;

        engineState.monoPhase[i] = old;
        engineState.monoSeed[i] = lfoClocks.monoCounter[i];
        engineState.chaosVersions[i] = lfoClocks.chaosVersion;

        const auto type = ParamRead::index (refs.type);
        if (! isChaosType (type))
            continue;

        auto& attractor = lfoClocks.monoAttractors[i];
        const auto amount = refs.chaos.raw();
        if (keyed || attractor.mode != type)
        {
            attractor.reset (type, amount, ParamRead::index (refs.start));
            lfoClocks.monoStamps[i] = ++attractorStampCounter;
        }

        engineState.monoAttractors[i] = attractor;
        engineState.chaosSeeds[i] = lfoClocks.monoStamps[i];

        // An Envelope-mode attractor runs for one cycle after its phase offset and then
        // stops; nothing moves while the phase is still before the key.
        const auto limit = ParamRead::index (refs.mode) == envelopeMode ? std::max (0.0, 1.0 - (double) refs.phase.raw())
                                                                        : unlimitedCycles;
        attractor.advance (type, amount, juce::jlimit (0.0, limit, next) - juce::jlimit (0.0, limit, old));
    }

    if (keyed)
        lfoClocks.keyTimeSeconds = -(double) firstKey / sr;

    engineState.timeSinceLastKeySeconds = lfoClocks.keyTimeSeconds;
    lfoClocks.keyTimeSeconds += (double) numSamples / sr;
}

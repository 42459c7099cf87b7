#include "plugin/ProcessorSubsystems.h"

#include "engine/voice/SynthVoice.h"

#include <bit>
#include <cmath>
#include <typeinfo>
#include <utility>

// The end of the block: the editor's read-outs of the voices, then the output stage that
// turns the mixed voices and buses into what the host hears.

namespace
{
    constexpr float meterDecay = 0.85f;
    constexpr float limiterThreshold = 0.89f;

    constexpr uint32_t voiceScopeLength = 1024;   // per channel, in the voice's ring
    constexpr int voiceTrailLength = VoiceLfos::trailLength;  // (x, y) pairs per LFO, in the voice's ring

    // The monitor's stage meters hold bus 1, bus 2 and the direct path first.
    constexpr size_t outputMeterBase = 3, lowBandMeterIndex = 5;

    /** The voice in a slot as the engine's voice type, while the synth's lock is held (the
        read-outs take it once for all their loops). Three loops over the voices run at
        the end of every block: the exact type is one comparison, and only another type
        pays for dynamic_cast. */
    SynthVoice* voiceAt (const TavrinSynth& synth, int slot) noexcept
    {
        auto* voice = synth.getVoiceWhileLocked (slot);
        if (voice != nullptr && typeid (*voice) == typeid (SynthVoice))
            return static_cast<SynthVoice*> (voice);
        return dynamic_cast<SynthVoice*> (voice);
    }

    float decayedPeak (float previous, float peak) noexcept
    {
        return juce::jmax (meterDecay * previous, peak);
    }

    void raiseMeter (std::atomic<float>& meter, float peak) noexcept
    {
        meter.store (decayedPeak (meter.load (std::memory_order_relaxed), peak), std::memory_order_relaxed);
    }
}

//==============================================================================
void TavrinAudioProcessor::requestReadOut (ReadOutRing ring) noexcept
{
    const auto hold = (uint64_t) (readOutHoldSeconds * juce::jlimit (1.0, 1.0e6, sub->currentSampleRate));
    sub->readOutWantedUntil[(size_t) ring].store (sub->readOutSamples.load (std::memory_order_relaxed) + hold, std::memory_order_relaxed);
}

bool TavrinAudioProcessor::isReadOutRequested (ReadOutRing ring) const noexcept
{
    return sub->readOutSamples.load (std::memory_order_relaxed) < sub->readOutWantedUntil[(size_t) ring].load (std::memory_order_relaxed);
}

void TavrinAudioProcessor::Subsystems::publishReadOuts (int numSamples) noexcept
{
    // Only the audio thread writes the count: a plain load and store, no read-modify-write.
    readOutSamples.store (readOutSamples.load (std::memory_order_relaxed) + (uint64_t) juce::jmax (0, numSamples),
                          std::memory_order_relaxed);

    // The voice list only changes under the synth's lock, and never while audio runs; should
    // it be busy all the same, the editor keeps last block's read-outs.
    const juce::ScopedTryLock lock (synth.getLock());
    if (! lock.isLocked())
        return;

    const auto newest = collectVoiceReadOuts();
    if (newest >= 0)
        publishNewestVoice (newest);

    copyScopes (newest);
    copyLfoTrails (newest);
}

/** [audio] The voices' read-outs, in the order publishReadOuts runs them. The newest
    voice is given by its slot in the synth's voice list, -1 when none sounds. */
int TavrinAudioProcessor::Subsystems::collectVoiceReadOuts() noexcept
{
    float oscPeaks[3] = {};
    std::array<float, 6> sourcePeaks {};
    std::array<float, 2> filterPeaks {};
    auto keyHeld = false;
    auto newest = -1;
    int64_t newestStamp = 0;
    readOutVoices = 0;

    for (int slot = 0; slot < synth.getNumVoices(); ++slot)
    {
        auto* voice = voiceAt (synth, slot);
        if (voice == nullptr)
            continue;

        // A silent voice whose peaks were taken, counters followed and playheads shown silent
        // by the last read-outs has nothing new until it renders again; one that stopped
        // without rendering (cut off) is read once more, silent.
        const auto active = voice->isVoiceActive();
        const auto masked = slot < maxScopeVoices;
        if (masked && ! voice->readOut.pending && ! active)
            continue;
        voice->readOut.pending = active;
        if (masked)
        {
            readOutVoices |= uint64_t { 1 } << slot;
            readOutVoice[(size_t) slot] = voice;
        }

        voice->publishPlayheads (engineMonitor, slot, oscPeaks);

        for (size_t k = 0; k < sourcePeaks.size(); ++k)
            sourcePeaks[k] = juce::jmax (sourcePeaks[k], std::exchange (voice->mixer.sourcePeaks[k], 0.0f));
        for (size_t k = 0; k < filterPeaks.size(); ++k)
            filterPeaks[k] = juce::jmax (filterPeaks[k], std::exchange (voice->readOut.filterPeaks[k], 0.0f));

        if (! active)
            continue;

        keyHeld = keyHeld || voice->isKeyDown();

        // A voice in its tail has finished its note; it no longer speaks for the patch.
        if (voice->tailCounter < 0 && (newest < 0 || voice->noteStamp > newestStamp))
        {
            newest = slot;
            newestStamp = voice->noteStamp;
        }
    }

    for (size_t i = 0; i < 3; ++i)
        engineMonitor.oscPeak[i].store (oscPeaks[i], std::memory_order_relaxed);
    for (size_t k = 0; k < sourcePeaks.size(); ++k)
        raiseMeter (engineMonitor.sourceMeters[k], sourcePeaks[k]);
    for (size_t k = 0; k < filterPeaks.size(); ++k)
        raiseMeter (engineMonitor.outputMeters[k], filterPeaks[k]);

    engineMonitor.modulationActive.store (newest >= 0, std::memory_order_relaxed);
    engineMonitor.keyHeld.store (keyHeld, std::memory_order_relaxed);
    return newest;
}

void TavrinAudioProcessor::Subsystems::publishNewestVoice (int newest) noexcept
{
    // The envelopes no slot reads only log their steps in the voice: the ones shown are
    // stepped to where they are first.
    voiceAt (synth, newest)->catchUpSkippedEnvelopes();
    const auto& voice = *voiceAt (synth, newest);
    auto& m = engineMonitor;
    constexpr auto relaxed = std::memory_order_relaxed;

    // Only a loaded noise sample ("Sample / Custom") that is no single cycle has a playhead.
    constexpr int noiseTypeSample = 5;
    const auto noiseShown = engineState.noiseSamples != nullptr && ! engineState.noiseIsCycle
                            && ! voice.noise.finished() && ParamRead::index (voiceParamRefs.noiseType) == noiseTypeSample;
    m.noisePlayhead.store (noiseShown ? (float) voice.noise.samplePosition01() : -1.0f, relaxed);

    // The spectral display shows the newest voice's last frame, before and after the filters;
    // other oscillator types leave the arrays as they were.
    static_assert (SpectralOscillator::displayBands == EngineMonitor::spectrumBands);
    for (size_t i = 0; i < (size_t) voice.oscBank.numOscillators; ++i)
    {
        if (ParamRead::index (voiceParamRefs.osc[i].type) != OscRenderSettings::typeSpectral)
            continue;

        const auto& before = voice.oscBank.spectralOscillator (i).displayBefore();
        const auto& after = voice.oscBank.spectralOscillator (i).displayAfter();
        for (size_t d = 0; d < before.size(); ++d)
        {
            m.spectrumA[i][d].store (before[d], relaxed);
            m.spectrumB[i][d].store (after[d], relaxed);
        }
    }

    for (size_t j = 0; j < (size_t) EngineMonitor::numLfos; ++j)
    {
        m.lfoPhase[j].store (voice.lfos.displayPhase (j), relaxed);
        m.lfoValue[j].store (voice.modulation.sources()[j], relaxed);
    }

    for (size_t k = 0; k < (size_t) EngineMonitor::numEnvelopes; ++k)
    {
        const auto& env = voice.envelopes.modEnvelope (k);
        m.envStage[k].store (env.stage, relaxed);
        m.envTime[k].store ((float) env.time, relaxed);
        m.envLevel[k].store (env.level, relaxed);
        m.envSavedStage[k].store (env.savedStage, relaxed);
        m.envSavedTime[k].store ((float) env.savedTime, relaxed);
        m.envReleaseLevel[k].store (env.releaseLevel, relaxed);
    }

    const auto numDestinations = juce::jmin ((int) modMatrixState.destinations().size(), (int) EngineMonitor::maxDestinations,
                                             (int) SynthVoice::maxDestinations);
    // Most destinations carry no modulation: their sums and shown values are all zero bits.
    // A group of them is stored when one of its sums is not, or one of its shown values was
    // not: the rest already show what the voice holds.
    constexpr int group = destinationGroupSize;
    const auto* sums = voice.matrix.sums().data();
    for (int first = 0; first < numDestinations; first += group)
    {
        const auto count = juce::jmin (group, numDestinations - first);
        uint32_t bits = 0;
        if (count == group)
        {
            for (int d = 0; d < group; ++d)
                bits |= std::bit_cast<uint32_t> (sums[first + d]);
        }
        else
        {
            for (int d = 0; d < count; ++d)
                bits |= std::bit_cast<uint32_t> (sums[first + d]);
        }

        const auto mask = uint64_t { 1 } << (first / group);
        if (bits == 0 && (shownDestinationGroups & mask) == 0)
            continue;

        for (int d = first; d < first + count; ++d)
            m.destinationValues[(size_t) d].store (sums[d], relaxed);
        shownDestinationGroups = bits != 0 ? (shownDestinationGroups | mask) : (shownDestinationGroups & ~mask);
    }

    m.voicePitch.store (voice.keyPitch(), relaxed);
    m.voiceCutoffRatio.store (voice.modulation.ctlOffsets().cutoff, relaxed);

    for (int k = 0; k < (int) m.slotValues.size(); ++k)
        m.slotValues[(size_t) k].store (k < engineState.modSlotCount ? voice.matrix.contributions()[(size_t) k] : 0.0f, relaxed);
}

void TavrinAudioProcessor::Subsystems::copyScopes (int newest) noexcept
{
    jassert (synth.getNumVoices() <= maxScopeVoices);

    // A ring no view shows is not copied; its read counters still follow the voices, so a
    // view that starts asking sees new samples only.
    const auto voiceScopeShown = processor.isReadOutRequested (ReadOutRing::voiceScope);
    const auto filterLanesShown = processor.isReadOutRequested (ReadOutRing::filterLanes);

    // The next block's render writes a voice's scope ring only while a view may copy it. The
    // voices' switches change together, when a view starts or stops asking: the first voice's
    // tells whether they hold. A voice added since writes its ring until they change again.
    const auto numVoices = synth.getNumVoices();
    const auto* first = numVoices > 0 ? voiceAt (synth, 0) : nullptr;
    if (numVoices > 0 && (first == nullptr || first->mixer.scopeWanted != voiceScopeShown))
        for (int slot = 0; slot < numVoices; ++slot)
            if (auto* voice = voiceAt (synth, slot))
                voice->mixer.scopeWanted = voiceScopeShown && slot < maxScopeVoices;

    for (auto visited = readOutVoices; visited != 0; visited &= visited - 1)
    {
        const auto slot = std::countr_zero (visited);
        auto* voice = readOutVoice[(size_t) slot];

        auto& read = scopeReadCounters[(size_t) slot];
        const auto write = voice->mixer.scopeWrite;
        // Between two visits the render moves scopeFrom on from the read counter only when
        // it passes the ring over: from then on the ring holds what it rendered.
        const auto written = write - voice->mixer.scopeFrom;
        voice->mixer.scopeFrom = write;
        auto& laneReads = filterScopeReadCounters[(size_t) slot];

        if (slot != newest)
        {
            // Nobody shows this voice: its samples are passed over.
            read = write;
            laneReads = { voice->filters.historyCount (0), voice->filters.historyCount (1) };
            continue;
        }

        if (voiceScopeShown)
        {
            // The counters wrap around; only the ring's last 1024 samples still exist, and
            // only those rendered since the voice last passed its ring over were written.
            const auto count = juce::jmin (write - read, voiceScopeLength, written);

            for (size_t ch = 0; ch < 2; ++ch)
            {
                const auto* ring = voice->mixer.scope.data() + ch * voiceScopeLength;
                auto* scope = engineMonitor.scope.get() + ch * (size_t) EngineMonitor::scopeLength;
                auto index = (uint32_t) engineMonitor.scopeWriteIndex[ch].load (std::memory_order_relaxed);

                for (auto w = write - count; w != write; ++w)
                    scope[index++ & (uint32_t) (EngineMonitor::scopeLength - 1)].store (ring[w & (voiceScopeLength - 1)],
                                                                                        std::memory_order_relaxed);

                engineMonitor.scopeWriteIndex[ch].store ((int) index, std::memory_order_relaxed);
            }
        }

        read = write;

        // The filter lanes keep their last 1024 outputs each, mono.
        for (size_t k = 0; k < 2; ++k)
        {
            const auto& history = voice->filters.history (k);
            auto& laneRead = laneReads[k];
            const auto laneWrite = voice->filters.historyCount (k);

            if (filterLanesShown)
            {
                const auto count = juce::jmin (laneWrite - laneRead, (uint32_t) history.size());
                auto* scope = engineMonitor.filterScope.get() + k * (size_t) EngineMonitor::scopeLength;
                auto index = (uint32_t) engineMonitor.filterScopeWriteIndex[k].load (std::memory_order_relaxed);

                for (auto w = laneWrite - count; w != laneWrite; ++w)
                    scope[index++ & (uint32_t) (EngineMonitor::scopeLength - 1)].store (history[w & (uint32_t) (history.size() - 1)],
                                                                                        std::memory_order_relaxed);

                engineMonitor.filterScopeWriteIndex[k].store ((int) index, std::memory_order_relaxed);
            }

            laneRead = laneWrite;
        }
    }
}

void TavrinAudioProcessor::Subsystems::copyLfoTrails (int newest) noexcept
{
    constexpr auto trailMask = (uint32_t) (EngineMonitor::trailLength - 1);
    const auto trailsShown = processor.isReadOutRequested (ReadOutRing::lfoTrails);

    const auto follow = [&] (SynthVoice& voice, int slot)
    {
        // Only the newest voice's trails are shown; the others' points are passed over.
        if (slot != newest)
        {
            voice.lfos.forgetTrails();
            return;
        }

        for (size_t k = 0; k < (size_t) EngineMonitor::numLfos; ++k)
        {
            const auto count = voice.lfos.trailCount (k);
            if (count == 0)
                continue;

            engineMonitor.lfoChaosSeed[k].store (voice.lfos.chaosSeed (k), std::memory_order_relaxed);

            if (trailsShown)
            {
                auto index = (uint32_t) engineMonitor.lfoTrailWriteIndex[k].load (std::memory_order_relaxed);
                for (auto c = juce::jmax (count - voiceTrailLength, 0); c < count; ++c)
                {
                    const auto& point = voice.lfos.trail (k)[(size_t) (c & (voiceTrailLength - 1))];
                    engineMonitor.lfoTrailX[k][index & trailMask].store (point[0], std::memory_order_relaxed);
                    engineMonitor.lfoTrailY[k][index & trailMask].store (point[1], std::memory_order_relaxed);
                    ++index;
                }
                engineMonitor.lfoTrailWriteIndex[k].store ((int) index, std::memory_order_relaxed);
            }

            voice.lfos.forgetTrail (k);
        }
    };

    for (auto visited = readOutVoices; visited != 0; visited &= visited - 1)
    {
        const auto slot = std::countr_zero (visited);
        follow (*readOutVoice[(size_t) slot], slot);
    }

    // Slots past the mask are visited every block.
    for (int slot = maxScopeVoices; slot < synth.getNumVoices(); ++slot)
        if (auto* voice = voiceAt (synth, slot))
            follow (*voice, slot);
}

//==============================================================================
void TavrinAudioProcessor::Subsystems::runOutputStage (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    jassert (numSamples <= buffer.getNumSamples());

    applyMasterGain (buffer, numSamples);

    if (ParamRead::on (voiceParamRefs.limiter))
        applySoftLimiter (buffer, numSamples);

    previewPlayer.mixSample (buffer, numSamples, currentSampleRate);
    updateOutputMeters (buffer, numSamples);
    applyClipVolumeFade (buffer, numSamples);
    mixMetronome (buffer, numSamples);

    // Whatever the patch did, the host never receives NaN or infinity.
    outputGuard.process (buffer, numSamples);
}

float TavrinAudioProcessor::masterGainFor (float mainVol) noexcept
{
    return 1.57f * std::pow (juce::jlimit (0.0f, 1.0f, mainVol), 1.3f);
}

void TavrinAudioProcessor::Subsystems::applyMasterGain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    masterGain.setTargetValue (masterGainFor (ParamRead::value (voiceParamRefs.mainVol)));

    if (! masterGain.isSmoothing())
    {
        buffer.applyGain (0, numSamples, masterGain.getTargetValue());
        return;
    }

    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto numChannels = buffer.getNumChannels();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto gain = masterGain.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= gain;
    }
}

void TavrinAudioProcessor::Subsystems::applySoftLimiter (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (buffer.hasBeenCleared())
        return;

    // The knee width, in single precision as the curve has always been computed: 0.110000014.
    constexpr float knee = 1.0f - limiterThreshold;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto magnitude = std::abs (samples[i]);
            if (magnitude > limiterThreshold)
                samples[i] = std::copysign (limiterThreshold + knee * std::tanh ((magnitude - limiterThreshold) / knee), samples[i]);
        }
    }
}

//==============================================================================
//==============================================================================
void TavrinAudioProcessor::Subsystems::updateOutputMeters (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    if (numChannels == 0)
        return;

    const auto cleared = buffer.hasBeenCleared();
    for (int ch = 0; ch < juce::jmin (numChannels, 2); ++ch)
    {
        const auto peak = cleared ? 0.0f : buffer.getMagnitude (ch, 0, numSamples);
        auto& meter = outputPeaks[(size_t) ch];
        meter = decayedPeak (meter, peak);
        engineMonitor.stageMeters[outputMeterBase + (size_t) ch].store (meter, std::memory_order_relaxed);
    }

    // A two-pole 150 Hz low-pass of the mid signal shows how much bass leaves the instrument.
    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (numChannels > 1 ? 1 : 0);
    const auto a = lowBandCoefficient;
    auto s1 = lowBandState[0], s2 = lowBandState[1];
    auto peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto mid = 0.5f * (left[i] + right[i]);
        s1 += a * (mid - s1);
        s2 += a * (s1 - s2);
        peak = juce::jmax (peak, std::abs (s2));
    }

    // One bad block must not freeze the filter, nor leave an infinite peak that never decays.
    if (! std::isfinite (s2))
    {
        s1 = s2 = 0.0f;
        peak = 0.0f;
    }

    lowBandState = { s1, s2 };
    lowBandMeter = decayedPeak (lowBandMeter, peak);
    engineMonitor.stageMeters[lowBandMeterIndex].store (lowBandMeter, std::memory_order_relaxed);
}

void TavrinAudioProcessor::Subsystems::applyClipVolumeFade (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto gain = clipBankOwner.player().volumeGain;
    if (std::abs (gain - clipVolumeFade) <= 1.0e-5f && gain >= 0.99999f)
        return;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.applyGainRamp (ch, 0, numSamples, clipVolumeFade, gain);

    clipVolumeFade = gain;
}

//==============================================================================
void TavrinAudioProcessor::Subsystems::mixMetronome (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    auto from = 0;
    const auto& player = clipBankOwner.player();
    const auto numTicks = juce::jlimit (0, (int) player.ticks.size(), player.tickCount);

    for (int t = 0; t < numTicks; ++t)
    {
        const auto& tick = player.ticks[(size_t) t];

        // Ticks beyond the block start at its end; time never runs backwards within a block.
        const auto end = juce::jlimit (from, numSamples, tick.position);
        mixMetronomeClick (buffer, from, end);

        clickPosition = 0;
        clickAccent = tick.accent;
        from = end;
    }

    mixMetronomeClick (buffer, from, numSamples);
}

void TavrinAudioProcessor::Subsystems::mixMetronomeClick (juce::AudioBuffer<float>& buffer, int from, int to) noexcept
{
    const auto& click = clickAccent ? metronomeAccentClick : metronomeClick;
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);

    for (int i = from; i < to && clickPosition >= 0; ++i)
    {
        if (clickPosition >= (int) click.size())
        {
            clickPosition = -1;
            break;
        }

        const auto s = click[(size_t) clickPosition++];
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.addSample (ch, i, s);
    }
}

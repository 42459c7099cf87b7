#include "engine/voice/SynthVoice.h"

#include "engine/EngineMonitor.h"
#include "engine/EngineState.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/tables/MultiData.h"
#include "engine/tables/SampleData.h"

#include <cmath>

// The block loop of a voice: sub-blocks of at most 32 samples, each a modulation step
// followed by the render core; plus the key map and the playhead read-outs.

void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (! isVoiceActive())
        return;
    readOut.pending = true;

    const auto rate = getSampleRate();
    if (rate != sampleRate)
    {
        sampleRate = rate;
        filters.setSampleRate (rate);
    }
    blockStart = startSample;

    // The key maps and the mixer strips' switches read only switches, choices and windows,
    // which hold still over a block, and the note and velocity, which change only between
    // calls.
    updateKeyMap();
    mixer.updateStripRouting (params);

    // Odd while the sub-blocks of this call run: a set-up made here is kept at most until
    // the call returns, since anything may change before the next.
    setupSerial = (setupSerial | 1u) + 2u;

    for (int done = 0; done < numSamples && isVoiceActive();)
    {
        const auto s = startSample + done;
        auto n = juce::jmin (numSamples - done, maxSubBlock);

        if (n > 1)
            n = steppedLfoCut (n, s);

        // The plain path keeps no set-up from one sub-block to the next: a new serial for
        // each leaves every kept set-up, memo of the call and skip behind.
        if (VoicePath::plain) [[unlikely]]
            setupSerial += 2u;

        updateModulation (n, s);
        renderSubBlock (output, s, n);
        done += n;
    }

    lfos.endCall();
    ++setupSerial;
}

// The step inlines here, where its inputs are this voice's own stages.
void SynthVoice::updateModulation (int numSamples, int startSample) noexcept
{
    modulation.step (modulationInputs(), numSamples, startSample);
}

int SynthVoice::steppedLfoCut (int n, int startSample) const noexcept
{
    if (! VoiceLfos::mayCut (n, engine.lfoShapeTables != nullptr, engine.lfoInUse))
        return n;
    return lfos.cutAtStepped (lfoInputs(), n, startSample);
}

void SynthVoice::updateKeyMap() noexcept
{
    const auto note = played.note;
    const auto level = juce::jlimit (1, 127, juce::roundToInt (played.velocity * 127.0f));

    for (size_t i = 0; i < keyMap.enabled.size(); ++i)
    {
        const auto& map = params.keyMaps[i];
        const auto lo = ParamRead::index (map.lo);
        const auto hi = ParamRead::index (map.hi);

        auto e = note;
        auto keyIn = lo <= note && note <= hi;
        if (! keyIn && ParamRead::on (map.fold))
        {
            if (e < lo)
                e += 12 * ((lo - e + 11) / 12);
            if (e > hi)
                e -= 12 * ((e - hi + 11) / 12);
            keyIn = e >= lo;
        }

        const auto velocityIn = ParamRead::index (map.velLo) <= level && level <= ParamRead::index (map.velHi);
        keyMap.enabled[i] = keyIn && velocityIn;
        keyMap.transpose[i] = keyIn ? (float) (e - note) : 0.0f;
        keyMap.warpOut[i] = ! keyMap.enabled[i] && ParamRead::on (map.warp);
    }
}

void SynthVoice::publishPlayheads (EngineMonitor& monitor, int slot, float* oscPeaks) noexcept
{
    if (slot < 0 || slot >= EngineMonitor::shownVoices)
        return;

    // A silent voice's read-outs are the same every block (about 300 stores): written once.
    const auto active = isVoiceActive();
    if (! active && readOut.shownSilent)
        return;
    readOut.shownSilent = ! active;

    // What this voice last wrote to the slot is known only while the voice keeps its slot and
    // monitor; the block that shows it silent writes everything.
    if (! active || slot != readOut.shownSlot || &monitor != readOut.shownMonitor)
        readOut.shownBlank = 0;
    readOut.shownSlot = slot;
    readOut.shownMonitor = &monitor;

    const auto v = (size_t) slot;

    for (size_t i = 0; i < (size_t) VoiceOscBank::numOscillators; ++i)
    {
        const auto& p = params.osc[i];
        const auto& o = oscBank.oscillator (i);
        const auto type = ParamRead::index (p.type);
        const auto shown = active && ParamRead::on (p.on);

        if (shown && oscPeaks != nullptr)
            oscPeaks[i] = juce::jmax (oscPeaks[i], envelopes.ampValue());

        const SampleData* content = nullptr;
        if (shown && type == 2)
        {
            if (const auto* multi = engine.multis[i])
                if (o.zoneIndex >= 0 && o.zoneIndex < (int) multi->zones.size())
                    content = multi->zones[(size_t) o.zoneIndex].sample.get();
        }
        else if (shown && type != 0)
        {
            content = engine.samples[i];
        }

        const auto length = content != nullptr ? (double) content->left.size() : 0.0;
        const auto showGrains = length > 0.0 && type == OscRenderSettings::typeGranular;

        // Without content the playhead, the zone and every grain read "nothing to show": once
        // written, the slot holds them until the oscillator shows something again. With
        // content but no grains, the grain slots hold their blanks alike.
        const auto blankBit = (uint8_t) (1u << i), grainsBlankBit = (uint8_t) (8u << i);
        const auto blank = content == nullptr;
        if (blank && (readOut.shownBlank & blankBit) != 0)
            continue;

        const auto finished = type != 3 && type != 4 && o.unisonFlag[0];
        monitor.playhead[i][v].store (length <= 0.0 || finished ? -1.0f
                                                                : (float) juce::jlimit (0.0, 1.0, o.playhead[0] / length),
                                      std::memory_order_relaxed);
        monitor.zone[i][v].store (type == 2 && content != nullptr ? o.zoneIndex : -1, std::memory_order_relaxed);

        if (blank)
            readOut.shownBlank |= blankBit;
        else
            readOut.shownBlank &= (uint8_t) ~blankBit;

        if (! showGrains && (readOut.shownBlank & grainsBlankBit) != 0)
            continue;

        // Each grain shows where it reads and how far through its life it is.
        const auto& grains = oscBank.sampleSource (i).granular.grains;
        static_assert (GranularPlayer::maxGrains == EngineMonitor::grainSlots);
        for (size_t g = 0; g < grains.size(); ++g)
        {
            const auto& grain = grains[g];
            const auto live = showGrains && grain.active;
            const auto window = live ? std::sin (juce::MathConstants<float>::pi * (float) grain.age / (float) juce::jmax (grain.length, 1))
                                     : 0.0f;
            monitor.grainPosition[i][v][g].store (live ? (float) (grain.position / length) : -1.0f, std::memory_order_relaxed);
            monitor.grainWindow[i][v][g].store (window, std::memory_order_relaxed);
        }

        if (showGrains)
            readOut.shownBlank &= (uint8_t) ~grainsBlankBit;
        else
            readOut.shownBlank |= grainsBlankBit;
    }
}

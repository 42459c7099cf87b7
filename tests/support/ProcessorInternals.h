#pragma once

#include "plugin/TavrinAudioProcessor.h"

/** The block's own state of a processor, for tests and benchmarks that read what a block
    published or plant what a block would find. Nothing in the program uses it. */
struct ProcessorInternals
{
    using P = TavrinAudioProcessor;

    static std::shared_ptr<BuiltinTables>& builtinTables (P& p) noexcept { return p.builtinTables; }
    static juce::CriticalSection& stateLock (P& p) noexcept { return p.patch.lock(); }
    static EngineState& engineState (P& p) noexcept { return p.engineState; }
    static const EngineState& engineState (const P& p) noexcept { return p.engineState; }
    static OutputGuard& outputGuard (P& p) noexcept { return p.outputGuard; }
    static VoiceParamRefs& voiceParamRefs (P& p) noexcept { return p.voiceParamRefs; }
    static std::atomic<int>& pitchWheelRequest (P& p) noexcept { return p.pitchWheelRequest; }
    static std::atomic<int>& modWheelRequest (P& p) noexcept { return p.modWheelRequest; }
    static std::atomic<float>& modWheelReadout (P& p) noexcept { return p.modWheelReadout; }
    static float& modWheelValue (P& p) noexcept { return p.modWheelValue; }
    static float& aftertouchValue (P& p) noexcept { return p.aftertouchValue; }
    static std::array<float, 16>& channelSlide (P& p) noexcept { return p.channelSlide; }
    static std::array<float, 16>& channelPressure (P& p) noexcept { return p.channelPressure; }
    static std::array<juce::MidiBuffer, P::numScratchMidi>& scratchMidi (P& p) noexcept { return p.scratchMidi; }
    static std::array<FxParamRefs, 9>& fxParamRefs (P& p) noexcept { return p.fxParamRefs; }
    static std::vector<float>& metronomeClick (P& p) noexcept { return p.metronomeClick; }
    static std::vector<float>& metronomeAccentClick (P& p) noexcept { return p.metronomeAccentClick; }
    static int& clickPosition (P& p) noexcept { return p.clickPosition; }
    static std::array<juce::AudioBuffer<float>, 3>& auxBuffers (P& p) noexcept { return p.auxBuffers; }
    static std::array<std::array<float, 2>, 2>& busGains (P& p) noexcept { return p.busGains; }
    static float& directGain (P& p) noexcept { return p.directGain; }
    static std::array<float, 2>& busMeters (P& p) noexcept { return p.busMeters; }
    static float& directMeter (P& p) noexcept { return p.directMeter; }
    static std::array<float, 2>& lowBandState (P& p) noexcept { return p.lowBandState; }
    static float& lowBandMeter (P& p) noexcept { return p.lowBandMeter; }

    // The block's working MIDI buffers, by name.
    static constexpr int keyboardEvents = P::keyboardEvents, keyboardMerge = P::keyboardMerge,
                         triggerOctaveOut = P::triggerOctaveOut, clipOut = P::clipOut,
                         transposedClipOut = P::transposedClipOut, transposeOut = P::transposeOut,
                         noteStackOut = P::noteStackOut, arpMidiOut = P::arpMidiOut,
                         arpBypassNotes = P::arpBypassNotes, arpZoneOut = P::arpZoneOut, scaleOut = P::scaleOut;
};

/*
 * Gives tests direct references into a live processor, so a write through one changes what the
 * next block finds and a read sees what the last one left. Some members sit in the processor
 * itself, but most are reached through its sub object, which must exist before the call and must
 * outlive the reference. None of the accessors takes a lock or copies a buffer.
 */
#pragma once

#include "plugin/ProcessorSubsystems.h"

/** The block's own state of a processor, for tests and benchmarks that read what a block
    published or plant what a block would find. Nothing in the program uses it. */
struct ProcessorInternals
{
    using P = TavrinAudioProcessor;

    static std::shared_ptr<BuiltinTables>& builtinTables (P& p) noexcept { return p.builtinTables; }
    // This only hands out the patch's lock; a test that needs it must enter it itself.
    static juce::CriticalSection& stateLock (P& p) noexcept { return p.patch.lock(); }
    static EngineState& engineState (P& p) noexcept { return p.sub->engineState; }
    // Chosen for a const processor, so the state can be read but not changed.
    static const EngineState& engineState (const P& p) noexcept { return p.sub->engineState; }
    static OutputGuard& outputGuard (P& p) noexcept { return p.sub->outputGuard; }
    static VoiceParamRefs& voiceParamRefs (P& p) noexcept { return p.sub->voiceParamRefs; }
    static juce::StringArray voiceParameterIds() { return P::Subsystems::voiceParameterIds(); }
    static std::atomic<int>& pitchWheelRequest (P& p) noexcept { return p.pitchWheelRequest; }
    static std::atomic<int>& modWheelRequest (P& p) noexcept { return p.modWheelRequest; }
    static std::atomic<float>& modWheelReadout (P& p) noexcept { return p.modWheelReadout; }
    // A plain float, unlike the atomic readout above, so touch it only while no other thread is
    // running a block.
    static float& modWheelValue (P& p) noexcept { return p.sub->modWheelValue; }
    static float& aftertouchValue (P& p) noexcept { return p.sub->aftertouchValue; }
    // Indexes run from 0 to 15, so a channel number of 16 used directly would be past the end.
    static std::array<float, 16>& channelSlide (P& p) noexcept { return p.sub->channelSlide; }
    static std::array<float, 16>& channelPressure (P& p) noexcept { return p.sub->channelPressure; }
    // Index the result with the constants below, as in scratchMidi (p)[arpMidiOut].
    static std::array<juce::MidiBuffer, P::Subsystems::numScratchMidi>& scratchMidi (P& p) noexcept { return p.sub->scratchMidi; }
    static std::array<FxParamRefs, 9>& fxParamRefs (P& p) noexcept { return p.sub->fxParamRefs; }
    // Resizing this vector can move its samples, so fetch data pointers again afterwards.
    static std::vector<float>& metronomeClick (P& p) noexcept { return p.sub->metronomeClick; }
    static std::vector<float>& metronomeAccentClick (P& p) noexcept { return p.sub->metronomeAccentClick; }
    static int& clickPosition (P& p) noexcept { return p.sub->clickPosition; }
    static std::array<juce::AudioBuffer<float>, 3>& auxBuffers (P& p) noexcept { return p.sub->auxBuffers; }
    static std::array<std::array<float, 2>, 2>& busGains (P& p) noexcept { return p.sub->busGains; }
    static float& directGain (P& p) noexcept { return p.sub->directGain; }
    static std::array<float, 2>& busMeters (P& p) noexcept { return p.sub->busMeters; }
    static float& directMeter (P& p) noexcept { return p.sub->directMeter; }
    static std::array<float, 2>& lowBandState (P& p) noexcept { return p.sub->lowBandState; }
    static float& lowBandMeter (P& p) noexcept { return p.sub->lowBandMeter; }

    // The block's working MIDI buffers, by name.
    static constexpr int keyboardEvents = P::Subsystems::keyboardEvents, keyboardMerge = P::Subsystems::keyboardMerge,
                         triggerOctaveOut = P::Subsystems::triggerOctaveOut, clipOut = P::Subsystems::clipOut,
                         transposedClipOut = P::Subsystems::transposedClipOut, transposeOut = P::Subsystems::transposeOut,
                         noteStackOut = P::Subsystems::noteStackOut, arpMidiOut = P::Subsystems::arpMidiOut,
                         arpBypassNotes = P::Subsystems::arpBypassNotes, arpZoneOut = P::Subsystems::arpZoneOut, scaleOut = P::Subsystems::scaleOut;
};

#include "plugin/ProcessorSubsystems.h"

// The advanced arpeggiator inside the processor: its block step on the audio thread. Its
// slots, patterns and panel settings belong to ArpSlotBank.

//==============================================================================
void TavrinAudioProcessor::Subsystems::runArpeggiator (juce::MidiBuffer& midi, int numSamples) noexcept
{
    auto& arpOutput = scratchMidi[arpMidiOut];
    arpOutput.clear();

    ArpAdv::Transport transport { blockTempoBpm, blockPpq, blockPlaying,
                                  seqSwingRef.value != nullptr ? (double) processor.modulatedParameter (seqSwingRef) : 0.0 };
    ArpAdv::EngineInput input;
    input.on = blockRefs.arpAdvOn.on();

    if (! input.on)
    {
        // Only the first block after switching off has work: the sounding notes end, and
        // the block's own MIDI passes after their note-offs.
        arpEngine.process (midi, numSamples, transport, input, &arpOutput);
        return;
    }

    input.launchQuant = arpSlots.launchQuantIndex();
    std::array<float, 13> values {};
    for (size_t i = 0; i < arpModRefs.size(); ++i)
        values[i] = arpModRefs[i].value != nullptr ? processor.modulatedParameter (arpModRefs[i]) : 0.0f;
    input.mods = { values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                   values[7], values[8], values[9], values[10], values[11], values[12] };

    arpKeyZone (midi);
    arpEngine.process (midi, numSamples, transport, input, &arpOutput);
    finishArpeggiatorNotes (midi, arpEngine.expressions.data());
}

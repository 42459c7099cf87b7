#include "plugin/ProcessorSubsystems.h"

#include "engine/tables/BuiltinTables.h"
#include "engine/tables/WarpShaper.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/EditorLink.h"
#include "plugin/PlayedPages.h"

void TavrinAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // What the first editor of the process needs from the system (fonts, images, desktop) is
    // built beside the host's loading, not while the user waits for the window. Only in a
    // plug-in, whose own message thread runs beside the host's until an editor attaches, and
    // only for an instance that is going to play: hosts make and drop instances only to read
    // their buses. Outside the state's lock: the warm-up has a lock of its own.
    if (wrapperType != wrapperType_Undefined)
        if (const auto* editorLink = EditorLink::installed())
            editorLink->prepareSoon();

    // Every factory table, before the first block: a table the host or a preset chooses
    // later plays from the block that chooses it, offline or in real time. Built once per
    // process, on several threads; outside the state's lock, which it does not touch.
    builtinTables->buildAll();

    // A host prepares on a thread of its own: under the state's lock, a restore cannot
    // change the content being prepared and the processor's tick waits for the next turn.
    const auto lock = patch.hold();

    const auto m = juce::jmax (1, maximumExpectedSamplesPerBlock);
    sub->preparedBlockSize = m;

    for (auto& channel : sub->keyboardNoteStates)
        channel.fill (0);
    for (auto& channel : sub->inputNoteCounts)
        channel.fill (0);

    sub->lowBandCoefficient = 1.0f - std::exp (-942.47784f / (float) sampleRate);
    sub->lowBandState = {};

    sub->currentSampleRate = sampleRate;

    sub->buildMetronomeClicks();

    // The oscillator shapers' tables are built once per process; never on the audio thread.
    WarpShaper::prepareTables();

    sub->synth.setCurrentPlaybackSampleRate (sampleRate);
    sub->stepSequencer.prepare (sampleRate);
    sub->arpEngine.prepare (sampleRate);
    sub->clipBankOwner.prepare (sampleRate);

    // The units' prepares rebuilt the responses that still hold; the others are made here.
    sub->rackState.prepare (sampleRate, m);
    sub->rackState.updateConvolutionIrs (false);

    for (auto& b : sub->auxBuffers)
        b.setSize (2, m, false, false, true);

    {
        const juce::ScopedLock sl (sub->synth.getLock());
        for (int i = 0; i < sub->synth.getNumVoices(); ++i)
            if (auto* voice = dynamic_cast<SynthVoice*> (sub->synth.getVoice (i)))
                voice->prepare (sampleRate);
        // A render from here on draws the same random numbers as any other from its prepare.
        sub->seedGenerators (sub->randomSeed.load());
        sub->reseedsMade = sub->reseedsAsked.load();
    }
    PlayedPages::commit (*this);

    // The block's MIDI output buffers must not grow on the audio thread either.
    for (auto& buffer : sub->scratchMidi)
        buffer.ensureSize (8192);
    sub->pieceMidi.ensureSize (8192);
    sub->pieceMidiOut.ensureSize (8192);

    sub->masterGain.reset (sampleRate, 0.02);
    sub->masterGain.setCurrentAndTargetValue (masterGainFor (ParamRead::value (sub->voiceParamRefs.mainVol)));
}

void TavrinAudioProcessor::Subsystems::buildMetronomeClicks()
{
    const auto clickRate = juce::jmax (currentSampleRate, 8000.0);
    metronomeClick = makeMetronomeClick (clickRate, 1250.0f, 0.3f);
    metronomeAccentClick = makeMetronomeClick (clickRate, 1750.0f, 0.38f);
    clickPosition = -1;
}

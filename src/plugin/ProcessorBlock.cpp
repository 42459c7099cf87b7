/*
 * Renders one host block: a block no longer than the prepared length goes straight to
 * processPiece, a longer one is cut up and its MIDI output stitched back together. Within a piece,
 * new content and the transport come first, then the note sources rewrite the MIDI in turn, then
 * the voices render and the buses, effect racks and output stage finish the audio. The steps
 * communicate through engineState, which the publish methods fill before the synth renders, while
 * engineMonitor carries atomic copies of the values for other threads. The order matters because
 * many steps read what an earlier one left in the MIDI buffer, engineState or the block fields.
 */
#include "plugin/ProcessorSubsystems.h"

#include "platform/GlobalPrefs.h"

#include "engine/mod/ModSources.h"
#include "engine/voice/SynthVoice.h"
#include "engine/tables/TempoTables.h"

#include <cstring>

// The audio callback. Every step below runs in this order in every block; each takes what
// the message thread published with a single try, and keeps last block's data when busy.

void TavrinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto n = buffer.getNumSamples();
    auto& s = *sub;

    // A prepared size of zero or less also takes this path: as the step of the loop below, it
    // would never advance.
    if (n <= s.preparedBlockSize || s.preparedBlockSize <= 0)
    {
        s.processPiece (buffer, midi);
        return;
    }

    // A block longer than announced: every buffer below is sized for the announced length,
    // so the block runs as pieces of that length (growing them here would allocate).
    s.pieceMidiOut.clear();
    // With 1200 samples and a prepared size of 512, the pieces start at 0, 512 and 1024 and the
    // last is 176 long.
    for (int start = 0; start < n; start += s.preparedBlockSize)
    {
        const auto length = juce::jmin (s.preparedBlockSize, n - start);
        // This buffer refers to the host's channel memory at an offset, so the piece renders in
        // place and needs no copy back.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        s.pieceMidi.clear();
        // Positions become relative to the piece: with pieces of 512, an event at sample 600 lands
        // in the second one at 88.
        for (const auto event : midi)
            if (event.samplePosition >= start && event.samplePosition < start + length)
                s.pieceMidi.addEvent (event.data, event.numBytes, event.samplePosition - start);

        // readTransport adds this offset to the host's position, so it must be set before the
        // piece runs.
        s.pieceOffset = start;
        s.processPiece (piece, s.pieceMidi);

        // processPiece has replaced the piece's MIDI with its output by now. It is gathered apart
        // from midi, which later pieces still read as input.
        for (const auto event : s.pieceMidi)
            s.pieceMidiOut.addEvent (event.data, event.numBytes, event.samplePosition + start);
    }
    // Back to zero, or the next block of normal length would read a shifted song position.
    s.pieceOffset = 0;

    midi.clear();
    for (const auto event : s.pieceMidiOut)
        midi.addEvent (event.data, event.numBytes, event.samplePosition);
}

void TavrinAudioProcessor::Subsystems::processPiece (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    const auto n = buffer.getNumSamples();
    // processFxRack passes this length on to the racks.
    blockLength = n;

    takeReseed();
    takeOscillatorContent();
    publishContentPointers();
    takeCurveTables();
    takeModulationSlots();
    readTransport();
    updateScales();
    runFreeLfoClocks (n);

    ++engineState.blockCounter;
    buffer.clear();

    runNoteSourcesBeforeClips (midi, n);
    takeClipBank();
    runClipPlayer (midi, n);
    publishMacroValues();
    runNoteSourcesAfterClips (midi, n);
    readControllers (midi);
    publishEngineValues();

    // Searched after the clip and note sources have run but before the arpeggiator rewrites the
    // MIDI, so the LFO clocks restart on the keys that go into the arpeggiator.
    const auto firstKey = findFirstKey (midi);
    runRetriggerLfoClocks (firstKey, n);

    arpSlots.takeHandOffs();
    runArpeggiator (midi, n);
    runStepSequencer (midi, n);
    publishSequencerStep();

    // The bus buffers must be emptied and their pointers published before the voices render, since
    // runBusesAndMainRack reads them afterwards.
    prepareInternalBuffers (n);
    voiceParamMirror.refresh();
    publishEnvelopeSettings();
    synth.renderNextBlock (buffer, midi, 0, n);
    publishReadOuts (n);

    // The buses and racks address channels 0 and 1 directly, so a mono output skips them.
    if (buffer.getNumChannels() >= 2)
        runBusesAndMainRack (buffer, n);

    runOutputStage (buffer, n);
    // Comes last because it replaces the MIDI that the synth has just played from.
    chooseMidiOutput (midi);
}

//==============================================================================
void TavrinAudioProcessor::Subsystems::seedGenerators (juce::int64 seed) noexcept
{
    // Each generator gets its own seed, drawn from this one. After a state load the voices
    // are cold: the list spares every voice a read of its type (and the lock getVoice takes),
    // which leaves only the stores of the seeds.
    juce::Random seeds (seed);
    // The order of the draws is part of the result: the same seed gives every voice and the
    // sequencer the same seeds again only while the list order and this sequence stay as they are.
    for (auto* voice : engineVoices)
        voice->setRandomSeed (seeds.nextInt64());
    stepSequencer.random.setSeed (seeds.nextInt64());
    notesStarted = 0;
}

void TavrinAudioProcessor::Subsystems::takeReseed() noexcept
{
    const auto asked = reseedsAsked.load (std::memory_order_acquire);
    // Requests are counted, not queued: several made between two blocks lead to one reseed with
    // the latest seed.
    if (asked == reseedsMade)
        return;
    // Another thread holding the voices (a stop from the message thread) leaves the restart
    // to the next block.
    const juce::ScopedTryLock sl (synth.getLock());
    // reseedsMade is still the old count here, so the comparison above differs again in the next
    // block and the request is not lost.
    if (! sl.isLocked())
        return;
    reseedsMade = asked;
    seedGenerators (randomSeed.load (std::memory_order_relaxed));
}

void TavrinAudioProcessor::Subsystems::takeOscillatorContent() noexcept
{
    oscContent.takeContent();
}

void TavrinAudioProcessor::Subsystems::publishContentPointers() noexcept
{
    oscContent.publishPointers (engineState);
}

void TavrinAudioProcessor::Subsystems::takeCurveTables() noexcept
{
    drawnCurves.takeCurrentTables (engineState);
    oscContent.takeSlices (engineState);
}

void TavrinAudioProcessor::Subsystems::takeModulationSlots() noexcept
{
    modMatrixState.takeForAudio (engineState.modSlots, engineState.modSlotCount);

    // Rebuilt from nothing in each piece, so an LFO whose last slot was removed stops being
    // marked.
    engineState.lfoInUse.fill (false);
    for (int i = 0; i < engineState.modSlotCount; ++i)
    {
        // The voices only run the LFOs marked here, and an LFO they skip reads 0: an LFO
        // that only scales a slot as its auxiliary source must run as well.
        const auto& slot = engineState.modSlots[(size_t) i];
        // A negative index means the source is not an LFO.
        for (const auto source : { slot.source, slot.aux })
            if (const auto lfo = lfoIndexOfModSource (source); lfo >= 0)
                engineState.lfoInUse[(size_t) lfo] = true;
    }

    for (size_t i = 0; i < engineState.lfoInUse.size(); ++i)
        engineMonitor.lfoInUse[i].store (engineState.lfoInUse[i], std::memory_order_relaxed);
}

// Falls back to 120 BPM, position 0 and stopped for whatever the host does not report. For later
// pieces the offset is converted to quarter notes: 512 samples at 48000 Hz and 120 BPM add 512 /
// 48000 * 120 / 60, about 0.0213.
void TavrinAudioProcessor::Subsystems::readTransport() noexcept
{
    blockTempoBpm = 120.0;
    blockPpq = 0.0;
    blockPlaying = false;

    if (auto* head = processor.getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            if (const auto bpm = position->getBpm())
                blockTempoBpm = *bpm;
            if (const auto ppq = position->getPpqPosition())
                blockPpq = *ppq;
            blockPlaying = position->getIsPlaying();
            // A later piece of a long block starts that many samples after the host's position.
            if (pieceOffset > 0 && currentSampleRate > 0.0)
                blockPpq += pieceOffset / currentSampleRate * blockTempoBpm / 60.0;
        }
    }

    engineState.tempoBpm = blockTempoBpm;
    engineMonitor.tempo.store ((float) blockTempoBpm, std::memory_order_relaxed);
}

void TavrinAudioProcessor::Subsystems::updateScales() noexcept
{
    // A missing parameter gives the neutral factor 1. The envelope scale is read unmodulated, the
    // LFO scale with its modulation.
    const auto envScale = blockRefs.envScale.value != nullptr ? blockRefs.envScale.raw() : 1.0f;
    auto lfoScale = blockRefs.lfoScale.value != nullptr ? processor.modulatedParameter (blockRefs.lfoScale) : 1.0f;
    if (engineSettings.isLfoRateOption())
        lfoScale = (float) nearestRateRatio (lfoScale);
    engineSettings.setBlockScales (envScale, lfoScale);
}

void TavrinAudioProcessor::Subsystems::takeClipBank() noexcept
{
    clipBankOwner.takeBank();
}

void TavrinAudioProcessor::Subsystems::runClipPlayer (juce::MidiBuffer& midi, int numSamples) noexcept
{
    // Cleared even when the clips are off, because chooseMidiOutput may hand this buffer to the
    // host and old events would go out again.
    auto& clipOutput = scratchMidi[clipOut];
    clipOutput.clear();

    const ClipAdv::Transport transport { blockTempoBpm, blockPpq, blockPlaying };

    ClipAdv::PlayerSettings settings;
    settings.enabled = blockRefs.clipOn.on();
    settings.lengthFactor = clipRefs[0].value != nullptr ? processor.modulatedParameter (clipRefs[0]) : 1.0f;
    settings.transpose = clipRefs[1].value != nullptr ? juce::roundToInt (processor.modulatedParameter (clipRefs[1])) : 0;
    settings.speed = clipRefs[2].value != nullptr ? processor.modulatedParameter (clipRefs[2]) : 1.0f;
    // The parameter is shifted down by one: 0 becomes -1, the same as a missing parameter, and 3
    // becomes 2.
    settings.quantOverride = clipRefs[3].value != nullptr ? juce::roundToInt (processor.modulatedParameter (clipRefs[3])) - 1 : -1;

    clipBankOwner.process (midi, numSamples, transport, settings, &clipOutput);
}

void TavrinAudioProcessor::Subsystems::publishMacroValues() noexcept
{
    const auto clipOn = blockRefs.clipOn.on();

    for (size_t m = 0; m < 8; ++m)
    {
        const auto value = clipBankOwner.player().macroValues[m];
        // While a macro is being recorded the engine gets -1 in place of the player's value,
        // whereas the monitor below still shows the value as long as the clips are on.
        engineState.clipMacros[m] = clipBankOwner.isRecordingMacro (m) ? -1.0f : value;
        engineMonitor.expression[m].store (clipOn ? value : -1.0f, std::memory_order_relaxed);
    }

    // Points into the player's own array instead of copying it, so it is set anew in each piece,
    // after the player has run.
    engineState.noteExpressions = clipOn ? clipBankOwner.player().expressions.data() : nullptr;
}

/** [audio] The envelopes' unmodulated settings for the voices, from the block's mirrored
    parameter values: called right after the mirror is refreshed. */
void TavrinAudioProcessor::Subsystems::publishEnvelopeSettings() noexcept
{
    const auto tempo = engineState.tempoBpm;
    auto changed = false;
    for (size_t j = 0; j < engineState.envelopeSettings.size(); ++j)
    {
        const auto s = EnvelopeSettings::read (mirroredVoiceRefs.env[j], tempo, [] (const ParamRef& ref) { return ref.raw(); });
        static_assert (sizeof (EnvelopeSettings) == 4 * sizeof (double) + 4 * sizeof (float), "compared as bytes: no padding");
        // Comparing bytes can only err towards a change: 0.0 and -0.0 count as different, which
        // merely raises the counter once more.
        if (std::memcmp (&s, &engineState.envelopeSettings[j], sizeof (s)) != 0)
        {
            engineState.envelopeSettings[j] = s;
            changed = true;
        }
    }
    engineState.envelopeSettingsTempo = tempo;
    // Rises at most once per piece, however many envelopes changed, so a reader can compare one
    // number instead of all the settings.
    if (changed)
        ++engineState.envelopeSettingsCount;
}

void TavrinAudioProcessor::Subsystems::publishEngineValues() noexcept
{
    drawnCurves.takeAcknowledgedTables (engineState);

    engineSettings.publish (engineState);
    engineState.slide = channelSlide;
    engineState.pressure = channelPressure;

    tuningState.publish (engineState, engineSettings.getA4());

    drawnCurves.takeDrawnFilters (engineState);

    engineState.mpeBendX = GlobalPrefs::mpeBendXFlag.load (std::memory_order_relaxed);

    engineState.modWheel = modWheelValue;
    engineState.aftertouch = aftertouchValue;
    processor.modWheelReadout.store (modWheelValue, std::memory_order_relaxed);
}

// Returns the sample position of the earliest note-on, or -1 without one. The buffer is sorted by
// position, so the first match is the earliest; a note-on with velocity 0 counts as a note-off.
int TavrinAudioProcessor::Subsystems::findFirstKey (const juce::MidiBuffer& midi) const noexcept
{
    for (const auto event : midi)
        if (event.getMessage().isNoteOn())
            return event.samplePosition;
    return -1;
}

void TavrinAudioProcessor::Subsystems::publishSequencerStep() noexcept
{
    // Runs after the step sequencer and before the voices render, so they get this piece's step
    // value.
    engineState.sequencerStepMod = stepSequencer.currentModulation;
    engineMonitor.sequencerValue.store (engineState.sequencerStepMod, std::memory_order_relaxed);
    engineState.sequencerOn = blockRefs.seqMode.index() != 0;
}

void TavrinAudioProcessor::Subsystems::prepareInternalBuffers (int numSamples) noexcept
{
    // Sized up front in prepareToPlay; processBlock never hands over a longer piece.
    for (auto& b : auxBuffers)
    {
        // The last argument keeps the existing memory when the piece is shorter, so nothing is
        // allocated here on the audio thread.
        b.setSize (2, numSamples, false, false, true);
        b.clear();
    }

    // Fetched after setSize in each piece, because a new length can move where the second channel
    // starts.
    engineState.bus1Left = auxBuffers[0].getWritePointer (0);
    engineState.bus1Right = auxBuffers[0].getWritePointer (1);
    engineState.bus2Left = auxBuffers[1].getWritePointer (0);
    engineState.bus2Right = auxBuffers[1].getWritePointer (1);
    engineState.directLeft = auxBuffers[2].getWritePointer (0);
    engineState.directRight = auxBuffers[2].getWritePointer (1);
}

void TavrinAudioProcessor::Subsystems::runBusesAndMainRack (juce::AudioBuffer<float>& buffer, int n) noexcept
{
    const auto context = ModContext { &processor, engineMonitor.modulationActive.load (std::memory_order_relaxed) };

    // Route 0 leads to the main buffer, 1 to the direct buffer and 2 to the other bus. Two buses
    // feeding each other would have no valid order, so in that case the second one goes to the
    // main buffer.
    auto r1 = blockRefs.busOut[0].index();
    auto r2 = blockRefs.busOut[1].index();
    if (r1 == 2 && r2 == 2)
        r2 = 0;

    const int routes[2] = { r1, r2 };
    // A bus that feeds the other must run first, so that the receiver's rack processes the sum.
    // With r1 = 0 and r2 = 2 the order is 1, 0.
    const int order[2] = { r2 == 2 ? 1 : 0, r2 == 2 ? 0 : 1 };

    for (const auto b : order)
    {
        auto& bus = auxBuffers[(size_t) b];
        juce::AudioBuffer<float> busView (bus.getArrayOfWritePointers(), 2, n);

        const auto on = blockRefs.busOn[(size_t) b].on();
        if (on)
            processFxRack (b + 1, busView);

        const auto pan = juce::jlimit (-1.0f, 1.0f, modulatedValue (context, blockRefs.busPan[(size_t) b]));
        // Equal-power panning scaled to unity in the centre: pan 0 gives pi / 4 and a gain of 1 on
        // both sides, pan -1 gives about 1.414 left and 0 right.
        const auto angle = juce::MathConstants<float>::pi * (pan + 1.0f) / 4.0f;
        // A bus that is switched off gets a target of 0 and not an early exit, so the ramp below
        // fades it out over one piece.
        const auto level = on ? modulatedValue (context, blockRefs.busLevel[(size_t) b]) : 0.0f;
        const float gains[2] = { level * juce::MathConstants<float>::sqrt2 * std::cos (angle),
                                 level * juce::MathConstants<float>::sqrt2 * std::sin (angle) };

        auto& previous = busGains[(size_t) b];
        for (int ch = 0; ch < 2; ++ch)
        {
            // Ramps from the gains the previous piece ended on, which avoids a step at the
            // boundary; they must be stored afterwards for the next one.
            busView.applyGainRamp (ch, 0, n, previous[(size_t) ch], gains[ch]);
            previous[(size_t) ch] = gains[ch];
        }

        const auto peak = juce::jmax (busView.getMagnitude (0, 0, n), busView.getMagnitude (1, 0, n));
        // The meter rises at once and falls by 15 % per piece: after a peak of 1.0, silence reads
        // 0.85, then 0.7225.
        busMeters[(size_t) b] = juce::jmax (0.85f * busMeters[(size_t) b], peak);
        engineMonitor.stageMeters[(size_t) b].store (busMeters[(size_t) b], std::memory_order_relaxed);

        auto& destination = routes[b] == 0 ? buffer : (routes[b] == 1 ? auxBuffers[2] : auxBuffers[(size_t) (1 - b)]);
        for (int ch = 0; ch < 2; ++ch)
            destination.addFrom (ch, 0, busView, ch, 0, n);
    }

    // The main rack runs once both buses have been added to the buffer. The direct buffer joins
    // below, after the rack, and so bypasses it.
    processFxRack (0, buffer);

    const auto g = modulatedValue (context, blockRefs.directLevel);
    auto& direct = auxBuffers[2];
    for (int ch = 0; ch < 2; ++ch)
        buffer.addFromWithRamp (ch, 0, direct.getReadPointer (ch), n, directGain, g);
    directGain = g;

    const auto directPeak = juce::jmax (direct.getMagnitude (0, 0, n), direct.getMagnitude (1, 0, n));
    directMeter = juce::jmax (0.85f * directMeter, directPeak);
    engineMonitor.stageMeters[2].store (directMeter, std::memory_order_relaxed);
}

void TavrinAudioProcessor::Subsystems::processFxRack (int rack, juce::AudioBuffer<float>& buffer) noexcept
{
    rackState.processRack (rack, buffer, blockLength, [this, rack] (std::array<Fx::Params, 3>& params) noexcept
    {
        const auto r = (size_t) rack;
        const auto active = engineMonitor.modulationActive.load (std::memory_order_relaxed);
        const auto lastNote = synth.getLastNote();
        // Equal temperament from note 69 at 440 Hz, so note 57 gives 220 Hz. Before any note has
        // been played, middle C stands in.
        const auto keyTrackHz = lastNote < 0 ? 261.63f : (float) (440.0 * std::exp2 ((lastNote - 69) / 12.0));
        const auto noteOnCount = (int) synth.getNoteOnCounter();
        const auto offline = processor.isNonRealtime();
        for (int instance = 0; instance < 3; ++instance)
        {
            // The references lie rack by rack, three to each: rack 2, instance 1 is entry 7.
            fxParamRefs[r * 3 + (size_t) instance].snapshot (params[(size_t) instance], &processor, active, blockTempoBpm, keyTrackHz, noteOnCount);
            params[(size_t) instance].conv.offline = offline;
        }
    });
}

// Swapping exchanges the contents without copying events. With any choice other than 1 or 2 the
// host gets no MIDI, not even its own input back.
void TavrinAudioProcessor::Subsystems::chooseMidiOutput (juce::MidiBuffer& midi) noexcept
{
    switch (arpSlots.midiOutChoice())
    {
        case 1:  midi.swapWith (scratchMidi[clipOut]); break;
        case 2:  midi.swapWith (blockRefs.arpAdvOn.on() ? scratchMidi[arpMidiOut] : scratchMidi[transposedClipOut]); break;
        default: midi.clear(); break;
    }
}

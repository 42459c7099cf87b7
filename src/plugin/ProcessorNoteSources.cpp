#include "plugin/ProcessorSubsystems.h"

#include "params/ParamIds.h"

// The block's note sources around the clip player: auditions, the on-screen keyboard,
// trigger-octave keys, previews, the on-screen wheels, transposition and scale, note
// stacking; then the controllers of the block with MIDI learn and MPE, and the
// arpeggiator's key zone. Every stage works on the block's MIDI in place; a stage that
// rewrites or drops events builds the result in its scratch buffer and copies it back, so
// the host's buffer and the scratch buffers keep the room they were given.

namespace
{
    /** Zone-map entry of a note that went past the arpeggiator; -1 is no entry. */
    constexpr int8_t bypassedArpeggiator = -2;

    /** Allowed pitch classes above the key, bit k for k semitones, one row per "scaleType". */
    constexpr std::array<uint16_t, 11> scaleMasks {
        0b111111111111,     // Off
        0b101010110101,     // Major: 0 2 4 5 7 9 11
        0b010110101101,     // Minor: 0 2 3 5 7 8 10
        0b100110101101,     // Harmonic Minor: 0 2 3 5 7 8 11
        0b011010101101,     // Dorian: 0 2 3 5 7 9 10
        0b010110101011,     // Phrygian: 0 1 3 5 7 8 10
        0b101011010101,     // Lydian: 0 2 4 6 7 9 11
        0b011010110101,     // Mixolydian: 0 2 4 5 7 9 10
        0b001010010101,     // Pentatonic Major: 0 2 4 7 9
        0b010010101001,     // Pentatonic Minor: 0 3 5 7 10
        0b010011101001,     // Blues: 0 3 5 6 7 10
    };

    /** The channel of a message as an index 0..15; system messages count as channel 1. */
    int channelIndex (const juce::MidiMessage& message) noexcept
    {
        return juce::jlimit (1, 16, message.getChannel()) - 1;
    }

    bool isAllNotesOrSoundOff (const juce::MidiMessage& message) noexcept
    {
        return message.isAllNotesOff() || message.isAllSoundOff();
    }

    /** Channel messages have at most 3 bytes. Longer events (system exclusive) pass every
        stage untouched and are never copied into a juce::MidiMessage, which would
        allocate for them. */
    bool isLongEvent (const juce::MidiMessageMetadata& event) noexcept
    {
        return event.numBytes > 3;
    }

    void addRaw (juce::MidiBuffer& target, const juce::MidiMessageMetadata& event)
    {
        target.addEvent (event.data, event.numBytes, event.samplePosition);
    }

    /** Replaces the events of target with those of source, keeping target's storage. The
        results of the filtering stages are never longer than their input, so this does
        not allocate. */
    void replaceContents (juce::MidiBuffer& target, const juce::MidiBuffer& source)
    {
        // A buffer is its bytes, already in time order: one copy, where adding the events
        // one by one would search the growing buffer for every one of them.
        target.clear();
        target.data.addArray (source.data.begin(), source.data.size());
    }

    /** Copies source into target, each note-on and note-off (status 0x80..0x9F) with the
        note that noteFor gives it. Returns true when any note changed. */
    template <typename NoteFor>
    bool copyWithNotes (const juce::MidiBuffer& source, juce::MidiBuffer& target, NoteFor&& noteFor)
    {
        target.clear();
        auto changed = false;

        for (const auto event : source)
        {
            if (isLongEvent (event))
            {
                addRaw (target, event);
                continue;
            }

            auto message = event.getMessage();
            if (message.isNoteOnOrOff())
            {
                const auto note = noteFor (message);
                if (note != message.getNoteNumber())
                {
                    message.setNoteNumber (note);
                    changed = true;
                }
            }
            target.addEvent (message, event.samplePosition);
        }

        return changed;
    }

    /** The note a key sends into the zone lowNote..highNote, or -1 when it stays outside.
        With fold on, a key below is raised by octaves to the first note at or above the
        zone's bottom, then a key above is lowered to the first note at or below its top;
        it is in only if that is still inside. */
    int noteInZone (int note, int lowNote, int highNote, bool fold) noexcept
    {
        if (note >= lowNote && note <= highNote)
            return note;

        if (! fold)
            return -1;

        while (note < lowNote)
            note += 12;
        while (note > highNote)
            note -= 12;

        return note >= lowNote ? note : -1;
    }
}

//==============================================================================
TavrinAudioProcessor::Subsystems::NoteSourceRefs::NoteSourceRefs (juce::AudioProcessorValueTreeState& state)
    : transpose (state.getRawParameterValue (ParamIds::transpose.getParamID())),
      scaleType (state.getRawParameterValue (ParamIds::scaleType.getParamID())),
      scaleKey (state.getRawParameterValue (ParamIds::scaleKey.getParamID())),
      seqRate (state.getRawParameterValue (ParamIds::seqRate.getParamID())),
      seqSteps (state.getRawParameterValue (ParamIds::seqSteps.getParamID())),
      arpDir (state.getRawParameterValue (ParamIds::arpDir.getParamID())),
      arpOct (state.getRawParameterValue (ParamIds::arpOct.getParamID()))
{
}

int TavrinAudioProcessor::snapToScale (int note, int scaleType, int key) noexcept
{
    const auto mask = scaleMasks[(size_t) juce::jlimit (0, (int) scaleMasks.size() - 1, scaleType)];
    const auto allowed = [mask, key] (int n) { return (mask >> (((n - key) % 12 + 12) % 12) & 1) != 0; };

    for (int i = 0; i < 12; ++i)
    {
        if (note - i >= 0 && allowed (note - i))
            return note - i;
        if (note + i <= 127 && allowed (note + i))
            return note + i;
    }

    return note;
}

/** [audio] A note moved by "transpose" (clamped to 0..127) and snapped to the block's
    scale when one is chosen. */
int TavrinAudioProcessor::Subsystems::transposeAndSnap (int note) const noexcept
{
    const auto moved = juce::jlimit (0, 127, note + blockScale.transpose);
    return blockScale.scaleType >= 1 ? snapToScale (moved, blockScale.scaleType, blockScale.key) : moved;
}

//==============================================================================
void TavrinAudioProcessor::Subsystems::runNoteSourcesBeforeClips (juce::MidiBuffer& midi, int numSamples) noexcept
{
    previewPlayer.runAuditions (midi, numSamples, currentSampleRate);
    runOnScreenKeyboard (midi, numSamples);

    if (blockRefs.arpAdvOn.on() || blockRefs.clipOn.on())
        runTriggerOctaveKeys (midi);

    previewPlayer.runPreviewNote (midi, numSamples, currentSampleRate);
}

void TavrinAudioProcessor::Subsystems::runNoteSourcesAfterClips (juce::MidiBuffer& midi, int) noexcept
{
    addWheelRequests (midi);

    blockScale.transpose = ParamRead::index (noteSourceRefs.transpose);
    blockScale.scaleType = juce::jlimit (0, (int) scaleMasks.size() - 1, ParamRead::index (noteSourceRefs.scaleType));
    blockScale.key = juce::jlimit (0, 11, ParamRead::index (noteSourceRefs.scaleKey));

    transposeNotes (midi);
    stackNotes (midi);
}

//==============================================================================
void TavrinAudioProcessor::Subsystems::runOnScreenKeyboard (juce::MidiBuffer& midi, int numSamples) noexcept
{
    auto& events = scratchMidi[keyboardEvents];
    events.clear();

    // First the keys clicked on screen, then the block's notes so far, which the keyboard
    // shows as held.
    processor.keyboardState.processNextMidiBuffer (events, 0, numSamples, true);
    processor.keyboardState.processNextMidiBuffer (midi, 0, numSamples, false);

    if (events.isEmpty())
        return;

    mergeKeyboardMidi (events);
    midi.addEvents (events, 0, -1, 0);
}

/** [audio] Keeps the on-screen keyboard's events consistent with the keys it holds: a
    repeated note-on is preceded by a note-off, a note-off of a key it does not hold is
    dropped, and controllers 120 and 123 forget the channel's keys. */
void TavrinAudioProcessor::Subsystems::mergeKeyboardMidi (juce::MidiBuffer& events) noexcept
{
    auto& merged = scratchMidi[keyboardMerge];
    merged.clear();
    auto changed = false;

    for (const auto event : events)
    {
        if (isLongEvent (event))
        {
            addRaw (merged, event);
            continue;
        }

        const auto message = event.getMessage();
        const auto position = event.samplePosition;
        auto& row = keyboardNoteStates[(size_t) channelIndex (message)];

        if (message.isNoteOn())
        {
            auto& held = row[(size_t) message.getNoteNumber()];
            if (held != 0)
            {
                merged.addEvent (juce::MidiMessage::noteOff (message.getChannel(), message.getNoteNumber(), (juce::uint8) 0), position);
                changed = true;
            }
            held = 1;
        }
        else if (message.isNoteOff())
        {
            auto& held = row[(size_t) message.getNoteNumber()];
            if (held == 0)
            {
                changed = true;
                continue;
            }
            held = 0;
        }
        else if (isAllNotesOrSoundOff (message))
        {
            row.fill (0);
        }

        merged.addEvent (message, position);
    }

    if (changed)
        events.swapWith (merged);
}

void TavrinAudioProcessor::Subsystems::runTriggerOctaveKeys (juce::MidiBuffer& midi) noexcept
{
    const auto arpOctave = blockRefs.arpAdvOn.on() ? arpSlots.triggerOctave() : -1;
    const auto clipOctave = blockRefs.clipOn.on() ? clipBankOwner.triggerOctave() : -1;

    if (arpOctave < 0 && clipOctave < 0)
        return;

    const auto slotIn = [] (int octave, int note) { return octave >= 0 && note >= 12 * octave && note < 12 * octave + 12 ? note - 12 * octave : -1; };

    auto& kept = scratchMidi[triggerOctaveOut];
    kept.clear();
    auto removed = false;

    for (const auto event : midi)
    {
        if (isLongEvent (event))
        {
            addRaw (kept, event);
            continue;
        }

        const auto message = event.getMessage();

        if (message.isNoteOnOrOff())
        {
            const auto arpSlot = slotIn (arpOctave, message.getNoteNumber());
            const auto clipSlot = slotIn (clipOctave, message.getNoteNumber());

            if (message.isNoteOn())
            {
                if (arpSlot >= 0)
                    arpEngine.pendingSlot.store (arpSlot);
                if (clipSlot >= 0)
                    clipBankOwner.player().clipCommands[(size_t) clipSlot].store (3);
            }

            // The keys of these octaves only launch; they never reach the voices.
            if (arpSlot >= 0 || clipSlot >= 0)
            {
                removed = true;
                continue;
            }
        }

        kept.addEvent (message, event.samplePosition);
    }

    if (removed)
        replaceContents (midi, kept);
}

//==============================================================================
void TavrinAudioProcessor::Subsystems::addWheelRequests (juce::MidiBuffer& midi) noexcept
{
    if (const auto wheel = processor.pitchWheelRequest.exchange (-1); wheel >= 0)
        midi.addEvent (juce::MidiMessage::pitchWheel (1, wheel & 0x3fff), 0);

    if (const auto modWheel = processor.modWheelRequest.exchange (-1); modWheel >= 0)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, modWheel & 127), 0);
}

void TavrinAudioProcessor::Subsystems::transposeNotes (juce::MidiBuffer& midi) noexcept
{
    // The clip notes for the MIDI output are transposed as they are; only the block's
    // notes, which the voices play, remember where each note went.
    copyWithNotes (scratchMidi[clipOut], scratchMidi[transposedClipOut],
                   [this] (const juce::MidiMessage& m) { return transposeAndSnap (m.getNoteNumber()); });

    if (blockScale.transpose == 0 && blockScale.scaleType < 1 && ! mappedNotesOutstanding)
        return;

    const auto noteFor = [this] (const juce::MidiMessage& m)
    {
        auto& entry = inputMappedNotes[(size_t) channelIndex (m)][(size_t) m.getNoteNumber()];

        if (m.isNoteOn())
        {
            entry = (int8_t) transposeAndSnap (m.getNoteNumber());
            mappedNotesOutstanding = true;
            return (int) entry;
        }

        // A note-off ends the note its note-on was sent as, even after the transposition
        // or the scale changed in between.
        const auto sentAs = entry >= 0 ? (int) entry : m.getNoteNumber();
        entry = -1;
        return sentAs;
    };

    if (copyWithNotes (midi, scratchMidi[transposeOut], noteFor))
        replaceContents (midi, scratchMidi[transposeOut]);
}

void TavrinAudioProcessor::Subsystems::stackNotes (juce::MidiBuffer& midi) noexcept
{
    // Two sources holding one key (the host and a clip, say) sound it until the last of
    // their note-offs.
    auto& kept = scratchMidi[noteStackOut];
    kept.clear();
    auto dropped = false;

    // Most blocks drop nothing and keep midi as it is: the kept list is only written from
    // the first dropped event on, when it gets the events before that one first.
    auto index = 0;
    auto keep = [&] (const juce::MidiMessageMetadata& event)
    {
        if (dropped)
            addRaw (kept, event);
    };

    for (const auto event : midi)
    {
        const auto position = index++;

        if (isLongEvent (event))
        {
            keep (event);
            continue;
        }

        const auto message = event.getMessage();

        if (message.isNoteOn())
        {
            auto& count = inputNoteCounts[(size_t) channelIndex (message)][(size_t) message.getNoteNumber()];
            if (count < 255)
                ++count;
        }
        else if (message.isNoteOff())
        {
            auto& count = inputNoteCounts[(size_t) channelIndex (message)][(size_t) message.getNoteNumber()];
            if (count >= 2)
            {
                --count;
                if (! dropped)
                {
                    auto before = 0;
                    for (const auto earlier : midi)
                        if (before++ < position)
                            addRaw (kept, earlier);
                    dropped = true;
                }
                continue;
            }
            count = 0;
        }
        else if (isAllNotesOrSoundOff (message))
        {
            for (auto& row : inputNoteCounts)
                row.fill (0);
        }

        keep (event);
    }

    if (dropped)
        replaceContents (midi, kept);
}

//==============================================================================
void TavrinAudioProcessor::Subsystems::readControllers (const juce::MidiBuffer& midi) noexcept
{
    const auto mpe = engineSettings.isMpeEnabled();

    for (const auto event : midi)
    {
        if (isLongEvent (event))
            continue;

        const auto message = event.getMessage();
        const auto channel = channelIndex (message);

        // With MPE on, only the master channel 1 moves the global bend and aftertouch; the
        // other channels' messages still reach their voices.
        const auto global = ! mpe || channel == 0;

        if (message.isPitchWheel())
        {
            if (global)
            {
                lastPitchBend = (float) (message.getPitchWheelValue() - 8192) / 8192.0f;
                processor.pitchWheelReadout.store (lastPitchBend, std::memory_order_relaxed);
            }
        }
        else if (message.isChannelPressure())
        {
            const auto pressure = (float) message.getChannelPressureValue() / 127.0f;
            channelPressure[(size_t) channel] = pressure;
            if (global)
                aftertouchValue = pressure;
        }
        else if (message.isAftertouch())
        {
            if (! mpe)
                aftertouchValue = (float) message.getAfterTouchValue() / 127.0f;
        }
        else if (message.isController())
        {
            const auto controller = message.getControllerNumber();
            const auto value = (float) message.getControllerValue() / 127.0f;

            if (controller == 1)
                modWheelValue = value;
            else if (controller == 74)
                channelSlide[(size_t) channel] = value;

            if (controller < 120)
                midiMapState.applyController (controller, value);
        }
    }

    const auto range = ParamRead::value (lastPitchBend >= 0.0f ? voiceParamRefs.pbUp : voiceParamRefs.pbDown);
    engineState.globalBendSemitones = lastPitchBend * range;
}

//==============================================================================
/** [audio] Splits midi by the arpeggiator's key and velocity window: notes inside it
    (folded by octaves when asked) stay in midi as the arpeggiator's input, the others
    and their note-offs go to the bypass buffer (scratchMidi[arpBypassNotes]). */
void TavrinAudioProcessor::Subsystems::arpKeyZone (juce::MidiBuffer& midi) noexcept
{
    const auto lowNote = juce::jlimit (0, 127, ParamRead::index (kmapArpRefs[0]));
    const auto highNote = juce::jlimit (0, 127, ParamRead::index (kmapArpRefs[1]));
    const auto lowVelocity = ParamRead::index (kmapArpRefs[2]);
    const auto highVelocity = ParamRead::index (kmapArpRefs[3]);
    const auto fold = ParamRead::on (kmapArpRefs[4]);

    auto& zone = scratchMidi[arpZoneOut];
    auto& bypass = scratchMidi[arpBypassNotes];
    zone.clear();
    bypass.clear();

    for (const auto event : midi)
    {
        if (isLongEvent (event))
        {
            addRaw (zone, event);
            continue;
        }

        auto message = event.getMessage();
        const auto position = event.samplePosition;

        if (message.isNoteOn())
        {
            auto& entry = keyMapNotes[(size_t) channelIndex (message)][(size_t) message.getNoteNumber()];
            const auto velocity = (int) message.getVelocity();
            const auto note = velocity >= lowVelocity && velocity <= highVelocity
                                ? noteInZone (message.getNoteNumber(), lowNote, highNote, fold)
                                : -1;

            if (note >= 0)
            {
                entry = (int8_t) note;
                message.setNoteNumber (note);
                zone.addEvent (message, position);
            }
            else
            {
                entry = bypassedArpeggiator;
                bypass.addEvent (message, position);
            }
        }
        else if (message.isNoteOff())
        {
            auto& entry = keyMapNotes[(size_t) channelIndex (message)][(size_t) message.getNoteNumber()];

            if (entry == bypassedArpeggiator)
            {
                bypass.addEvent (message, position);
            }
            else
            {
                if (entry >= 0)
                    message.setNoteNumber (entry);
                zone.addEvent (message, position);
            }

            entry = -1;
        }
        else
        {
            zone.addEvent (message, position);
        }
    }

    replaceContents (midi, zone);
}

/** [audio] After the arpeggiator ran: adds the bypassed notes back into midi, merges
    the note expressions (mergeNoteExpressions) and snaps the notes of midi and of the
    arpeggiator's MIDI output to the scale. arpExpressions: the arpeggiator's 16
    per-channel entries, or nullptr when it has none. */
void TavrinAudioProcessor::Subsystems::finishArpeggiatorNotes (juce::MidiBuffer& midi, const NoteExpression* arpExpressions) noexcept
{
    const auto& bypass = scratchMidi[arpBypassNotes];
    if (! bypass.isEmpty())
        midi.addEvents (bypass, 0, -1, 0);

    mergeNoteExpressions (arpExpressions);

    if (blockScale.scaleType < 1)
        return;

    const auto snap = [this] (const juce::MidiMessage& m) { return snapToScale (m.getNoteNumber(), blockScale.scaleType, blockScale.key); };

    for (auto* buffer : { &midi, &scratchMidi[arpMidiOut] })
        if (copyWithNotes (*buffer, scratchMidi[scaleOut], snap))
            replaceContents (*buffer, scratchMidi[scaleOut]);
}

/** [audio] Per channel, the arpeggiator's expression entry when it is active, else the
    clip player's (inactive when the clips are off); the voices then read the merged
    entries. */
void TavrinAudioProcessor::Subsystems::mergeNoteExpressions (const NoteExpression* arpExpressions) noexcept
{
    // A channel nobody drives reads as all zero, which the voices take as inactive.
    constexpr NoteExpression none { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    const auto* clipExpressions = blockRefs.clipOn.on() ? clipBankOwner.player().expressions.data() : nullptr;

    for (size_t ch = 0; ch < mergedNoteExpressions.size(); ++ch)
    {
        if (arpExpressions != nullptr && arpExpressions[ch].active > 0.5f)
            mergedNoteExpressions[ch] = arpExpressions[ch];
        else
            mergedNoteExpressions[ch] = clipExpressions != nullptr ? clipExpressions[ch] : none;
    }

    engineState.noteExpressions = mergedNoteExpressions.data();
}

/*
 * Turns held keys into generated notes by walking each block sample by sample. Incoming messages
 * update the held and latched lists, the current slot's classic or pattern step reads whichever
 * list is in use, and notes begin and end through startNote and stopNote, which keep the sounding
 * table and the per-note counts in line. The clock now counts samples across blocks and is what
 * all due times are compared with. At the end of a block the output replaces the input and the
 * state is published through atomics for other threads to read.
 */
#include "sequencer/arp/ArpEngine.h"

#include <cmath>

namespace ArpAdv
{
    void addOrUpdateHeldNote (NoteList& list, int note, int velocity) noexcept
    {
        // A note already in the list keeps its place and only takes the new velocity, so a pitch
        // never appears twice. When the list is full a new note is dropped.
        for (int i = 0; i < list.size; ++i)
        {
            if (list.items[(size_t) i].note == note)
            {
                list.items[(size_t) i].velocity = velocity;
                return;
            }
        }

        if (list.size < maxHeldNotes)
            list.items[(size_t) list.size++] = { note, velocity };
    }

    Engine::Engine()
    {
        rateTable();    // built here, so the audio thread never builds it
        output.ensureSize ((size_t) reservedMidiBytes);
        scratch.ensureSize ((size_t) reservedMidiBytes);
    }

    void Engine::prepare (double newSampleRate) noexcept
    {
        // A rate of zero or less is ignored and the previous one stays, because the rate is used
        // as a divisor for times and step lengths.
        if (newSampleRate > 0.0)
            sampleRate = newSampleRate;
    }

    //==============================================================================
    void Engine::process (juce::MidiBuffer& midi, int numSamples, const Transport& transport,
                          const EngineInput& input, juce::MidiBuffer* midiOut) noexcept
    {
        currentMidiOut = midiOut;

        if (! input.on)
        {
            processOff (midi, midiOut);
            return;
        }

        // Results are collected in a separate buffer because midi is still being iterated; the two
        // are swapped at the end.
        output.clear();
        wasOn = true;

        // The exchange takes the request and clears it in one operation, so a request stored at
        // the same moment is either taken now or left for the next block. Too large an index is
        // clamped to the last slot.
        if (const auto request = pendingSlot.exchange (-1); request >= 0)
            nextSlot = std::min (request, numSlots - 1);

        mods = input.mods;
        // The floor of 20 BPM keeps the division valid when the host reports no tempo. At 48 kHz
        // and 120 BPM a beat is 24000 samples.
        const auto tempo = std::max (transport.bpm, 20.0);
        const auto samplesPerBeat = sampleRate * 60.0 / tempo;
        // Recomputed each block, so edits to the bank and new modulation values take effect
        // without a slot switch.
        current = applySlotModulation (bank[currentSlot], mods);

        const auto n = std::max (numSamples, 0);
        auto event = midi.cbegin();
        const auto end = midi.cend();

        for (int s = 0; s < n; ++s)
        {
            // The order within a sample matters. The slot switches first, so messages meet the new
            // settings; messages come before the step check, so a key pressed on this sample can
            // sound on it; due notes end before new ones start, so a repeated pitch gets its
            // note-off first; strums come last, so one queued by this sample's step with no delay
            // still starts now.
            switchSlotIfDue (s, transport, input, samplesPerBeat);

            for (; event != end && (*event).samplePosition <= s; ++event)
                handleInputMessage ((*event).data, (*event).numBytes, s);

            if (playing && current.rtRate && now >= nextRetriggerTime)
            {
                // restart() leaves nextStepTime alone, so a timed retrigger begins the order again
                // while the steps stay on their grid.
                restart();
                if (current.velRetrig)
                    glide = (float) lastVelocity;
                const auto beats = legacyRateBeats[(size_t) juce::jlimit (0, 8, current.rtRateIdx)];
                nextRetriggerTime = now + std::max ((juce::int64) 1, (juce::int64) (samplesPerBeat * beats));
            }

            endDueNotes (midiOut, s);

            if (playing)
            {
                if (current.shape == patternMode)
                    runPatternStep (midiOut, s, samplesPerBeat);
                else if (now >= nextStepTime)
                    runClassicStep (midiOut, s, transport, samplesPerBeat);
            }

            startDueStrums (midiOut, s);
            ++now;
        }

        // Messages placed past the block's end are still handled, at the last sample, or at 0 for
        // an empty block. The clock already stands at the next block's first sample, so a step
        // they trigger sounds there.
        for (; event != end; ++event)
            handleInputMessage ((*event).data, (*event).numBytes, std::max (n - 1, 0));

        for (int slot = 0; slot < numExpressionSlots; ++slot)
            if (expressionSlots[(size_t) slot].active)
                updateExpressionOutput (slot);

        midi.swapWith (output);
        publishStatus();
    }

    // Only the first block after switching off has work to do: it ends the sounding notes and
    // forgets all keys, latched notes and queued strums. Later blocks leave midi untouched and
    // just keep the status idle.
    void Engine::processOff (juce::MidiBuffer& midi, juce::MidiBuffer* midiOut) noexcept
    {
        output.clear();

        if (wasOn)
        {
            for (int i = 0; i < soundingCount; ++i)
            {
                const auto& entry = soundingNotes[(size_t) i];
                stopNote (midiOut, entry.note, entry.channel, 0);
            }

            // stopNote does not touch the table, so it is emptied here in one go after every entry
            // has had its note-off.
            soundingCount = 0;
            strumCount = 0;
            held.clear();
            latched.clear();
            heldKeyCount = 0;
            playing = false;
            started = false;
            noteCounts.fill (0);
            clearExpressionSlots();
            publishSoundingNotes();

            if (! output.isEmpty())
            {
                scratch.clear();
                // The note-offs are merged before the input. Events at the same sample keep the
                // order in which they were added, so a new note-on at sample 0 follows them and is
                // not cut off.
                for (const auto e : output)
                    if (e.samplePosition >= 0)
                        scratch.addEvent (e.data, e.numBytes, e.samplePosition);
                for (const auto e : midi)
                    if (e.samplePosition >= 0)
                        scratch.addEvent (e.data, e.numBytes, e.samplePosition);
                midi.swapWith (scratch);
            }
        }

        wasOn = false;
        status.playing.store (false);
        status.patternPlayhead.store (-1.0);
        status.rowLights.store (0);
        for (auto& word : status.heldKeys)
            word.store (0);
    }

    // Called for each sample, so a switch lands exactly on the grid. Without a grid, or with the
    // transport stopped, a pending slot is taken at once.
    void Engine::switchSlotIfDue (int sample, const Transport& transport, const EngineInput& input, double samplesPerBeat) noexcept
    {
        if (nextSlot < 0)
        {
            launchBoundary = -1;
            return;
        }

        const auto q = launchQuantBeats[(size_t) juce::jlimit (0, numLaunchQuants - 1, input.launchQuant)];
        if (q > 0.0 && transport.isPlaying)
        {
            // k numbers the grid cell this sample lies in. The first call stores it and the switch
            // waits until it changes: with q = 4, a request at beat 3.9 stores 0 and switches at
            // beat 4.0, where k becomes 1. The small addition keeps rounding errors from placing a
            // boundary one sample late.
            const auto k = (juce::int64) std::floor ((sample / samplesPerBeat + transport.ppqPosition) / q + 1.0e-9);
            if (launchBoundary == -1 || launchBoundary == k)
            {
                launchBoundary = k;
                return;
            }
        }

        currentSlot = nextSlot;
        nextSlot = -1;
        launchBoundary = -1;
        current = applySlotModulation (bank[currentSlot], mods);

        if (current.rtLaunch && playing)
        {
            restart();
            glide = (float) lastVelocity;
        }
        else
        {
            // Without a retrigger the classic position and repeat count carry over into the new
            // slot; runClassicStep wraps the position if the new cycle is shorter.
            started = false;
        }
    }

    // Rewinds the cycle but not the step clock. A caller that wants the first note immediately
    // must also set nextStepTime. Emptying the shuffles forces a new random order, while the last
    // random picks survive, so kind 15 still avoids repeating the note before the restart.
    void Engine::restart() noexcept
    {
        stepPosition = 0;
        repeatCounter = 0;
        finished = false;
        started = false;
        noteShuffle.clear();
        rowShuffle.clear();
    }

    //==============================================================================
    void Engine::handleInputMessage (const uint8_t* data, int numBytes, int sample) noexcept
    {
        const auto pass = [&] { output.addEvent (data, numBytes, sample); };

        if (numBytes < 1)
            return;

        const auto kind = data[0] & 0xf0;
        const auto note = numBytes > 1 ? data[1] & 0x7f : 0;
        const auto value = numBytes > 2 ? data[2] & 0x7f : 0;

        // A note-on with velocity 0 is a note-off in MIDI, so it fails this test and is handled by
        // the next branch.
        if (kind == 0x90 && value > 0 && numBytes >= 3)
        {
            lastNoteOnTime = now;
            lastVelocity = value;
            // The first key after all were released starts a new latched chord. After C and E are
            // played and let go, latched still holds both; pressing G then leaves only G, while
            // pressing G with E still down adds to them.
            const auto first = heldKeyCount == 0;
            ++heldKeyCount;
            if (first)
                latched.clear();
            addOrUpdateHeldNote (held, note, value);
            addOrUpdateHeldNote (latched, note, value);

            if (! playing)
            {
                playing = true;
                finished = false;
                restart();
                // The step is due on this very sample, and process checks for steps after handling
                // messages, so the first note sounds without delay.
                nextStepTime = now;
                stepCounter = 0;
                glide = (float) value;
                const auto beats = legacyRateBeats[(size_t) juce::jlimit (0, 8, current.rtRateIdx)];
                // At least one sample must lie between retriggers, so that the next time is always
                // ahead of the clock.
                nextRetriggerTime = now + std::max ((juce::int64) 1, (juce::int64) (beats * sampleRate * 60.0 / 120.0));
            }
            else if (finished || (holding() && first))
            {
                restart();
                nextStepTime = now;
                stepCounter = 0;
                glide = (float) value;
            }
            else if (current.rtNote || (current.rtFirst && first))
            {
                restart();
                if (current.velRetrig)
                    glide = (float) value;
            }

            if (current.thru)
                pass();
        }
        else if ((kind == 0x80 || kind == 0x90) && numBytes >= 3)
        {
            // Stops at zero, since a note-off may arrive without its note-on, for example when the
            // key went down while the engine was off.
            heldKeyCount = std::max (0, heldKeyCount - 1);
            for (int i = 0; i < held.size; ++i)
            {
                if (held.items[(size_t) i].note == note)
                {
                    // Closing the gap keeps the remaining keys in the order they were played. The
                    // latched list is left alone, which is what lets notes outlast their keys.
                    for (int j = i + 1; j < held.size; ++j)
                        held.items[(size_t) (j - 1)] = held.items[(size_t) j];
                    --held.size;
                    break;
                }
            }

            if (current.thru)
                pass();
        }
        else if (kind == 0xb0 && note == 64 && numBytes >= 3)
        {
            // The pedal is consumed here and not passed on. While it is down, listInUse() returns
            // the latched list; lifting it falls back to the keys really held, unless latch is on.
            sustain = value >= 64;
        }
        else
        {
            pass();
        }
    }

    //==============================================================================
    void Engine::startNote (juce::MidiBuffer* midiOut, int note, int velocity, int sample, double length, int channel, int row) noexcept
    {
        note = juce::jlimit (0, 127, note);
        velocity = juce::jlimit (1, 127, velocity);
        channel = juce::jlimit (1, 16, channel);

        // The same pitch still sounding on this channel is ended first. Otherwise the older
        // entry's note-off would arrive later and cut the new note short.
        for (int i = 0; i < soundingCount; ++i)
        {
            const auto& entry = soundingNotes[(size_t) i];
            if (entry.note == note && entry.channel == channel)
            {
                stopNote (midiOut, note, channel, sample);
                removeSounding (i);
                break;
            }
        }

        // A full table ends the note that would end soonest, so every note-on sent can be ended.
        if (soundingCount >= maxSounding)
        {
            auto soonest = 0;
            for (int i = 1; i < soundingCount; ++i)
                if (soundingNotes[(size_t) i].offTime < soundingNotes[(size_t) soonest].offTime)
                    soonest = i;
            const auto entry = soundingNotes[(size_t) soonest];
            stopNote (midiOut, entry.note, entry.channel, sample);
            removeSounding (soonest);
        }

        const uint8_t on[3] = { (uint8_t) (0x90 + channel - 1), (uint8_t) note, (uint8_t) velocity };
        output.addEvent (on, 3, sample);
        if (midiOut != nullptr)
            midiOut->addEvent (on, 3, sample);

        // A note lasts at least one sample, so its note-off never falls due on the sample where it
        // starts.
        const auto samples = std::max ((juce::int64) 1, (juce::int64) length);
        soundingNotes[(size_t) soundingCount++] = { note, channel, now + samples, row };
        if (noteCounts[(size_t) note] < 255)
            ++noteCounts[(size_t) note];

        // The ring records recent notes in seconds on the same clock as status.engineTime. The
        // index is stored last, once the entry's fields are written.
        auto index = status.ringIndex.load();
        auto& ring = status.ring[(size_t) juce::jlimit (0, Status::ringSize - 1, index)];
        ring.note.store (note);
        ring.velocity.store (velocity);
        ring.start.store ((float) ((double) now / sampleRate));
        ring.length.store ((float) std::min (length / sampleRate, 60.0));
        status.ringIndex.store ((index + 1) % Status::ringSize);
    }

    // Sends the note-off and lowers the count, but leaves the entry in the sounding table. Callers
    // must remove it as well, or the note would be ended a second time.
    void Engine::stopNote (juce::MidiBuffer* midiOut, int note, int channel, int sample) noexcept
    {
        channel = juce::jlimit (1, 16, channel);
        if (channel >= 2)
            expressionSlots[(size_t) (channel - 2)].sounding = false;

        const uint8_t off[3] = { (uint8_t) (0x80 + channel - 1), (uint8_t) juce::jlimit (0, 127, note), 0 };
        output.addEvent (off, 3, sample);
        if (midiOut != nullptr)
            midiOut->addEvent (off, 3, sample);

        auto& count = noteCounts[(size_t) juce::jlimit (0, 127, note)];
        if (count > 0)
            --count;
    }

    // Fills the gap with the last entry, so removal takes constant time but does not keep the
    // order. Loops that remove must look at the same index again, and must copy the entry
    // beforehand if they still need it.
    void Engine::removeSounding (int index) noexcept
    {
        soundingNotes[(size_t) index] = soundingNotes[(size_t) (soundingCount - 1)];
        --soundingCount;
    }

    void Engine::endDueNotes (juce::MidiBuffer* midiOut, int sample) noexcept
    {
        for (int i = 0; i < soundingCount;)
        {
            const auto entry = soundingNotes[(size_t) i];
            if (entry.offTime <= now)
            {
                stopNote (midiOut, entry.note, entry.channel, sample);
                removeSounding (i);     // the moved entry is examined next
            }
            else
            {
                ++i;
            }
        }
    }

    void Engine::startDueStrums (juce::MidiBuffer* midiOut, int sample) noexcept
    {
        for (int i = 0; i < strumCount;)
        {
            const auto strum = strums[(size_t) i];
            if (strum.start <= now)
            {
                // The strum is taken out of the queue before it starts, using the copy made above,
                // and the entry moved into its place is checked next.
                strums[(size_t) i] = strums[(size_t) (strumCount - 1)];
                --strumCount;
                startNote (midiOut, strum.note, strum.velocity, sample, strum.length, 1, strum.row);
            }
            else
            {
                ++i;
            }
        }
    }

    //==============================================================================
    void Engine::publishSoundingNotes() noexcept
    {
        // The 128 notes are packed into four words of 32 bits: note 60 is word 1, bit 28.
        for (int word = 0; word < 4; ++word)
        {
            uint32_t bits = 0;
            for (int bit = 0; bit < 32; ++bit)
                if (noteCounts[(size_t) (word * 32 + bit)] > 0)
                    bits |= 1u << bit;
            status.sounding[(size_t) word].store (bits);
        }
    }

    void Engine::publishStatus() noexcept
    {
        status.currentSlot.store (currentSlot);
        status.pendingSlot.store (nextSlot);
        status.playing.store (playing);
        status.engineTime.store ((double) now / sampleRate);

        auto playhead = -1.0;
        // The playhead is -1 unless a pattern is running. For a segment starting at 4 with length
        // 4 and 1 elapsed, it reads 5 forwards and 7 backwards.
        if (playing && started && current.shape == patternMode && ! finished)
            playhead = backwards ? segmentStart + segmentLength - elapsed : segmentStart + elapsed;
        status.patternPlayhead.store (playhead);

        juce::int64 lights = 0;
        for (int i = 0; i < soundingCount; ++i)
        {
            const auto row = soundingNotes[(size_t) i].row;
            // Rows -24..22 map to bits 0..46, so row 0 is bit 24. Other rows are skipped, which
            // also keeps the shift in range.
            if (row >= -24 && row <= 22)
                lights |= (juce::int64) 1 << (row + 24);
        }
        status.rowLights.store (lights);

        std::array<uint32_t, 4> keys {};
        // Shows the list the engine plays from, so latched notes stay marked after their keys are
        // released.
        for (const auto& entry : listInUse())
            keys[(size_t) (entry.note >> 5)] |= 1u << (entry.note & 31);
        for (size_t w = 0; w < keys.size(); ++w)
            status.heldKeys[w].store (keys[w]);

        publishSoundingNotes();
    }

    //==============================================================================
    bool Engine::holding() const noexcept
    {
        return current.latch || sustain;
    }

    const NoteList& Engine::listInUse() const noexcept
    {
        return holding() ? latched : held;
    }

    // An insertion sort by pitch that works inside the fixed-size list, so it needs no allocation
    // on the audio thread. The source keeps its playing order.
    void Engine::sortedCopy (const NoteList& source, NoteList& out) const noexcept
    {
        out = source;
        for (int i = 1; i < out.size; ++i)
        {
            const auto item = out.items[(size_t) i];
            auto j = i - 1;
            while (j >= 0 && out.items[(size_t) j].note > item.note)
            {
                out.items[(size_t) (j + 1)] = out.items[(size_t) j];
                --j;
            }
            out.items[(size_t) (j + 1)] = item;
        }
    }

    float Engine::nextGlideVelocity() noexcept
    {
        const auto value = glide;
        // Returns the present value, then moves part of the way to the target. From 100 with
        // velTarget 0.5 (63.5) and velDecay 1, the factor is 0.65 and the next value about 76.3.
        // The 0.05 keeps the glide moving even at velDecay 0.
        glide += (current.velTarget * 127.0f - glide) * (0.6f * current.velDecay * current.velDecay + 0.05f);
        return value;
    }

    // Slots and channel outputs are cleared together, so no output keeps a value from a curve that
    // no longer runs.
    void Engine::clearExpressionSlots() noexcept
    {
        for (auto& slot : expressionSlots)
            slot = ExpressionSlot {};
        for (auto& entry : expressions)
            entry = ChannelOutput { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    }
}

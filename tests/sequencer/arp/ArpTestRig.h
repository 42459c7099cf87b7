#pragma once

#include "sequencer/arp/ArpAdv.h"

#include <vector>

/** Drives an arpeggiator engine block by block at 48000 Hz and 120 BPM and collects the
    note events it puts out, with their absolute sample times. */
struct ArpRig
{
    struct Event
    {
        juce::int64 time = 0;
        bool on = false;
        int note = 0, velocity = 0, channel = 1;
        bool operator== (const Event&) const = default;
    };

    static constexpr double rate = 48000.0;

    explicit ArpRig (const ArpAdv::SlotParams& slot = {})
    {
        engine.prepare (rate);
        engine.bank.slots.fill (slot);
        input.on = true;
        midi.ensureSize (12296);
        midiOut.ensureSize (12296);
    }

    /** Runs one block with the given (sample, message) events; returns the note events. */
    std::vector<Event> block (int n, std::vector<std::pair<int, juce::MidiMessage>> events = {})
    {
        midi.clear();
        for (const auto& [sample, message] : events)
            midi.addEvent (message, sample);
        midiOut.clear();
        engine.setPatternBank (patterns.get());
        engine.process (midi, n, transport, input, &midiOut);

        std::vector<Event> notes;
        for (const auto e : midi)
        {
            const auto m = e.getMessage();
            if (m.isNoteOnOrOff())
                notes.push_back ({ clock + e.samplePosition, m.isNoteOn(), m.getNoteNumber(), m.getVelocity(), m.getChannel() });
        }
        clock += n;
        transport.ppqPosition += n / (rate * 60.0 / transport.bpm);
        return notes;
    }

    /** Runs total samples in blocks of blockSize and returns every note-on. */
    std::vector<Event> run (juce::int64 total, int blockSize = 512)
    {
        std::vector<Event> ons;
        for (juce::int64 done = 0; done < total; done += blockSize)
            for (const auto& e : block ((int) std::min<juce::int64> (blockSize, total - done)))
                if (e.on)
                    ons.push_back (e);
        return ons;
    }

    static std::vector<int> notesOf (const std::vector<Event>& events)
    {
        std::vector<int> notes;
        for (const auto& e : events)
            notes.push_back (e.note);
        return notes;
    }

    /** Holds the notes (note-ons at sample 0 of one block of n samples). */
    std::vector<Event> hold (std::initializer_list<int> notes, int n = 1, int velocity = 100)
    {
        std::vector<std::pair<int, juce::MidiMessage>> events;
        for (const auto note : notes)
            events.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) });
        return block (n, events);
    }

    void setPattern (const ArpAdv::Pattern& pattern)
    {
        auto bank = std::make_shared<ArpAdv::PatternBank>();
        bank->patterns.fill (pattern);
        patterns = bank;
    }

    ArpAdv::Engine engine;
    ArpAdv::Transport transport;
    ArpAdv::EngineInput input;
    juce::MidiBuffer midi, midiOut;
    std::shared_ptr<const ArpAdv::PatternBank> patterns;
    juce::int64 clock = 0;
};

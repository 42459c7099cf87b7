#pragma once

#include "sequencer/clip/ClipPlayer.h"

#include <gtest/gtest.h>

#include <vector>

/** Drives a ClipAdv::Player block by block with a transport that moves with the samples
    while it plays, and keeps every message the player sends with its absolute time. */
struct ClipPlayerRig
{
    struct Event
    {
        int64_t time;       ///< samples since the first block
        int sample;         ///< inside its block
        int status;         ///< status byte
        int data1;
        int data2;

        bool isNoteOn() const { return (status & 0xf0) == 0x90 && data2 > 0; }
        bool isNoteOff() const { return (status & 0xf0) == 0x80; }
        int channel() const { return (status & 0x0f) + 1; }
    };

    explicit ClipPlayerRig (double rate = 44100.0) : sampleRate (rate)
    {
        player.prepare (rate);
        settings.enabled = true;
        settings.poly = true;
        input.ensureSize (1 << 16);
        clipOut.ensureSize (1 << 16);
    }

    /** A clip of the given notes (start, length, pitch) over [0, end). */
    static ClipAdv::Clip clipOf (std::vector<std::tuple<double, double, int>> notes, double end = 4.0)
    {
        ClipAdv::Clip clip;
        clip.end = end;
        for (const auto& [start, length, pitch] : notes)
        {
            ClipAdv::Note note;
            note.start = start;
            note.length = length;
            note.pitch = pitch;
            clip.notes.push_back (note);
        }
        clip.sortNotes();
        return clip;
    }

    double samplesPerBeat() const { return sampleRate * 60.0 / transport.tempoBpm; }

    /** Runs one block with the events queued by addInput; returns the block's messages. */
    std::vector<Event> block (int n)
    {
        clipOut.clear();
        player.process (&bank, input, n, transport, settings, &clipOut);

        std::vector<Event> events;
        for (const auto e : clipOut)
        {
            Event ev { time + e.samplePosition, e.samplePosition, e.data[0], e.numBytes > 1 ? e.data[1] : 0, e.numBytes > 2 ? e.data[2] : 0 };
            events.push_back (ev);
            all.push_back (ev);
        }

        passed.clear();
        for (const auto e : input)
            passed.push_back ({ time + e.samplePosition, e.samplePosition, e.data[0], e.numBytes > 1 ? e.data[1] : 0, e.numBytes > 2 ? e.data[2] : 0 });

        input.clear();
        time += n;
        if (transport.playing)
            transport.ppqPosition += n / samplesPerBeat();
        return events;
    }

    void addInput (const juce::MidiMessage& m, int sample) { input.addEvent (m, sample); }

    static std::vector<Event> noteOns (const std::vector<Event>& events)
    {
        std::vector<Event> out;
        for (const auto& e : events)
            if (e.isNoteOn())
                out.push_back (e);
        return out;
    }

    double sampleRate;
    ClipAdv::Player player;
    ClipAdv::Bank bank;
    ClipAdv::Transport transport;
    ClipAdv::PlayerSettings settings;
    juce::MidiBuffer input, clipOut;
    std::vector<Event> all, passed;
    int64_t time = 0;
};

#pragma once

#include "sequencer/clip/ClipAdv.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace ArpAdv
{
    /** The settings of one arpeggiator slot. */
    struct SlotParams
    {
        int shape = 0;
        bool bpm = true;
        int rate = 12;
        float hz = 10.0f;
        bool trip = false, dot = false;
        int rshape = 0, shift = 0, range = 0;
        bool latch = false, thru = false;
        int offset = 0, repeats = 0;
        float gate = 1.0f, chance = 1.0f;
        bool pre = false;
        bool rtLaunch = true, rtRate = false, rtNote = false, rtFirst = false;
        int rtRateIdx = 2;
        bool velOn = false, velRetrig = false;
        float velDecay = 0.5f;
        int velTarget = 0;
        int transp = 0;
    };

    /** The parameters of the 12 slots. */
    using Bank = std::array<SlotParams, 12>;

    /** A step pattern: a clip with step and wrap settings. */
    struct Pattern : ClipAdv::Clip
    {
        int stepMode = 0;
        int wrap = 0;
        int wrapPitch = 0;
        int wrapRange = 0;
        bool trailing = false;
    };

    /** The default pattern, named "Init". */
    Pattern initPattern();

    /** An immutable bank of 12 patterns shared with the audio thread. */
    struct PatternBank
    {
        std::array<Pattern, 12> patterns;
    };

    /** The transport a block of the arpeggiator sees. */
    struct Transport
    {
        double tempoBpm = 120.0;
        double ppqPosition = 0.0;
        bool playing = false;
        float swing = 0.0f;
    };

    /** The per-block switches and modulated overrides of the arpeggiator. */
    struct BlockParams
    {
        bool on = false;
        int launchQuant = 11;
        std::array<float, 13> overrides {};
    };

    /** The arpeggiator engine: runs on the audio thread over the block's MIDI. */
    class Engine
    {
    public:
        Engine();

        /** [message] Sets the rate and empties every note list. */
        void prepare (double sampleRate) noexcept;

        /** [audio] Replaces the block's MIDI by the arpeggiated notes and copies them to output. */
        void process (const PatternBank* patterns, juce::MidiBuffer& midi, int numSamples,
                      const Transport& transport, const BlockParams& params, juce::MidiBuffer& output) noexcept;

        std::atomic<int> pendingSlot { -1 };
        Bank bank;

    private:
        double sampleRate = 44100.0;
        juce::Random random { 1234 };
    };
}

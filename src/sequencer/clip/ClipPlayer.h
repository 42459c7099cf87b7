#pragma once

#include "engine/NoteExpression.h"

#include "sequencer/clip/ClipAdv.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace ClipAdv
{
    /** The transport a block of the clip player sees. */
    struct Transport
    {
        double tempoBpm = 120.0;
        double ppqPosition = 0.0;
        bool playing = false;
        bool mpeOn = false;
        float mpeBendRange = 48.0f;
    };

    /** The clip settings of one block. */
    struct PlayerSettings
    {
        bool clipOn = false;
        bool poly = false;
        int selectedClip = 0;
        bool recording = false;
        int recordingClip = -1;
        bool extend = false;
        bool metronome = false;
        float length = 1.0f;
        int transpose = 0;
        float speed = 1.0f;
        int quantise = 0;
    };

    /** Per-channel note expression published by the player. */
    using NoteExpression = ::NoteExpression;

    /** A metronome tick inside the block. */
    struct Tick
    {
        int position = 0;
        bool accent = false;
    };

    /** Plays the clips of a bank into the block's MIDI. Audio thread only, except for
        its command atomics and prepare(). */
    class Player
    {
    public:
        Player();

        /** [message] Sets the rate and clears every play state. */
        void prepare (double sampleRate) noexcept;

        /** [audio] Merges the clips' notes into the block's MIDI and copies them to clipOutput. */
        void process (const Bank* bank, juce::MidiBuffer& midi, int numSamples, const Transport& transport,
                      const PlayerSettings& settings, juce::MidiBuffer& clipOutput) noexcept;

        std::array<std::atomic<int>, 12> clipCommands;
        std::array<float, 8> macroValues;
        std::array<NoteExpression, 16> expressions {};
        float volumeGain = 1.0f;
        std::array<Tick, 8> ticks {};
        int tickCount = 0;

    private:
        double sampleRate = 44100.0;
    };
}

/** A metronome click: 0.09 s of three decaying partials and a short noise burst.
    Sample rate at least 8000 Hz. [message] Allocates. */
std::vector<float> makeMetronomeClick (double sampleRate, float pitchHz, float gain);

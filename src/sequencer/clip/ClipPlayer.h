#pragma once

#include "engine/NoteExpression.h"

#include "sequencer/clip/ClipAdv.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace ClipAdv
{
    /** The host transport of one block of the clip player. */
    struct Transport
    {
        double tempoBpm = 120.0;
        /** Song position in quarter notes at the block start. */
        double ppqPosition = 0.0;
        bool playing = false;
    };

    /** The clip settings of one block, built by the block callback. */
    struct PlayerSettings
    {
        /** "clipOn": the player runs. */
        bool enabled = false;
        /** False (MONO): launching a clip stops every other clip. */
        bool poly = false;
        /** The clip played keys trigger, clamped to 0..11. */
        int selectedClip = 0;
        bool recording = false;
        /** The clip being recorded, -1 for none. */
        int recordTarget = -1;
        /** Recording lengthens the clip instead of wrapping. */
        bool extend = false;
        /** Metronome ticks wanted while recording. */
        bool metronome = false;
        /** Semitones added to every clip note. */
        int transpose = 0;
        /** Launch-quantisation row for all clips; negative: each clip's own. */
        int quantOverride = -1;
        /** Share of each clip's length that loops (clamped 0.03..1). */
        float lengthFactor = 1.0f;
        /** Playback speed multiplier (clamped 0.05..8). */
        float speed = 1.0f;
    };

    /** Per-channel note expression published by the player. */
    using NoteExpression = ::NoteExpression;

    /** A metronome tick inside the block. */
    struct Tick
    {
        int position = 0;
        bool accent = false;
    };

    /** One note event heard while a clip records, on its way to the message thread. */
    struct RecordedEvent
    {
        int clip = 0;
        /** A note-on with velocity above 0; false for note-offs. */
        bool noteOn = false;
        int pitch = 0;
        /** The note-on's velocity, 0 for note-offs. */
        int velocity = 0;
        /** Beats on the clip's playhead at the event. */
        double position = 0.0;
    };

    /** What the editor shows of the player; every member is written by the audio thread
        and read with atomic loads. */
    struct Status
    {
        Status() noexcept;

        /** Bit c: clip c has an instance playing or is armed. */
        std::atomic<uint32_t> playingClips { 0 };
        /** Bit c: clip c waits for its launch. */
        std::atomic<uint32_t> pendingClips { 0 };
        /** Each clip's playhead in beats, -1 when nothing plays it. */
        std::array<std::atomic<double>, numClips> playheads;
        /** Seconds on the sample clock of each clip's latest note-on. */
        std::array<std::atomic<double>, numClips> lastNoteTime;
        /** Bit n set while pitch n sounds; bits 0..31 in the first word. */
        std::array<std::atomic<uint32_t>, 4> soundingKeys;

        struct RingEntry
        {
            std::atomic<int> pitch { -1 };
            std::atomic<int> velocity { 0 };
            std::atomic<float> time { -100.0f };
            std::atomic<float> length { 0.0f };
        };

        static constexpr int ringSize = 96;
        /** The latest notes started, for the note display. */
        std::array<RingEntry, ringSize> ring;
        /** The next ring entry to write. */
        std::atomic<int> ringIndex { 0 };
        /** Seconds on the sample clock at the end of the latest block. */
        std::atomic<double> now { 0.0 };
    };

    /** Plays the twelve clips of a bank on the audio thread: launches and stops on the
        launch grid, follows the host transport, lets played keys trigger the selected clip,
        moves up to 16 playheads through their loops and turns the notes they pass into MIDI;
        the newest clip's automation lanes drive the macros, the volume and four controllers;
        while a clip records, it places metronome ticks and queues the played notes.

        The message thread talks to it through the command cells and jump requests (taken
        once each) and reads status and the recording queue; everything else belongs to the
        audio thread. prepare() runs while audio is stopped.
    */
    class Player
    {
    public:
        static constexpr int maxInstances = 16;
        static constexpr int maxSounding = 512;
        static constexpr int numExpressionChannels = 15;
        static constexpr int maxSlideNodes = 128;
        static constexpr int maxStaticNotes = 32;
        static constexpr int maxTicks = 8;
        static constexpr int recordQueueSize = 1024;
        /** Note events kept for recording in one block; further ones are dropped. */
        static constexpr int maxRecordEvents = 512;

        /** Command cell values. */
        static constexpr int commandLaunch = 1, commandStop = 2, commandTrigger = 3;

        /** One launch of one clip. */
        struct Instance
        {
            bool active = false;
            int clip = 0;
            /** The key that launched it, -1 for a command. */
            int triggerNote = -1;
            int transposeOffset = 0;
            float velocityFactor = 1.0f;
            uint64_t launchNumber = 0;
            /** Beats travelled in the current segment. */
            double position = 0.0;
            double segmentStart = 0.0;
            double segmentLength = 4.0;
            bool reverse = false;
            int lastSlice = -1;
            bool staticStarted = false;
            /** Where it starts in the block it was launched in; 0 afterwards. */
            int launchSample = 0;
            int staticNoteCount = 0;

            /** [any] The playhead in clip beats. */
            double playhead() const noexcept
            {
                return reverse ? segmentStart + segmentLength - position : segmentStart + position;
            }
        };

        Player();

        /** [message] Sets the rate and drops every play state without note-offs: no instance,
            no sounding note, the sample clock at 0, the expression channels reset. */
        void prepare (double sampleRate) noexcept;

        /** [audio] One block. midi holds the block's events on entry and the passed-through
            plus generated events on return; clipOut, when given, receives a copy of every
            generated message. bank may be null (the player then passes MIDI through).
            Allocates only when a MIDI buffer outgrows its reserve. */
        void process (const Bank* bank, juce::MidiBuffer& midi, int numSamples, const Transport& transport,
                      const PlayerSettings& settings, juce::MidiBuffer* clipOut = nullptr) noexcept;

        //==============================================================================
        /** Per clip: 0 none, 1 launch, 2 stop, 3 trigger (other values act as 1). */
        std::array<std::atomic<int>, numClips> clipCommands;
        /** Per clip: -1 none, a beat >= 0 moves the playheads of the clip's instances. */
        std::array<std::atomic<double>, numClips> jumpRequests;

        Status status;

        /** Outputs of the latest block, read by the block callback afterwards. */
        std::array<float, 8> macroValues;                   ///< -1: the lane did not speak
        float volumeGain = 1.0f;
        std::array<Tick, maxTicks> ticks {};
        int tickCount = 0;
        /** Per MIDI channel 1..16; channel 1's entry is never written. */
        std::array<NoteExpression, 16> expressions {};

        /** The recording queue: the audio thread is its only writer, the clip timer on the
            message thread its only reader. At most recordQueueSize - 1 entries wait. */
        juce::AbstractFifo recordFifo { recordQueueSize };
        std::array<RecordedEvent, recordQueueSize> recordQueue {};

        //==============================================================================
        /** [audio, tests] Read-outs of the play state. */
        const Instance& getInstance (int index) const noexcept { return instances[(size_t) juce::jlimit (0, maxInstances - 1, index)]; }
        int getSoundingCount() const noexcept { return soundingCount; }
        bool isPending (int clip) const noexcept { return pending[(size_t) juce::jlimit (0, numClips - 1, clip)].pending; }
        bool isArmed (int clip) const noexcept { return armed[(size_t) juce::jlimit (0, numClips - 1, clip)]; }
        int64_t getSampleClock() const noexcept { return sampleClock; }

    private:
        struct PendingLaunch
        {
            bool pending = false;
            int triggerNote = -1;
            int transposeOffset = 0;
            float velocityFactor = 1.0f;
        };

        struct SoundingNote
        {
            int pitch = 0;
            int channel = 1;
            int releaseVelocity = 0;
            int64_t endSample = 0;
            int instance = 0;
            /** Start order, so a full list can end its oldest note. */
            uint64_t order = 0;
        };

        struct ExpressionChannel
        {
            bool active = false, held = false;
            uint64_t stamp = 0;
            int64_t startSample = 0;
            double beatsPerSample = 0.0;
            float gain = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;
            int nodeCount = 0;
            std::array<float, maxSlideNodes> nodeBeats {}, nodeValues {};
        };

        /** A note event of the block kept for the recording queue. */
        struct HeardNote
        {
            int sample = 0;
            bool noteOn = false;
            int pitch = 0;
            int velocity = 0;
        };

        // Launching and the playhead
        const Clip& clipAt (int index) const noexcept { return clips[(size_t) index]; }
        double loopLength (const Clip& clip) const noexcept;
        double beatsPerSample (const Clip& clip) const noexcept;
        bool clipIsActive (int clip) const noexcept;
        void takeCommands() noexcept;
        void takeJumps() noexcept;
        void followTransport (const Transport& transport) noexcept;
        void takeIncomingEvents (const juce::MidiBuffer& midi) noexcept;
        void startDueLaunches (int numSamples) noexcept;
        void launch (int clip, int triggerNote, int transposeOffset, float velocityFactor,
                     double startOffset, int sample, bool catchUp) noexcept;
        void nextSegment (Instance& instance, bool first) noexcept;
        void advance (int index, int numSamples) noexcept;
        void keyTrigger (int clip, int note, bool noteOn, int velocity, int sample) noexcept;
        void stopInstance (int index, int sample, bool force) noexcept;
        void stopClip (int clip, int sample) noexcept;
        void publishStatus() noexcept;

        // Notes
        void playWindow (int index, const Clip& clip, double from, double to, int sample,
                         double bps, double segmentLength) noexcept;
        int playNote (int index, const Clip& clip, const Note& note, int sample, double lengthSamples) noexcept;
        void noteOff (int pitch, int channel, int releaseVelocity, int sample) noexcept;
        void removeSounding (int entry) noexcept;
        void endDueNotes (int numSamples) noexcept;
        void allNotesOff() noexcept;
        int takeExpressionChannel() noexcept;
        void updateChannelExpression (int channel, int offset) noexcept;
        void publishSoundingKeys() noexcept;

        // Lanes, ticks and recording
        void applyLanes (const Instance& instance) noexcept;
        void resetControllers() noexcept;
        void placeTicks (int numSamples) noexcept;
        void recordEvent (int clip, const HeardNote& event) noexcept;

        // Output
        void send (const uint8_t* bytes, int numBytes, int sample) noexcept;
        void send3 (int status, int data1, int data2, int sample) noexcept;

        // Random numbers: the 48-bit generator of drand48
        float nextUniform() noexcept;
        int nextInt (int n) noexcept;

        double sampleRate = 44100.0, samplesPerBeat = 22050.0;
        int blockLength = 1;
        double tempo = 120.0, songPosition = 0.0;
        bool playing = false;
        int transposeSetting = 0, quantOverride = -1;
        double lengthFactor = 1.0, speed = 1.0;
        PlayerSettings block;

        const Clip* clips = nullptr;
        std::array<Instance, maxInstances> instances {};
        std::array<PendingLaunch, numClips> pending {};
        std::array<bool, numClips> armed {};
        uint64_t launchCounter = 0;
        int heldKeys = 0;
        int64_t sampleClock = 0;
        bool running = false, wasPlaying = false;
        uint64_t randomState = 4321;

        juce::MidiBuffer output, scratch;
        juce::MidiBuffer* clipOutput = nullptr;

        std::array<SoundingNote, maxSounding> sounding {};
        int soundingCount = 0;
        uint64_t noteOrder = 0;
        std::array<uint8_t, 128> pitchCounts {};
        std::array<ExpressionChannel, numExpressionChannels> channels {};

        int lastBend = -1, lastModWheel = -1, lastPressure = -1, lastSustain = -1;
        bool controllersTouched = false;

        std::array<HeardNote, maxRecordEvents> heardNotes {};
        int heardCount = 0;

        JUCE_DECLARE_NON_COPYABLE (Player)
    };
}

/** [message] A metronome click of 0.09 s at sampleRate: three decaying partials of
    frequency, a short high-passed noise burst and a 0.4 ms fade-in, scaled so that its
    largest sample is gain. Allocates. */
std::vector<float> makeMetronomeClick (double sampleRate, double frequency, float gain);

#pragma once

#include "sequencer/arp/ArpEngineTypes.h"

/** The advanced arpeggiator on the audio thread.

    The processor calls process() once per block with the block's MIDI: the engine takes
    the played notes, runs the current slot's classic mode or pattern sample by sample and
    leaves its output (generated notes plus what it passes through) in the same buffer,
    copying every generated note-on and note-off into the MIDI-out buffer as well. Slot
    switches wait for the launch grid; the status atomics tell the editor what plays.

    Every list is fixed-size and the MIDI buffers are reserved at construction, so
    process() never allocates while the block's events fit the reserved buffers.
*/
namespace ArpAdv
{
    class Engine
    {
    public:
        /** [message] Builds the rate table, reserves the buffers, seeds the generator (1234). */
        Engine();

        /** [message] Sets the sample rate. */
        void prepare (double sampleRate) noexcept;

        /** [audio] Sets the pattern bank the pattern mode plays (may be null). */
        void setPatternBank (const PatternBank* newBank) noexcept { patterns = newBank; }

        /** [audio] One block: replaces midi by the engine's output; midiOut (may be null)
            receives a copy of every generated note-on and note-off. */
        void process (juce::MidiBuffer& midi, int numSamples, const Transport& transport,
                      const EngineInput& input, juce::MidiBuffer* midiOut) noexcept;

        /** [audio] One incoming message at a sample of the block. */
        void handleInputMessage (const uint8_t* data, int numBytes, int sample) noexcept;

        /** [audio] The only ways a note starts and ends. length is in samples. */
        void startNote (juce::MidiBuffer* midiOut, int note, int velocity, int sample, double length, int channel, int row) noexcept;
        void stopNote (juce::MidiBuffer* midiOut, int note, int channel, int sample) noexcept;

        /** [audio] Writes the sounding-notes set of the status from the per-note counts. */
        void publishSoundingNotes() noexcept;

        /** [audio] A random pick 0..n-1 for the random kinds 14..17. */
        int randomPick (int kind, int n, int index, int& lastPick, OrderList& shuffle) noexcept;

        /** [audio] One classic step at a sample. */
        void runClassicStep (juce::MidiBuffer* midiOut, int sample, const Transport& transport, double samplesPerBeat) noexcept;

        /** [audio] One sample of pattern playback. */
        void runPatternStep (juce::MidiBuffer* midiOut, int sample, double samplesPerBeat) noexcept;
        /** [audio] Chooses the next segment by the pattern's play mode. */
        void nextPatternSegment (const Pattern& pattern, bool initial) noexcept;
        /** [audio] Segments per range cycle for a number of rows. */
        int rangeCycleLength (const SlotParams& settings, int rows) noexcept;
        /** [audio] Plays the pattern notes whose onset lies in [from, to) of the segment. */
        void playPatternWindow (const Pattern& pattern, const SlotParams& settings, const NoteList& notes,
                                double from, double to, int sample, double beatsPerSample,
                                juce::MidiBuffer* midiOut, bool hold) noexcept;
        /** [audio] A channel 2..16 for a note with expression. */
        int allocateExpressionChannel (const ClipAdv::Note& note, double beatsPerSample) noexcept;
        /** [audio] Evaluates an expression slot's curve now and writes its output. */
        void updateExpressionOutput (int slot) noexcept;

        //==============================================================================
        /** Slot request: the message thread and the trigger keys store a slot, the engine
            takes it at its next block (-1 none). */
        std::atomic<int> pendingSlot { -1 };
        /** The engine's own copy of the slot settings, replaced by the processor. */
        Bank bank;
        Status status;
        /** Per MIDI channel 1..16; entry 0 is never written. */
        std::array<ChannelOutput, 16> expressions {};

        /** Read by the tests. */
        int getCurrentSlot() const noexcept { return currentSlot; }
        bool isPlaying() const noexcept { return playing; }
        const SlotParams& getCurrentSettings() const noexcept { return current; }

    private:
        static constexpr int maxSounding = 256;
        static constexpr int maxStrum = 64;
        static constexpr int numExpressionSlots = 15;
        static constexpr int maxCurvePoints = 128;
        static constexpr int maxWindowNotes = 64;
        static constexpr int reservedMidiBytes = 12296;

        struct ExpressionSlot
        {
            bool active = false, sounding = false;
            juce::int64 age = 0, startTime = 0;
            double beatsPerSample = 0.0;
            float gain = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;
            int pointCount = 0;
            std::array<float, maxCurvePoints> times {}, values {};
        };

        struct WindowNote
        {
            int pitch = 0, velocity = 0, row = 0;
            double length = 0.0;
            const ClipAdv::Note* source = nullptr;
        };

        void processOff (juce::MidiBuffer& midi, juce::MidiBuffer* midiOut) noexcept;
        void switchSlotIfDue (int sample, const Transport& transport, const EngineInput& input, double samplesPerBeat) noexcept;
        void restart() noexcept;
        void endDueNotes (juce::MidiBuffer* midiOut, int sample) noexcept;
        void startDueStrums (juce::MidiBuffer* midiOut, int sample) noexcept;
        void removeSounding (int index) noexcept;
        void publishStatus() noexcept;
        const NoteList& listInUse() const noexcept;
        bool holding() const noexcept;
        void sortedCopy (const NoteList& source, NoteList& sorted) const noexcept;
        float nextGlideVelocity() noexcept;
        void clearExpressionSlots() noexcept;

        juce::MidiBuffer output, scratch;
        juce::MidiBuffer* currentMidiOut = nullptr;
        double sampleRate = 44100.0;
        const PatternBank* patterns = nullptr;

        SlotParams current;
        SlotMods mods;
        int currentSlot = 0, nextSlot = -1;
        juce::int64 launchBoundary = -1;

        NoteList held, latched, sorted;
        int heldKeyCount = 0, lastVelocity = 100;
        juce::int64 lastNoteOnTime = -1000000;
        bool sustain = false;

        bool playing = false, finished = false, wasOn = false;

        int stepPosition = 0, repeatCounter = 0;
        int lastNotePick = -1, lastRowPick = -1, cachedRowPick = -1;
        juce::int64 stepCounter = 0;
        OrderList noteShuffle, rowShuffle, noteOrder, rowOrder;
        float glide = 100.0f;
        double carry = 0.0;

        juce::int64 now = 0, nextStepTime = 0, nextRetriggerTime = 0;

        std::array<SoundingNote, maxSounding> soundingNotes {};
        int soundingCount = 0;
        std::array<uint8_t, 128> noteCounts {};

        std::array<StrumNote, maxStrum> strums {};
        int strumCount = 0;

        Random48 random { 1234 };

        // Pattern playback
        bool started = false, staticFired = false, backwards = false;
        double elapsed = 0.0, segmentStart = 0.0, segmentLength = 4.0, nextNote = -1.0;
        int lastSegment = -1, loopCount = 0, patternRowPick = -1;
        OrderList rangeOrder;
        int rangeOrderShape = -1, rangeOrderRows = -1;
        std::array<WindowNote, maxWindowNotes> windowNotes {};
        std::array<ExpressionSlot, numExpressionSlots> expressionSlots {};
        juce::int64 allocationCounter = 0;
    };
}

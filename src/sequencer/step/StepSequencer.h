#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

/** The basic arpeggiator and step sequencer: 16 steps, the notes held at its input and
    the notes it is sounding.

    The processor owns one and runs process() as the last note source of every block. It
    reads the block's MIDI sample by sample, keeps the held keys, and on each step boundary
    plays one note on channel 1 with a gate length; while the host plays, the steps line
    up with the song position. Steps are edited on the message thread through atomics;
    everything else is touched by the audio thread only (prepare() runs while audio is
    stopped).
*/
class StepSequencer
{
public:
    static constexpr int numSteps = 16;
    static constexpr int maxHeld = 32;
    static constexpr int maxSounding = 64;

    struct Step
    {
        std::atomic<int> on { 1 };
        std::atomic<int> pitch { 0 };               ///< semitones added to the held note
        std::atomic<float> velocity { 0.8f };       ///< 0..1
        std::atomic<float> modulation { 0.0f };
    };

    struct HeldNote { int note = 0; int velocity = 0; int arrival = 0; };
    /** order numbers the started notes, so a full list can end its oldest one. */
    struct SoundingNote { int note = 0; int remainingSamples = 0; uint32_t order = 0; };

    /** What one block of the sequencer needs: the settings, read once per block, and the
        host transport of the block. */
    struct BlockSettings
    {
        int mode = 0;               ///< "seqMode": 0 "Off", 1 "Arpeggiator", 2 "Sequencer"
        int steps = numSteps;       ///< steps in the loop, clamped to 1..16
        int direction = 0;          ///< "arpDir": "Up", "Down", "Up/Down", "Random", "As Played"
        int octaves = 1;            ///< arpeggio range, clamped to 1..4
        int rateIndex = 7;          ///< sync division choice 0..14 ("8 bars" .. "1/16 D")
        float gate = 0.6f;          ///< note length as a share of a step
        float swing = 0.0f;         ///< delay of odd steps, 1 = half a step
        double tempoBpm = 120.0;
        double ppqPosition = 0.0;
        bool playing = false;
    };

    StepSequencer();

    //==============================================================================
    /** [message] Back to an idle sequencer at the new rate: no held or sounding notes, not
        running, step index -1. Called while audio is stopped. */
    void prepare (double sampleRate) noexcept;

    /** [audio] Runs one block: takes the events of midi in time order, plays the steps that
        fall inside the block and replaces midi with the result (a copy of the events that
        pass plus the notes played). In the arpeggiator and sequencer modes the played
        notes themselves do not pass. Allocates only when midi has to grow. */
    void process (juce::MidiBuffer& midi, int numSamples, const BlockSettings& settings) noexcept;

    //==============================================================================
    /** [audio] Tracks held notes: a note-on is appended unless already held or full; a
        note-off removes its note, keeping the order of the others. */
    void noteInput (const juce::MidiMessage& message) noexcept;

    /** [audio] Ends every sounding note at the position and empties the sounding list. */
    void allNotesOff (juce::MidiBuffer& output, int position) noexcept;

    /** [audio] Starts a note (clamped to 0..127, velocity to 1..127) on channel 1, ending
        the same note first if it sounds, and remembers it with its gate in samples (at
        least 1). With all 64 entries in use the oldest sounding note ends first. */
    void startNote (juce::MidiBuffer& output, int position, int note, int velocity, double gateSamples) noexcept;

    //==============================================================================
    std::array<Step, numSteps> steps;
    /** The step fired last (-1 before the first one since prepare): written by the audio
        thread, read by the editor's step grid. Lock-free. */
    std::atomic<int> currentStep { -1 };
    static_assert (std::atomic<int>::is_always_lock_free);
    float currentModulation = 0.0f;         ///< that step's modulation value
    double sampleRate = 44100.0;
    juce::MidiBuffer output;
    bool passThrough = false;  ///< this block's result is its input: output stays empty

    std::array<HeldNote, maxHeld> held {};
    int heldCount = 0;
    int arrivalCounter = 0;
    std::array<SoundingNote, maxSounding> sounding {};
    int soundingCount = 0;
    uint32_t soundingOrder = 0;

    bool running = false;
    double samplesToNextStep = 0.0;         ///< from the current sample to the next step boundary
    double swingCountdown = 0.0;            ///< samples until the pending swung step fires
    int pendingStep = 0;
    int hostStepCounter = 0;
    int stepIndex = -1;
    int arpIndex = -1;
    bool up = true;
    int lastMode = 0;
    juce::Random random;

private:
    /** What process() derives from the settings once per block. */
    struct BlockValues
    {
        int mode = 0, steps = numSteps, direction = 0, octaves = 1;
        double stepSamples = 16.0, swingSamples = 0.0;
        int gateSamples = 1;
        bool swing = false, playing = false;
    };

    void alignToHost (const BlockSettings& settings, const BlockValues& values) noexcept;
    void takeEvent (const juce::MidiMessageMetadata& event, int position, const BlockValues& values) noexcept;
    void runGates (int position) noexcept;
    void advance (int position, const BlockValues& values) noexcept;
    void fireStep (int step, int position, const BlockValues& values) noexcept;
    void playArpeggio (int position, const BlockValues& values) noexcept;
    int nextArpIndex (int direction, int count) noexcept;

    /** The song-position number of the step the host transport fired last, so a step on
        the boundary between two blocks is played once. */
    int64_t hostStepNumber = 0;
    int64_t lastHostStepFired = std::numeric_limits<int64_t>::min();
};

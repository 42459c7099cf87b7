#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

/** The basic step sequencer: 16 steps, the notes held at its input and the notes it is
    sounding. Steps are edited on the message thread through atomics; everything else is
    touched by the audio thread only. */
class StepSequencer
{
public:
    static constexpr int numSteps = 16;
    static constexpr int maxHeld = 32;
    static constexpr int maxSounding = 64;

    struct Step
    {
        std::atomic<int> on { 1 };
        std::atomic<int> pitch { 0 };
        std::atomic<float> velocity { 0.8f };
        std::atomic<float> modulation { 0.0f };
    };

    struct HeldNote { int note = 0; int velocity = 0; int arrival = 0; };
    struct SoundingNote { int note = 0; int remainingSamples = 0; };

    StepSequencer();

    /** [audio] Tracks held notes: a note-on is appended unless already held or full; a
        note-off removes its note, keeping the order of the others. */
    void noteInput (const juce::MidiMessage& message) noexcept;

    /** [audio] Ends every sounding note at the position and empties the sounding list. */
    void allNotesOff (juce::MidiBuffer& output, int position) noexcept;

    /** [audio] Starts a note, ending the same note first if it sounds. Gate in samples. */
    void startNote (juce::MidiBuffer& output, int position, int note, int velocity, int gateSamples) noexcept;

    /** [message] Back to an idle sequencer at the new rate. */
    void prepare (double sampleRate) noexcept;

    std::array<Step, numSteps> steps;
    int currentStep = -1;
    float currentModulation = 0.0f;
    double sampleRate = 44100.0;
    juce::MidiBuffer output;

    std::array<HeldNote, maxHeld> held {};
    int heldCount = 0;
    int arrivalCounter = 0;
    std::array<SoundingNote, maxSounding> sounding {};
    int soundingCount = 0;

    bool running = false;
    double samplesToNextStep = 0.0;
    double swingCountdown = 0.0;
    int pendingStep = 0;
    int hostStepCounter = 0;
    int stepIndex = -1;
    int arpIndex = -1;
    bool up = true;
    int lastMode = 0;
    juce::Random random;
};

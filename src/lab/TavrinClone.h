#pragma once

#include "lab/CloneFeatures.h"
#include "lab/CloneGenome.h"
#include "lab/CloneTarget.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <vector>

class TavrinAudioProcessor;

/** The sound cloner's engine: the analysed target, the private processors the candidates
    play on, and the routines that turn a genome of 88 numbers into a patch, play it and
    score it against the target.

    Owned by the cloner panel. The analysis, processor preparation and starting genomes run
    on the message thread while no worker runs; evaluate() runs on the worker threads, each
    on its own processor, and reads the target only. Not copyable.
*/
class TavrinClone
{
public:
    TavrinClone();
    ~TavrinClone();

    //==============================================================================
    /** The fixed rate at which candidates render and targets are analysed. */
    static constexpr double sampleRate = 32000.0;
    /** The block size of the cloner's processors. */
    static constexpr int blockSize = 512;
    /** The longest target and candidate render: 2.5 s at sampleRate. */
    static constexpr int maxLength = 80000;

    //==============================================================================
    // Target analysis

    /** [message] Validates, trims, resamples and describes a sound: fills target, length,
        targetFeatures, tableFrames and tableName. file may be empty; with a file, a pitched
        sustained sound is also turned into a wavetable through processor 0 (when it exists),
        and in hybrid mode the file is marked to play in oscillator 3. Returns an error text,
        empty on success; on failure nothing is changed. Allocates. */
    [[nodiscard]] juce::String analyseSample (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                                              double sourceSampleRate);

    /** [any] The feature set of n samples of a stereo signal at sampleRate (left and right
        may be the same array). Re-entrant: reads no member state. Allocates. */
    static CloneFeatures computeFeatures (const float* left, const float* right, int n);

    //==============================================================================
    // Candidates

    /** [message or the processor's worker] Writes a genome into a processor prepared with
        prepareProcessor: about ninety parameters (each only when it changes) and eleven
        modulation slots. fast (private processors) replaces the slot list in one step
        without touching the patch state; otherwise slots are added, updated and removed
        through the processor's slot services and other slots are kept. */
    static void writeGenome (TavrinAudioProcessor& processor, const CloneGenome& genome,
                             const CloneTarget& target, bool fast);

    /** [message] Puts a processor into the state every genome write starts from: the Init
        sound, no modulation slots, five envelopes, two LFOs or more, the target's wavetable
        or sample in oscillator 3, and a main rack of EQ, distortion, chorus, delay and
        reverb, all off. Allocates. */
    static void prepareProcessor (TavrinAudioProcessor& processor, const CloneTarget& target,
                                  const std::vector<std::vector<float>>& tableFrames,
                                  const juce::String& tableName);

    /** [any] True for the 25 genes that pick a switch or a list entry. */
    static bool isDiscreteGene (int gene) noexcept;

    //==============================================================================
    // Scoring

    /** [worker] Writes the genome into the processor (fast), plays the target's note for
        length samples from empty voices and effects, and returns the raw score 0..1 of the
        render against targetFeatures. Counts the candidate in tried. Allocates. */
    float evaluate (TavrinAudioProcessor& processor, const CloneGenome& genome);

    /** [any] The weighted distance of a candidate's features from the target's, normally
        0..1; 1 when either has no frames or the candidate is silent. */
    static float featureDistance (const CloneFeatures& targetSet, const CloneFeatures& candidate,
                                  bool percussiveTarget);

    /** [any] The charges of a genome for the sources, effects and modulations it adds. */
    static std::vector<ClonePenalty> complexityPenalties (const CloneGenome& genome, const CloneTarget& target);

    /** [any] The score the search ranks by: raw - 0.005 x the sum of the penalty weights. */
    static float rankingScore (float raw, const CloneGenome& genome, const CloneTarget& target);

    /** [worker] Plays note at velocity 100 on the processor, from silent voices and empty
        effect state, for numSamples in blocks of blockSize with the note released at 0.85
        of the length, and returns the two output channels. Allocates. */
    static void renderNote (TavrinAudioProcessor& processor, int note, int numSamples,
                            std::vector<float>& left, std::vector<float>& right);

    /** [any] Adds to midi the note events of the render block that starts at blockStart
        (samples) and lasts blockLength: the note-on at sample 0, the note-off at
        0.85 x length, at their offsets inside the block. */
    static void addBlockNotes (juce::MidiBuffer& midi, int blockStart, int blockLength, int note, int length);

    //==============================================================================
    // Starting genomes

    /** [message] The genome the search starts from, shaped by the target's envelope,
        pitch sweep and sources; parameter ranges are read from processor0. */
    CloneGenome makeInitialGenome (TavrinAudioProcessor& processor0) const;

    /** [message] Refills seeds from initialGenome: every wavetable, every noise colour,
        the sample or its table alone and drum-like hits, as the target asks. */
    void makeSeeds();

    //==============================================================================
    /** The private processors, one per worker; processor 0 also makes the target's
        wavetable. */
    std::vector<std::unique_ptr<TavrinAudioProcessor>> processors;
    /** HYBRID: the target's file also plays in oscillator 3. */
    bool hybrid = false;

    CloneTarget target;
    int length = 0;                                  ///< target and render length, samples at sampleRate
    CloneFeatures targetFeatures;
    std::vector<std::vector<float>> tableFrames;     ///< the target as a wavetable, or empty
    juce::String tableName;

    CloneGenome initialGenome;
    std::vector<CloneGenome> seeds;

    /** Candidates evaluated since the last start. [any] */
    std::atomic<int> tried { 0 };

private:
    /** [message] Resets the processor's patch to the Init sound with one undo snapshot,
        not counted as a preset load. */
    static void resetToInitSound (TavrinAudioProcessor& processor);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinClone)
};

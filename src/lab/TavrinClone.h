#pragma once

#include "lab/CloneFeatures.h"
#include "lab/CloneGenome.h"
#include "lab/CloneSearch.h"
#include "lab/CloneTarget.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TavrinAudioProcessor;

/** The sound cloner's engine: the analysed target, the private processors the candidates
    play on, and the routines that turn a genome of 88 numbers into a patch, play it and
    score it against the target.

    Owned by the cloner panel. start() analyses the target, prepares one private processor
    per worker and launches the workers, which take candidates from the shared CloneSearch,
    score them on their own processor and publish every new best; the panel takes the best
    through takeNewBest() and reads tried and bestRaw without a lock. The analysis,
    processor preparation and starting genomes run on the message thread while no worker
    runs; evaluate() runs on the worker threads and reads the target only. Not copyable.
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
    // Search and workers

    /** One search thread, named "Tavrin clone " and its number, driving one processor. */
    class Worker : public juce::Thread
    {
    public:
        Worker (TavrinClone& owner, TavrinAudioProcessor& processor, int number);
        /** Asks the thread to stop and waits for it to finish its candidate; never kills it. */
        ~Worker() override;
        void run() override;

    private:
        TavrinClone& owner;
        TavrinAudioProcessor& processor;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Worker)
    };

    /** [message] Stops any search, analyses the sound, prepares one processor per worker
        (one in ECO; in TURBO two, or logical processors - 2 up to six), builds the starting
        genomes and starts the workers at low priority. Returns the analysis's error text,
        empty on success; on an error no worker runs. Allocates. */
    [[nodiscard]] juce::String start (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                                      double sourceSampleRate, bool turbo, bool hybrid);

    /** [message] Asks every worker to stop, then waits for each to finish the candidate it
        is scoring and deletes them. No thread is ever killed: a killed thread could leave a
        lock of its processor held. Safe when none runs. */
    void stopWorkers();

    /** [message] True while any worker thread runs. */
    bool isRunning() const;

    /** [message] Under bestLock: raw receives bestRaw; when a new best arrived since the last
        call, genome receives it and the answer is true. */
    bool takeNewBest (CloneGenome& genome, float& raw);

    /** [any] The number of workers a start makes: 1 in ECO; in TURBO 2 below four logical
        processors, else logicalProcessors - 2, at most 6. */
    static int workerCount (bool turbo, int logicalProcessors) noexcept;

    /** [worker] Takes, scores and files candidates until shouldStop answers true. */
    static void searchLoop (TavrinClone& clone, TavrinAudioProcessor& processor,
                            const std::function<bool()>& shouldStop);

    /** [worker] Makes genome the best when score beats bestScore (checked again under
        bestLock). */
    void offerBest (const CloneGenome& genome, float raw, float score);

    /** Logical processors the worker count is based on; 0 asks the system. */
    int logicalProcessors = 0;

    /** When set, evaluate() returns this function's raw score for a genome in place of
        rendering it (it must be safe to call from several workers at once). */
    std::function<float (const CloneGenome&)> rawScoreOverride;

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

    /** The running search threads. [message] */
    std::vector<std::unique_ptr<Worker>> workers;

    /** Guards search and everything in it. */
    juce::CriticalSection searchLock;
    /** The search state, replaced at each start. */
    std::unique_ptr<CloneSearch> search;

    /** Guards bestGenome and newBest; never held together with searchLock. */
    juce::SpinLock bestLock;
    CloneGenome bestGenome;
    bool newBest = false;
    /** Raw score of bestGenome, 0 at start. [any] */
    std::atomic<float> bestRaw { 0.0f };
    /** Ranking score of bestGenome, -1 at start. [any] */
    std::atomic<float> bestScore { -1.0f };

private:
    /** [message] Resets the processor's patch to the Init sound with one undo snapshot,
        not counted as a preset load. */
    static void resetToInitSound (TavrinAudioProcessor& processor);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinClone)
};

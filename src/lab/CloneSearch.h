#pragma once

#include "lab/CloneGenome.h"

#include <juce_core/juce_core.h>

#include <vector>

class TavrinClone;

/** One of the best results the clone search has seen: its ranking score and genome. */
struct CloneEliteEntry
{
    float score = 0.0f;
    CloneGenome genome;
};

/**
    The state of one clone search: the batch of candidates being scored, the elite of the
    best results so far, and the rules that build the next batch once a batch is complete
    (mutation with an adaptive step, a coordinate-wise shake around the best, or a
    simplifying restart).

    Owned by TavrinClone and replaced at each start. Every member function is called with
    the cloner's searchLock held, from the message thread or any worker. Reads the owner's
    seeds, initialGenome and target, which stay unchanged while workers run.
*/
class CloneSearch
{
public:
    /** Batch kinds, the value of mode. */
    enum Mode { seedBatch = 0, mutationBatch = 1, shakeBatch = 2, combinedBatch = 3, simplifyBatch = 4 };

    /** Children per mutation batch. */
    static constexpr int childrenPerBatch = 8;
    /** Elite entries kept after each merge. */
    static constexpr int eliteSize = 12;

    /** Starts from the owner's seeds (mode 0), step 0.18, shake 0.03, a randomly seeded
        generator. Allocates. */
    explicit CloneSearch (const TavrinClone& owner);

    //==============================================================================
    /** Hands out the next unscored candidate of the batch: copies it and its index and
        returns true, or returns false when every candidate has been handed out. */
    bool takeCandidate (CloneGenome& genome, int& index);

    /** Stores a candidate's ranking score; the score that completes the batch builds the
        next one. Indices outside the batch are ignored. Allocates. */
    void storeScore (int index, float score);

    //==============================================================================
    /** Makes list the current batch of the given mode, every score -1; an empty list
        becomes the owner's initial genome alone. */
    void setCandidates (std::vector<CloneGenome> list, int newMode);

    /** Merges the batch into the elite, best first, and keeps the best twelve. */
    void sortElite();

    /** Builds the next batch after a complete one (see the mode table in the class notes). */
    void nextGeneration();

    /** Eight children of the best four elite entries, sometimes crossed with any entry,
        each gene moved with the current step. */
    void mutate();

    /** Candidates that move one continuous gene of the best genome by -amount and +amount
        (clamped to 0..1; a move that changes nothing is left out). */
    void shake (float amount);

    /** The best genome with each complexity charge repaired, and each discrete gene drawn
        afresh twice. */
    void simplify();

    //==============================================================================
    const TavrinClone& owner;
    int mode = seedBatch;
    std::vector<CloneGenome> candidates;
    std::vector<float> scores;
    int nextIndex = 0;
    int doneCount = 0;
    std::vector<CloneEliteEntry> elite;
    float step = 0.18f;
    int fruitless = 0;
    juce::Random random { 1 };
    CloneGenome base;
    float baseScore = 0.0f;
    float shakeAmount = 0.03f;
    std::vector<int> shakeGene;
    /** Scores stored since construction, over all batches. */
    int scoresStored = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloneSearch)
};

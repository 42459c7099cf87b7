#pragma once

#include "lab/LabCamera.h"
#include "lab/LabGenes.h"
#include "lab/LabVec3.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <vector>

class TavrinAudioProcessor;

/** One node of the DNA tree: the root (the seed sound) or a branch with its genes. */
struct LabNode
{
    juce::int32 parent = -1;
    juce::int32 depth = 0;
    juce::int32 direction = 0; ///< 0 for the root, 1..9 for a branch
    juce::int32 branch = 0;    ///< 1..24: the Branch parameters it answers to; 0 none
    LabGenes genes;
    LabVec3 position;             ///< tip in tree space; up is -y
    LabVec3 heading { 0, -1, 0 }; ///< unit vector from the parent's tip to this tip
    float length = 0.0f;          ///< at birth
    float stretch = 1.0f;         ///< current length / length, 0..2.5
    float birthTime = 0.0f;
    float sway = 0.0f;
    std::vector<juce::int32> children;
};

/**
    The model of the Lab's DNA mode: a tree of at most 160 variations of the sound that was
    current at seeding. Selecting a node writes the seed values plus the scaled genes of its
    path into the processor's parameters (host-visible automation); modulation routed to a
    branch's Branch parameters bends it while a voice sounds. Owned by the DNA view, which
    draws it and turns input into these operations.

    Message thread only. Reads the modulation read-out and voice flag without locks.
*/
class LabTree
{
public:
    static constexpr int maxNodes = 160;
    static constexpr int numBranchParams = 24;
    static constexpr float evolveInterval = 1.4f;

    explicit LabTree (TavrinAudioProcessor& processor);

    //==============================================================================
    /** SEED: the current sound becomes the root of a new tree; the sound is unchanged. */
    void startTree();
    /** Grows up to count branches on node (seeding first when there is no tree); returns how
        many grew. Shows the full-tree hint when the tree holds maxNodes nodes afterwards. */
    int grow (int node, int count);
    /** The normalised values of every parameter for that node. */
    std::vector<float> soundOf (int node) const;
    /** Writes the touched parameters that differ (KEYS permitting) and keeps the values. */
    void applySound (const std::vector<float>& values);
    void selectNode (int node);
    /** Bends a branch so that its tip lies at target; its subtree moves with it. */
    void moveTip (int node, LabVec3 target);
    /** Puts the tip at x (0..2.5) times its birth length along its current heading. */
    void setStretch (int node, float x);
    /** Removes the node with its subtree and selects its parent, writing back also the
        parameters that only the removed genes touched. */
    void deleteBranch (int node);
    /** Deletes the selected branch and takes an undo snapshot; false with nothing or the
        root selected. */
    bool deleteSelectedBranch();
    void setAiMode (int mode);
    /** Switches the tree on or off and stores "labDnaOn"; off also stops EVOLVE. */
    void setOn (bool shouldBeOn);
    /** The ENV toggle: re-applies the selected node at once. */
    void setEnvOn (bool shouldBeOn);
    /** Routes a modulation source to a branch's Branch parameters; returns the routes added. */
    int addBranchModulation (int node, int source);
    /** The per-frame modulation step: offsets, drawn positions and the morphing write. */
    void updateBranchModulation();
    /** Forgets the tree (not the options, not the sound). */
    void resetTree();
    void showHint (const juce::String& text);
    /** The per-frame update of the tree: clock, hint, modulation and EVOLVE. */
    void update (float labTime, float dt, float level);
    /** One EVOLVE step: grows and selects a branch under the selected node. */
    void evolveStep();

    bool isValid (int node) const noexcept { return juce::isPositiveAndBelow (node, (int) nodes.size()); }

    //==============================================================================
    TavrinAudioProcessor& processor;

    std::vector<juce::RangedAudioParameter*> params;
    std::vector<int> groups;
    std::vector<bool> isKeysParam;
    std::array<int, numBranchParams + 1> branchDestX {}, branchDestY {};

    std::vector<float> seedValues, lastApplied;
    std::vector<LabNode> nodes;
    int selected = -1;

    int aiMode = 0;
    bool on = true;
    float amount = 0.4f;
    bool envOn = false, keysOn = false;
    std::array<bool, 4> locks {}; ///< OSC, FLT, LFO, FX
    bool evolveOn = false, audioOn = false;
    float audioBlend = 0.0f; ///< the AUDIO vine's blend; growth and writes pause while positive

    std::vector<LabVec3> modOffset, drawPos;
    std::vector<bool> isModulated;
    bool anyOffsetLastFrame = false;

    juce::Random rng;
    float labTime = 0.0f, level = 0.0f, evolveTimer = 0.0f;
    juce::String hint;
    float hintTime = 0.0f;

    LabCamera camera;

    /** Called when something drawn changed (the host repaints). */
    std::function<void()> onChanged;
    /** Called when on, EVOLVE or the AI mode changed from inside the model. */
    std::function<void()> onOptionsChanged;
    /** Called by resetTree before its repaint (the view forgets its own per-tree state). */
    std::function<void()> onReset;

private:
    void changed();
    void optionsChanged();
    int freeBranchNumber() const;
    /** applySound with further parameters counted as touched. */
    void applySound (const std::vector<float>& values, std::vector<bool> alsoTouched);
    bool writesParam (int index) const;
    void pushHistory();

    JUCE_DECLARE_NON_COPYABLE (LabTree)
};

/*
 * Puts the DNA view into one of four repeatable states for snapshots. open() resets the tree or
 * grows one with growFixedTree(), adjusts the view's fields for the chosen name and requests a
 * repaint. Time advances by hand in steps of 1/60 second, so no state waits for real time to pass.
 */
#include "snapshot/DnaViewFixtures.h"

namespace
{
    constexpr float frame = 1.0f / 60.0f;

    /** Frames of the view's own animations (camera, fold, blend) without the tree's update. */
    void settleView (TavrinLab::DnaView& view, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            view.updateFold (frame);
            view.updateCamera (frame);
        }
    }
}

bool DnaViewFixtures::isView (const juce::String& name)
{
    return name == "dna-seed" || name == "dna-tree" || name == "dna-audio" || name == "dna-off";
}

int DnaViewFixtures::growFixedTree (TavrinLab::DnaView& view, int branches, juce::int64 seed)
{
    auto& tree = view.tree;
    tree.rng.setSeed (seed);
    tree.startTree();
    tree.grow (0, 3);
    // The target is branches + 1 nodes because node 0 is the root. With branches = 40 and 40 nodes
    // present, min() turns a draw of 2 into 1, so the request stops at 41. A node that already has
    // four children is passed over and another is drawn.
    while ((int) tree.nodes.size() < branches + 1)
    {
        const int node = tree.rng.nextInt ((int) tree.nodes.size());
        if (tree.nodes[(size_t) node].children.size() < 4)
            tree.grow (node, std::min (1 + tree.rng.nextInt (2), branches + 1 - (int) tree.nodes.size()));
    }
    for (auto& n : tree.nodes)
        n.birthTime = tree.labTime - 5.0f;

    int deepest = 0;
    for (int i = 0; i < (int) tree.nodes.size(); ++i)
        if (tree.nodes[(size_t) i].depth > tree.nodes[(size_t) deepest].depth)
            deepest = i;
    tree.selectNode (deepest);
    tree.updateBranchModulation();
    settleView (view, 400);
    return deepest;
}

void DnaViewFixtures::growVine (TavrinLab::DnaView& view, float seconds)
{
    const int frames = juce::roundToInt (seconds / frame);
    for (int i = 0; i < frames; ++i)
    {
        // One beat lasts 30 frames. At beat = 0.25 the level is 0.35 * exp (-1) + 0.05, about
        // 0.18, against 0.7 on the hit.
        const float beat = std::fmod ((float) i * frame, 0.5f);
        const float level = beat < 0.05f ? 0.7f : 0.35f * std::exp (-4.0f * beat) + 0.05f;
        view.stepVine (frame, level, 0.9f * level, 0.6f * level);
    }
}

void DnaViewFixtures::open (const juce::String& name, TavrinLab::DnaView& view)
{
    if (! isView (name))
        return;

    if (name == "dna-seed")
    {
        view.tree.resetTree();
        settleView (view, 400);
    }
    else if (name == "dna-tree")
    {
        growFixedTree (view, 40, 40);
    }
    else if (name == "dna-audio")
    {
        growFixedTree (view, 40, 40);
        view.audioButton.setToggleState (true, juce::sendNotificationSync);
        view.tree.audioBlend = 1.0f;
        view.startVine();
        growVine (view, 8.0f);
    }
    else if (name == "dna-off")
    {
        growFixedTree (view, 40, 40);
        view.onButton.setToggleState (false, juce::sendNotificationSync);
        // Written after the button's synchronous listeners have run, so these values replace
        // whatever they set.
        view.fold = 1.0f;
        view.seedGlow = 0.45f;
    }
    view.repaint();
}

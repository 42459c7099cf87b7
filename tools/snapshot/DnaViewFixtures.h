#pragma once

#include "ui/pages/lab/DnaView.h"

/*  Fixed DNA view states for looking at the view in editor snapshots (the snapshot views
    "dna-seed", "dna-tree", "dna-audio" and "dna-off"): the bare seed, a tree of 40 branches
    grown from a fixed seed with one selected, the AUDIO vine grown from synthetic levels, and
    the tree switched off. Message thread only.
*/
namespace DnaViewFixtures
{
    bool isView (const juce::String& name);

    /** Puts the view into the named state; nothing for other names. */
    void open (const juce::String& name, TavrinLab::DnaView& view);

    /** Grows a tree of `branches` branches from a fixed seed, fully grown in, the camera
        framed; selects its deepest node and returns it. */
    int growFixedTree (TavrinLab::DnaView& view, int branches, juce::int64 seed);

    /** Steps the vine for `seconds` with a synthetic beat: a hit every half second. */
    void growVine (TavrinLab::DnaView& view, float seconds);
}

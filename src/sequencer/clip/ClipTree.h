#pragma once

#include "sequencer/clip/ClipAdv.h"

#include <juce_data_structures/juce_data_structures.h>

/** The value-tree form of a clip, a tree of type "CLIP": the one format behind the patch
    state's clip bank, bank files, single clip files and arpeggiator patterns.

    Both directions are pure functions for the message thread. The reader never fails: it
    fills gaps with defaults, clamps numbers into range, maps the older ways of storing the
    playback speed, and reads a number that is not finite as the attribute's default.
*/
namespace ClipAdv
{
    /** Notes a clip read from a tree keeps; further "N" children are ignored. */
    constexpr int maxNotesPerClip = 65536;
    /** Nodes a note slide or an automation lane read from a tree keeps; the rest are ignored. */
    constexpr int maxPointsPerList = 65536;

    /** Upper limit of the Velocity attribute for clips. */
    constexpr float clipVelocityCeiling = 127.0f;

    /** [message] Writes a clip as a detached "CLIP" tree: all twenty settings, one "N" child
        per note and one "A" child per automation lane that holds nodes. Allocates. */
    juce::ValueTree clipToTree (const Clip& clip);

    /** [message] Reads a clip from a tree; an invalid tree gives a default clip and the tree's
        type is not checked. velocityCeiling is the Velocity attribute's upper limit: 127 for
        clips (lower limit 1), anything else for patterns (lower limit 0). Allocates. */
    Clip clipFromTree (const juce::ValueTree& tree, float velocityCeiling);

    /** [any] A number attribute; missing or not finite gives fallback. */
    double readDoubleAttribute (const juce::ValueTree& tree, const juce::Identifier& id, double fallback);

    /** [any] An integer attribute clamped to minimum..maximum (fractions truncated); missing
        or not a number gives fallback. Digit strings too long for an int clamp as well. */
    int readIntAttribute (const juce::ValueTree& tree, const juce::Identifier& id, int fallback, int minimum, int maximum);

    /** [any] A boolean attribute; missing gives fallback. */
    bool readBoolAttribute (const juce::ValueTree& tree, const juce::Identifier& id, bool fallback);

    /** [message] Nodes as text: "beat:value" pairs of six significant digits separated by
        one blank, as in "0:0 0.5:2 1:-1.5". Allocates. */
    juce::String pointsToText (const std::vector<Point>& points);

    /** [message] Parses node text: blank-separated "beat:value" pieces, pieces without ":"
        skipped, pieces with a number that is not finite skipped, values clamped to
        minimum..maximum, at most maxPointsPerList nodes. Not sorted. Allocates. */
    std::vector<Point> pointsFromText (const juce::String& text, float minimum, float maximum);
}

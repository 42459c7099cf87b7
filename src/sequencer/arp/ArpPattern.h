#pragma once

#include "sequencer/clip/ClipTree.h"

#include <array>
#include <utility>
#include <vector>

/** Arpeggiator step patterns: clips whose note rows are steps through the held notes.

    Rows 36..82 are steps (row 60 the lowest held note, 61 the next one up ...), row 1
    spreads simultaneous notes ("Strum") and row 2 makes the steps under it louder
    ("Accent"). Patterns are plain values edited on the message thread; the audio thread
    only reads the copies inside a published PatternBank.
*/
namespace ArpAdv
{
    constexpr int numSlots = 12;

    constexpr int strumRow = 1;
    constexpr int accentRow = 2;
    constexpr int firstStepRow = 36;
    constexpr int lastStepRow = 82;
    /** The row of step 0, the lowest held note. */
    constexpr int baseStepRow = 60;

    /** Upper limit of a pattern note's Velocity attribute (a percentage). */
    constexpr float patternVelocityCeiling = 200.0f;

    /** A step pattern: a clip with four settings saying how its steps play. */
    struct Pattern : ClipAdv::Clip
    {
        Pattern() = default;

        /** Bit 0: only as a key is pressed; bit 1: every held note at once (0..3). */
        int stepMode = 0;
        /** Steps past the held notes: 0 "Normal", 1 "Phantom", 2 "Muted". */
        int wrap = 0;
        /** Semitones per wrap, 0..24. */
        int wrapPitch = 12;
        /** Wraps transposed by wrapPitch before the count starts again, 0..24. */
        int wrapRange = 2;
        /** Edited since it was loaded or saved (shown as " *"); never written to files. */
        bool changed = false;

        /** [message] Appends one note on row from startBeats to endBeats (length end - start)
            with the given Velocity attribute. Takes the row first and an end rather than a
            length, unlike the clip's addNote, which it hides. Allocates. */
        void addNote (int row, double startBeats, double endBeats, float velocity);
    };

    /** An immutable bank of 12 patterns shared with the audio thread through a
        std::shared_ptr to const and never changed after it is published. */
    struct PatternBank
    {
        std::array<Pattern, numSlots> patterns;
    };

    /** [message] The default pattern "Init": one bar of sixteenths over rows 60..63. Allocates. */
    Pattern initPattern();

    /** [message] A default pattern with that name and no notes, from beat 0 to beats (a
        length in beats, not bars). Allocates. */
    Pattern makePattern (const juce::String& name, double beats);

    /** [message] Appends one note per (start in beats, row offset from the base row) step, in
        order, each on row baseStepRow + offset with the common length and Velocity.
        Allocates. */
    void addPatternSteps (Pattern& pattern, const std::vector<std::pair<double, int>>& steps,
                          double lengthBeats, float velocity);

    /** [any] True for the step rows 36..82. */
    constexpr bool isStepRow (int row) noexcept { return row >= firstStepRow && row <= lastStepRow; }
    /** [any] True for the control rows 1 ("Strum") and 2 ("Accent"). */
    constexpr bool isControlRow (int row) noexcept { return row == strumRow || row == accentRow; }

    /** [message] The pattern as a "CLIP" tree with stepMode, wrap, wrapPitch and wrapRange
        after the clip's attributes. Allocates. */
    juce::ValueTree patternToTree (const Pattern& pattern);

    /** [message] Reads a pattern; an invalid tree gives "Init", notes on rows that are
        neither steps nor controls are dropped, settings are clamped. The type is not
        checked. Allocates. */
    Pattern patternFromTree (const juce::ValueTree& tree);

    /** [message] The pattern of a "SLOT" tree (its first "CLIP" child), or "Init". */
    Pattern patternFromSlotTree (const juce::ValueTree& slot);
}

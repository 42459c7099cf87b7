/*
 * Creates step patterns and converts them to and from value trees. A pattern is stored as a clip
 * tree plus four settings, so both directions let the clip functions handle the shared part and
 * deal with the extra fields themselves. Reading also filters rows and limits values, so a pattern
 * from a file fits what the pattern type allows.
 */
#include "sequencer/arp/ArpPattern.h"

#include <algorithm>

namespace ArpAdv
{
    Pattern initPattern()
    {
        Pattern pattern;
        pattern.name = "Init";
        pattern.start = 0.0;
        pattern.end = 4.0;
        pattern.offset = 0.0;

        pattern.notes.reserve (16);
        for (int i = 0; i < 16; ++i)
        {
            ClipAdv::Note note;
            note.start = i * 0.25;
            note.length = 0.25;
            // The row repeats every four steps: i = 6 starts at beat 1.5 on row 62.
            note.pitch = baseStepRow + i % 4;
            pattern.notes.push_back (note);
        }
        return pattern;
    }

    void Pattern::addNote (int row, double startBeats, double endBeats, float velocity)
    {
        // The base class name is essential: without it the call would convert its arguments and
        // recurse into this method. Row 2 from 2.0 to 2.25 becomes start 2.0, length 0.25, pitch
        // 2.
        ClipAdv::Clip::addNote (startBeats, endBeats - startBeats, row, velocity);
    }

    Pattern makePattern (const juce::String& name, double beats)
    {
        Pattern pattern;
        pattern.name = name;
        pattern.start = 0.0;
        pattern.offset = 0.0;
        pattern.end = beats;
        return pattern;
    }

    void addPatternSteps (Pattern& pattern, const std::vector<std::pair<double, int>>& steps,
                          double lengthBeats, float velocity)
    {
        // Calls the clip's version explicitly, since Pattern's own would accept the same four
        // numbers and take the start as the row. Offsets are not checked; those outside -24 to 22
        // leave the step rows.
        for (const auto& [startBeats, rowOffset] : steps)
            pattern.ClipAdv::Clip::addNote (startBeats, lengthBeats, baseStepRow + rowOffset, velocity);
    }

    juce::ValueTree patternToTree (const Pattern& pattern)
    {
        auto tree = ClipAdv::clipToTree (pattern);
        tree.setProperty ("stepMode", pattern.stepMode, nullptr);
        tree.setProperty ("wrap", pattern.wrap, nullptr);
        tree.setProperty ("wrapPitch", pattern.wrapPitch, nullptr);
        tree.setProperty ("wrapRange", pattern.wrapRange, nullptr);
        return tree;
    }

    Pattern patternFromTree (const juce::ValueTree& tree)
    {
        if (! tree.isValid())
            return initPattern();

        Pattern pattern;
        // Assigns only the clip part, leaving the pattern's own fields at their initial values
        // until they are read below.
        static_cast<ClipAdv::Clip&> (pattern) = ClipAdv::clipFromTree (tree, patternVelocityCeiling);

        auto& notes = pattern.notes;
        notes.erase (std::remove_if (notes.begin(), notes.end(),
                                     [] (const ClipAdv::Note& n) { return ! isStepRow (n.pitch) && ! isControlRow (n.pitch); }),
                     notes.end());

        // Text is parsed and fractions truncated, as the value tree converts them.
        pattern.stepMode = ClipAdv::readIntAttribute (tree, "stepMode", 0, 0, 3);
        // The fallback and limits repeat the initial values and ranges declared in Pattern and
        // must change with them.
        pattern.wrap = ClipAdv::readIntAttribute (tree, "wrap", 0, 0, 2);
        pattern.wrapPitch = ClipAdv::readIntAttribute (tree, "wrapPitch", 12, 0, 24);
        pattern.wrapRange = ClipAdv::readIntAttribute (tree, "wrapRange", 2, 0, 24);
        return pattern;
    }

    Pattern patternFromSlotTree (const juce::ValueTree& slot)
    {
        const auto clip = slot.getChildWithName ("CLIP");
        return clip.isValid() ? patternFromTree (clip) : initPattern();
    }
}

/*
 * Translates clips to and from juce::ValueTree. The writer stores the settings as properties and
 * the notes and automation lanes as children, leaving out what equals a default. The reader
 * assumes nothing about the tree: the settings pass through the three attribute readers, which
 * supply fallbacks, and then one pass over the children hands each to readNote or readLane. Note
 * slides and automation lanes share one text form, written by pointsToText and parsed by
 * pointsFromText. Sorting comes last, because children and nodes may be stored in any order.
 */
#include "sequencer/clip/ClipTree.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace ClipAdv
{
    namespace
    {
        // These strings are the stored format itself. Renaming one makes existing trees read as if
        // that property were missing, so its fallback would silently replace the saved value.
        const juce::Identifier clipTreeClipType ("CLIP"), noteType ("N"), laneType ("A");
        // The writer emits no "rate" or "rate2"; readRateRow still accepts both so that trees
        // holding them keep their speed.
        const juce::Identifier nameId ("name"), startId ("start"), endId ("end"), offsetId ("offset"),
            offQId ("offQ"), kbSpanId ("kbSpan"), transId ("trans"), modeId ("mode"), timeId ("time"),
            bpmId ("bpm"), rateSpeedId ("rateSpeed"), rateTypeId ("rateType"), rateMsId ("rateMs"),
            tripId ("trip"), dotId ("dot"), quantId ("quant"), retrigId ("retrig"), veloTrigId ("veloTrig"),
            noteGateId ("noteGate"), lanesId ("lanes"), rate2Id ("rate2"), rateId ("rate");
        const juce::Identifier noteStartId ("s"), noteLengthId ("l"), pitchId ("p"), mutedId ("m"),
            slideId ("g"), laneId ("lane"), pointsId ("pts");

        // Stored lengths of zero or below are raised to this, about 0.0039 beats, so that a note
        // read from a tree ends after it starts.
        constexpr double minNoteLengthBeats = 1.0 / 256.0;
        constexpr float maxSlideSemitones = 48.0f;

        // Gives the property name of a note attribute: "v0" for index 0, "v1" for index 1 and so
        // on. The names are made once, at the first call, which spares building a string for each
        // attribute of each note. The index is not checked and must lie in 0..numNoteAttributes -
        // 1.
        const juce::Identifier& attributeId (int index)
        {
            static const std::array<juce::Identifier, numNoteAttributes> ids = []
            {
                std::array<juce::Identifier, numNoteAttributes> result;
                // The attribute's position is part of the stored name, so reordering the
                // attributes would give saved values a different meaning.
                for (int i = 0; i < numNoteAttributes; ++i)
                    result[(size_t) i] = juce::Identifier ("v" + juce::String (i));
                return result;
            }();
            return ids[(size_t) index];
        }

        // Writes up to six significant digits whatever the locale, so 1234.5678 becomes "1234.57"
        // and 0.5 stays "0.5". A stored node can therefore differ slightly from the one in memory.
        void appendNumber (std::string& text, double x)
        {
            // Six digits with sign, point and exponent, such as "-1.23457e-308", fit easily, so
            // the conversion has no failure to handle. to_chars adds no terminator; result.ptr
            // marks the end.
            char buffer[32];
            const auto result = std::to_chars (buffer, buffer + sizeof (buffer), x, std::chars_format::general, 6);
            text.append (buffer, result.ptr);
        }

        /** The number at the start of a piece, read as juce::String::getDoubleValue reads it. */
        double leadingDouble (std::string_view piece)
        {
            // A string_view has no terminating zero, and the parser reads until it meets one or a
            // character that cannot belong to a number. The copy ends the text where the piece
            // ends.
            const std::string terminated (piece);
            return juce::CharacterFunctions::getDoubleValue (juce::CharPointer_UTF8 (terminated.c_str()));
        }

        /** Leading white space, an optional sign and decimal digits; 0 when the text does not
            start that way. Large numbers saturate. */
        int leadingInteger (std::string_view piece)
        {
            size_t i = 0;
            while (i < piece.size() && juce::CharacterFunctions::isWhitespace (piece[i]))
                ++i;

            auto negative = false;
            // The sign is consumed in the same step that tests it, so a "+" is skipped and leaves
            // the number positive.
            if (i < piece.size() && (piece[i] == '-' || piece[i] == '+'))
                negative = (piece[i++] == '-');

            int value = 0;
            // Capping after each digit keeps the next multiplication small: the largest
            // intermediate value is 10000009, well inside an int. "1234567" gives 1000000.
            for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i)
                value = juce::jmin (1000000, value * 10 + (piece[i] - '0'));

            return negative ? -value : value;
        }

        /** Calls visit for each piece of text between separators, empty pieces included. */
        template <typename Visitor>
        void forEachPiece (std::string_view text, char separator, Visitor&& visit)
        {
            // The visitor returns true to go on and false to stop early. "1,,2" yields "1", "" and
            // "2", a trailing separator yields a last empty piece, and empty text yields one empty
            // piece.
            size_t pos = 0;
            for (;;)
            {
                const auto next = text.find (separator, pos);
                if (! visit (text.substr (pos, next == std::string_view::npos ? std::string_view::npos : next - pos)))
                    return;
                if (next == std::string_view::npos)
                    return;
                pos = next + 1;
            }
        }

        // Reads the list of shown rows from comma-separated text. A missing property counts as
        // "0", and the result begins with row 0 whatever the text holds: "5,3" becomes 0, 5, 3.
        std::vector<int> readLanes (const juce::ValueTree& tree)
        {
            std::vector<int> lanes;
            const auto text = tree.getProperty (lanesId, "0").toString().toStdString();

            forEachPiece (text, ',', [&] (std::string_view piece)
            {
                // leadingInteger would turn an empty piece into 0 and so add row 0 at this
                // position.
                if (piece.empty())
                    return true;

                const auto row = leadingInteger (piece);
                // Rows outside the table and rows already collected are dropped; the others keep
                // the order of the text.
                if (row >= 0 && row < numLaneRows && std::find (lanes.begin(), lanes.end(), row) == lanes.end())
                    lanes.push_back (row);
                return true;
            });

            if (lanes.empty() || lanes.front() != 0)
                lanes.insert (lanes.begin(), 0);

            return lanes;
        }

        // Finds the playback speed's row from whichever generation of properties the tree holds:
        // speed and kind first, then "rate2", then "rate". The trip and dot flags matter only for
        // the two older forms.
        int readRateRow (const juce::ValueTree& tree, bool trip, bool dot)
        {
            if (tree.hasProperty (rateSpeedId))
                return findRate ((double) tree[rateSpeedId], readIntAttribute (tree, rateTypeId, 0, -1000, 1000));

            // Older trees stored the speed as a power of two around the straight 1x row.
            const auto code = tree.hasProperty (rate2Id) ? readIntAttribute (tree, rate2Id, 0, -1000, 1000)
                                                         : readIntAttribute (tree, rateId, 3, -1000, 1000) + 4;
            // Code 7 is the 1x row, and each step doubles or halves: code 9 gives 4, code 5 gives
            // 0.25. "rate" counts four lower than "rate2", so its fallback 3 also lands on 7. With
            // trip, code 8 gives 2 * 1.5 = 3; trip and dot together cancel out.
            auto factor = std::ldexp (1.0, juce::jlimit (0, 14, code) - 7);
            if (trip)
                factor *= 1.5;
            if (dot)
                factor *= 2.0 / 3.0;

            return nearestRate (factor, trip, dot);
        }

        // Reads one "N" child. Each field has its own fallback, so a child without properties
        // still gives a valid note at beat 0 with pitch 60.
        Note readNote (const juce::ValueTree& child, float velocityCeiling)
        {
            Note note;
            note.start = readDoubleAttribute (child, noteStartId, 0.0);
            note.length = std::max (readDoubleAttribute (child, noteLengthId, 0.25), minNoteLengthBeats);
            note.pitch = readIntAttribute (child, pitchId, 60, 0, 127);
            note.muted = readBoolAttribute (child, mutedId, false);

            if (child.hasProperty (slideId))
            {
                note.slide = pointsFromText (child[slideId].toString(), -maxSlideSemitones, maxSlideSemitones);
                // pointsFromText limits the values but not the beats, so negative beats are moved
                // to the note's start here, before sorting.
                for (auto& point : note.slide)
                    point.beat = std::max (point.beat, 0.0);
                sortPoints (note.slide);
            }

            for (int i = 0; i < numNoteAttributes; ++i)
            {
                const auto& id = attributeId (i);
                // The writer leaves out attributes at their default, so a missing property is the
                // normal case and the note keeps its initial value.
                if (! child.hasProperty (id))
                    continue;

                const auto& info = laneInfo (i);
                // The property exists at this point, so the default only stands in for a number
                // that is not finite.
                auto value = (float) readDoubleAttribute (child, id, info.defaultValue);

                if (i == velocityRow)
                {
                    // The ceiling also selects the floor, by exact comparison, so callers reading
                    // clips must pass clipVelocityCeiling itself. With 127 a stored 0 becomes 1
                    // and 200 becomes 127; with 100 a stored 0 stays 0.
                    value = std::max (value, velocityCeiling == clipVelocityCeiling ? 1.0f : 0.0f);
                    value = std::min (value, velocityCeiling);
                }
                else
                {
                    value = juce::jlimit (info.minimum, info.maximum, value);
                }

                note.attributes[(size_t) i] = value;
            }

            return note;
        }

        /** Appends an "A" child's nodes to its lane; returns the automation lane it filled, or
            -1 when the child names no automation lane. */
        int readLane (const juce::ValueTree& child, Clip& clip)
        {
            // The wide limits keep a wrong row wrong, so that the next test rejects it. Clamping
            // to the table would move it onto an edge lane instead.
            const auto row = readIntAttribute (child, laneId, -1, -1000, 1000);
            if (row < firstAutomationRow || row >= numLaneRows)
                return -1;

            const auto index = row - firstAutomationRow;
            auto& lane = clip.automation[(size_t) index];
            // A full lane skips the parsing but still reports its index, since the child did name
            // a valid lane.
            if ((int) lane.size() >= maxPointsPerList)
                return index;

            const auto& info = laneInfo (row);
            const auto points = pointsFromText (child[pointsId].toString(), info.minimum, info.maximum);
            // pointsFromText limits one child's nodes, but several children may feed the same
            // lane. With 65000 nodes held, a child of 1000 adds only its first 536.
            const auto room = (size_t) maxPointsPerList - lane.size();
            lane.insert (lane.end(), points.begin(), points.begin() + (std::ptrdiff_t) std::min (room, points.size()));
            return index;
        }
    }

    //==============================================================================
    double readDoubleAttribute (const juce::ValueTree& tree, const juce::Identifier& id, double fallback)
    {
        if (! tree.hasProperty (id))
            return fallback;

        // Numbers that are not finite would break the note order and the player's loop
        // arithmetic, so they read as the default.
        const auto value = (double) tree[id];
        return std::isfinite (value) ? value : fallback;
    }

    int readIntAttribute (const juce::ValueTree& tree, const juce::Identifier& id, int fallback, int minimum, int maximum)
    {
        if (! tree.hasProperty (id))
            return fallback;

        // Read through double so that absurd digit strings clamp instead of overflowing.
        const auto value = (double) tree[id];
        // Only NaN needs the fallback, because it would pass through the clamp and has no int
        // value. Infinities clamp to the nearer limit.
        if (std::isnan (value))
            return fallback;

        return (int) juce::jlimit ((double) minimum, (double) maximum, value);
    }

    bool readBoolAttribute (const juce::ValueTree& tree, const juce::Identifier& id, bool fallback)
    {
        return tree.hasProperty (id) ? (bool) tree[id] : fallback;
    }

    //==============================================================================
    juce::String pointsToText (const std::vector<Point>& points)
    {
        // Built in a std::string: appending to a juce::String measures it every time.
        std::string text;
        // Sixteen characters per node is an estimate that avoids most regrowth; longer text still
        // fits, since the string grows.
        text.reserve (points.size() * 16);

        for (const auto& point : points)
        {
            if (! text.empty())
                text += ' ';
            appendNumber (text, point.beat);
            text += ':';
            appendNumber (text, (double) point.value);
        }

        return juce::String (text);
    }

    std::vector<Point> pointsFromText (const juce::String& text, float minimum, float maximum)
    {
        std::vector<Point> points;
        const auto utf8 = text.toStdString();

        forEachPiece (utf8, ' ', [&] (std::string_view piece)
        {
            const auto colon = piece.find (':');
            // This also skips the empty pieces that doubled blanks produce.
            if (colon == std::string_view::npos)
                return true;

            const auto beat = leadingDouble (piece.substr (0, colon));
            const auto value = leadingDouble (piece.substr (colon + 1));
            if (std::isfinite (beat) && std::isfinite (value))
                points.push_back ({ beat, juce::jlimit (minimum, maximum, (float) value) });

            // Checked after adding, so the list can reach the limit exactly; the rest of the text
            // is then not scanned.
            return (int) points.size() < maxPointsPerList;
        });

        return points;
    }

    //==============================================================================
    juce::ValueTree clipToTree (const Clip& clip)
    {
        juce::StringArray lanes;
        for (auto row : clip.lanes)
            lanes.add (juce::String (row));

        juce::ValueTree tree (clipTreeClipType);
        // The speed is saved as factor and kind, not as a row number, and readRateRow looks for
        // this pair first. The null arguments mean that no undo manager records the changes.
        tree.setProperty (nameId, clip.name, nullptr)
            .setProperty (startId, clip.start, nullptr)
            .setProperty (endId, clip.end, nullptr)
            .setProperty (offsetId, clip.offset, nullptr)
            .setProperty (offQId, clip.offQ, nullptr)
            .setProperty (kbSpanId, clip.kbSpan, nullptr)
            .setProperty (transId, clip.trans, nullptr)
            .setProperty (modeId, clip.mode, nullptr)
            .setProperty (timeId, clip.time, nullptr)
            .setProperty (bpmId, clip.bpm, nullptr)
            .setProperty (rateSpeedId, rateFactor (clip.rate), nullptr)
            .setProperty (rateTypeId, rateKind (clip.rate), nullptr)
            .setProperty (rateMsId, clip.rateMs, nullptr)
            .setProperty (tripId, clip.trip, nullptr)
            .setProperty (dotId, clip.dot, nullptr)
            .setProperty (quantId, clip.quant, nullptr)
            .setProperty (retrigId, clip.retrig, nullptr)
            .setProperty (veloTrigId, clip.veloTrig, nullptr)
            .setProperty (noteGateId, clip.noteGate, nullptr)
            .setProperty (lanesId, lanes.joinIntoString (","), nullptr);

        for (const auto& note : clip.notes)
        {
            juce::ValueTree child (noteType);
            child.setProperty (noteStartId, note.start, nullptr)
                .setProperty (noteLengthId, note.length, nullptr)
                .setProperty (pitchId, note.pitch, nullptr);

            if (note.muted)
                child.setProperty (mutedId, true, nullptr);

            if (! note.slide.empty())
                child.setProperty (slideId, pointsToText (note.slide), nullptr);

            for (int i = 0; i < numNoteAttributes; ++i)
            {
                const auto value = note.attributes[(size_t) i];
                // Skipping defaults keeps trees small, but ties stored clips to laneInfo: changing
                // a default there changes what a missing attribute means.
                if (value != laneInfo (i).defaultValue)
                    child.setProperty (attributeId (i), (double) value, nullptr);
            }

            tree.appendChild (child, nullptr);
        }

        for (int k = 0; k < numAutomationLanes; ++k)
        {
            const auto& lane = clip.automation[(size_t) k];
            if (lane.empty())
                continue;

            juce::ValueTree child (laneType);
            // Lanes are stored by row number, not by array index; readLane subtracts
            // firstAutomationRow again.
            child.setProperty (laneId, firstAutomationRow + k, nullptr)
                .setProperty (pointsId, pointsToText (lane), nullptr);
            tree.appendChild (child, nullptr);
        }

        return tree;
    }

    // The order of reading matters in two places: the offset falls back to the start, and the rate
    // needs the trip and dot flags.
    Clip clipFromTree (const juce::ValueTree& tree, float velocityCeiling)
    {
        Clip clip;
        if (! tree.isValid())
            return clip;

        clip.name = tree[nameId].toString();
        clip.start = readDoubleAttribute (tree, startId, 0.0);
        clip.end = readDoubleAttribute (tree, endId, 4.0);
        clip.offset = readDoubleAttribute (tree, offsetId, clip.start);
        // An empty or reversed range becomes four beats long. A tree with start 8 and no end reads
        // end 4 first, which is then replaced by 12.
        if (clip.start >= clip.end)
            clip.end = clip.start + 4.0;

        clip.offQ = readIntAttribute (tree, offQId, 4, 0, numQuantRows - 1);
        clip.kbSpan = readIntAttribute (tree, kbSpanId, 0, 0, 3);
        clip.trans = readIntAttribute (tree, transId, 0, -48, 48);
        clip.mode = readIntAttribute (tree, modeId, 0, 0, 8);
        clip.time = readIntAttribute (tree, timeId, 3, 0, numSliceRows - 1);
        clip.bpm = readBoolAttribute (tree, bpmId, true);
        clip.trip = readBoolAttribute (tree, tripId, false);
        clip.dot = readBoolAttribute (tree, dotId, false);
        clip.rateMs = juce::jlimit (0.1, 1000.0, readDoubleAttribute (tree, rateMsId, 500.0));
        clip.rate = readRateRow (tree, clip.trip, clip.dot);

        clip.quant = readIntAttribute (tree, quantId, 4, 0, numQuantRows - 1);
        clip.retrig = readBoolAttribute (tree, retrigId, false);
        clip.veloTrig = readBoolAttribute (tree, veloTrigId, false);
        clip.noteGate = readBoolAttribute (tree, noteGateId, false);
        clip.lanes = readLanes (tree);

        std::array<bool, numAutomationLanes> laneTouched {};

        for (const auto& child : tree)
        {
            if (child.hasType (noteType))
            {
                // Surplus notes are passed over without leaving the loop, so lanes stored after
                // them are still read.
                if ((int) clip.notes.size() < maxNotesPerClip)
                    clip.notes.push_back (readNote (child, velocityCeiling));
            }
            else if (child.hasType (laneType))
            {
                if (const auto index = readLane (child, clip); index >= 0)
                    laneTouched[(size_t) index] = true;
            }
        }

        // Several "A" children of one lane add up; one stable sort at the end orders them
        // exactly as sorting after every child would.
        for (int k = 0; k < numAutomationLanes; ++k)
            if (laneTouched[(size_t) k])
                sortPoints (clip.automation[(size_t) k]);

        // The children may be in any order, while playback searches the notes by their starts.
        clip.sortNotes();
        return clip;
    }
}

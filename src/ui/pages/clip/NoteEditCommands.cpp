/*
 * Edits a clip's notes, automation and bounds in place. run() turns a command number into one call
 * and reports what the page has to do next; wrapToOffset() and the key and text lookups stand
 * apart from it. The selection is held as editor tags, which selectedIndices() turns into
 * positions in the note list, so those positions go stale once notes are added or erased. Copying
 * moves the edit cursor to the end of the block and pasting starts at the cursor, which is why
 * duplicating is simply a copy followed by a paste.
 */
#include "ui/pages/clip/NoteEditCommands.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/clip/NoteClipboard.h"

#include <algorithm>
#include <cmath>

namespace NoteEditCommands
{
    namespace
    {
        // Tolerance in beats for comparing positions, so that rounding errors do not make a note
        // that merely touches a range count as inside it.
        constexpr double tinyBeat = 1.0e-9;
        // Shortest length a scaled note may get; repeated halving stops here instead of shrinking
        // a note towards nothing.
        constexpr double minimumScaledLength = 1.0 / 128.0;

        double noteEnd (const ClipAdv::Note& n) noexcept { return n.start + n.length; }

        /** Whether a note lies wholly outside [a, b) within the tolerances of a range. */
        bool outsideRange (const ClipAdv::Note& n, double a, double b) noexcept
        {
            // For the range [4, 8) a note from 3 to 4 is outside, and so is one starting at 8:
            // touching an edge is not overlapping.
            return a + tinyBeat >= noteEnd (n) || n.start >= b - tinyBeat;
        }

        /** Removes [a, b) from the notes: a note overlapping it keeps its part before a
            (same tag) and its part from b on (tag 0). The parts inside go to inside, relative
            to a, when it is given. */
        void cutWindow (std::vector<ClipAdv::Note>& notes, double a, double b, std::vector<ClipAdv::Note>* inside, bool keepPieces)
        {
            // The result is built in a second list because one note can become two. The extra four
            // places are headroom, not a limit.
            std::vector<ClipAdv::Note> kept;
            kept.reserve (notes.size() + 4);
            for (const auto& n : notes)
            {
                if (outsideRange (n, a, b))
                {
                    kept.push_back (n);
                    continue;
                }
                // Read the end from the untouched note; the pieces below are copies with their own
                // start and length.
                const auto e = noteEnd (n);
                if (inside != nullptr)
                {
                    // With the window [4, 8), a note from 3 to 5 gives a piece at 0 (max(3, 4) -
                    // 4) with length 1 (min(5, 8) - 4).
                    auto piece = n;
                    piece.start = std::max (n.start, a) - a;
                    piece.length = std::min (e, b) - std::max (n.start, a);
                    piece.editorTag = 0;
                    inside->push_back (std::move (piece));
                }
                // Without keepPieces the note stays whole, so the call only gathers the inside
                // parts. That is how a plain copy of a time range leaves the clip alone.
                if (! keepPieces)
                {
                    kept.push_back (n);
                    continue;
                }
                // Cutting [4, 8) out of a note from 2 to 10 leaves 2 to 4 here and 8 to 10 below.
                if (n.start < a)
                {
                    auto before = n;
                    before.length = a - n.start;
                    kept.push_back (std::move (before));
                }
                if (e > b)
                {
                    auto after = n;
                    after.start = b;
                    after.length = e - b;
                    // The first part may already carry the old tag, and two notes with one tag
                    // would be selected and found as one.
                    after.editorTag = 0;
                    kept.push_back (std::move (after));
                }
            }
            // Swapped in only after the loop, which still reads the old list.
            notes.swap (kept);
        }

        // The list must be sorted ascending, as a binary search gives wrong answers otherwise;
        // callers get theirs from sortedCopy().
        bool contains (const std::vector<int>& sortedIds, int id)
        {
            return std::binary_search (sortedIds.begin(), sortedIds.end(), id);
        }

        std::vector<int> sortedCopy (const std::vector<int>& ids)
        {
            // Sorts a copy, so the selection itself keeps its order.
            auto sorted = ids;
            std::sort (sorted.begin(), sorted.end());
            return sorted;
        }
    }

    std::vector<int> selectedIndices (const ClipAdv::Clip& clip, const std::vector<int>& selectedIds)
    {
        std::vector<int> result;
        if (selectedIds.empty())
            return result;
        // Sorted once up front, so that looking up every note's tag stays cheap in a clip with
        // many notes.
        const auto ids = sortedCopy (selectedIds);
        for (int i = 0; i < (int) clip.notes.size(); ++i)
            if (contains (ids, clip.notes[(size_t) i].editorTag))
                result.push_back (i);
        return result;
    }

    //==============================================================================
    bool copyNotes (Target& t, NoteClipboard& clipboard, bool cutting)
    {
        // Cleared before anything is checked: a copy with nothing to take leaves the clipboard
        // empty, and duplicateNotes() relies on that to tell that there is nothing to paste.
        clipboard.clear();
        auto& notes = t.clip.notes;

        // Selected notes win over a time range; the range is copied only when no note is selected.
        if (t.hasRange() && t.selectedIds.empty())
        {
            const auto a = t.rangeStart, b = t.rangeEnd;
            clipboard.isTimeRange = true;
            clipboard.length = b - a;
            // Cutting doubles as keepPieces: a cut removes the window from the clip, a copy only
            // reads it.
            cutWindow (notes, a, b, &clipboard.notes, cutting);
            // The cursor goes to the block's end, so a paste that follows lands right behind it.
            t.cursorBeat = b;
            return cutting;
        }

        const auto selected = selectedIndices (t.clip, t.selectedIds);
        if (selected.empty())
            return false;

        // Finds the earliest start and the latest end by looking at every selected note, since
        // list order need not be time order and a long early note can end last.
        auto first = notes[(size_t) selected.front()].start, last = noteEnd (notes[(size_t) selected.front()]);
        for (const auto i : selected)
        {
            first = std::min (first, notes[(size_t) i].start);
            last = std::max (last, noteEnd (notes[(size_t) i]));
        }
        clipboard.notes.reserve (selected.size());
        for (const auto i : selected)
        {
            auto copy = notes[(size_t) i];
            // Makes the start relative to the block: notes at 5 and 7 are stored at 0 and 2, and
            // the paste adds the cursor back.
            copy.start -= first;
            copy.editorTag = 0;
            clipboard.notes.push_back (std::move (copy));
        }
        clipboard.length = last - first;
        t.cursorBeat = last;
        // Deleting comes last because it clears the selection and makes the indices above invalid.
        // A plain copy reports false, as the clip has not changed.
        return cutting ? deleteSelected (t) : false;
    }

    bool pasteNotes (Target& t, const NoteClipboard& clipboard)
    {
        // A copied time range without notes still passes this test, because pasting it clears its
        // window.
        if (clipboard.isEmpty())
            return false;

        auto& clip = t.clip;
        // Taken by value, because the cursor is moved further down.
        const auto a = t.cursorBeat;
        // The window must be cleared before the new notes go in, or they would be cut away with
        // the old ones.
        if (clipboard.isTimeRange)
            cutWindow (clip.notes, a, a + clipboard.length, nullptr, true);

        // The pasted notes replace the selection, so the next command acts on them.
        t.selectedIds.clear();
        t.selectedIds.reserve (clipboard.notes.size());
        clip.notes.reserve (clip.notes.size() + clipboard.notes.size());
        for (const auto& n : clipboard.notes)
        {
            auto copy = n;
            copy.start = a + n.start;
            // The counter advances by one per note, so notes pasted together, or by repeated
            // pastes, get different tags.
            copy.editorTag = t.nextNoteId++;
            t.selectedIds.push_back (copy.editorTag);
            clip.notes.push_back (std::move (copy));
        }

        // Leaves the cursor behind the block, so repeated pastes line up end to end.
        t.cursorBeat = a + clipboard.length;
        // Grows the clip to a whole number of 4-beat bars from its start: with start 0 and the
        // cursor at 9, ceil(2.25) is 3 and the end becomes 12. Subtracting tinyBeat keeps a cursor
        // a rounding error past 8 from adding a bar.
        if (t.cursorBeat > clip.end)
            clip.end = clip.start + 4.0 * std::ceil ((t.cursorBeat - clip.start) / 4.0 - tinyBeat);
        return true;
    }

    bool duplicateNotes (Target& t, NoteClipboard& clipboard)
    {
        const auto cursor = t.cursorBeat;
        // Replaces what was on the shared clipboard, as a normal copy does, and leaves the cursor
        // at the block's end, where the paste then begins.
        copyNotes (t, clipboard, false);
        if (clipboard.isEmpty())
        {
            t.cursorBeat = cursor;
            return false;
        }
        return pasteNotes (t, clipboard);
    }

    bool deleteSelected (Target& t)
    {
        // The tags are copied first, then matching notes are erased in one pass that keeps the
        // order of the rest. The selection is emptied because its tags no longer name a note.
        const auto ids = sortedCopy (t.selectedIds);
        auto& notes = t.clip.notes;
        notes.erase (std::remove_if (notes.begin(), notes.end(),
                                     [&ids] (const ClipAdv::Note& n) { return contains (ids, n.editorTag); }),
                     notes.end());
        t.selectedIds.clear();
        return true;
    }

    //==============================================================================
    void chopNotes (Target& t)
    {
        const auto g = t.gridStep;
        // Written as a negated comparison so that a NaN step is refused as well as zero and
        // negative ones.
        if (! (g > 0.0))
            return;
        auto& notes = t.clip.notes;
        // New pieces are collected apart, since adding them to the note list inside the loop could
        // move it and leave the reference n dangling.
        std::vector<ClipAdv::Note> pieces;
        for (const auto i : selectedIndices (t.clip, t.selectedIds))
        {
            auto& n = notes[(size_t) i];
            const auto s = n.start, e = noteEnd (n);
            // The first grid line after the start. With a step of 0.25, a start of 0.3 gives
            // (floor(1.2) + 1) * 0.25 = 0.5, and a start of exactly 0.25 also gives 0.5. The small
            // addition treats a start just short of a line as lying on it.
            auto c = (std::floor (s / g + 1.0e-6) + 1.0) * g;
            // The note crosses no grid line, so it stays whole.
            if (c >= e - 1.0e-6)
                continue;
            // The original note becomes the first piece and keeps its tag. Chopping 0.3 to 0.9 by
            // 0.25 leaves 0.3 to 0.5 here and adds 0.5 to 0.75 and 0.75 to 0.9.
            n.length = c - s;
            while (c < e - 1.0e-6)
            {
                auto piece = n;
                piece.start = c;
                piece.length = std::min (e - c, g);
                piece.editorTag = 0;
                pieces.push_back (std::move (piece));
                c += g;
            }
        }
        notes.insert (notes.end(), pieces.begin(), pieces.end());
    }

    void conformNotes (Target& t)
    {
        // Limits the parameter to the known scale types; type 0 means no scale and leaves the
        // notes alone.
        const auto type = juce::jlimit (0, 10, t.scaleType);
        if (t.patternMode || type == 0)
            return;
        for (const auto i : selectedIndices (t.clip, t.selectedIds))
        {
            auto& n = t.clip.notes[(size_t) i];
            n.pitch = TavrinAudioProcessor::snapToScale (n.pitch, type, t.scaleKey);
        }
    }

    void legatoNotes (Target& t)
    {
        auto& notes = t.clip.notes;
        const auto selected = selectedIndices (t.clip, t.selectedIds);
        // Sorted start times of the selected notes only; unselected notes do not stop a note from
        // being extended.
        std::vector<double> starts;
        starts.reserve (selected.size());
        for (const auto i : selected)
            starts.push_back (notes[(size_t) i].start);
        std::sort (starts.begin(), starts.end());

        for (const auto i : selected)
        {
            auto& n = notes[(size_t) i];
            // Looks for a start clearly later than this one, so notes of a chord reach to the next
            // chord instead of to each other. Starts 0, 0 and 1.5 in a clip ending at 4 give
            // lengths 1.5, 1.5 and 2.5.
            const auto next = std::upper_bound (starts.begin(), starts.end(), n.start + 1.0e-6);
            const auto end = next != starts.end() ? *next : t.clip.end;
            // The lower limit covers a last note that starts at or after the clip's end, where the
            // difference would be zero or negative.
            n.length = std::max (end - n.start, 1.0 / 64.0);
        }
    }

    void muteNotes (Target& t)
    {
        auto& notes = t.clip.notes;
        const auto selected = selectedIndices (t.clip, t.selectedIds);
        // A mixed selection is muted as a whole; it is unmuted only when every selected note is
        // already muted.
        const auto anyOpen = std::any_of (selected.begin(), selected.end(), [&notes] (int i) { return ! notes[(size_t) i].muted; });
        for (const auto i : selected)
            notes[(size_t) i].muted = anyOpen;
    }

    void quantizeNotes (Target& t)
    {
        const auto g = t.gridStep;
        if (! (g > 0.0))
            return;
        for (const auto i : selectedIndices (t.clip, t.selectedIds))
        {
            auto& n = t.clip.notes[(size_t) i];
            // Start and end are rounded separately, so both land on the grid: with a step of 0.25,
            // a note from 0.3 to 0.7 becomes 0.25 to 0.75.
            const auto start = std::round (n.start / g) * g;
            // Has to be worked out before the start is overwritten, because noteEnd() reads it.
            const auto end = std::round (noteEnd (n) / g) * g;
            n.start = start;
            // Both ends can round to the same line, as with 0.3 to 0.35; the note then gets one
            // full step.
            n.length = std::max (end - start, g);
        }
    }

    void reverseNotes (Target& t)
    {
        auto& notes = t.clip.notes;
        const auto selected = selectedIndices (t.clip, t.selectedIds);
        if (selected.empty())
            return;
        auto lo = notes[(size_t) selected.front()].start, hi = noteEnd (notes[(size_t) selected.front()]);
        for (const auto i : selected)
        {
            lo = std::min (lo, notes[(size_t) i].start);
            hi = std::max (hi, noteEnd (notes[(size_t) i]));
        }
        for (const auto i : selected)
        {
            auto& n = notes[(size_t) i];
            // Mirrors the note within the span lo to hi: its old end decides its new start. In a
            // span 0 to 4, a note from 0 to 1 moves to 3 to 4; the length is unchanged.
            n.start = hi - noteEnd (n) + lo;
        }
    }

    void scaleSelectedTime (Target& t, double factor)
    {
        auto& notes = t.clip.notes;
        const auto selected = selectedIndices (t.clip, t.selectedIds);
        if (selected.empty())
            return;
        // The earliest selected start is the fixed point of the scaling, so the block grows or
        // shrinks to the right.
        auto lo = notes[(size_t) selected.front()].start;
        for (const auto i : selected)
            lo = std::min (lo, notes[(size_t) i].start);
        for (const auto i : selected)
        {
            auto& n = notes[(size_t) i];
            // With lo at 2 and a factor of 2, a note at 3 moves to 4.
            n.start = lo + (n.start - lo) * factor;
            n.length = std::max (n.length * factor, minimumScaledLength);
        }
    }

    void doubleEntireClip (ClipAdv::Clip& clip)
    {
        const auto s = clip.start, e = clip.end;
        // Keeps the shift positive even for a clip without length, so copies do not land on their
        // originals.
        const auto length = std::max (e - s, 1.0 / 16.0);
        // The count is fixed before copies are appended, so the loop does not copy its own copies.
        const auto count = clip.notes.size();
        clip.notes.reserve (count * 2);
        for (size_t i = 0; i < count; ++i)
        {
            const auto& n = clip.notes[i];
            // Notes starting outside the clip are not repeated. One starting a rounding error
            // before the end counts as belonging to the next pass.
            if (n.start < s - tinyBeat || n.start >= e - tinyBeat)
                continue;
            auto copy = n;
            copy.start += length;
            copy.editorTag = 0;
            clip.notes.push_back (std::move (copy));
        }
        for (auto& lane : clip.automation)
        {
            const auto points = lane.size();
            lane.reserve (points * 2);
            for (size_t k = 0; k < points; ++k)
                lane.push_back ({ lane[k].beat + length, lane[k].value });
            // Needed because original points lying past the first half can fall between the
            // shifted copies.
            ClipAdv::sortPoints (lane);
        }
        clip.end = e + length;
    }

    void scaleEntireClip (ClipAdv::Clip& clip, double factor)
    {
        const auto s = clip.start;
        for (auto& n : clip.notes)
        {
            // Everything scales around the clip's start, which stays put; a clip from 4 to 12
            // halved ends at 8. A positive factor keeps the time order, so nothing is sorted
            // again.
            n.start = s + (n.start - s) * factor;
            n.length = std::max (n.length * factor, minimumScaledLength);
        }
        for (auto& lane : clip.automation)
            for (auto& p : lane)
                p.beat = s + (p.beat - s) * factor;
        clip.end = s + (clip.end - s) * factor;
        // The offset marker moves by the same rule, so it keeps its place relative to the notes.
        clip.offset = s + (clip.offset - s) * factor;
    }

    void selectAllNotes (Target& t)
    {
        t.selectedIds.clear();
        t.selectedIds.reserve (t.clip.notes.size());
        for (const auto& n : t.clip.notes)
            t.selectedIds.push_back (n.editorTag);
    }

    //==============================================================================
    Outcome run (int command, Target& t, NoteClipboard& clipboard)
    {
        // All flags start false, so an unknown number asks nothing of the page, and neither does
        // Select All.
        Outcome out;
        switch (command)
        {
            case cut:             out.writeBack = copyNotes (t, clipboard, true); break;
            case copy:            out.writeBack = copyNotes (t, clipboard, false); break;
            case paste:           out.writeBack = pasteNotes (t, clipboard); break;
            case duplicate:       out.writeBack = duplicateNotes (t, clipboard); break;
            case remove:          out.writeBack = deleteSelected (t); break;
            case chop:            chopNotes (t); break;
            case conformToScale:  conformNotes (t); break;
            case legato:          legatoNotes (t); break;
            case mute:            muteNotes (t); break;
            case quantize:        quantizeNotes (t); break;
            case reverse:         reverseNotes (t); break;
            case scaleTimeHalf:   scaleSelectedTime (t, 0.5); break;
            case scaleTimeDouble: scaleSelectedTime (t, 2.0); break;
            case doubleClip:      doubleEntireClip (t.clip); break;
            case scaleClipHalf:   scaleEntireClip (t.clip, 0.5); break;
            case scaleClipDouble: scaleEntireClip (t.clip, 2.0); break;
            case selectAll:       selectAllNotes (t); break;
            default: break;
        }
        // Relies on the order of the enum: the commands from chop to scaleClipDouble return
        // nothing and are written back and refreshed as a group. A new command placed between them
        // joins the group.
        if (command >= chop && command <= scaleClipDouble)
        {
            out.writeBack = true;
            out.refresh = true;
            // From doubleClip on, the commands change the clip's end, so the view is fitted again.
            out.fitView = command >= doubleClip;
        }
        return out;
    }

    //==============================================================================
    bool wrapToOffset (ClipAdv::Clip& clip)
    {
        const auto s = clip.start, e = clip.end, o = clip.offset;
        // An offset before the start also ends here, with nothing changed.
        if (o - s <= tinyBeat)
            return false;
        const auto length = std::max (e - s, 1.0 / 16.0);
        // Distance from the offset, folded into one loop length. For a clip 0 to 8 with offset 3,
        // beat 4 gives 1, and beat 1 gives fmod(-2, 8) = -2, which becomes 6.
        const auto wrap = [o, length] (double beat)
        {
            auto w = std::fmod (beat - o, length);
            if (w < 0.0)
                w += length;
            // Adding the length to a tiny negative rest can round up to the length itself; that is
            // folded back to 0 so the note stays inside the loop.
            return w >= length ? w - length : w;
        };
        for (auto& n : clip.notes)
            if (n.start >= s - tinyBeat && n.start < e)
                n.start = s + wrap (n.start);
        for (auto& lane : clip.automation)
        {
            for (auto& p : lane)
                if (p.beat >= s && p.beat < e)
                    p.beat = s + wrap (p.beat);
            // Rotating moves points from the front of the loop behind the others, so time order
            // has to be restored.
            ClipAdv::sortPoints (lane);
        }
        // With the marker at the start, a second call finds nothing to do.
        clip.offset = s;
        clip.sortNotes();
        return true;
    }

    //==============================================================================
    namespace
    {
        // One row of the menu table; an empty shortcut marks a command without a key.
        struct CommandText
        {
            const char* text;
            const char* shortcut;
        };

        // Indexed by command number minus one, so the rows must stay in the order of the Command
        // enum.
        constexpr CommandText commandTexts[numCommands] = {
            { "Cut", "Ctrl+X" },
            { "Copy", "Ctrl+C" },
            { "Paste", "Ctrl+V" },
            { "Duplicate", "Ctrl+D" },
            { "Delete", "Backspace" },
            { "Chop", "Ctrl+U" },
            { "Conform to Scale", "Ctrl+K" },
            { "Legato", "Ctrl+L" },
            { "Mute", "0" },
            { "Quantize", "Ctrl+Q" },
            { "Reverse", "Ctrl+R" },
            { "Scale Time 50%", "/" },
            { "Scale Time 200%", "*" },
            { "Double Entire Clip", "Ctrl+E" },
            { "Scale Entire Clip 50%", "" },
            { "Scale Entire Clip 200%", "" },
            { "Select All", "Ctrl+A" },
        };
    }

    juce::String menuText (int command)
    {
        // The range check guards the table access, since any number may be passed in.
        return command >= 1 && command <= numCommands ? juce::String (commandTexts[command - 1].text) : juce::String();
    }

    juce::String shortcutText (int command)
    {
        return command >= 1 && command <= numCommands ? juce::String (commandTexts[command - 1].shortcut) : juce::String();
    }

    int commandForKey (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        const auto code = key.getKeyCode();
        if (mods.isCtrlDown() || mods.isCommandDown())
        {
            // The key code may hold a letter in either case; both are brought to upper case for
            // the switch.
            auto letter = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
            if (letter < 'A' || letter > 'Z')
            {
                // When the key code is no Latin letter, the typed character is tried instead.
                const auto typed = (int) key.getTextCharacter();
                letter = typed >= 'a' && typed <= 'z' ? typed - 'a' + 'A' : typed;
            }
            switch (letter)
            {
                case 'X': return cut;
                case 'C': return copy;
                case 'V': return paste;
                case 'D': return duplicate;
                case 'U': return chop;
                case 'K': return conformToScale;
                case 'L': return legato;
                case 'Q': return quantize;
                case 'R': return reverse;
                case 'E': return doubleClip;
                case 'A': return selectAll;
                // Letters without a command fall through to the keys below rather than ending the
                // search, which lets those keys work with Ctrl held.
                default: break;
            }
        }
        if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
            return remove;
        // The typed character comes first, so "/" and "*" are found wherever the keyboard layout
        // puts them; the key code steps in when a key press carries no text.
        auto typed = (int) key.getTextCharacter();
        if (typed == 0 && (code == '0' || code == '/' || code == '*'))
            typed = code;
        if (typed == '0' || code == juce::KeyPress::numberPad0)
            return mute;
        if (typed == '/' || code == juce::KeyPress::numberPadDivide)
            return scaleTimeHalf;
        if (typed == '*' || code == juce::KeyPress::numberPadMultiply)
            return scaleTimeDouble;
        return 0;
    }
}

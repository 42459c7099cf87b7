/*
 * Turns the player's queued key events and the polled macro values into notes and automation
 * points of a clip the caller passes in. A take starts with begin, is fed by repeated drain calls
 * and ends with finish; held keys and macro strokes are remembered between those calls. A last
 * drain before finish lets queued releases end their notes at their own positions instead of at
 * the playhead. The capture flags are atomic because the audio thread reads them while these
 * functions change them.
 */
#include "plugin/clips/ClipRecorder.h"

#include "params/ParamIds.h"

#include <algorithm>
#include <cmath>

namespace
{
    // In beats; an overhang shorter than this is also dropped when a note is split at the clip
    // end.
    constexpr double shortestNote = 1.0 / 64.0;
    constexpr double longestExtendedNote = 1000000.0;
    // The 13th still drain in a row ends the stroke, about 0.2 s with a 16 ms timer.
    constexpr int stillTicksToEndStroke = 12;

    /** Where recorded positions land in the recorded clip: wrapped into its loop, or with
        extend only kept from its start onwards. The loop length is fixed per drain. */
    struct RecordWindow
    {
        // The floor of 0.0625 beats keeps the divisor in wrap above zero when the clip's loop is
        // empty or reversed.
        RecordWindow (const ClipAdv::Clip& clip, bool extendOn)
            : start (clip.start), length (juce::jmax (clip.end - clip.start, 0.0625)), extend (extendOn) {}

        double wrap (double x) const noexcept
        {
            if (extend)
                return juce::jmax (x, start);

            // std::fmod keeps the sign of its dividend, so a position before the start needs one
            // length added: with start 4 and length 4, beat 3 gives -1, then 3, and lands on 7.
            auto r = std::fmod (x - start, length);
            if (r < 0.0)
                r += length;
            return start + r;
        }

        double start, length;
        bool extend;
    };

    /** Adds the note of a key pressed at keyStart and released at position to clip: at
        least 1/64 beat long; without extend a note running past the clip end is cut there
        and its overhang wraps to the clip start, with extend the end grows in quarter beats. */
    void closeKey (ClipAdv::Clip& clip, const RecordWindow& window, double keyStart, int velocity, int pitch, double position)
    {
        const auto s = window.wrap (keyStart);
        auto span = position - keyStart;
        // A release behind its press means the loop came round in between: pressed at 3.5 and
        // released at 0.5 in a 4-beat loop, the span is -3 + 4 = 1 beat.
        if (! window.extend && span < 0.0)
            span += window.length;

        const auto limit = window.extend ? longestExtendedNote : window.length;
        const auto length = span < shortestNote ? shortestNote : juce::jmin (span, limit);

        ClipAdv::Note note;
        note.start = s;
        note.length = length;
        note.pitch = juce::jlimit (0, 127, pitch);
        note.attributes[(size_t) ClipAdv::velocityRow] = (float) (velocity <= 0 ? 1 : juce::jmin (velocity, 127));
        note.justRecorded = true;

        // In a loop 0..4, a 1-beat note at 3.5 becomes half a beat at 3.5 and half a beat at 0.
        // Both pieces carry justRecorded, so discarding the take removes both. A note as long as
        // the whole loop stays in one piece.
        if (! window.extend && s + length > clip.end + 1.0e-9 && length < window.length)
        {
            note.length = clip.end - s;
            clip.notes.push_back (note);

            const auto overhang = s + length - clip.end;
            if (overhang >= shortestNote)
            {
                note.start = clip.start;
                note.length = overhang;
                clip.notes.push_back (note);
            }
        }
        else
        {
            clip.notes.push_back (note);
        }

        // An end at 4.1 grows to 4.25; the small subtraction keeps rounding noise from pushing an
        // exact quarter to the next one.
        if (window.extend && clip.end < s + length)
            clip.end = clip.start + std::ceil ((s + length - clip.start) * 4.0 - 1.0e-9) / 4.0;
    }
}

ClipRecorder::ClipRecorder (juce::AudioProcessorValueTreeState& apvts)
{
    static_assert (std::tuple_size_v<decltype (macroParams)> == ParamIds::macros.size());
    // The value pointers are kept so that a drain needs no lookup by ID; begin and drain both
    // check them for null.
    for (size_t m = 0; m < macroParams.size(); ++m)
        macroParams[m] = apvts.getRawParameterValue (ParamIds::macros[m]->getParamID());
}

void ClipRecorder::begin() noexcept
{
    recordingNotes = {};

    for (size_t m = 0; m < 8; ++m)
    {
        const auto* value = macroParams[m];
        // The present value is the baseline, so a resting knob writes no point; position -1 means
        // that no stroke is open.
        macroCaptures[m] = { value != nullptr ? value->load() : 0.0f, -1.0, 0 };
        recordingMacroFlags[m].exchange (false);
    }
}

bool ClipRecorder::drain (ClipAdv::Player& player, int target, ClipAdv::Clip& clip, bool extend, bool recording)
{
    auto changed = false;
    const RecordWindow window (clip, extend);

    // 1. The notes the player heard.
    auto& fifo = player.recordFifo;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The queue is a ring, so the ready events may come as two blocks, read in order below.
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

    const auto take = [&] (const ClipAdv::RecordedEvent& entry)
    {
        // Events of other clips are dropped here, yet still leave the queue.
        if (entry.clip != target)
            return;

        auto& key = recordingNotes[(size_t) juce::jlimit (0, 127, entry.pitch)];
        // A repeated press of a held pitch restarts it at the new position. A release without a
        // held key, such as one pressed before the take began, adds nothing.
        if (entry.noteOn)
        {
            key = { true, entry.position, entry.velocity };
        }
        else if (key.held)
        {
            key.held = false;
            closeKey (clip, window, key.start, key.velocity, entry.pitch, entry.position);
            changed = true;
        }
    };

    for (int i = 0; i < size1; ++i)
        take (player.recordQueue[(size_t) (start1 + i)]);
    for (int i = 0; i < size2; ++i)
        take (player.recordQueue[(size_t) (start2 + i)]);
    // Called only after both blocks are read, because it hands their slots back to the writer.
    fifo.finishedRead (size1 + size2);

    // 2. Macro movements become lane points at the playhead.
    const auto playhead = player.status.playheads[(size_t) juce::jlimit (0, ClipAdv::numClips - 1, target)].load();

    if (recording)
    {
        for (int m = 0; m < 8 && playhead >= 0.0; ++m)
        {
            const auto* param = macroParams[(size_t) m];
            if (param == nullptr)
                continue;

            const auto v = param->load();
            auto& capture = macroCaptures[(size_t) m];

            // The comparison is with the last recorded value, not the last polled one, so slow
            // drift adds up: steps of 0.0004 are recorded on the third drain.
            if (std::abs (v - capture.lastValue) < 0.001f)
            {
                if (++capture.stillCount > stillTicksToEndStroke)
                {
                    capture.lastPosition = -1.0;
                    recordingMacroFlags[(size_t) m].exchange (false);
                }
                continue;
            }

            capture.stillCount = 0;
            recordingMacroFlags[(size_t) m].exchange (true);

            auto& lane = clip.automation[(size_t) m];
            const auto o = window.wrap (playhead);
            const auto t = capture.lastPosition;

            if (t >= 0.0)
            {
                // The stroke runs on: what it passed over since the last tick goes.
                std::erase_if (lane, [t, o] (const ClipAdv::Point& p)
                {
                    // The point at t, written by the previous tick, survives. When the playhead
                    // has wrapped, the range has two parts: from t = 3.9 to o = 0.1, points at
                    // 3.95 and 0.05 go and one at 2 stays.
                    return o >= t ? (p.beat > t + 1.0e-9 && p.beat <= o + 1.0e-9)
                                  : (p.beat > t + 1.0e-9 || p.beat <= o + 1.0e-9);
                });
            }
            else
            {
                // A new stroke: the lane holds the old value up to it.
                std::erase_if (lane, [o] (const ClipAdv::Point& p) { return std::abs (p.beat - o) <= 1.0e-6; });
                // A stroke starting at beat 2 gets the old value at 1.9999 and the new one at 2;
                // the clamp keeps the first point inside the clip.
                lane.push_back ({ juce::jmax (o - 0.0001, clip.start), capture.lastValue });
            }

            lane.push_back ({ o, v });
            ClipAdv::sortPoints (lane);

            const auto row = ClipAdv::firstAutomationRow + m;
            if (std::find (clip.lanes.begin(), clip.lanes.end(), row) == clip.lanes.end())
                clip.lanes.push_back (row);

            capture.lastValue = v;
            // Stored already wrapped, so the next drain can tell from o < t that the loop came
            // round.
            capture.lastPosition = o;
            changed = true;
        }
    }
    else
    {
        for (auto& flag : recordingMacroFlags)
            flag.exchange (false);
    }

    // 3. An extended clip grows behind the playhead in quarter beats.
    if (extend && recording && playhead >= 0.0)
    {
        const auto end = clip.start + std::ceil ((playhead - clip.start) * 4.0 - 1.0e-9) / 4.0;
        // Growth only: a playhead inside the clip never shortens it.
        if (end > clip.end + 1.0e-9)
        {
            clip.end = end;
            changed = true;
        }
    }

    return changed;
}

void ClipRecorder::finish (ClipAdv::Clip& clip, double playhead, bool extend)
{
    // Keys still down end at the playhead; while the clip is not playing they wait.
    if (playhead >= 0.0)
    {
        const RecordWindow window (clip, extend);
        for (int k = 0; k < 128; ++k)
        {
            auto& key = recordingNotes[(size_t) k];
            if (key.held)
            {
                closeKey (clip, window, key.start, key.velocity, k, playhead);
                key = {};
            }
        }
    }

    // Must follow the closing of the held keys, whose new notes are still marked as part of the
    // take.
    acceptTake (clip);

    // Bars are 4 beats here: an end at 5 becomes 8. Taking the larger of playhead and end also
    // covers a playhead of -1.
    if (extend)
        clip.end = clip.start + juce::jmax (4.0 * std::ceil ((juce::jmax (playhead, clip.end) - clip.start) / 4.0 - 1.0e-6), 4.0);

    // closeKey appends notes in the order of release, not of start.
    clip.sortNotes();
}

void ClipRecorder::discardTake (ClipAdv::Clip& clip) noexcept
{
    std::erase_if (clip.notes, [] (const ClipAdv::Note& note) { return note.justRecorded; });
    // With the held keys forgotten, their later releases add no notes. Macro points already
    // written stay in the clip.
    recordingNotes = {};
}

void ClipRecorder::acceptTake (ClipAdv::Clip& clip) noexcept
{
    // Held keys are not touched, so a key still down closes later as a note of the next take.
    for (auto& note : clip.notes)
        note.justRecorded = false;
}

std::vector<ClipRecorder::HeldNote> ClipRecorder::heldNotes() const
{
    std::vector<HeldNote> held;
    for (int pitch = 0; pitch < 128; ++pitch)
        if (const auto& key = recordingNotes[(size_t) pitch]; key.held)
            held.push_back ({ pitch, key.start, key.velocity });
    return held;
}

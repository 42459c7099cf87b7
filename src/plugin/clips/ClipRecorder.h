#pragma once

#include "sequencer/clip/ClipPlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

/** The take of a running clip recording: the keys held, the macro strokes being captured,
    and how the note events the player heard and the movements of the macro knobs become
    notes and lane points of the recorded clip.

    It works on a copy of the recorded clip its owner hands in and never publishes; the
    owner (ClipBank) holds stateLock around every call. Recorded positions wrap into the
    clip's loop, or with extend are kept from its start onwards and lengthen the clip.
    Everything runs on the message thread except isRecordingMacro.
*/
class ClipRecorder
{
public:
    /** The eight macro parameters ("macro1".."macro8") are looked up once; apvts must
        outlive the recorder. */
    explicit ClipRecorder (juce::AudioProcessorValueTreeState& apvts);

    /** One key pressed during the take and still held. */
    struct HeldNote { int pitch = 0; double start = 0.0; int velocity = 0; };

    /** [message] A new take: no key held, every macro's stroke starts from its value now and
        no lane is being recorded. */
    void begin() noexcept;

    /** [message] One drain of a take into clip (a copy of clip target): the queued events
        heard for target become notes; while recording and the clip plays, macro movements
        become lane points at the playhead (a still knob ends its stroke after 12 drains),
        and with extend the clip grows behind the playhead in quarter beats. When not
        recording, no lane counts as recorded any more. Empties the player's queue. True when
        clip changed. Allocates. */
    bool drain (ClipAdv::Player& player, int target, ClipAdv::Clip& clip, bool extend, bool recording);

    /** [message] Ends the take in clip at playhead: keys still down end there (while the
        clip is not playing, playhead < 0, they wait), the take is accepted, an extended
        clip is rounded up to whole bars (at least one) and the notes are sorted. */
    void finish (ClipAdv::Clip& clip, double playhead, bool extend);

    /** [message] Removes the notes of the current take from clip and forgets the keys held. */
    void discardTake (ClipAdv::Clip& clip) noexcept;

    /** [message] Marks every note of clip as kept: none belongs to the current take. */
    static void acceptTake (ClipAdv::Clip& clip) noexcept;

    /** [message] The keys held, in ascending pitch. Allocates. */
    std::vector<HeldNote> heldNotes() const;

    /** [audio] True while the movement of macro m (0..7) is being recorded. */
    bool isRecordingMacro (size_t m) const noexcept { return recordingMacroFlags[m].load(); }

private:
    std::array<std::atomic<float>*, 8> macroParams {};

    struct RecordingNote { bool held = false; double start = 0.0; int velocity = 0; };
    std::array<RecordingNote, 128> recordingNotes {};
    /** Macro capture while recording, per macro 1..8. */
    struct MacroCapture { float lastValue = 0.0f; double lastPosition = -1.0; int stillCount = 0; };
    std::array<MacroCapture, 8> macroCaptures {};
    /** Set while a macro's movement is being recorded; the block then ignores its lane. */
    std::array<std::atomic<bool>, 8> recordingMacroFlags {};

    JUCE_DECLARE_NON_COPYABLE (ClipRecorder)
};

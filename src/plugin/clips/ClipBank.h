#pragma once

#include "plugin/state/PatchPart.h"
#include "plugin/state/PatchState.h"
#include "plugin/clips/ClipRecorder.h"
#include "plugin/rt/PublishedSnapshot.h"
#include "sequencer/clip/ClipBankState.h"
#include "sequencer/clip/ClipPlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The twelve clips, the clip page's switches, the recording into a clip and the clip
    player that plays them.

    Every rule about the clips lives here: an edit holds stateLock while it changes the
    clips, so a host copying the state on its own thread never sees a half-changed bank, and
    ends in publishClipBank, which hands the player a new immutable snapshot (old snapshots
    are released on the message thread only). The bank and its switches are stored in the
    patch state as "CLIPADV"; an edit that does not write it at once leaves it pending for
    the next state save. Every change the editor shows raises version().

    While a clip records, the player queues the note events it hears; a 16 ms timer drains
    them through the ClipRecorder into notes of that clip and points of its macro lanes.

    The block callback calls the [audio] functions; everything else runs on the message
    thread unless its comment says otherwise.
*/
class ClipBank : public PatchPart
{
public:
    //==============================================================================
    // The part of the patch (PatchPart)
    void restorePart() override { readClipState(); }
    /** The bank's unwritten edits go into the copy, and stay pending. */
    void snapshotPart (juce::ValueTree& copy) const override { if (hasPendingState()) writeClipStateTo (copy); }

    /** The state tree and the macro parameters come from apvts; stateLock is the lock a
        host's save takes. Both must outlive the bank. */
    ClipBank (juce::AudioProcessorValueTreeState& apvts, PatchState& sharedState);
    ~ClipBank();

    //==============================================================================
    // Bank services

    /** [message] The name of clip index (clamped to 0..11), or its number "1".."12" when the
        clip has no name. */
    juce::String getClipName (int index) const;

    /** [message] Copies clip into slot index (clamped to 0..11), marks the bank name with one
        trailing "*" and publishes the bank. With writeNow "CLIPADV" is rewritten at once,
        otherwise the next state save writes it. Allocates. */
    void setClip (int index, const ClipAdv::Clip& clip, bool writeNow);

    /** [message] Makes index (clamped to 0..11) the clip the clip page edits and the player
        treats as selected, and raises the version; the next state save stores it. */
    void selectClip (int index);

    /** [message] Replaces the twelve clips by the "CLIP" children of bankTree (any tree type;
        other children skipped, the first twelve used, missing slots default clips), takes
        name as the bank name (without a mark), publishes the bank and rewrites "CLIPADV".
        The selection, the preview clip and the switches stay. Allocates. */
    void loadClipBank (const juce::ValueTree& bankTree, const juce::String& name);

    /** [message] Reads a ".tavrinclipbank" file and loads it as loadClipBank does, the bank
        named after the file without its extension. Returns an error text and leaves the bank
        untouched when the file cannot be read; empty on success. Allocates. */
    [[nodiscard]] juce::String loadClipBankFile (const juce::File& file);

    /** [message] The twelve clips as a "TavrinClipBank" tree in slot order. Allocates. */
    juce::ValueTree saveClipBank() const;

    /** [message] Writes the twelve clips as a ".tavrinclipbank" file (ClipAdv::writeClipBankFile):
        the clips are copied under stateLock and written after it. An error text, empty on
        success; a failed write leaves the file as it was. */
    juce::String writeClipBankFile (const juce::File& file) const;

    /** [message] Twelve default clips, the bank name "Init" and no preview clip; publishes
        and rewrites "CLIPADV". The selection and the switches stay. Allocates. */
    void resetClipBank();

    /** [message] Publishes the clip bank as a new immutable snapshot and raises the version.
        Allocates. */
    void publishClipBank();

    /** [message] Replaces the selected clip's notes by one default note per slice point
        (points are shares 0..1 of length, ascending; note k gets pitch rootNote + k), its
        loop by 0..length, and writes "CLIPADV". */
    void setSelectedClipSlices (const std::vector<float>& points, double length, int rootNote);

    //==============================================================================
    // What the clip page shows [message]

    /** [message] Clip index (clamped to 0..11). */
    const ClipAdv::Clip& clip (int index) const noexcept;
    /** [message] The bank's name; a trailing "*" marks changes since it was loaded. */
    const juce::String& bankName() const noexcept { return clipBankName; }
    /** [message] The clip the page edits and records into, 0..11. */
    int selectedClipIndex() const noexcept { return selectedClip; }
    /** [message] The slot marked as the preview clip, -1 for none. */
    int previewClip() const noexcept { return clipPreview; }
    /** [message] Switches of the clip page. */
    bool editAll() const noexcept { return clipEditAll; }
    bool isLocked() const noexcept { return clipLocked; }
    bool showMacros() const noexcept { return clipShowMacros; }
    /** [any] Switches the audio thread reads too. */
    bool isPoly() const noexcept { return clipPoly.load(); }
    bool extendsWhileRecording() const noexcept { return clipExtend.load(); }
    bool metronomeOn() const noexcept { return clipMetronome.load(); }
    /** [any] The MIDI octave whose 12 keys launch the clips, -1 (off) .. 10. */
    int triggerOctave() const noexcept { return clipTrigOct.load (std::memory_order_relaxed); }

    /** [any] Raised by every change the clip page shows (clips, selection, switches,
        recording start and end). */
    int version() const noexcept { return clipChangeCounter.load(); }

    /** [any] What the player shows: playing and pending clips, playheads, sounding keys. */
    const ClipAdv::Status& playerStatus() const noexcept { return clipPlayer.status; }

    /** [message] Asks the player to move the playhead of clip index (clamped to 0..11) to
        beat (at least 0). */
    void requestJump (int index, double beat) noexcept;

    //==============================================================================
    // Switches of the clip page [message]: each stores its value, rewrites "CLIPADV" and
    // raises the version.

    void setShowMacros (bool on);
    void setPoly (bool on);
    void setEditAll (bool on);
    void setExtend (bool on);
    void setMetronome (bool on);
    /** Keeps the current clips when another patch state is applied. */
    void setLocked (bool on);
    /** The trigger octave, clamped to -1 (off) .. 10. */
    void setTriggerOctave (int octave);
    /** Marks slot (clamped to 0..11) as the preview clip, or clears the mark when it is the
        preview clip already. */
    void togglePreviewClip (int slot);

    //==============================================================================
    // The patch state

    /** [message] Rebuilds the clips and the switches from "CLIPADV" of the state (ending a
        running recording first, without writing) and publishes them. Allocates. */
    void readClipState();
    /** [message] Replaces "CLIPADV" of the state; nothing is pending afterwards. */
    void writeClipState();
    /** [any] Writes the clip bank and clip-page settings as "CLIPADV" into the given tree. */
    void writeClipStateTo (juce::ValueTree& tree) const;
    /** [any, under stateLock] True while an edit waits for the next state save to write
        "CLIPADV". */
    bool hasPendingState() const noexcept { return clipStatePending; }

    //==============================================================================
    // Clip recording and clip commands [message]

    /** [message] Starts recording into the selected clip: queued events are discarded, the
        macro capture restarts, the clip is launched when it is not playing and the clip
        timer drains the queue every 16 ms. No effect while recording. */
    void startClipRecording();
    /** [message] Ends recording and keeps the take: drains, closes held keys at the
        playhead, rounds an extended clip to whole bars, publishes and rewrites "CLIPADV". */
    void stopClipRecording();
    /** [message] stopClipRecording, with "CLIPADV" rewritten only when writeState is set:
        the state reader ends a recording without overwriting the state it is reading. */
    void endClipRecording (bool writeState);
    /** [message] Accepts the current take and goes on recording. */
    void commitRecordedNotes();
    /** [message] Drops the notes of the current take and goes on recording. */
    void discardRecordedNotes();
    /** [message] Moves the queued notes and the macro movements into the recorded clip. */
    void drainRecordedNotes();
    /** [message] Launches clip index (clamped to 0..11) and selects it. */
    void launchClip (int index);
    /** [message] Stops clip index (clamped), ending its recording first. */
    void stopClip (int index);
    /** [message] Launches an idle clip or stops an active one, and selects it; a running
        recording ends first. */
    void triggerClip (int index);
    /** [any] True while a clip records. */
    bool isRecording() const noexcept { return clipRecording.load(); }
    /** [message] The clip being recorded while recording, else -1. */
    int recordingClipIndex() const noexcept;
    /** One key pressed during the running recording and still held. */
    using HeldRecordingNote = ClipRecorder::HeldNote;
    /** [message] The keys pressed during the running recording and still held, in
        ascending pitch; empty when no recording runs. */
    std::vector<HeldRecordingNote> recordingHeldNotes() const;
    /** [message] Stops the recording timer for good; the processor's destructor calls it. */
    void releaseTimer();

    //==============================================================================
    // The block callback

    /** [message, audio stopped] Prepares the player for the sample rate. */
    void prepare (double sampleRate);
    /** [audio] Takes the newest published bank when the flag is free. */
    void takeBank() noexcept;
    /** [audio] Runs the player over the block with the bank taken last; settings come with
        the block's parameters, the switches and the recording are filled in here. */
    void process (juce::MidiBuffer& midi, int numSamples, const ClipAdv::Transport& transport,
                  ClipAdv::PlayerSettings settings, juce::MidiBuffer* clipOutput) noexcept;
    /** [audio] True while the movement of macro m (0..7) is being recorded: the voices then
        ignore its lane. */
    bool isRecordingMacro (size_t m) const noexcept { return recorder.isRecordingMacro (m); }
    /** [audio] The player: its lane outputs (macros, volume, expressions), metronome ticks
        and command cells. */
    ClipAdv::Player& player() noexcept { return clipPlayer; }
    const ClipAdv::Player& player() const noexcept { return clipPlayer; }

private:
    friend struct ClipBankAccess;
    struct ClipTimer;

    /** Rewrites "CLIPADV" and raises the version after a switch changed. */
    void switchChanged();

    juce::AudioProcessorValueTreeState& apvts;
    PatchState& patchState;

    ClipAdv::Player clipPlayer;
    ClipAdv::ClipArray clips;
    juce::String clipBankName { "Init" };
    int selectedClip = 0, clipPreview = -1;
    bool clipEditAll = false, clipLocked = false, clipShowMacros = false, clipStatePending = false;
    std::atomic<bool> clipPoly { false }, clipExtend { false }, clipMetronome { true };
    std::atomic<int> clipTrigOct { 0 };
    std::atomic<bool> clipRecording { false };
    int recordingClip = -1;
    std::atomic<int> recordingClipSeen { -1 };
    std::atomic<int> clipChangeCounter { 0 };
    std::atomic<int> selectedClipSeen { 0 };
    /** The bank the player plays, published by publishClipBank. */
    PublishedSnapshot<ClipAdv::Bank> clipBankHandOff;

    /** The take of the running recording. */
    ClipRecorder recorder;

    /** Drains the recording queue every 16 ms while a clip records. */
    std::unique_ptr<juce::Timer> clipTimer;

    JUCE_DECLARE_NON_COPYABLE (ClipBank)
};

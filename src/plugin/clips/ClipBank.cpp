/*
 * Keeps the clip bank with its selection and switches, records played notes into a clip and feeds
 * the clip player. Edits change the clips array and publish a copy of it, which takeBank picks up
 * and process plays; switches the player needs go through atomics instead. Changes reach the patch
 * tree at once or are flagged in clipStatePending for a later write. A recording runs from
 * startClipRecording through timed drains to endClipRecording, which takes in the last notes.
 * Nested calls take patchState.hold() again, so it has to be re-entrant.
 */
#include "plugin/clips/ClipBank.h"

#include "sequencer/clip/ClipFiles.h"


// JUCE runs timer callbacks on the message thread, so recorded notes enter the clips there and the
// player only has to queue them.
struct ClipBank::ClipTimer : public juce::Timer
{
    explicit ClipTimer (ClipBank& b) : owner (b) {}
    ~ClipTimer() override { stopTimer(); }

    void timerCallback() override { owner.drainRecordedNotes(); }

    ClipBank& owner;
};

ClipBank::ClipBank (juce::AudioProcessorValueTreeState& state, PatchState& sharedState)
    : apvts (state), patchState (sharedState), recorder (state)
{
}

// Defined here because destroying the timer needs ClipTimer as a complete type.
ClipBank::~ClipBank() = default;

// May be followed by another recording: startClipRecording makes a new timer when there is none,
// and the other users test the pointer for null.
void ClipBank::releaseTimer()
{
    clipTimer.reset();
}

//==============================================================================
// Bank services. Each edit holds stateLock while it changes the clips and ends in
// publishClipBank.

juce::String ClipBank::getClipName (int index) const
{
    const auto lock = patchState.hold();
    return ClipAdv::clipDisplayName (clips, index);
}

void ClipBank::setClip (int index, const ClipAdv::Clip& clip, bool writeNow)
{
    const auto lock = patchState.hold();

    clips[(size_t) juce::jlimit (0, ClipAdv::numClips - 1, index)] = clip;
    ClipAdv::markBankChanged (clipBankName);
    publishClipBank();

    // Without writeNow the player gets the new clip, but the tree keeps the old one until a later
    // writeClipState, which also clears the flag.
    if (writeNow)
        writeClipState();
    else
        clipStatePending = true;
}

void ClipBank::selectClip (int index)
{
    const auto lock = patchState.hold();

    selectedClip = juce::jlimit (0, ClipAdv::numClips - 1, index);
    // process reads this atomic copy, since selectedClip itself is a plain member. A new selection
    // therefore needs no new bank.
    selectedClipSeen.exchange (selectedClip);
    ++clipChangeCounter;

    // The selection is stored with the bank; the next state save writes it.
    clipStatePending = true;
}

void ClipBank::loadClipBank (const juce::ValueTree& bankTree, const juce::String& name)
{
    // Read in full before anything changes: the tree may be the state's own "CLIPADV"
    // child, which writeClipState replaces.
    auto loaded = ClipAdv::clipsFromBankTree (bankTree);

    const auto lock = patchState.hold();

    // The take so far stays in its clip, which the new bank then replaces.
    stopClipRecording();

    clips = std::move (loaded);
    clipBankName = name;
    publishClipBank();
    writeClipState();
}

juce::String ClipBank::loadClipBankFile (const juce::File& file)
{
    juce::ValueTree tree;
    if (auto error = ClipAdv::readClipBankFile (file, tree); error.isNotEmpty())
        return error;

    loadClipBank (tree, file.getFileNameWithoutExtension());
    return {};
}

juce::ValueTree ClipBank::saveClipBank() const
{
    const auto lock = patchState.hold();
    return ClipAdv::bankToTree (clips);
}

juce::String ClipBank::writeClipBankFile (const juce::File& file) const
{
    ClipAdv::ClipArray copy;
    {
        // Only the copy is made under the hold. The file is written after its release, so a slow
        // disk does not block others that need the patch state.
        const auto lock = patchState.hold();
        copy = clips;
    }
    return ClipAdv::writeClipBankFile (file, copy);
}

void ClipBank::resetClipBank()
{
    const auto lock = patchState.hold();

    // Comes before the clips are cleared; a take still running would otherwise put its notes into
    // the fresh bank.
    stopClipRecording();
    clips = ClipAdv::ClipArray {};
    clipBankName = "Init";
    clipPreview = -1;
    publishClipBank();
    writeClipState();
}

void ClipBank::publishClipBank()
{
    // The player reads this separate copy, so clips can be edited while a block still plays an
    // earlier snapshot.
    auto bank = std::make_shared<ClipAdv::Bank>();
    bank->clips = clips;

    // The selection is in place before the player can see the bank it belongs with.
    selectedClipSeen.store (selectedClip);
    clipBankHandOff.publish (std::move (bank));
    ++clipChangeCounter;
}

// Turns slice points, given as fractions of length, into one note per slice on rising keys,
// replacing the clip's notes. Points 0, 0.25 and 0.5 with length 4 and rootNote 36 give notes at
// 0, 1 and 2 with lengths 1, 1 and 2 on keys 36, 37 and 38. The last slice runs to the end of the
// clip, and no points leave a clip without notes.
void ClipBank::setSelectedClipSlices (const std::vector<float>& points, double length, int rootNote)
{
    auto slices = clips[(size_t) juce::jlimit (0, ClipAdv::numClips - 1, selectedClip)];
    slices.notes.clear();
    slices.start = 0.0;
    slices.end = length;
    slices.offset = 0.0;

    for (size_t k = 0; k < points.size(); ++k)
    {
        ClipAdv::Note note;
        note.start = points[k] * length;
        const auto end = k + 1 < points.size() ? points[k + 1] * length : length;
        // Points are expected in rising order. A repeated or falling point would give a zero or
        // negative length, which becomes 1/64 instead.
        note.length = juce::jmax (end - note.start, 1.0 / 64.0);
        // Slices beyond the top key share it: with rootNote 120, slice index 7 gets 127 and so do
        // those after it.
        note.pitch = juce::jlimit (0, 127, (int) k + rootNote);
        note.attributes = ClipAdv::defaultAttributes();
        slices.notes.push_back (note);
    }
    slices.sortNotes();

    setClip (selectedClip, slices, true);
    ++clipChangeCounter;
}

//==============================================================================
const ClipAdv::Clip& ClipBank::clip (int index) const noexcept
{
    return clips[(size_t) juce::jlimit (0, ClipAdv::numClips - 1, index)];
}

void ClipBank::requestJump (int index, double beat) noexcept
{
    // A negative beat asks for beat 0. Each clip has one cell, so a second request replaces one
    // the player has not taken.
    clipPlayer.jumpRequests[(size_t) juce::jlimit (0, ClipAdv::numClips - 1, index)].store (juce::jmax (beat, 0.0));
}

//==============================================================================
// The switches change under stateLock too, so a host saving on its own thread stores either
// the old value or the new one with its state.

void ClipBank::switchChanged()
{
    writeClipState();
    ++clipChangeCounter;
}

void ClipBank::setShowMacros (bool on)
{
    const auto lock = patchState.hold();
    clipShowMacros = on;
    switchChanged();
}

void ClipBank::setPoly (bool on)
{
    const auto lock = patchState.hold();
    clipPoly.store (on);
    switchChanged();
}

void ClipBank::setEditAll (bool on)
{
    const auto lock = patchState.hold();
    clipEditAll = on;
    switchChanged();
}

void ClipBank::setExtend (bool on)
{
    const auto lock = patchState.hold();
    clipExtend.store (on);
    switchChanged();
}

void ClipBank::setMetronome (bool on)
{
    const auto lock = patchState.hold();
    clipMetronome.store (on);
    switchChanged();
}

void ClipBank::setLocked (bool on)
{
    const auto lock = patchState.hold();
    clipLocked = on;
    switchChanged();
}

void ClipBank::setTriggerOctave (int octave)
{
    const auto lock = patchState.hold();
    clipTrigOct.exchange (juce::jlimit (-1, 10, octave));
    switchChanged();
}

void ClipBank::togglePreviewClip (int slot)
{
    const auto s = juce::jlimit (0, ClipAdv::numClips - 1, slot);
    const auto lock = patchState.hold();
    // The same slot again switches the preview off: from -1, slot 3 gives 3 and slot 3 again gives
    // -1, while slot 5 after slot 3 moves it to 5.
    clipPreview = clipPreview == s ? -1 : s;
    switchChanged();
}

//==============================================================================
// The patch state.

void ClipBank::writeClipState()
{
    patchState.edit ([this] (juce::ValueTree& state)
    {
        writeClipStateTo (state);
        clipStatePending = false;
        selectedClipSeen.exchange (selectedClip);
    });
}

// Leaves clipStatePending alone, as the tree passed in need not be the patch state's own.
void ClipBank::writeClipStateTo (juce::ValueTree& tree) const
{
    ClipAdv::BankSettings settings;
    settings.bankName = clipBankName;
    settings.selected = selectedClip;
    settings.poly = clipPoly.load();
    settings.editAll = clipEditAll;
    settings.lock = clipLocked;
    settings.trigOct = clipTrigOct.load();
    settings.showMacros = clipShowMacros;
    settings.preview = clipPreview;
    settings.extend = clipExtend.load();
    settings.metronome = clipMetronome.load();
    ClipAdv::writeBankState (tree, clips, settings);
}

void ClipBank::readClipState()
{
    // Ends a take without writing the state: a write here would put the old clips into the very
    // tree that is about to be read.
    endClipRecording (false);

    ClipAdv::BankSettings settings;
    // Hands the present lock to readBankState as its starting value instead of the default.
    settings.lock = clipLocked;
    ClipAdv::readBankState (apvts.state, clips, settings);

    clipPoly.exchange (settings.poly);
    clipTrigOct.exchange (settings.trigOct);
    clipExtend.exchange (settings.extend);
    clipMetronome.exchange (settings.metronome);
    clipEditAll = settings.editAll;
    clipLocked = settings.lock;
    clipShowMacros = settings.showMacros;
    clipPreview = settings.preview;
    selectedClip = settings.selected;
    clipBankName = settings.bankName;

    publishClipBank();
}

//==============================================================================
// Clip recording. The player queues the note events it hears for the recorded clip; the
// clip timer drains them through the recorder into that clip.

void ClipBank::startClipRecording()
{
    const auto lock = patchState.hold();

    if (clipRecording.load())
        return;

    // Fixes the clip for the whole take; selecting another one later does not move the recording.
    recordingClip = selectedClip;
    recorder.begin();

    // Whatever waits in the queue belongs to an earlier take.
    auto& fifo = clipPlayer.recordFifo;
    fifo.finishedRead (fifo.getNumReady());

    // Target first, flag second. process loads them the other way round, so a block that sees the
    // recording start also sees its clip.
    recordingClipSeen.exchange (recordingClip);
    clipRecording.exchange (true);

    // One bit per clip: clip 3 is tested with 1u << 3, which is 8. A clip that is not playing is
    // launched together with the recording.
    if ((clipPlayer.status.playingClips.load() & (1u << recordingClip)) == 0)
    {
        clipPlayer.clipCommands[(size_t) recordingClip].exchange (ClipAdv::Player::commandLaunch);
        selectClip (recordingClip);
    }

    if (clipTimer == nullptr)
        clipTimer = std::make_unique<ClipTimer> (*this);
    // Every 16 ms is about 60 drains a second. It is started for each take because the end of a
    // take stops it.
    clipTimer->startTimer (16);
    ++clipChangeCounter;
}

// Works on a copy of the clip and puts it back only when the recorder reports a change, so an idle
// tick publishes nothing. Besides the timer, the functions that end, accept or discard a take call
// it to empty the queue first.
void ClipBank::drainRecordedNotes()
{
    const auto lock = patchState.hold();

    if (recordingClip < 0)
    {
        if (clipTimer != nullptr)
            clipTimer->stopTimer();
        return;
    }

    const auto index = (size_t) recordingClip;
    auto clip = clips[index];
    const auto recording = clipRecording.load();

    if (recorder.drain (clipPlayer, recordingClip, clip, clipExtend.load(), recording))
    {
        clip.sortNotes();
        clips[index] = std::move (clip);
        ClipAdv::markBankChanged (clipBankName);
        publishClipBank();
        // Flagged rather than written, so a running take does not rewrite the tree on each tick
        // that brings notes.
        clipStatePending = true;
    }

    // Reached with recording off during the last drain that endClipRecording makes.
    if (! recording && clipTimer != nullptr)
        clipTimer->stopTimer();
}

void ClipBank::stopClipRecording()
{
    endClipRecording (true);
}

void ClipBank::endClipRecording (bool writeState)
{
    const auto lock = patchState.hold();

    if (! clipRecording.load())
        return;

    // The flag goes off first, so the drain below runs as the closing one. recordingClip must keep
    // its index until after it, because drainRecordedNotes returns early on a negative one.
    clipRecording.exchange (false);
    recordingClipSeen.exchange (-1);

    if (recordingClip >= 0)
    {
        drainRecordedNotes();

        const auto index = (size_t) recordingClip;
        // Copied after the drain, which may have replaced the clip; an earlier copy would lose the
        // last notes when it is put back.
        auto clip = clips[index];
        recorder.finish (clip, clipPlayer.status.playheads[index].load(), clipExtend.load());
        clips[index] = std::move (clip);
        ClipAdv::markBankChanged (clipBankName);
        publishClipBank();

        if (writeState)
            writeClipState();
        else
            clipStatePending = true;
    }

    recordingClip = -1;
    if (clipTimer != nullptr)
        clipTimer->stopTimer();
    ++clipChangeCounter;
}

void ClipBank::commitRecordedNotes()
{
    const auto lock = patchState.hold();

    if (recordingClip < 0)
        return;

    // Takes in the notes still queued, so they are accepted with the rest. The recording itself
    // goes on.
    drainRecordedNotes();

    ClipRecorder::acceptTake (clips[(size_t) recordingClip]);
    ClipAdv::markBankChanged (clipBankName);
    publishClipBank();
    writeClipState();
}

void ClipBank::discardRecordedNotes()
{
    const auto lock = patchState.hold();

    if (recordingClip < 0)
        return;

    // Without this drain, notes still in the queue would arrive with the next tick and outlive the
    // discard.
    drainRecordedNotes();

    recorder.discardTake (clips[(size_t) recordingClip]);
    ClipAdv::markBankChanged (clipBankName);
    publishClipBank();
    writeClipState();
}

//==============================================================================
// Clip commands: the player takes each command cell once.

void ClipBank::launchClip (int index)
{
    index = juce::jlimit (0, ClipAdv::numClips - 1, index);
    // The cell holds one command, so a launch replaces a stop the player has not taken yet.
    clipPlayer.clipCommands[(size_t) index].exchange (ClipAdv::Player::commandLaunch);
    selectClip (index);
}

void ClipBank::stopClip (int index)
{
    index = juce::jlimit (0, ClipAdv::numClips - 1, index);

    // The take ends before the stop command goes out, so its finish reads the playhead before this
    // stop can affect it. Stopping another clip leaves the take running.
    if (clipRecording.load() && index == recordingClip)
        stopClipRecording();

    clipPlayer.clipCommands[(size_t) index].exchange (ClipAdv::Player::commandStop);
}

void ClipBank::triggerClip (int index)
{
    index = juce::jlimit (0, ClipAdv::numClips - 1, index);

    // Ends a take on whichever clip it runs, unlike stopClip, which does so only for its own clip.
    if (clipRecording.load())
        stopClipRecording();

    clipPlayer.clipCommands[(size_t) index].exchange (ClipAdv::Player::commandTrigger);
    selectClip (index);
}

int ClipBank::recordingClipIndex() const noexcept
{
    return clipRecording.load() ? recordingClip : -1;
}

std::vector<ClipBank::HeldRecordingNote> ClipBank::recordingHeldNotes() const
{
    if (recordingClipIndex() < 0)
        return {};
    return recorder.heldNotes();
}

//==============================================================================
void ClipBank::prepare (double sampleRate)
{
    clipPlayer.prepare (sampleRate);
}

void ClipBank::takeBank() noexcept
{
    // process plays the bank taken last, so this belongs ahead of it; a bank published afterwards
    // waits for the next call.
    clipBankHandOff.take();
}

void ClipBank::process (juce::MidiBuffer& midi, int numSamples, const ClipAdv::Transport& transport,
                        ClipAdv::PlayerSettings settings, juce::MidiBuffer* clipOutput) noexcept
{
    // These six fields replace whatever the caller put there, and the others pass through. Each is
    // loaded once, so a switch changed later counts from the next block.
    settings.poly = clipPoly.load();
    settings.selectedClip = selectedClipSeen.load();
    settings.recording = clipRecording.load();
    settings.recordTarget = recordingClipSeen.load();
    settings.extend = clipExtend.load();
    settings.metronome = clipMetronome.load();

    clipPlayer.process (clipBankHandOff.current(), midi, numSamples, transport, settings, clipOutput);
}

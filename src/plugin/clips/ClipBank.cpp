#include "plugin/clips/ClipBank.h"

#include "plugin/rt/SnapshotKeepAlive.h"
#include "sequencer/clip/ClipFiles.h"

#include <algorithm>
#include <cmath>

struct ClipBank::ClipTimer : public juce::Timer
{
    explicit ClipTimer (ClipBank& b) : owner (b) {}
    ~ClipTimer() override { stopTimer(); }

    void timerCallback() override { owner.drainRecordedNotes(); }

    ClipBank& owner;
};

ClipBank::ClipBank (juce::AudioProcessorValueTreeState& state, juce::CriticalSection& lock)
    : apvts (state), stateLock (lock)
{
}

ClipBank::~ClipBank() = default;

void ClipBank::releaseTimer()
{
    clipTimer.reset();
}

//==============================================================================
// Bank services. Each edit holds stateLock while it changes the clips and ends in
// publishClipBank.

juce::String ClipBank::getClipName (int index) const
{
    const juce::ScopedLock lock (stateLock);
    return ClipAdv::clipDisplayName (clips, index);
}

void ClipBank::setClip (int index, const ClipAdv::Clip& clip, bool writeNow)
{
    const juce::ScopedLock lock (stateLock);

    clips[(size_t) juce::jlimit (0, ClipAdv::numClips - 1, index)] = clip;
    ClipAdv::markBankChanged (clipBankName);
    publishClipBank();

    if (writeNow)
        writeClipState();
    else
        clipStatePending = true;
}

void ClipBank::selectClip (int index)
{
    const juce::ScopedLock lock (stateLock);

    selectedClip = juce::jlimit (0, ClipAdv::numClips - 1, index);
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

    const juce::ScopedLock lock (stateLock);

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
    const juce::ScopedLock lock (stateLock);
    return ClipAdv::bankToTree (clips);
}

void ClipBank::resetClipBank()
{
    const juce::ScopedLock lock (stateLock);

    stopClipRecording();
    clips = ClipAdv::ClipArray {};
    clipBankName = "Init";
    clipPreview = -1;
    publishClipBank();
    writeClipState();
}

void ClipBank::publishClipBank()
{
    auto bank = std::make_shared<ClipAdv::Bank>();
    bank->clips = clips;
    std::shared_ptr<const ClipAdv::Bank> snapshot = std::move (bank);

    keepSnapshotAlive (clipBankKeepAlive, snapshot);

    {
        const SpinFlag::ScopedEnter enter (clipFlag);
        clipBankSnapshot = snapshot;
    }

    selectedClipSeen.store (selectedClip);
    ++clipBankVersion;
    ++clipChangeCounter;
}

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
        note.length = juce::jmax (end - note.start, 1.0 / 64.0);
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
    const juce::ScopedLock lock (stateLock);
    clipShowMacros = on;
    switchChanged();
}

void ClipBank::setPoly (bool on)
{
    const juce::ScopedLock lock (stateLock);
    clipPoly.store (on);
    switchChanged();
}

void ClipBank::setEditAll (bool on)
{
    const juce::ScopedLock lock (stateLock);
    clipEditAll = on;
    switchChanged();
}

void ClipBank::setExtend (bool on)
{
    const juce::ScopedLock lock (stateLock);
    clipExtend.store (on);
    switchChanged();
}

void ClipBank::setMetronome (bool on)
{
    const juce::ScopedLock lock (stateLock);
    clipMetronome.store (on);
    switchChanged();
}

void ClipBank::setLocked (bool on)
{
    const juce::ScopedLock lock (stateLock);
    clipLocked = on;
    switchChanged();
}

void ClipBank::setTriggerOctave (int octave)
{
    const juce::ScopedLock lock (stateLock);
    clipTrigOct.exchange (juce::jlimit (-1, 10, octave));
    switchChanged();
}

void ClipBank::togglePreviewClip (int slot)
{
    const auto s = juce::jlimit (0, ClipAdv::numClips - 1, slot);
    const juce::ScopedLock lock (stateLock);
    clipPreview = clipPreview == s ? -1 : s;
    switchChanged();
}

//==============================================================================
// The patch state.

void ClipBank::writeClipState()
{
    const juce::ScopedLock lock (stateLock);
    writeClipStateTo (apvts.state);
    clipStatePending = false;
    selectedClipSeen.exchange (selectedClip);
}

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
    endClipRecording (false);

    ClipAdv::BankSettings settings;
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
// Clip recording and clip commands. The player queues the note events it hears for the
// recorded clip; the clip timer drains them into notes of that clip and turns macro knob
// movements into points of its macro lanes.

namespace
{
    constexpr double shortestNote = 1.0 / 64.0;
    constexpr double longestExtendedNote = 1000000.0;
    constexpr int stillTicksToEndStroke = 12;

    /** Where recorded positions land in the recorded clip: wrapped into its loop, or with
        extend only kept from its start onwards. The loop length is fixed per drain. */
    struct RecordWindow
    {
        RecordWindow (const ClipAdv::Clip& clip, bool extendOn)
            : start (clip.start), length (juce::jmax (clip.end - clip.start, 0.0625)), extend (extendOn) {}

        double wrap (double x) const noexcept
        {
            if (extend)
                return juce::jmax (x, start);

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

        if (window.extend && clip.end < s + length)
            clip.end = clip.start + std::ceil ((s + length - clip.start) * 4.0 - 1.0e-9) / 4.0;
    }

    void acceptTake (ClipAdv::Clip& clip)
    {
        for (auto& note : clip.notes)
            note.justRecorded = false;
    }
}

//==============================================================================
void ClipBank::startClipRecording()
{
    const juce::ScopedLock lock (stateLock);

    if (clipRecording.load())
        return;

    recordingClip = selectedClip;
    recordingNotes = {};

    // Whatever waits in the queue belongs to an earlier take.
    auto& fifo = clipPlayer.recordFifo;
    fifo.finishedRead (fifo.getNumReady());

    recordingClipSeen.exchange (recordingClip);

    for (int m = 0; m < 8; ++m)
    {
        const auto* value = apvts.getRawParameterValue ("macro" + juce::String (m + 1));
        macroCaptures[(size_t) m] = { value != nullptr ? value->load() : 0.0f, -1.0, 0 };
        recordingMacroFlags[(size_t) m].exchange (false);
    }

    clipRecording.exchange (true);

    if ((clipPlayer.status.playingClips.load() & (1u << recordingClip)) == 0)
    {
        clipPlayer.clipCommands[(size_t) recordingClip].exchange (ClipAdv::Player::commandLaunch);
        selectClip (recordingClip);
    }

    if (clipTimer == nullptr)
        clipTimer = std::make_unique<ClipTimer> (*this);
    clipTimer->startTimer (16);
    ++clipChangeCounter;
}

void ClipBank::drainRecordedNotes()
{
    const juce::ScopedLock lock (stateLock);

    if (recordingClip < 0)
    {
        if (clipTimer != nullptr)
            clipTimer->stopTimer();
        return;
    }

    const auto index = (size_t) recordingClip;
    auto clip = clips[index];
    auto changed = false;
    const auto extend = clipExtend.load();
    const RecordWindow window (clip, extend);

    // 1. The notes the player heard.
    auto& fifo = clipPlayer.recordFifo;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

    const auto take = [&] (const ClipAdv::RecordedEvent& entry)
    {
        if (entry.clip != recordingClip)
            return;

        auto& key = recordingNotes[(size_t) juce::jlimit (0, 127, entry.pitch)];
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
        take (clipPlayer.recordQueue[(size_t) (start1 + i)]);
    for (int i = 0; i < size2; ++i)
        take (clipPlayer.recordQueue[(size_t) (start2 + i)]);
    fifo.finishedRead (size1 + size2);

    // 2. Macro movements become lane points at the playhead.
    const auto recording = clipRecording.load();
    const auto playhead = clipPlayer.status.playheads[index].load();

    if (recording)
    {
        for (int m = 0; m < 8 && playhead >= 0.0; ++m)
        {
            const auto* param = apvts.getRawParameterValue ("macro" + juce::String (m + 1));
            if (param == nullptr)
                continue;

            const auto v = param->load();
            auto& capture = macroCaptures[(size_t) m];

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
                    return o >= t ? (p.beat > t + 1.0e-9 && p.beat <= o + 1.0e-9)
                                  : (p.beat > t + 1.0e-9 || p.beat <= o + 1.0e-9);
                });
            }
            else
            {
                // A new stroke: the lane holds the old value up to it.
                std::erase_if (lane, [o] (const ClipAdv::Point& p) { return std::abs (p.beat - o) <= 1.0e-6; });
                lane.push_back ({ juce::jmax (o - 0.0001, clip.start), capture.lastValue });
            }

            lane.push_back ({ o, v });
            ClipAdv::sortPoints (lane);

            const auto row = ClipAdv::firstAutomationRow + m;
            if (std::find (clip.lanes.begin(), clip.lanes.end(), row) == clip.lanes.end())
                clip.lanes.push_back (row);

            capture.lastValue = v;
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
        if (end > clip.end + 1.0e-9)
        {
            clip.end = end;
            changed = true;
        }
    }

    if (changed)
    {
        clip.sortNotes();
        clips[index] = std::move (clip);
        ClipAdv::markBankChanged (clipBankName);
        publishClipBank();
        clipStatePending = true;
    }

    if (! recording && clipTimer != nullptr)
        clipTimer->stopTimer();
}

void ClipBank::stopClipRecording()
{
    endClipRecording (true);
}

void ClipBank::endClipRecording (bool writeState)
{
    const juce::ScopedLock lock (stateLock);

    if (! clipRecording.load())
        return;

    clipRecording.exchange (false);
    recordingClipSeen.exchange (-1);

    if (recordingClip >= 0)
    {
        drainRecordedNotes();

        const auto index = (size_t) recordingClip;
        auto clip = clips[index];
        const auto extend = clipExtend.load();
        const auto playhead = clipPlayer.status.playheads[index].load();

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

        acceptTake (clip);

        if (extend)
            clip.end = clip.start + juce::jmax (4.0 * std::ceil ((juce::jmax (playhead, clip.end) - clip.start) / 4.0 - 1.0e-6), 4.0);

        clip.sortNotes();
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
    const juce::ScopedLock lock (stateLock);

    if (recordingClip < 0)
        return;

    drainRecordedNotes();

    auto& clip = clips[(size_t) recordingClip];
    acceptTake (clip);
    ClipAdv::markBankChanged (clipBankName);
    publishClipBank();
    writeClipState();
}

void ClipBank::discardRecordedNotes()
{
    const juce::ScopedLock lock (stateLock);

    if (recordingClip < 0)
        return;

    drainRecordedNotes();

    auto& notes = clips[(size_t) recordingClip].notes;
    std::erase_if (notes, [] (const ClipAdv::Note& note) { return note.justRecorded; });
    recordingNotes = {};

    ClipAdv::markBankChanged (clipBankName);
    publishClipBank();
    writeClipState();
}

//==============================================================================
void ClipBank::launchClip (int index)
{
    index = juce::jlimit (0, ClipAdv::numClips - 1, index);
    clipPlayer.clipCommands[(size_t) index].exchange (ClipAdv::Player::commandLaunch);
    selectClip (index);
}

void ClipBank::stopClip (int index)
{
    index = juce::jlimit (0, ClipAdv::numClips - 1, index);

    if (clipRecording.load() && index == recordingClip)
        stopClipRecording();

    clipPlayer.clipCommands[(size_t) index].exchange (ClipAdv::Player::commandStop);
}

void ClipBank::triggerClip (int index)
{
    index = juce::jlimit (0, ClipAdv::numClips - 1, index);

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
    std::vector<HeldRecordingNote> held;
    if (recordingClipIndex() < 0)
        return held;
    for (int pitch = 0; pitch < 128; ++pitch)
        if (const auto& key = recordingNotes[(size_t) pitch]; key.held)
            held.push_back ({ pitch, key.start, key.velocity });
    return held;
}

//==============================================================================
void ClipBank::prepare (double sampleRate)
{
    clipPlayer.prepare (sampleRate);
}

void ClipBank::takeBank() noexcept
{
    const auto version = clipBankVersion.load (std::memory_order_acquire);
    if (version == clipBankAppliedVersion || ! clipFlag.tryEnter())
        return;

    // Copying the shared pointer only bumps its count; the old snapshot stays alive in the
    // publisher's list, so it is never freed here.
    audioClipBank = clipBankSnapshot;
    clipBankAppliedVersion = version;
    clipFlag.exit();
}

void ClipBank::process (juce::MidiBuffer& midi, int numSamples, const ClipAdv::Transport& transport,
                        ClipAdv::PlayerSettings settings, juce::MidiBuffer* clipOutput) noexcept
{
    settings.poly = clipPoly.load();
    settings.selectedClip = selectedClipSeen.load();
    settings.recording = clipRecording.load();
    settings.recordTarget = recordingClipSeen.load();
    settings.extend = clipExtend.load();
    settings.metronome = clipMetronome.load();

    clipPlayer.process (audioClipBank.get(), midi, numSamples, transport, settings, clipOutput);
}

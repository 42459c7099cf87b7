#include "plugin/TavrinAudioProcessor.h"

#include "sequencer/clip/ClipFiles.h"

// The clip bank's services for the clip page, the clip slots and the launch keys. Each edit
// holds stateLock while it changes the clips, so a host copying the state on its own thread
// never sees a half-changed bank, and ends in publishClipBank, which hands the clip player a
// new immutable snapshot; old snapshots are released on this thread only.

juce::String TavrinAudioProcessor::getClipName (int index) const
{
    const juce::ScopedLock lock (stateLock);
    return ClipAdv::clipDisplayName (clips, index);
}

void TavrinAudioProcessor::setClip (int index, const ClipAdv::Clip& clip, bool writeNow)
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

void TavrinAudioProcessor::selectClip (int index)
{
    const juce::ScopedLock lock (stateLock);

    selectedClip = juce::jlimit (0, ClipAdv::numClips - 1, index);
    selectedClipSeen.exchange (selectedClip);
    ++clipChangeCounter;

    // The selection is stored with the bank; the next state save writes it.
    clipStatePending = true;
}

void TavrinAudioProcessor::loadClipBank (const juce::ValueTree& bankTree, const juce::String& name)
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

juce::String TavrinAudioProcessor::loadClipBankFile (const juce::File& file)
{
    juce::ValueTree tree;
    if (auto error = ClipAdv::readClipBankFile (file, tree); error.isNotEmpty())
        return error;

    loadClipBank (tree, file.getFileNameWithoutExtension());
    return {};
}

juce::ValueTree TavrinAudioProcessor::saveClipBank() const
{
    const juce::ScopedLock lock (stateLock);
    return ClipAdv::bankToTree (clips);
}

void TavrinAudioProcessor::resetClipBank()
{
    const juce::ScopedLock lock (stateLock);

    stopClipRecording();
    clips = ClipAdv::ClipArray {};
    clipBankName = "Init";
    clipPreview = -1;
    publishClipBank();
    writeClipState();
}

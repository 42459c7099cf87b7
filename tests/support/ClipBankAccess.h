#pragma once

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"

/** The clip bank's fields by reference, for tests that set up or inspect what its services
    keep private (the clips themselves, the hand-off to the player, the recording). */
struct ClipBankAccess
{
    explicit ClipBankAccess (ClipBank& b) noexcept : bank (b) {}

    ClipBank& bank;
    ClipAdv::ClipArray& clips = bank.clips;
    juce::String& clipBankName = bank.clipBankName;
    int& selectedClip = bank.selectedClip;
    int& clipPreview = bank.clipPreview;
    bool& clipEditAll = bank.clipEditAll;
    bool& clipLocked = bank.clipLocked;
    bool& clipStatePending = bank.clipStatePending;
    std::atomic<bool>& clipPoly = bank.clipPoly;
    std::atomic<bool>& clipExtend = bank.clipExtend;
    std::atomic<bool>& clipMetronome = bank.clipMetronome;
    std::atomic<int>& clipTrigOct = bank.clipTrigOct;
    std::atomic<int>& recordingClipSeen = bank.recordingClipSeen;
    std::atomic<int>& selectedClipSeen = bank.selectedClipSeen;
    PublishedSnapshot<ClipAdv::Bank>& clipBankHandOff = bank.clipBankHandOff;
    std::unique_ptr<juce::Timer>& clipTimer = bank.clipTimer;
};

/** The clip bank of processor p, opened for a test. */
inline ClipBankAccess clipsOf (TavrinAudioProcessor& p) noexcept { return ClipBankAccess (p.clipBank()); }

/*
 * Checks that the clip bank's switches keep three things in step: the value the bank reports, the
 * "CLIPADV" data in the live state and the version number. Each case starts on a new processor
 * with a clip edit left pending, applies one change, then reads the state back separately from the
 * bank. The pending edit must have been written along with the switch.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/clip/ClipBankState.h"

#include <gtest/gtest.h>

#include <functional>

namespace clipBankTest
{

namespace
{
    /** What "CLIPADV" of the live state holds. */
    struct Stored
    {
        ClipAdv::ClipArray clips;
        ClipAdv::BankSettings settings;
    };

    // Parses the state tree afresh and does not ask the bank, so a value that changed in the bank
    // but was not written shows up as a mismatch.
    Stored stored (const TavrinAudioProcessor& p)
    {
        Stored s;
        ClipAdv::readBankState (p.apvts.state, s.clips, s.settings);
        return s;
    }
}

// The clip page's switches go through one function each: the value, the state and the page's
// version change together, and a clip edit still waiting for the next save is written too.
TEST (ClipBankSwitches, EachStoresItsValueWritesTheStateAndRaisesTheVersion)
{
    struct Case
    {
        const char* what;
        std::function<void (ClipBank&)> change;
        // Given both the bank and the settings read from the state; it is true only if the two
        // agree on the expected value.
        std::function<bool (const ClipBank&, const ClipAdv::BankSettings&)> holds;
    };

    // The octave is clamped to -1..10, so 25 is stored as 10 and -7 as -1. The preview mark is a
    // toggle: marking clip 4 twice ends at -1, no mark, and slot 40 is clamped to the last index,
    // 11.
    const Case cases[] = {
        { "show macros", [] (ClipBank& b) { b.setShowMacros (true); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return b.showMacros() && s.showMacros; } },
        { "poly", [] (ClipBank& b) { b.setPoly (true); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return b.isPoly() && s.poly; } },
        { "edit all", [] (ClipBank& b) { b.setEditAll (true); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return b.editAll() && s.editAll; } },
        { "extend", [] (ClipBank& b) { b.setExtend (true); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return b.extendsWhileRecording() && s.extend; } },
        { "metronome off", [] (ClipBank& b) { b.setMetronome (false); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return ! b.metronomeOn() && ! s.metronome; } },
        { "lock", [] (ClipBank& b) { b.setLocked (true); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return b.isLocked() && s.lock; } },
        { "trigger octave", [] (ClipBank& b) { b.setTriggerOctave (4); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return b.triggerOctave() == 4 && s.trigOct == 4; } },
        { "trigger octave above the range", [] (ClipBank& b) { b.setTriggerOctave (25); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return b.triggerOctave() == 10 && s.trigOct == 10; } },
        { "trigger octave below off", [] (ClipBank& b) { b.setTriggerOctave (-7); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return b.triggerOctave() == -1 && s.trigOct == -1; } },
        { "preview mark", [] (ClipBank& b) { b.togglePreviewClip (4); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return b.previewClip() == 4 && s.preview == 4; } },
        { "preview mark taken off again", [] (ClipBank& b) { b.togglePreviewClip (4); b.togglePreviewClip (4); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return b.previewClip() == -1 && s.preview == -1; } },
        { "preview mark of a slot past the last", [] (ClipBank& b) { b.togglePreviewClip (40); },
          [] (const ClipBank& b, const ClipAdv::BankSettings& s) { return b.previewClip() == 11 && s.preview == 11; } },
    };

    for (const auto& c : cases)
    {
        TavrinAudioProcessor p;
        auto& bank = p.clipBank();

        ClipAdv::Clip edited;
        edited.name = "Waiting";
        // With false as the last argument the edit stays pending, which the next line confirms;
        // without that the later check for a flushed edit would prove nothing.
        bank.setClip (2, edited, false);
        ASSERT_TRUE (bank.hasPendingState()) << c.what;

        // Taken after setClip, so a version raised by the clip edit cannot pass for one raised by
        // the switch.
        const auto version = bank.version();
        c.change (bank);

        const auto s = stored (p);
        EXPECT_TRUE (c.holds (bank, s.settings)) << c.what;
        EXPECT_GT (bank.version(), version) << c.what << ": the clip page sees the change";
        EXPECT_FALSE (bank.hasPendingState()) << c.what;
        EXPECT_EQ (s.clips[2].name, "Waiting") << c.what << ": the waiting clip edit is stored with it";
    }
}

} // namespace clipBankTest

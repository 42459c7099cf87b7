/*
 * Checks how edits to the arpeggiator's slot bank reach the saved state and the audio block. Each
 * panel setter is followed from the bank's getter to the "ARPADV" child of the parameter state and
 * on into a second processor restored from a copy. The other test edits and selects slot after
 * slot between blocks and counts the allocations made inside processBlock.
 */
#include "plugin/arp/ArpSlotBank.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>

namespace arpSlotBankTest
{

TEST (ArpSlotBank, EachPanelSettingIsClampedWrittenAndRaisesTheVersion)
{
    struct Case
    {
        const char* property;
        std::function<void (ArpSlotBank&)> change;
        int stored;
        std::function<int (const ArpSlotBank&)> read;
    };
    // The numeric cases pass values outside the range to show the clamp: 99 becomes 14, -5 becomes
    // -1 and 7 becomes 2. Switches are compared as the integer 1.
    const Case cases[] {
        { "launchQuant", [] (ArpSlotBank& b) { b.setLaunchQuant (99); }, 14, [] (const ArpSlotBank& b) { return b.launchQuantIndex(); } },
        { "trigOct", [] (ArpSlotBank& b) { b.setTriggerOctave (-5); }, -1, [] (const ArpSlotBank& b) { return b.triggerOctave(); } },
        { "midiOut", [] (ArpSlotBank& b) { b.setMidiOut (7); }, 2, [] (const ArpSlotBank& b) { return b.midiOutChoice(); } },
        { "editAll", [] (ArpSlotBank& b) { b.setEditAll (true); }, 1, [] (const ArpSlotBank& b) { return (int) b.editAll(); } },
        { "lock", [] (ArpSlotBank& b) { b.setLocked (true); }, 1, [] (const ArpSlotBank& b) { return (int) b.locked(); } },
        { "showNames", [] (ArpSlotBank& b) { b.setShowNames (true); }, 1, [] (const ArpSlotBank& b) { return (int) b.showNames(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.property);
        TavrinAudioProcessor p;
        auto& bank = p.arpSlotBank();
        const auto version = bank.version();

        c.change (bank);
        EXPECT_EQ (c.read (bank), c.stored);
        EXPECT_GT (bank.version(), version) << "the editor's pages hear of it";
        const auto arp = p.apvts.state.getChildWithName ("ARPADV");
        ASSERT_TRUE (arp.isValid());
        EXPECT_EQ ((int) arp[c.property], c.stored);

        TavrinAudioProcessor q;
        q.applyState (p.apvts.copyState(), false);
        EXPECT_EQ (c.read (q.arpSlotBank()), c.stored) << "and a restore brings it back";
    }
}

TEST (ArpSlotBank, TheBlockTakingNewSlotsAndPatternsAllocatesNothing)
{
    TavrinAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    p.apvts.getRawParameterValue ("arpAdvOn")->store (1.0f);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // Room is reserved up front so that adding events to this buffer need not grow it during a
    // counted block.
    midi.ensureSize (8192);
    // One block runs uncounted, so that work done only on the first block stays out of the sum.
    p.processBlock (buffer, midi);

    size_t allocations = 0;
    for (int i = 0; i < ArpAdv::numSlots; ++i)
    {
        ArpAdv::SlotParams settings;
        settings.shape = i % 2 == 0 ? ArpAdv::patternMode : 0;
        settings.transp = i;
        p.arpSlotBank().setSlotParams (i, settings);
        auto pattern = ArpAdv::initPattern();
        pattern.stepMode = i % 3;
        p.arpSlotBank().setPattern (i, pattern, true);
        p.arpSlotBank().selectSlot (i);

        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + i, (juce::uint8) 100), 0);
        // Counting starts after the edits and the note are in place, because those may allocate;
        // only the block itself must not.
        const AllocationCounter counter;
        p.processBlock (buffer, midi);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0u);
}

} // namespace arpSlotBankTest

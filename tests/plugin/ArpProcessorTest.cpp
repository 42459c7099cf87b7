/*
 * Checks the arpeggiator through a whole plug-in processor: slot edits, saving and loading banks,
 * restoring state with and without the lock, and notes played through the audio callback. The edit
 * and state tests use a bare processor and compare the live bank with the "ARPADV" child of the
 * parameter state. The playing tests use a small rig that prepares the processor, switches the
 * arpeggiator on, and then passes one MIDI buffer through each block as both input and output.
 * Slots and patterns are set before the first block there, so the block that brings the note in
 * already plays with them.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "support/ProcessorInternals.h"
#include "plugin/state/StateParams.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace arpProcessorTest
{

namespace
{
    constexpr double rate = 48000.0;

    // A prepared processor with the arpeggiator on, plus the buffers one block needs. The 64
    // samples given to prepareToPlay match the length of the audio buffer, so the two have to be
    // changed together.
    struct ArpProcessor
    {
        ArpProcessor()
        {
            p.prepareToPlay (rate, 64);
            p.apvts.getRawParameterValue ("arpAdvOn")->store (1.0f);
            // Reserves room up front so that events written into the buffer later need not grow
            // it, which would count as an allocation in the test that expects none.
            midi.ensureSize (8192);
        }

        /** One 64-sample block; returns the plug-in's MIDI output. */
        juce::MidiBuffer& block (std::vector<std::pair<int, juce::MidiMessage>> events = {})
        {
            // The buffer still holds the output of the previous block. Without the clear, those
            // events would be fed back in as new input.
            midi.clear();
            for (const auto& [sample, message] : events)
                midi.addEvent (message, sample);
            p.processBlock (buffer, midi);
            return midi;
        }

        TavrinAudioProcessor p;
        juce::AudioBuffer<float> buffer { 2, 64 };
        juce::MidiBuffer midi;
    };

    juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
}

TEST (ArpProcessor, SlotEditsMarkTheBankAndWriteTheState)
{
    TavrinAudioProcessor p;
    EXPECT_EQ (p.arpSlotBank().bankName(), "Init");

    ArpAdv::SlotParams settings;
    settings.shape = ArpAdv::patternMode;
    p.arpSlotBank().setSlotParams (4, settings);
    // Index 99 lands on the last slot, 11. This is also the second edit in a row, so the name
    // check below shows that a bank already marked with "*" does not get a second one.
    p.arpSlotBank().setSlotParams (99, settings);
    EXPECT_EQ (p.arpSlotBank().bankName(), "Init*") << "one mark only";
    EXPECT_EQ (p.arpSlotBank().slot (11).shape, ArpAdv::patternMode) << "slot clamped";

    p.arpSlotBank().renameSlot (4, "  Bass  ");
    EXPECT_EQ (p.arpSlotBank().slotName (4), "Bass");
    // An empty name removes the custom one, and the slot is then named after its shape: slot 4 is
    // in pattern mode and reads "Pattern", while the untouched slot 0 reads "Up".
    p.arpSlotBank().renameSlot (4, "");
    EXPECT_EQ (p.arpSlotBank().slotName (4), "Pattern");
    EXPECT_EQ (p.arpSlotBank().slotName (0), "Up");

    p.arpSlotBank().selectSlot (7);
    EXPECT_EQ (p.arpSlotBank().requestedSlot(), 7);

    // Nothing here asks for the state to be written, so finding the mark, the selection and the
    // shape in the tree shows that the edits above stored themselves.
    const auto arp = p.apvts.state.getChildWithName ("ARPADV");
    ASSERT_TRUE (arp.isValid());
    EXPECT_EQ (arp["bank"].toString(), "Init*");
    EXPECT_EQ ((int) arp["selected"], 7);
    EXPECT_EQ ((int) arp.getChild (4)["shape"], ArpAdv::patternMode);
}

TEST (ArpProcessor, SavedBankLoadsUnderAnotherName)
{
    TavrinAudioProcessor p;
    ArpAdv::SlotParams settings;
    settings.transp = 7;
    p.arpSlotBank().setSlotParams (2, settings);
    p.arpSlotBank().renameSlot (2, "Up7");
    auto pattern = ArpAdv::initPattern();
    pattern.name = "Mine";
    p.arpSlotBank().setPattern (5, pattern, true);

    const auto saved = p.arpSlotBank().saveBank();
    EXPECT_TRUE (saved.hasType ("TavrinArpBank"));

    TavrinAudioProcessor q;
    q.arpSlotBank().loadBank (saved, "Other");
    EXPECT_EQ (q.arpSlotBank().bankName(), "Other");
    EXPECT_EQ (q.arpSlotBank().bank(), p.arpSlotBank().bank());
    // Compares the stored names because slotName can answer with the shape's name for an unnamed
    // slot, which would hide a name lost on the way.
    for (int i = 0; i < ArpAdv::numSlots; ++i)
        EXPECT_EQ (q.arpSlotBank().storedSlotName (i), p.arpSlotBank().storedSlotName (i)) << i;
    EXPECT_EQ (q.arpSlotBank().pattern (5).name, "Mine");

    q.arpSlotBank().resetBank();
    EXPECT_EQ (q.arpSlotBank().bankName(), "Init");
    EXPECT_EQ (q.arpSlotBank().bank(), ArpAdv::Bank {});
    EXPECT_EQ (q.arpSlotBank().pattern (5).name, "Init");
}

TEST (ArpProcessor, AFileThatIsNoBankIsRefusedAndChangesNothing)
{
    TavrinAudioProcessor p;
    ArpAdv::SlotParams settings;
    settings.transp = 7;
    p.arpSlotBank().setSlotParams (2, settings);
    const auto before = p.arpSlotBank().saveBank();

    // The file is a valid pattern file, so the refusal has to come from recognising that its
    // content is no bank, not from a read error.
    const juce::TemporaryFile temp (".tavrinarp");
    ASSERT_TRUE (ArpAdv::writePatternFile (temp.getFile(), ArpAdv::initPattern()).isEmpty());
    EXPECT_EQ (p.arpSlotBank().loadBankFile (temp.getFile()), "Not an arpeggiator bank: " + temp.getFile().getFileName());
    EXPECT_TRUE (p.arpSlotBank().saveBank().isEquivalentTo (before)) << "the slots stay";
    // The name is looked up in the state as well, since a load that failed halfway could leave the
    // slots alone and still have renamed the bank.
    EXPECT_EQ (p.apvts.state.getChildWithName ("ARPADV")["bank"].toString(), "Init*") << "and the bank's name";
}

TEST (ArpProcessor, StateRestoresTheArpeggiatorAndALockKeepsIt)
{
    TavrinAudioProcessor p;
    ArpAdv::SlotParams settings;
    settings.range = 3;
    p.arpSlotBank().setSlotParams (1, settings);
    p.arpSlotBank().setLaunchQuant (4);
    p.arpSlotBank().writeState();
    const auto saved = p.apvts.copyState();

    TavrinAudioProcessor q;
    q.applyState (saved, false);
    EXPECT_EQ (q.arpSlotBank().slot (1).range, 3);
    EXPECT_EQ (q.arpSlotBank().launchQuantIndex(), 4);
    EXPECT_EQ (q.arpSlotBank().bankName(), "Init*");

    // A preset without an arpeggiator: unlocked it resets, locked it stays.
    const juce::ValueTree preset ("PARAMS");
    // q holds range 3 from the restored state. The same empty preset is applied twice, first
    // locked and further down unlocked, so the lock is the one thing that differs between keeping
    // 3 and falling back to 0.
    q.arpSlotBank().setLocked (true);
    q.applyState (preset, true);
    EXPECT_EQ (q.arpSlotBank().slot (1).range, 3);
    EXPECT_TRUE (q.arpSlotBank().locked());

    // Locked before any edit wrote "ARPADV": the live bank is what stays.
    TavrinAudioProcessor r;
    ArpAdv::SlotParams shifted;
    shifted.shift = 5;
    r.arpSlotBank().setSlotParams (3, shifted);
    r.arpSlotBank().setLocked (true);
    // Takes out whatever the edits have stored, which leaves the live bank as the sole source for
    // shift 5. A lock that merely carried the old "ARPADV" child over would lose it here.
    r.apvts.state.removeChild (r.apvts.state.getChildWithName ("ARPADV"), nullptr);
    r.applyState (preset, true);
    EXPECT_EQ (r.arpSlotBank().slot (3).shift, 5);

    q.arpSlotBank().setLocked (false);
    q.applyState (preset, true);
    EXPECT_EQ (q.arpSlotBank().slot (1).range, 0);
    EXPECT_EQ (q.arpSlotBank().bankName(), "Init");
}

TEST (ArpProcessor, HostNotesPlayThroughTheBlockAndTheMidiOutput)
{
    ArpProcessor rig;
    rig.p.arpSlotBank().setMidiOut (2);
    // The reference is to the rig's own buffer, so the events have to be read before another block
    // call clears it.
    const auto& out = rig.block ({ { 3, on (60) } });

    std::vector<std::pair<int, int>> notes;
    for (const auto e : out)
        if (e.getMessage().isNoteOn())
            notes.push_back ({ e.samplePosition, e.getMessage().getNoteNumber() });
    // The first arpeggio note leaves at sample 3, the position of the incoming note, and not at
    // the start of the block.
    EXPECT_EQ (notes, (std::vector<std::pair<int, int>> { { 3, 60 } }));
    EXPECT_TRUE (rig.p.arpStatus().playing.load());
}

TEST (ArpProcessor, PatternExpressionsReachTheVoices)
{
    ArpProcessor rig;
    ArpAdv::SlotParams settings;
    settings.shape = ArpAdv::patternMode;
    rig.p.arpSlotBank().setSlotParams (0, settings);
    auto pattern = ArpAdv::initPattern();
    // Each note of the pattern gets the same gain, so the check does not depend on which step
    // sounds first.
    for (auto& note : pattern.notes)
        note.attributes[(size_t) ClipAdv::gainRow] = 0.6f;
    rig.p.arpSlotBank().setPattern (0, pattern, false);

    rig.block ({ { 0, on (60) } });
    // Stops the test before the lines below index through a null pointer.
    ASSERT_NE (ProcessorInternals::engineState (rig.p).noteExpressions, nullptr);
    EXPECT_FLOAT_EQ (ProcessorInternals::engineState (rig.p).noteExpressions[1].active, 1.0f);
    EXPECT_FLOAT_EQ (ProcessorInternals::engineState (rig.p).noteExpressions[1].gain, 0.6f);
}

TEST (ArpProcessor, SwitchingOffEndsTheArpeggio)
{
    ArpProcessor rig;
    rig.p.arpSlotBank().setMidiOut (2);
    rig.block ({ { 0, on (60) } });
    // The raw value changes at once, but the arpeggiator acts on it in processBlock. The empty
    // block that follows is what ends the sounding note.
    rig.p.apvts.getRawParameterValue ("arpAdvOn")->store (0.0f);
    rig.block();
    EXPECT_EQ (rig.p.arpStatus().sounding[1].load(), 0u);
    EXPECT_FALSE (rig.p.arpStatus().playing.load());
}

TEST (ArpProcessor, BlocksWithSixtyFourHeldNotesAllocateNothing)
{
    ArpProcessor rig;
    ArpAdv::SlotParams settings;
    settings.shape = ArpAdv::patternMode;
    settings.rate = 18;
    rig.p.arpSlotBank().setSlotParams (0, settings);
    auto pattern = ArpAdv::initPattern();
    pattern.stepMode = 2;
    rig.p.arpSlotBank().setPattern (0, pattern, false);

    std::vector<std::pair<int, juce::MidiMessage>> chord;
    // Notes 30 to 93, which are 64 different pitches, all pressed at sample 0.
    for (int n = 0; n < 64; ++n)
        chord.push_back ({ 0, on (30 + n) });
    // Takes the chord in before counting starts, so the measured blocks show the steady state with
    // the keys already held.
    rig.block (chord);

    size_t allocations = 0;
    for (int i = 0; i < 50; ++i)
    {
        // Calls processBlock directly because the rig's block method takes a vector. The counter
        // is created after the clear, so it covers the callback alone; 50 blocks make 3200
        // samples, about 67 ms of playing.
        rig.midi.clear();
        const AllocationCounter counter;
        rig.p.processBlock (rig.buffer, rig.midi);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0u);
}

} // namespace arpProcessorTest

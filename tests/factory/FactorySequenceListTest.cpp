/*
 * Checks the factory sounds that play a sequence or an arpeggio from one held key. The first two
 * tests build sounds through RecipeRig and compare stored steps and parameters with expected
 * values; the last one renders a second of audio and counts the notes started. Membership in
 * sequencerSounds splits the sounds in two: members are expected to use the step sequencer, the
 * others the arpeggiator. A new sound therefore needs its name in the tables here as well.
 */
#include "factory/FactorySequenceList.h"

#include "factory/RecipeRig.h"
#include "plugin/TavrinSynth.h"
#include "sequencer/step/StepSequencer.h"
#include "support/ProcessorRender.h"
#include "support/SignalMeasures.h"

#include <map>
#include <set>

namespace factorySequenceListTest
{

using RecipeRig::find;

namespace
{
    // A name missing here is checked as an arpeggio, with seqMode 1 and an entry required in the
    // octaves table.
    const std::set<juce::String> sequencerSounds { "SQ - Berlin School", "SQ - Acid Run", "SQ - FM Pluck Sequence",
                                                   "SQ - Octave Bass Sequence", "SQ - Marimba Pattern" };

    struct StoredStep { int on, pitch; };

    StoredStep stepAt (TavrinAudioProcessor& p, int index)
    {
        const auto& step = p.getStepSequencer().steps[(size_t) index];
        return { step.on.load(), step.pitch.load() };
    }
}

TEST (FactorySequenceList, RestsAndTheTopStep)
{
    const auto list = sequenceSoundList();
    RecipeRig::Rig rig;

    rig.build (find (list, "SQ - Marimba Pattern"));
    for (int i = 0; i < 16; ++i)
    {
        // Indices count from 0 and the messages from 1, so these rests are steps 2, 5 and 10. A
        // rest stores on 0 and pitch 0.
        const auto rest = i == 1 || i == 4 || i == 9;
        EXPECT_EQ (stepAt (rig.p, i).on, rest ? 0 : 1) << "step " << i + 1;
        if (rest)
        {
            EXPECT_EQ (stepAt (rig.p, i).pitch, 0) << "step " << i + 1;
        }
    }
    EXPECT_EQ (stepAt (rig.p, 6).pitch, 15);
    // Modulation rises evenly with the step index, index / 15, so the last of sixteen steps
    // reaches 1.
    EXPECT_NEAR (rig.p.getStepSequencer().steps[15].modulation.load(), 1.0f, 1.0e-6f);

    rig.build (find (list, "SQ - FM Pluck Sequence"));
    EXPECT_EQ (stepAt (rig.p, 7).on, 0);
    EXPECT_EQ (stepAt (rig.p, 7).pitch, 0);
    EXPECT_EQ (stepAt (rig.p, 12).on, 1);
    // 24 is the highest pitch a step can store; the builder limits larger values to it.
    EXPECT_EQ (stepAt (rig.p, 12).pitch, 24);
    EXPECT_NEAR (rig.p.getStepSequencer().steps[12].velocity.load(), 0.8f, 1.0e-6f);
}

TEST (FactorySequenceList, PlayingSettingsByTable)
{
    RecipeRig::Rig rig;
    // The reset values must be read before any sound is built, as they are what a sound that
    // leaves a setting alone is compared with.
    rig.p.applyState (rig.initial, false);
    const auto resetSteps = rig.p.apvts.state.getChildWithName ("SEQSTEPS").getProperty ("steps").toString();
    const auto resetCount = rig.value ("seqSteps");
    const auto resetGate = rig.value ("seqGate");
    const auto resetDirection = rig.value ("arpDir");
    // If the reset values already were 0.5 and 2, the checks for Acid Run and Arp Glass would pass
    // without those sounds setting anything.
    ASSERT_NE (resetGate, 0.5f);
    ASSERT_NE (resetDirection, 2.0f);

    const std::map<juce::String, float> octaves { { "SQ - DX Arp Bells", 2.0f }, { "SQ - Juno Arp Up", 3.0f },
                                                  { "SQ - Arp Glass", 2.0f } };
    for (const auto& def : sequenceSoundList())
    {
        // One rig serves the whole list, so each build has to start from the reset state. Steps
        // left over from a sequencer sound would fail the comparison for the next arpeggio.
        rig.build (def);
        const juce::String name (def.name);
        const auto sequencer = sequencerSounds.count (name) > 0;
        EXPECT_EQ (rig.value ("seqMode"), sequencer ? 2.0f : 1.0f) << name;
        EXPECT_EQ (rig.value ("seqRate"), 7.0f) << name;
        if (sequencer)
        {
            EXPECT_EQ (rig.value ("seqSteps"), 16.0f) << name;
        }
        else
        {
            EXPECT_EQ (rig.value ("seqSteps"), resetCount) << name;
            EXPECT_EQ (rig.p.apvts.state.getChildWithName ("SEQSTEPS").getProperty ("steps").toString(), resetSteps) << name;
            // at() throws for a name that is not in the table, so a new arpeggio cannot slip
            // through unchecked.
            EXPECT_EQ (rig.value ("arpOct"), octaves.at (name)) << name;
        }
        EXPECT_NEAR (rig.value ("seqGate"), name == "SQ - Acid Run" ? 0.5f : resetGate, 1.0e-4f) << name;
        EXPECT_EQ (rig.value ("arpDir"), name == "SQ - Arp Glass" ? 2.0f : resetDirection) << name;
    }
}

TEST (FactorySequenceList, EverySoundPlaysBySelfFromOneHeldKey)
{
    // One held key, no other notes: each sound starts notes of its own, a sixteenth apart
    // at the processor's tempo without a host (120 BPM), eight in the first second less
    // the rests among the first eight steps.
    const std::map<juce::String, unsigned> notesInASecond { { "SQ - Berlin School", 8 }, { "SQ - Acid Run", 8 },
                                                            { "SQ - DX Arp Bells", 8 }, { "SQ - FM Pluck Sequence", 7 },
                                                            { "SQ - Juno Arp Up", 8 }, { "SQ - Octave Bass Sequence", 8 },
                                                            { "SQ - Marimba Pattern", 6 }, { "SQ - Arp Glass", 8 } };
    constexpr double sixteenth = 0.125;
    for (const auto& def : sequenceSoundList())
    {
        // A new rig for each sound keeps notes and tails of the previous one out of the render.
        ProcessorRender::Rig rig;
        B b { &rig.p };
        def.build (b);
        rig.p.setRandomSeed (17); // the voices' start phases: the same onsets on every run

        // The counter is a running total, so the notes of this render are the difference between
        // two readings.
        const auto before = rig.p.getSynth().getNoteOnCounter();
        const auto samples = rig.render ((int) ProcessorRender::rate, ProcessorRender::noteOn (48, 100));
        for (const auto s : samples)
            ASSERT_TRUE (std::isfinite (s)) << def.name;
        // Marimba Pattern rests on steps 2, 5 and 10; the first two fall within the first eight,
        // which leaves 6. FM Pluck Sequence rests on step 8 and gets 7.
        EXPECT_EQ (rig.p.getSynth().getNoteOnCounter() - before, notesInASecond.at (def.name)) << def.name;

        // The step sequencer's notes are heard on the sixteenths only (rests leave gaps);
        // the long bell tails of the arpeggios hide too many starts to time them this way.
        if (sequencerSounds.count (def.name) > 0)
        {
            const auto onsets = SignalMeasures::onsetTimes (samples, ProcessorRender::rate, 1.2f, 0.05f);
            // Without a minimum, a render with no onsets found would pass the loop below untested.
            EXPECT_GE (onsets.size(), 5u) << def.name;
            // Each onset is compared with its nearest sixteenth: 0.26 s is 2.08 sixteenths, rounds
            // to 2 and is 0.01 s away from 0.25, within the 15 ms allowed.
            for (const auto t : onsets)
                EXPECT_NEAR (t, sixteenth * std::round (t / sixteenth), 0.015) << def.name;
        }
    }
}

} // namespace factorySequenceListTest

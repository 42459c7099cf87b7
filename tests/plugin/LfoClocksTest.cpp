/*
 * Renders the processor block by block under a hand-moved transport and compares the LFO clocks it
 * publishes with values worked out on paper. After each block the engine state holds the clocks as
 * they stood at that block's first sample, which is why a key inside a block gives a negative
 * phase. The tests cover the free clocks, which follow the host or run by themselves, the mono
 * clocks, which restart at keys, and the chaos attractor, which is checked against a reference
 * stepped alongside it.
 */
#include "engine/EngineState.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lfoClocksTest
{

namespace
{
    constexpr double sr = 48000.0;
    constexpr int blockSize = 256;

    /** A host transport the test moves by hand. */
    struct TestPlayHead : juce::AudioPlayHead
    {
        double bpm = 120.0, ppq = 0.0;
        bool playing = false;

        // Builds the answer from the fields at each call, so a test moves the transport by writing
        // to them between blocks.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            info.setIsPlaying (playing);
            return info;
        }
    };

    struct ClockRig
    {
        TavrinAudioProcessor p;
        TestPlayHead head;
        juce::AudioBuffer<float> buffer { 2, blockSize };

        ClockRig()
        {
            p.prepareToPlay (sr, blockSize);
            p.setPlayHead (&head);
        }

        // Stores the value in the parameter's own units, not normalised to 0..1.
        void set (const char* id, float value) { p.apvts.getRawParameterValue (id)->store (value); }

        // Each number is a sample offset in the block, from 0 to 255, and also picks the note: 10
        // plays note 70 and 200 plays 68. No note-offs are sent, so the keys stay down.
        void block (std::initializer_list<int> keyPositions = {})
        {
            juce::MidiBuffer midi;
            for (auto position : keyPositions)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + position % 12, (juce::uint8) 100), position);
            p.processBlock (buffer, midi);
        }

        // The reference shows the live state, which the next block changes. Copy a value to
        // compare it across blocks.
        const EngineState& state() const { return ProcessorInternals::engineState (p); }
    };
}

TEST (LfoClocks, FreeClockFollowsTheHostOnlyWhenAsked)
{
    ClockRig rig;   // lfo1 starts synced to one beat with Host on
    rig.head.ppq = 10.25;
    rig.head.playing = true;
    rig.block();
    // At one beat per cycle, beat 10.25 is 10.25 cycles, which wraps to 0.25. At 120 BPM that is
    // two cycles a second.
    EXPECT_DOUBLE_EQ (rig.state().freePhase[0], 0.25);
    EXPECT_DOUBLE_EQ (rig.state().freeUnwrapped[0], 10.25);
    EXPECT_DOUBLE_EQ (rig.state().freeRateHz[0], 2.0);

    // Host off: the clock runs on from where it was, at its own rate.
    rig.set ("lfo1Host", 0.0f);
    rig.block();
    // The first block without the host still starts where the host left the clock. The next one
    // shows the first step, 2 * 256 / 48000 or about 0.0107 cycles.
    EXPECT_DOUBLE_EQ (rig.state().freePhase[0], 0.25);
    rig.p.prepareToPlay (sr, blockSize);   // never resets the clocks
    rig.block();
    EXPECT_NEAR (rig.state().freePhase[0], 0.25 + 2.0 * blockSize / sr, 1.0e-12);
    EXPECT_NEAR (rig.state().freeUnwrapped[0], 10.25 + 2.0 * blockSize / sr, 1.0e-9);

    // An unsynced 2 Hz LFO at 120 BPM has run exactly one cycle at beat 1.
    rig.set ("lfo2Host", 1.0f);
    rig.set ("lfo2Rate", 2.0f);
    rig.head.ppq = 1.0;
    rig.block();
    // One beat lasts 0.5 s, which at 2 Hz is 1 cycle: the phase wraps to 0 while the unwrapped
    // count keeps the 1.
    EXPECT_DOUBLE_EQ (rig.state().freePhase[1], 0.0);
    EXPECT_DOUBLE_EQ (rig.state().freeUnwrapped[1], 1.0);
    EXPECT_DOUBLE_EQ (rig.state().freeRateHz[1], 2.0);

    // A stopped host: every clock runs by itself.
    rig.head.playing = false;
    rig.block();
    const auto before = rig.state().freePhase[1];
    rig.block();
    EXPECT_NEAR (rig.state().freePhase[1], before + 2.0 * blockSize / sr, 1.0e-12);

    // A host position that is not a number never poisons a clock that runs on afterwards.
    rig.head.ppq = std::numeric_limits<double>::quiet_NaN();
    rig.head.playing = true;
    // NaN plus any step stays NaN, so a clock that had taken this position in would still show it
    // after the two stopped blocks.
    rig.block();
    rig.head.playing = false;
    rig.block();
    rig.block();
    EXPECT_TRUE (std::isfinite (rig.state().freePhase[1]));
    EXPECT_TRUE (std::isfinite (rig.state().freeUnwrapped[1]));
}

TEST (LfoClocks, MonoClockRestartsAtTheFirstKeyOfTheBlock)
{
    ClockRig rig;   // no host transport: 120 BPM, so lfo1 runs at 2 Hz
    rig.block();
    const auto seed = rig.state().monoSeed[0];
    EXPECT_EQ (seed, 17u);

    rig.block ({ 10, 200 });
    EXPECT_DOUBLE_EQ (rig.state().monoRateHz[0], 2.0);
    // The block starts 10 samples before the key, so the phase is -20 / 48000 of a cycle. The key
    // at 200 does not move it.
    EXPECT_DOUBLE_EQ (rig.state().monoPhase[0], -2.0 * 10 / sr) << "0 exactly at the key's sample";
    EXPECT_DOUBLE_EQ (rig.state().timeSinceLastKeySeconds, -10 / sr);
    EXPECT_EQ (rig.state().monoSeed[0], seed + 1) << "one step per block, however many keys";
    EXPECT_EQ (rig.state().monoSeed[10], 1u);

    rig.block();
    // This block starts 246 samples after the first key. A restart at the second would give only
    // 56.
    EXPECT_NEAR (rig.state().monoPhase[0], 2.0 * (blockSize - 10) / sr, 1.0e-12);
    EXPECT_NEAR (rig.state().timeSinceLastKeySeconds, (blockSize - 10) / sr, 1.0e-12);
    EXPECT_EQ (rig.state().monoSeed[0], seed + 1);

    rig.block ({ 100 });
    EXPECT_LT (rig.state().monoPhase[0], 0.0);
    rig.block();
    EXPECT_GT (rig.state().monoPhase[0], 0.0);
}

TEST (LfoClocks, EnvelopeChaosRunsOneCycleAfterItsPhaseOffset)
{
    ClockRig rig;   // 2 Hz: 0.75 cycles take 0.375 s, about 70 blocks
    // The reference attractor below is given the same 2, so the two must change together.
    rig.set ("lfo1Type", 2.0f);
    rig.set ("lfo1Mode", 2.0f);
    rig.set ("lfo1Phase", 0.25f);

    rig.block ({ 0 });
    const auto stamp = rig.state().chaosSeeds[0];
    EXPECT_GT (stamp, 0);
    const auto version = rig.state().chaosVersions[0];

    ChaosAttractor expected;
    expected.reset (2, rig.p.apvts.getRawParameterValue ("lfo1Chaos")->load(), 0);
    EXPECT_EQ (rig.state().monoAttractors[0].x, expected.x) << "published at its reset";

    auto cycles = 0.0;
    for (int b = 1; b < 100; ++b)
    {
        const auto before = rig.state().monoAttractors[0];
        rig.block();
        // The offset of 0.25 leaves 0.75 cycles to run. At about 0.0107 a block that is 70 whole
        // steps and a shorter 71st, after which the step is 0.
        const auto next = std::min (cycles + 2.0 * blockSize / sr, 0.75);
        // The comparison is exact, so the reference must advance in the same steps as the engine
        // and not in one long one.
        expected.advance (2, rig.p.apvts.getRawParameterValue ("lfo1Chaos")->load(), next - cycles);
        cycles = next;

        EXPECT_EQ (rig.state().monoAttractors[0].x, expected.x) << "block " << b;
        if (b > 75)
        {
            EXPECT_EQ (rig.state().monoAttractors[0].x, before.x) << "stopped, block " << b;
        }
    }

    EXPECT_EQ (rig.state().chaosSeeds[0], stamp) << "no key, no new stamp";
    EXPECT_GT (rig.state().chaosVersions[0], version) << "re-published every block";

    rig.block ({ 30 });
    ChaosAttractor restarted;
    restarted.reset (2, rig.p.apvts.getRawParameterValue ("lfo1Chaos")->load(), 0);
    EXPECT_EQ (rig.state().monoAttractors[0].x, restarted.x) << "every key restarts the attractor";
    EXPECT_GT (rig.state().chaosSeeds[0], stamp);

    ClockRig other;
    other.set ("lfo1Type", 2.0f);
    other.block ({ 0 });
    // If each processor counted for itself, this first key would get the same stamp as the first
    // key above.
    EXPECT_GT (other.state().chaosSeeds[0], stamp) << "stamps never repeat between processors";
}

} // namespace lfoClocksTest

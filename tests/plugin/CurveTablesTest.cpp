/*
 * Bakes user curves into lookup tables and checks both the tables and the way they reach the audio
 * thread. A setter updates the state and the table together, and a curve without effect leaves a
 * null table. The engine takes up the current tables while it processes a block, so the tests
 * render one before they look at its pointers. The later tests drive the two-half table on its
 * own: a writer fills the spare half and publishes it, and may reuse the other half only once the
 * reader has taken the new one or is known to be idle.
 */
#include "content/AcknowledgedTable.h"
#include "plugin/content/CurveState.h"
#include "support/ProcessorInternals.h"
#include "engine/mod/ModShape.h"
#include "plugin/OscCurveServices.h"
#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace curveTablesTest
{

namespace
{
    // Each triple is x, y and bend. The points keep the given order, so x has to be listed
    // ascending.
    std::vector<Mod::ShapePoint> curve (std::initializer_list<std::array<float, 3>> xyc)
    {
        std::vector<Mod::ShapePoint> points;
        for (const auto& v : xyc)
        {
            Mod::ShapePoint p;
            p.x = v[0];
            p.y = v[1];
            p.curve = v[2];
            points.push_back (p);
        }
        return points;
    }

    // The block's contents do not matter; it is processed so that the engine takes up the current
    // tables. Its 64 samples match the size the tests prepare with.
    void renderBlock (TavrinAudioProcessor& p)
    {
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
    }
}

TEST (CurveTables, IdentityRemapRemovesItsKeyAndItsTable)
{
    TavrinAudioProcessor p;
    p.prepareToPlay (48000.0, 64);

    p.curveState().setRemapCurve (1, curve ({ { 0, 1, 0 }, { 1, 0, 0 } }));
    EXPECT_TRUE (p.apvts.state.hasProperty ("osc2Remap"));
    ASSERT_NE (p.curveState().getRemapTable (1), nullptr);
    // The remap table has 257 entries, so entry 64 is x = 0.25, where the falling line stands at
    // 0.75.
    EXPECT_FLOAT_EQ (p.curveState().getRemapTable (1)[64], 0.75f);
    renderBlock (p);
    // The pointers themselves are compared: the engine reads the baked table, not a copy.
    EXPECT_EQ (ProcessorInternals::engineState (p).remapTables[1], p.curveState().getRemapTable (1));

    p.curveState().setRemapCurve (1, identityCurve());
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc2Remap"));
    EXPECT_EQ (p.curveState().getRemapTable (1), nullptr);
    renderBlock (p);
    // The engine has to let go of the old table in the next block.
    EXPECT_EQ (ProcessorInternals::engineState (p).remapTables[1], nullptr);

    // On the diagonal but bent: not the identity.
    p.curveState().setRemapCurve (7, curve ({ { 0, 0, 0.5f }, { 1, 1, 0 } }));
    // Index 7 is clamped to the last oscillator, so the curve lands under osc3 and in table 2.
    EXPECT_TRUE (p.apvts.state.hasProperty ("osc3Remap"));
    EXPECT_NE (p.curveState().getRemapTable (2), nullptr);
}

TEST (CurveTables, SpectralCurvesStoreOnlyWhenNotFlatAndBakeGains)
{
    TavrinAudioProcessor p;
    // Height 0.5 is unity gain. The bends have no effect between points of equal height, so this
    // curve still counts as flat.
    p.curveState().setSpectralCurve (0, curve ({ { 0, 0.5f, 0.7f }, { 0.5f, 0.5f, -0.3f }, { 1, 0.5f, 0 } }));
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc1SpecCurve"));
    EXPECT_EQ (p.curveState().getSpectralTable (0), nullptr);

    p.curveState().setSpectralCurve (0, curve ({ { 0, 0.25f, 0 }, { 1, 0.75f, 0 } }));
    EXPECT_TRUE (p.apvts.state.hasProperty ("osc1SpecCurve"));
    const auto* gains = p.curveState().getSpectralTable (0);
    ASSERT_NE (gains, nullptr);
    // Height 0.25 gives gain 0.5, while 0.75 at the right end gives 10^0.3 = 1.9953, about +6 dB.
    EXPECT_NEAR (gains[0], 0.5f, 1.0e-6f);
    EXPECT_NEAR (gains[255], std::pow (10.0f, 0.3f), 1.0e-5f);

    EXPECT_NEAR (spectralGain (0.75f), 1.9953f, 1.0e-4f);
    // Heights below the range give silence rather than a negative gain.
    EXPECT_EQ (spectralGain (-1.0f), 0.0f);
    EXPECT_NEAR (spectralGain (1.0f), 3.981f, 1.0e-3f);
}

TEST (CurveTables, LegacySpectralFiltersMigrate)
{
    TavrinAudioProcessor p;
    auto state = p.apvts.copyState();
    // In the old key height 1 meant unity gain, which the current curves put at 0.5.
    state.setProperty ("osc1SpecFilter", Mod::shapeToString (curve ({ { 0, 1, 0 }, { 1, 1, 0 } })), nullptr);
    state.setProperty ("osc2SpecFilter", Mod::shapeToString (curve ({ { 0, 1, 0 }, { 1, 2, 0 } })), nullptr);
    state.setProperty ("osc3SpecFilter", Mod::shapeToString (curve ({ { 0, 0, 0 }, { 1, 1, 0 } })), nullptr);
    p.applyState (state, false);

    // Unity gain everywhere: flat, so nothing is stored.
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc1SpecFilter"));
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc1SpecCurve"));
    EXPECT_EQ (p.curveState().getSpectralTable (0), nullptr);
    // With nothing stored, the getter still returns the flat default.
    EXPECT_FLOAT_EQ (p.curveState().spectralCurve (0)[0].y, 0.5f);

    EXPECT_FALSE (p.apvts.state.hasProperty ("osc3SpecFilter"));
    ASSERT_TRUE (p.apvts.state.hasProperty ("osc3SpecCurve"));
    const auto migrated = Mod::shapeFromString (p.apvts.state.getProperty ("osc3SpecCurve").toString());
    // Old heights are halved here: 1 becomes 0.5 and 0 stays 0.
    EXPECT_FLOAT_EQ (migrated.back().y, 0.5f);
    EXPECT_FLOAT_EQ (migrated.front().y, 0.0f);
}

TEST (CurveTables, KeyCurvesAlwaysStoreAndDefaultsStayInactive)
{
    TavrinAudioProcessor p;
    p.curveState().setVelocityCurve (identityCurve());
    EXPECT_TRUE (p.apvts.state.hasProperty ("veloCurveShape"));
    // Unlike a remap, an identity key curve keeps its key but still gets no table. The argument
    // picks the curve: true for velocity, false for note.
    EXPECT_EQ (p.curveState().getKeyCurveTable (true), nullptr);

    p.curveState().setNoteCurve (curve ({ { 0, 0.2f, 0 }, { 1, 0.8f, 0 } }));
    ASSERT_NE (p.curveState().getKeyCurveTable (false), nullptr);
    // Entry 64 is the middle of this table, not a quarter as in the remap table: 0.2 + 0.5 * 0.6 =
    // 0.5.
    EXPECT_NEAR (p.curveState().getKeyCurveTable (false)[64], 0.5f, 1.0e-6f);

    // A state without curve keys brings every curve back to its default.
    TavrinAudioProcessor fresh;
    p.applyState (fresh.apvts.copyState(), false);
    EXPECT_EQ (p.curveState().getKeyCurveTable (false), nullptr);
    EXPECT_EQ (p.curveState().getKeyCurveTable (true), nullptr);
    for (int osc = 0; osc < 3; ++osc)
    {
        EXPECT_EQ (p.curveState().getRemapTable (osc), nullptr);
        EXPECT_EQ (p.curveState().getSpectralTable (osc), nullptr);
    }
}

TEST (CurveTables, CurvesSurviveTheState)
{
    TavrinAudioProcessor p;
    p.curveState().setRemapCurve (0, curve ({ { 0, 1, 0 }, { 1, 0, 0 } }));
    p.curveState().setNoteCurve (curve ({ { 0, 0.2f, 0 }, { 1, 0.8f, 0 } }));

    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    ASSERT_NE (restored.curveState().getRemapTable (0), nullptr);
    // Entry 0 is the left end of the curve, 1 for the falling remap and 0.2 for the note curve
    // below.
    EXPECT_FLOAT_EQ (restored.curveState().getRemapTable (0)[0], 1.0f);
    ASSERT_NE (restored.curveState().getKeyCurveTable (false), nullptr);
    EXPECT_NEAR (restored.curveState().getKeyCurveTable (false)[0], 0.2f, 1.0e-6f);
}

//==============================================================================
TEST (AcknowledgedTable, ASecondBakeWaitsUntilTheReaderHasTakenTheFirst)
{
    AcknowledgedTable<float, 4> table;
    const auto* first = table.take();       // the reader takes half 0
    // Nothing has been published yet, so there is no table, but the call still tells the writer
    // that a reader is running.
    EXPECT_EQ (first, nullptr);

    table.spare()[0] = 1.0f;                // half 1: the reader acknowledged the current half
    table.publish (true);

    std::atomic<bool> written { false };
    std::thread writer ([&]
    {
        auto* spare = table.spare();        // half 0: must wait for the reader
        spare[0] = 2.0f;
        written = true;
        table.publish (true);
    });

    // Long enough for the writer to reach its wait. It has to stay shorter than the time after
    // which a writer gives up on a silent reader, or the flag would already be set.
    juce::Thread::sleep (30);
    EXPECT_FALSE (written.load());

    const auto* taken = table.take();       // the next block takes half 1
    ASSERT_NE (taken, nullptr);
    // The writer may be filling half 0 by now, but this pointer refers to half 1 and its value
    // holds.
    EXPECT_EQ (taken[0], 1.0f);

    // Joined before the last take, so that the second bake is certain to be published.
    writer.join();
    EXPECT_TRUE (written.load());
    EXPECT_EQ (table.take()[0], 2.0f);
}

TEST (AcknowledgedTable, WritersDoNotWaitForAReaderThatNeverRan)
{
    AcknowledgedTable<float, 4> table;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // take is never called here, so no half is in a reader's hands and five bakes in a row go
    // through at once.
    for (int i = 0; i < 5; ++i)
    {
        table.spare()[0] = (float) i;
        table.publish (true);
    }
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 100.0);
    EXPECT_EQ (table.current()[0], 4.0f);
}

TEST (AcknowledgedTable, AStoppedReaderIsWaitedForOnlyBriefly)
{
    AcknowledgedTable<float, 4> table;
    table.take();
    // This first spare half is free at once. Publishing it leaves the reader one table behind,
    // which makes the next spare call wait.
    table.spare();
    table.publish (true);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    table.spare();
    const auto waited = juce::Time::getMillisecondCounterHiRes() - start;
    // The lower bound shows that the writer did wait, with a tenth left for timer inaccuracy.
    EXPECT_GE (waited, ReaderAcknowledgement::idleMs * 0.9);
    EXPECT_LT (waited, ReaderAcknowledgement::idleMs * 3.0);

    // The reader is known to be idle now: the next bakes do not wait again.
    table.publish (true);
    const auto again = juce::Time::getMillisecondCounterHiRes();
    table.spare();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - again, ReaderAcknowledgement::idleMs * 0.5);

    // Once it takes a block again, it is waited for again.
    table.take();
    table.publish (true);
    // The reader took the half that was current before this publish, so its index is the opposite
    // of the new one: half 0 taken, half 1 published.
    EXPECT_EQ (table.acknowledgement().lastTaken(), 1 - table.bankIndex());
}

TEST (AcknowledgedTable, BakesWhileTheAudioThreadRunsNeverTearATable)
{
    TavrinAudioProcessor p;
    // Prepared before the thread starts, so rendering never overlaps with the preparation.
    p.prepareToPlay (48000.0, 64);

    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 };
    std::thread audio ([&]
    {
        while (! stop.load())
        {
            renderBlock (p);
            // Every baked remap table here is a constant line: all entries equal.
            if (const auto* t = ProcessorInternals::engineState (p).remapTables[0])
                for (int i = 1; i < 257; ++i)
                    if (t[i] != t[0])
                    {
                        // One mismatch is enough, so a table counts once however many entries
                        // differ.
                        ++torn;
                        break;
                    }
        }
    });

    for (int k = 0; k < 200; ++k)
    {
        // Heights step from 0.0 to 0.9 and start over, so successive tables always differ and a
        // mix of two would show unequal entries. A level line is never the identity, so each of
        // these curves gets a table.
        const auto y = (float) (k % 10) / 10.0f;
        p.curveState().setRemapCurve (0, curve ({ { 0, y, 0 }, { 1, y, 0 } }));
    }

    stop = true;
    // The thread uses the processor and the counters by reference, so it has to end before the
    // count is read and they are destroyed.
    audio.join();
    EXPECT_EQ (torn.load(), 0);
}

} // namespace curveTablesTest

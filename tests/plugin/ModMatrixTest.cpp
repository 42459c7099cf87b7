/*
 * Tests how the modulation matrix is edited, stored and used by the voices. The editing and
 * loading tests change a processor's slot list or its "MODS" tree, then compare the list, the copy
 * published for the audio thread and the tree. The later tests hold one note, publish slots and
 * render blocks, because a voice sees new slots only after a block has taken them. Publishing
 * leaves a dirty flag set, and the block that gets the slot lock clears it, so the order of
 * publish, render and check matters.
 */
#include "engine/EngineMonitor.h"
#include "engine/EngineState.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/mod/ModMatrixStateAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace modMatrixTest
{

namespace
{
    // Looks the index up by parameter id, so the tests don't depend on the order of the
    // destination list. An unknown id gives a negative index, which is reported here but still
    // returned, as EXPECT does not stop the test.
    int dest (const TavrinAudioProcessor& p, const char* id)
    {
        const auto index = p.modMatrix().findDestination (id);
        EXPECT_GE (index, 0) << id;
        return index;
    }

    /** One "MOD" row as a state would store it. */
    juce::ValueTree modRow (int source, const juce::String& destId)
    {
        juce::ValueTree row ("MOD");
        row.setProperty ("source", source, nullptr).setProperty ("dest", destId, nullptr);
        return row;
    }

    /** Puts a "MODS" child with the rows into the processor's state and reads it back. */
    void loadMods (TavrinAudioProcessor& p, const std::vector<juce::ValueTree>& rows, bool versioned = true)
    {
        // On a state without "MODS" the lookup gives an invalid tree and the removal does nothing,
        // so this works on a new processor as well as after an earlier load.
        auto& state = p.apvts.state;
        state.removeChild (state.getChildWithName ("MODS"), nullptr);

        juce::ValueTree mods ("MODS");
        if (versioned)
            mods.setProperty ("v", 4, nullptr);
        // A tree node can have only one parent, so copies are appended and the caller's rows stay
        // unattached.
        for (const auto& row : rows)
            mods.appendChild (row.createCopy(), nullptr);
        state.appendChild (mods, nullptr);

        p.modMatrix().readState();
    }

    /** The slots the audio thread would take now, with its lock. */
    std::vector<Mod::Slot> published (TavrinAudioProcessor& p)
    {
        return ModMatrixStateAccess::published (p.modMatrix());
    }

    // Compares floats exactly, so tests that store and reload slots use values such as -0.375 that
    // binary floats hold exactly. A field added to the slot must be added here too, or its loss
    // would go unnoticed.
    bool sameSlot (const Mod::Slot& a, const Mod::Slot& b)
    {
        return a.source == b.source && a.dest == b.dest && a.amount == b.amount && a.bipolar == b.bipolar
            && a.bypass == b.bypass && a.curve == b.curve && a.aux == b.aux && a.auxInv == b.auxInv
            && a.auxCurve == b.auxCurve && a.output == b.output;
    }

    // Must be called before a block is rendered after the last change, because a block that takes
    // the slots clears the dirty flag expected at the end.
    void expectPublishedMatchesList (TavrinAudioProcessor& p)
    {
        const auto copy = published (p);
        // A size mismatch leaves only this helper, before the loop could index past the shorter
        // list. The calling test carries on.
        ASSERT_EQ (p.modMatrix().slots().size(), copy.size());
        for (size_t i = 0; i < copy.size(); ++i)
            EXPECT_TRUE (sameSlot (p.modMatrix().slots()[i], copy[i])) << "slot " << i;
        EXPECT_TRUE (ModMatrixStateAccess::dirty (p.modMatrix()));
    }
}

//==============================================================================
TEST (ModMatrix, StartsEmptyAndDirty)
{
    TavrinAudioProcessor p;
    EXPECT_TRUE (p.modMatrix().slots().empty());
    EXPECT_EQ (0, ModMatrixStateAccess::publishedCount (p.modMatrix()));
    // Dirty with nothing published: the first block has to take the empty list as well.
    EXPECT_TRUE (ModMatrixStateAccess::dirty (p.modMatrix()));
}

TEST (ModMatrix, AddRefusesInvalidSlotsAndMacrosOnThemselves)
{
    TavrinAudioProcessor p;
    const auto cutoff = dest (p, "fltCutoff");
    const auto numDestinations = (int) p.modMatrix().destinations().size();

    struct Case { int source; int dest; bool added; };
    // Sources 0 to 83 are valid, and a destination must be an index into the list. The refused
    // macro rows show that the source numbers have a gap: 36 to 39 go with macro1 to macro4, but
    // 42 to 45 with macro5 to macro8. A macro may still drive a different macro, as 36 to macro2
    // does.
    const Case cases[] = {
        { 84, cutoff, false }, { -1, cutoff, false }, { 0, -1, false }, { 0, numDestinations, false },
        { 36, dest (p, "macro1"), false }, { 37, dest (p, "macro2"), false }, { 39, dest (p, "macro4"), false },
        { 42, dest (p, "macro5"), false }, { 45, dest (p, "macro8"), false },
        { 36, dest (p, "macro2"), true }, { 40, dest (p, "macro1"), true }, { 45, dest (p, "macro7"), true },
        { 0, cutoff, true }, { 83, cutoff, true },
    };

    // The list grows from case to case. The five accepted pairs all differ, so the rule against
    // duplicates can't refuse one of them.
    for (const auto& c : cases)
    {
        const auto before = p.modMatrix().slots().size();
        EXPECT_EQ (c.added, p.modMatrix().addSlot (c.source, c.dest, 0.25f)) << c.source << " -> " << c.dest;
        EXPECT_EQ (before + (c.added ? 1u : 0u), p.modMatrix().slots().size());
    }

    const auto& last = p.modMatrix().slots().back();
    // Checks the values addSlot fills in beyond its three arguments: not bipolar, not bypassed, no
    // curve, no aux source (-1) and full output (1).
    EXPECT_TRUE (sameSlot (last, { 83, cutoff, 0.25f, false, false, 0.0f, -1, false, 0.0f, 1.0f }));
    expectPublishedMatchesList (p);
}

TEST (ModMatrix, ListHoldsThirtyTwoDistinctPairs)
{
    TavrinAudioProcessor p;
    // Fills the list with distinct pairs: sources 0 to 29 on destination 0, then sources 0 and 1
    // on destination 1.
    for (int i = 0; i < Mod::maxSlots; ++i)
        ASSERT_TRUE (p.modMatrix().addSlot (i % 30, i / 30, 0.5f)) << i;

    // Source 50 on destination 5 is a new, valid pair, so only the full list can refuse it. The
    // same call succeeds below once a slot has been removed.
    EXPECT_FALSE (p.modMatrix().addSlot (50, 5, 0.5f)) << "33rd slot";
    EXPECT_FALSE (p.modMatrix().addSlot (3, 0, 0.9f)) << "duplicate pair, other amount";

    // Indices just outside the list, at both ends, are ignored.
    p.modMatrix().removeSlot (-1);
    p.modMatrix().removeSlot (Mod::maxSlots);
    EXPECT_EQ ((size_t) Mod::maxSlots, p.modMatrix().slots().size());

    // Slot i was filled from source i here, so with slot 1 gone source 2 sits at index 1. Any
    // index held across a removal therefore has to be adjusted.
    p.modMatrix().removeSlot (1);
    EXPECT_EQ (2, p.modMatrix().slots()[1].source) << "later slots move up";
    EXPECT_TRUE (p.modMatrix().addSlot (50, 5, 0.5f));
    EXPECT_EQ (50, p.modMatrix().slots().back().source);
    expectPublishedMatchesList (p);
}

TEST (ModMatrix, PublishingRewritesModsInFull)
{
    TavrinAudioProcessor p;
    ASSERT_TRUE (p.modMatrix().addSlot (36, dest (p, "fltCutoff"), 0.75f));
    ASSERT_TRUE (p.modMatrix().addSlot (5, dest (p, "fltReso"), -0.5f));
    // This is a copy, so the changes below have no effect on the matrix until setSlot stores them.
    auto edited = p.modMatrix().slots()[1];
    edited.bipolar = true;
    edited.aux = 40;
    edited.output = 0.25f;
    ASSERT_TRUE (p.modMatrix().setSlot (1, edited));

    const auto mods = p.apvts.state.getChildWithName ("MODS");
    ASSERT_TRUE (mods.isValid());
    EXPECT_EQ (4, (int) mods.getProperty ("v"));
    ASSERT_EQ (2, mods.getNumChildren());

    for (const auto& row : mods)
    {
        // Fields left at their defaults are written too. The exact count also catches an extra key
        // that the list below doesn't name.
        EXPECT_EQ (10, row.getNumProperties());
        for (auto* key : { "source", "dest", "amount", "bipolar", "bypass", "curve", "aux", "auxInv", "auxCurve", "output" })
            EXPECT_TRUE (row.hasProperty (key)) << key;
    }

    const auto second = mods.getChild (1);
    EXPECT_EQ ("fltReso", second.getProperty ("dest").toString());
    EXPECT_TRUE ((bool) second.getProperty ("bipolar"));
    EXPECT_EQ (40, (int) second.getProperty ("aux"));
    EXPECT_DOUBLE_EQ (0.25, (double) second.getProperty ("output"));

    p.modMatrix().removeSlot (0);
    // Fetches the child again instead of using the earlier handle, so the check holds whether a
    // rewrite edits the tree or replaces it.
    EXPECT_EQ (1, p.apvts.state.getChildWithName ("MODS").getNumChildren());
}

//==============================================================================
TEST (ModMatrix, OldSourceNumbersAreRemappedOnlyWithoutVersion)
{
    TavrinAudioProcessor p;

    struct Case { bool versioned; int stored; int loaded; };   // loaded -1: row dropped
    // Without "v", 3 stays, 4 and 5 move up by 12, and 6 and 59 by 24. 59 lands on 83, the last
    // valid source, while 60 would land on 84 and is dropped. With "v" the stored number is taken
    // as it is, so 5 stays 5 instead of becoming 17.
    const Case cases[] = {
        { false, 3, 3 }, { false, 4, 16 }, { false, 5, 17 }, { false, 6, 30 }, { false, 59, 83 },
        { false, 60, -1 }, { false, 2000000000, -1 },
        { true, 5, 5 }, { true, 83, 83 }, { true, 84, -1 }, { true, -1, -1 },
    };

    for (const auto& c : cases)
    {
        loadMods (p, { modRow (c.stored, "fltCutoff") }, c.versioned);
        SCOPED_TRACE (juce::String (c.stored) + (c.versioned ? " with v" : " without v"));

        if (c.loaded < 0)
        {
            EXPECT_TRUE (p.modMatrix().slots().empty());
        }
        else
        {
            ASSERT_EQ (1u, p.modMatrix().slots().size());
            EXPECT_EQ (c.loaded, p.modMatrix().slots()[0].source);
        }

        // Holds for dropped rows too. Without the new "v", the next load would remap numbers that
        // had already been remapped.
        EXPECT_EQ (4, (int) p.apvts.state.getChildWithName ("MODS").getProperty ("v")) << "rewritten in the current form";
    }
}

TEST (ModMatrix, RowValuesAreDefaultedAndClamped)
{
    TavrinAudioProcessor p;

    struct Case { const char* key; juce::var value; float Mod::Slot::* field; float expected; };
    // Curves are clamped to -1..1 and output to 0..1, while amount keeps values beyond 1 such as
    // 3.5. Text that reads as "nan" or "inf" ends as 0 and never reaches the voices' sums. An
    // empty value stands for a missing property, which gives output 1 and amount 0.
    const Case cases[] = {
        { "curve", 2.5, &Mod::Slot::curve, 1.0f },
        { "curve", "nan", &Mod::Slot::curve, 0.0f },
        { "auxCurve", -3.0, &Mod::Slot::auxCurve, -1.0f },
        { "output", -0.3, &Mod::Slot::output, 0.0f },
        { "output", 1.7, &Mod::Slot::output, 1.0f },
        { "output", {}, &Mod::Slot::output, 1.0f },
        { "amount", 3.5, &Mod::Slot::amount, 3.5f },
        { "amount", -2.0, &Mod::Slot::amount, -2.0f },
        { "amount", {}, &Mod::Slot::amount, 0.0f },
        { "amount", "inf", &Mod::Slot::amount, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto row = modRow (0, "fltCutoff");
        // A void value leaves the property out altogether, to test the default.
        if (! c.value.isVoid())
            row.setProperty (c.key, c.value, nullptr);

        loadMods (p, { row });
        ASSERT_EQ (1u, p.modMatrix().slots().size());
        EXPECT_EQ (c.expected, p.modMatrix().slots()[0].*c.field) << c.key << " = " << c.value.toString();
    }

    struct AuxCase { juce::var value; int expected; };
    // An aux source above 83 becomes -1, which means none, and the row is kept. A main source out
    // of range drops the whole row instead.
    const AuxCase auxCases[] = { { 90, -1 }, { 84, -1 }, { 83, 83 }, { 7, 7 }, { {}, -1 } };
    for (const auto& c : auxCases)
    {
        auto row = modRow (0, "fltCutoff");
        if (! c.value.isVoid())
            row.setProperty ("aux", c.value, nullptr);
        loadMods (p, { row });
        ASSERT_EQ (1u, p.modMatrix().slots().size());
        EXPECT_EQ (c.expected, p.modMatrix().slots()[0].aux) << c.value.toString();
    }
}

TEST (ModMatrix, LoadKeepsTheFirstThirtyTwoValidRows)
{
    TavrinAudioProcessor p;
    std::vector<juce::ValueTree> rows;
    rows.push_back (modRow (1, "noSuchParameter"));
    rows.push_back (modRow (1, {}));
    rows.push_back (modRow (90, "fltCutoff"));
    // Sources alternate between 0 and 1, with 20 rows on fltCutoff and then 20 on fltReso. The
    // 32nd valid row is i = 31, so the last slot kept has source 1 on fltReso; rejected rows must
    // not use up places.
    for (int i = 0; i < 40; ++i)
        rows.push_back (modRow (i % 2, i < 20 ? "fltCutoff" : "fltReso"));
    rows.insert (rows.begin() + 10, juce::ValueTree ("MOD"));   // no dest at all

    loadMods (p, rows);

    ASSERT_EQ ((size_t) Mod::maxSlots, p.modMatrix().slots().size());
    EXPECT_EQ (dest (p, "fltCutoff"), p.modMatrix().slots().front().dest);
    EXPECT_EQ (dest (p, "fltReso"), p.modMatrix().slots().back().dest);
    EXPECT_EQ (1, p.modMatrix().slots().back().source) << "row 32 of the valid ones";
    // Rows i = 0 and i = 2 are both source 0 on fltCutoff. Loading accepts such repeats, although
    // addSlot refuses a pair that is already in the list.
    EXPECT_TRUE (sameSlot (p.modMatrix().slots()[0], p.modMatrix().slots()[2])) << "identical rows are both kept";
    EXPECT_EQ (Mod::maxSlots, p.apvts.state.getChildWithName ("MODS").getNumChildren());
    expectPublishedMatchesList (p);
}

TEST (ModMatrix, StateWithoutModsEmptiesTheMatrix)
{
    TavrinAudioProcessor p;
    ASSERT_TRUE (p.modMatrix().addSlot (0, dest (p, "fltCutoff"), 0.5f));

    // Works on a copy, so the live matrix keeps its slot until applyState runs. A state without
    // "MODS" then means an empty matrix, not an unchanged one.
    auto state = p.apvts.copyState();
    state.removeChild (state.getChildWithName ("MODS"), nullptr);
    p.applyState (state, false);

    EXPECT_TRUE (p.modMatrix().slots().empty());
    EXPECT_EQ (0, ModMatrixStateAccess::publishedCount (p.modMatrix()));
    const auto mods = p.apvts.state.getChildWithName ("MODS");
    ASSERT_TRUE (mods.isValid());
    EXPECT_EQ (4, (int) mods.getProperty ("v"));
    EXPECT_EQ (0, mods.getNumChildren());
}

TEST (ModMatrix, SlotsSurviveTheHostChunk)
{
    TavrinAudioProcessor source;
    ASSERT_TRUE (source.modMatrix().addSlot (46, dest (source, "fltCutoff"), -0.375f));
    ASSERT_TRUE (source.modMatrix().addSlot (36, dest (source, "macro2"), 0.5f));
    auto edited = source.modMatrix().slots()[1];
    // Moves the remaining fields off their defaults, since a field lost in the chunk would come
    // back as its default and look right. Slot 0 keeps its defaults to cover the plain case.
    edited.bipolar = edited.bypass = edited.auxInv = true;
    edited.curve = -0.5f;
    edited.aux = 61;
    edited.auxCurve = 0.25f;
    edited.output = 0.125f;
    ASSERT_TRUE (source.modMatrix().setSlot (1, edited));

    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    ASSERT_EQ (source.modMatrix().slots().size(), restored.modMatrix().slots().size());
    for (size_t i = 0; i < source.modMatrix().slots().size(); ++i)
        EXPECT_TRUE (sameSlot (source.modMatrix().slots()[i], restored.modMatrix().slots()[i])) << "slot " << i;
    // Restoring must also publish the slots, or the audio thread would go on with the old ones.
    expectPublishedMatchesList (restored);
}

//==============================================================================
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    /** A prepared processor holding one note, with flat LFO shapes so LFO outputs are known. */
    struct VoiceRig
    {
        VoiceRig()
        {
            // Preparing comes before the first render. The macro and the shapes are set before the
            // note starts, so its first block already sees them.
            p.prepareToPlay (sampleRate, blockSize);
            p.apvts.getRawParameterValue ("macro1")->store (1.0f);
            p.lfoShapes().setShape (0, flat (0.75f));
            p.lfoShapes().setShape (1, flat (0.6f));

            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            render (midi);

            // Takes the first active voice. The pointer stays null if the note started none, so
            // each test checks it before reading any sums.
            for (int i = 0; i < p.getSynth().getNumVoices() && voice == nullptr; ++i)
                if (p.getSynth().getVoice (i)->isVoiceActive())
                    voice = dynamic_cast<SynthVoice*> (p.getSynth().getVoice (i));
        }

        static std::vector<Mod::ShapePoint> flat (float y)
        {
            // Two points with the same y, the second at x = 1, make the LFO give y at any phase.
            // The expected sums then don't depend on how many blocks have run.
            Mod::ShapePoint a, b;
            a.y = b.y = y;
            b.x = 1.0f;
            return { a, b };
        }

        void render (juce::MidiBuffer midi = {})
        {
            // The audio itself is thrown away; the call serves to advance the voice by one block
            // and let it take published slots.
            juce::AudioBuffer<float> buffer (2, blockSize);
            p.processBlock (buffer, midi);
        }

        void setSlot (int source, int aux, float amount)
        {
            // Replaces the whole list by one slot, so nothing remains from the case before. Fields
            // not set here keep the slot's defaults.
            Mod::Slot slot;
            slot.source = source;
            slot.aux = aux;
            slot.dest = cutoff;
            slot.amount = amount;
            p.modMatrix().replaceSlotsQuietly ({ slot });
            p.modMatrix().publish();
        }

        /** Replaces the matrix by these slots, as an editor that edits the list does. */
        void setSlots (const std::vector<Mod::Slot>& slots)
        {
            p.modMatrix().replaceSlotsQuietly (slots);
            p.modMatrix().publish();
        }

        // Shows the result of the last rendered block, so a render must come between a slot change
        // and this call.
        float cutoffSum() const { return voice->matrix.sum (cutoff); }

        TavrinAudioProcessor p;
        // Initialised from p, so it has to be declared after it.
        const int cutoff = p.modMatrix().findDestination ("fltCutoff");
        // Belongs to the synth inside p and is valid only as long as the rig.
        SynthVoice* voice = nullptr;
    };
}

TEST (ModMatrix, PublishedSlotsReachTheVoicesAtTheNextBlock)
{
    VoiceRig rig;
    ASSERT_NE (rig.voice, nullptr);
    EXPECT_EQ (0.0f, rig.cutoffSum());

    struct Case { const char* name; int source; int aux; float amount; float sum; int lfoInUse; };
    // The sum is source times amount, times the aux source if there is one: LFO 1 gives 0.75 x 0.5
    // = 0.375. Source 83 is a constant 1, so the last case is 1 x 0.5 x 0.6 = 0.3. It also shows
    // that an LFO used only as aux counts as in use; -1 expects none in use.
    const Case cases[] = {
        { "Macro 1", 36, -1, 0.5f, 0.5f, -1 },
        { "LFO 1", 0, -1, 0.5f, 0.375f, 0 },
        { "LFO 1 X", 46, -1, 1.0f, 0.75f, 0 },
        { "LFO 2 Y", 62, -1, -0.5f, -0.3f, 1 },
        { "Fixed scaled by LFO 2", 83, 1, 0.5f, 0.3f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.setSlot (c.source, c.aux, c.amount);
        rig.render();
        EXPECT_NEAR (c.sum, rig.cutoffSum(), 1.0e-5f);
        EXPECT_FALSE (ModMatrixStateAccess::dirty (rig.p.modMatrix())) << "taken by the block";

        for (int lfo = 0; lfo < EngineState::numLfos; ++lfo)
            EXPECT_EQ (lfo == c.lfoInUse, rig.p.getEngineMonitor().lfoInUse[(size_t) lfo].load()) << "LFO " << lfo;
    }
}

TEST (ModMatrix, BusySlotLockKeepsTheOldSlotsForABlock)
{
    VoiceRig rig;
    ASSERT_NE (rig.voice, nullptr);
    rig.setSlot (36, -1, 0.5f);
    rig.render();
    ASSERT_NEAR (0.5f, rig.cutoffSum(), 1.0e-5f);

    {
        // The editor side publishes, then holds the lock as a concurrent publish would.
        ASSERT_TRUE (rig.p.modMatrix().setSlotAmount (0, 0.25f));
        // Taken after setSlotAmount has published, because publishing needs this lock and a spin
        // lock can't be taken twice by one thread. The render below runs on this same thread, so
        // it returns only if the block tries the lock without waiting. The block then keeps 0.5
        // and leaves the flag set, so the next one picks up 0.25.
        const juce::SpinLock::ScopedLockType lock (ModMatrixStateAccess::lock (rig.p.modMatrix()));
        rig.render();
        EXPECT_NEAR (0.5f, rig.cutoffSum(), 1.0e-5f);
        EXPECT_TRUE (ModMatrixStateAccess::dirty (rig.p.modMatrix()));
    }

    rig.render();
    EXPECT_NEAR (0.25f, rig.cutoffSum(), 1.0e-5f);
}

TEST (ModMatrix, SlotAddedWhileTheAudioThreadRunsReachesTheVoices)
{
    VoiceRig rig;
    ASSERT_NE (rig.voice, nullptr);

    std::atomic<bool> published { false }, reached { false };
    std::atomic<int> blocksBeforePublish { 0 };

    std::thread audio ([&]
    {
        // Only this thread renders and reads the voice once it has started.
        for (int afterPublish = 0; afterPublish < 2000;)
        {
            // Read before rendering, so a true value proves that addSlot had returned before this
            // block began. Blocks that may have overlapped it are not counted towards the 2000
            // allowed.
            const auto wasPublished = published.load();
            rig.render();
            if (! wasPublished)
            {
                ++blocksBeforePublish;
                continue;
            }
            if (rig.cutoffSum() == 0.5f)
            {
                reached = true;
                return;
            }
            ++afterPublish;
        }
    });

    // Waits until blocks are really running, so the slot is added beside a live audio thread and
    // not before it starts.
    while (blocksBeforePublish.load() < 5)
        std::this_thread::yield();

    // The result is only stored here and checked after the join. An assertion that returned
    // earlier would destroy a joinable thread, which ends the program.
    const auto added = rig.p.modMatrix().addSlot (36, rig.cutoff, 0.5f);
    published = true;
    audio.join();

    EXPECT_TRUE (added);
    EXPECT_TRUE (reached.load());
}

TEST (ModMatrix, SlotArithmeticCurvesThenSpreadsThenScales)
{
    VoiceRig rig;   // LFO 1 at 0.75, Macro 1 at 1
    ASSERT_NE (rig.voice, nullptr);
    rig.p.lfoShapes().setShape (2, VoiceRig::flat (0.25f));
    rig.p.lfoShapes().setShape (3, VoiceRig::flat (0.8f));
    rig.p.lfoShapes().setShape (4, VoiceRig::flat (0.5f));
    rig.p.lfoShapes().setShape (14, VoiceRig::flat (0.4f));
    // With these three at 0, the held note's 15th envelope stays at the 0.3 set below, so at
    // amount 0.5 it adds 0.15.
    for (const auto* id : { "env15A", "env15H", "env15D" })
        rig.p.apvts.getRawParameterValue (id)->store (0.0f);
    rig.p.apvts.getRawParameterValue ("env15S")->store (0.3f);

    const auto cutoff = rig.cutoff;
    const auto macro1 = rig.p.modMatrix().findDestination ("macro1");
    const auto macro2 = rig.p.modMatrix().findDestination ("macro2");
    // About 0.018. Curve -1 gives the mirrored value at 0.5, 1 - bent, or about 0.982.
    const auto bent = (std::exp (4.0f) - 1.0f) / (std::exp (8.0f) - 1.0f);   // tension 1 at 0.5

    const auto slot = [cutoff] (int source, float amount)
    {
        Mod::Slot s;
        s.source = source;
        s.dest = cutoff;
        s.amount = amount;
        return s;
    };
    // Takes the slot by value and returns the changed copy, so calls can be nested to set several
    // fields within the case table.
    const auto with = [] (Mod::Slot s, auto field, auto value) { s.*field = value; return s; };

    auto product = with (slot (2, 0.5f), &Mod::Slot::aux, 3);
    product.auxInv = true;
    // The order shows here: curving 0.5 first gives 0.982, which bipolar spreads to about 0.964.
    // Spreading first would turn 0.5 into 0, and the two orders could not be confused.
    auto curvedBipolar = with (slot (4, 1.0f), &Mod::Slot::curve, -1.0f);
    curvedBipolar.bipolar = true;

    struct Case { const char* name; std::vector<Mod::Slot> slots; float sum; std::vector<float> contributions; };
    const Case cases[] = {
        { "0.25 x 0.5 x (1 - 0.8)", { product }, 0.025f, { 0.025f } },
        { "bipolar 0.5 at amount 1", { with (slot (4, 1.0f), &Mod::Slot::bipolar, true) }, 0.0f, { 0.0f } },
        { "bypassed", { with (slot (0, 1.0f), &Mod::Slot::bypass, true) }, 0.0f, { 0.0f } },
        { "curve 1 at 0.5", { with (slot (4, 1.0f), &Mod::Slot::curve, 1.0f) }, bent, { bent } },
        { "curve before bipolar", { curvedBipolar }, 2.0f * (1.0f - bent) - 1.0f, { 2.0f * (1.0f - bent) - 1.0f } },
        { "aux curve", { with (with (slot (83, 1.0f), &Mod::Slot::aux, 4), &Mod::Slot::auxCurve, 1.0f) }, bent, { bent } },
        { "output", { with (slot (83, 0.5f), &Mod::Slot::output, 0.5f) }, 0.25f, { 0.25f } },
        { "aux -1 means none", { with (slot (83, 0.5f), &Mod::Slot::aux, -1) }, 0.5f, { 0.5f } },
        { "two slots add", { slot (0, 0.5f), slot (2, 1.0f) }, 0.625f, { 0.375f, 0.25f } },
        { "15th LFO and 15th envelope", { slot (14, 1.0f), slot (29, 0.5f) }, 0.55f, { 0.4f, 0.15f } },
        // Macro 2 -> Macro 1 runs before the Macro 2 phase and sees Macro 2 unmodulated;
        // Macro 1 -> Macro 2 then raises Macro 2 for the slot that reads it.
        { "macros first", { with (slot (37, 1.0f), &Mod::Slot::dest, macro1),
                            with (slot (36, 0.5f), &Mod::Slot::dest, macro2),
                            slot (37, 1.0f) }, 0.5f, { 0.0f, 0.5f, 0.5f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.setSlots (c.slots);
        rig.render();
        EXPECT_NEAR (c.sum, rig.cutoffSum(), 1.0e-5f);
        // Contributions follow slot order, whatever the destination, while the sum covers the
        // cutoff alone. In the macro case they add up to 1.0, but only the last 0.5 goes to the
        // cutoff.
        for (size_t k = 0; k < c.contributions.size(); ++k)
            EXPECT_NEAR (c.contributions[k], rig.voice->matrix.contributions()[k], 1.0e-5f) << "slot " << k;
    }
}

} // namespace modMatrixTest

/*
 * Checks how a VoiceMatrix turns modulation slots and sources into a sum per destination and a
 * contribution per slot. The tests fill a Rig's slots and sources, run a step and read the matrix
 * back; a macro phase also shows in the sources, which the step may write. Some tests make a new
 * Rig for each case, while those about clearing, sameness and the fast path keep one through many
 * steps, because the state left by the step before is what they test. Expected values are worked
 * out by hand, except in the last test, where the plain step is the reference for the fast one.
 */
#include <gtest/gtest.h>

#include "engine/EngineState.h"
#include "engine/ModDestination.h"
#include "engine/voice/VoiceMatrix.h"

#include <juce_core/juce_core.h>

#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace voiceMatrixTest
{

namespace
{
    // Also serves as the first index outside the list: a slot aimed at 200 must write nothing.
    constexpr int numDestinations = 200;

    /** A matrix with an engine state of its own: 200 destinations, no macro destinations
        unless a test sets them, and sources a test fills. */
    struct Rig
    {
        // The engine keeps a pointer to this Rig's own vector, so a Rig must stay where it was
        // built: a copy's engine would still point at the first one's destinations.
        Rig() { engine.modDestinations = &destinations; }

        void setSlots (const std::vector<Mod::Slot>& slots)
        {
            // The count alone ends the list. Slots of a longer list set earlier stay in the array
            // past it, so a step that reads beyond the count would pick them up. The list may not
            // be longer than the engine's array; nothing here checks that.
            engine.modSlotCount = (int) slots.size();
            for (size_t k = 0; k < slots.size(); ++k)
                engine.modSlots[k] = slots[k];
        }

        // Runs on the Rig's own sources, so a macro moved by one step stays moved in the next
        // unless the test writes that source again.
        VoiceMatrix::StepResult step (bool plain = false) { return matrix.run (engine, sources, plain); }

        std::vector<ModDestination> destinations = std::vector<ModDestination> (numDestinations);
        EngineState engine;
        VoiceMatrix matrix;
        VoiceMatrix::Sources sources {};
    };

    // Every field not set here keeps its default, and the expected values count on those: no aux,
    // no curve, not bipolar, full output. Source 0 at 0.75 with amount 0.5 then gives 0.375.
    Mod::Slot slot (int source, int dest, float amount)
    {
        Mod::Slot s;
        s.source = source;
        s.dest = dest;
        s.amount = amount;
        return s;
    }

    // Takes the slot by value and returns the changed copy, so calls can be nested to set several
    // fields and the slot passed in stays as it was.
    template <typename Field, typename Value>
    Mod::Slot with (Mod::Slot s, Field field, Value value)
    {
        s.*field = value;
        return s;
    }

    /** Tension 1 at 0.5. */
    const float bent = (std::exp (4.0f) - 1.0f) / (std::exp (8.0f) - 1.0f);

    // Comparing bits is stricter than comparing floats: 0 and -0 differ here although == calls
    // them equal.
    uint32_t bits (float x) { return std::bit_cast<uint32_t> (x); }
}

// Each row isolates one stage of a slot's calculation. The curve comes before the bipolar mapping:
// 0.5 at curve -1 becomes 1 - bent, and 2x - 1 turns that into 1 - 2 * bent; the other order would
// map 0.5 to 0 first.
TEST (VoiceMatrix, SlotsCurveSpreadScaleAndAddUp)
{
    struct Case
    {
        const char* name;
        std::vector<Mod::Slot> slots;
        std::map<int, float> sums;          ///< the non-zero sums; every other is 0
        // One entry per slot, in list order. A slot that is bypassed or lacks a valid source or
        // destination keeps its place with 0.
        std::vector<float> contributions;
        bool writes;                        ///< a slot writes a sum (a zero one too)
    };

    // Gives a slot a second source that scales it. In the inverted row, source 3 at 0.8 becomes
    // 0.2, so 0.25 * 0.2 * 0.5 = 0.025.
    auto aux = [] (Mod::Slot s, int source, bool inverted, float curve)
    {
        s.aux = source;
        s.auxInv = inverted;
        s.auxCurve = curve;
        return s;
    };

    // Sources: 0.75, -, 0.25, 0.8, 0.5, -0.5, 1.5, and 1 at the last.
    const Case cases[] = {
        { "depth", { slot (0, 3, 0.5f) }, { { 3, 0.375f } }, { 0.375f }, true },
        { "bipolar", { with (slot (0, 3, 1.0f), &Mod::Slot::bipolar, true) }, { { 3, 0.5f } }, { 0.5f }, true },
        { "zero contribution writes", { with (slot (4, 3, 1.0f), &Mod::Slot::bipolar, true) }, {}, { 0.0f }, true },
        { "curve", { with (slot (4, 3, 1.0f), &Mod::Slot::curve, 1.0f) }, { { 3, bent } }, { bent } , true },
        { "curve before bipolar", { with (with (slot (4, 3, 1.0f), &Mod::Slot::curve, -1.0f), &Mod::Slot::bipolar, true) },
          { { 3, 1.0f - 2.0f * bent } }, { 1.0f - 2.0f * bent }, true },
        { "negative value curved as its mirror", { with (slot (5, 3, 1.0f), &Mod::Slot::curve, 1.0f) }, { { 3, -bent } }, { -bent }, true },
        { "aux inverted", { aux (slot (2, 3, 0.5f), 3, true, 0.0f) }, { { 3, 0.025f } }, { 0.025f }, true },
        { "aux clamped to 0..1", { aux (slot (83, 3, 0.5f), 6, false, 0.0f) }, { { 3, 0.5f } }, { 0.5f }, true },
        { "aux curve", { aux (slot (83, 3, 1.0f), 4, false, 1.0f) }, { { 3, bent } }, { bent }, true },
        { "aux outside the sources is none", { aux (slot (83, 3, 0.5f), VoiceMatrix::numSources, false, 1.0f) },
          { { 3, 0.5f } }, { 0.5f }, true },
        { "output", { with (slot (83, 3, 0.5f), &Mod::Slot::output, 0.5f) }, { { 3, 0.25f } }, { 0.25f }, true },
        { "two slots add", { slot (0, 3, 0.5f), slot (2, 3, 1.0f) }, { { 3, 0.625f } }, { 0.375f, 0.25f }, true },
        { "two destinations", { slot (0, 3, 0.5f), slot (2, 150, -1.0f) }, { { 3, 0.375f }, { 150, -0.25f } }, { 0.375f, -0.25f }, true },
        { "bypassed", { with (slot (0, 3, 1.0f), &Mod::Slot::bypass, true), slot (2, 4, 1.0f) }, { { 4, 0.25f } }, { 0.0f, 0.25f }, true },
        { "no source", { slot (-1, 3, 1.0f), slot (VoiceMatrix::numSources, 3, 1.0f) }, {}, { 0.0f, 0.0f }, false },
        { "no destination", { slot (0, -1, 1.0f), slot (0, numDestinations, 1.0f) }, {}, { 0.0f, 0.0f }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        // The values are picked for the rows: 0.5 becomes exactly 0 when bipolar, -0.5 tests the
        // mirrored curve, 1.5 needs the aux clamp, and 1 at source 83 makes a plain slot
        // contribute just its amount.
        rig.sources[0] = 0.75f;
        rig.sources[2] = 0.25f;
        rig.sources[3] = 0.8f;
        rig.sources[4] = 0.5f;
        rig.sources[5] = -0.5f;
        rig.sources[6] = 1.5f;
        rig.sources[83] = 1.0f;
        const auto sourcesBefore = rig.sources;
        rig.setSlots (c.slots);

        const auto result = rig.step();
        EXPECT_EQ (result.anySlotWrites, c.writes);
        EXPECT_FALSE (result.anySlotOnAMacro);
        // Counts writes, not values: in the row whose bipolar slot lands on 0, the matrix does not
        // report that it modulates nothing, yet modulates() is false for that destination below.
        EXPECT_EQ (rig.matrix.modulatesNothing(), ! c.writes);
        EXPECT_TRUE (rig.sources == sourcesBefore) << "only a macro phase writes the sources";

        for (int d = 0; d < numDestinations; ++d)
        {
            // The whole range is read, not just the destinations in the row, so a slot that writes
            // to a wrong place fails too.
            const auto expected = c.sums.contains (d) ? c.sums.at (d) : 0.0f;
            EXPECT_NEAR (rig.matrix.sum (d), expected, 1.0e-6f) << "destination " << d;
            EXPECT_EQ (rig.matrix.modulates ((unsigned) d), expected != 0.0f) << "destination " << d;
        }
        for (size_t k = 0; k < c.contributions.size(); ++k)
            EXPECT_NEAR (rig.matrix.contributions()[k], c.contributions[k], 1.0e-6f) << "slot " << k;
    }
}

// Macro by macro, the slots on a macro's destination add up from the sources as they are,
// then the sum moves the macro's source (clamped to 0..1); the slots after, the next macros'
// included, read the moved source.
TEST (VoiceMatrix, MacroPhaseMovesEachMacroBeforeTheSlotsAfterIt)
{
    Rig rig;
    // Macros 1 to 7 take destinations 100 to 106; Macro 8 gets the first index outside the list,
    // so its source has to stay at 0.5.
    rig.engine.macroDestinations = { 100, 101, 102, 103, 104, 105, 106, numDestinations };
    rig.sources[(size_t) VoiceMatrix::macroSource (0)] = 0.2f;
    rig.sources[(size_t) VoiceMatrix::macroSource (1)] = 0.4f;
    rig.sources[(size_t) VoiceMatrix::macroSource (2)] = 0.5f;
    rig.sources[(size_t) VoiceMatrix::macroSource (4)] = 0.5f;
    rig.sources[(size_t) VoiceMatrix::macroSource (7)] = 0.5f;
    rig.sources[83] = 1.0f;
    // The slots and checks below use plain source numbers, so the test stops here if the macros
    // sit elsewhere. The sources are not in one run: Macro 5 is at 42, not 40.
    ASSERT_EQ (VoiceMatrix::macroSource (0), 36);
    ASSERT_EQ (VoiceMatrix::macroSource (4), 42);

    // The list is deliberately not in macro order. The fourth slot still counts in Macro 1's
    // phase, before the second: 0.4 + 0.2 = 0.6 moves Macro 1 from 0.2 to 0.8, then 0.8 * 0.5 =
    // 0.4 moves Macro 2 from 0.4 to 0.8, which the third slot reads.
    rig.setSlots ({
        slot (37, 100, 1.0f),    // Macro 2 -> Macro 1, as Macro 2 is before its own phase: 0.4
        slot (36, 101, 0.5f),    // Macro 1 (moved to 0.8) -> Macro 2: 0.4
        slot (37, 5, 1.0f),      // Macro 2 (moved to 0.8)
        slot (36, 100, 1.0f),    // Macro 1 -> Macro 1, before its move: 0.2
        slot (83, 102, 1.0f),    // Macro 3 past 1
        slot (83, 104, -0.25f),  // Macro 5, at source 42
        slot (83, numDestinations, 1.0f),  // Macro 8's destination is outside the list
    });

    const auto result = rig.step();
    EXPECT_TRUE (result.anySlotOnAMacro);
    EXPECT_TRUE (result.anySlotWrites);

    EXPECT_FLOAT_EQ (rig.sources[36], 0.8f);
    EXPECT_FLOAT_EQ (rig.sources[37], 0.8f);
    // 0.5 + 1.0 would be 1.5; the clamp holds the source at 1.
    EXPECT_FLOAT_EQ (rig.sources[38], 1.0f);
    EXPECT_FLOAT_EQ (rig.sources[42], 0.25f);
    EXPECT_FLOAT_EQ (rig.sources[45], 0.5f);

    // A sum holds what the slots added, not where the macro ended: destination 100 has 0.6 while
    // source 36 has 0.8.
    const std::pair<int, float> sums[] = { { 100, 0.6f }, { 101, 0.4f }, { 5, 0.8f }, { 102, 1.0f }, { 104, -0.25f } };
    for (const auto& [d, sum] : sums)
        EXPECT_FLOAT_EQ (rig.matrix.sum (d), sum) << "destination " << d;

    const float contributions[] = { 0.4f, 0.4f, 0.8f, 0.2f, 1.0f, -0.25f, 0.0f };
    for (size_t k = 0; k < std::size (contributions); ++k)
        EXPECT_FLOAT_EQ (rig.matrix.contributions()[k], contributions[k]) << "slot " << k;
}

// Each step starts from nothing written: sums, mask bits and contributions of the step
// before are gone, also within a mask word that the new step writes again.
TEST (VoiceMatrix, EachStepClearsWhatTheStepBeforeWrote)
{
    Rig rig;
    rig.sources[83] = 1.0f;

    struct Step { const char* name; std::vector<Mod::Slot> slots; std::map<int, float> sums; };
    const Step steps[] = {
        { "three", { slot (83, 3, 0.5f), slot (83, 70, 0.25f), slot (83, 150, 1.0f) }, { { 3, 0.5f }, { 70, 0.25f }, { 150, 1.0f } } },
        { "a neighbour in the mask", { slot (83, 71, 0.75f) }, { { 71, 0.75f } } },
        { "none", {}, {} },
        { "one again", { slot (83, 70, -0.5f) }, { { 70, -0.5f } } },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        rig.setSlots (s.slots);
        rig.step();
        // Holds in this table because every slot in it writes a sum other than 0.
        EXPECT_EQ (rig.matrix.modulatesNothing(), s.sums.empty());
        for (int d = 0; d < numDestinations; ++d)
        {
            const auto expected = s.sums.contains (d) ? s.sums.at (d) : 0.0f;
            // Exact comparison works here: the source is 1 and the amounts are fractions a float
            // holds exactly.
            ASSERT_EQ (rig.matrix.sum (d), expected) << "destination " << d;
            ASSERT_EQ (rig.matrix.modulates ((unsigned) d), expected != 0.0f) << "destination " << d;
        }
        // Covers slots that the step before used and this one does not: after three slots, the
        // second and third must read 0 once the list is down to one.
        for (int k = (int) s.slots.size(); k < VoiceMatrix::maxSlots; ++k)
            ASSERT_EQ (rig.matrix.contributions()[(size_t) k], 0.0f) << "slot " << k;
    }

    // Indexes outside the range must answer false; ~0u is what -1 becomes as unsigned.
    EXPECT_FALSE (rig.matrix.modulates (~0u));
    EXPECT_FALSE (rig.matrix.modulates ((unsigned) VoiceMatrix::maxDestinations));

    // A note start clears as well, and so does the plain path's sweep.
    rig.matrix.clear();
    EXPECT_TRUE (rig.matrix.modulatesNothing());
    EXPECT_EQ (rig.matrix.sum (70), 0.0f);
    EXPECT_EQ (rig.matrix.contributions()[0], 0.0f);

    // The last slot is still set, so this puts -0.5 back at destination 70 and gives the sweep
    // something to clear.
    rig.step();
    rig.matrix.clearEverySum();
    EXPECT_EQ (rig.matrix.sum (70), 0.0f);
    EXPECT_FALSE (rig.matrix.modulates (70));
}

// "The same sums as the step before": the same destinations, in the same order, with sums
// equal as bits.
TEST (VoiceMatrix, TellsWhetherAStepLeftTheSumsAsTheStepBefore)
{
    Rig rig;
    rig.sources[0] = 0.75f;
    rig.sources[2] = 0.25f;
    const auto a = slot (0, 3, 0.5f), b = slot (2, 9, 1.0f);

    // A source of -1 changes none, and idle calls stepIdle() in place of a run. The rows depend on
    // their order, since each is compared with the one before and a changed source keeps its value
    // in later rows.
    struct Step { const char* name; std::vector<Mod::Slot> slots; int source; float value; bool idle; bool same; };
    const Step steps[] = {
        { "first", { a }, -1, 0.0f, false, false },
        { "again", { a }, -1, 0.0f, false, true },
        { "its source moves", { a }, 0, 0.5f, false, false },
        { "held", { a }, -1, 0.0f, false, true },
        { "by one step of the float", { a }, 0, std::nextafter (0.5f, 1.0f), false, false },
        { "a source no slot reads moves", { a }, 50, 0.9f, false, true },
        { "a slot more", { a, b }, -1, 0.0f, false, false },
        { "both held", { a, b }, -1, 0.0f, false, true },
        { "the other order", { b, a }, -1, 0.0f, false, false },
        { "one again", { a }, -1, 0.0f, false, false },
        { "its sum at another destination", { with (a, &Mod::Slot::dest, 4) }, -1, 0.0f, false, false },
        { "none", {}, -1, 0.0f, false, false },
        { "none again", {}, -1, 0.0f, false, true },
        { "skipped while none", {}, -1, 0.0f, true, true },
        { "none after the skip", {}, -1, 0.0f, false, true },
        { "one after none", { a }, -1, 0.0f, false, false },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        if (s.source >= 0)
            rig.sources[(size_t) s.source] = s.value;
        rig.setSlots (s.slots);
        // The idle row comes after a step that wrote nothing, so skipping counts as the same sums,
        // and the empty run after it has to agree.
        if (s.idle)
            rig.matrix.stepIdle();
        else
            rig.step();
        EXPECT_EQ (rig.matrix.sameSumsAsStepBefore(), s.same);
    }
}

// The fast step (the macro phase only with a slot on a macro, contributions cleared only
// when written, the last written sums cleared instead of all) gives what the plain one
// gives, bit for bit, over random slots and sources.
TEST (VoiceMatrix, FastStepsEqualPlainSteps)
{
    // The fixed seed draws the same rounds on every run, so a failing round can be repeated.
    juce::Random random (20240611);
    // Both keep their state through all the rounds, so something the fast step fails to clear
    // shows up as a difference in a later one.
    auto fast = std::make_unique<Rig>(), plain = std::make_unique<Rig>();

    for (int round = 0; round < 300; ++round)
    {
        // Slots last three rounds while the sources change each time, which covers both a new list
        // and repeated steps over the same one.
        if (round % 3 == 0)
        {
            std::vector<Mod::Slot> slots ((size_t) random.nextInt (VoiceMatrix::maxSlots + 1));
            for (auto& s : slots)
            {
                // The upper end is exclusive, so this draws from -1 to numSources, with an invalid
                // index at each end.
                s.source = random.nextInt ({ -1, VoiceMatrix::numSources + 1 });
                // Some slots on the macros' destinations, which sit at 100..107.
                s.dest = random.nextInt (4) == 0 ? 100 + random.nextInt (8) : random.nextInt ({ -1, numDestinations + 2 });
                s.amount = random.nextFloat() * 2.0f - 1.0f;
                s.bipolar = random.nextBool();
                s.bypass = random.nextInt (5) == 0;
                s.curve = random.nextInt (3) == 0 ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
                s.aux = random.nextInt (3) == 0 ? random.nextInt ({ -1, VoiceMatrix::numSources + 1 }) : -1;
                s.auxInv = random.nextBool();
                s.auxCurve = random.nextInt (3) == 0 ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
                s.output = random.nextFloat();
            }
            // Without macros, destinations 100 to 107 are ordinary ones, so the same kind of list
            // also runs with no slot on a macro.
            const auto macros = random.nextBool();
            for (auto* rig : { fast.get(), plain.get() })
            {
                rig->setSlots (slots);
                for (int m = 0; m < EngineState::numMacros; ++m)
                    rig->engine.macroDestinations[(size_t) m] = macros ? 100 + m : -1;
            }
        }

        // The voice writes the macro sources afresh before each step; so does this.
        for (size_t i = 0; i < fast->sources.size(); ++i)
            fast->sources[i] = random.nextFloat() * 1.2f - 0.1f;
        plain->sources = fast->sources;

        const auto fastResult = fast->step (false);
        const auto plainResult = plain->step (true);
        ASSERT_EQ (fastResult.anySlotWrites, plainResult.anySlotWrites) << "round " << round;
        // The plain step reports this in every round, even with no macro destinations set, so the
        // flag is not compared with the fast step's.
        ASSERT_TRUE (plainResult.anySlotOnAMacro);
        ASSERT_EQ (fast->matrix.modulatesNothing(), plain->matrix.modulatesNothing()) << "round " << round;
        // The macro phase writes its moves into the sources, so they are compared as results too.
        for (size_t i = 0; i < fast->sources.size(); ++i)
            ASSERT_EQ (bits (fast->sources[i]), bits (plain->sources[i])) << "round " << round << ", source " << i;
        for (int d = 0; d < numDestinations; ++d)
        {
            ASSERT_EQ (bits (fast->matrix.sum (d)), bits (plain->matrix.sum (d))) << "round " << round << ", destination " << d;
            ASSERT_EQ (fast->matrix.modulates ((unsigned) d), plain->matrix.modulates ((unsigned) d)) << "round " << round;
        }
        for (size_t k = 0; k < (size_t) VoiceMatrix::maxSlots; ++k)
            ASSERT_EQ (bits (fast->matrix.contributions()[k]), bits (plain->matrix.contributions()[k])) << "round " << round << ", slot " << k;
    }
}

} // namespace voiceMatrixTest

/*
 * Pins down the built-in arpeggiator patterns and slot banks, so a changed recipe shows up as a
 * failed value. Patterns are built from factoryPatterns and compared with tables of note counts,
 * rows and settings. Banks are built from factoryBanks onto default slots and checked slot by
 * slot. The final test sends every bank through factoryBankTree into a real processor, to show
 * that the tree loses nothing and that loading clears what was there before.
 */
#include "sequencer/arp/ArpFactory.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "sequencer/arp/ArpBankState.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace arpFactoryTest
{

using namespace ArpAdv;

namespace
{
    // The name has to exist: the assertion works only in debug builds, and otherwise the end
    // iterator would be dereferenced. The reference stays usable because factoryPatterns hands out
    // the same list on each call.
    const FactoryPattern& patternNamed (const juce::String& name)
    {
        const auto& list = factoryPatterns();
        const auto it = std::find_if (list.begin(), list.end(), [&] (const FactoryPattern& p) { return p.name == name; });
        jassert (it != list.end());
        return *it;
    }

    // The index is zero-based in menu order. The recipe runs on a default Bank, so fields it
    // doesn't set keep their defaults.
    Bank bankFrom (int index)
    {
        Bank bank;
        juce::StringArray names;
        factoryBanks()[(size_t) index].build (bank, names);
        EXPECT_TRUE (names.isEmpty()) << "bank recipes never touch the slot names";
        return bank;
    }

    float velocity (const ClipAdv::Note& note) { return note.attributes[(size_t) ClipAdv::velocityRow]; }

    // Compares the stored form, so two patterns count as equal when they would be saved alike.
    bool samePattern (const Pattern& a, const Pattern& b)
    {
        return patternToTree (a).isEquivalentTo (patternToTree (b));
    }
}

TEST (ArpFactory, TwelvePatternsEachADefaultPatternWithItsOwnSteps)
{
    const auto& list = factoryPatterns();
    ASSERT_EQ (list.size(), 12u);
    EXPECT_EQ (&list, &factoryPatterns());

    // The rows are the lowest and highest pitch over all notes, control notes included. A lowest
    // row of 1 or 2 comes from those, while steps lie around 60.
    struct Case { const char* name; double beats; size_t notes; int lowestRow, highestRow; int stepMode, wrap, mode; };
    const Case cases[] = {
        { "Init", 4, 16, 60, 63, 0, 0, 0 },          { "Up Down 8", 4, 16, 60, 64, 0, 0, 0 },
        { "Alberti", 4, 16, 60, 62, 0, 0, 0 },       { "Wide Leaps", 4, 9, 55, 68, 0, 0, 0 },
        { "Broken Octaves", 4, 16, 60, 65, 0, 0, 0 }, { "Bass Pulse", 4, 18, 2, 63, 0, 0, 0 },
        { "Trance Gate", 4, 14, 2, 60, 2, 0, 0 },    { "Strum Chords", 8, 5, 1, 61, 2, 0, 0 },
        { "Ghost Steps", 4, 16, 60, 67, 0, 1, 0 },   { "Triplet Roll", 2, 12, 60, 62, 0, 0, 0 },
        { "Cascade Down", 4, 16, 60, 67, 0, 0, 1 },  { "Random Steps", 4, 16, 58, 65, 0, 0, 3 },
    };

    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        ASSERT_EQ (list[i].name, c.name);

        const auto pattern = list[i].build();
        EXPECT_EQ (pattern.name, c.name);

        // Notes and the three listed settings are set back to their defaults, so what remains must
        // match a plain pattern of that name and length. Any other setting a recipe changes makes
        // this fail.
        auto settingsOnly = pattern;
        settingsOnly.notes.clear();
        settingsOnly.stepMode = 0;
        settingsOnly.wrap = 0;
        settingsOnly.mode = 0;
        EXPECT_TRUE (samePattern (settingsOnly, makePattern (c.name, c.beats))) << "only the listed settings differ from a default pattern";
        EXPECT_EQ (pattern.stepMode, c.stepMode);
        EXPECT_EQ (pattern.wrap, c.wrap);
        EXPECT_EQ (pattern.mode, c.mode);

        ASSERT_EQ (pattern.notes.size(), c.notes);
        // Start values beyond the possible rows, so the first note replaces both.
        int lowest = 200, highest = -1;
        for (const auto& note : pattern.notes)
        {
            lowest = std::min (lowest, note.pitch);
            highest = std::max (highest, note.pitch);
            EXPECT_TRUE (isStepRow (note.pitch) || isControlRow (note.pitch));
            EXPECT_GE (note.start, 0.0);
            // The small tolerance absorbs rounding in sums of fractions such as 11/6 + 1/6.
            EXPECT_LE (note.start + note.length, pattern.end + 1.0e-12);
            auto attributes = note.attributes;
            // Velocity is the one attribute a recipe may change. Overwriting it with the default
            // 100 leaves the others to be compared in full.
            attributes[(size_t) ClipAdv::velocityRow] = 100.0f;
            EXPECT_EQ (attributes, ClipAdv::defaultAttributes());
        }
        EXPECT_EQ (lowest, c.lowestRow);
        EXPECT_EQ (highest, c.highestRow);
    }

    EXPECT_TRUE (samePattern (list[0].build(), initPattern()));
}

TEST (ArpFactory, PatternStepsInTheOrderWritten)
{
    // Notes 4 and 5 start together with the higher one first, so notes sharing a start keep their
    // written order and are not sorted by pitch.
    const auto leaps = patternNamed ("Wide Leaps").build();
    EXPECT_EQ (leaps.notes[4].start, 2.0);
    EXPECT_EQ (leaps.notes[5].start, 2.0);
    EXPECT_EQ (leaps.notes[4].pitch, 68);
    EXPECT_EQ (leaps.notes[5].pitch, 64);

    const auto roll = patternNamed ("Triplet Roll").build();
    EXPECT_EQ (roll.end, 2.0) << "a length in beats";
    for (int i = 0; i < 12; ++i)
    {
        const auto& n = roll.notes[(size_t) i];
        // The comparison is exact, so the start has to come out as the same double as i / 6.0;
        // adding up sixths could drift away from it.
        EXPECT_EQ (n.start, i / 6.0);
        EXPECT_EQ (n.length, 1.0 / 6.0);
        EXPECT_EQ (n.pitch, 60 + i % 3);
        // The first of each group of three is accented: 110, 80, 80.
        EXPECT_EQ (velocity (n), i % 3 == 0 ? 110.0f : 80.0f);
    }

    const auto strum = patternNamed ("Strum Chords").build();
    // Control notes come after the steps, so the last note is the strum.
    const auto& control = strum.notes.back();
    EXPECT_EQ (control.pitch, strumRow);
    EXPECT_EQ (control.start, 0.0);
    EXPECT_EQ (control.length, 8.0) << "covers the whole pattern";

    const auto pulse = patternNamed ("Bass Pulse").build();
    // The pattern has 16 steps, so 16 and 17 are its two control notes; the second sits halfway
    // through the four beats.
    EXPECT_EQ (pulse.notes[16].pitch, accentRow);
    EXPECT_EQ (pulse.notes[17].start, 2.0);
    EXPECT_EQ (pulse.notes[17].length, 0.25);
    EXPECT_EQ (velocity (pulse.notes[4]), 120.0f);
    EXPECT_EQ (velocity (pulse.notes[5]), 80.0f);
    EXPECT_EQ (pulse.notes[2].length, 0.18);

    const auto random = patternNamed ("Random Steps").build();
    EXPECT_EQ (random.time, 3);
    const int offsets[] = { -2, 3, 0, 5, 2, -1, 4, 1 };
    // Eight offsets are played twice. They run from -2 to 5, which gives the rows 58 to 65 listed
    // for this pattern above.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ (random.notes[i].pitch, 60 + offsets[i % 8]);
}

TEST (ArpFactory, FiveBanksInMenuOrder)
{
    const auto& banks = factoryBanks();
    ASSERT_EQ (banks.size(), 5u);
    // The order matters beyond the menu: the tests below pick their bank by its index here.
    const char* names[] = { "Basics", "Octaves", "Gated Chords", "Random Fun", "Trance Plucks" };
    for (size_t i = 0; i < banks.size(); ++i)
        EXPECT_EQ (banks[i].name, names[i]);
}

TEST (ArpFactory, BasicsOnlyChangesTheShape)
{
    const auto bank = bankFrom (0);
    const int shapes[] = { 0, 1, 2, 3, 4, 5, 6, 8, 10, 11, 13, 17 };
    for (int i = 0; i < numSlots; ++i)
    {
        // The whole slot is compared, so any setting other than the shape that differs from the
        // defaults fails.
        SlotParams expected;
        expected.shape = shapes[i];
        EXPECT_EQ (bank[i], expected) << i;
    }
}

TEST (ArpFactory, OctavesAndTrancePlucksSlots)
{
    const auto octaves = bankFrom (1);
    const auto plucks = bankFrom (4);
    for (int i = 0; i < numSlots; ++i)
    {
        SCOPED_TRACE (i + 1);
        // The rules below count slots from 1, whereas the arrays start at 0.
        const auto slot = i + 1;
        EXPECT_EQ (octaves[i].shape, (slot <= 3 || (slot >= 7 && slot <= 9)) ? 0 : 2);
        EXPECT_EQ (octaves[i].rshape, slot % 2 == 1 ? 0 : 2);
        // The range goes 1, 2, 3 and starts over, four times across the twelve slots.
        EXPECT_EQ (octaves[i].range, 1 + i % 3);
        // The first half of the bank reaches upwards by an octave, the second half downwards.
        EXPECT_EQ (octaves[i].shift, slot <= 6 ? 12 : -12);

        const auto& p = plucks[i];
        EXPECT_EQ (p.shape, slot % 2 == 1 ? 0 : 2);
        EXPECT_EQ (p.trip, slot == 6 || slot == 12);
        EXPECT_EQ (p.rtRate, slot >= 7);
        EXPECT_EQ (p.rtRateIdx, 3);
        EXPECT_EQ (p.range, 1 + i % 3);
        EXPECT_EQ (p.gate, 0.45f);
        EXPECT_TRUE (p.velOn && p.velRetrig);
        EXPECT_EQ (p.velDecay, 0.4f);
        EXPECT_EQ (p.velTarget, 0.35f);
        EXPECT_EQ (p.rate, defaultRate);
    }
}

TEST (ArpFactory, GatedChordsRatesFollowTheirNoteValues)
{
    const auto bank = bankFrom (2);
    const int rates[] = { 9, 12, 12, 7, 6, 12, 17, 12, 9, 10, 12, 15 };
    // The labels run parallel to the rate indices, so a reordered rate list is noticed even when
    // the stored numbers still match.
    const char* labels[] = { "1/8", "1/16", "1/16", "3/16", "1/4", "1/16", "1/48", "1/16", "1/8", "3/32", "1/16", "1/32" };
    const float gates[] = { 0.5f, 0.3f, 0.7f, 0.9f, 0.5f, 0.2f, 0.5f, 1.0f, 0.25f, 0.6f, 0.4f, 0.8f };

    for (int i = 0; i < numSlots; ++i)
    {
        SCOPED_TRACE (i + 1);
        const auto& s = bank[i];
        EXPECT_EQ (s.rate, rates[i]);
        EXPECT_EQ (rateName (s.rate), labels[i]);
        EXPECT_EQ (s.shape, chordMode);
        EXPECT_EQ (s.gate, gates[i]);
        EXPECT_EQ (s.chance, i < 8 ? 1.0f : 0.75f);
        // The flags agree with the labels: a dotted 1/8 is 3/16 and a dotted 1/16 is 3/32. In the
        // same way the triplet of 1/32 is 1/48.
        EXPECT_EQ (s.dot, i == 3 || i == 9);
        EXPECT_EQ (s.trip, i == 6);
    }
}

TEST (ArpFactory, RandomFunSlots)
{
    const auto bank = bankFrom (3);
    const float chances[] = { 0.6f, 0.7f, 0.8f, 0.9f };
    for (int i = 0; i < numSlots; ++i)
    {
        SCOPED_TRACE (i + 1);
        const auto& s = bank[i];
        EXPECT_EQ (s.shape, 14 + i % 4);
        // The range shape is one ahead of the shape and wraps within 14 to 17: slot index 3 has
        // shape 17 and range shape 14.
        EXPECT_EQ (s.rshape, 14 + (i + 1) % 4);
        EXPECT_EQ (s.shift, 12);
        EXPECT_EQ (s.range, 1 + i % 2);
        EXPECT_FLOAT_EQ (s.chance, chances[i % 4]);
        // Every third slot, starting with the first, runs at twice the speed of the others.
        EXPECT_EQ (rateName (s.rate), i % 3 == 0 ? "1/32" : "1/16");
        EXPECT_EQ (s.rate, i % 3 == 0 ? 15 : 12);
    }
}

TEST (ArpFactory, FactoryBanksLoadThroughTheProcessorWithInitPatternsAndNoNames)
{
    // One processor serves all the banks, so each load has to replace what the bank before it left
    // behind.
    TavrinAudioProcessor p;

    for (int b = 0; b < (int) factoryBanks().size(); ++b)
    {
        const auto& factory = factoryBanks()[(size_t) b];
        SCOPED_TRACE (factory.name);

        // A slot name and a pattern are planted before each load. Factory banks carry neither, so
        // both must be gone afterwards.
        p.arpSlotBank().renameSlot (3, "Mine");
        p.arpSlotBank().setPattern (5, patternNamed ("Wide Leaps").build(), true);

        p.arpSlotBank().loadBank (factoryBankTree (factory), factory.name);

        EXPECT_EQ (p.arpSlotBank().bankName(), factory.name);
        // Compares with a bank built directly from the recipe, which never went through the tree.
        EXPECT_EQ (p.arpSlotBank().bank(), bankFrom (b)) << "every setting survives the bank tree";
        for (int i = 0; i < numSlots; ++i)
        {
            EXPECT_TRUE (p.arpSlotBank().storedSlotName (i).isEmpty());
            EXPECT_TRUE (samePattern (p.arpSlotBank().pattern (i), initPattern()));
        }
    }

    // The test never saves the state itself; loading alone has to leave the last bank's name in
    // it.
    const auto stored = p.apvts.state.getChildWithName ("ARPADV");
    EXPECT_EQ (stored["bank"].toString(), "Trance Plucks");
}

} // namespace arpFactoryTest

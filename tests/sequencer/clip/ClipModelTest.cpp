/*
 * Pins down the numbers and rules of the clip model: the rate, lane, slice and quantise tables,
 * the defaults of clips and notes, and the order of notes. The rate table is the centre: the
 * lookups, the searches and a clip's rateSpeed are checked against its rows, so inserting or
 * moving a row shifts expected values in several tests. Out-of-range indices are expected to land
 * on the nearest end of a table rather than fail.
 */
#include "sequencer/clip/ClipAdv.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace clipModelTest
{

using namespace ClipAdv;

TEST (ClipModel, RateTableHasTheFortyThreeRowsInFactorOrder)
{
    const auto& table = rateTable();
    ASSERT_EQ (table.size(), 43u);

    // Split at the bar alone, because some labels contain spaces.
    const juce::StringArray labels = juce::StringArray::fromTokens (
        "1/128x|1/128.x|1/64 t|1/64x|1/64.x|1/32 t|1/32x|1/32.x|1/16 t|1/16x|1/16.x|1/8 t|1/8x|1/8.x|"
        "1/4 t|1/4x|1/4.x|1/2 t|1/2x|1/2.x|1 t|1x|1.5x|2 t|2x|3x|4 t|4x|6x|8 t|8x|12x|16 t|16x|24x|"
        "32 t|32x|48x|64 t|64x|96x|128 t|fast", "|", "");
    ASSERT_EQ (labels.size(), 43);

    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ (table[i].label, labels[(int) i]) << "row " << i;
        // Strictly rising factors mean that no two rows share one.
        if (i > 0)
        {
            EXPECT_LT (table[i - 1].factor, table[i].factor) << "row " << i;
        }
    }

    struct Row { int index; double factor; int kind; };
    // The label is not the factor. Kind 1 is 4/3 of a plain factor and kind 2 is 3/4 of one: row
    // 22, labelled 1.5x, runs at 4/3, and row 23, labelled 2 t, at 2 * 3/4 = 1.5.
    const Row telling[] = { { 0, 1.0 / 128.0, 0 }, { 1, 1.0 / 96.0, 1 }, { 21, 1.0, 0 }, { 22, 4.0 / 3.0, 1 },
                            { 23, 1.5, 2 }, { 40, 256.0 / 3.0, 1 }, { 41, 96.0, 2 }, { 42, 128.0, 3 } };
    for (const auto& r : telling)
    {
        EXPECT_NEAR (table[(size_t) r.index].factor, r.factor, 1e-12) << "row " << r.index;
        EXPECT_EQ (table[(size_t) r.index].kind, r.kind) << "row " << r.index;
    }

    // The audio thread's lookups read the same rows, clamping the index.
    for (int row = -3; row < 46; ++row)
    {
        const auto& expected = table[(size_t) juce::jlimit (0, 42, row)];
        EXPECT_EQ (rateFactor (row), expected.factor) << "row " << row;
        EXPECT_EQ (rateKind (row), expected.kind) << "row " << row;
    }
}

TEST (ClipModel, FindRateMatchesFactorAndKind)
{
    struct Case { double factor; int kind; int row; };
    // Factor and kind must both match, otherwise the answer is row 0, which a caller cannot tell
    // from a real match there. A factor off by 5e-10 still counts as equal, one off by 1e-8 does
    // not.
    const Case cases[] = {
        { 1.0, 0, 21 }, { 1.0, 1, 0 }, { 1.5, 2, 23 }, { 128.0, 3, 42 }, { 1.5, 0, 0 },
        { 4.0 / 3.0, 1, 22 }, { 1.0 + 5e-10, 0, 21 }, { 1.0 + 1e-8, 0, 0 }, { 96.0, 2, 41 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findRate (c.factor, c.kind), c.row) << c.factor << " kind " << c.kind;

    EXPECT_EQ (defaultRate(), 21);
}

TEST (ClipModel, NearestRateKeepsToTheAllowedRows)
{
    struct Case { double factor; bool trip, dot; int row; };
    // With neither switch, 1.4 goes to 1; trip admits 1.5 and dot admits 4/3, which are nearer. 96
    // and 3 lie midway between plain factors (64 and 128, 2 and 4), and the higher row wins.
    const Case cases[] = {
        { 1.4, false, false, 21 }, { 1.4, true, false, 23 }, { 1.4, false, true, 22 },
        { 0.0, false, false, 0 }, { -3.0, true, true, 0 }, { 1000.0, false, false, 42 },
        { 96.0, false, false, 42 }, { 96.0, true, false, 41 }, { 3.0, false, false, 27 }, { 3.0, false, true, 25 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (nearestRate (c.factor, c.trip, c.dot), c.row)
            << c.factor << " trip " << c.trip << " dot " << c.dot;
}

TEST (ClipModel, AllowedRatesListOnlyTheSwitchedKinds)
{
    const auto& table = rateTable();
    for (const auto trip : { false, true })
        for (const auto dot : { false, true })
        {
            const auto rows = allowedRates (trip, dot);
            EXPECT_TRUE (std::is_sorted (rows.begin(), rows.end()));
            // Kinds 0 and 3 make up 15 rows and are listed whatever the switches; with both on the
            // count is 15 + 14 + 14 = 43, the whole table.
            EXPECT_EQ (rows.size(), 15u + (trip ? 14u : 0u) + (dot ? 14u : 0u));
            for (auto row : rows)
            {
                const auto kind = table[(size_t) row].kind;
                EXPECT_TRUE (kind == 0 || kind == 3 || (kind == 1 && dot) || (kind == 2 && trip)) << row;
            }
        }
}

TEST (ClipModel, LaneAndBeatTablesClampTheirIndex)
{
    EXPECT_STREQ (laneInfo (-5).name, "Velocity");
    EXPECT_STREQ (laneInfo (40).name, "Transpose");
    EXPECT_STREQ (laneInfo (19).name, "Macro 8");
    EXPECT_STREQ (laneInfo (8).group, "Expression");
    EXPECT_TRUE (laneInfo (23).stepped);
    EXPECT_FALSE (laneInfo (24).stepped);
    EXPECT_FLOAT_EQ (laneInfo (7).defaultValue, 64.0f);
    EXPECT_FLOAT_EQ (laneInfo (25).minimum, -24.0f);

    EXPECT_STREQ (sliceRow (-1).label, "1/32");
    EXPECT_DOUBLE_EQ (sliceRow (99).beats, 16.0);
    EXPECT_STREQ (quantRow (7).label, "1/4T");
    EXPECT_DOUBLE_EQ (quantRow (1).beats, 1.0 / 12.0);
    EXPECT_DOUBLE_EQ (quantRow (13).beats, 16.0);
}

TEST (ClipModel, DefaultClipLengthAndRateSpeed)
{
    Clip clip;
    EXPECT_EQ (clip.rate, 21);
    EXPECT_EQ (clip.lanes, std::vector<int> { 0 });
    EXPECT_DOUBLE_EQ (clip.end, 4.0);
    EXPECT_EQ (clip.offQ, 4);
    EXPECT_EQ (clip.time, 3);
    EXPECT_TRUE (clip.bpm);
    EXPECT_DOUBLE_EQ (clip.rateMs, 500.0);
    EXPECT_DOUBLE_EQ (clip.length(), 4.0);
    EXPECT_DOUBLE_EQ (clip.rateSpeed(), 1.0);

    clip.start = clip.end = 3.0;
    // An empty range still has a length, a sixteenth of a beat.
    EXPECT_DOUBLE_EQ (clip.length(), 0.0625);

    clip.rate = 99;
    EXPECT_DOUBLE_EQ (clip.rateSpeed(), 128.0);
    clip.rate = -4;
    EXPECT_DOUBLE_EQ (clip.rateSpeed(), 1.0 / 128.0);

    Note note;
    EXPECT_FLOAT_EQ (note.attributes[0], 100.0f);
    EXPECT_FLOAT_EQ (note.attributes[8], 1.0f);
}

TEST (ClipModel, ReadingTheRateOfAClipNeverAllocates)
{
    // The player reads the rate on the audio thread: the factors are a compile-time table,
    // so not even the first read builds anything.
    Clip clip;
    // Counting starts after the clip exists, because its lanes vector takes heap memory of its
    // own.
    const AllocationCounter counter;
    auto sum = 0.0;
    for (int row = -2; row < 50; ++row)
    {
        clip.rate = row;
        sum += clip.rateSpeed();
    }
    sum += findRate (1.5, 2) + nearestRate (1.4, true, true) + defaultRate();
    EXPECT_EQ (counter.count(), 0u);
    // Using the sum keeps the calls above from being dropped as dead code.
    EXPECT_GT (sum, 0.0);
}

TEST (ClipModel, SortNotesIsStableByStartThenPitch)
{
    Clip clip;
    auto add = [&] (double start, int pitch, int tag)
    {
        Note n;
        n.start = start;
        n.pitch = pitch;
        n.editorTag = tag;
        clip.notes.push_back (n);
    };

    add (1.0, 64, 0);
    add (0.5, 70, 1);
    add (1.0, 60, 2);
    clip.sortNotes();
    ASSERT_EQ (clip.notes.size(), 3u);
    EXPECT_EQ (clip.notes[0].editorTag, 1);
    EXPECT_EQ (clip.notes[1].editorTag, 2);
    EXPECT_EQ (clip.notes[2].editorTag, 0);

    // Many notes with equal keys keep their relative order.
    clip.notes.clear();
    // i * 7 mod 5 gives five starts and i mod 2 two pitches, so ten notes share each key; notes 0
    // and 10 both have start 0 and pitch 60.
    for (int i = 0; i < 100; ++i)
        add ((double) ((i * 7) % 5), 60 + (i % 2), i);
    clip.sortNotes();
    for (size_t i = 1; i < clip.notes.size(); ++i)
    {
        const auto& a = clip.notes[i - 1];
        const auto& b = clip.notes[i];
        // Tags were handed out in insertion order, so a rising tag within equal keys proves
        // stability.
        ASSERT_TRUE (a.start < b.start || (a.start == b.start && a.pitch < b.pitch)
                     || (a.start == b.start && a.pitch == b.pitch && a.editorTag < b.editorTag)) << i;
    }
}

TEST (ClipModel, NoteExpressionCases)
{
    struct Case { int attribute; float value; bool slide; bool expected; };
    // An attribute of -1 sets none. Attribute 8 rests at 1, so 0.999 already counts as expression,
    // while a changed attribute 1 does not.
    const Case cases[] = {
        { -1, 0.0f, false, false }, { 11, 0.001f, false, true }, { 10, 0.001f, false, true },
        { 9, -0.5f, false, true }, { 8, 0.999f, false, true }, { 1, 0.5f, false, false },
        { -1, 0.0f, true, true },
    };

    for (const auto& c : cases)
    {
        Note note;
        if (c.attribute >= 0)
            note.attributes[(size_t) c.attribute] = c.value;
        if (c.slide)
            note.slide.push_back ({ 0.5, 2.0f });
        EXPECT_EQ (note.hasExpression(), c.expected) << "attribute " << c.attribute;
    }
}

} // namespace clipModelTest

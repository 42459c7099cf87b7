/*
 * Checks the conversion between ClipAdv::Clip and its juce::ValueTree form in both directions. The
 * reading tests build small trees with the helpers below, pass them through clipFromTree() and
 * compare single fields, mostly to pin down what happens to missing, out-of-range or malformed
 * values. The writing tests check the text of point lists and the exact layout that clipToTree()
 * produces. The last test joins both directions, so a change to the written form needs a matching
 * change in the reader.
 */
#include "sequencer/clip/ClipTree.h"

#include <gtest/gtest.h>

#include <functional>

namespace clipTreeTest
{

using namespace ClipAdv;

namespace
{
    // Values are stored with the type they are given, so a test can put text such as "nan" where a
    // number belongs.
    juce::ValueTree clipTree (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::ValueTree tree ("CLIP");
        for (const auto& [name, value] : properties)
            tree.setProperty (name, value, nullptr);
        return tree;
    }

    // The clip around the note has no properties of its own, so its settings read as defaults.
    juce::ValueTree noteTree (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::ValueTree note ("N");
        for (const auto& [name, value] : properties)
            note.setProperty (name, value, nullptr);
        juce::ValueTree clip ("CLIP");
        clip.appendChild (note, nullptr);
        return clip;
    }

    // A wrong note count is reported without stopping the test, so the empty case returns a
    // default Note instead of calling front() on an empty vector.
    Note readSingleNote (std::initializer_list<std::pair<const char*, juce::var>> properties, float ceiling = 127.0f)
    {
        const auto clip = clipFromTree (noteTree (properties), ceiling);
        EXPECT_EQ (clip.notes.size(), 1u);
        return clip.notes.empty() ? Note {} : clip.notes.front();
    }

    // Standard pairs give the test library something it can compare and print as a whole list.
    std::vector<std::pair<double, float>> pairs (const std::vector<Point>& points)
    {
        std::vector<std::pair<double, float>> result;
        for (const auto& p : points)
            result.emplace_back (p.beat, p.value);
        return result;
    }
}

TEST (ClipTree, EmptyTreeAndInvalidTreeReadAsDefaultClip)
{
    // Neither an invalid tree nor one of another type is refused; with no properties to read, both
    // come out like an empty CLIP.
    for (const auto& tree : { juce::ValueTree ("CLIP"), juce::ValueTree(), juce::ValueTree ("Other") })
    {
        const auto clip = clipFromTree (tree, 127.0f);
        EXPECT_TRUE (clip.name.isEmpty());
        EXPECT_DOUBLE_EQ (clip.start, 0.0);
        EXPECT_DOUBLE_EQ (clip.end, 4.0);
        EXPECT_DOUBLE_EQ (clip.offset, 0.0);
        EXPECT_EQ (clip.offQ, 4);
        EXPECT_EQ (clip.time, 3);
        EXPECT_TRUE (clip.bpm);
        EXPECT_EQ (clip.rate, 21);
        EXPECT_DOUBLE_EQ (clip.rateMs, 500.0);
        EXPECT_EQ (clip.quant, 4);
        EXPECT_EQ (clip.lanes, std::vector<int> { 0 });
        EXPECT_TRUE (clip.notes.empty());
    }
}

TEST (ClipTree, SettingsAreClampedAndDefaulted)
{
    // Every field is read as a double, so integers, flags and times share one table; a flag
    // compares as 0 or 1.
    struct Case
    {
        const char* what;
        juce::ValueTree tree;
        std::function<double (const Clip&)> field;
        double expected;
    };

    // An end before the start is replaced by start + 4, here 6 + 4 = 10, while the start is kept.
    // A missing offset takes the start's value, not 0. Out-of-range numbers go to the nearest
    // limit, such as 60 to 48 for trans, but numbers that are not finite go back to the default.
    const Case cases[] = {
        { "end before start", clipTree ({ { "start", 6.0 }, { "end", 2.0 } }), [] (const Clip& c) { return c.end; }, 10.0 },
        { "start kept", clipTree ({ { "start", 6.0 }, { "end", 2.0 } }), [] (const Clip& c) { return c.start; }, 6.0 },
        { "offset from start", clipTree ({ { "start", 2.0 } }), [] (const Clip& c) { return c.offset; }, 2.0 },
        { "offQ", clipTree ({ { "offQ", 20 } }), [] (const Clip& c) { return c.offQ; }, 12 },
        { "kbSpan", clipTree ({ { "kbSpan", -1 } }), [] (const Clip& c) { return c.kbSpan; }, 0 },
        { "trans", clipTree ({ { "trans", 60 } }), [] (const Clip& c) { return c.trans; }, 48 },
        { "mode", clipTree ({ { "mode", 9 } }), [] (const Clip& c) { return c.mode; }, 8 },
        { "time", clipTree ({ { "time", 8 } }), [] (const Clip& c) { return c.time; }, 7 },
        { "rateMs low", clipTree ({ { "rateMs", 0.0 } }), [] (const Clip& c) { return c.rateMs; }, 0.1 },
        { "rateMs high", clipTree ({ { "rateMs", 5000.0 } }), [] (const Clip& c) { return c.rateMs; }, 1000.0 },
        { "quant", clipTree ({ { "quant", -3 } }), [] (const Clip& c) { return c.quant; }, 0 },
        { "bpm off", clipTree ({ { "bpm", false } }), [] (const Clip& c) { return c.bpm; }, 0 },
        { "noteGate", clipTree ({ { "noteGate", true } }), [] (const Clip& c) { return c.noteGate; }, 1 },
        // Text that overflows an int, and numbers that are not finite, clamp or fall back.
        { "huge int text", clipTree ({ { "trans", "99999999999999999999" } }), [] (const Clip& c) { return c.trans; }, 48 },
        { "nan start", clipTree ({ { "start", "nan" }, { "end", 2.0 } }), [] (const Clip& c) { return c.start; }, 0.0 },
        { "infinite end", clipTree ({ { "end", "1e999" } }), [] (const Clip& c) { return c.end; }, 4.0 },
        { "nan rateMs", clipTree ({ { "rateMs", "nan" } }), [] (const Clip& c) { return c.rateMs; }, 500.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (c.field (clipFromTree (c.tree, 127.0f)), c.expected) << c.what;
}

TEST (ClipTree, VisibleLanesParse)
{
    struct Case { const char* text; std::vector<int> expected; };
    // Repeats and numbers outside 0 to 25 are dropped, and a 0 is put in front unless the list
    // already begins with one. In the first case 3 and 12 stay, the second 3 and the 30 go, and
    // the empty piece and the x together leave one 0 at the end. Order is otherwise kept, as 7
    // before 4 shows.
    const Case cases[] = {
        { "3,12,3,30,,x", { 0, 3, 12, 0 } },
        { "0,5", { 0, 5 } },
        { "", { 0 } },
        { " 7, -2,+4,25,26", { 0, 7, 4, 25 } },
        { "99999999999999999999,1", { 0, 1 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (clipFromTree (clipTree ({ { "lanes", c.text } }), 127.0f).lanes, c.expected) << c.text;
}

TEST (ClipTree, PlaybackSpeedRowIncludingOlderForms)
{
    struct Case { const char* what; juce::ValueTree tree; int row; };
    // Three stored forms lead to one row number, with rateSpeed ahead of rate2 and rate2 ahead of
    // rate. From rate 3, row 21, trip moves two rows up and dot two rows down. A rate2 value is
    // multiplied by three, so 9 gives 27, and -3 is held at row 0. A rateSpeed must match a row
    // together with its rateType: 1.5 is found as type 2 but not as type 0, which then reads as
    // row 0, as does nan.
    const Case cases[] = {
        { "rate 3", clipTree ({ { "rate", 3 } }), 21 },
        { "rate 3 trip", clipTree ({ { "rate", 3 }, { "trip", true } }), 23 },
        { "rate 3 dot", clipTree ({ { "rate", 3 }, { "dot", true } }), 19 },
        { "rate2 9", clipTree ({ { "rate2", 9 } }), 27 },
        { "rate2 -3", clipTree ({ { "rate2", -3 } }), 0 },
        { "rate2 wins over rate", clipTree ({ { "rate2", 9 }, { "rate", 0 } }), 27 },
        { "rateSpeed straight 1.5", clipTree ({ { "rateSpeed", 1.5 }, { "rateType", 0 } }), 0 },
        { "rateSpeed triplet 1.5", clipTree ({ { "rateSpeed", 1.5 }, { "rateType", 2 } }), 23 },
        { "rateSpeed wins over rate2", clipTree ({ { "rateSpeed", 2.0 }, { "rate2", 9 } }), 24 },
        { "rateSpeed nan", clipTree ({ { "rateSpeed", "nan" } }), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (clipFromTree (c.tree, 127.0f).rate, c.row) << c.what;
}

TEST (ClipTree, NoteAttributesAreClampedByCeiling)
{
    // Zero and negative lengths rise to 1/256 beat, so a note that was read has a positive length.
    // A missing length gives 0.25 instead.
    EXPECT_DOUBLE_EQ (readSingleNote ({ { "l", 0.0 } }).length, 1.0 / 256.0);
    EXPECT_DOUBLE_EQ (readSingleNote ({ { "l", -5.0 } }).length, 1.0 / 256.0);
    EXPECT_DOUBLE_EQ (readSingleNote ({}).length, 0.25);
    EXPECT_EQ (readSingleNote ({ { "p", 200 } }).pitch, 127);
    EXPECT_EQ (readSingleNote ({ { "p", -1 } }).pitch, 0);
    EXPECT_TRUE (readSingleNote ({ { "m", true } }).muted);

    struct Case { const char* id; double value; float ceiling; int index; float expected; };
    // The ceiling moves both ends of v0: with 127 the range is 1 to 127, with 200 it is 0 to 200.
    // So 0 becomes 1 or stays 0, and 180 becomes 127 or stays 180. The v3 and v9 cases hit fixed
    // limits of their own, 3 and -1.
    const Case cases[] = {
        { "v0", 0.0, 127.0f, 0, 1.0f }, { "v0", 0.0, 200.0f, 0, 0.0f },
        { "v0", 180.0, 127.0f, 0, 127.0f }, { "v0", 180.0, 200.0f, 0, 180.0f },
        { "v0", 250.0, 200.0f, 0, 200.0f }, { "v3", 7.0, 127.0f, 3, 3.0f },
        { "v9", -4.0, 127.0f, 9, -1.0f }, { "v7", 200.0, 127.0f, 7, 127.0f },
        { "v1", 0.25, 127.0f, 1, 0.25f },
    };

    for (const auto& c : cases)
    {
        const auto note = readSingleNote ({ { c.id, c.value } }, c.ceiling);
        EXPECT_FLOAT_EQ (note.attributes[(size_t) c.index], c.expected) << c.id << " " << c.value << " ceiling " << c.ceiling;
    }

    // Numbers that are not finite keep the default rather than poisoning the note order.
    const auto odd = readSingleNote ({ { "s", "nan" }, { "l", "inf" }, { "v0", "nan" } });
    EXPECT_DOUBLE_EQ (odd.start, 0.0);
    EXPECT_DOUBLE_EQ (odd.length, 0.25);
    EXPECT_FLOAT_EQ (odd.attributes[0], 100.0f);
}

TEST (ClipTree, SlideTextIsParsedClampedAndSorted)
{
    // The beat -2 is raised to 0, the values 60 and -100 are held at 48 and -48, and abc is
    // skipped because it has no colon. Sorting comes on top, since the text starts with beat 1.
    const auto note = readSingleNote ({ { "g", "1:60 -2:3 abc 0.5:-100" } });
    const std::vector<std::pair<double, float>> expected { { 0.0, 3.0f }, { 0.5, -48.0f }, { 1.0, 48.0f } };
    EXPECT_EQ (pairs (note.slide), expected);

    // A point with an infinite beat or a nan value is dropped whole. Text that is no number reads
    // as 0 instead, so 3:x becomes (3, 0) and :4 becomes (0, 4). Extra spaces add no points.
    const auto odd = readSingleNote ({ { "g", "  inf:1 1:nan 2:2  3:x :4" } });
    const std::vector<std::pair<double, float>> kept { { 0.0, 4.0f }, { 2.0, 2.0f }, { 3.0, 0.0f } };
    EXPECT_EQ (pairs (odd.slide), kept);
}

TEST (ClipTree, AutomationChildrenMergeAndBadLanesAreDropped)
{
    auto tree = clipTree ({});
    auto addLane = [&] (const juce::var& lane, const char* pts)
    {
        juce::ValueTree a ("A");
        a.setProperty ("lane", lane, nullptr).setProperty ("pts", pts, nullptr);
        tree.appendChild (a, nullptr);
    };

    // Stored lane numbers 12 to 25 map to automation[0] to automation[13]. The two children for
    // lane 12 end up in one list sorted by beat, with the value 3 held at 1. Lanes 5 and 26 and
    // the empty lane value belong to no list.
    addLane (12, "2:0.5 0:0.25");
    addLane (12, "1:3");
    addLane (5, "0:1");
    addLane (26, "0:1");
    addLane (25, "0:-100 1:100");
    addLane ({}, "0:1");

    const auto clip = clipFromTree (tree, 127.0f);
    const std::vector<std::pair<double, float>> macro1 { { 0.0, 0.25f }, { 1.0, 1.0f }, { 2.0, 0.5f } };
    EXPECT_EQ (pairs (clip.automation[0]), macro1);
    const std::vector<std::pair<double, float>> transpose { { 0.0, -24.0f }, { 1.0, 24.0f } };
    EXPECT_EQ (pairs (clip.automation[13]), transpose);
    // The lists between the two used ones must stay empty, which shows that a bad lane number
    // isn't moved to a neighbouring list.
    for (int k = 1; k < 13; ++k)
        EXPECT_TRUE (clip.automation[(size_t) k].empty()) << k;
}

TEST (ClipTree, OversizedListsAreCapped)
{
    std::string pts;
    // The beats run 0 to 9 over and over, so the text is far from sorted and the order check below
    // has something to prove.
    for (int i = 0; i < maxPointsPerList + 10; ++i)
        pts += std::to_string (i % 10) + ":0 ";
    const juce::String text (pts);

    auto tree = clipTree ({});
    juce::ValueTree a ("A");
    a.setProperty ("lane", 20, nullptr).setProperty ("pts", text, nullptr);
    tree.appendChild (a, nullptr);
    // A tree node can have only one parent, so the second child must be a copy. Both feed lane 20,
    // so the limit has to hold for the merged list and not just for each child.
    tree.appendChild (a.createCopy(), nullptr);

    // Notes without properties still count, as each reads as a default note.
    for (int i = 0; i < maxNotesPerClip + 5; ++i)
        tree.appendChild (juce::ValueTree ("N"), nullptr);

    const auto clip = clipFromTree (tree, 127.0f);
    EXPECT_EQ ((int) clip.automation[8].size(), maxPointsPerList);
    EXPECT_EQ ((int) clip.notes.size(), maxNotesPerClip);
    EXPECT_TRUE (std::is_sorted (clip.automation[8].begin(), clip.automation[8].end(),
                                 [] (const Point& x, const Point& y) { return x.beat < y.beat; }));
}

TEST (ClipTree, NodeTextUsesSixSignificantDigits)
{
    struct Case { std::vector<Point> points; const char* text; };
    // Numbers switch to exponent form below 0.0001 and from a million up: 0.0001 and 999999 stay
    // plain, 1e-05 and 2.5e+06 don't. Digits past the sixth are lost, so 1/3 doesn't survive a
    // round trip exactly.
    const Case cases[] = {
        { { { 0.0, 0.0f }, { 0.5, 2.0f }, { 1.0, -1.5f } }, "0:0 0.5:2 1:-1.5" },
        { { { 1.0 / 3.0, 0.1f } }, "0.333333:0.1" },
        { { { 1e-5, 2.5e6f } }, "1e-05:2.5e+06" },
        { { { 0.0001, 999999.0f } }, "0.0001:999999" },
        { {}, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pointsToText (c.points), c.text);
}

TEST (ClipTree, WriterPutsAllSettingsInOrderAndOnlyChangedNoteAttributes)
{
    Clip clip;
    Note plain;
    plain.start = 1.0;
    Note rich;
    rich.start = 2.0;
    rich.muted = true;
    rich.attributes[0] = 90.0f;
    rich.attributes[11] = 0.5f;
    rich.slide = { { 0.0, 0.0f }, { 0.5, 2.0f }, { 1.0, -1.5f } };
    clip.notes = { plain, rich };
    clip.automation[3] = { { 0.0, 0.5f } };
    clip.lanes = { 0, 3, 12 };

    const auto tree = clipToTree (clip);
    EXPECT_EQ (tree.getType().toString(), "CLIP");
    // The new tree has no parent, so a caller can append it to a tree of its own.
    EXPECT_FALSE (tree.getParent().isValid());

    const char* order[] = { "name", "start", "end", "offset", "offQ", "kbSpan", "trans", "mode", "time", "bpm",
                            "rateSpeed", "rateType", "rateMs", "trip", "dot", "quant", "retrig", "veloTrig",
                            "noteGate", "lanes" };
    // The count stops the test before the loop asks for a property that isn't there, and it also
    // catches extra properties that the loop would miss.
    ASSERT_EQ (tree.getNumProperties(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), order[i]);
    EXPECT_EQ (tree["lanes"].toString(), "0,3,12");
    // The default row 21 is written as speed 1 with type 0. The older rate and rate2 properties
    // are not written.
    EXPECT_DOUBLE_EQ ((double) tree["rateSpeed"], 1.0);
    EXPECT_EQ ((int) tree["rateType"], 0);

    // Notes come first, then one child for each automation list that has points: 2 + 1 = 3. Empty
    // lists leave no child.
    ASSERT_EQ (tree.getNumChildren(), 3);
    const auto first = tree.getChild (0);
    // An unchanged note carries just its start, length and pitch; mute, slide and attributes at
    // their defaults are left out and come back from the reader's defaults.
    EXPECT_EQ (first.getNumProperties(), 3);
    for (const char* id : { "s", "l", "p" })
        EXPECT_TRUE (first.hasProperty (id)) << id;

    const auto second = tree.getChild (1);
    EXPECT_EQ (second["g"].toString(), "0:0 0.5:2 1:-1.5");
    EXPECT_TRUE ((bool) second["m"]);
    EXPECT_DOUBLE_EQ ((double) second["v0"], 90.0);
    EXPECT_DOUBLE_EQ ((double) second["v11"], 0.5);
    EXPECT_FALSE (second.hasProperty ("v1"));

    const auto lane = tree.getChild (2);
    EXPECT_EQ (lane.getType().toString(), "A");
    // The writer adds 12 to the list index, 3 + 12 = 15, the reverse of the reader's mapping.
    EXPECT_EQ ((int) lane["lane"], 15);
    EXPECT_EQ (lane["pts"].toString(), "0:0.5");
}

TEST (ClipTree, WritingThenReadingGivesTheSameClip)
{
    // Settings are given values that differ from the reader's defaults, so a property lost on the
    // way shows up as a mismatch.
    Clip clip;
    clip.name = "Round";
    clip.start = 1.0;
    clip.end = 9.5;
    clip.offset = 2.25;
    clip.offQ = 6;
    clip.kbSpan = 3;
    clip.trans = -12;
    clip.mode = 5;
    clip.time = 1;
    clip.bpm = false;
    clip.rate = 22;
    clip.rateMs = 123.5;
    // With trip and dot both set, row 22 must still come back as 22, so neither may shift a row
    // that was stored as rateSpeed and rateType.
    clip.trip = true;
    clip.dot = true;
    clip.quant = 10;
    clip.retrig = clip.veloTrig = clip.noteGate = true;
    // The list starts with 0, so the reader adds none and the lists can be compared directly.
    clip.lanes = { 0, 8, 20 };
    for (int i = 0; i < 5; ++i)
    {
        Note n;
        // Starts rise with the index, so notes keep their positions and can be compared one by
        // one.
        n.start = 0.5 * i;
        n.length = 0.125 + i;
        n.pitch = 40 + i;
        n.muted = (i % 2) == 1;
        // The five notes cover attributes 3 to 7, one each, at the lowest value the lane allows,
        // which reading must not clamp further.
        n.attributes[(size_t) (i + 3)] = laneInfo (i + 3).minimum;
        n.justRecorded = true;
        n.editorTag = 7;
        if (i == 2)
            n.slide = { { 0.25, -3.0f }, { 0.75, 12.0f } };
        clip.notes.push_back (n);
    }
    // Beats and values fit in six significant digits, so the text form returns them exactly.
    clip.automation[0] = { { 0.0, 0.25f }, { 3.5, 0.75f } };
    clip.automation[13] = { { 1.0, -24.0f } };

    const auto back = clipFromTree (clipToTree (clip), 127.0f);
    EXPECT_EQ (back.name, clip.name);
    EXPECT_DOUBLE_EQ (back.start, clip.start);
    EXPECT_DOUBLE_EQ (back.end, clip.end);
    EXPECT_DOUBLE_EQ (back.offset, clip.offset);
    EXPECT_EQ (back.offQ, clip.offQ);
    EXPECT_EQ (back.kbSpan, clip.kbSpan);
    EXPECT_EQ (back.trans, clip.trans);
    EXPECT_EQ (back.mode, clip.mode);
    EXPECT_EQ (back.time, clip.time);
    EXPECT_EQ (back.bpm, clip.bpm);
    EXPECT_EQ (back.rate, clip.rate);
    EXPECT_DOUBLE_EQ (back.rateMs, clip.rateMs);
    EXPECT_EQ (back.trip, clip.trip);
    EXPECT_EQ (back.dot, clip.dot);
    EXPECT_EQ (back.quant, clip.quant);
    EXPECT_EQ (back.retrig, clip.retrig);
    EXPECT_EQ (back.veloTrig, clip.veloTrig);
    EXPECT_EQ (back.noteGate, clip.noteGate);
    EXPECT_EQ (back.lanes, clip.lanes);

    ASSERT_EQ (back.notes.size(), clip.notes.size());
    for (size_t i = 0; i < clip.notes.size(); ++i)
    {
        const auto& a = clip.notes[i];
        const auto& b = back.notes[i];
        EXPECT_DOUBLE_EQ (b.start, a.start);
        EXPECT_DOUBLE_EQ (b.length, a.length);
        EXPECT_EQ (b.pitch, a.pitch);
        EXPECT_EQ (b.muted, a.muted);
        EXPECT_EQ (b.attributes, a.attributes);
        EXPECT_EQ (pairs (b.slide), pairs (a.slide));
        // These two fields were set on each note above but are not stored, so they must come back
        // at their defaults.
        EXPECT_FALSE (b.justRecorded);
        EXPECT_EQ (b.editorTag, 0);
    }
    // Unused lists are compared too, so points that land in the wrong lane are caught.
    for (size_t k = 0; k < clip.automation.size(); ++k)
        EXPECT_EQ (pairs (back.automation[k]), pairs (clip.automation[k])) << k;
}

} // namespace clipTreeTest

/*
 * Checks the built-in clip catalogue at three levels: the finished clips it hands out, the recipe
 * operations that write notes into a clip, and the banks that group clips by name. The catalogue
 * tests walk FactoryClips::all() for rules its entries share, then fetch single clips through
 * FactoryClips::find() to pin counts, timing and velocities. The last two tests carry clips
 * further, into a running player and through the processor's clip bank, so a clip that is right as
 * data must also sound and load.
 */
#include "sequencer/clip/FactoryClips.h"

#include "ClipPlayerRig.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/clip/ClipTree.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace factoryClipsTest
{

namespace
{
    // ValueTree equivalence covers properties and children, the children in order. The sort check
    // further down relies on that to notice notes that change places.
    bool sameClip (const ClipAdv::Clip& a, const ClipAdv::Clip& b)
    {
        return ClipAdv::clipToTree (a).isEquivalentTo (ClipAdv::clipToTree (b));
    }

    float velocity (const ClipAdv::Note& note) { return note.attributes[(size_t) ClipAdv::velocityRow]; }

    // Returns copies in the clip's own order, so the result reads as a time sequence when the clip
    // is sorted.
    std::vector<ClipAdv::Note> notesOn (const ClipAdv::Clip& clip, int pitch)
    {
        std::vector<ClipAdv::Note> out;
        for (const auto& n : clip.notes)
            if (n.pitch == pitch)
                out.push_back (n);
        return out;
    }
}

TEST (FactoryClips, CatalogueHas48UniqueClipsIn13CategoriesAndFiveBanks)
{
    const auto& items = FactoryClips::all();
    // Fatal on failure, because the fixed indices 13 and 23 below would read outside a shorter
    // list.
    ASSERT_EQ (items.size(), 48u);
    EXPECT_EQ (&items, &FactoryClips::all()) << "built once";
    EXPECT_EQ (items.front().name, "Pop I-V-vi-IV");
    EXPECT_EQ (items[13].name, "Strum Pop");
    EXPECT_EQ (items[23].name, "Trap Hats");
    EXPECT_EQ (items.back().name, "Clarinet Line");

    // A set drops repeats, so 48 names left in it means no two clips share one. Lookup by name
    // depends on that.
    std::set<juce::String> names, categories;
    for (const auto& item : items)
    {
        names.insert (item.name);
        categories.insert (item.category);
    }
    EXPECT_EQ (names.size(), 48u);
    EXPECT_EQ (categories, (std::set<juce::String> { "Chords", "Melodies", "Acoustic Guitar", "Brass", "Choir", "Drums", "Electric Bass",
                                                      "Electric Guitar", "Electric Piano", "Lead", "Strings", "Synth Bass", "Woodwinds" }));

    const auto& banks = FactoryClips::banks();
    ASSERT_EQ (banks.size(), 5u);
    const char* bankNames[] = { "Starter Kit", "Chord Progressions", "Melodies & Leads", "Bass Lines", "Drum Grooves" };
    for (size_t b = 0; b < banks.size(); ++b)
    {
        EXPECT_EQ (banks[b].name, bankNames[b]);
        // A bank refers to its clips by name alone, so a misspelt name would otherwise go
        // unnoticed until the bank is loaded. An empty entry is allowed and stands for a slot with
        // a default clip.
        for (const auto& name : banks[b].clips)
            EXPECT_TRUE (name.isEmpty() || names.count (name) == 1) << name;
    }
}

TEST (FactoryClips, EveryClipIsADefaultClipWithWholeBarsAndNotesInClipOrderInsideIt)
{
    for (const auto& item : FactoryClips::all())
    {
        SCOPED_TRACE (item.name);
        const auto clip = item.build();
        EXPECT_EQ (clip.name, item.name);

        // The cast drops a part bar, so the next check fails for a clip that is not whole: an end
        // of 6 beats gives 1 bar, and 1 * 4.0 is not 6.
        const auto bars = (int) (clip.end / 4.0);
        EXPECT_EQ (clip.end, bars * 4.0);

        // With the notes removed, the clip must equal a fresh one of the same name and length, so
        // a recipe that touches some other setting stored in the tree shows up here.
        auto settingsOnly = clip;
        settingsOnly.notes.clear();
        EXPECT_TRUE (sameClip (settingsOnly, ClipAdv::makeClip (item.name, bars))) << "only name, end and notes differ from a default clip";

        ASSERT_FALSE (clip.notes.empty());
        // Sorting a copy and comparing it with the original shows whether the clip was already in
        // order, without repeating the ordering rule in the test.
        auto sorted = clip;
        sorted.sortNotes();
        EXPECT_TRUE (sameClip (clip, sorted)) << "the player searches the notes by start";

        for (const auto& note : clip.notes)
        {
            EXPECT_GE (note.start, 0.0);
            EXPECT_GT (note.length, 0.0);
            // Strum lengths are differences of decimal fractions; an ulp past the end is the same end.
            EXPECT_LE (note.start + note.length, clip.end + 1.0e-9) << note.start << " " << note.pitch;
            EXPECT_TRUE (note.pitch >= 0 && note.pitch <= 127);

            // Velocity is the one attribute a recipe may choose. Putting its default back first
            // lets a single comparison cover the remaining rows.
            auto attributes = note.attributes;
            attributes[(size_t) ClipAdv::velocityRow] = ClipAdv::defaultAttributes()[(size_t) ClipAdv::velocityRow];
            EXPECT_EQ (attributes, ClipAdv::defaultAttributes());
            EXPECT_TRUE (velocity (note) >= 1.0f && velocity (note) <= 127.0f);
            EXPECT_FALSE (note.muted);
            EXPECT_TRUE (note.slide.empty());
        }
    }
}

TEST (FactoryClips, NoteCountsAndLengths)
{
    struct Case { const char* name; size_t notes; double endBeats; };
    const Case cases[] = {
        { "Pop I-V-vi-IV", 12, 16 }, { "Jazz ii-V-I", 12, 16 }, { "House Stabs", 32, 8 }, { "Trance Gate", 192, 16 },
        { "Neo Soul 9ths", 35, 16 }, { "Pentatonic Riff", 8, 4 }, { "Strum Pop", 110, 16 }, { "Folk Picking", 16, 8 },
        { "Ballad Strum", 40, 16 }, { "Brass Stabs", 24, 8 }, { "Fanfare", 10, 8 }, { "Choir Pads", 16, 32 },
        { "Four On The Floor", 18, 4 }, { "Hip Hop Beat", 27, 8 }, { "Trap Hats", 43, 8 }, { "Breakbeat", 26, 8 },
        { "Rock Beat", 13, 4 }, { "Root Eighths", 32, 16 }, { "Funk Bass", 15, 8 }, { "Power Chords", 18, 8 },
        { "Palm Mute Chug", 32, 4 }, { "Funk Chops", 24, 4 }, { "16th Pulse", 32, 8 }, { "Long Reese", 4, 16 },
    };

    for (const auto& c : cases)
    {
        // An unknown name yields an empty clip instead of an error, so a typing mistake in the
        // table shows up as a wrong note count.
        const auto clip = FactoryClips::find (c.name);
        EXPECT_EQ (clip.notes.size(), c.notes) << c.name;
        EXPECT_EQ (clip.end, c.endBeats) << c.name;
    }
}

TEST (FactoryClips, TrapHatsHasTwoRisingRolls)
{
    const auto clip = FactoryClips::find ("Trap Hats");
    EXPECT_EQ (notesOn (clip, 36).size(), 3u);
    EXPECT_EQ (notesOn (clip, 39).size(), 2u);

    const auto hats = notesOn (clip, 42);
    ASSERT_EQ (hats.size(), 38u);
    std::map<double, std::vector<float>> rolls;
    // The 38 hats split into 30 single hits and two rolls of four. With the 3 notes on 36 and 2 on
    // 39 that makes the 43 notes listed for this clip above.
    auto singles = 0;
    for (const auto& hat : hats)
    {
        // Roll hits are recognised by their length of 1/16 beat, which a double holds exactly. The
        // key is the start rounded down to a quarter beat, so a hit at 3.5625 becomes floor
        // (14.25) / 4 = 3.5 and joins the roll that begins there.
        if (hat.length == 0.0625)
            rolls[std::floor (hat.start * 4.0) / 4.0].push_back (velocity (hat));
        else
            ++singles;
    }
    EXPECT_EQ (singles, 30);
    const std::vector<float> rising { 70.0f, 78.0f, 86.0f, 94.0f };
    EXPECT_EQ (rolls, (std::map<double, std::vector<float>> { { 3.5, rising }, { 7.5, rising } }));
}

TEST (FactoryClips, StrumPopStrumsEndTogether)
{
    const auto clip = FactoryClips::find ("Strum Pop");
    ASSERT_EQ (clip.notes.size(), 110u);

    std::vector<ClipAdv::Note> strum;
    // Six strings 0.02 beat apart start between 4.0 and 4.1, so a window up to 4.2 takes in the
    // whole strum that opens the second bar.
    for (const auto& n : clip.notes)
        if (n.start >= 4.0 && n.start < 4.2)
            strum.push_back (n);

    ASSERT_EQ (strum.size(), 6u);
    const int pitches[] = { 43, 47, 50, 55, 59, 67 };
    for (size_t k = 0; k < strum.size(); ++k)
    {
        // The start is compared exactly and the end only nearly: adding start and length back
        // together may miss 5.0 by a rounding error.
        EXPECT_EQ (strum[k].start, 4.0 + 0.02 * (double) k);
        EXPECT_EQ (strum[k].pitch, pitches[k]);
        EXPECT_NEAR (strum[k].start + strum[k].length, 5.0, 1.0e-12);
        EXPECT_EQ (velocity (strum[k]), 100.0f);
    }
}

TEST (FactoryClips, ListVelocitiesAccentEveryFourthEntry)
{
    const auto funk = FactoryClips::find ("Funk Bass");
    ASSERT_EQ (funk.notes.size(), 15u);
    // The accent goes by position in the list, not by beat: entries 0, 4, 8 and 12 get 108 and the
    // others 98.
    for (size_t k = 0; k < funk.notes.size(); ++k)
        EXPECT_EQ (velocity (funk.notes[k]), k % 4 == 0 ? 108.0f : 98.0f) << k;

    const auto fanfare = FactoryClips::find ("Fanfare");
    // Compared without tolerance, so the recipe has to write triplet starts as quotients; a
    // rounded decimal such as 0.333 would fail.
    EXPECT_EQ (fanfare.notes[1].start, 1.0 / 3.0);
    EXPECT_EQ (fanfare.notes[5].start, 7.0 / 3.0);
    EXPECT_EQ (fanfare.notes[6].start, 8.0 / 3.0);

    const auto breakbeat = FactoryClips::find ("Breakbeat");
    for (const auto& n : breakbeat.notes)
    {
        if (n.pitch == 42 || n.pitch == 46)
        {
            // The hat at 7.5 is the one expected on pitch 46. Hats at other starts stay on 42.
            EXPECT_EQ (n.pitch, n.start == 7.5 ? 46 : 42) << n.start;
        }
    }
}

TEST (FactoryClips, RecipeOperations)
{
    auto clip = ClipAdv::makeClip ("R", 3);
    EXPECT_EQ (clip.start, 0.0);
    EXPECT_EQ (clip.end, 12.0);

    // The 2 beats are the length of the whole strum, not of each note. With a 0.5 spread the
    // starts are 1.0, 1.5 and 2.0, and the last note is left with 3.0 - 2.0 = 1 beat.
    clip.addStrum (1.0, 2.0, { 60, 64, 67 }, 90.0f, 0.5);
    // Each row is start, length, pitch. The pitch is a double here, hence the fractional values,
    // which show that 60.9 becomes 60 and -0.7 becomes 0.
    clip.addNotes ({ { 0, 1, 60.9 }, { 1, 1, 61.2 }, { 2, 1, 62 }, { 3, 1, 63 }, { 4, 1, -0.7 }, { 5, 1, 64 } }, 100.0f);
    ASSERT_EQ (clip.notes.size(), 9u);

    EXPECT_EQ (clip.notes[0].start, 1.0);
    EXPECT_EQ (clip.notes[2].start, 2.0);
    EXPECT_EQ (clip.notes[2].length, 1.0);
    EXPECT_EQ (clip.notes[2].pitch, 67);

    const int pitches[] = { 60, 61, 62, 63, 0, 64 };
    const float velocities[] = { 100, 90, 90, 90, 100, 90 };
    for (size_t k = 0; k < 6; ++k)
    {
        // The offset of 3 skips the strum. The listed notes follow it although they start earlier,
        // so these operations append and leave sorting to a later step. The accent count also
        // begins anew with each list.
        EXPECT_EQ (clip.notes[3 + k].pitch, pitches[k]) << "truncated toward zero";
        EXPECT_EQ (velocity (clip.notes[3 + k]), velocities[k]);
    }
}

TEST (FactoryClips, FindTakesExactNamesAndBuildsIndependentClips)
{
    // Includes a wrong case and a trailing space, so neither is forgiven. A failed lookup gives an
    // unnamed, one-bar clip without notes.
    for (const auto* name : { "pop hook", "", "Pop Hook ", "No Such Clip" })
    {
        const auto clip = FactoryClips::find (name);
        EXPECT_TRUE (clip.name.isEmpty()) << name;
        EXPECT_TRUE (clip.notes.empty()) << name;
        EXPECT_EQ (clip.end, 4.0) << name;
    }

    auto first = FactoryClips::find ("Pop Hook");
    const auto second = FactoryClips::find ("Pop Hook");
    EXPECT_TRUE (sameClip (first, second));
    first.notes.clear();
    EXPECT_EQ (FactoryClips::find ("Pop Hook").notes.size(), 12u) << "editing a built clip leaves the catalogue alone";
}

TEST (FactoryClips, AClipPlaysEveryNoteWhateverOrderItsRecipeWrote)
{
    // The drum recipes append kicks, then hats, then claps; played from the catalogue the
    // clip must still sound every one of them.
    ClipPlayerRig rig;
    rig.bank.clips[0] = FactoryClips::find ("Four On The Floor");
    rig.player.clipCommands[0].store (ClipAdv::Player::commandLaunch);

    std::map<int, int> count;
    // The clip lasts 4 beats, so 8 beats play it twice: 2 * 18 = 36 note-ons, the sum of the
    // counts expected below.
    const auto twoBars = (int) (8 * rig.samplesPerBeat());
    for (int done = 0; done < twoBars; done += 441)
        for (const auto& e : ClipPlayerRig::noteOns (rig.block (441)))
            ++count[e.data1];

    EXPECT_EQ (count, (std::map<int, int> { { 36, 8 }, { 39, 4 }, { 42, 16 }, { 46, 8 } }));
}

TEST (FactoryClips, FactoryBanksLoadThroughTheProcessor)
{
    TavrinAudioProcessor p;

    for (const auto& bank : FactoryClips::banks())
    {
        SCOPED_TRACE (bank.name);
        // Slot index 11 is filled before each load. A load that passed over empty entries would
        // leave Long Reese there, and the comparison below would see it if the bank's list reaches
        // that slot.
        p.clipBank().setClip (11, FactoryClips::find ("Long Reese"), true);
        p.clipBank().loadClipBank (FactoryClips::bankTree (bank), bank.name);

        EXPECT_EQ (p.clipBank().bankName(), bank.name);
        for (size_t i = 0; i < bank.clips.size(); ++i)
        {
            const auto& clip = p.clipBank().clip (i);
            EXPECT_TRUE (sameClip (clip, FactoryClips::find (bank.clips[i]))) << i;
            EXPECT_EQ (clip.name, bank.clips[i]);
            EXPECT_EQ (clip.notes.empty(), bank.clips[i].isEmpty()) << "an empty entry gives a default clip";
        }
    }

    // The drum bank comes last in the loop, so the processor still holds it here.
    const auto drums = FactoryClips::banks()[4];
    EXPECT_EQ (p.clipBank().clip (2).name, "Trap Hats");
    EXPECT_EQ (p.clipBank().clip (2).notes.size(), 43u);
    EXPECT_EQ (p.clipBank().getClipName (5), "6");
    // The bank name also lives in the processor's state tree, under the CLIPADV child, and must
    // match what the clip bank reports.
    EXPECT_EQ (p.apvts.state.getChildWithName ("CLIPADV")["bank"].toString(), drums.name);
}

} // namespace factoryClipsTest

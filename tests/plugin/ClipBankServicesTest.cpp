/*
 * Checks the clip bank's editing side: naming, setting and selecting clips, loading, saving and
 * resetting banks, bank files, and the lock. An edit is followed through up to three places: the
 * live clips, the snapshot handed to the audio side, and the "CLIPADV" child of the parameter
 * state. The first two change with the edit, while the state may lag behind until a save when the
 * caller asks for that. One test runs the real callback on a second thread to show which thread
 * lets go of an old snapshot. Private fields are reached through the clipsOf helper.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/clip/ClipFiles.h"
#include "support/ClipBankAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace clipBankServicesTest
{

namespace
{
    ClipAdv::Clip named (const juce::String& name)
    {
        ClipAdv::Clip clip;
        clip.name = name;
        return clip;
    }

    /** A bank tree of any type with n "CLIP" children named "c0", "c1", ..., and a stray
        child after the first. */
    juce::ValueTree bankOf (int n, const juce::Identifier& type = "TavrinClipBank")
    {
        juce::ValueTree tree (type);
        for (int i = 0; i < n; ++i)
        {
            // For n = 3 the children are c0, N, c1, c2. A loader that took the child's position
            // for the slot would put c1 in slot 2, so the stray child makes that mistake visible.
            tree.appendChild (ClipAdv::clipToTree (named ("c" + juce::String (i))), nullptr);
            if (i == 0)
                tree.appendChild (juce::ValueTree ("N"), nullptr);
        }
        return tree;
    }

    // Compares the tree forms, so two clips count as the same when everything clipToTree writes is
    // equal. A field it does not write would go unnoticed.
    bool sameClip (const ClipAdv::Clip& a, const ClipAdv::Clip& b)
    {
        return ClipAdv::clipToTree (a).isEquivalentTo (ClipAdv::clipToTree (b));
    }

    struct ClipBankServices : public ::testing::Test
    {
        TavrinAudioProcessor p;
        // Picks an unused name without creating the folder, so a test that writes plain files has
        // to create it first.
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("ClipBankServicesTest", "", false);

        // Runs after a failed ASSERT too, so temporary files do not pile up.
        void TearDown() override { folder.deleteRecursively(); }

        juce::ValueTree clipState() const { return p.apvts.state.getChildWithName ("CLIPADV"); }

        /** The name slot k has in the state's "CLIPADV" child; empty when there is none. */
        juce::String storedName (int k) const { return clipState().getChild (k)["name"].toString(); }

        /** One block of the real callback on a thread of its own, as a host's audio thread;
            afterBlock runs on that thread once the block has returned. */
        void runAudioBlock (const std::function<void()>& afterBlock = {})
        {
            // The join below keeps the captured references valid for the life of the thread, and
            // makes everything the block did visible to the checks that follow the call.
            std::thread audio ([&]
            {
                juce::AudioBuffer<float> buffer (2, 64);
                juce::MidiBuffer midi;
                p.processBlock (buffer, midi);
                // An empty std::function throws when called, and an empty one is the default
                // argument.
                if (afterBlock)
                    afterBlock();
            });
            audio.join();
        }
    };
}

TEST_F (ClipBankServices, ClipNamesClampTheIndexAndFallBackToTheNumber)
{
    p.clipBank().setClip (11, named ("Last"), true);

    // Index -3 becomes slot 0, which has no name and so reads "1", its number counted from one.
    // Index 40 becomes slot 11 and finds "Last".
    struct Case { int index; const char* name; };
    for (const auto& c : { Case { -3, "1" }, Case { 0, "1" }, Case { 4, "5" }, Case { 11, "Last" }, Case { 40, "Last" } })
        EXPECT_EQ (p.clipBank().getClipName (c.index), c.name) << c.index;
}

TEST_F (ClipBankServices, SetClipPublishesMarksOnceAndWritesNowOrWithTheNextSave)
{
    // Baselines, because building the processor may already have published a bank. The checks
    // below count from here.
    const auto version = clipsOf (p).clipBankHandOff.publishCount();
    const auto counter = p.clipBank().version();

    struct Case { int index; size_t slot; const char* name; };
    for (const auto& c : { Case { 4, 4, "Four" }, Case { -1, 0, "Low" }, Case { 99, 11, "High" } })
    {
        // With false as the last argument, the edit reaches the live clip and the player's
        // snapshot at once but is only marked as pending for the state.
        p.clipBank().setClip (c.index, named (c.name), false);
        EXPECT_EQ (p.clipBank().clip (c.slot).name, c.name);
        EXPECT_EQ (clipsOf (p).clipBankHandOff.latest()->clips[c.slot].name, c.name) << "the player gets every edit";
        EXPECT_NE (storedName ((int) c.slot), c.name) << "not written before the next save";
    }

    EXPECT_EQ (p.clipBank().bankName(), "Init*");
    // Three edits make exactly three publishes and three steps of the version counter, even though
    // two of the indices had to be clamped.
    EXPECT_EQ (clipsOf (p).clipBankHandOff.publishCount(), version + 3);
    EXPECT_EQ (p.clipBank().version(), counter + 3);
    EXPECT_TRUE (p.clipBank().hasPendingState());

    // A host save writes the pending bank, so a restored processor has the edits.
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    EXPECT_FALSE (p.clipBank().hasPendingState());
    EXPECT_EQ (storedName (4), "Four");

    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (restored.clipBank().getClipName (0), "Low");
    EXPECT_EQ (restored.clipBank().getClipName (11), "High");
    EXPECT_EQ (restored.clipBank().bankName(), "Init*");

    // With true the bank is written straight away, so nothing is left pending afterwards.
    p.clipBank().setClip (2, named ("Now"), true);
    EXPECT_FALSE (p.clipBank().hasPendingState());
    EXPECT_EQ (storedName (2), "Now");
    // ValueTree's == asks whether both handles refer to the same node, not whether the contents
    // match. The check is therefore about position: the clip child is the last one.
    EXPECT_EQ (p.apvts.state.getChild (p.apvts.state.getNumChildren() - 1), clipState()) << "written as the last child";
    EXPECT_EQ (p.clipBank().bankName(), "Init*");
}

TEST_F (ClipBankServices, SelectionIsClampedAndPublishedToTheAudioSide)
{
    struct Case { int index; int selected; };
    for (const auto& c : { Case { 4, 4 }, Case { -2, 0 }, Case { 30, 11 } })
    {
        const auto counter = p.clipBank().version();
        p.clipBank().selectClip (c.index);
        EXPECT_EQ (p.clipBank().selectedClipIndex(), c.selected) << c.index;
        EXPECT_EQ (clipsOf (p).selectedClipSeen.load(), c.selected) << c.index;
        EXPECT_EQ (p.clipBank().version(), counter + 1) << "the clip page sees the change";
    }

    // Uses a selection that differs from the 11 left by the loop, so the stored 7 must have been
    // written by this save.
    p.clipBank().selectClip (7);
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    EXPECT_EQ ((int) clipState()["selected"], 7) << "a host save stores the selection";

    p.clipBank().selectClip (2);
    p.clipBank().resetClipBank();
    EXPECT_EQ (p.clipBank().selectedClipIndex(), 2) << "a reset keeps the selection";
    EXPECT_EQ ((int) clipState()["selected"], 2);
}

TEST_F (ClipBankServices, LoadingFillsSlotsInOrderNamesWithoutMarkAndKeepsSelection)
{
    p.clipBank().selectClip (7);
    // The preview, the metronome switch and the selection get values that differ from what a reset
    // bank or a default would give, so the checks at the end can tell kept from overwritten. The
    // edit to slot 9 is left pending for the load to clear.
    clipsOf (p).clipPreview = 3;
    clipsOf (p).clipMetronome.exchange (false);
    p.clipBank().setClip (9, named ("Old"), false);

    // The order matters. Fourteen children fill the 12 slots and the last two are dropped; then
    // three children have to empty slots 3 to 11, which still hold c3 to c11 from the first round.
    struct Case { int children; int filled; };
    for (const auto& c : { Case { 14, 12 }, Case { 3, 3 } })
    {
        // The tree's type is "Anything", so this call shows that loading from a tree does not
        // depend on the type name.
        p.clipBank().loadClipBank (bankOf (c.children, "Anything"), "Drums");

        for (int k = 0; k < 12; ++k)
        {
            const auto expected = k < c.filled ? "c" + juce::String (k) : juce::String();
            EXPECT_EQ (p.clipBank().clip (k).name, expected) << c.children << " children, slot " << k;
            EXPECT_EQ (clipsOf (p).clipBankHandOff.latest()->clips[(size_t) k].name, expected);
            EXPECT_EQ (storedName (k), expected);
        }
    }

    EXPECT_EQ (p.clipBank().bankName(), "Drums");
    EXPECT_EQ (clipState()["bank"].toString(), "Drums");
    EXPECT_FALSE (p.clipBank().hasPendingState());
    EXPECT_EQ (p.clipBank().selectedClipIndex(), 7);
    EXPECT_EQ (p.clipBank().previewClip(), 3);
    EXPECT_FALSE (p.clipBank().metronomeOn());
}

TEST_F (ClipBankServices, ASavedBankLoadsBackUnchanged)
{
    auto clip = named ("Riff");
    // Fills a note, its attributes, its slide, an automation lane and the rate, so that losing one
    // of them on the way through the tree makes the comparison fail.
    ClipAdv::Note note;
    note.start = 1.5;
    note.pitch = 67;
    note.attributes[ClipAdv::gainRow] = 0.5f;
    note.slide = { { 0.25, 2.0f } };
    clip.notes.push_back (note);
    clip.automation[3] = { { 0.0, 0.25f }, { 2.0, 1.0f } };
    clip.rate = ClipAdv::findRate (2.0, 0);
    p.clipBank().setClip (5, clip, true);

    const auto saved = p.clipBank().saveClipBank();
    EXPECT_TRUE (saved.hasType ("TavrinClipBank"));
    // The saved tree carries no name or selection of its own, which is why loadClipBank takes the
    // name as an argument.
    EXPECT_EQ (saved.getNumProperties(), 0);
    ASSERT_EQ (saved.getNumChildren(), 12);

    // The clip page's "save" installs a fresh copy of what it wrote under the new name.
    const auto before = clipsOf (p).clips;
    p.clipBank().loadClipBank (p.clipBank().saveClipBank(), "Saved");
    EXPECT_EQ (p.clipBank().bankName(), "Saved");
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_TRUE (sameClip (p.clipBank().clip (k), before[k])) << k;

    TavrinAudioProcessor other;
    other.clipBank().loadClipBank (saved, "Copy");
    EXPECT_TRUE (sameClip (other.clipBank().clip (5), clip));
}

TEST_F (ClipBankServices, ResetGivesDefaultClipsAndKeepsSelectionAndSwitches)
{
    p.clipBank().setClip (0, named ("Gone"), false);
    // Moves these away from the values expected after a plain start, so the checks below separate
    // what a reset clears (clips, name, preview) from what it keeps (the switches).
    clipsOf (p).clipPreview = 2;
    clipsOf (p).clipPoly.exchange (true);
    clipsOf (p).clipTrigOct.exchange (3);
    clipsOf (p).clipMetronome.exchange (false);
    clipsOf (p).clipEditAll = true;

    p.clipBank().resetClipBank();

    const ClipAdv::Clip fresh;
    for (size_t k = 0; k < clipsOf (p).clips.size(); ++k)
    {
        EXPECT_TRUE (sameClip (p.clipBank().clip (k), fresh)) << k;
        EXPECT_TRUE (sameClip (clipsOf (p).clipBankHandOff.latest()->clips[k], fresh)) << k;
    }
    EXPECT_EQ (p.clipBank().bankName(), "Init");
    // The preview goes back to -1, no clip, in contrast to a bank load, which leaves it running.
    EXPECT_EQ (p.clipBank().previewClip(), -1);
    EXPECT_FALSE (p.clipBank().hasPendingState());
    EXPECT_EQ (clipState()["bank"].toString(), "Init");
    EXPECT_EQ ((int) clipState()["preview"], -1);

    EXPECT_TRUE (p.clipBank().isPoly());
    EXPECT_EQ (p.clipBank().triggerOctave(), 3);
    EXPECT_FALSE (p.clipBank().metronomeOn());
    EXPECT_TRUE (p.clipBank().editAll());
}

TEST_F (ClipBankServices, ABankFileLoadsUnderItsFileName)
{
    ClipAdv::ClipArray clips;
    clips[2].name = "Verse";
    // The fixture has only chosen the folder's path, so a successful write includes creating the
    // folder. The extension is dropped from the bank's name on loading.
    const auto file = folder.getChildFile ("Live Set.tavrinclipbank");
    ASSERT_EQ (ClipAdv::writeClipBankFile (file, clips), "");

    EXPECT_EQ (p.clipBank().loadClipBankFile (file), "");
    EXPECT_EQ (p.clipBank().bankName(), "Live Set");
    EXPECT_EQ (p.clipBank().getClipName (2), "Verse");
    EXPECT_EQ (storedName (2), "Verse");
}

TEST_F (ClipBankServices, ABankWrittenToAFileReadsBackAsTheSameBank)
{
    auto clip = p.clipBank().clip (4);
    clip.name = "Chorus";
    ClipAdv::Note note;
    note.start = 1.0;
    note.pitch = 64;
    clip.notes.push_back (note);
    p.clipBank().setClip (4, clip, true);
    const auto file = folder.getChildFile ("Out.tavrinclipbank");
    ASSERT_EQ (p.clipBank().writeClipBankFile (file), "");
    const auto tree = folder.getChildFile ("Tree.tavrinclipbank");
    // Writes the same bank by a second route, from its tree, so the two files can be compared as
    // text.
    ASSERT_EQ (ClipAdv::writeTreeFile (tree, p.clipBank().saveClipBank()), "");
    EXPECT_EQ (file.loadFileAsString(), tree.loadFileAsString()) << "the same bytes as the bank's tree written as a file";

    // Empties the bank first, so that "Chorus" and its note can come only from the file.
    p.clipBank().resetClipBank();
    ASSERT_EQ (p.clipBank().loadClipBankFile (file), "");
    EXPECT_EQ (p.clipBank().getClipName (4), "Chorus");
    EXPECT_EQ (p.clipBank().clip (4).notes.size(), 1u);
}

TEST_F (ClipBankServices, DamagedOrHostileFilesLeaveTheBankUntouched)
{
    // The array of cases writes its files while it is being built, so the folder has to exist
    // before that.
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto write = [this] (const char* name, const juce::String& text)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    };

    // A valid bank as text. Half of it gives the truncated case: a file that starts correctly and
    // then breaks off.
    const auto good = ClipAdv::bankToTree ({}).toXmlString();

    struct Case { const char* what; juce::File file; };
    const Case cases[] = {
        { "missing", folder.getChildFile ("absent.tavrinclipbank") },
        { "empty", write ("empty.tavrinclipbank", {}) },
        { "truncated", write ("cut.tavrinclipbank", good.substring (0, good.length() / 2)) },
        { "binary", write ("bin.tavrinclipbank", juce::String::repeatedString ("\x01\x02\x7f", 300)) },
        { "entity expansion", write ("dtd.tavrinclipbank",
                                     "<!DOCTYPE B [<!ENTITY a \"&a;&a;\">]><B><CLIP name=\"&a;\"/></B>") },
        { "external entity", write ("ext.tavrinclipbank",
                                    "<!DOCTYPE B [<!ENTITY x SYSTEM \"/etc/passwd\">]><B><CLIP name=\"&x;\"/></B>") },
        { "deep nesting", write ("deep.tavrinclipbank", "<B>" + juce::String::repeatedString ("<CLIP>", 50000)) },
    };

    // Gives the bank content, a mark and a stored state before the damaged files are tried; an
    // empty bank could not show that something was lost.
    p.clipBank().setClip (1, named ("Keep"), true);
    const auto stateBefore = clipState().createCopy();
    // Holding the pointer keeps this snapshot alive, so comparing addresses later is sound: a new
    // bank cannot reuse the address.
    const auto snapshotBefore = clipsOf (p).clipBankHandOff.latest();
    const auto versionBefore = clipsOf (p).clipBankHandOff.publishCount();

    for (const auto& c : cases)
    {
        const auto error = p.clipBank().loadClipBankFile (c.file);
        // An error has to be reported and end with the file's name, so the user can tell which
        // file was refused.
        EXPECT_TRUE (error.isNotEmpty() && error.endsWith (c.file.getFileName())) << c.what << ": " << error;
        EXPECT_EQ (p.clipBank().bankName(), "Init*") << c.what;
        EXPECT_EQ (p.clipBank().getClipName (1), "Keep") << c.what;
        EXPECT_EQ (clipsOf (p).clipBankHandOff.latest().get(), snapshotBefore.get()) << c.what;
        EXPECT_EQ (clipsOf (p).clipBankHandOff.publishCount(), versionBefore) << c.what;
        EXPECT_TRUE (clipState().isEquivalentTo (stateBefore)) << c.what;
    }
}

TEST_F (ClipBankServices, ABankTheAudioThreadHoldsOutlivesPublishesAndDiesOnTheMessageThread)
{
    p.prepareToPlay (48000.0, 64);
    p.clipBank().setClip (0, named ("First"), false);
    // The audio side takes a published bank when it runs a block, so without this call it would
    // hold nothing yet.
    runAudioBlock();
    ASSERT_NE (clipsOf (p).clipBankHandOff.audioCopy(), nullptr);
    ASSERT_EQ (clipsOf (p).clipBankHandOff.audioCopy()->clips[0].name, "First");
    // A weak pointer watches the bank without keeping it alive; a shared one would make the
    // lifetime checks below meaningless.
    const std::weak_ptr<const ClipAdv::Bank> first = clipsOf (p).clipBankHandOff.audioCopy();

    // Three publishes, one per service, while the audio side still plays the first bank.
    p.clipBank().setClip (0, named ("Second"), true);
    p.clipBank().loadClipBank (bankOf (2), "Loaded");
    p.clipBank().resetClipBank();
    EXPECT_FALSE (first.expired());
    EXPECT_EQ (clipsOf (p).clipBankHandOff.audioCopy()->clips[0].name, "First") << "a published bank never changes";

    // The next block takes the newest bank and lets go of the first one on the audio
    // thread; the keep-alive list still holds it, so it is not destroyed there.
    auto survivedTheAudioThread = false;
    // The question is asked on the audio thread, right after the block, since that is where
    // destroying the bank would mean freeing memory in the callback.
    runAudioBlock ([&] { survivedTheAudioThread = ! first.expired(); });
    EXPECT_TRUE (survivedTheAudioThread) << "the audio thread dropped the last reference";
    // The player jumps to the newest bank, the reset one with unnamed clips, and skips the two
    // published in between.
    EXPECT_TRUE (clipsOf (p).clipBankHandOff.audioCopy()->clips[0].name.isEmpty());

    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    // Publishing is also the moment when banks no longer in use are dropped. The first bank goes
    // here because the audio side let go of it in the last block.
    p.clipBank().setClip (3, named ("Later"), false);
    EXPECT_TRUE (first.expired()) << "released by the next publish, on the message thread";
    EXPECT_LE (clipsOf (p).clipBankHandOff.keptAlive(), 3u) << "banks nobody plays are not hoarded";
}

TEST_F (ClipBankServices, ReadingTheStateTakesTheStoredLockOrKeepsTheCurrentOne)
{
    // Creates the "CLIPADV" child, so the loop has a valid tree to put the lock into.
    p.clipBank().writeClipState();

    struct Case { const char* what; juce::var stored; bool current; bool expected; };
    // When a value is stored, the current lock is the opposite, so the result shows which of the
    // two won. A void value stands for a state without the property.
    const Case cases[] = {
        { "stored on", true, false, true },
        { "stored off", false, true, false },
        { "missing keeps on", {}, true, true },
        { "missing keeps off", {}, false, false },
    };

    for (const auto& c : cases)
    {
        // A ValueTree is a handle to shared data, so changing this local one changes the
        // processor's state.
        auto child = clipState();
        if (c.stored.isVoid())
            child.removeProperty ("lock", nullptr);
        else
            child.setProperty ("lock", c.stored, nullptr);

        clipsOf (p).clipLocked = c.current;
        p.clipBank().readClipState();
        EXPECT_EQ (p.clipBank().isLocked(), c.expected) << c.what;
    }
}

TEST_F (ClipBankServices, TheStoredLockComesBackWithTheStateAndKeepsTheBankThroughAPreset)
{
    // The edit is left pending, so both the clip and the lock have to be written by the save
    // below.
    p.clipBank().setClip (0, named ("Kept"), false);
    clipsOf (p).clipLocked = true;
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    EXPECT_TRUE ((bool) clipState()["lock"]);

    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_TRUE (restored.clipBank().isLocked());

    // The preset has no clip bank in it. The restored lock is what makes the clip, the bank's name
    // and its mark outlast it.
    restored.applyState (juce::ValueTree ("PARAMS"), true);
    EXPECT_EQ (restored.clipBank().getClipName (0), "Kept");
    EXPECT_EQ (restored.clipBank().bankName(), "Init*");
    EXPECT_TRUE (restored.clipBank().isLocked());
}

} // namespace clipBankServicesTest

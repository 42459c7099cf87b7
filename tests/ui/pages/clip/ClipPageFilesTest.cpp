/*
 * Runs the file side of the clip and pattern pages against a real processor and real files: menus,
 * arrows, save and rename dialogs, and whole banks. Each test puts files or slots in place, calls
 * a page method, answers the menu or dialog that ArpCatchers caught, and then reads the result
 * from the processor's banks, the page's working copy and the disk. The pages write through to the
 * processor they were given, so a slot changed directly in the processor needs a refresh before
 * the page acts on it. An asterisk after a bank name marks a bank changed since it was loaded or
 * saved.
 */
#include "ui/pages/clip/ClipPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/arp/ArpFactory.h"
#include "sequencer/arp/ArpFiles.h"
#include "sequencer/clip/ClipFiles.h"
#include "sequencer/clip/FactoryClips.h"
#include "support/ScopedContentRoot.h"
#include "ui/pages/arp/ArpCatchers.h"
#include "ui/pages/clip/ClipPageWidgets.h"
#include "ui/pages/clip/ClipUserFiles.h"
#include "support/ClipBankAccess.h"

#include <gtest/gtest.h>

namespace clipPageFilesTest
{

namespace
{
    /** A clip page (and on request a pattern page) over a fresh processor, the user folders
        in a scratch content root, menus and dialogs caught. */
    struct ClipFilesRig : ::testing::Test
    {
        ClipFilesRig() { page.setBounds (0, 0, 1600, 700); }

        // The note count serves as a fingerprint of the content: tests pass their own count where
        // a name alone would not prove which clip was stored.
        ClipAdv::Clip namedClip (const juce::String& name, int notes = 2) const
        {
            ClipAdv::Clip clip;
            clip.name = name;
            for (int i = 0; i < notes; ++i)
                clip.addNote (i, 0.5, 60 + i, 100.0f);
            return clip;
        }

        // Stores a clip under its own name, so menu entry, file and clip agree. The write returns
        // an error text, and empty means success.
        juce::File userClip (const juce::String& name) const
        {
            const auto file = clipsFolder().getChildFile (name + ".tavrinclip");
            EXPECT_TRUE (ClipAdv::writeClipFile (file, namedClip (name)).isEmpty());
            return file;
        }

        // Takes the file name and the pattern's own name separately, because the pages choose
        // between them depending on how a file is loaded.
        juce::File userPattern (const juce::String& fileName, const juce::String& ownName) const
        {
            auto pattern = ArpAdv::makePattern (ownName, 4.0);
            pattern.addNote (60, 0.0, 1.0, 100.0f);
            const auto file = patternsFolder().getChildFile (fileName + ".tavrinpattern");
            EXPECT_TRUE (ArpAdv::writePatternFile (file, pattern).isEmpty());
            return file;
        }

        /** The menu shown by show(), caught. */
        const ArpCatchers::Menu& menuOf (const std::function<void()>& show)
        {
            // Clears an earlier catch first, so a menu left over from a previous call cannot pass
            // for a new one. The returned reference points into the catcher and ends with the next
            // call, so read what is needed from it before showing another menu.
            catchers.menu().reset();
            show();
            EXPECT_TRUE (catchers.menu().has_value());
            return *catchers.menu();
        }

        /** Answers the Save dialog opened by save() with text. */
        void typeIntoSave (const std::function<void()>& save, const juce::String& text)
        {
            // The reset ensures that the dialog answered below is the one save() opened. A failed
            // ASSERT leaves only this helper, and the calling test carries on.
            catchers.name().reset();
            save();
            ASSERT_TRUE (catchers.name().has_value());
            // 1 stands for the OK button; tests pass 0 to cancel.
            catchers.name()->answer (1, text);
        }

        // Must stay the first member. Members are built in this order and destroyed in reverse, so
        // the scratch root is in place before the processor and page exist and goes away after
        // them. The running test's name is passed along to keep the tests' folders apart.
        const ScopedContentRoot root { "ClipPageFiles", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
        ArpCatchers catchers;
        TavrinAudioProcessor processor;
        // false makes a clip page; tests that need a pattern page build a second one with true on
        // the same processor.
        ClipPage page { processor, false };
    };

    // Returns only entries with ids from 1000 up, which drops commands, factory entries and the
    // disabled placeholder. Without a sub-menu name it reads the top level, where the clip menu
    // lists its user clips; the bank and pattern menus keep theirs under "User".
    juce::StringArray userItems (const juce::PopupMenu& menu, const juce::String& subMenuName = {})
    {
        const juce::PopupMenu* level = &menu;
        if (subMenuName.isNotEmpty())
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (it.getItem().text == subMenuName)
                    level = it.getItem().subMenu.get();
        juce::StringArray names;
        for (juce::PopupMenu::MenuItemIterator it (*level); it.next();)
            if (it.getItem().itemID >= 1000)
                names.add (it.getItem().text);
        return names;
    }
}

//==============================================================================
TEST_F (ClipFilesRig, UserListsAreSortedIgnoringCaseWithoutSubFolders)
{
    // Created out of order and in mixed case, so neither creation order nor a case-sensitive sort,
    // which would put "Alpha" before "beta" only by its capital, decides the list alone.
    userClip ("beta");
    userClip ("Alpha");
    userClip ("gamma");
    // The nested clip is a valid file and the text file is not a clip; neither may appear in the
    // menu.
    clipsFolder().getChildFile ("Nested").createDirectory();
    ASSERT_TRUE (ClipAdv::writeClipFile (clipsFolder().getChildFile ("Nested/deep.tavrinclip"), namedClip ("deep")).isEmpty());
    clipsFolder().getChildFile ("readme.txt").replaceWithText ("not a clip");

    const auto& menu = menuOf ([this] { page.showClipMenu(); });
    EXPECT_EQ (menu.target, page.clipBox.get());
    EXPECT_EQ (userItems (menu.menu), juce::StringArray ({ "Alpha", "beta", "gamma" }));

    // A user item loads its captured file into the selected slot.
    processor.clipBank().selectClip (3);
    // 1001 - 1000 = 1, the second entry of the sorted list, "beta".
    menu.handler (1001);
    EXPECT_EQ (processor.clipBank().clip (3).name, "beta");
    EXPECT_EQ (processor.clipBank().bankName(), "Init*");
    EXPECT_EQ (page.editClip.name, "beta");

    // An id past the captured list, and a dismissal, do nothing.
    const auto before = processor.clipBank().saveClipBank().toXmlString();
    menu.handler (1003);
    menu.handler (0);
    EXPECT_EQ (processor.clipBank().saveClipBank().toXmlString(), before);
}

TEST_F (ClipFilesRig, FactoryItemsLoadAndMarkTheBankOnce)
{
    // Sets the marked name directly, since the test needs a bank that is already changed before
    // the first load.
    clipsOf (processor).clipBankName = "Mine*";
    const auto& factory = FactoryClips::all();
    page.handleClipMenu (100 + 2, {});
    EXPECT_EQ (processor.clipBank().clip (0).name, factory[2].name);
    EXPECT_EQ (processor.clipBank().bankName(), "Mine*") << "a bank already marked keeps one mark";

    // Indices end at size - 1, so this is the first id with no factory clip behind it.
    page.handleClipMenu (100 + (int) factory.size(), {});
    EXPECT_EQ (processor.clipBank().clip (0).name, factory[2].name) << "an id past the factory list does nothing";
}

TEST_F (ClipFilesRig, ClipArrowsCycleFactoryThenUserFiles)
{
    const auto& factory = FactoryClips::all();
    const auto last = (int) factory.size() - 1;

    // No match and no user files: next gives the first entry, previous the last factory one.
    processor.clipBank().setClip (0, namedClip ("Nothing Like It"), true);
    // The slot was set in the bank directly; the refresh brings the page's working copy in line
    // before it steps.
    page.refresh (true);
    page.stepClip (1);
    EXPECT_EQ (processor.clipBank().clip (0).name, factory[0].name);
    page.stepClip (-1);
    EXPECT_EQ (processor.clipBank().clip (0).name, factory[(size_t) last].name) << "wraps from the first to the last";
    page.stepClip (1);
    EXPECT_EQ (processor.clipBank().clip (0).name, factory[0].name) << "and back";

    // With user files: previous from no match gives the last user file; a factory name wins a tie.
    userClip ("zz user");
    userClip (factory[3].name);
    processor.clipBank().setClip (0, namedClip ("Nothing Like It"), true);
    page.refresh (true);
    page.stepClip (-1);
    EXPECT_EQ (processor.clipBank().clip (0).name, "zz user");
    page.stepClip (1);
    EXPECT_EQ (processor.clipBank().clip (0).name, factory[0].name) << "from the last user file next wraps to the first";

    // This name now exists twice, as factory entry 3 and as a user file. Going on to factory entry
    // 4 proves that the first match counts.
    page.loadClip (factory[3].build());
    page.stepClip (1);
    EXPECT_EQ (processor.clipBank().clip (0).name, factory[4].name) << "the tie counts as the factory entry";
}

TEST_F (ClipFilesRig, PatternMenuAndArrowsNameUserFilesAfterTheFile)
{
    ClipPage patterns (processor, true);
    patterns.setBounds (0, 0, 1600, 700);

    const auto& empty = menuOf ([&patterns] { patterns.showPatternMenu(); });
    EXPECT_EQ (empty.target, patterns.patternBox.get());
    // The placeholder row has id -1, so userItems leaves it out.
    EXPECT_TRUE (userItems (empty.menu, "User").isEmpty());

    // One file has a name of its own that differs from the file name, the other has none, so the
    // checks below can tell which source was used.
    const auto renamed = userPattern ("File Name", "Own Name");
    const auto unnamed = userPattern ("Unnamed", "");
    const auto& menu = menuOf ([&patterns] { patterns.showPatternMenu(); });
    EXPECT_EQ (userItems (menu.menu, "User"), juce::StringArray ({ "File Name", "Unnamed" }));

    // Reloads the bank's own content under a known name without a mark, so the asterisk checked
    // below can only come from the pattern load.
    processor.arpSlotBank().loadBank (processor.arpSlotBank().saveBank(), "Arps");
    menu.handler (1000);
    EXPECT_EQ (processor.arpSlotBank().pattern (0).name, "File Name") << "from the menu the file's name always";
    EXPECT_FALSE (processor.arpSlotBank().pattern (0).changed);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Arps*");
    EXPECT_EQ (patterns.editClip.name, "File Name");

    patterns.loadChosenFile (renamed);
    EXPECT_EQ (processor.arpSlotBank().pattern (0).name, "Own Name") << "from the chooser its own name";
    patterns.loadChosenFile (unnamed);
    EXPECT_EQ (processor.arpSlotBank().pattern (0).name, "Unnamed") << "no own name: the file's";
    patterns.loadChosenFile (patternsFolder().getChildFile ("missing.tavrinpattern"));
    patterns.loadChosenFile ({});
    EXPECT_EQ (processor.arpSlotBank().pattern (0).name, "Unnamed") << "a cancelled chooser loads nothing";

    // Next from the first user file wraps to the first factory pattern; previous back to
    // the last user file.
    patterns.stepPattern (1);
    EXPECT_EQ (processor.arpSlotBank().pattern (0).name, ArpAdv::factoryPatterns().front().name);
    patterns.stepPattern (-1);
    EXPECT_EQ (processor.arpSlotBank().pattern (0).name, "Unnamed");

    // Init, and a pattern file that is not XML changes nothing.
    patterns.handlePatternMenu (1, {});
    EXPECT_EQ (processor.arpSlotBank().pattern (0).name, "Init");
    const auto broken = patternsFolder().getChildFile ("broken.tavrinpattern");
    broken.replaceWithText ("not xml at all");
    // The returned text is the error message; the slot must keep "Init" after it.
    EXPECT_TRUE (patterns.loadPatternFile (broken, true).isNotEmpty());
    EXPECT_EQ (processor.arpSlotBank().pattern (0).name, "Init");
}

TEST_F (ClipFilesRig, SaveClipWritesALegalNameAndAsksBeforeReplacing)
{
    processor.clipBank().setClip (0, namedClip ("Init"), true);
    // Gives the bank an unmarked name after the slot was set, so that "Bank*" further down is the
    // work of the save.
    processor.clipBank().loadClipBank (processor.clipBank().saveClipBank(), "Bank");
    page.refresh (true);

    page.saveClip();
    ASSERT_TRUE (catchers.name().has_value());
    EXPECT_EQ (catchers.name()->request.title, "Save Clip");
    EXPECT_EQ (catchers.name()->request.message, "Name of the clip:");
    EXPECT_EQ (catchers.name()->request.text, "Init");
    EXPECT_EQ (catchers.name()->request.okText, "Save");
    // The typed name is trimmed and loses ':' and '/', which leaves "Bass 12". File and slot both
    // take this cleaned form.
    catchers.name()->answer (1, " Bass: 1/2 ");

    const auto file = clipsFolder().getChildFile ("Bass 12.tavrinclip");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor.clipBank().clip (0).name, "Bass 12");
    EXPECT_EQ (processor.clipBank().bankName(), "Bank*") << "a saved clip marks the bank";
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    // Nothing legal left, or a cancelled dialog: nothing written.
    const auto count = clipsFolder().getNumberOfChildFiles (juce::File::findFiles);
    // Only spaces and illegal characters, so nothing remains to name a file with.
    typeIntoSave ([this] { page.saveClip(); }, " :/:* ");
    page.saveClip();
    // 0 cancels, and the typed text is then ignored even though it would be a legal name.
    catchers.name()->answer (0, "Other");
    EXPECT_EQ (clipsFolder().getNumberOfChildFiles (juce::File::findFiles), count);

    // Saving over it asks; Cancel keeps file and slot, Replace writes.
    const auto written = file.loadFileAsString();
    // Five notes instead of the default two, so the file shows whether it holds the old clip or
    // the new one.
    processor.clipBank().setClip (0, namedClip ("Changed", 5), true);
    page.refresh (true);
    typeIntoSave ([this] { page.saveClip(); }, "Bass 12");
    ASSERT_TRUE (catchers.question().has_value());
    EXPECT_EQ (catchers.question()->title, "Save Clip");
    EXPECT_EQ (catchers.question()->question, "\"Bass 12\" already exists. Replace it?");
    EXPECT_EQ (catchers.question()->okText, "Replace");
    // Declining must leave both sides alone: the file keeps its text, and the slot keeps "Changed"
    // rather than the name typed in the dialog.
    catchers.question()->answer (false);
    EXPECT_EQ (file.loadFileAsString(), written);
    EXPECT_EQ (processor.clipBank().clip (0).name, "Changed");

    // Answers the same caught question a second time, now with Replace.
    catchers.question()->answer (true);
    EXPECT_EQ (processor.clipBank().clip (0).name, "Bass 12");
    // Reads the clip back from disk, because the slot's name alone would not prove that the file
    // was overwritten.
    ClipAdv::Clip reread;
    ASSERT_TRUE (ClipAdv::readClipFile (file, reread).isEmpty());
    EXPECT_EQ (reread.notes.size(), 5u);
}

TEST_F (ClipFilesRig, AFailedSaveIsReportedAndChangesNothing)
{
    // A folder in the way of the file: the write fails.
    const auto blocker = clipsFolder().getChildFile ("Blocked.tavrinclip");
    // Creating a child file also creates "Blocked.tavrinclip" as its parent folder. With something
    // inside it, a file cannot simply take its place.
    ASSERT_TRUE (blocker.getChildFile ("inside").create().wasOk());
    processor.clipBank().setClip (0, namedClip ("Before"), true);
    // The name starts without a mark, so a failed save that marked the bank anyway would show as
    // "Kept*".
    processor.clipBank().loadClipBank (processor.clipBank().saveClipBank(), "Kept");
    page.refresh (true);

    typeIntoSave ([this] { page.saveClip(); }, "Blocked");
    ASSERT_EQ (catchers.messages().size(), 1u);
    EXPECT_EQ (catchers.messages().front(), "Could not save Blocked.tavrinclip");
    EXPECT_EQ (processor.clipBank().clip (0).name, "Before");
    EXPECT_EQ (processor.clipBank().bankName(), "Kept");

    const auto bankBlocker = clipBanksFolder().getChildFile ("Blocked.tavrinclipbank");
    ASSERT_TRUE (bankBlocker.getChildFile ("inside").create().wasOk());
    // The opposite case to the clip: a successful bank save removes the mark, so it has to survive
    // a failed one.
    clipsOf (processor).clipBankName = "Kept*";
    typeIntoSave ([this] { page.saveBank(); }, "Blocked");
    ASSERT_EQ (catchers.messages().size(), 2u);
    EXPECT_EQ (processor.clipBank().bankName(), "Kept*");
}

TEST_F (ClipFilesRig, SaveDialogsProposeTheirDefaults)
{
    // setUp brings the processor into the state to test, and expected is the name the Save dialog
    // should then offer for that kind.
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        ClipPage::SaveKind kind;
        const char* expected;
    };
    ClipPage patterns (processor, true);
    const Case cases[] = {
        { "unnamed clip", [this] { processor.clipBank().setClip (0, namedClip (""), true); }, ClipPage::SaveKind::clip, "My Clip" },
        { "bank Init", [this] { processor.clipBank().resetClipBank(); }, ClipPage::SaveKind::bank, "My Clip Bank" },
        { "bank with two marks", [this] { clipsOf (processor).clipBankName = "Set**"; }, ClipPage::SaveKind::bank, "Set" },
        { "empty bank name", [this] { clipsOf (processor).clipBankName = ""; }, ClipPage::SaveKind::bank, "" },
    };
    // An unnamed clip and a bank called "Init" get a stock name. Marks at the end of a bank name
    // are dropped however many there are, so "Set**" offers "Set", while an empty bank name stays
    // empty.
    for (const auto& c : cases)
    {
        c.setUp();
        // setUp works on the processor directly, so the page has to catch up before it is asked
        // for a name.
        page.refresh (true);
        EXPECT_EQ (page.defaultSaveName (c.kind), c.expected) << c.what;
    }

    // A pattern still called "Init" is offered as "My Pattern", whereas a clip of that name keeps
    // it.
    patterns.installPattern (ArpAdv::initPattern());
    EXPECT_EQ (patterns.defaultSaveName (ClipPage::SaveKind::pattern), "My Pattern");
    patterns.savePattern();
    ASSERT_TRUE (catchers.name().has_value());
    EXPECT_EQ (catchers.name()->request.title, "Save Pattern");
    EXPECT_EQ (catchers.name()->request.message, "Name of the pattern:");
    EXPECT_EQ (catchers.name()->request.text, "My Pattern");

    // The pattern saved: its file holds the working copy, the slot takes the name unmarked.
    processor.arpSlotBank().loadBank (processor.arpSlotBank().saveBank(), "Arps");
    catchers.name()->answer (1, "Steps");
    EXPECT_TRUE (patternsFolder().getChildFile ("Steps.tavrinpattern").existsAsFile());
    EXPECT_EQ (processor.arpSlotBank().pattern (0).name, "Steps");
    EXPECT_FALSE (processor.arpSlotBank().pattern (0).changed);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Arps*");
}

TEST_F (ClipFilesRig, RenamesSetTheNameOrKeepIt)
{
    // Slots count from 0 but are shown from 1, so slot 4 appears as clip 5 in the dialog.
    processor.clipBank().setClip (4, namedClip ("Old"), true);
    page.renameClip (4);
    ASSERT_TRUE (catchers.name().has_value());
    EXPECT_EQ (catchers.name()->request.title, "Rename Clip");
    EXPECT_EQ (catchers.name()->request.message, "Name of clip 5 (empty = its number):");
    EXPECT_EQ (catchers.name()->request.text, "Old");
    EXPECT_EQ (catchers.name()->request.okText, "OK");
    // Spaces are trimmed to an empty name, which a clip may have: the stored name is cleared and
    // getClipName falls back to the slot's number.
    catchers.name()->answer (1, "   ");
    EXPECT_TRUE (processor.clipBank().clip (4).name.isEmpty());
    EXPECT_EQ (processor.clipBank().getClipName (4), "5");

    ClipPage patterns (processor, true);
    patterns.installPattern (ArpAdv::initPattern());
    patterns.renamePattern();
    EXPECT_EQ (catchers.name()->request.text, "Init");
    // A pattern has no number to fall back on, so the same answer is refused here and the slot is
    // not marked either.
    catchers.name()->answer (1, "  ");
    EXPECT_EQ (processor.arpSlotBank().pattern (0).name, "Init") << "an empty pattern name changes nothing";
    EXPECT_FALSE (processor.arpSlotBank().pattern (0).changed);
    patterns.renamePattern();
    catchers.name()->answer (1, " Run ");
    EXPECT_EQ (processor.arpSlotBank().pattern (0).name, "Run");
    EXPECT_TRUE (processor.arpSlotBank().pattern (0).changed) << "a renamed pattern is marked changed";
}

TEST_F (ClipFilesRig, BankMenuLoadsFactoryAndUserBanksAndAlwaysRefreshes)
{
    const auto& empty = menuOf ([this] { page.showBankMenu(); });
    EXPECT_EQ (empty.target, page.bankBox.get());
    EXPECT_TRUE (userItems (empty.menu, "User").isEmpty());

    const auto& banks = FactoryClips::banks();
    // 101 - 100 = 1, the second factory bank. Its clips are listed by name, so slot 0 can be
    // checked against the first of them.
    page.handleBankMenu (101, {});
    EXPECT_EQ (processor.clipBank().bankName(), banks[1].name);
    EXPECT_EQ (processor.clipBank().clip (0).name, banks[1].clips[0]);

    // Dismissing refreshes: a change behind the page's back shows.
    clipsOf (processor).clips[0].name = "Behind";
    // 0 is what a dismissed menu returns. It loads nothing, but the page still rereads the
    // selected slot.
    page.handleBankMenu (0, {});
    EXPECT_EQ (page.editClip.name, "Behind");

    page.handleBankMenu (1, {});
    EXPECT_EQ (processor.clipBank().bankName(), "Init");
    EXPECT_TRUE (processor.clipBank().clip (0).notes.empty());

    // A bank file without clips: 12 default clips under the file's name; a broken file: nothing.
    const auto bare = clipBanksFolder().getChildFile ("Bare.tavrinclipbank");
    ASSERT_TRUE (bare.create().wasOk());
    bare.replaceWithText ("<TavrinClipBank/>");
    const auto broken = clipBanksFolder().getChildFile ("Broken.tavrinclipbank");
    // Cut off in the middle of a tag, so it does not parse as XML.
    broken.replaceWithText ("<TavrinClipBank><CLIP");
    // "Broken" sorts behind "Bare", which makes it the last entry, and the failed load must leave
    // the bank's name alone.
    page.stepBank (-1);
    EXPECT_EQ (processor.clipBank().bankName(), "Init") << "previous from no match reaches the last file, which cannot load";

    // Puts notes into a slot first, so the loop below shows that the load clears old clips instead
    // of keeping them where the file has none.
    processor.clipBank().setClip (2, namedClip ("Gone"), true);
    // The handler takes the user files as captured for the menu; id 1000 picks the first of them.
    page.handleBankMenu (1000, { bare });
    EXPECT_EQ (processor.clipBank().bankName(), "Bare");
    for (const auto& clip : clipsOf (processor).clips)
        EXPECT_TRUE (clip.notes.empty() && clip.name.isEmpty());
}

TEST_F (ClipFilesRig, ABankSavedByOneProcessorLoadsInAnother)
{
    // Each slot gets its own name and a count from 1 to 12, so a lost or swapped slot cannot go
    // unnoticed.
    for (int i = 0; i < 12; ++i)
        processor.clipBank().setClip (i, namedClip ("Clip " + juce::String (i), i + 1), true);
    // The dialog should propose the name without its mark, "Set".
    clipsOf (processor).clipBankName = "Set*";
    page.refresh (true);

    page.saveBank();
    ASSERT_TRUE (catchers.name().has_value());
    EXPECT_EQ (catchers.name()->request.title, "Save Clip Bank");
    EXPECT_EQ (catchers.name()->request.message, "Name of the bank (its 12 clips):");
    EXPECT_EQ (catchers.name()->request.text, "Set");
    catchers.name()->answer (1, "Shared");
    EXPECT_EQ (processor.clipBank().bankName(), "Shared") << "saving clears the mark";
    ASSERT_TRUE (clipBanksFolder().getChildFile ("Shared.tavrinclipbank").existsAsFile());

    // A separate processor with its own banks; the two share only the content root, so the clips
    // can reach it through the file alone.
    TavrinAudioProcessor second;
    ClipPage other (second, false);
    const auto& menu = menuOf ([&other] { other.showBankMenu(); });
    EXPECT_EQ (userItems (menu.menu, "User"), juce::StringArray ({ "Shared" }));
    menu.handler (1000);
    EXPECT_EQ (second.clipBank().bankName(), "Shared");
    // Compares everything a bank saves in one go. The note counts below add a check that does not
    // rely on the XML, which would also match if both banks had lost their notes.
    EXPECT_EQ (second.clipBank().saveClipBank().toXmlString(), processor.clipBank().saveClipBank().toXmlString());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (second.clipBank().clip (i).notes.size(), (size_t) i + 1) << i;
}

} // namespace clipPageFilesTest

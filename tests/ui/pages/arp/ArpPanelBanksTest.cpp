/*
 * Drives the panel's bank saving, loading and stepping, its slot menu and its module menu as a
 * user would, then checks the processor's slot bank and the files on disk. A panel call leaves a
 * menu or prompt in the catchers, the test answers it with an item id or a text, and the panel
 * carries the result out on the processor. An edited bank shows a trailing * on its name, which
 * many checks use to tell whether something was changed, saved or loaded.
 */
#include "ui/pages/arp/ArpPanel.h"

#include "ArpCatchers.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "sequencer/arp/ArpFactory.h"
#include "support/ProcessorRender.h"
#include "support/ScopedContentRoot.h"
#include "ui/pages/arp/ArpBankFiles.h"
#include "ui/pages/arp/ArpMenuBox.h"
#include "ui/pages/arp/ArpSlotCell.h"

#include <gtest/gtest.h>

namespace arpPanelBanksTest
{

namespace
{
    /** A panel over a fresh processor, its bank folder in a scratch content root. */
    struct ArpBanksRig : ::testing::Test
    {
        ArpBanksRig() { panel.setBounds (0, 0, 1180, 200); }

        juce::File bankFile (const juce::String& name) const
        {
            // Just builds the path. It neither creates the file nor cleans the name, so callers
            // pass the name as it should end up on disk.
            return ArpBankFiles::folder().getChildFile (name + ".tavrinarp");
        }

        /** Saves the current bank as a file of that name, as if typed into the save prompt. */
        void saveAs (const juce::String& name)
        {
            // If the file already exists, the answer leads to a question and nothing is written
            // yet; the caller has to answer that too. A failed ASSERT here leaves this helper
            // alone, and the calling test runs on.
            panel.saveBank();
            ASSERT_TRUE (catchers.name().has_value());
            catchers.name()->answer (1, name);
        }

        /** The bank menu as shown now. */
        const ArpCatchers::Menu& bankMenu()
        {
            // Cleared first, so that a menu caught earlier cannot pass for the one this call
            // should open.
            catchers.menu().reset();
            panel.showBankMenu();
            EXPECT_TRUE (catchers.menu().has_value());
            // The reference points into the catchers' shared state. The next menu shown replaces
            // its contents, so callers finish with one menu before they open another.
            return *catchers.menu();
        }

        // Declared first, so the scratch root is in place before the processor and panel are built
        // and outlives them both. It is named after the running test.
        const ScopedContentRoot root { "ArpPanelBanks", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
        ArpCatchers catchers;
        TavrinAudioProcessor processor;
        ArpPanel panel { processor };
    };

    // The whole bank as text, for comparing two banks at once. Tests compare banks loaded under
    // different names, so this relies on the bank's name not being part of the text.
    juce::String bankState (TavrinAudioProcessor& p)
    {
        return p.arpSlotBank().saveBank().toXmlString();
    }
}

//==============================================================================
TEST_F (ArpBanksRig, SaveProposesANameAndWritesALegalFile)
{
    panel.saveBank();
    ASSERT_TRUE (catchers.name().has_value());
    EXPECT_EQ (catchers.name()->request.title, "Save Arp Bank");
    EXPECT_EQ (catchers.name()->request.message, "Name of the bank (its 12 slots):");
    EXPECT_EQ (catchers.name()->request.text, "My Arp Bank") << "for Init";
    EXPECT_EQ (catchers.name()->request.okText, "Save");

    // Factory index 1 is "Octaves", and one shape step is enough to mark it as changed.
    panel.loadFactoryBank (1);
    panel.stepShape (false, 1);
    ASSERT_EQ (processor.arpSlotBank().bankName(), "Octaves*");
    panel.saveBank();
    EXPECT_EQ (catchers.name()->request.text, "Octaves") << "a changed bank proposes its name without the mark";

    // The outer spaces are trimmed and the characters / and : dropped, so the file and the bank
    // are both called "abc".
    catchers.name()->answer (1, "  a/b:c ");
    const auto file = bankFile ("abc");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor.arpSlotBank().bankName(), "abc");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);
    EXPECT_TRUE (text.contains ("\r\n<TavrinArpBank>") || text.contains ("\r\n<TavrinArpBank\r\n"));
    // With the CR LF pairs removed, a line feed that is left over would belong to a line with the
    // wrong ending.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";

    // Empty after trimming and legalising, or cancelled: nothing is written.
    for (const auto& [result, typed] : { std::pair { 1, juce::String ("  :/ ") }, std::pair { 0, juce::String ("Other") } })
    {
        panel.saveBank();
        catchers.name()->answer (result, typed);
    }
    // The one file is "abc" from above; neither of the two answers added another.
    EXPECT_EQ (ArpBankFiles::list().size(), 1);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "abc");
}

TEST_F (ArpBanksRig, SavingOverAFileAsksFirst)
{
    saveAs ("Mine");
    const auto file = bankFile ("Mine");
    ASSERT_TRUE (file.existsAsFile());
    const auto saved = file.loadFileAsString();

    // The edit makes the bank differ from the file, so a write shows up in the file's text as well
    // as in the name losing its mark.
    panel.stepShape (false, 1);
    ASSERT_EQ (processor.arpSlotBank().bankName(), "Mine*");

    saveAs ("Mine");
    ASSERT_TRUE (catchers.question().has_value());
    EXPECT_EQ (catchers.question()->title, "Save Arp Bank");
    EXPECT_EQ (catchers.question()->question, "\"Mine\" already exists. Replace it?");
    EXPECT_EQ (catchers.question()->okText, "Replace");

    catchers.question()->answer (false);
    EXPECT_EQ (file.loadFileAsString(), saved) << "Cancel leaves the file";
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Mine*") << "and the bank's name";

    // Asks again from the start, since the cancelled question ended that save. The new question
    // takes the place of the old one in the catchers.
    saveAs ("Mine");
    catchers.question()->answer (true);
    EXPECT_NE (file.loadFileAsString(), saved);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Mine");
}

TEST_F (ArpBanksRig, AFailedWriteKeepsTheNameAndSaysSo)
{
    panel.stepShape (false, 1);
    ASSERT_EQ (processor.arpSlotBank().bankName(), "Init*");

    // A file where the folder should be.
    ASSERT_TRUE (ArpBankFiles::folder().getParentDirectory().createDirectory());
    // With a plain file at that path, the folder cannot be made and no bank can be written into
    // it. The parent is created first because this file needs somewhere to go.
    ASSERT_TRUE (ArpBankFiles::folder().replaceWithText ("in the way"));
    saveAs ("Blocked");
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Init*");
    ASSERT_EQ (catchers.messages().size(), 1u);
    EXPECT_EQ (catchers.messages()[0], "Could not write Blocked.tavrinarp");
}

TEST_F (ArpBanksRig, NeverWritesThroughALinkOutOfTheFolder)
{
    const auto outside = ArpBankFiles::folder().getSiblingFile ("outside.txt");
    ASSERT_TRUE (ArpBankFiles::folder().createDirectory());
    ASSERT_TRUE (outside.replaceWithText ("keep me"));
    // The file the call is made on is the target, and the argument is the link to create. The bank
    // folder now has a Link.tavrinarp that leads to a file outside it.
    ASSERT_TRUE (outside.createSymbolicLink (bankFile ("Link"), true));

    saveAs ("Link");
    // The link counts as an existing file, so the question comes first. Even a Replace must then
    // end in a message, with the target's text untouched.
    ASSERT_TRUE (catchers.question().has_value());
    catchers.question()->answer (true);
    EXPECT_EQ (outside.loadFileAsString(), "keep me");
    EXPECT_EQ (catchers.messages().size(), 1u);
}

//==============================================================================
TEST_F (ArpBanksRig, BankMenuLoadsFactoryAndUserBanks)
{
    {
        const auto& shown = bankMenu();
        EXPECT_EQ (shown.target, panel.bankBox.get());
        EXPECT_FALSE (findMenuItem (shown.menu, "(no saved banks yet)")->isEnabled);
        // Factory ids start at 100, so 102 picks index 2, "Gated Chords". The block ends here
        // because later menus overwrite what the reference shows.
        shown.handler (102);
    }
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Gated Chords");
    // The expected text comes from a second processor that loads the same factory bank directly,
    // so the menu path is compared with the plain load.
    EXPECT_EQ (bankState (processor), [] {
        TavrinAudioProcessor fresh;
        fresh.arpSlotBank().loadBank (ArpAdv::factoryBankTree (ArpAdv::factoryBanks()[2]), "x");
        return bankState (fresh);
    }());

    panel.stepShape (false, 1);
    EXPECT_TRUE (findMenuItem (bankMenu().menu, "Gated Chords")->isTicked) << "the mark is ignored";

    saveAs ("Keep");
    // Id 1 is the item that returns to the initial bank, which matches no file; "Keep" must lose
    // its tick although its file still exists.
    bankMenu().handler (1);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Init");
    EXPECT_FALSE (findMenuItem (bankMenu().menu, "Keep")->isTicked);

    // A file that is no bank is refused and the bank stays.
    ASSERT_TRUE (bankFile ("Wrong").replaceWithText ("<TavrinPreset><SLOT shape=\"3\"/></TavrinPreset>"));
    // "Wrong" is well-formed XML with another root element, while "Broken" is cut off in the
    // middle of a tag. The two cover a failed type check and a failed parse.
    ASSERT_TRUE (bankFile ("Broken").replaceWithText ("<TavrinArpBank><SLOT"));
    panel.stepShape (false, 1);
    const auto before = bankState (processor);
    // Opened after the files are written, so that the menu lists them.
    const auto& shown = bankMenu();
    for (const auto* name : { "Broken", "Wrong" })
    {
        const auto* item = findMenuItem (shown.menu, name);
        ASSERT_NE (item, nullptr);
        shown.handler (item->itemID);
    }
    EXPECT_EQ (bankState (processor), before);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Init*");
    ASSERT_EQ (catchers.messages().size(), 2u);
    EXPECT_TRUE (catchers.messages()[1].endsWith ("Wrong.tavrinarp")) << catchers.messages()[1];

    // 0 is what a menu returns when dismissed. 1099 stands for user file index 99, far past the
    // three files there are.
    shown.handler (0);
    shown.handler (1000 + 99);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Init*") << "dismissed or stale results do nothing";
}

TEST_F (ArpBanksRig, StepsThroughFactoryBanksThenFiles)
{
    // A fresh bank is called "Init", which is in neither list, so a forward step starts at the
    // beginning.
    panel.stepBank (1);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Basics") << "from no match forward: the first factory bank";
    panel.stepShape (false, 1);
    panel.stepBank (1);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Octaves") << "a changed bank steps on from its place";

    processor.arpSlotBank().resetBank();
    panel.stepBank (-1);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Trance Plucks") << "no files: back to the last factory bank";

    // A file named like a factory bank; an unreadable file is passed over.
    saveAs ("Octaves");
    // The order is now the five factory banks, then Bad, Octaves and Zed once the file below is
    // written. Two entries are called "Octaves", one factory and one user.
    saveAs ("Zed");
    ASSERT_TRUE (bankFile ("Bad").replaceWithText ("not xml"));
    // The bank's place is found by name, and the factory list is searched first. From "Octaves"
    // the next step is therefore "Gated Chords", not "Zed".
    panel.loadFactoryBank (1);
    panel.stepBank (1);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Gated Chords");

    processor.arpSlotBank().resetBank();
    panel.stepBank (-1);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Zed") << "back from no match: the last file";
    // This load comes from the user file, but the bank then carries the plain name "Octaves". The
    // next step back counts from factory index 1 and lands on index 0, "Basics".
    panel.stepBank (-1);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Octaves") << "the user file of that name";
    panel.stepBank (-1);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Basics") << "which then counts from the factory bank";

    ASSERT_TRUE (bankFile ("Octaves").deleteFile());
    processor.arpSlotBank().resetBank();
    // The first step goes to "Zed". The second meets Bad, which cannot be read, and moves on in
    // the same direction to "Trance Plucks".
    panel.stepBank (-1);
    panel.stepBank (-1);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Trance Plucks") << "Bad is passed over";
    panel.stepBank (1);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Zed") << "forward too";
}

//==============================================================================
TEST_F (ArpBanksRig, SlotMenuCopiesPastesAndErasesOneSlot)
{
    panel.loadFactoryBank (0);
    processor.arpSlotBank().renameSlot (1, "Walk");
    auto pattern = ArpAdv::makePattern ("Mine", 2.0);
    pattern.addNote (64, 0.0, 0.5, 100.0f);
    processor.arpSlotBank().setPattern (1, pattern, true);
    // Switched on to show that Paste and Erase touch the chosen slot alone, even while edits are
    // set to reach the others.
    processor.arpSlotBank().setEditAll (true);

    panel.slotMenu (1);
    ASSERT_TRUE (catchers.menu().has_value());
    EXPECT_FALSE (findMenuItem (catchers.menu()->menu, "Paste")->isEnabled);
    // The handler is called with the id of a disabled item, so it has to check for a copied slot
    // itself and cannot lean on the menu.
    catchers.menu()->handler (3);
    EXPECT_FALSE (panel.hasCopy) << "Paste does nothing before a Copy";
    catchers.menu()->handler (2);
    ASSERT_TRUE (panel.hasCopy);

    panel.slotMenu (7);
    EXPECT_TRUE (findMenuItem (catchers.menu()->menu, "Paste")->isEnabled);
    // A snapshot of the neighbouring slot, taken before the paste, to prove afterwards that it did
    // not change.
    const auto others = processor.arpSlotBank().slot (6);
    catchers.menu()->handler (3);
    // A paste carries three things over: the parameters, the stored name and the pattern. They are
    // checked one by one, because a copy of the parameters alone would lose the rest.
    EXPECT_EQ (processor.arpSlotBank().slot (7), processor.arpSlotBank().slot (1));
    EXPECT_EQ (processor.arpSlotBank().storedSlotName (7), "Walk");
    EXPECT_EQ (processor.arpSlotBank().pattern (7).name, "Mine");
    EXPECT_EQ (processor.arpSlotBank().pattern (7).notes.size(), 1u);
    EXPECT_EQ (processor.arpSlotBank().slot (6), others) << "EDIT ALL does not reach the slot menu";

    panel.slotMenu (7);
    catchers.menu()->handler (4);
    // Erase puts the same three things back: default parameters, an empty name and a pattern
    // called "Init".
    EXPECT_EQ (processor.arpSlotBank().slot (7), ArpAdv::SlotParams {});
    EXPECT_EQ (processor.arpSlotBank().storedSlotName (7), "");
    EXPECT_EQ (processor.arpSlotBank().pattern (7).name, "Init");
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Basics*");

    panel.slotMenu (0);
    catchers.menu()->handler (5);
    EXPECT_TRUE (processor.arpSlotBank().showNames());
    panel.slotMenu (0);
    EXPECT_TRUE (findMenuItem (catchers.menu()->menu, "Show Pattern Names")->isTicked);
}

TEST_F (ArpBanksRig, RenamePromptTrimsAndCancelKeeps)
{
    processor.arpSlotBank().renameSlot (2, "Old");
    // Slots are counted from 0 in code and from 1 in texts, so index 2 is shown as slot 3.
    panel.handleSlotMenu (2, 1);
    ASSERT_TRUE (catchers.name().has_value());
    EXPECT_EQ (catchers.name()->request.title, "Rename Slot");
    EXPECT_EQ (catchers.name()->request.message, "Name of slot 3 (empty = its shape):");
    EXPECT_EQ (catchers.name()->request.text, "Old");
    EXPECT_EQ (catchers.name()->associated, &panel);

    catchers.name()->answer (0, "Ignored");
    EXPECT_EQ (processor.arpSlotBank().storedSlotName (2), "Old");
    // The caught answer can be called again and still applies to slot index 2, so one prompt
    // serves for several inputs.
    catchers.name()->answer (1, "  Lead  ");
    EXPECT_EQ (processor.arpSlotBank().storedSlotName (2), "Lead");
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Init") << "a name gives no mark";
    // A blank text clears the stored name, and slotName then falls back to the name of the slot's
    // shape, "Up".
    catchers.name()->answer (1, "   ");
    EXPECT_EQ (processor.arpSlotBank().slotName (2), "Up");

    // The panel gone, the answer does nothing.
    auto gone = std::make_unique<ArpPanel> (processor);
    gone->renameSlot (4);
    gone.reset();
    catchers.name()->answer (1, "Late");
    EXPECT_EQ (processor.arpSlotBank().storedSlotName (4), "");
}

TEST_F (ArpBanksRig, ModuleMenuLocksAndSetsTheTriggerOctave)
{
    panel.showModuleMenu();
    ASSERT_TRUE (catchers.menu().has_value());
    EXPECT_EQ (catchers.menu()->target, &panel.moduleButton);
    catchers.menu()->handler (1);
    EXPECT_TRUE (processor.arpSlotBank().locked());
    // 206 is the sixth octave after Off, stored as 5, and 200 is Off, stored as -1.
    catchers.menu()->handler (206);
    EXPECT_EQ (processor.arpSlotBank().triggerOctave(), 5);
    catchers.menu()->handler (200);
    EXPECT_EQ (processor.arpSlotBank().triggerOctave(), -1);
    // Neither of these ids may change the lock or the octave: 0 is a dismissed menu, and 3 is no
    // octave item.
    catchers.menu()->handler (3);
    catchers.menu()->handler (0);
    EXPECT_EQ (processor.arpSlotBank().triggerOctave(), -1);
    EXPECT_TRUE (processor.arpSlotBank().locked());
    // The value must also reach the state tree, not just the slot bank's getter.
    EXPECT_EQ ((int) processor.apvts.state.getChildWithName ("ARPADV").getProperty ("trigOct"), -1);
}

//==============================================================================
TEST_F (ArpBanksRig, SavedBankComesBackFromTheUserMenuAndTriggerKeysLaunch)
{
    panel.loadFactoryBank (3);
    // The edits cover a slot parameter, a slot name and a pattern, so the round trip through the
    // file shows if one of these kinds is lost.
    panel.slotCells[0]->setTranspose (7);
    processor.arpSlotBank().renameSlot (4, "Sparkle");
    auto pattern = ArpAdv::makePattern ("Steps", 4.0);
    pattern.addNote (62, 1.0, 1.5, 90.0f);
    processor.arpSlotBank().setPattern (6, pattern, true);
    ASSERT_EQ (processor.arpSlotBank().bankName(), "Random Fun*");
    const auto saved = bankState (processor);

    saveAs ("Live Set");
    // Back to the initial bank, so that the comparison below can succeed only if the file really
    // restores the edits. The assertion after it confirms that the bank did change.
    bankMenu().handler (1);
    ASSERT_NE (bankState (processor), saved);

    const auto& shown = bankMenu();
    const auto* item = findMenuItem (shown.menu, "Live Set");
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->itemID, 1000);
    shown.handler (item->itemID);
    EXPECT_EQ (bankState (processor), saved);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Live Set");
    EXPECT_EQ (processor.arpSlotBank().storedSlotName (4), "Sparkle");
    EXPECT_EQ (processor.arpSlotBank().slot (0).transp, 7);

    // Trigger octave C3: note 62 launches slot 3 (index 2) through the block callback.
    panel.handleModuleMenu (206);
    processor.prepareToPlay (ProcessorRender::rate, ProcessorRender::blockSize);
    // Writes the raw value that the audio code reads, so the arpeggiator is on from the first
    // block without going through the host's parameter path.
    processor.apvts.getRawParameterValue ("arpAdvOn")->store (1.0f);
    juce::AudioBuffer<float> block (2, ProcessorRender::blockSize);
    auto midi = ProcessorRender::noteOn (62);
    processor.processBlock (block, midi);
    // The note-on must not be sent twice, so the second block starts with an empty buffer.
    midi.clear();
    processor.processBlock (block, midi);
    EXPECT_EQ (processor.arpStatus().currentSlot.load(), 2);
}

} // namespace arpPanelBanksTest

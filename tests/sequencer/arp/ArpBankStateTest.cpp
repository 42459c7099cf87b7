/*
 * Saves an arpeggiator bank and its panel settings into ValueTrees and a file, and checks what
 * comes back. The same sample bank feeds the round trips: through the plugin state with writeState
 * and readState, through a bare bank tree with bankToTree and bankFromTree, and through a bank
 * file. Other cases feed hand-made trees with absent, surplus, out-of-range or older values to pin
 * down the fallbacks of the readers.
 */
#include "sequencer/arp/ArpFiles.h"

#include <gtest/gtest.h>

namespace arpBankStateTest
{

using namespace ArpAdv;

namespace
{
    // Starts from reset content and changes only slots 2, 7 and 11, so a reader that mixes up
    // slots or falls back to defaults is noticed. Pattern 11 gets 3 notes because a default
    // pattern has 16.
    BankContent sampleContent()
    {
        BankContent content;
        content.reset();
        content.bank[2].shape = patternMode;
        content.bank[2].rate = 9;
        content.bank[7].transp = -5;
        content.names[2] = "Steps";
        content.patterns[2].name = "Two";
        content.patterns[2].wrap = 1;
        content.patterns[11].notes.resize (3);
        return content;
    }

    // Settings and names are compared in full, but patterns only by name, note count and wrap. A
    // change in a single note's pitch or length would not show here.
    void expectSameSlots (const BankContent& a, const BankContent& b)
    {
        EXPECT_EQ (a.bank, b.bank);
        EXPECT_EQ (a.names, b.names);
        for (size_t i = 0; i < 12; ++i)
        {
            EXPECT_EQ (a.patterns[i].name, b.patterns[i].name) << i;
            EXPECT_EQ (a.patterns[i].notes.size(), b.patterns[i].notes.size()) << i;
            EXPECT_EQ (a.patterns[i].wrap, b.patterns[i].wrap) << i;
        }
    }
}

TEST (ArpBankState, StateRoundTripsAndWritingTwiceLeavesOneChildLast)
{
    juce::ValueTree state ("PARAMS");
    // ARPADV starts in front of CLIPADV, so the checks below can tell that writing moves it to the
    // end.
    state.appendChild (juce::ValueTree ("ARPADV"), nullptr);
    state.appendChild (juce::ValueTree ("CLIPADV"), nullptr);

    const auto content = sampleContent();
    PanelSettings settings;
    settings.bankName = "Mine*";
    settings.selected = 2;
    settings.launchQuant = 4;
    settings.editAll = true;
    settings.midiOut = 2;
    settings.trigOct = -1;
    settings.lock = true;
    settings.showNames = true;

    writeState (state, content, settings);
    // The second write must replace the first one's child; appending another would give three
    // children.
    writeState (state, content, settings);
    ASSERT_EQ (state.getNumChildren(), 2);
    EXPECT_TRUE (state.getChild (0).hasType ("CLIPADV"));
    const auto child = state.getChild (1);
    ASSERT_TRUE (child.hasType ("ARPADV"));

    // Both the names and their order are fixed. The bank name is stored under "bank".
    const char* order[] = { "bank", "selected", "launchQuant", "editAll", "midiOut", "trigOct", "lock", "showNames" };
    ASSERT_EQ (child.getNumProperties(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (child.getPropertyName (i).toString(), order[i]);
    ASSERT_EQ (child.getNumChildren(), 12);
    EXPECT_TRUE (child.getChild (0).hasType ("SLOT"));
    EXPECT_TRUE (child.getChild (0).getChild (0).hasType ("CLIP"));

    // These start out fresh, so the values checked below, which were set on the written settings,
    // have to come from the tree.
    BankContent read;
    PanelSettings readSettings;
    readState (state, read, readSettings);
    expectSameSlots (read, content);
    EXPECT_EQ (readSettings.bankName, "Mine*");
    EXPECT_EQ (readSettings.selected, 2);
    EXPECT_EQ (readSettings.launchQuant, 4);
    EXPECT_TRUE (readSettings.editAll);
    EXPECT_EQ (readSettings.midiOut, 2);
    EXPECT_EQ (readSettings.trigOct, -1);
    EXPECT_TRUE (readSettings.lock);
    EXPECT_TRUE (readSettings.showNames);
}

TEST (ArpBankState, ReaderClampsAndConvertsLegacyQuant)
{
    // Builds a state holding just the given properties, or no ARPADV child at all, and returns the
    // settings read from it. Lock is set beforehand so that a test can see whether the reader
    // leaves it alone.
    const auto read = [] (std::initializer_list<std::pair<const char*, juce::var>> properties, bool withChild = true)
    {
        juce::ValueTree state ("PARAMS");
        if (withChild)
        {
            juce::ValueTree child ("ARPADV");
            for (const auto& [key, value] : properties)
                child.setProperty (key, value, nullptr);
            state.appendChild (child, nullptr);
        }
        BankContent content;
        PanelSettings settings;
        settings.lock = true;
        readState (state, content, settings);
        return settings;
    };

    // The older "quant" is converted to the newer numbering, even when stored as text: 3 becomes
    // 12.
    EXPECT_EQ (read ({ { "quant", "3" } }).launchQuant, 12);
    EXPECT_EQ (read ({}).launchQuant, 14) << "older default quant 1";
    // A state without the child gives 11, unlike an empty child, which counts as older data and
    // gives 14.
    EXPECT_EQ (read ({}, false).launchQuant, 11);
    // When both are present launchQuant wins: 99 is clamped to 14, whereas the older quant of 3
    // would have given 12.
    EXPECT_EQ (read ({ { "launchQuant", 99 }, { "quant", 3 } }).launchQuant, 14);

    // Each value lies outside its range and ends at the nearest limit; selected 12 becomes 11, the
    // last of the twelve slots.
    const auto clamped = read ({ { "trigOct", "-5" }, { "midiOut", "7" }, { "selected", "12" } });
    EXPECT_EQ (clamped.trigOct, -1);
    EXPECT_EQ (clamped.midiOut, 2);
    EXPECT_EQ (clamped.selected, 11);
    EXPECT_TRUE (clamped.lock) << "lock keeps its value when not stored";
    EXPECT_FALSE (read ({ { "lock", false } }).lock);
    EXPECT_EQ (read ({}).bankName, "Init");
}

TEST (ArpBankState, BankTreeLoadsByPosition)
{
    const auto content = sampleContent();
    const auto tree = bankToTree (content);
    EXPECT_TRUE (tree.hasType ("TavrinArpBank"));
    // The bank tree carries only slots; the panel settings are kept out of it.
    EXPECT_EQ (tree.getNumProperties(), 0);

    BankContent read;
    bankFromTree (tree, read);
    expectSameSlots (read, content);

    // The root's type name is not checked when loading, since slots are matched by their position.
    juce::ValueTree three ("Anything");
    for (int i = 0; i < 3; ++i)
        three.appendChild (tree.getChild (i).createCopy(), nullptr);
    // Slot 2 still loads its settings and name, while its pattern falls back to the default
    // "Init".
    three.getChild (2).removeAllChildren (nullptr);   // a slot without its pattern
    bankFromTree (three, read);
    EXPECT_EQ (read.bank[2], content.bank[2]);
    EXPECT_EQ (read.names[2], "Steps");
    EXPECT_EQ (read.patterns[2].name, "Init");
    // Slots past the third are absent from the tree and return to their defaults. The earlier load
    // had left transp -5 in slot 7 and 3 notes in pattern 11, so nothing old may survive.
    EXPECT_EQ (read.bank[7], SlotParams {});
    EXPECT_EQ (read.patterns[11].notes.size(), 16u);

    auto fourteen = tree.createCopy();
    juce::ValueTree extra ("SLOT");
    slotToTree (SlotParams {}, "extra", extra);
    // A ValueTree can have only one parent, so each appended child needs its own copy.
    fourteen.appendChild (extra.createCopy(), nullptr);
    fourteen.appendChild (extra.createCopy(), nullptr);
    // The thirteenth and fourteenth children are ignored.
    bankFromTree (fourteen, read);
    expectSameSlots (read, content);

    // An invalid tree is accepted and gives a bank of defaults.
    bankFromTree ({}, read);
    EXPECT_EQ (read.bank, Bank {});
}

TEST (ArpBankState, BankFileRoundTrip)
{
    // This only picks an unused name and creates nothing, so the write below also has to make the
    // folder.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ArpBankTest", "", false);
    const auto file = folder.getChildFile (juce::String ("Bank") + bankFileExtension);
    const auto content = sampleContent();
    // The file functions return an error text; an empty one means success.
    ASSERT_TRUE (writeBankFile (file, content).isEmpty());

    juce::ValueTree tree;
    ASSERT_TRUE (readBankFile (file, tree).isEmpty());
    EXPECT_TRUE (tree.hasType ("TavrinArpBank"));
    BankContent read;
    bankFromTree (tree, read);
    expectSameSlots (read, content);

    EXPECT_TRUE (readBankFile (folder.getChildFile ("missing.tavrinarp"), tree).startsWith ("Could not open the file"));
    folder.deleteRecursively();
}

} // namespace arpBankStateTest

/*
 * Checks how the twelve clips and the bank settings are saved in the plugin state, and how a bank
 * tree with clips alone is handled. Writing replaces any earlier CLIPADV children with one
 * complete child at the end, and reading takes clips and settings from it or falls back to
 * defaults. The lock is the exception: it keeps its current value unless the state stores one. The
 * last test covers the names shown for clips and the star that marks a changed bank.
 */
#include "sequencer/clip/ClipBankState.h"

#include <gtest/gtest.h>

namespace clipBankStateTest
{

using namespace ClipAdv;

namespace
{
    // Only the name is set, which is enough to tell which clip landed in which slot.
    juce::ValueTree namedClip (const juce::String& name)
    {
        Clip clip;
        clip.name = name;
        return clipToTree (clip);
    }

    /** A bank tree holding n named "CLIP" children ("c0", "c1", ...), with a stray child
        after the first when stray is set. */
    juce::ValueTree bankWith (const juce::Identifier& type, int n, bool stray)
    {
        juce::ValueTree tree (type);
        for (int i = 0; i < n; ++i)
        {
            tree.appendChild (namedClip ("c" + juce::String (i)), nullptr);
            if (stray && i == 0)
                tree.appendChild (juce::ValueTree ("N"), nullptr);
        }
        return tree;
    }
}

TEST (ClipBankState, WriteAppendsOneCompleteChildLast)
{
    // Two old CLIPADV children surround a foreign one. Both must go, while ARPADV stays and moves
    // to the front.
    juce::ValueTree state ("PARAMS");
    state.appendChild (juce::ValueTree ("CLIPADV"), nullptr);
    state.appendChild (juce::ValueTree ("ARPADV"), nullptr);
    state.appendChild (juce::ValueTree ("CLIPADV"), nullptr);

    ClipArray clips;
    clips[4].name = "Five";
    BankSettings settings;
    // These values differ from what a state without a CLIPADV child gives, so a setting that was
    // not stored would show up after reading.
    settings.bankName = "Mine*";
    settings.selected = 4;
    settings.lock = true;
    settings.trigOct = -1;
    settings.preview = 2;
    settings.metronome = false;

    writeBankState (state, clips, settings);

    ASSERT_EQ (state.getNumChildren(), 2);
    EXPECT_TRUE (state.getChild (0).hasType ("ARPADV"));
    const auto child = state.getChild (1);
    ASSERT_TRUE (child.hasType ("CLIPADV"));

    const char* order[] = { "bank", "selected", "poly", "editAll", "lock", "trigOct", "showMacros", "preview",
                            "extend", "metronome" };
    ASSERT_EQ (child.getNumProperties(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (child.getPropertyName (i).toString(), order[i]);

    // All twelve clips are written, including the unnamed ones, because a clip's place among the
    // children is its slot number.
    ASSERT_EQ (child.getNumChildren(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE (child.getChild (i).hasType ("CLIP")) << i;
    EXPECT_EQ (child.getChild (4)["name"].toString(), "Five");

    ClipArray readClips;
    BankSettings read;
    readBankState (state, readClips, read);
    EXPECT_EQ (read.bankName, "Mine*");
    EXPECT_EQ (read.selected, 4);
    EXPECT_TRUE (read.lock);
    EXPECT_EQ (read.trigOct, -1);
    EXPECT_EQ (read.preview, 2);
    EXPECT_FALSE (read.metronome);
    EXPECT_EQ (readClips[4].name, "Five");
}

TEST (ClipBankState, MissingChildGivesDefaultsAndKeepsLock)
{
    ClipArray clips;
    clips[0].name = "Old";
    BankSettings settings;
    settings.bankName = "Old*";
    settings.lock = true;
    settings.selected = 7;
    // Every setting starts away from its default, so the checks below prove that reading resets
    // old values rather than just leaving them.
    settings.poly = settings.extend = settings.editAll = settings.showMacros = true;
    settings.trigOct = 5;
    settings.preview = 3;
    settings.metronome = false;

    // The clips are cleared too: a state without the child does not keep the bank that was loaded
    // before.
    readBankState (juce::ValueTree ("PARAMS"), clips, settings);

    EXPECT_TRUE (clips[0].name.isEmpty());
    EXPECT_EQ (settings.bankName, "Init");
    EXPECT_TRUE (settings.lock);
    EXPECT_EQ (settings.selected, 0);
    EXPECT_FALSE (settings.poly || settings.extend || settings.editAll || settings.showMacros);
    EXPECT_EQ (settings.trigOct, 0);
    EXPECT_EQ (settings.preview, -1);
    EXPECT_TRUE (settings.metronome);

    // A child without a lock attribute keeps the current lock too.
    juce::ValueTree state ("PARAMS");
    state.appendChild (juce::ValueTree ("CLIPADV"), nullptr);
    settings.lock = true;
    readBankState (state, clips, settings);
    EXPECT_TRUE (settings.lock);
}

TEST (ClipBankState, AttributesAreClamped)
{
    struct Case { const char* id; juce::var value; int selected; int trigOct; int preview; };
    // Each case stores a single attribute, so the other two columns show the defaults 0, 0 and -1.
    // The selected clip is held within 0 to 11 and trigOct within -1 to 10. Text that is no number
    // gives 0 for trigOct, and a preview of 40 is kept.
    const Case cases[] = {
        { "selected", 15, 11, 0, -1 },
        { "selected", -3, 0, 0, -1 },
        { "trigOct", 14, 0, 10, -1 },
        { "trigOct", -7, 0, -1, -1 },
        { "trigOct", "nan", 0, 0, -1 },
        { "preview", 40, 0, 0, 40 },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree state ("PARAMS");
        juce::ValueTree child ("CLIPADV");
        child.setProperty (c.id, c.value, nullptr);
        state.appendChild (child, nullptr);

        ClipArray clips;
        BankSettings settings;
        readBankState (state, clips, settings);
        EXPECT_EQ (settings.selected, c.selected) << c.id << " " << c.value.toString();
        EXPECT_EQ (settings.trigOct, c.trigOct) << c.id << " " << c.value.toString();
        EXPECT_EQ (settings.preview, c.preview) << c.id << " " << c.value.toString();
    }
}

TEST (ClipBankState, ClipChildrenFillSlotsInOrder)
{
    struct Case { int children; bool stray; int named; };
    // Children after the twelfth clip are ignored. A stray child uses up no slot: with three clips
    // and a stray after c0, c1 still lands in slot 1. In the case of 13 clips and a stray, c0 to
    // c11 fill the bank.
    const Case cases[] = { { 14, false, 12 }, { 3, false, 3 }, { 3, true, 3 }, { 13, true, 12 }, { 0, false, 0 } };

    for (const auto& c : cases)
        for (const auto* type : { "CLIPADV", "TavrinClipBank" })
        {
            const auto tree = bankWith (type, c.children, c.stray);
            ClipArray clips;

            if (juce::String (type) == "CLIPADV")
            {
                juce::ValueTree state ("PARAMS");
                state.appendChild (tree, nullptr);
                BankSettings settings;
                readBankState (state, clips, settings);
            }
            else
            {
                clips = clipsFromBankTree (tree);
            }

            // Slots beyond the named clips must be empty, so a short bank leaves nothing
            // undefined.
            for (int i = 0; i < 12; ++i)
                EXPECT_EQ (clips[(size_t) i].name, i < c.named ? "c" + juce::String (i) : juce::String())
                    << type << " children " << c.children << " stray " << c.stray << " slot " << i;
        }
}

TEST (ClipBankState, BankTreeHoldsOnlyTheTwelveClips)
{
    ClipArray clips;
    clips[11].name = "Last";
    const auto tree = bankToTree (clips);
    EXPECT_TRUE (tree.hasType ("TavrinClipBank"));
    // No properties means that the settings, such as selection and lock, do not travel with this
    // tree.
    EXPECT_EQ (tree.getNumProperties(), 0);
    ASSERT_EQ (tree.getNumChildren(), 12);
    EXPECT_EQ (clipsFromBankTree (tree)[11].name, "Last");
}

TEST (ClipBankState, DisplayNamesAndChangeMark)
{
    ClipArray clips;
    struct Case { int index; const char* expected; };
    // Indexes are limited to 0 to 11 and an unnamed clip shows its number counted from 1, so -3
    // gives "1" and 40 gives "12".
    const Case unnamed[] = { { -3, "1" }, { 0, "1" }, { 5, "6" }, { 40, "12" } };
    for (const auto& c : unnamed)
        EXPECT_EQ (clipDisplayName (clips, c.index), c.expected) << c.index;

    clips[0].name = "Kick";
    clips[11].name = "Outro";
    EXPECT_EQ (clipDisplayName (clips, -3), "Kick");
    EXPECT_EQ (clipDisplayName (clips, 40), "Outro");

    juce::String name ("Init");
    // Marking is repeatable: a name that already ends in a star gets no second one, so each edit
    // can call it.
    for (int i = 0; i < 3; ++i)
        markBankChanged (name);
    EXPECT_EQ (name, "Init*");
}

} // namespace clipBankStateTest

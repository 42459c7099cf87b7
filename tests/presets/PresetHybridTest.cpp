/*
 * Checks blending the live sound with another preset by an amount from 0 to 1. The fixture builds
 * a second processor, moves its parameters away from their defaults and saves a trimmed copy of
 * its state as the other preset. After a call to hybridize, valuesTaken() counts the stored
 * parameters that reached the live sound, and treesTaken() tells whether the matrix, LFO shapes
 * and sequencer steps came along. The tests cover both ends of the range, the middle, a preset
 * that lacks one tree, and files that cannot be read.
 */
#include "PresetTestRig.h"
#include "engine/mod/ModShape.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"

namespace presetHybridTest
{

namespace
{
    /** The live processor at its defaults with a matrix slot, and another preset, "PD - Glass
        Pad", whose 1000 stored parameters all differ from ours and whose matrix, LFO shapes
        and sequencer steps are its own. */
    struct PresetHybrid : PresetTestRig
    {
        TavrinAudioProcessor other;
        // The state as saved to the file, kept as the reference for what a hybrid should have
        // taken.
        juce::ValueTree theirs;
        juce::File otherFile;
        PresetEntry otherEntry;

        PresetHybrid()
        {
            (void) p.modMatrix().addSlot (0, p.modMatrix().findDestination ("fltCutoff"), 0.5f);
            p.apvts.state.setProperty ("uiPage", 2, nullptr);
            // Called for its side effect: it writes the current parameter values into the state
            // tree.
            p.apvts.copyState();

            for (auto* parameter : other.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    ranged->setValueNotifyingHost (ranged->getDefaultValue() < 0.5f ? 0.9f : 0.1f);
            (void) other.modMatrix().addSlot (3, other.modMatrix().findDestination ("fltReso"), -0.25f);
            other.lfoShapes().setShape (0, { { 0.0f, 1.0f, 0.0f }, { 0.5f, 0.2f, 0.0f }, { 1.0f, 1.0f, 0.0f } });
            other.apvts.state.getOrCreateChildWithName ("SEQSTEPS", nullptr).setProperty ("steps", "1,60,100,1", nullptr);

            theirs = other.apvts.copyState();
            stripUiProperties (theirs);
            const auto ours = p.apvts.copyState();
            int kept = 0;
            // Walks backwards so that removing a child does not shift the ones still to be
            // visited.
            for (int i = theirs.getNumChildren(); --i >= 0;)
            {
                const auto child = theirs.getChild (i);
                if (! child.hasType ("PARAM"))
                    continue;
                const auto mine = ours.getChildWithProperty ("id", child["id"]);
                // A value equal to ours would count as taken even if nothing had been copied, so
                // it is removed. So are parameters we do not have and any beyond the first 1000.
                if (kept < 1000 && mine.isValid() && (double) mine["value"] != (double) child["value"])
                    ++kept;
                else
                    theirs.removeChild (i, nullptr);
            }
            // Guards the counts in the tests, which rely on exactly 1000 differing parameters.
            EXPECT_EQ (kept, 1000);

            otherFile = getUserPresetsFolder().getChildFile ("Glass.tavrin");
            EXPECT_TRUE (writePresetFile (otherFile, theirs, { "PD - Glass Pad", "Someone", "Pad", "glassy", "glass,soft", "n" }));
            // Only the path is filled in, so the name, category and tags of a hybrid have to come
            // from reading the file.
            otherEntry.file = otherFile;
        }

        /** How many of the other's stored parameters the live sound now has. */
        int valuesTaken()
        {
            const auto live = p.apvts.copyState();
            int taken = 0;
            for (const auto& child : theirs)
                if (child.hasType ("PARAM"))
                    if (std::abs ((double) live.getChildWithProperty ("id", child["id"])["value"] - (double) child["value"]) < 1.0e-4)
                        ++taken;
            return taken;
        }

        bool treesTaken()
        {
            for (auto* type : { "MODS", "LFOSHAPES", "SEQSTEPS" })
                if (! p.apvts.state.getChildWithName (type).isEquivalentTo (theirs.getChildWithName (type)))
                    return false;
            return true;
        }
    };
}

TEST_F (PresetHybrid, AmountZeroRenamesOnlyAndAmountOneTakesEverythingShared)
{
    // Gives the sound a file of its own first. The hybrid must then let go of it, so that the
    // current preset file ends up as an empty File.
    save ("Mine");
    const auto before = p.apvts.copyState().getChildWithName ("MODS");

    manager.hybridize (otherEntry, 0.0f);
    EXPECT_EQ (valuesTaken(), 0);
    EXPECT_TRUE (p.apvts.state.getChildWithName ("MODS").isEquivalentTo (before));
    const auto info = manager.getCurrentInfo();
    EXPECT_EQ (info.name, "Hybrid");
    EXPECT_EQ (info.author, "");
    EXPECT_EQ (info.category, "Pad");
    EXPECT_EQ (info.tags, "glass,soft");
    EXPECT_EQ (info.notes, "");
    EXPECT_EQ (info.description, "Hybrid of the previous sound and PD - Glass Pad");
    EXPECT_TRUE (manager.isModified());
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File());

    // Counted after the first hybrid, so the later check shows that one call adds exactly one
    // snapshot.
    const auto snapshots = manager.getHistory().size();
    manager.hybridize (otherEntry, 1.0f);
    EXPECT_EQ (valuesTaken(), 1000);
    EXPECT_TRUE (treesTaken());
    EXPECT_EQ (manager.getHistory().size(), snapshots + 1);
    EXPECT_EQ ((int) p.apvts.state["uiPage"], 2) << "the editor keeps its page";
}

TEST_F (PresetHybrid, HalfTakesTheTreesAndAboutHalfTheValues)
{
    manager.hybridize (otherEntry, 0.5f);
    const auto taken = valuesTaken();
    // The band is wide on purpose of stability: if each of the 1000 values were an even,
    // independent draw, the spread would be about 16 around 500, and 150 away would be more than
    // nine times that.
    EXPECT_GT (taken, 350);
    EXPECT_LT (taken, 650);
    // The trees are not blended or drawn by chance here: at one half they must arrive whole.
    EXPECT_TRUE (treesTaken());
}

TEST_F (PresetHybrid, AMissingTreeKeepsOursAndAnUnreadableOtherChangesNothing)
{
    // A ValueTree is a shared handle, so removing a child from theirs directly would also change
    // the reference used below.
    auto withoutMods = theirs.createCopy();
    withoutMods.removeChild (withoutMods.getChildWithName ("MODS"), nullptr);
    const auto file = getUserPresetsFolder().getChildFile ("NoMods.tavrin");
    ASSERT_TRUE (writePresetFile (file, withoutMods, { "No Mods" }));
    const auto ours = p.apvts.copyState().getChildWithName ("MODS");

    PresetEntry entry;
    entry.file = file;
    // With the amount at 1 everything available is taken, so a matrix that stays ours can only be
    // due to the missing tree.
    manager.hybridize (entry, 1.0f);
    EXPECT_TRUE (p.apvts.state.getChildWithName ("MODS").isEquivalentTo (ours));
    EXPECT_TRUE (p.apvts.state.getChildWithName ("SEQSTEPS").isEquivalentTo (theirs.getChildWithName ("SEQSTEPS")));

    const auto before = p.apvts.copyState();
    const auto snapshots = manager.getHistory().size();
    // Clears what the successful hybrid announced, so the final check covers only the failed
    // calls.
    changesSince();
    const auto broken = getUserPresetsFolder().getChildFile ("Broken.tavrin");
    // The text breaks off inside a tag, so the file exists but does not parse. The second target
    // does not exist at all.
    broken.replaceWithText ("<TavrinPreset name=\"Broken\"><PARAMS");
    for (const auto& target : { broken, getUserPresetsFolder().getChildFile ("Missing.tavrin") })
    {
        PresetEntry bad;
        bad.file = target;
        manager.hybridize (bad, 1.0f);
        // Compares the whole state, so a partly applied hybrid or a changed preset name would show
        // as well.
        EXPECT_TRUE (p.apvts.copyState().isEquivalentTo (before));
        EXPECT_EQ (manager.getHistory().size(), snapshots);
    }
    EXPECT_EQ (changesSince(), 0);
}

} // namespace presetHybridTest

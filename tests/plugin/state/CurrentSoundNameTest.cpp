/*
 * Checks that the sound's name follows the presetName property of the patch tree and falls back to
 * "Init" when there is none. The first test drives the name holder on a bare tree; the others go
 * through the processor's program name, with presets saved and loaded by the test rig. The last
 * one reads the name on a second thread while presets load on this one.
 */
#include "plugin/state/CurrentSoundName.h"
#include "presets/PresetTestRig.h"

#include <atomic>
#include <thread>

namespace currentSoundNameTest
{

TEST (CurrentSoundName, FollowsTheNamePropertyAndEveryReplacementOfTheTree)
{
    juce::ValueTree tree ("PARAMS");
    const CurrentSoundName name (tree);
    EXPECT_EQ (name.get(), "Init");

    tree.setProperty ("presetName", "Glass Pad", nullptr);
    EXPECT_EQ (name.get(), "Glass Pad");

    // Another child's property of that name is not the sound's.
    tree.appendChild (juce::ValueTree ("PARAM"), nullptr);
    // A ValueTree's listeners also hear of changes in its children, so the holder has to tell the
    // root's property from a child's.
    tree.getChild (0).setProperty ("presetName", "child", nullptr);
    EXPECT_EQ (name.get(), "Glass Pad");

    // A state swapped in wholesale, as a restore does, brings its own name or none.
    juce::ValueTree restored ("PARAMS");
    restored.setProperty ("presetName", "Bass One", nullptr);
    // Assigning to the variable points it at another tree without any property change, so the
    // holder must notice the redirection itself.
    tree = restored;
    EXPECT_EQ (name.get(), "Bass One");
    tree = juce::ValueTree ("PARAMS");
    EXPECT_EQ (name.get(), "Init");

    // A name of nothing but spaces counts as no name.
    tree.setProperty ("presetName", "  ", nullptr);
    EXPECT_EQ (name.get(), "Init");
    tree.setProperty ("presetName", "Lead", nullptr);
    tree.removeProperty ("presetName", nullptr);
    EXPECT_EQ (name.get(), "Init");
}

using ProgramName = PresetTestRig;

TEST_F (ProgramName, IsTheSoundsNameOrInit)
{
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "Init");

    const auto file = save ("Glass Pad");
    // Back to "Init" first, so that the name seen after the load can only have come from the file.
    manager.initSound (true);
    EXPECT_EQ (p.getProgramName (0), "Init");
    ASSERT_TRUE (manager.loadPreset (file));
    EXPECT_EQ (p.getProgramName (0), "Glass Pad");
    EXPECT_EQ (p.getNumPrograms(), 1);

    // A host restore carries the name into a fresh instance, and an unnamed state is Init.
    juce::MemoryBlock named;
    p.getStateInformation (named);
    TavrinAudioProcessor fresh;
    fresh.setStateInformation (named.getData(), (int) named.getSize());
    EXPECT_EQ (fresh.getProgramName (0), "Glass Pad");

    TavrinAudioProcessor unnamed;
    juce::MemoryBlock plain;
    unnamed.getStateInformation (plain);
    // The instance still carries "Glass Pad" here, so this shows that an unnamed state clears the
    // old name.
    fresh.setStateInformation (plain.getData(), (int) plain.getSize());
    EXPECT_EQ (fresh.getProgramName (0), "Init");
}

TEST_F (ProgramName, AHostThreadReadsAWholeNameWhileSoundsLoad)
{
    const auto a = save ("Alpha Sound");
    const auto b = save ("Beta Sound");

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, reads { 0 };
    std::thread host ([&]
    {
        while (! done.load())
        {
            const auto name = p.getProgramName (0);
            // Anything but a complete name, such as a mix of the two, counts as torn.
            if (name != "Alpha Sound" && name != "Beta Sound" && name != "Init")
                ++torn;
            ++reads;
        }
    });

    int loads = 0;
    for (int i = 0; i < 40; ++i)
        loads += manager.loadPreset (i % 2 == 0 ? a : b) ? 1 : 0;
    // The loads may finish before the reader has had much time, so the test waits for at least 100
    // reads before it stops the thread.
    while (reads.load() < 100)
        std::this_thread::yield();
    done = true;
    host.join();

    EXPECT_EQ (loads, 40);
    EXPECT_EQ (torn.load(), 0);
    // Odd passes load the second preset, and the last pass is number 39.
    EXPECT_EQ (p.getProgramName (0), "Beta Sound");
}

} // namespace currentSoundNameTest

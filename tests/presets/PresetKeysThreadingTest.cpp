#include "platform/XmlDepth.h"
#include "presets/PresetTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace presetKeysThreadingTest
{

// A host saves and restores on a thread of its own while the library loads presets on the
// message thread: every chunk the host stores must name the file of the sound it holds, or a
// project reopened later saves one preset's file over with another sound.

namespace
{
    /** Makes the message thread's writes of the preset's name slow, so that a save on another
        thread that is not kept out by the state's lock finds the keys half written. */
    struct SlowNameWrites : juce::ValueTree::Listener
    {
        std::thread::id messageThread = std::this_thread::get_id();

        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
        {
            if (property.toString() == "presetName" && std::this_thread::get_id() == messageThread)
                std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    };

    struct PresetKeysBesideAHost : PresetTestRig
    {
        juce::MemoryBlock chunk()
        {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            return block;
        }

        /** The file a chunk names and the cutoff its sound holds. */
        static std::pair<juce::String, float> fileAndCutoff (const juce::MemoryBlock& block)
        {
            const auto xml = XmlDepth::parseBinary (block.getData(), (int) block.getSize());
            if (xml == nullptr)
                return { "unreadable", 0.0f };
            const auto tree = juce::ValueTree::fromXml (*xml);
            const auto cutoff = tree.getChildWithProperty ("id", "fltCutoff");
            return { tree.getProperty ("presetFile").toString(), (float) cutoff.getProperty ("value", 0.0f) };
        }
    };
}

TEST_F (PresetKeysBesideAHost, EveryChunkAHostSavesNamesTheFileOfItsSound)
{
    struct Sound { juce::File file; float cutoff; };
    std::vector<Sound> sounds;
    for (auto [name, cutoff] : { std::pair { "A", 200.0f }, std::pair { "B", 6000.0f }, std::pair { "C", 1000.0f } })
    {
        setPlain ("fltCutoff", cutoff);
        sounds.push_back ({ save (name), cutoff });
    }
    const auto restoredChunk = chunk(); // C, saved in place: its own file

    SlowNameWrites slow;
    p.apvts.state.addListener (&slow);

    std::atomic<bool> done { false };
    std::vector<juce::MemoryBlock> chunks;
    std::thread host ([&]
    {
        for (int round = 0; ! done.load(); ++round)
        {
            if (round % 8 == 7)
                p.setStateInformation (restoredChunk.getData(), (int) restoredChunk.getSize());
            else
                chunks.push_back (chunk());
        }
    });

    for (int load = 0; load < 60; ++load)
        ASSERT_TRUE (manager.loadPreset (sounds[(size_t) (load % 2)].file));
    done = true;
    host.join();
    p.apvts.state.removeListener (&slow);

    ASSERT_FALSE (chunks.empty());
    int mismatches = 0;
    for (const auto& saved : chunks)
    {
        const auto [file, cutoff] = fileAndCutoff (saved);
        const auto named = std::find_if (sounds.begin(), sounds.end(), [&] (const Sound& s) { return s.file.getFullPathName() == file; });
        if (named == sounds.end() || std::abs (named->cutoff - cutoff) > 0.5f)
            ++mismatches;
    }
    EXPECT_EQ (mismatches, 0) << "of " << chunks.size() << " chunks";
}

} // namespace presetKeysThreadingTest

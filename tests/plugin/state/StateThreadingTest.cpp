#include "content/ContentFixtures.h"
#include "plugin/content/OscContentState.h"
#include "plugin/racks/FxRackState.h"
#include "support/ProcessorInternals.h"
#include "content/TableDocument.h"
#include "fx/FxParamId.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/SettingsAccess.h"
#include "support/FxRackStateAccess.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace stateThreadingTest
{

// A plug-in's own message thread runs the processor's timers and the editor's edits while
// the host restores, prepares and saves on a thread of its own. These tests drive both at
// once; what they catch shows as ThreadSanitizer reports, or as a crash in a plain build.

namespace
{
    constexpr int convolveType = 16;

    void setPlain (TavrinAudioProcessor& p, const juce::String& id, float plain)
    {
        auto* parameter = p.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    float plainValue (TavrinAudioProcessor& p, const juce::String& id)
    {
        return p.apvts.getRawParameterValue (id)->load();
    }

    juce::MemoryBlock saved (TavrinAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    /** Two patches, each with a sample in oscillator 1, a user impulse response in one
        Convolve unit and a generated one in another, both switched on; files and sizes
        differ, so every restore leaves the units' responses to rebuild. */
    std::array<juce::MemoryBlock, 2> patchesWithContent (const juce::File& dir)
    {
        TavrinAudioProcessor source;
        std::array<juce::MemoryBlock, 2> chunks;
        for (int variant = 0; variant < 2; ++variant)
        {
            const auto sample = dir.getChildFile ("sample" + juce::String (variant) + ".wav");
            const auto ir = dir.getChildFile ("ir" + juce::String (variant) + ".wav");
            EXPECT_TRUE (ContentFixtures::writeWav (sample, { ContentFixtures::sine (4096, 220.0 * (variant + 1), 44100.0) }, 44100.0));
            EXPECT_TRUE (ContentFixtures::writeWav (ir, { ContentFixtures::ramp (2000 + 500 * variant) }, 44100.0));

            EXPECT_EQ (source.oscillatorContent().loadSample (0, sample), "");
            EXPECT_TRUE (source.fxRackState().loadConvolutionFile (0, 0, ir));
            setPlain (source, Fx::paramId (convolveType, "On", 0, 0), 1.0f);
            setPlain (source, Fx::paramId (convolveType, "On", 1, 1), 1.0f);
            setPlain (source, Fx::paramId (convolveType, "IR", 1, 1), 12.0f); // a short speaker cabinet
            setPlain (source, Fx::paramId (convolveType, "Size", 1, 1), variant == 0 ? 0.5f : 1.0f);
            chunks[(size_t) variant] = saved (source);
        }
        return chunks;
    }
}

TEST (StateChunk, ProcessorTimersNeverRunBesideAHostThreadRestoreOrPrepare)
{
    const auto dir = ContentFixtures::folder ("timer-beside-restore");
    const auto chunks = patchesWithContent (dir);

    TavrinAudioProcessor p;
    // The upkeep tick as often as the message loop allows, so that it meets the host's calls.
    p.startTimer (1);

    constexpr int rounds = 200;
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int round = 0; round < rounds; ++round)
        {
            const auto& chunk = chunks[(size_t) (round % 2)];
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            p.prepareToPlay (round % 3 == 0 ? 44100.0 : 48000.0, 256);
            // Controller learning on the audio thread leaves the map for the timer to store.
            MidiMapStateAccess::learnedMark (p.getMidiMapState()) = true;
        }
        done = true;
    });

    while (! done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    host.join();
    p.stopTimer();

    // The last round restored the second patch at 48 kHz: its content is whole and plays.
    EXPECT_NEAR (plainValue (p, Fx::paramId (convolveType, "Size", 1, 1)), 1.0f, 1e-4f);
    EXPECT_GT (p.fxRackState().getConvolutionSlot (0, 0).getNumSamples(), 1);
    ASSERT_NE (p.oscillatorContent().getSample (0), nullptr);
    EXPECT_EQ (p.oscillatorContent().getSample (0)->path, dir.getChildFile ("sample1.wav").getFullPathName());

    const auto builtFrom = FxRackStateAccess::bank (p, 0, 0).getConvolve().getSignature();
    p.fxRackState().updateConvolutionIrs (false);
    EXPECT_EQ (FxRackStateAccess::bank (p, 0, 0).getConvolve().getSignature(), builtFrom) << "the restore left a response built from the old settings";

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 256)));
}

TEST (StateChunk, TableDocumentEditsNeverOverlapAHostThreadSave)
{
    const auto dir = ContentFixtures::folder ("table-docs-beside-save");
    const auto wav = dir.getChildFile ("table.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (wav, { ContentFixtures::sine (8192, 441.0, 44100.0) }, 44100.0));

    TavrinAudioProcessor p;
    const std::vector<std::vector<float>> frames (4, ContentFixtures::ramp (2048));

    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        juce::MemoryBlock chunk;
        while (! done.load())
            p.getStateInformation (chunk);
    });

    // Drawn tables become pending documents; a table read from a file drops the pending one.
    for (int edit = 0; edit < 60; ++edit)
    {
        p.oscillatorContent().installUserTable (1, frames, "Drawn " + juce::String (edit), false);
        if (edit % 3 == 2)
        {
            EXPECT_EQ (p.oscillatorContent().loadTableFromAudio (1, wav), "");
        }
    }
    p.oscillatorContent().installUserTable (1, frames, "Last", false);
    done = true;
    host.join();

    TavrinAudioProcessor restored;
    const auto chunk = saved (p);
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    std::vector<std::vector<float>> restoredFrames;
    juce::String name;
    ASSERT_TRUE (decodeTableDocument (restored.apvts.state.getProperty (tableDocumentKey (1)).toString(), restoredFrames, name));
    EXPECT_EQ (name, "Last");
    EXPECT_EQ (restoredFrames.size(), frames.size());
}

TEST (StateChunk, AContentLoadWaitsForAHostThreadRestoreToFinish)
{
    const auto dir = ContentFixtures::folder ("load-beside-restore");
    const auto wav = dir.getChildFile ("load.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (wav, { ContentFixtures::sine (4096, 330.0, 44100.0) }, 44100.0));

    struct Case
    {
        const char* name;
        std::function<void (TavrinAudioProcessor&)> load;
        std::function<bool (const TavrinAudioProcessor&)> loaded;
    };
    const Case cases[] {
        { "sample", [&] (auto& p) { EXPECT_EQ (p.oscillatorContent().loadSample (0, wav), ""); }, [] (const auto& p) { return p.oscillatorContent().getSample (0) != nullptr; } },
        { "multisample", [&] (auto& p) { EXPECT_EQ (p.oscillatorContent().loadMultiFromAudio (1, wav), ""); }, [] (const auto& p) { return p.oscillatorContent().getMulti (1) != nullptr; } },
        { "table", [&] (auto& p) { EXPECT_EQ (p.oscillatorContent().loadTableFromAudio (2, wav), ""); }, [] (const auto& p) { return p.oscillatorContent().getUserTable (2) != nullptr; } },
    };

    for (const auto& c : cases)
    {
        TavrinAudioProcessor p;

        // The host's thread holds the state as a restore does, and watches the slot meanwhile:
        // a load that lands inside the restore would mix its content with the restored one.
        std::atomic<bool> held { false };
        bool publishedWhileHeld = false;
        std::thread host ([&]
        {
            const juce::ScopedLock lock (ProcessorInternals::stateLock (p));
            held = true;
            const auto until = juce::Time::getMillisecondCounterHiRes() + 200.0;
            while (juce::Time::getMillisecondCounterHiRes() < until && ! publishedWhileHeld)
                publishedWhileHeld = c.loaded (p);
        });
        while (! held.load())
            std::this_thread::yield();

        c.load (p);
        host.join();

        EXPECT_FALSE (publishedWhileHeld) << c.name;
        EXPECT_TRUE (c.loaded (p)) << c.name;
    }
}

} // namespace stateThreadingTest

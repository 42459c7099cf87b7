#include "params/ParamIds.h"
#include "plugin/PlayedPages.h"
#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <utility>
#include <vector>

namespace playedPagesTest
{

// A chord on a Spectral oscillator or a delay-based filter must not meet its voices' memory
// uncommitted: left to the first note, the block that takes the chord pays a page fault for
// every page of every voice.

namespace
{
    long minorFaults()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    }

    /** The page faults of the block that takes a 64-note chord. */
    long chordFaults (TavrinAudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        for (int n = 0; n < 64; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1, 30 + n, (juce::uint8) 100), 0);
        const auto before = minorFaults();
        p.processBlock (buffer, midi);
        return minorFaults() - before;
    }

   #if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
    constexpr bool shadowFaults = true; // the sanitizers' shadow memory faults in on first use
   #else
    constexpr bool shadowFaults = false;
   #endif
}

TEST (PlayedPages, AChordFindsItsVoicesMemoryCommitted)
{
    // OSC B Spectral, and Filter 1 on with a comb or a reverb type (each writes its own delay
    // lines): chosen before the processor is prepared (a patch that plays them), after it
    // (the editor or a host), which the processor's tick commits, and by a sound a host
    // restores or a preset load applies after it, before any tick: its restore commits them.
    struct Choice
    {
        const char* what;
        std::vector<std::pair<juce::String, float>> values;
    };
    const Choice choices[] = {
        { "spectral", { { oscId (1, "Type"), 4.0f } } },
        { "comb filter", { { filterId (0, "On"), 1.0f }, { filterId (0, "Type"), 21.0f } } },
        { "reverb filter", { { filterId (0, "On"), 1.0f }, { filterId (0, "Type"), 30.0f } } },
    };
    enum class When { beforePrepare, afterPrepare, restored, presetLoaded };
    const auto whenName = [] (When when)
    {
        switch (when)
        {
            case When::beforePrepare: return ", chosen before prepare";
            case When::afterPrepare:  return ", chosen after prepare";
            case When::restored:      return ", restored after prepare";
            case When::presetLoaded:  return ", a preset load after prepare";
        }
        return "";
    };

    for (const auto& choice : choices)
        for (const auto when : { When::beforePrepare, When::afterPrepare, When::restored, When::presetLoaded })
        {
            const auto set = [] (TavrinAudioProcessor& target, const juce::String& id, float value)
            {
                auto* parameter = target.apvts.getParameter (id);
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            };
            const auto choose = [&] (TavrinAudioProcessor& target)
            {
                for (const auto& [id, value] : choice.values)
                    set (target, id, value);
            };

            TavrinAudioProcessor p;
            set (p, "polyVoices", 64.0f);
            if (when == When::beforePrepare)
                choose (p);
            p.prepareToPlay (48000.0, 256);

            if (when == When::afterPrepare)
            {
                choose (p);
                PlayedPages::commit (p);
            }
            else if (when == When::restored || when == When::presetLoaded)
            {
                TavrinAudioProcessor source;
                set (source, "polyVoices", 64.0f);
                choose (source);
                if (when == When::restored)
                {
                    juce::MemoryBlock chunk;
                    source.getStateInformation (chunk);
                    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
                }
                else
                {
                    p.applyState (source.snapshotState(), true);
                }
            }

            const auto faults = chordFaults (p);
            if (! shadowFaults)
            {
                EXPECT_LT (faults, 64) << choice.what << whenName (when);
            }
        }
}

} // namespace playedPagesTest

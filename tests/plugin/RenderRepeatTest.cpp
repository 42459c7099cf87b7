#include "fx/FxParamId.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "plugin/settings/EngineSettings.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace renderRepeatTest
{

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256, blocks = 160; // about 0.85 s
    constexpr int convolveType = 16;

    /** A parameter of the main rack's first Convolve unit. */
    juce::String convolve (const char* suffix) { return Fx::paramId (convolveType, suffix, 0, 0); }

    /** What the host does before one block: parameters it automates (set as a host does,
        through the parameter, on the audio thread), the oscillators' quality and the MIDI. */
    struct Step
    {
        int block;
        juce::String id;
        float value = 0.0f;  ///< the parameter's own value (a choice index, a level)
        int quality = -1;
        juce::MidiMessage message {};
    };

    juce::MidiMessage on (int note, int velocity) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
    juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

    /** Held notes while the host moves the first oscillator to tables no note has played
        ("Analog Square", "Bright Noise", "Vowels Female"), into a shaper warp and back,
        turns on the geiger clicks, raises the quality, turns on unison and the second
        oscillator, and bends; and moves the response settings of a Convolve unit on the main
        rack (each change rebuilds its response), one of them while another is being built. */
    const std::vector<Step>& script()
    {
        static const std::vector<Step> steps {
            { 0, {}, 0, -1, on (48, 100) },                { 0, {}, 0, -1, on (55, 90) },
            { 6, "osc1Table", 21.0f },                     { 6, "noiseOn", 1.0f },
            { 6, "geigerOn", 1.0f },                       { 12, "osc1Warp1Mode", 28.0f },
            { 12, "osc1Warp1Amt", 0.6f },                  { 18, {}, 0, 2 },
            { 24, "osc1Table", 42.0f },                    { 30, "osc1Warp1Mode", 0.0f },
            { 30, {}, 0, -1, on (64, 70) },                { 36, "osc1UniVoices", 4.0f },
            { 42, "osc2On", 1.0f },                        { 42, "osc2Table", 43.0f },
            { 48, {}, 0, 0 },                              { 48, {}, 0, -1, juce::MidiMessage::pitchWheel (1, 12000) },
            { 54, "osc1Warp1Mode", 17.0f },                { 60, {}, 0, -1, off (48) },
            { 60, {}, 0, 1 },                              { 66, {}, 0, -1, on (72, 127) },
            { 72, "osc1Table", 9.0f },                     { 78, {}, 0, -1, off (55) },
            { 4, convolve ("Size"), 0.3f },                { 20, convolve ("IR"), 13.0f },
            { 70, convolve ("Tone"), -0.5f },              { 100, convolve ("Min"), 1.0f },
            { 104, convolve ("Damp"), 0.4f },              { 130, convolve ("Attack"), 0.3f },
        };
        return steps;
    }

    enum class MessageThread { idle, busy };

    /** The script rendered on a thread of its own, as a host's audio thread, in real time
        (each block waits for its turn) or as fast as it goes, while the message thread
        idles (its timers run when due) or keeps busy with the processor's own housekeeping,
        saving the state as a host does and a stream of other messages. The left and right channels, interleaved by block. */
    std::vector<float> render (bool paced, MessageThread messageThread)
    {
        TavrinAudioProcessor p;
        p.setRandomSeed (1234);
        // As fast as it goes is how a host renders offline, and it says so.
        p.setNonRealtime (! paced);
        p.prepareToPlay (rate, blockSize);

        // The Convolve unit plays a short cabinet at full wet, built as a restore builds it.
        p.fxRackState().addFxUnit (0, convolveType, -1, 0);
        for (const auto& [suffix, value] : { std::pair { "IR", 12.0f }, std::pair { "Size", 0.25f }, std::pair { "Mix", 0.5f } })
        {
            auto* parameter = p.apvts.getParameter (convolve (suffix));
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        p.fxRackState().updateConvolutionIrs (false);

        std::vector<float> out;
        out.reserve ((size_t) (2 * blocks * blockSize));
        std::atomic<bool> done { false };

        // The quality is the editor's setting, set on the message thread (it writes the live
        // tree, which the parameters' own timer writes there too): the audio thread asks for it
        // before its block and waits until the message thread has set it.
        std::atomic<int> qualityAsked { -1 };

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            const auto blockTime = std::chrono::duration<double> (blockSize / rate);
            auto due = std::chrono::steady_clock::now();

            for (int b = 0; b < blocks; ++b)
            {
                midi.clear();
                for (const auto& step : script())
                {
                    if (step.block != b)
                        continue;
                    if (step.id.isNotEmpty())
                    {
                        auto* parameter = p.apvts.getParameter (step.id);
                        parameter->setValueNotifyingHost (parameter->convertTo0to1 (step.value));
                    }
                    else if (step.quality >= 0)
                    {
                        qualityAsked = step.quality;
                        while (qualityAsked.load() >= 0)
                            std::this_thread::yield();
                    }
                    else
                        midi.addEvent (step.message, 0);
                }

                buffer.clear();
                p.processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);

                if (paced)
                {
                    due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockTime);
                    std::this_thread::sleep_until (due);
                }
            }
            done = true;
        });

        auto* messages = juce::MessageManager::getInstance();
        while (! done)
        {
            if (const auto quality = qualityAsked.load(); quality >= 0)
            {
                p.getEngineSettings().setQuality (quality);
                qualityAsked = -1;
            }
            if (messageThread == MessageThread::busy)
            {
                p.timerCallback();
                for (int m = 0; m < 20; ++m)
                    messages->callAsync ([] {});
                juce::MemoryBlock state;
                p.getStateInformation (state);
            }
            messages->runDispatchLoopUntil (messageThread == MessageThread::busy ? 1 : 20);
        }
        audio.join();
        return out;
    }
}

TEST (RenderRepeat, TheSameEventsGiveTheSameSamplesWhateverTheTimingAndTheMessageThreadDo)
{
    const auto reference = render (false, MessageThread::idle);

    float peak = 0.0f;
    for (const auto x : reference)
        peak = juce::jmax (peak, std::abs (x));
    ASSERT_GT (peak, 0.05f);

    // Every table the script chooses sounds from its block: no block after the first is silent.
    for (int b = 1; b < blocks; ++b)
    {
        float blockPeak = 0.0f;
        for (int i = 0; i < 2 * blockSize; ++i)
            blockPeak = juce::jmax (blockPeak, std::abs (reference[(size_t) (2 * b * blockSize + i)]));
        EXPECT_GT (blockPeak, 0.01f) << "block " << b;
    }

    struct Case { bool paced; MessageThread messageThread; const char* name; };
    const Case cases[] = { { false, MessageThread::idle, "unpaced, idle message thread, again" },
                           { false, MessageThread::busy, "unpaced, busy message thread" },
                           { true, MessageThread::idle, "real time, idle message thread" },
                           { true, MessageThread::busy, "real time, busy message thread" } };
    for (const auto& c : cases)
    {
        const auto again = render (c.paced, c.messageThread);
        ASSERT_EQ (again.size(), reference.size());
        size_t first = 0;
        while (first < again.size() && std::memcmp (&again[first], &reference[first], sizeof (float)) == 0)
            ++first;
        EXPECT_EQ (first, again.size()) << c.name << ": parts at block " << first / (2 * blockSize);
    }
}

namespace
{
    /** A bounce nobody seeded: held notes in blocks of 256, with the sources that draw random
        numbers turned on under them (unison, whose voices start at random phases, the noise,
        Osc C with its random phase, the clicks), a host restore under the held notes, and a
        key struck again. The left and right channels, interleaved by block. */
    std::vector<float> bounce (TavrinAudioProcessor& p, const juce::MemoryBlock& restored)
    {
        p.setNonRealtime (true);
        p.prepareToPlay (rate, blockSize);
        auto set = [&p] (const char* id, float value)
        {
            auto* parameter = p.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        };

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < 64; ++b)
        {
            midi.clear();
            if (b == 0)
            {
                midi.addEvent (on (48, 100), 0);
                midi.addEvent (on (55, 90), 17);
            }
            if (b == 16)
            {
                set ("osc1UniVoices", 3.0f);
                set ("noiseOn", 1.0f);
                set ("osc3On", 1.0f);
                set ("geigerOn", 1.0f);
            }
            if (b == 32)
                p.setStateInformation (restored.getData(), (int) restored.getSize());
            if (b == 40)
                midi.addEvent (on (60, 80), 100);
            if (b == 48)
            {
                midi.addEvent (off (60), 0);
                midi.addEvent (on (60, 80), 128);
            }
            buffer.clear();
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
        }
        return out;
    }

    /** The first block at which two renders part, or the blocks' count when they never do. */
    size_t firstBlockApart (const std::vector<float>& a, const std::vector<float>& b)
    {
        size_t i = 0;
        while (i < a.size() && std::memcmp (&a[i], &b[i], sizeof (float)) == 0)
            ++i;
        return i / (2 * blockSize);
    }
}

// No seed set: a render depends only on its events, state and settings, in another processor
// and in the same one prepared again, while the random draws still differ from note to note.
TEST (RenderRepeat, AnUnseededBounceRepeatsInAnotherProcessorAndAfterAPrepare)
{
    // The state restored mid-bounce: unison, noise and Osc C with random phases.
    juce::MemoryBlock restored;
    {
        TavrinAudioProcessor source;
        for (const auto& [id, value] : { std::pair { "osc1UniVoices", 5.0f }, std::pair { "noiseOn", 1.0f }, std::pair { "osc3On", 1.0f },
                                         std::pair { "osc1Rand", 1.0f } })
        {
            auto* parameter = source.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        source.getStateInformation (restored);
    }

    TavrinAudioProcessor first, second;
    const auto reference = bounce (first, restored);
    const auto blockCount = reference.size() / (2 * blockSize);
    EXPECT_EQ (firstBlockApart (reference, bounce (second, restored)), blockCount) << "another processor";

    // The same processor bounces again from a new prepare, after the host's stop (its notes
    // cut) and a restore of the starting sound, as a host reloads its project.
    juce::MemoryBlock start;
    TavrinAudioProcessor fresh;
    fresh.getStateInformation (start);
    first.getSynth().allNotesOff (0, false);
    first.setStateInformation (start.getData(), (int) start.getSize());
    EXPECT_EQ (firstBlockApart (reference, bounce (first, restored)), blockCount) << "the same processor again";

    // The key struck twice in a row (blocks 40 and 48, the same voice's next note): other
    // start phases and noise.
    const auto at = [&] (int block) { return std::vector<float> (reference.begin() + 2 * block * blockSize, reference.begin() + 2 * (block + 4) * blockSize); };
    EXPECT_NE (at (41), at (49));
}

} // namespace renderRepeatTest

#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/settings/EngineSettings.h"
#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace worstBlockBench
{

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 256;

    /** What happens to the held chord at its end, in one block. */
    enum class Event
    {
        release,       ///< every note-off at once
        pedalRelease,  ///< the notes let go under the sustain pedal, then the pedal let go
        slotReads,     ///< a matrix slot starts reading Env 2, which no slot read before
        sustainMoved,  ///< Env 2's sustain (no slot reads it) moves
        qualityMoved,  ///< the oscillator quality changes
    };

    const char* eventName (Event e)
    {
        switch (e)
        {
            case Event::release:      return "release";
            case Event::pedalRelease: return "pedal";
            case Event::slotReads:    return "slot";
            case Event::sustainMoved: return "sustain";
            case Event::qualityMoved: return "quality";
        }
        return "";
    }

    std::unique_ptr<TavrinAudioProcessor> preparedDefaultPatch (int polyphony)
    {
        auto p = std::make_unique<TavrinAudioProcessor>();
        p->apvts.getRawParameterValue ("polyVoices")->store ((float) polyphony);
        p->prepareToPlay (benchRate, benchBlock);
        return p;
    }

    /** The thread CPU time of every block of a render, the fastest of a few renders of the
        same events for each block (so that another thread's interruption or a busy
        machine's cache traffic does not pass for a block's own cost), and what they say:
        the worst block, the median held block, and the block the event fell in. */
    struct BlockTimes
    {
        static constexpr int renders = 3;

        std::vector<double> blocks;  ///< per block, the fastest of the renders so far
        int eventBlock = -1;         ///< the event's block; the blocks before it are held
        int rendersDone = 0;
        double eventFaults = 0.0;

        /** Block b of the current render took `seconds`. */
        void add (size_t b, double seconds)
        {
            if (b >= blocks.size())
                blocks.resize (b + 1, seconds);
            blocks[b] = rendersDone == 0 ? seconds : std::min (blocks[b], seconds);
        }

        void report (benchmark::State& state) const
        {
            const auto heldEnd = eventBlock < 0 ? blocks.end() : blocks.begin() + eventBlock;
            std::vector<double> held (blocks.begin(), heldEnd);
            const auto worstAt = std::max_element (blocks.begin(), blocks.end());
            auto sorted = held;
            std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
            const auto median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
            const auto worst = blocks.empty() ? 0.0 : *worstAt;
            const auto seconds = [] (long b) { return (double) b * benchBlock / benchRate; };
            state.counters["median_ms"] = 1000.0 * median;
            state.counters["worst_ms"] = 1000.0 * worst;
            state.counters["worst_at_s"] = seconds (worstAt - blocks.begin());
            state.counters["worst_over_median"] = median > 0.0 ? worst / median : 0.0;
            if (eventBlock >= 0)
            {
                state.counters["event_ms"] = 1000.0 * blocks[(size_t) eventBlock];
                state.counters["event_at_s"] = seconds (eventBlock);
                state.counters["event_page_faults"] = eventFaults;
            }
        }
    };

    long minorFaults()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    }

    double timedBlock (TavrinAudioProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        const auto start = BenchClock::threadSeconds();
        p.processBlock (buffer, midi);
        const auto seconds = BenchClock::threadSeconds() - start;
        midi.clear();
        return seconds;
    }

    /** A chord of range (0) notes of the default patch at polyphony 64, held range (1)
        seconds, then the event in one block, then a second more. Every block but the
        chord's note-ons (BM_NoteBurst times those) is timed; the worst block (held, the
        event's, or after) is reported beside the median held block: a deferral that saves
        time on average must not come back at once. */
    void BM_WorstBlockHeldChord (benchmark::State& state, Event event)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const auto notes = (int) state.range (0);
        const auto heldSeconds = (double) state.range (1);
        state.SetLabel (eventName (event));

        juce::AudioBuffer<float> buffer (2, benchBlock);
        const auto heldBlocks = (int) (heldSeconds * benchRate / benchBlock);
        const auto afterBlocks = (int) (benchRate / benchBlock);

        for (auto _ : state)
        {
            BlockTimes times;
            for (; times.rendersDone < BlockTimes::renders; ++times.rendersDone)
            {
                const auto processor = preparedDefaultPatch (64);
                auto& p = *processor;
                size_t block = 0;

                juce::MidiBuffer midi;
                if (event == Event::pedalRelease)
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
                for (int n = 0; n < notes; ++n)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + n, (juce::uint8) 100), 0);
                p.processBlock (buffer, midi); // the chord's note-ons: BM_NoteBurst times those
                midi.clear();

                for (int b = 1; b < heldBlocks; ++b)
                {
                    // Under the pedal the keys are let go early; the pedal holds the notes.
                    if (event == Event::pedalRelease && b == 1)
                        for (int n = 0; n < notes; ++n)
                            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + n), 0);
                    times.add (block++, timedBlock (p, buffer, midi));
                }

                switch (event)
                {
                    case Event::release:
                        for (int n = 0; n < notes; ++n)
                            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + n), 0);
                        break;
                    case Event::pedalRelease:
                        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
                        break;
                    case Event::slotReads:
                        // Env 2 (source 16) onto the first destination, set between blocks
                        // as the editor's change reaches the audio thread.
                        benchmark::DoNotOptimize (p.modMatrix().addSlot (16, 0, 0.25f));
                        break;
                    case Event::sustainMoved:
                        p.apvts.getRawParameterValue (envId (1, "S"))->store (0.7f);
                        break;
                    case Event::qualityMoved:
                        p.getEngineSettings().setQuality (2);
                        break;
                }
                times.eventBlock = (int) block;
                const auto faultsBefore = minorFaults();
                times.add (block++, timedBlock (p, buffer, midi));
                times.eventFaults = std::max (times.eventFaults, (double) (minorFaults() - faultsBefore));
                for (int b = 0; b < afterBlocks; ++b)
                    times.add (block++, timedBlock (p, buffer, midi));
            }
            times.report (state);
        }
    }

    /** A sound load between two blocks of the default patch at polyphony 64, as a host
        restores a chunk: the sound turns on a Comb filter on Filter 1 and OSC A as Spectral.
        In the next block a 16-note chord starts, and it is held two seconds; then it is let
        go, and once it has died away the same chord is played again. The first chord's block
        is reported beside the median held block (event_over_held) and beside the second
        chord's block (event_over_replayed), whose memory was written before: the memory the
        sound plays must be committed by the load, not by the chord's first writes, so that
        the first chord costs what its note starts cost. Run it in a process of its own:
        every render is a fresh processor, with fresh memory. */
    void BM_WorstBlockSoundLoad (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        constexpr int notes = 16;
        juce::AudioBuffer<float> buffer (2, benchBlock);
        const auto heldBlocks = (int) (2.0 * benchRate / benchBlock);
        const auto decayBlocks = (int) (4.0 * benchRate / benchBlock);
        const auto chord = [] (juce::MidiBuffer& midi, bool on)
        {
            for (int n = 0; n < notes; ++n)
                midi.addEvent (on ? juce::MidiMessage::noteOn (1, 48 + n, (juce::uint8) 100)
                                  : juce::MidiMessage::noteOff (1, 48 + n),
                               0);
        };

        juce::MemoryBlock sound;
        {
            TavrinAudioProcessor source;
            const auto set = [&source] (const juce::String& id, float value)
            {
                auto* parameter = source.apvts.getParameter (id);
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            };
            set ("polyVoices", 64.0f);
            set (oscId (0, "Type"), 4.0f);     // Spectral
            set (filterId (0, "On"), 1.0f);
            set (filterId (0, "Type"), 21.0f); // "Comb +"
            source.getStateInformation (sound);
        }

        for (auto _ : state)
        {
            std::vector<double> blocks;
            auto replayed = 0.0, faults = 0.0;
            for (int render = 0; render < 3; ++render)
            {
                const auto processor = preparedDefaultPatch (64);
                auto& p = *processor;
                juce::MidiBuffer midi;
                for (int b = 0; b < 8; ++b)
                    p.processBlock (buffer, midi);

                p.setStateInformation (sound.getData(), (int) sound.getSize());

                chord (midi, true);
                const auto faultsBefore = minorFaults();
                std::vector<double> times { timedBlock (p, buffer, midi) };
                faults = std::max (faults, (double) (minorFaults() - faultsBefore));
                for (int b = 0; b < heldBlocks; ++b)
                    times.push_back (timedBlock (p, buffer, midi));

                chord (midi, false);
                for (int b = 0; b < decayBlocks; ++b)
                    timedBlock (p, buffer, midi);
                chord (midi, true);
                const auto again = timedBlock (p, buffer, midi);
                replayed = render == 0 ? again : std::min (replayed, again);

                if (blocks.empty())
                    blocks = times;
                for (size_t b = 0; b < blocks.size(); ++b)
                    blocks[b] = std::min (blocks[b], times[b]);
            }

            std::vector<double> held (blocks.begin() + 1, blocks.end());
            std::nth_element (held.begin(), held.begin() + (long) held.size() / 2, held.end());
            const auto median = held[held.size() / 2];
            state.counters["median_ms"] = 1000.0 * median;
            state.counters["event_ms"] = 1000.0 * blocks.front();
            state.counters["event_over_held"] = median > 0.0 ? blocks.front() / median : 0.0;
            state.counters["replayed_ms"] = 1000.0 * replayed;
            state.counters["event_over_replayed"] = replayed > 0.0 ? blocks.front() / replayed : 0.0;
            state.counters["worst_over_median"] = median > 0.0 ? *std::max_element (blocks.begin(), blocks.end()) / median : 0.0;
            state.counters["event_page_faults"] = faults;
        }
    }

    /** Notes beyond the polyphony for ten seconds: range (0) voices of polyphony, one more
        note every block and none let go, so every note from the chord's end on steals. */
    void BM_WorstBlockStealStorm (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const auto voices = (int) state.range (0);
        juce::AudioBuffer<float> buffer (2, benchBlock);
        const auto blocks = (int) (10.0 * benchRate / benchBlock);

        for (auto _ : state)
        {
            BlockTimes times;
            for (; times.rendersDone < BlockTimes::renders; ++times.rendersDone)
            {
                const auto processor = preparedDefaultPatch (voices);
                auto& p = *processor;

                juce::MidiBuffer midi;
                for (int n = 0; n < voices; ++n)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 30 + n, (juce::uint8) 100), 0);
                p.processBlock (buffer, midi); // the chord's note-ons: BM_NoteBurst times those
                midi.clear();

                for (int b = 0; b < blocks; ++b)
                {
                    midi.addEvent (juce::MidiMessage::noteOn (1, 20 + (b * 7) % 90, (juce::uint8) (40 + b % 80)), b * 37 % benchBlock);
                    times.add ((size_t) b, timedBlock (p, buffer, midi));
                }
            }
            times.report (state);
        }
    }
}

// Arguments: the chord's notes and how long it is held, in seconds.
#define TAVRIN_WORST_BLOCK(event)                                                  \
    BENCHMARK_CAPTURE (BM_WorstBlockHeldChord, event, Event::event)                \
        ->ArgNames ({ "notes", "seconds" })                                        \
        ->ArgsProduct ({ { 1, 8, 64 }, { 60, 300 } })                              \
        ->Iterations (1)                                                           \
        ->Unit (benchmark::kMillisecond)

TAVRIN_WORST_BLOCK (release);
TAVRIN_WORST_BLOCK (pedalRelease);
TAVRIN_WORST_BLOCK (slotReads);
TAVRIN_WORST_BLOCK (sustainMoved);
TAVRIN_WORST_BLOCK (qualityMoved);
#undef TAVRIN_WORST_BLOCK

BENCHMARK (BM_WorstBlockSoundLoad)->Iterations (1)->Unit (benchmark::kMillisecond);

BENCHMARK (BM_WorstBlockStealStorm)->ArgName ("voices")->Arg (1)->Arg (8)->Arg (64)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace worstBlockBench

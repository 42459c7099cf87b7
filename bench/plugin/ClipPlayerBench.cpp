#include "sequencer/clip/ClipPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace clipPlayerBench
{

namespace
{
    constexpr double benchRate = 48000.0;

    /** Four beats of 1/64 steps, each an 8-note chord lasting the whole step, with
        moving macro and pitch-bend lanes. */
    ClipAdv::Clip denseClip()
    {
        ClipAdv::Clip clip;
        clip.kbSpan = 2;    // Poly: every key launches an instance
        for (int step = 0; step < 256; ++step)
        {
            for (int k = 0; k < 8; ++k)
            {
                ClipAdv::Note note;
                note.start = step / 64.0;
                note.length = 1.0 / 64.0;
                note.pitch = 36 + k * 6 + step % 4;
                note.attributes[6] = 0.1f;     // velocity randomness draws every note
                clip.notes.push_back (note);
            }
        }
        clip.sortNotes();
        clip.automation[0] = { { 0.0, 0.0f }, { 2.0, 1.0f }, { 4.0, 0.0f } };
        clip.automation[8] = { { 0.0, -1.0f }, { 4.0, 1.0f } };
        return clip;
    }

    /** 16 instances of the dense clip (keys 52..67), one block per iteration; reports the
        worst and the mean block time and the worst as a share of the block's real time. */
    void clipPlayerSixteenDenseInstances (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);

        auto bank = std::make_unique<ClipAdv::Bank>();
        bank->clips[0] = denseClip();

        ClipAdv::Player player;
        player.prepare (benchRate);

        ClipAdv::PlayerSettings settings;
        settings.enabled = true;
        settings.poly = true;
        const ClipAdv::Transport transport { 120.0, 0.0, false };

        juce::MidiBuffer midi, clipOut;
        midi.ensureSize (1 << 16);
        clipOut.ensureSize (1 << 16);

        for (int key = 52; key < 68; ++key)
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        player.process (bank.get(), midi, blockSize, transport, settings, &clipOut);

        double worst = 0.0, total = 0.0;
        int64_t blocks = 0, events = 0;

        for (auto _ : state)
        {
            midi.clear();
            clipOut.clear();

            const auto start = std::chrono::steady_clock::now();
            player.process (bank.get(), midi, blockSize, transport, settings, &clipOut);
            const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            worst = std::max (worst, seconds);
            total += seconds;
            ++blocks;
            events += clipOut.getNumEvents();
            benchmark::DoNotOptimize (midi);
        }

        const auto blockSeconds = blockSize / benchRate;
        state.counters["worstBlockUs"] = worst * 1.0e6;
        state.counters["meanBlockUs"] = total / (double) juce::jmax ((int64_t) 1, blocks) * 1.0e6;
        state.counters["worstShareOfRealTime"] = worst / blockSeconds;
        state.counters["eventsPerBlock"] = (double) events / (double) juce::jmax ((int64_t) 1, blocks);
    }
}

BENCHMARK (clipPlayerSixteenDenseInstances)->Arg (64)->Iterations (200000);

} // namespace clipPlayerBench

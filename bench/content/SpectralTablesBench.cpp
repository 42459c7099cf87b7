#include "content/SpectralTables.h"
#include "engine/tables/BuiltinTables.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace spectralTablesBench
{

/** Resynthesising a 400-column picture (the most columns used): 400 inverse FFTs of 2048
    points and their overlap-add, message thread. */
static void BM_SpectralPicture400Columns (benchmark::State& state)
{
    juce::Image picture (juce::Image::ARGB, 400, 300, true);
    juce::Random random (42);
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 300; ++y)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));

    for (auto _ : state)
    {
        auto audio = SpectralTables::pictureToSpectralAudio (picture, SpectralTables::resultRateHz);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }
    state.counters["seconds_of_audio"] = SpectralTables::pictureResultLength (400) / SpectralTables::resultRateHz;
}

/** Playing a 64-frame factory table for 3 s while its position sweeps. */
static void BM_SpectralWavetableSweep (benchmark::State& state)
{
    const auto tables = BuiltinTables::getShared();
    const auto& table = tables->getTable (5);

    for (auto _ : state)
    {
        auto audio = SpectralTables::wavetableSweepAudio (table);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }
}

BENCHMARK (BM_SpectralPicture400Columns)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpectralWavetableSweep)->Unit (benchmark::kMillisecond);

} // namespace spectralTablesBench

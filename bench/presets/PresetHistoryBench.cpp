/*
 * Measures what the preset history costs when the plugin state is very large. HeavyPatch builds a
 * processor in a temporary folder and fills its state with noise tables and an impulse response.
 * The benchmarks then call pushHistory on that processor's PresetManager: after an edit, with
 * nothing changed, and until the history is filled. Each one creates the JUCE initialiser before
 * the patch, so the processor is also destroyed while JUCE is still up.
 */
#include "platform/ProcessMemory.h"
#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "plugin/racks/FxRackState.h"
#include "presets/PresetManager.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <juce_events/juce_events.h>

namespace presetHistoryBench
{

namespace
{
    /** A heavy patch: three wavetable documents of 256 frames and a 10 s stereo impulse
        response embedded in the state. */
    struct HeavyPatch
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tavrin-bench-history-" + juce::String (juce::Random::getSystemRandom().nextInt()));
        // Held by pointer so that construction can wait until the folder overrides are set, and
        // destruction can come before they are cleared.
        std::unique_ptr<TavrinAudioProcessor> p;

        HeavyPatch()
        {
            folder.createDirectory();
            UserFolders::setOverrides (folder, folder);
            p = std::make_unique<TavrinAudioProcessor>();

            // The fixed seed gives the same tables and impulse response on each run, so timings
            // and sizes can be compared between runs.
            juce::Random random (11);
            for (int osc = 0; osc < 3; ++osc)
            {
                // 256 frames of 2048 floats are 524,288 samples, or 2 MiB a table before it is
                // stored as a document.
                std::vector<std::vector<float>> frames (256, std::vector<float> (2048));
                for (auto& frame : frames)
                    for (auto& x : frame)
                        x = random.nextFloat() * 2.0f - 1.0f;
                p->oscillatorContent().installUserTable (osc, frames, "Table " + juce::String (osc), true);
            }
            p->oscillatorContent().storeTableDocuments();

            const auto ir = folder.getChildFile ("ir.wav");
            {
                // 480,000 samples at 48 kHz are 10 s. The noise decays with a time constant of
                // 96,000 samples (2 s), so it ends at exp(-5), about 0.7 % of its starting level.
                juce::AudioBuffer<float> audio (2, 480000);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < audio.getNumSamples(); ++i)
                        audio.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-(float) i / 96000.0f));
                juce::WavAudioFormat wav;
                // The writer takes ownership of the released stream. Leaving this block destroys
                // the writer, which completes the file before loadConvolutionFile reads it.
                std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (ir.createOutputStream().release(), 48000.0, 2, 24, {}, 0));
                writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
            }
            p->fxRackState().loadConvolutionFile (0, 0, ir);
        }

        ~HeavyPatch()
        {
            // Members are destroyed only after this body, so the processor has to be reset by hand
            // to be gone before its folders are.
            p.reset();
            UserFolders::setOverrides ({}, {});
            folder.deleteRecursively();
        }

        /** An edit, as a knob gesture makes before its mouse-up. */
        void edit (int step)
        {
            auto* cutoff = p->apvts.getParameter ("fltCutoff");
            // Neighbouring steps give different values: 99 gives 0.99, 100 wraps to 0 and 101
            // gives 0.01.
            cutoff->setValueNotifyingHost ((float) (step % 100) / 100.0f);
        }
    };
}

/** A snapshot after every mouse-up: an edit, then pushHistory, with a heavy patch. */
static void BM_PushHistoryAfterEdit (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    HeavyPatch patch;
    auto& manager = PresetManager::of (*patch.p);
    int step = 0;

    for (auto _ : state)
    {
        patch.edit (++step);
        manager.pushHistory();
    }

    const auto sizeOfState = patch.p->apvts.copyState().createXml()->toString().getNumBytesAsUTF8();
    state.counters["state_mb"] = (double) sizeOfState / (1024.0 * 1024.0);
}

/** A mouse-up that changed nothing: the whole state is compared and no snapshot taken. */
static void BM_PushHistoryUnchanged (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    HeavyPatch patch;
    auto& manager = PresetManager::of (*patch.p);
    manager.pushHistory();

    for (auto _ : state)
        manager.pushHistory();
}

/** Memory held by 80 snapshots of the heavy patch, each after an edit. */
static void BM_HistoryMemory (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    HeavyPatch patch;
    auto& manager = PresetManager::of (*patch.p);
    manager.pushHistory();
    // Both baselines are read after the patch and the first snapshot exist, so the growth covers
    // just what the loop adds.
    const auto before = (double) ProcessMemory::residentBytes() / 1048576.0;
    const auto heapBefore = ::mallinfo2().uordblks;

    // Starts at 1 because one snapshot was already pushed above: with a limit of 80, 79 edits
    // follow, from 0.01 to 0.79, with no value repeated.
    for (auto _ : state)
        for (int i = 1; i < PresetManager::maxHistory; ++i)
        {
            patch.edit (i);
            manager.pushHistory();
        }

    const auto sizeOfState = patch.p->apvts.copyState().createXml()->toString().getNumBytesAsUTF8();
    state.counters["snapshots"] = (double) manager.getHistory().size();
    state.counters["rss_growth_mb"] = (double) ProcessMemory::residentBytes() / 1048576.0 - before;
    state.counters["heap_held_mb"] = (double) (::mallinfo2().uordblks - heapBefore) / (1024.0 * 1024.0);
    state.counters["state_xml_mb"] = (double) sizeOfState / (1024.0 * 1024.0);
}

BENCHMARK (BM_PushHistoryAfterEdit)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PushHistoryUnchanged)->Unit (benchmark::kMillisecond);
// One iteration only: the baselines are read once, before the loop, and a second pass would start
// with the history already filled.
BENCHMARK (BM_HistoryMemory)->Unit (benchmark::kMillisecond)->Iterations (1);

} // namespace presetHistoryBench

// The wavetable editor's heavy commands: a formula over a 256-frame table (524,288
// evaluations) and the export of 256 frames as a float WAV.

#include "WavetableViewsBenchSupport.h"

#include <benchmark/benchmark.h>

namespace wavetableEditorCommandsBench
{

namespace
{
    void BM_WavetableFormula256Frames (benchmark::State& state)
    {
        WavetableBenchRig rig;
        std::vector<std::vector<float>> frames (256, std::vector<float> (2048, 0.0f));
        rig.panel.formulaBox.setText ("sin(pi*x + y*6*sin(2*pi*x))");
        for (auto _ : state)
        {
            // Every pass starts from the same zeroed table instead of the last pass's result, with
            // the clock paused so that loading it is not timed. The selection is assigned after
            // the table and marks all 256 frames.
            state.PauseTiming();
            rig.panel.setTable (frames, "T");
            rig.panel.selected.assign (256, true);
            state.ResumeTiming();
            rig.panel.applyFormula();
        }
        rig.panel.stopTimer();
        rig.panel.edited = false;
    }
    BENCHMARK (BM_WavetableFormula256Frames)->Unit (benchmark::kMillisecond);

    void BM_WavetableExport256Frames (benchmark::State& state)
    {
        WavetableBenchRig rig;
        rig.panel.setTable (std::vector<std::vector<float>> (256, std::vector<float> (2048, 0.25f)), "T");
        // One path serves every pass, so each export after the first targets the same file as the
        // one before; it is deleted once, after the loop.
        const auto file = juce::File::createTempFile (".wav");
        for (auto _ : state)
            rig.panel.exportTo (file);
        file.deleteFile();
    }
    BENCHMARK (BM_WavetableExport256Frames)->Unit (benchmark::kMillisecond);
}

} // namespace wavetableEditorCommandsBench

// The harmonics view: one magnitude drag step (analysis, resynthesis, analysis) and one
// paint at the window's layout with all 256 harmonics shown.

#include "WavetableViewsBenchSupport.h"

#include <benchmark/benchmark.h>

namespace harmonicViewBench
{

namespace
{
    void BM_HarmonicViewDragStep (benchmark::State& state)
    {
        WavetableBenchRig rig;
        auto& view = rig.panel.harmonicView;
        const auto area = view.getMagnitudeArea();
        // The synthetic left press in the centre comes before the first edit, since a real drag
        // also begins with a press.
        view.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), area.getCentre(),
                                          juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                          &view, &view, juce::Time(), area.getCentre(), juce::Time(), 1, false));
        float t = 0.0f;
        for (auto _ : state)
        {
            // Moves t by 0.05 a step and returns to 0.1 once it has passed 0.9, so the point stays
            // inside the area and differs from the one before. Used for both axes, t runs down the
            // diagonal: 0.5 is the centre.
            t = t > 0.9f ? 0.1f : t + 0.05f;
            view.editAt ({ area.getX() + area.getWidth() * t, area.getY() + area.getHeight() * t });
        }
        rig.panel.stopTimer();
        rig.panel.edited = false;
    }
    BENCHMARK (BM_HarmonicViewDragStep)->Unit (benchmark::kMicrosecond);

    void BM_HarmonicViewPaint (benchmark::State& state)
    {
        WavetableBenchRig rig;
        auto& view = rig.panel.harmonicView;
        // Set outside the loop, so the change of zoom itself is not timed; the runs use 1 and 4.
        view.setZoom ((int) state.range (0));
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        for (auto _ : state)
            WavetableBenchRig::paintInto (view, image);
        state.SetLabel (("zoom " + juce::String (state.range (0))).toRawUTF8());
    }
    BENCHMARK (BM_HarmonicViewPaint)->Arg (1)->Arg (4)->Unit (benchmark::kMicrosecond);
}

} // namespace harmonicViewBench

// The grain window view on a real processor: dragging the curve right moves the peak of the
// grains the processor renders later in their length.

#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/GrainWindowView.h"

#include "engine/tables/SampleData.h"
#include "plugin/OscSources.h"
#include "support/ProcessorRender.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace grainWindowRenderTest
{

namespace
{
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
        int begins = 0, ends = 0;
    };

    /** A granular Osc A on a 1 kHz sine: grains of 0.2 s, four a second, none sprayed. */
    void makeGranular (ProcessorRender::Rig& rig)
    {
        SampleData::Ptr s (new SampleData());
        s->sampleRate = ProcessorRender::rate;
        s->rootNote = 60;
        s->left.resize ((size_t) (2.0 * s->sampleRate));
        for (size_t i = 0; i < s->left.size(); ++i)
            s->left[i] = (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) i / s->sampleRate);
        s->prepare (false);
        OscSources sources;
        sources.sample = s;
        rig.p.oscillatorContent().setOscSources (0, sources);
        rig.set ("osc1Type", 3.0f);
        rig.set ("osc1GrSize", 0.2f);
        rig.set ("osc1GrDensity", 4.0f);
        rig.set ("osc1GrSpray", 0.0f);
    }

    /** Where the loudest 2-ms stretch of the first rendered grain lies, 0..1 of its length
        (the grain being where the level is above a tenth of the peak). */
    double peakPlace (const std::vector<float>& out)
    {
        constexpr size_t window = 96;
        std::vector<float> env;
        for (size_t i = 0; i + window <= out.size(); i += window)
        {
            float m = 0.0f;
            for (size_t k = 0; k < window; ++k)
                m = std::max (m, std::abs (out[i + k]));
            env.push_back (m);
        }
        const auto peak = (size_t) (std::max_element (env.begin(), env.end()) - env.begin());
        const auto threshold = env[peak] * 0.1f;
        auto start = peak, end = peak;
        while (start > 0 && env[start - 1] > threshold)
            --start;
        while (end + 1 < env.size() && env[end + 1] > threshold)
            ++end;
        return end > start ? (double) (peak - start) / (double) (end - start) : 0.5;
    }
}

TEST (GrainWindowRender, DraggingTheCurveRightMovesTheRenderedGrainPeakLater)
{
    ProcessorRender::Rig before;
    makeGranular (before);
    const auto centred = peakPlace (before.render (36000, ProcessorRender::noteOn (60)));

    ProcessorRender::Rig rig;
    makeGranular (rig);
    auto* skew = rig.p.apvts.getParameter ("osc1GrWinSkew");
    GestureCounter counter;
    skew->addListener (&counter);
    {
        GrainWindowView view (rig.p, 0, juce::Colour (0xff36e3d0));
        view.setBounds (0, 0, 400, 160);
        const juce::Point<float> down (60, 80), to (60 + 90, 80);     // half the curve width: skew 0 -> +1
        view.mouseDown (mouseEvent (view, down, down));
        view.mouseDrag (mouseEvent (view, to, down));
        view.mouseUp (mouseEvent (view, to, down, {}));
    }
    skew->removeListener (&counter);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_FLOAT_EQ (skew->convertFrom0to1 (skew->getValue()), 1.0f);
    EXPECT_FLOAT_EQ (rig.p.apvts.getRawParameterValue ("osc1GrWinSkew")->load(), 1.0f);

    const auto skewed = peakPlace (rig.render (36000, ProcessorRender::noteOn (60)));
    EXPECT_GT (skewed, centred + 0.25) << centred << " -> " << skewed;
    EXPECT_GT (skewed, 0.75);
}

} // namespace grainWindowRenderTest

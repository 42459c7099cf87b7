// End to end: steps painted through the shape editor with the mouse are what a held note's
// pitch follows, and they survive a save and restore of the plug-in's state.

#include "LfoTestSupport.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/ProcessorRender.h"
#include "support/SignalMeasures.h"

#include <cmath>

namespace lfoEditorRenderTest
{

TEST (LfoEditorRender, PaintedStepsMoveTheHeldNotesPitchAndSurviveARestore)
{
    ProcessorRender::Rig rig;
    auto& p = rig.p;
    // LFO 1 free-running at 1 Hz, so each of four columns lasts a quarter second.
    rig.set ("lfo1Sync", 0.0f);
    rig.set ("lfo1Rate", 1.0f);
    p.apvts.state.setProperty ("lfoGridX0", 4, nullptr);
    // "Fine" spans -100..100 cents: an amount of 0.5 moves it by 100 cents per unit of LFO.
    ASSERT_TRUE (p.modMatrix().addSlot (0, p.modMatrix().findDestination ("osc1Fine"), 0.5f));

    LfoEditor editor (p);
    editor.setSize (428, 124);
    editor.reload();
    editor.setTool (1);
    const float levels[] { 0.0f, 1.0f, 0.5f, 0.25f };
    const auto at = [] (int column, float v) { return LfoEditorRig::at (0.25f * (float) column + 0.125f, v); };
    editor.mouseDown (panelMouse (editor, at (0, levels[0]), at (0, levels[0])));
    for (int k = 1; k < 4; ++k)
        editor.mouseDrag (panelMouse (editor, at (k, levels[k]), at (0, levels[0])));
    editor.mouseUp (panelMouse (editor, at (3, levels[3]), at (0, levels[0])));

    const auto out = rig.render ((int) ProcessorRender::rate, ProcessorRender::noteOn (69));
    for (int k = 0; k < 4; ++k)
    {
        const auto from = (size_t) ((0.25 * k + 0.04) * ProcessorRender::rate);
        const auto to = (size_t) ((0.25 * k + 0.23) * ProcessorRender::rate);
        const auto hz = SignalMeasures::zeroCrossingFrequency (out.data(), from, to, ProcessorRender::rate);
        const auto expected = 440.0 * std::exp2 (100.0 * levels[k] / 1200.0);
        EXPECT_NEAR (hz, expected, 0.6) << "column " << k;
    }

    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const auto text = [] (TavrinAudioProcessor& q) { return q.apvts.state.getChildWithName ("LFOSHAPES").getProperty ("lfo1").toString(); };
    EXPECT_EQ (text (restored), text (p));
    EXPECT_TRUE (text (p).isNotEmpty());

    LfoEditor reopened (restored);
    reopened.reload();
    EXPECT_EQ (Mod::shapeToString (reopened.points), Mod::shapeToString (editor.points));
    EXPECT_EQ (Mod::shapeToString (reopened.points), Mod::shapeToString (p.lfoShapes().shape (0)));
}

} // namespace lfoEditorRenderTest

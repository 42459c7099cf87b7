/*
 * Edits remap curves through the editor with simulated mouse input and checks where each result is
 * stored. By default the editor works on an oscillator's curve, kept as a state property plus a
 * lookup table; a straight diagonal is represented by having neither. With curveSource and
 * curveSink set, the same gestures read and write an effect slot's shaper curve instead. The paint
 * test probes single pixels for the curve and the preview behind it.
 */
#include "plugin/content/CurveState.h"
#include "plugin/racks/FxRackState.h"
#include "ui/pages/filter/CurveEditTestSupport.h"
#include "ui/pages/filter/CurvePresets.h"
#include "ui/pages/filter/RemapEditor.h"

#include "plugin/OscCurveServices.h"

namespace remapEditorTest
{

TEST (RemapEditor, TheDiagonalRemovesTheKeyAndAnyDeviationBringsItBack)
{
    TavrinAudioProcessor processor;
    RemapEditor editor (processor, 0, juce::Colours::orange);
    editor.setSize (560, 486);   // H = 432: quarters lie on whole pixels
    ASSERT_TRUE (isIdentityCurve (editor.points));

    const auto start = onPlot (editor, 0, 0);
    // A quarter of 432 is 108 pixels, so dragging back later returns the point to exactly 0 and
    // the curve counts as a diagonal again.
    panelDrag (editor, start, { onPlot (editor, 0, 0.25f) });
    EXPECT_TRUE (processor.apvts.state.hasProperty ("osc1Remap"));
    EXPECT_NE (processor.curveState().getRemapTable (0), nullptr);

    panelDrag (editor, onPlot (editor, 0, 0.25f), { start });
    EXPECT_FALSE (processor.apvts.state.hasProperty ("osc1Remap")) << "every point on the diagonal again";
    EXPECT_EQ (processor.curveState().getRemapTable (0), nullptr);

    // Back on the diagonal but bent: a deviation.
    const auto handle = editor.handlePosition (0);
    panelDrag (editor, handle, { handle.translated (0.0f, -1.0f) });
    // Both end points still lie on the diagonal, so the check for a straight line has to look at
    // the bend of each segment as well as at the points.
    EXPECT_GT (std::abs (processor.curveState().remapCurve (0)[0].curve), 1.0e-4f);
    EXPECT_TRUE (processor.apvts.state.hasProperty ("osc1Remap"));

    editor.applyPreset (0);
    EXPECT_FALSE (processor.apvts.state.hasProperty ("osc1Remap"));
    editor.applyPreset (6);
    EXPECT_EQ (processor.curveState().remapCurve (0).size(), 17u);
    EXPECT_EQ (processor.apvts.state.getProperty ("osc1Remap").toString(), Mod::shapeToString (remapPreset (6)));
    EXPECT_FALSE (processor.apvts.state.hasProperty ("osc2Remap"));
}

TEST (RemapEditor, XShaperModeNeverTouchesAnOscillatorsCurve)
{
    TavrinAudioProcessor processor;
    RemapEditor editor (processor, 0, juce::Colours::orange);
    editor.setSize (560, 520);
    editor.curveSource = [&processor] { return processor.fxRackState().getShaperCurve (1, 2, 1); };
    editor.curveSink = [&processor] (const std::vector<Mod::ShapePoint>& points) { processor.fxRackState().setShaperCurve (1, 2, 1, points); };
    // Setting the callbacks does not load anything; without this call the editor would still hold
    // the oscillator's points.
    editor.reload();
    // Captured before any edit, so a later comparison reveals even a change that leaves the
    // property absent.
    const auto osc = Mod::shapeToString (processor.curveState().remapCurve (0));

    editor.applyPreset (6);
    EXPECT_EQ (processor.fxRackState().getShaperCurve (1, 2, 1).size(), 17u);
    panelDrag (editor, onPlot (editor, 0, 0), { onPlot (editor, 0, 0.5f) });
    doubleClickAt (editor, onPlot (editor, 0.6f, 0.95f));
    // The drag moves an existing point and the double-click adds one, which makes 17 into 18.
    EXPECT_EQ (processor.fxRackState().getShaperCurve (1, 2, 1).size(), 18u);
    EXPECT_NEAR (processor.fxRackState().getShaperCurve (1, 2, 1)[0].y, 0.5f, 0.003f);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE (processor.apvts.state.hasProperty (remapCurveKey (i))) << i;
        EXPECT_EQ (processor.curveState().getRemapTable (i), nullptr) << i;
    }
    EXPECT_EQ (Mod::shapeToString (processor.curveState().remapCurve (0)), osc);
    EXPECT_NE (Mod::shapeToString (processor.fxRackState().getShaperCurve (1, 2, 0)), Mod::shapeToString (processor.fxRackState().getShaperCurve (1, 2, 1)))
        << "only the chosen curve of the slot";

    // The reload before a press follows the shaper curve, not the oscillator.
    processor.fxRackState().setShaperCurve (1, 2, 1, remapPreset (7));
    // The curve was changed behind the editor's back; true reports that the points were replaced,
    // here by the two of preset 7.
    EXPECT_TRUE (editor.reloadIfChangedElsewhere());
    EXPECT_EQ (editor.points.size(), 2u);
}

TEST (RemapEditor, PaintsTheCurveOverThePreview)
{
    TavrinAudioProcessor processor;
    const juce::Colour accent (0xffff3030);
    RemapEditor editor (processor, 0, accent);
    editor.setSize (560, 520);
    editor.applyPreset (6);

    // Steps 8: the third plateau holds y 0.25 between x 0.25 and 0.374.
    const auto probe = onPlot (editor, 0.31f, 0.25f).toInt();
    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
        savePng (image, "remap-steps8-t" + juce::String (t));
        EXPECT_LT (colourDistance (image.getPixelAt (probe.x, probe.y), accent), 40) << t;
    }

    // Straight: the sine preview peaks at a quarter of the cycle, 0.92 up.
    editor.applyPreset (0);
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    const auto peak = onPlot (editor, 0.25f, 0.92f).toInt();
    // The straight curve passes x 0.25 at y 0.25, far below this point, so a pixel with more green
    // than red shows the preview and not the red accent.
    EXPECT_GT (image.getPixelAt (peak.x, peak.y).getGreen(), image.getPixelAt (peak.x, peak.y).getRed());

    // Too small for a usable plot; painting only has to finish.
    editor.setSize (5, 5);
    editor.createComponentSnapshot (editor.getLocalBounds());
}

} // namespace remapEditorTest

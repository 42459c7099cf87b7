/*
 * Checks the spectral curve editor against a real processor, with no window and no running timer.
 * Edits go in as simulated drags, presets or parameter changes, and the results are read back from
 * three places: the saved state property, the processor's curve state and the editor's own fields.
 * Oscillators are counted from 0 in calls but from 1 in property and parameter names, so editor
 * index 0 belongs to "osc1SpecCurve". Anything that depends on time moves on only when a test
 * ticks the editor by hand.
 */
#include "engine/EngineMonitor.h"
#include "plugin/content/CurveState.h"
#include "ui/pages/filter/CurveEditTestSupport.h"
#include "ui/pages/filter/CurvePresets.h"
#include "ui/pages/filter/SpecFilterEditor.h"

#include "plugin/OscCurveServices.h"

namespace specFilterEditorTest
{

namespace
{
    void setParameter (TavrinAudioProcessor& p, const char* id, float value)
    {
        // The parameter takes normalised values, so the plain value is converted to 0..1 first.
        // The id must exist, as the pointer is used unchecked.
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Plays one timer step with a chosen length: the delta is written before the callback runs, so
    // the callback works with the test's time and not the real clock.
    void tick (SpecFilterEditor& editor, double seconds)
    {
        editor.frameDelta = seconds;
        editor.timerCallback();
    }
}

TEST (SpecFilterEditor, AFlatCurveRemovesTheKeyAndSwitchesTheFilterOff)
{
    TavrinAudioProcessor processor;
    SpecFilterEditor editor (processor, 0, juce::Colours::orange);
    editor.setSize (820, 356);
    ASSERT_TRUE (isFlatSpecCurve (editor.points));
    EXPECT_FALSE (processor.curveState().spectralFilterActive (0));

    // H = 356 - 34 - 16 = 306: the 0 dB line lies on a whole pixel.
    const auto start = onPlot (editor, 0, 0.5f);
    panelDrag (editor, start, { onPlot (editor, 0, 0.8f) });
    EXPECT_TRUE (processor.apvts.state.hasProperty ("osc1SpecCurve"));
    EXPECT_TRUE (processor.curveState().spectralFilterActive (0));
    EXPECT_FALSE (processor.curveState().spectralFilterActive (1));

    // Goes back to the exact point where the first drag began, so the curve becomes flat again. A
    // flat curve is stored as a missing key, not as a string.
    panelDrag (editor, onPlot (editor, 0, 0.8f), { start });
    EXPECT_FALSE (processor.apvts.state.hasProperty ("osc1SpecCurve"));
    EXPECT_FALSE (processor.curveState().spectralFilterActive (0));

    // Comparing the strings shows that a preset is stored point for point. Preset 0 is the flat
    // one and must clear the key just as the drag did.
    editor.applyPreset (1);
    EXPECT_EQ (processor.apvts.state.getProperty ("osc1SpecCurve").toString(), Mod::shapeToString (specFilterPreset (1)));
    EXPECT_TRUE (processor.curveState().spectralFilterActive (0));
    editor.applyPreset (0);
    EXPECT_FALSE (processor.apvts.state.hasProperty ("osc1SpecCurve"));
    EXPECT_FALSE (processor.curveState().spectralFilterActive (0));
}

TEST (SpecFilterEditor, EditsReachOnlyItsOwnOscillator)
{
    TavrinAudioProcessor processor;
    SpecFilterEditor editor (processor, 2, juce::Colours::orange);
    editor.setSize (820, 356);
    editor.applyPreset (12);
    EXPECT_TRUE (processor.apvts.state.hasProperty ("osc3SpecCurve"));
    EXPECT_TRUE (processor.curveState().spectralFilterActive (2));
    EXPECT_FALSE (processor.curveState().spectralFilterActive (0));
    EXPECT_FALSE (processor.apvts.state.hasProperty ("osc1SpecCurve"));
    // An assert, because the next line indexes through this pointer.
    ASSERT_NE (processor.curveState().getSpectralTable (2), nullptr);
    EXPECT_NEAR (processor.curveState().getSpectralTable (2)[255], 0.0f, 1.0e-6f) << "Telephone is silent at 20 kHz";
}

TEST (SpecFilterEditor, CutPreviewShowsUntilOnePointFourSecondsAfterTheLastMove)
{
    TavrinAudioProcessor processor;
    SpecFilterEditor editor (processor, 0, juce::Colours::orange);
    editor.setSize (820, 356);

    // Set before the first tick, so that tick takes 0.7 as its starting value. It is well away
    // from the middle, yet the preview must stay hidden.
    setParameter (processor, "osc1SpCut", 0.7f);
    tick (editor, 0.1);
    EXPECT_FALSE (editor.showsCutPreview()) << "opening never counts as a move";

    setParameter (processor, "osc1SpCut", 0.8f);
    tick (editor, 0.1);
    EXPECT_TRUE (editor.showsCutPreview());
    // The tick that noticed the move starts the count, and 13 more of 0.1 s make 1.3 s. The two
    // ticks after the check reach 1.5 s, so neither check sits on the 1.4 s limit, where rounding
    // of the summed steps could decide.
    for (int i = 0; i < 13; ++i)
        tick (editor, 0.1);
    EXPECT_TRUE (editor.showsCutPreview()) << "1.3 s after the move";
    tick (editor, 0.1);
    tick (editor, 0.1);
    EXPECT_FALSE (editor.showsCutPreview()) << "1.5 s after the move";

    setParameter (processor, "osc1SpCut", 0.6f);
    tick (editor, 0.1);
    EXPECT_TRUE (editor.showsCutPreview());
    editor.dragSegment = 0;
    EXPECT_FALSE (editor.showsCutPreview()) << "hidden during a drag";
    editor.dragSegment = -1;

    // A move from 0.6, so the time limit alone would show the preview; being 0.004 from 0.5 is
    // what hides it.
    setParameter (processor, "osc1SpCut", 0.504f);
    tick (editor, 0.1);
    EXPECT_FALSE (editor.showsCutPreview()) << "within 0.005 of the middle";
}

TEST (SpecFilterEditor, SpectraFollowPeaksAtOnceAndFallSlowly)
{
    TavrinAudioProcessor processor;
    SpecFilterEditor editor (processor, 1, juce::Colours::orange);

    // With no sound both lines lie on the bottom edge.
    tick (editor, 0.016);
    for (int i = 0; i < SpecFilterEditor::bands; ++i)
    {
        ASSERT_EQ (editor.spectrumIn[(size_t) i], 0.0f);
        ASSERT_EQ (editor.spectrumOut[(size_t) i], 0.0f);
    }
    // The second argument is the reference for 0 dB. With both at zero there is no ratio to take,
    // and the level must still be 0.
    EXPECT_EQ (SpecFilterEditor::spectrumLevel (0.0f, 0.0f), 0.0f);
    EXPECT_EQ (SpecFilterEditor::spectrumLevel (0.0f, 1.0e-6f), 0.0f);
    EXPECT_FLOAT_EQ (SpecFilterEditor::spectrumLevel (2.0f, 2.0f), 0.85f);
    // The level is 0.85 * (dB + 60) / 60: a ratio of 0.1 is -20 dB, which gives 0.85 * 40 / 60,
    // about 0.567.
    EXPECT_NEAR (SpecFilterEditor::spectrumLevel (0.1f, 1.0f), 0.85f * 2.0f / 3.0f, 1.0e-6f) << "-20 dB";
    EXPECT_EQ (SpecFilterEditor::spectrumLevel (1.0e-4f, 1.0f), 0.0f) << "-80 dB is floored at -60";

    processor.getEngineMonitor().spectrumA[1][10].store (1.0f);
    processor.getEngineMonitor().spectrumB[1][10].store (0.5f);
    tick (editor, 0.016);
    EXPECT_EQ (editor.spectrumIn[10], 1.0f);
    EXPECT_EQ (editor.spectrumOut[10], 0.5f);

    // The source falls from 1 to 0, but the shown value drops only to 0.9 in this tick, while the
    // rise above was taken over whole in one.
    processor.getEngineMonitor().spectrumA[1][10].store (0.0f);
    tick (editor, 0.016);
    EXPECT_FLOAT_EQ (editor.spectrumIn[10], 0.9f);
    EXPECT_EQ (editor.spectrumIn[0], 0.0f) << "other oscillators' and bands' values stay apart";
}

TEST (SpecFilterEditor, PaintsTheCurveInItsColourAndFlatCurvesInGrey)
{
    TavrinAudioProcessor processor;
    const juce::Colour accent (0xffff3030);
    SpecFilterEditor editor (processor, 0, accent);
    editor.setSize (820, 356);

    // Low Pass is at 0 dB up to 900 Hz: the stroke crosses the 0 dB line at 100 Hz.
    editor.applyPreset (1);
    const auto probe = onPlot (editor, freqToPosition (100.0f), 0.5f).toInt();
    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
        savePng (image, "specfilter-lowpass-t" + juce::String (t));
        EXPECT_LT (colourDistance (image.getPixelAt (probe.x, probe.y), accent), 40) << t;
    }

    editor.applyPreset (0);
    const auto flat = editor.createComponentSnapshot (editor.getLocalBounds()).getPixelAt (probe.x, probe.y);
    // The accent's red and green differ by 255 - 48 = 207, so a gap below 12 rules it out. The
    // next check rules out a dark background, which would also count as grey.
    EXPECT_LT (std::abs (flat.getRed() - flat.getGreen()), 12) << "grey, not the accent";
    EXPECT_GT (flat.getRed(), 60);

    // With 34 and 16 px taken off the height, 10 px leaves less than nothing for the plot.
    // Painting only has to get through this.
    editor.setSize (10, 10);
    editor.createComponentSnapshot (editor.getLocalBounds());
}

} // namespace specFilterEditorTest

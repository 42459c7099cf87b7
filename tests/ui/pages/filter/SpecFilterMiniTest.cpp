/*
 * Checks the small curve view: its popup menu, the callbacks that tie it to an open editor, and
 * the picture it paints. Menu results are passed in directly, so no popup is ever shown. Id 1
 * opens the editor, 2 flattens the curve, and 101 to 113 apply presets 1 to 13. The drawing checks
 * find the curve by its accent colour in a snapshot and compare rows and columns, so they need an
 * accent that the rest of the view does not use.
 */
#include "plugin/content/CurveState.h"
#include "ui/pages/filter/CurveEditTestSupport.h"
#include "ui/pages/filter/CurvePresets.h"
#include "ui/pages/filter/SpecFilterEditor.h"
#include "ui/pages/filter/SpecFilterMini.h"

#include "plugin/OscCurveServices.h"

namespace specFilterMiniTest
{

namespace
{
    const juce::Colour accent (0xffff3030);

    void setParameter (TavrinAudioProcessor& p, const juce::String& id, float value)
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, int id)
    {
        // The second argument makes the iterator enter submenus too. The returned pointer refers
        // to an item inside the menu, so the menu must outlive it.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID == id)
                return &it.getItem();
        return nullptr;
    }

    /** The mean row of the accent-coloured stroke in a column; -1 when the column has none. */
    float strokeRow (const juce::Image& image, int x)
    {
        float sum = 0.0f;
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto c = image.getPixelAt (x, y);
            // The accent has red 255 and green 48; the wide limits also accept stroke pixels that
            // smoothing has blended with the background.
            if (c.getRed() > 150 && c.getGreen() < 90)
            {
                sum += (float) y;
                ++count;
            }
        }
        return count > 0 ? sum / (float) count : -1.0f;
    }

    /** The first column whose stroke lies more than 3 px below its row at the left edge. */
    int firstDrop (const juce::Image& image)
    {
        const auto level = strokeRow (image, 6);
        // A column without a stroke gives -1, which can never exceed the level plus 3, so gaps are
        // not taken for a drop.
        for (int x = 6; x < image.getWidth() - 6; ++x)
            if (strokeRow (image, x) > level + 3.0f)
                return x;
        return -1;
    }
}

TEST (SpecFilterMini, MenuOffersOffOnlyWhileTheFilterIsActive)
{
    for (const auto active : { false, true })
    {
        const auto menu = SpecFilterMini::buildMenu (active);
        const auto* open = findItem (menu, 1);
        const auto* off = findItem (menu, 2);
        ASSERT_NE (open, nullptr);
        ASSERT_NE (off, nullptr);
        EXPECT_EQ (open->text, "Curve Filter (open the editor)");
        EXPECT_EQ (off->text, "Off (flat)");
        EXPECT_EQ (off->isEnabled, active);

        const auto names = specFilterPresetNames();
        for (int k = 1; k <= 13; ++k)
        {
            const auto* item = findItem (menu, 100 + k);
            ASSERT_NE (item, nullptr) << k;
            EXPECT_EQ (item->text, names[k]);
            EXPECT_FALSE (item->isTicked);
        }
        // Id 100 would be preset 0, the flat curve, which the menu offers as "Off" under id 2
        // instead.
        EXPECT_EQ (findItem (menu, 100), nullptr) << "no Flat preset";
    }
}

TEST (SpecFilterMini, MenuResultsChangeTheCurveAndReloadAnOpenEditor)
{
    TavrinAudioProcessor processor;
    SpecFilterMini mini (processor, 0, accent);
    int opens = 0;

    // No callback is set yet, so opening by menu or double click must do nothing, while preset 5
    // still reaches the processor.
    mini.handleMenuResult (1);
    mini.handleMenuResult (105);
    EXPECT_EQ (processor.curveState().spectralCurve (0).size(), 13u) << "without callbacks the presets still apply";
    mini.mouseDoubleClick (panelMouse (mini, { 5.0f, 5.0f }));

    SpecFilterEditor editor (processor, 0, accent);
    mini.onOpenEditor = [&] { ++opens; };
    // The view knows nothing of the editor. This callback is the only link, and without the reload
    // the editor would keep its old points.
    mini.onCurveChanged = [&] { editor.reload(); };

    mini.handleMenuResult (101);
    EXPECT_EQ (Mod::shapeToString (editor.points), Mod::shapeToString (specFilterPreset (1))) << "the open editor follows";
    EXPECT_TRUE (processor.curveState().spectralFilterActive (0));

    mini.handleMenuResult (2);
    EXPECT_TRUE (isFlatSpecCurve (editor.points));
    EXPECT_FALSE (processor.curveState().spectralFilterActive (0));
    EXPECT_FALSE (processor.apvts.state.hasProperty ("osc1SpecCurve"));

    mini.handleMenuResult (1);
    mini.mouseDoubleClick (panelMouse (mini, { 5.0f, 5.0f }));
    EXPECT_EQ (opens, 2);

    // JUCE reports 0 for a dismissed menu; 100 and 114 lie just outside the preset range 101 to
    // 113.
    for (const auto ignored : { 0, 3, 100, 114, 999 })
        mini.handleMenuResult (ignored);
    EXPECT_TRUE (isFlatSpecCurve (processor.curveState().spectralCurve (0)));
    EXPECT_EQ (opens, 2);
}

TEST (SpecFilterMini, DrawsTheCurveMovedByCutAndBlendedByMix)
{
    TavrinAudioProcessor processor;
    SpecFilterMini mini (processor, 1, accent);
    mini.setSize (200, 38);
    // Set on the processor and not through the view, which therefore has to pick the curve up when
    // it paints.
    processor.curveState().setSpectralCurve (1, specFilterPreset (1));

    const auto shot = [&] { return mini.createComponentSnapshot (mini.getLocalBounds()); };

    auto image = shot();
    savePng (image, "specmini-lowpass");
    const auto unshifted = firstDrop (image);
    // Stops here if no drop was found, as -1 would make the shift measured below meaningless.
    ASSERT_GT (unshifted, 0);
    // b = 24, t = 1.5, e = 18: the centre line at row int (4.5 + 9) = 13.
    EXPECT_NEAR (strokeRow (image, 6), 13.5f, 1.0f) << "0 dB on the centre line";

    setParameter (processor, "osc2SpCut", 0.7f);
    image = shot();
    const auto shifted = firstDrop (image);
    // CUT rests at 0.5, so 0.7 is a shift of 0.2: over 190 px that makes 38 px, give or take 4.
    EXPECT_NEAR ((float) (shifted - unshifted), 0.2f * 190.0f, 4.0f) << "CUT 0.7 moves it a fifth of the width right";
    EXPECT_NEAR (strokeRow (image, 6), 13.5f, 1.0f) << "the left edge repeats the first value";

    setParameter (processor, "osc2SpMix", 0.0f);
    image = shot();
    // Column 190 lies in the part the low pass had pulled down, so it shows that MIX really
    // flattens the line.
    for (const auto x : { 10, 100, 150, 190 })
        EXPECT_NEAR (strokeRow (image, x), 13.5f, 1.0f) << x << ": MIX 0 lies on the centre line";

    // Only saves pictures, with preset 6 in even themes and the flat curve in odd ones; nothing is
    // compared here.
    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        setParameter (processor, "osc2SpMix", 1.0f);
        processor.curveState().setSpectralCurve (1, t % 2 == 0 ? specFilterPreset (6) : flatSpecCurve());
        savePng (shot(), "specmini-t" + juce::String (t));
    }
    // Too small for any useful curve; the snapshot just has to complete.
    mini.setSize (8, 4);
    shot();
}

} // namespace specFilterMiniTest

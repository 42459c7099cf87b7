#include "ui/look/PanelOcclusion.h"

#include "ui/EditorTestSupport.h"
#include "ui/look/LayerCache.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace panelOcclusionTest
{

namespace
{
std::vector<juce::Rectangle<int>> rectsOf (const juce::RectangleList<int>& list)
{
    return { list.begin(), list.end() };
}

void clearMarks (juce::Component& c)
{
    c.getProperties().remove ("tavrinSectionPanel");
    for (auto* child : c.getChildren())
        clearMarks (*child);
}

/** Counts rows that differ between two equally sized images. */
int differingRows (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        count += std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0 ? 1 : 0;
    return count;
}

juce::Image paintEditor (TavrinAudioProcessorEditor& editor)
{
    // Magenta shows through wherever nothing was painted.
    return paintImage (editor.getWidth(), editor.getHeight(), juce::Colour (0xffff00ff),
                       [&] (juce::Graphics& g) { editor.paintEntireComponent (g, false); });
}
} // namespace

TEST (PanelOcclusion, CoversOnlyTheOpaqueMiddlesOfShowingUntransformedOpaquePanels)
{
    const ScopedTheme theme (1);
    juce::Component root, panel, hidden, faded, turned, holder, overhanging;
    root.setBounds (0, 0, 400, 300);
    for (auto* c : { &panel, &hidden, &faded, &turned, &holder })
        root.addAndMakeVisible (c);
    holder.addAndMakeVisible (overhanging);
    for (auto* c : { &panel, &hidden, &faded, &turned, &overhanging })
        PanelOcclusion::markSectionPanel (*c);

    panel.setBounds (10, 20, 100, 50);
    hidden.setBounds (120, 20, 100, 50);
    hidden.setVisible (false);
    faded.setBounds (230, 20, 100, 50);
    faded.setAlpha (0.5f);
    turned.setBounds (10, 100, 100, 50);
    turned.setTransform (juce::AffineTransform::translation (1.0f, 0.0f));
    holder.setBounds (200, 200, 60, 60);
    overhanging.setBounds (0, 0, 100, 100);

    // The middle is the panel less 6 beside and 1 above and below, then 2 device pixels in.
    EXPECT_EQ (rectsOf (PanelOcclusion::coveredAreas (root, 1.0f)),
               (std::vector<juce::Rectangle<int>> { { 18, 23, 84, 44 }, { 208, 203, 52, 57 } }));
    // At 150 % the margin is 2 units rounded up from 1.33; at 2x one unit.
    EXPECT_EQ (rectsOf (PanelOcclusion::coveredAreas (root, 1.5f)).front(), juce::Rectangle<int> (18, 23, 84, 44));
    EXPECT_EQ (rectsOf (PanelOcclusion::coveredAreas (root, 2.0f)).front(), juce::Rectangle<int> (17, 22, 86, 46));
    // Cut to an area, as a small repaint asks: only what lies there, cut to it.
    EXPECT_EQ (rectsOf (PanelOcclusion::coveredAreas (root, 1.0f, { 0, 0, 50, 40 })),
               (std::vector<juce::Rectangle<int>> { { 18, 23, 32, 17 } }));
    EXPECT_TRUE (PanelOcclusion::coveredAreas (root, 1.0f, { 300, 300, 10, 10 }).isEmpty());

    // Panels too small for a middle, and themes that promise no opaque middle, cover nothing.
    panel.setBounds (10, 20, 12, 50);
    overhanging.setVisible (false);
    EXPECT_TRUE (PanelOcclusion::coveredAreas (root, 1.0f).isEmpty());
    panel.setBounds (10, 20, 100, 50);
    {
        const ScopedTheme hardware (3);
        EXPECT_EQ (rectsOf (PanelOcclusion::coveredAreas (root, 1.0f)).front(), juce::Rectangle<int> (20, 22, 80, 46));
    }
    for (int other : { 0, 2 })
    {
        const ScopedTheme otherTheme (other);
        EXPECT_TRUE (PanelOcclusion::coveredAreas (root, 1.0f).isEmpty()) << other;
    }
    EXPECT_TRUE (PanelOcclusion::coveredAreas (root, 0.0f).isEmpty());
}

namespace
{
// The pages and views of the editor, painted over magenta: skipping the background under
// the marked panels must leave no pixel that the panels do not paint again. The second
// editor carries no marks and goes through the same steps.
void expectSamePixelsWithAndWithoutMarks (int theme)
{
    EditorFixture fixture ("occlusion", theme), reference ("occlusion-reference", theme);
    auto& editor = fixture.open();
    auto& plain = reference.open();
    clearMarks (plain);
    ASSERT_FALSE (PanelOcclusion::coveredAreas (editor.root, 1.0f).isEmpty());
    ASSERT_TRUE (PanelOcclusion::coveredAreas (plain.root, 1.0f).isEmpty());

    const std::pair<const char*, std::function<void (TavrinAudioProcessorEditor&)>> steps[] = {
        { "OSC", [] (auto& e) { e.showPage (0); } },
        { "OSC simple", [] (auto& e) { e.setAdvancedMode (false); } },
        { "MIXER", [] (auto& e) { e.setAdvancedMode (true); e.showPage (1); } },
        { "MOD", [] (auto& e) { e.showPage (2); } },
        { "FX", [] (auto& e) { e.showPage (3); } },
        { "SEQ", [] (auto& e) { e.showPage (4); } },
        { "GLOBAL", [] (auto& e) { e.showPage (5); } },
        { "browser", [] (auto& e) { e.toggleBrowser(); } },
        { "clip page", [] (auto& e) { e.toggleBrowser(); e.showPage (0); e.showClipPage (true); } },
        { "arpeggiator panel", [] (auto& e) { e.showClipPage (false); e.toggleArpPanel(); } },
        { "key map window", [] (auto& e) { e.toggleOscMap(); } },
    };

    for (const float scale : { 1.0f, 1.5f })
    {
        editor.setInterfaceScale (scale);
        plain.setInterfaceScale (scale);
        for (const auto& [name, step] : steps)
        {
            step (editor);
            step (plain);
            EXPECT_EQ (differingRows (paintEditor (editor), paintEditor (plain)), 0) << name << " at " << scale << " theme " << theme;
        }
    }
}
} // namespace

TEST (PanelOcclusion, EditorPaintsTheSamePixelsWithAndWithoutSkippingTheBackground)
{
    for (const int theme : { 1, 3 })
        expectSamePixelsWithAndWithoutMarks (theme);
}

TEST (PanelOcclusion, AScreenCoversItsCoreOpaquelyInEveryThemeAndScale)
{
    // Painted over two different backgrounds, a screen's core must come out the same: no
    // pixel of it lets what lies beneath show through.
    const std::vector<std::pair<juce::Rectangle<float>, float>> screens { { { 10.0f, 12.0f, 180.0f, 90.0f }, 6.0f },
                                                                           { { 7.0f, 5.0f, 61.0f, 23.0f }, 4.0f },
                                                                           { { 20.0f, 30.0f, 9.0f, 40.0f }, 6.0f } };
    for (const auto theme : { 0, 1, 2, 3 })
        for (const auto scale : { 1.0f, 1.5f, 2.0f })
            for (const auto& [r, corner] : screens)
            {
                SCOPED_TRACE ("theme " + juce::String (theme) + ", scale " + juce::String (scale) + ", " + r.toString());
                const ScopedTheme scoped (theme);
                const auto core = LayerCache::opaqueCoreFor (PanelOcclusion::screenCore (r, corner), scale);
                const auto paintOver = [&] (juce::Colour beneath)
                {
                    return paintImage (juce::roundToInt (220 * scale), juce::roundToInt (120 * scale), beneath, [&] (juce::Graphics& g)
                    {
                        g.addTransform (juce::AffineTransform::scale (scale));
                        drawScreen (g, r, corner);
                    });
                };
                const auto overMagenta = paintOver (juce::Colour (0xffff00ff)), overGreen = paintOver (juce::Colour (0xff00ff00));
                const auto device = (core.toFloat() * scale).getSmallestIntegerContainer();
                for (int y = device.getY(); y < device.getBottom(); ++y)
                    for (int x = device.getX(); x < device.getRight(); ++x)
                        ASSERT_EQ (overMagenta.getPixelAt (x, y), overGreen.getPixelAt (x, y)) << x << ", " << y;
            }

    // The themes that promise a core give one for a screen of any useful size.
    const ScopedTheme hardware (3);
    EXPECT_FALSE (PanelOcclusion::screenCore ({ 0.0f, 0.0f, 100.0f, 50.0f }, 6.0f).isEmpty());
    EXPECT_TRUE (PanelOcclusion::screenCore ({ 0.0f, 0.0f, 10.0f, 50.0f }, 6.0f).isEmpty());
    EXPECT_TRUE (PanelOcclusion::screenCore ({ 0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 50.0f }, 6.0f).isEmpty());
}

} // namespace panelOcclusionTest

#include "ui/look/KeptComponentImage.h"

#include "ui/RepaintRecorder.h"
#include "ui/look/ThemeState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace keptComponentImageTest
{

namespace
{
/** A panel with gradients, an ellipse and text, counting its paints. */
struct CountingPanel : juce::Component
{
    int paints = 0;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xc0304050), 0.0f, juce::Colour (0x80a0b0c0), (float) getHeight()));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (2.5f), 6.0f);
        g.setColour (juce::Colours::orange.withAlpha (0.7f));
        g.fillEllipse (20.3f, 10.7f, 30.0f, 21.0f);
        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        g.drawText ("KEPT", getLocalBounds(), juce::Justification::centred);
    }
};

struct Scene
{
    juce::Component root;
    CountingPanel panel;
    juce::Component dot;

    explicit Scene (bool kept)
    {
        root.setBounds (0, 0, 200, 100);
        root.addAndMakeVisible (panel);
        panel.setBounds (10, 20, 120, 60);
        panel.addAndMakeVisible (dot);
        dot.setBounds (90, 5, 8, 8);
        if (kept)
            KeptComponentImage::keep (panel);
    }

    KeptComponentImage& image() { return *dynamic_cast<KeptComponentImage*> (panel.getCachedComponentImage()); }

    juce::Image paint (float scale, juce::Rectangle<int> clip = {})
    {
        juce::Image out (juce::Image::ARGB, juce::roundToInt (200 * scale), juce::roundToInt (100 * scale), true);
        juce::Graphics g (out);
        g.fillAll (juce::Colour (0xff202830));
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);
        g.addTransform (juce::AffineTransform::scale (scale));
        root.paintEntireComponent (g, false);
        return out;
    }
};

/** The largest difference of any channel of any pixel. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (auto [u, v] : { std::pair { p.getRed(), q.getRed() }, { p.getGreen(), q.getGreen() }, { p.getBlue(), q.getBlue() } })
                worst = std::max (worst, std::abs ((int) u - (int) v));
        }
    return worst;
}
} // namespace

TEST (KeptComponentImage, ARepaintOverAnUnchangedPanelCopiesWhatItPaintedBefore)
{
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        Scene kept (true), plain (false);
        const auto reference = plain.paint (scale);

        // The first frame is drawn straight through; the second keeps its picture.
        const auto first = kept.paint (scale);
        EXPECT_EQ (largestDifference (first, reference), 0) << scale;
        EXPECT_EQ (kept.image().refreshCount(), 0) << scale;
        kept.root.repaint();
        const auto second = kept.paint (scale);
        EXPECT_LE (largestDifference (second, reference), 1) << scale;
        EXPECT_EQ (kept.image().refreshCount(), 1) << scale;

        kept.root.repaint();
        const auto third = kept.paint (scale);
        EXPECT_EQ (kept.panel.paints, 2) << scale;
        EXPECT_EQ (kept.image().refreshCount(), 1) << scale;
        EXPECT_EQ (largestDifference (third, second), 0) << scale;
    }
}

TEST (KeptComponentImage, ASmallChangePaintsStraightThroughAndAFullRepaintRefreshesIt)
{
    Scene kept (true), plain (false);
    kept.paint (1.5f);
    kept.paint (1.5f);
    EXPECT_EQ (kept.image().refreshCount(), 1);

    // An animated child repaints its few pixels: painted into the window, not into the image.
    kept.dot.repaint();
    const auto dotOnDevice = (kept.root.getLocalArea (&kept.dot, kept.dot.getLocalBounds()).toFloat() * 1.5f).getSmallestIntegerContainer();
    kept.paint (1.5f, dotOnDevice);
    EXPECT_EQ (kept.panel.paints, 3);
    EXPECT_EQ (kept.image().refreshCount(), 1);

    // Two far apart parts changing at once: their bounds span much of the panel, but still
    // paint straight through rather than refreshing the image on every frame.
    kept.panel.repaint (0, 0, 8, 8);
    kept.panel.repaint (80, 40, 8, 8);
    const auto spanOnDevice = (kept.root.getLocalArea (&kept.panel, juce::Rectangle<int> (0, 0, 88, 48)).toFloat() * 1.5f).getSmallestIntegerContainer();
    kept.paint (1.5f, spanOnDevice);
    EXPECT_EQ (kept.panel.paints, 4);
    EXPECT_EQ (kept.image().refreshCount(), 1);

    // The next repaint of the whole panel brings the image up to date before copying it.
    const auto full = kept.paint (1.5f);
    EXPECT_EQ (kept.image().refreshCount(), 2);
    EXPECT_LE (largestDifference (full, plain.paint (1.5f)), 1);

    // Shown again after being hidden (which lets its picture go), or resized, its first paint
    // is drawn straight through and the next keeps the picture again.
    kept.panel.setVisible (false);
    kept.panel.setVisible (true);
    kept.paint (1.5f);
    EXPECT_EQ (kept.image().refreshCount(), 2);
    kept.paint (1.5f);
    EXPECT_EQ (kept.image().refreshCount(), 3);
    kept.panel.setSize (110, 60);
    kept.paint (1.5f);
    EXPECT_EQ (kept.image().refreshCount(), 3);
    kept.paint (1.5f);
    EXPECT_EQ (kept.image().refreshCount(), 4);
}

TEST (KeptComponentImage, PanelsOffTheDevicePixelGridAreAlwaysPaintedDirectly)
{
    // At 1.25 the panel's left edge falls on 12.5 device pixels: a copy would be resampled.
    Scene kept (true), plain (false);
    EXPECT_EQ (largestDifference (kept.paint (1.25f), plain.paint (1.25f)), 0);
    kept.paint (1.25f);
    EXPECT_EQ (kept.panel.paints, 2);
    EXPECT_EQ (kept.image().refreshCount(), 0);
}

// The pictures of the themes shown before are kept: changing back copies one, without
// painting, and a change made while another theme showed is repainted in it, not shown stale.
TEST (KeptComponentImage, ChangingBackToAThemeShownBeforeCopiesItsPictureWithoutLosingChanges)
{
    /** Its fill follows the theme; a mark inside it is its content. */
    struct ThemedPanel : juce::Component
    {
        int paints = 0;
        juce::Rectangle<int> mark { 10, 10, 20, 12 };

        void paint (juce::Graphics& g) override
        {
            ++paints;
            g.fillAll (currentTheme == 0 ? juce::Colours::darkblue : juce::Colours::darkred);
            g.setColour (juce::Colours::white);
            g.fillRect (mark);
        }
    };
    struct ThemedScene
    {
        juce::Component root;
        ThemedPanel panel;
        explicit ThemedScene (bool kept)
        {
            root.setBounds (0, 0, 200, 100);
            root.addAndMakeVisible (panel);
            panel.setBounds (10, 20, 120, 60);
            if (kept)
                KeptComponentImage::keep (panel);
        }
        juce::Image paint()
        {
            juce::Image out (juce::Image::ARGB, 200, 100, true);
            juce::Graphics g (out);
            root.paintEntireComponent (g, false);
            return out;
        }
        void changeTheme (int theme)
        {
            const KeptComponentImage::ThemeChange change;
            selectThemePalette (theme);
            panel.repaint();
        }
    };

    const auto themeBefore = currentTheme;
    selectThemePalette (0);
    ThemedScene kept (true), plain (false);
    kept.paint();
    kept.paint();
    kept.changeTheme (1);
    kept.paint();
    kept.paint();
    const auto paints = kept.panel.paints;

    kept.changeTheme (0);
    EXPECT_EQ (largestDifference (kept.paint(), plain.paint()), 0);
    EXPECT_EQ (kept.panel.paints, paints);

    // Back in theme 1 (its picture copied too), the mark moves; then theme 0 again.
    kept.changeTheme (1);
    kept.paint();
    EXPECT_EQ (kept.panel.paints, paints);
    for (auto* scene : { &kept, &plain })
    {
        scene->panel.repaint (scene->panel.mark);
        scene->panel.mark.setX (70);
        scene->panel.repaint (scene->panel.mark);
    }
    kept.paint();
    kept.changeTheme (0);
    EXPECT_EQ (largestDifference (kept.paint(), plain.paint()), 0);

    // Through a third theme, each theme's picture is still there.
    kept.paint();
    kept.changeTheme (2);
    kept.paint();
    kept.paint();
    const auto paintsInThree = kept.panel.paints;
    for (const auto theme : { 1, 0 })
    {
        kept.changeTheme (theme);
        EXPECT_EQ (largestDifference (kept.paint(), plain.paint()), 0);
    }
    EXPECT_EQ (kept.panel.paints, paintsInThree);

    selectThemePalette (themeBefore);
}

// The other themes' pictures are bounded: a picture that does not fit is painted anew when
// its theme returns, and letting the image go gives all of it back.
TEST (KeptComponentImage, OtherThemesPicturesStayWithinTheirBudget)
{
    struct Big : juce::Component
    {
        int paints = 0;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            g.fillAll (juce::Colour ((juce::uint32) (0xff102030u + (juce::uint32) currentTheme)));
        }
    };
    const auto themeBefore = currentTheme;
    selectThemePalette (0);
    juce::Component root;
    Big big;
    // One picture takes most of the budget: the next theme's does not fit beside it.
    const auto side = (int) std::sqrt ((double) KeptComponentImage::otherThemesBudget / 4.0 * 0.8);
    root.setBounds (0, 0, side, side);
    root.addAndMakeVisible (big);
    big.setBounds (root.getLocalBounds());
    KeptComponentImage::keep (big);
    auto& kept = *dynamic_cast<KeptComponentImage*> (big.getCachedComponentImage());
    juce::Image out (juce::Image::ARGB, side, side, false);
    const auto frame = [&]
    {
        juce::Graphics g (out);
        root.paintEntireComponent (g, false);
    };
    const auto changeTheme = [&] (int theme)
    {
        const KeptComponentImage::ThemeChange change;
        selectThemePalette (theme);
        big.repaint();
        frame();
        frame();
    };

    frame();
    frame();
    changeTheme (1);
    changeTheme (2);
    EXPECT_LE (kept.keptBytes(), KeptComponentImage::otherThemesBudget + (size_t) side * (size_t) side * 4);
    const auto paints = big.paints;
    changeTheme (0);   // kept beside theme 2's
    EXPECT_EQ (big.paints, paints);
    changeTheme (1);   // did not fit
    EXPECT_GT (big.paints, paints);

    kept.releaseResources();
    EXPECT_EQ (kept.keptBytes(), 0u);
    selectThemePalette (themeBefore);
}

// A window at rest repaints only what moves: after its first full paint, drawn straight
// through, a kept panel asks once for the repaint that keeps its picture, and then for nothing.
TEST (KeptComponentImage, AfterAFirstFullPaintThePanelAsksOnceForTheRepaintThatKeepsIt)
{
    Scene scene (true);
    RepaintRecorder desktop (scene.root);
    desktop.paintDirty();
    EXPECT_EQ (scene.panel.paints, 1);
    EXPECT_EQ (scene.image().refreshCount(), 0);

    // Asked for after firstKeepDelayMs, or later when other panels asked before it.
    desktop.clear();
    for (int waited = 0; waited < 5000 && scene.image().refreshCount() == 0; waited += 50)
        desktop.run (50);
    EXPECT_EQ (scene.image().refreshCount(), 1);
    EXPECT_TRUE (scene.image().holdsPictureIn (currentTheme));
    EXPECT_FALSE (desktop.asked.empty());

    desktop.clear();
    desktop.run (KeptComponentImage::firstKeepDelayMs + 300);
    EXPECT_TRUE (desktop.asked.empty());
    EXPECT_EQ (scene.panel.paints, 2);
}

// The repaint that keeps a picture changes nothing in the panel: after a theme change painted
// in bands (each drawn straight through) and the repaint that keeps the new picture, a change
// back still copies the old theme's picture.
TEST (KeptComponentImage, TheRepaintThatKeepsAPictureLeavesThoseOfOtherThemesValid)
{
    const auto themeBefore = currentTheme;
    selectThemePalette (0);
    Scene scene (true);
    RepaintRecorder desktop (scene.root);
    const auto keptIn = [&] (int theme)
    {
        for (int waited = 0; waited < 5000 && ! scene.image().holdsPictureIn (theme); waited += 50)
            desktop.run (50);
        return scene.image().holdsPictureIn (theme);
    };

    desktop.paintDirty();
    ASSERT_TRUE (keptIn (0));
    selectThemePalette (1);
    for (const auto band : { juce::Rectangle<int> (0, 0, 200, 50), juce::Rectangle<int> (0, 50, 200, 50) })
    {
        scene.root.repaint (band);
        desktop.paintDirty();
    }
    KeptComponentImage::keepShowingSoon (scene.root);
    ASSERT_TRUE (keptIn (1));

    const auto paints = scene.panel.paints;
    for (const auto theme : { 0, 1 })
    {
        {
            const KeptComponentImage::ThemeChange change;
            selectThemePalette (theme);
            scene.panel.repaint();
        }
        desktop.paintDirty();
        EXPECT_EQ (scene.panel.paints, paints) << theme;
    }
    selectThemePalette (themeBefore);
}

} // namespace keptComponentImageTest

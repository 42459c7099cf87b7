#include "ui/look/ChangePreview.h"

#include <gtest/gtest.h>

namespace changePreviewTest
{

namespace
{
/** A solid fill in one colour, counting its paints. */
struct Fill : juce::Component
{
    juce::Colour colour = juce::Colours::red;
    int paints = 0;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (colour);
    }
};

/** A window whose content (scaled by a transform, as the editor's root) holds one fill. */
struct Window
{
    juce::Component top, content;
    Fill fill;
    ChangePreview& preview = ChangePreview::attach (content);

    Window()
    {
        top.setBounds (0, 0, 100, 60);
        top.addAndMakeVisible (content);
        content.setBounds (0, 0, 100, 60);
        content.addAndMakeVisible (fill);
        fill.setBounds (0, 0, 100, 60);
    }

    juce::Image paint()
    {
        juce::Image out (juce::Image::ARGB, top.getWidth(), top.getHeight(), true);
        juce::Graphics g (out);
        top.paintEntireComponent (g, false);
        return out;
    }

    /** Paints once at 1, changes to scale 2 the way the editor does, and repaints the fill
        in a new colour beneath. */
    void changeScale()
    {
        paint();
        auto before = preview.pictureBeforeChange();
        content.setTransform (juce::AffineTransform::scale (2.0f));
        top.setSize (200, 120);
        preview.show (std::move (before));
        fill.colour = juce::Colours::green;
    }
};
} // namespace

TEST (ChangePreview, TheFirstFrameStretchesTheOldPictureWithoutPaintingBeneathIt)
{
    Window w;
    w.changeScale();
    const auto paintsBefore = w.fill.paints;

    const auto frame = w.paint();
    EXPECT_TRUE (w.preview.isShowing());
    EXPECT_EQ (w.fill.paints, paintsBefore);
    EXPECT_EQ (frame.getPixelAt (3, 3), juce::Colours::red);
    EXPECT_EQ (frame.getPixelAt (197, 117), juce::Colours::red);

    w.preview.finish();
    EXPECT_FALSE (w.preview.isShowing());
    EXPECT_EQ (w.paint().getPixelAt (197, 117), juce::Colours::green);
}

// Band by band from the top, the new picture replaces the old one, each band only once the
// one before it was painted, until none of the old one is left.
TEST (ChangePreview, BandsReplaceTheOldPictureFromTheTop)
{
    Window w;
    w.changeScale();
    w.paint();

    w.preview.nextBand();
    const auto firstBand = w.preview.revealedRows();
    ASSERT_GT (firstBand, 0);
    ASSERT_LT (firstBand, 60);
    w.preview.nextBand(); // the band was not painted yet: nothing more is asked for
    EXPECT_EQ (w.preview.revealedRows(), firstBand);

    auto frame = w.paint();
    EXPECT_EQ (frame.getPixelAt (100, 2 * firstBand - 1), juce::Colours::green);
    EXPECT_EQ (frame.getPixelAt (100, 2 * firstBand), juce::Colours::red);

    for (int frames = 0; frames < 100 && w.preview.isShowing(); ++frames)
    {
        w.preview.nextBand();
        frame = w.paint();
    }
    EXPECT_FALSE (w.preview.isShowing());
    EXPECT_EQ (frame.getPixelAt (197, 117), juce::Colours::green);
}

TEST (ChangePreview, EndsOnAWholeRepaintAndWhenNothingPaints)
{
    {
        Window w;
        w.changeScale();
        w.content.repaint(); // a theme or page change
        EXPECT_FALSE (w.preview.isShowing());
    }
    {
        Window w;
        w.changeScale();
        for (int frames = 0; frames < 100 && w.preview.isShowing(); ++frames)
            w.preview.nextBand(); // a hidden window: the band is never painted
        EXPECT_FALSE (w.preview.isShowing());
    }
    {
        // Never painted, there is no old picture: the first frame paints as usual.
        Window w;
        w.preview.show (w.preview.pictureBeforeChange());
        EXPECT_FALSE (w.preview.isShowing());
    }
}

// A picture taken ahead of a change is kept current by painting again only what repainted
// since; a repaint of the whole owner drops it.
TEST (ChangePreview, APictureTakenAheadRepaintsOnlyWhatChangedSince)
{
    Window w;
    w.preview.prepareForChange(); // never painted: no scale to take it at
    EXPECT_FALSE (w.preview.isPreparedForChange());

    Fill right;
    w.content.addAndMakeVisible (right);
    right.setBounds (50, 0, 50, 60);
    w.paint();
    w.preview.prepareForChange();
    ASSERT_TRUE (w.preview.isPreparedForChange());
    const auto rightPaints = right.paints;

    // Changed and repainted on the right; changed without a repaint on the left, so not on
    // screen either.
    right.colour = juce::Colours::blue;
    right.repaint();
    w.fill.colour = juce::Colours::green;
    const auto before = w.preview.pictureBeforeChange();
    EXPECT_FALSE (w.preview.isPreparedForChange());
    EXPECT_EQ (right.paints, rightPaints + 1);
    EXPECT_EQ (before.getPixelAt (10, 30), juce::Colours::red);
    EXPECT_EQ (before.getPixelAt (75, 30), juce::Colours::blue);
    EXPECT_EQ (before.getPixelAt (99, 59), juce::Colours::blue);

    w.preview.prepareForChange();
    ASSERT_TRUE (w.preview.isPreparedForChange());
    w.content.repaint();
    EXPECT_FALSE (w.preview.isPreparedForChange());
    EXPECT_EQ (w.preview.pictureBeforeChange().getPixelAt (10, 30), juce::Colours::green);
}

// The first frame takes each pixel from the old pixel its centre falls on, at whole and
// fractional scales, across the strips the stretch is drawn in (88 rows at 200 %).
TEST (ChangePreview, TheStretchTakesEachPixelFromTheOldPixelBeneathItsCentre)
{
    /** Each pixel in its own colour: red and green say where it is. */
    struct Coordinates : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            for (int y = 0; y < getHeight(); ++y)
                for (int x = 0; x < getWidth(); ++x)
                {
                    g.setColour (juce::Colour ((juce::uint8) (x * 5), (juce::uint8) (y * 5), (juce::uint8) 0));
                    g.fillRect (x, y, 1, 1);
                }
        }
    };

    for (const auto scale : { 1.0f, 1.25f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        constexpr int width = 48, height = 44;
        juce::Component top, content;
        Coordinates pixels;
        auto& preview = ChangePreview::attach (content);
        top.setBounds (0, 0, width, height);
        top.addAndMakeVisible (content);
        content.setBounds (0, 0, width, height);
        content.addAndMakeVisible (pixels);
        pixels.setBounds (0, 0, width, height);
        const auto paint = [&top]
        {
            juce::Image out (juce::Image::ARGB, top.getWidth(), top.getHeight(), true);
            juce::Graphics g (out);
            top.paintEntireComponent (g, false);
            return out;
        };
        paint();

        auto before = preview.pictureBeforeChange();
        content.setTransform (juce::AffineTransform::scale (scale));
        top.setSize (juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale));
        preview.show (std::move (before));
        const auto frame = paint();
        ASSERT_TRUE (preview.isShowing());

        int wrong = 0;
        for (int y = 0; y < frame.getHeight(); ++y)
            for (int x = 0; x < frame.getWidth(); ++x)
            {
                const auto c = frame.getPixelAt (x, y);
                const auto sx = c.getRed() / 5, sy = c.getGreen() / 5;
                const auto inside = [scale] (int device, int source)
                {
                    const auto centre = (float) device + 0.5f;
                    return (float) source * scale <= centre && centre <= (float) (source + 1) * scale;
                };
                wrong += inside (x, sx) && inside (y, sy) ? 0 : 1;
            }
        EXPECT_EQ (wrong, 0);
    }
}

} // namespace changePreviewTest

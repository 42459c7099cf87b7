/*
 * Checks the overlay that offers eleven import choices on a panel over its parent, and that can
 * swap the choice for a message. The tests take their rectangles from the overlay itself, so one
 * buttonArea() result serves as expected geometry, as pointer position and as the spot where
 * pixels are sampled. The layout depends on the area passed to show(), so the fixture calls it
 * before a test asks for a button. Painting is judged by the share of pixels near a colour, which
 * leaves room for text and smoothed edges.
 */
#include "ui/pages/osc/WaveImportOverlay.h"

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace waveImportOverlayTest
{

namespace
{
/** An overlay over a parent of 1000 x 800 with the chooser at area. */
struct OverlayFixture
{
    explicit OverlayFixture (juce::Rectangle<int> area)
    {
        parent.setBounds (0, 0, 1000, 800);
        // addChildComponent() leaves the child invisible, so the visibility that the hover test
        // expects has to come from show().
        parent.addChildComponent (overlay);
        overlay.show (area, juce::Colour (0xff36e3d0), "saw.wav");
    }

    // Declared before the overlay so that it is destroyed after it; the parent does not own its
    // child.
    juce::Component parent;
    WaveImportOverlay overlay;
};

/** The share of pixels in r whose colour is within tolerance of c on every channel. */
double shareNear (const juce::Image& image, juce::Rectangle<int> r, juce::Colour c, int tolerance = 40)
{
    // Alpha is not compared. Pixels outside the image read as transparent black and would count as
    // near black, so r has to stay inside the image.
    int near = 0, all = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // The channels are promoted to int before the subtraction, so a negative difference
            // does not wrap. The limit is exclusive: with 40, a difference of 39 is near and 40 is
            // not.
            near += std::abs (p.getRed() - c.getRed()) < tolerance && std::abs (p.getGreen() - c.getGreen()) < tolerance
                        && std::abs (p.getBlue() - c.getBlue()) < tolerance ? 1 : 0;
            ++all;
        }
    return all == 0 ? 0.0 : (double) near / all;
}
} // namespace

TEST (WaveImportOverlayTest, ButtonGeometryFollowsThePanelSize)
{
    struct Case
    {
        juce::Rectangle<int> area;
        int height, lastBottom, labelColumn;
    };
    // Eight rows of buttons and 105 px of title and gaps end at 8 * height + 105: 233 for 16, 281
    // for 22, 329 for 28. Panels 242, 290 and 338 high leave 9 px below that. At 241 the height
    // stays at 16 and at 700 it stays at 28, which pins both limits.
    const Case cases[] {
        { { 20, 30, 360, 242 }, 16, 30 + 233, 136 },
        { { 20, 30, 360, 241 }, 16, 30 + 233, 136 },
        { { 20, 30, 360, 290 }, 22, 30 + 281, 136 },
        { { 20, 30, 360, 338 }, 28, 30 + 329, 136 },
        { { 20, 30, 360, 700 }, 28, 30 + 329, 136 },
        { { 20, 30, 250, 400 }, 28, 30 + 329, 110 }, // narrow: the label column stays 110 wide
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString());
        OverlayFixture f (c.area);
        auto& o = f.overlay;
        EXPECT_EQ (o.getBounds(), f.parent.getLocalBounds());
        EXPECT_EQ (o.buttonHeight(), c.height);
        EXPECT_EQ (o.buttonArea (10).getBottom(), c.lastBottom);

        const auto x1 = c.area.getX() + c.labelColumn;
        const auto full = c.area.getWidth() - c.labelColumn - 14;
        // Two halves share the row with a 5 px gap and the 14 px right margin, hence 19. For a
        // width of 360 that is (360 - 136 - 19) / 2 = 102, rounded down.
        const auto half = (c.area.getWidth() - c.labelColumn - 19) / 2;
        EXPECT_EQ (o.buttonArea (0), juce::Rectangle<int> (x1, c.area.getY() + 40, full, c.height));
        // Three rows with 5 px after each, plus 10 px more between groups: 40 + 3 * 5 + 10 = 65.
        EXPECT_EQ (o.buttonArea (3).getY(), c.area.getY() + 3 * c.height + 65);
        EXPECT_EQ (o.buttonArea (5), juce::Rectangle<int> (x1 + half + 5, c.area.getY() + 4 * c.height + 80, half, c.height));
        EXPECT_EQ (o.buttonArea (8).getY(), c.area.getY() + 6 * c.height + 100);
        EXPECT_EQ (o.groupLabelArea (3), juce::Rectangle<int> (c.area.getX() + 14, o.buttonArea (8).getY(), c.labelColumn - 18, c.height));
        // A group index past the end gives the last group's label, whereas a button index out of
        // range gives an empty rectangle.
        EXPECT_EQ (o.groupLabelArea (9), o.groupLabelArea (3));

        for (int i = 0; i < WaveImportOverlay::numButtons; ++i)
        {
            const auto b = o.buttonArea (i);
            EXPECT_EQ (o.buttonAt (b.getCentre()), i);
            EXPECT_EQ (o.buttonAt (b.getTopLeft()), i);
            EXPECT_NE (o.buttonAt (b.getBottomRight()), i); // right and bottom edges are outside
        }
        EXPECT_TRUE (o.buttonArea (-1).isEmpty());
        EXPECT_TRUE (o.buttonArea (11).isEmpty());
    }
}

TEST (WaveImportOverlayTest, GapsAndOutsideHitNothing)
{
    OverlayFixture f ({ 20, 30, 360, 400 });
    auto& o = f.overlay;
    const auto b0 = o.buttonArea (0), b1 = o.buttonArea (1), b2 = o.buttonArea (2), b4 = o.buttonArea (4), b5 = o.buttonArea (5);
    // Rows are 5 px apart and groups 15 px, so offsets of 2 and 8 px land inside the gaps.
    EXPECT_EQ (o.buttonAt ({ b0.getCentreX(), b0.getBottom() + 2 }), -1);                    // between rows
    EXPECT_EQ (o.buttonAt ({ b2.getCentreX(), b2.getBottom() + 8 }), -1);                    // between groups
    EXPECT_EQ (o.buttonAt ({ b1.getCentreX(), b1.getBottom() + 2 }), -1);
    EXPECT_EQ (o.buttonAt ({ b4.getRight() + 2, b4.getCentreY() }), -1);                     // between halves
    EXPECT_LT (b4.getRight(), b5.getX());
    EXPECT_EQ (o.buttonAt (o.groupLabelArea (0).getCentre()), -1);                           // on a group label
    EXPECT_EQ (o.buttonAt ({ 5, 5 }), -1);
}

TEST (WaveImportOverlayTest, LabelsMethodsAndTypes)
{
    const juce::StringArray labels { "DYNAMIC PITCH - ZERO SNAP", "DYNAMIC PITCH - FOLLOW", "FREQUENCY ESTIMATION",
                                     "PITCH AVERAGE", "256", "512", "1024", "2048", "SAMPLE", "GRANULAR", "SPECTRAL" };
    // Buttons 2 and 3 map to methods 3 and 2, so the index cannot stand in for the method. A
    // button has either a method or a source type, and the other lookup returns -1.
    const int methods[] { 0, 1, 3, 2, 4, 5, 6, 7, -1, -1, -1 };
    const int types[] { -1, -1, -1, -1, -1, -1, -1, -1, 1, 3, 4 };
    for (int i = 0; i < WaveImportOverlay::numButtons; ++i)
    {
        EXPECT_EQ (WaveImportOverlay::buttonLabel (i), labels[i]);
        EXPECT_EQ (WaveImportOverlay::conversionMethodFor (i), methods[i]) << i;
        EXPECT_EQ (WaveImportOverlay::sourceTypeFor (i), types[i]) << i;
    }
    EXPECT_EQ (WaveImportOverlay::conversionMethodFor (-1), -1);
    EXPECT_EQ (WaveImportOverlay::conversionMethodFor (11), -1);
    // Labels clamp the index to the nearest button, while the method lookup above reports -1 for
    // an index out of range.
    EXPECT_EQ (WaveImportOverlay::buttonLabel (99), "SPECTRAL");
    EXPECT_EQ (WaveImportOverlay::buttonLabel (-4), "DYNAMIC PITCH - ZERO SNAP");
}

TEST (WaveImportOverlayTest, HoverFollowsThePointerUntilAMessageShows)
{
    OverlayFixture f ({ 20, 30, 360, 400 });
    auto& o = f.overlay;
    EXPECT_TRUE (o.isVisible());
    EXPECT_EQ (o.hovered, -1);
    // Both start as true so that the false values can only come from the call.
    bool self = true, children = true;
    o.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    EXPECT_TRUE (o.isAlwaysOnTop());

    o.updateHover (o.buttonArea (7).getCentre());
    EXPECT_EQ (o.hovered, 7);
    o.updateHover ({ 1, 1 });
    EXPECT_EQ (o.hovered, -1);
    o.updateHover (o.buttonArea (3).getCentre());
    EXPECT_EQ (o.hovered, 3);

    // A message clears the hover at once and keeps later pointer moves from setting it. hide()
    // drops the message, so the next show() accepts hovering again.
    o.setMessage ("Importing");
    EXPECT_EQ (o.hovered, -1);
    o.updateHover (o.buttonArea (2).getCentre());
    EXPECT_EQ (o.hovered, -1);

    o.hide();
    EXPECT_FALSE (o.isVisible());
    EXPECT_TRUE (o.message.isEmpty());
    o.show ({ 20, 30, 360, 400 }, juce::Colours::red, "b.wav");
    o.updateHover (o.buttonArea (2).getCentre());
    EXPECT_EQ (o.hovered, 2);
}

TEST (WaveImportOverlayTest, PaintsPanelPillHoverAndMessage)
{
    const juce::Colour accent (0xff36e3d0);
    const juce::Rectangle<int> area (20, 30, 360, 400);
    const auto titleRow = area.getWidth() - 28;

    // The pill sits at the right end of the title row: its width is measured from the first
    // accent-coloured pixel of its middle row (the title's white text is not).
    const auto pillWidth = [&] (const juce::String& name)
    {
        OverlayFixture f (area);
        // Replaces the file name that the fixture has already shown.
        f.overlay.show (area, accent, name);
        const auto image = GuiTest::paintToImage (f.overlay);
        const auto y = area.getY() + 19;
        const auto right = area.getX() + 14 + titleRow;
        for (int x = area.getX() + 14; x < right; ++x)
            if (const auto p = image.getPixelAt (x, y); p.getRed() < 120 && p.getGreen() > 150)
                return right - x;
        return 0;
    };

    EXPECT_EQ (pillWidth (""), 0);
    const auto shortPill = pillWidth ("saw.wav");
    EXPECT_GT (shortPill, 30);
    EXPECT_LT (shortPill, titleRow / 4);
    // A name of about 200 characters is held to half the title row: 332 / 2 = 166 px, give or take
    // 2.
    EXPECT_LE (std::abs (pillWidth (juce::String::repeatedString ("long name ", 20) + ".wav") - titleRow / 2), 2);

    OverlayFixture f (area);
    f.overlay.updateHover (f.overlay.buttonArea (7).getCentre());
    auto image = GuiTest::paintToImage (f.overlay);
    EXPECT_GT (shareNear (image, { 2, 2, 10, 10 }, juce::Colours::black), 0.99);                       // the veil
    // Samples a strip 4 px wide just inside the left edge, because the label's pixels would lower
    // the share over the whole button.
    EXPECT_GT (shareNear (image, f.overlay.buttonArea (7).reduced (3, 2).withWidth (4), accent), 0.9); // hovered
    EXPECT_GT (shareNear (image, f.overlay.buttonArea (6).reduced (3, 2).withWidth (4), juce::Colour (0xff343c45)), 0.9);

    // The message covers the chooser: the buttons dim, the text shows in the accent colour.
    const auto body = area.reduced (20, 60);
    const auto button6 = f.overlay.buttonArea (6).reduced (3, 2).withWidth (4);
    // Clears the hover; the accent fill of button 7 would otherwise break the exact zero expected
    // in the body. The pill lies above the body, which starts 60 px down the panel.
    f.overlay.updateHover ({ 0, 0 });
    image = GuiTest::paintToImage (f.overlay);
    EXPECT_EQ (shareNear (image, body, accent), 0.0);
    // A tolerance of 8 instead of 40, since a dimmed version of this dark grey could still pass as
    // near with the wider one.
    EXPECT_GT (shareNear (image, button6, juce::Colour (0xff343c45), 8), 0.9);

    f.overlay.setMessage ("Importing \"saw.wav\"\nPITCH AVERAGE ...");
    image = GuiTest::paintToImage (f.overlay);
    // Text covers little of the body: 0.002 of 320 x 280 pixels is about 179 pixels.
    EXPECT_GT (shareNear (image, body, accent), 0.002);
    EXPECT_LT (shareNear (image, button6, juce::Colour (0xff343c45), 8), 0.1);
}

} // namespace waveImportOverlayTest

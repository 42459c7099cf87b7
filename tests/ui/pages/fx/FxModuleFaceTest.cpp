/*
 * Paints an effect module off screen and compares pixels, and also checks header titles and the
 * areas a frame tick asks to repaint. The fixture builds a module with make, face paints it
 * without its children, and difference sums the colour gap between two such images over a chosen
 * area. Most tests take one image, change a single thing such as a meter peak or the on switch,
 * and take another. The peaks and the theme palette live outside the module, so TearDown zeroes
 * the peaks and selects a palette again after a test.
 */
#include "ui/pages/fx/FxModule.h"

#include "fx/FxRegistry.h"
#include "plugin/racks/FxRackState.h"
#include "ui/look/LayerCache.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/fx/FxHeader.h"
#include "ui/pages/fx/FxRackView.h"
#include "ui/pages/fx/FxTestSupport.h"
#include "support/FxRackStateAccess.h"

#include <algorithm>
#include <cmath>

namespace fxModuleFaceTest
{

namespace
{
    struct FxModuleFaceTest : FxFixture
    {
        FxRackView view { processor() };

        std::unique_ptr<FxModule> make (int type, int instance = 0, int width = 800)
        {
            // The reset runs before the constructor, so the module starts from the unit's defaults
            // even when the same unit was changed earlier.
            processor().fxRackState().resetFxUnitParameters (0, { type, instance });
            auto m = std::make_unique<FxModule> (processor(), view, 0, Fx::Slot { type, instance });
            m->setSize (width, m->preferredHeight (width));
            return m;
        }

        void SetUp() override
        {
            FxFixture::SetUp();
            selectThemePalette (0);
        }

        void TearDown() override
        {
            for (auto& f : FxRackStateAccess::feeds (processor()))
                for (auto& p : f.peak)
                    p = 0.0f;
            selectThemePalette (3);
        }

        /** The module's own face, children left out. */
        static juce::Image face (FxModule& m)
        {
            // The image starts cleared, so pixels that paint leaves alone read as transparent
            // black.
            juce::Image image (juce::Image::ARGB, m.getWidth(), m.getHeight(), true);
            juce::Graphics g (image);
            m.paint (g);
            return image;
        }

        /** Records the areas a component asks to repaint. */
        struct RepaintLog final : juce::CachedComponentImage
        {
            juce::RectangleList<int> areas;
            void paint (juce::Graphics&) override {}
            // Logs a square 1048576 pixels wide at the origin, so a request for the whole
            // component intersects whichever strip a test asks about. Returning true lets JUCE
            // pass the repaint on.
            bool invalidateAll() override { areas.add ({ 0, 0, 1 << 20, 1 << 20 }); return true; }
            bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
            void releaseResources() override {}
        };

        /** Summed colour difference of two images over an area. */
        static float difference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
        {
            auto sum = 0.0f;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    // Alpha is left out, so one pixel adds at most 3, the step from black to
                    // white.
                    const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                    sum += std::abs (p.getFloatRed() - q.getFloatRed()) + std::abs (p.getFloatGreen() - q.getFloatGreen())
                           + std::abs (p.getFloatBlue() - q.getFloatBlue());
                }
            return sum;
        }
    };
}

TEST (FxHeader, TitlesAndShrinking)
{
    const std::pair<int, const char*> titles[] { { 0, "DISTORTION" }, { 1, "FILTER" }, { 2, "EQUALIZER" }, { 6, "HYPER" },
                                                  { 9, "COMPRESSOR" }, { 11, "BODE" }, { 13, "SPLITTER L/H" },
                                                  { 14, "SPLITTER L/M/H" }, { 15, "SPLITTER M/S" }, { 16, "CONVOLVE" } };
    for (const auto& [type, title] : titles)
        EXPECT_EQ (fxHeaderTitle (type), title) << type;

    // The title takes three quarters of the given height, 20 giving 15, but starts no lower than
    // 8: a height of 10 gives 8, not 7.5.
    EXPECT_FLOAT_EQ (fxHeaderTitleHeight ("HYPER", 20.0f, 500.0f), 15.0f);
    EXPECT_FLOAT_EQ (fxHeaderTitleHeight ("HYPER", 10.0f, 500.0f), 8.0f);
    // Twelve steps of 0.92 bring 15 down to about 5.5, so shrinking to fit may go below the
    // starting minimum of 8.
    EXPECT_NEAR (fxHeaderTitleHeight ("SPLITTER L/M/H", 20.0f, 4.0f), 15.0f * std::pow (0.92f, 12.0f), 1.0e-4f) << "at most 12 steps";

    const auto fitted = fxHeaderTitleHeight ("SPLITTER L/M/H", 20.0f, 70.0f);
    EXPECT_LT (fitted, 15.0f);
    // Solves 15 * 0.92^n = fitted for n; a whole n shows that the height was reached by repeated
    // steps and not by scaling straight to the width.
    const auto steps = std::log (fitted / 15.0f) / std::log (0.92f);
    EXPECT_NEAR (steps, std::round (steps), 1.0e-3f) << "whole 8 % steps";
}

TEST_F (FxModuleFaceTest, MeterFollowsTheFeedAndEmptiesWhenOff)
{
    auto m = make (9);
    const auto M = m->meterStrip;
    ASSERT_FALSE (M.isEmpty());
    // A band from 20 to 10 pixels above the strip's bottom, low enough to be lit by a peak of 0.5.
    const auto probe = juce::Rectangle<int> (M.getX(), M.getBottom() - 20, M.getWidth(), 10);

    const auto silent = face (*m);
    processor().fxRackState().displayFeed (0, 0).peak[9] = 0.5f;
    EXPECT_FLOAT_EQ (m->meterLevel(), 0.5f);
    const auto loud = face (*m);
    EXPECT_GT (difference (loud, silent, probe), 5.0f);
    EXPECT_LT (difference (loud, silent, { M.getX(), M.getY(), M.getWidth(), 4 }), 0.01f) << "-6 dB leaves the top dark";

    // Changes the toggle state without a notification, so what follows tests how paint reads the
    // button. With the module off, a peak of 0.5 and a peak of 0 must look the same.
    m->onButton.setToggleState (false, juce::dontSendNotification);
    const auto offLoud = face (*m);
    processor().fxRackState().displayFeed (0, 0).peak[9] = 0.0f;
    const auto offSilent = face (*m);
    EXPECT_LT (difference (offLoud, offSilent, M), 0.01f);

    // A splitter reads its rack's entry 0 whatever its instance.
    auto splitter = make (13);
    processor().fxRackState().displayFeed (0, 0).peak[13] = 0.25f;
    EXPECT_FLOAT_EQ (splitter->meterLevel(), 0.25f);
}

TEST_F (FxModuleFaceTest, OffDimsOutlineAndIcon)
{
    auto m = make (7);
    const auto on = face (*m);
    m->onButton.setToggleState (false, juce::dontSendNotification);
    const auto off = face (*m);

    // Row 3 lies inside the outline and gives the panel colour; row 0 is the outline itself.
    // Switched off, the outline must be less than half as far from the panel colour as when on.
    const auto panel = on.getPixelAt (m->getWidth() / 2, 3);
    const auto edgeOn = on.getPixelAt (m->getWidth() / 2, 0), edgeOff = off.getPixelAt (m->getWidth() / 2, 0);
    const auto distance = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getFloatRed() - b.getFloatRed()) + std::abs (a.getFloatGreen() - b.getFloatGreen()) + std::abs (a.getFloatBlue() - b.getFloatBlue());
    };
    EXPECT_LT (distance (edgeOff, panel), distance (edgeOn, panel) * 0.5f);
    EXPECT_GT (difference (on, off, m->headerArea), 20.0f);
}

TEST_F (FxModuleFaceTest, SecondInstanceShowsItsNumber)
{
    auto first = make (3, 0), second = make (3, 1);
    const auto plate = first->headerArea;
    // The number sits in a 12 x 14 box at the plate's top right. Below the plate's first 20 pixels
    // both instances must look alike.
    const auto corner = juce::Rectangle<int> (plate.getRight() - 16, plate.getY() + 2, 12, 14);
    EXPECT_GT (difference (face (*second), face (*first), corner), 2.0f);
    EXPECT_LT (difference (face (*second), face (*first), plate.withTrimmedTop (20)), 0.01f);
}

TEST_F (FxModuleFaceTest, DisabledCaptionsDrawAt38Percent)
{
    auto m = make (16);
    // Finds the first combo that the layout gave room to; a hidden one has empty bounds and would
    // leave no caption to measure.
    auto* combo = [&]() -> FxModule::Cell* {
        for (auto& cell : m->cells)
            if (cell.kind == FxModule::Cell::combo && ! cell.bounds.isEmpty())
                return &cell;
        return nullptr;
    }();
    ASSERT_NE (combo, nullptr);
    const auto captionBox = juce::Rectangle<int> (combo->bounds.getX(), combo->bounds.getY(), combo->bounds.getWidth(), 15);

    // The kept face follows the cells as of the module's last refresh.
    const auto caption = combo->caption;
    const auto shown = face (*m);
    // Blanking the caption gives the background image. The two other images are measured against
    // it, so what remains is the caption's own ink.
    combo->caption = {};
    m->refreshControls();
    const auto none = face (*m);
    combo->caption = caption;
    combo->isEnabled = [] { return false; };
    m->refreshControls();
    const auto disabled = face (*m);

    // Blending at an opacity scales the distance from the background, so the quotient is the
    // opacity: if full is 100, dim must lie between 32 and 44. The check on full keeps the
    // division away from zero.
    const auto full = difference (shown, none, captionBox), dim = difference (disabled, none, captionBox);
    ASSERT_GT (full, 1.0f);
    EXPECT_NEAR (dim / full, 0.38f, 0.06f);
}

TEST_F (FxModuleFaceTest, EveryTypeAndThemePaintsItsHeader)
{
    for (const auto theme : { 0, 1, 2, 3 })
    {
        selectThemePalette (theme);
        for (int type = 0; type < Fx::numTypes; ++type)
        {
            auto m = make (type, 0, 700);
            const auto image = face (*m);
            juce::Image plain (juce::Image::ARGB, m->getWidth(), m->getHeight(), true);
            {
                // The clip lets paint reach just the meter strip, so the header area of this image
                // stays blank and the difference counts whatever the header draws.
                juce::Graphics g (plain);
                g.reduceClipRegion (m->meterStrip);
                m->paint (g);
            }
            EXPECT_GT (difference (image, plain, m->headerArea), 50.0f) << theme << " " << type;
        }
    }
}

TEST_F (FxModuleFaceTest, KeptFaceFollowsTheSwitchesItShows)
{
    // Each switch changes what the kept face layer shows; the layer painted after the change
    // must be the one a cold cache paints.
    struct Case { int type; juce::String suffix; float value; };
    const Case cases[] { { 7, "Sync", 0.0f }, { 13, Fx::splitterLaneBypassId (13, 0), 1.0f }, { 7, "On", 0.0f } };
    for (const auto& c : cases)
    {
        auto m = make (c.type);
        const auto before = face (*m);
        auto* p = processor().apvts.getParameter (m->paramId (c.suffix));
        ASSERT_NE (p, nullptr) << c.suffix;
        p->setValueNotifyingHost (p->convertTo0to1 (c.value));
        // Called directly so that the change is taken up now, without running the message loop.
        m->handleAsyncUpdate();
        const auto kept = face (*m);
        // With the cache emptied, the next paint has to build the layer anew. The check on before
        // and kept makes sure that the switch had a visible effect, as two unchanged images would
        // match too.
        LayerCache::clear();
        const auto cold = face (*m);
        const auto whole = m->getLocalBounds();
        EXPECT_GT (difference (before, kept, whole), 1.0f) << c.suffix << ": the change shows";
        EXPECT_LT (difference (kept, cold, whole), 0.01f) << c.suffix;
    }
}

TEST_F (FxModuleFaceTest, FrameTickRepaintsReadoutsAndMeterOnlyWhenTheyChange)
{
    auto m = make (2);
    // JUCE drops repaint requests of an invisible component, and the log would stay empty.
    m->setVisible (true);
    // The component takes ownership of the log. Setting the cached image to null at the end
    // deletes it, so log must not be used after that.
    auto* log = new RepaintLog();
    m->setCachedComponentImage (log);

    const auto strip = [&]() -> juce::Rectangle<int> {
        for (const auto& cell : m->cells)
            if (cell.valueParamId.isNotEmpty() && ! cell.bounds.isEmpty())
                return { cell.bounds.getX(), cell.bounds.getY() - 1, cell.bounds.getWidth(), 14 };
        return {};
    }();
    ASSERT_FALSE (strip.isEmpty());
    const auto touched = [&] (juce::Rectangle<int> r) { return log->areas.intersectsRectangle (r); };

    m->timerCallback();
    EXPECT_TRUE (touched (strip)) << "the first frame shows every read-out";
    EXPECT_TRUE (touched (m->meterStrip));

    log->areas.clear();
    m->timerCallback();
    EXPECT_FALSE (touched (strip));
    EXPECT_FALSE (touched (m->meterStrip));
    for (auto* live : m->liveComponents)
        EXPECT_TRUE (touched (live->getBounds())) << "displays animate every frame";

    // Picks by the same condition as the strip above, so the parameter changed is the one whose
    // read-out is watched.
    const auto* cell = &*std::find_if (m->cells.begin(), m->cells.end(), [] (const FxModule::Cell& c) { return c.valueParamId.isNotEmpty() && ! c.bounds.isEmpty(); });
    auto* p = processor().apvts.getParameter (cell->valueParamId);
    // Moves the normalised value by at least 0.4 whatever the default is: 0.6 goes to 0.1 and 0.5
    // goes to 0.9. A fixed target could equal the default and change nothing.
    p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.1f : 0.9f);
    processor().fxRackState().displayFeed (0, 0).peak[2] = 0.5f;
    log->areas.clear();
    m->timerCallback();
    EXPECT_TRUE (touched (strip)) << "a changed value is shown";
    EXPECT_TRUE (touched (m->meterStrip)) << "a changed level is shown";
    m->setCachedComponentImage (nullptr);
}

TEST_F (FxModuleFaceTest, ReadoutStripsHoldTheirTextAndMissTheKnobs)
{
    // The frame tick repaints only a read-out's strip when its value changes: every glyph must
    // lie inside it, and the strip must not reach the knob below (which would repaint too).
    for (int type = 0; type < Fx::numTypes; ++type)
    {
        auto m = make (type);
        // The image is dropped; the paint runs before the read-out glyphs are measured below.
        face (*m);
        for (const auto& cell : m->cells)
        {
            const auto strip = FxModule::readoutStrip (cell);
            if (strip.isEmpty())
                continue;
            // Covers the whole glyph run, spaces included, and rounds outwards, so a glyph that
            // covers part of a pixel counts as the full pixel.
            const auto glyphs = cell.readoutGlyphs.getBoundingBox (0, -1, true).getSmallestIntegerContainer();
            EXPECT_FALSE (glyphs.isEmpty()) << type << " " << cell.valueParamId;
            EXPECT_TRUE (strip.contains (glyphs)) << type << " " << cell.valueParamId << " " << glyphs.toString();
            for (auto* c : cell.components)
                EXPECT_FALSE (c->getBounds().intersects (strip)) << type << " " << cell.valueParamId;
        }
    }
}

} // namespace fxModuleFaceTest

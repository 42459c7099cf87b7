#include "engine/EngineMonitor.h"
#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscDisplayTestSupport.h"
#include "support/ProcessorInternals.h"

#include "engine/tables/BuiltinTables.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <cmath>
#include <functional>

namespace oscDisplayTest
{

namespace
{
    std::vector<float> sineFrame()
    {
        std::vector<float> frame (2048);
        for (int i = 0; i < 2048; ++i)
            frame[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * i / 2048.0);
        return frame;
    }

    /** The row of the brightest pixel of a column. */
    int brightestRow (const juce::Image& image, int x)
    {
        int best = 0, row = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            if (const auto b = OscDisplayFixture::brightness (image, x, y); b > best)
            {
                best = b;
                row = y;
            }
        return row;
    }
}

using OscDisplayView = OscDisplayFixture;

TEST_F (OscDisplayView, PlacesItsButtonsAndShowsThemByType)
{
    auto d = makeDisplay();
    EXPECT_EQ (d->view3DButton.getBounds(), juce::Rectangle<int> (364, 6, 30, 18));
    EXPECT_EQ (d->view2DButton.getBounds(), juce::Rectangle<int> (332, 6, 30, 18));
    EXPECT_EQ (d->brightButton.getBounds(), juce::Rectangle<int> (332, 27, 62, 18));
    EXPECT_EQ (d->view2DButton.getRadioGroupId(), 2000);
    EXPECT_EQ (d->brightButton.getTooltip(),
               "Bright Wave: while it plays, the wave changes colour with the sequencer steps and the LFOs. Off = its own colour.");

    struct Case { int type; bool views, bright; };
    for (const auto c : { Case { 0, true, true }, Case { 1, false, false }, Case { 2, false, false },
                          Case { 3, false, false }, Case { 4, true, false } })
    {
        set ("osc1Type", (float) c.type);
        step (*d);
        EXPECT_EQ (d->view2DButton.isVisible(), c.views) << c.type;
        EXPECT_EQ (d->view3DButton.isVisible(), c.views) << c.type;
        EXPECT_EQ (d->brightButton.isVisible(), c.bright) << c.type;
    }

    // A display too small for its buttons lays out and paints without failing.
    d->setBounds (0, 0, 10, 10);
    EXPECT_TRUE (d->view3DButton.getBounds().isEmpty() || d->view3DButton.getWidth() <= 10);
    set ("osc1Type", 0.0f);
    EXPECT_EQ (paint (*d).getWidth(), 10);
}

TEST_F (OscDisplayView, ViewKeysStartFromThePreferenceAndStayOutOfPresets)
{
    {
        const ScopedPrefs prefs ([] { auto v = GlobalPrefs::get(); v.prefDefault3D = true; return v; }());
        auto fresh = makeDisplay (0);
        EXPECT_TRUE (fresh->view3D);
        EXPECT_TRUE (fresh->view3DButton.getToggleState());

        processor->apvts.state.setProperty ("osc2View3D", false, nullptr);
        auto stored = makeDisplay (1);
        EXPECT_FALSE (stored->view3D);
        EXPECT_TRUE (stored->view2DButton.getToggleState());
    }

    auto& presets = PresetManager::of (*processor);
    ASSERT_FALSE (presets.isModified());

    auto d = makeDisplay (2);
    d->view3DButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (d->view3D);
    EXPECT_TRUE ((bool) processor->apvts.state.getProperty ("osc3View3D"));
    d->view2DButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) processor->apvts.state.getProperty ("osc3View3D"));

    d->brightButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE ((bool) processor->apvts.state.getProperty ("osc3Bright"));

    set ("osc3Type", 2.0f);
    d->mouseUp (mouseEvent (*d, { 100, 100 }, { 100, 100 }));
    EXPECT_TRUE ((bool) processor->apvts.state.getProperty ("osc3ZoneView"));

    EXPECT_FALSE (presets.isModified());
    // What a preset stores: the state less its UI-only keys.
    auto saved = processor->apvts.copyState();
    stripUiProperties (saved);
    EXPECT_TRUE (saved.hasProperty ("presetName") || saved.getNumChildren() > 0);
    for (auto* key : { "osc3View3D", "osc3Bright", "osc3ZoneView", "osc2View3D" })
        EXPECT_FALSE (saved.hasProperty (key)) << key;

    // A display made later (the editor reopened) takes the stored choices.
    auto reopened = makeDisplay (2);
    EXPECT_TRUE (reopened->brightButton.getToggleState());
    EXPECT_FALSE (reopened->showZoneMap);
}

TEST_F (OscDisplayView, AClickWithoutDragTogglesTheZoneViewOfAMultisampleOnly)
{
    auto d = makeDisplay();
    set ("osc1Type", 1.0f);
    d->mouseUp (mouseEvent (*d, { 50, 50 }, { 50, 50 }));
    EXPECT_TRUE (d->showZoneMap);
    EXPECT_FALSE (processor->apvts.state.hasProperty ("osc1ZoneView"));

    set ("osc1Type", 2.0f);
    d->mouseUp (mouseEvent (*d, { 50, 50 }, { 50, 50 }));
    EXPECT_FALSE (d->showZoneMap);
    d->mouseUp (mouseEvent (*d, { 90, 60 }, { 50, 50 }));   // the end of a drag
    EXPECT_FALSE (d->showZoneMap);
    d->mouseUp (mouseEvent (*d, { 50, 50 }, { 50, 50 }));
    EXPECT_TRUE (d->showZoneMap);
    EXPECT_FALSE ((bool) processor->apvts.state.getProperty ("osc1ZoneView"));
}

TEST_F (OscDisplayView, DrawsTheUserTableOrElseAFactoryTable)
{
    auto d = makeDisplay();
    const auto& tables = *ProcessorInternals::builtinTables (*processor);

    set ("osc1Table", 3.0f);
    UserTable::Ptr holder;
    EXPECT_EQ (&d->getWavetable (holder), &tables.getTable (3));

    set ("osc1Table", 46.0f);
    EXPECT_EQ (&d->getWavetable (holder), &tables.getTable (tables.size() - 1));
    EXPECT_EQ (holder, nullptr);

    processor->oscillatorContent().installUserTable (0, { sineFrame(), sineFrame() }, "mine", false);
    set ("osc1Table", 46.0f);
    const auto& user = d->getWavetable (holder);
    ASSERT_NE (holder, nullptr);
    EXPECT_EQ (&user, holder->table.get());
    EXPECT_EQ (user.getFrameCount(), 2);
}

TEST_F (OscDisplayView, LabelsTheFrameNearestThePositionAndDrawsAtMost32Slices)
{
    EXPECT_EQ (OscDisplay::frameLabel (64, 1.0f), "frame 64 / 64");
    EXPECT_EQ (OscDisplay::frameLabel (64, 0.5f), "frame 33 / 64");   // 31.5 goes to the even 32
    EXPECT_EQ (OscDisplay::frameLabel (64, 0.0f), "frame 1 / 64");
    EXPECT_EQ (OscDisplay::frameLabel (1, 0.7f), "frame 1 / 1");
    EXPECT_EQ (OscDisplay::sliceCount (100), 32);
    EXPECT_EQ (OscDisplay::sliceCount (1), 1);

    std::vector<std::vector<float>> frames (100, sineFrame());
    processor->oscillatorContent().installUserTable (0, frames, "hundred", false);
    set ("osc1Table", 46.0f);
    set ("osc1Pos", 0.0f);
    auto d = makeDisplay();
    d->setView3D (true);
    for (int theme : { 0, 3 })
    {
        const ScopedTheme t (theme);
        const auto image = paint (*d);
        keep (image, "wavetable-3d-100-frames-t" + juce::String (theme));
        // The current slice at the front is filled in the oscillator's colour.
        EXPECT_GT (image.getPixelAt (80, 130).getGreen(), image.getPixelAt (80, 130).getRed() + 20) << theme;
    }
}

TEST_F (OscDisplayView, APlainSineRisesFromTheLeftEdgeIn2D)
{
    const ScopedTheme theme (0);
    processor->oscillatorContent().installUserTable (0, { sineFrame() }, "sine", false);
    set ("osc1Table", 46.0f);
    auto d = makeDisplay();
    d->setView3D (false);
    const auto image = paint (*d);
    keep (image, "wavetable-2d-sine");

    // Area (1, 2, 398, 216): centre 110, amplitude 106.5; the left edge is phase 0.5.
    const auto atQuarter = brightestRow (image, 100), atThreeQuarters = brightestRow (image, 299);
    const auto nearLeft = brightestRow (image, 30);
    EXPECT_NEAR (atQuarter, 4, 3);
    EXPECT_NEAR (atThreeQuarters, 216, 3);
    EXPECT_LT (nearLeft, 110);
    EXPECT_GT (nearLeft, atQuarter);
}

TEST_F (OscDisplayView, WarpsAndThePhaseMarkerChangeThe2DPicture)
{
    const ScopedTheme theme (3);
    auto d = makeDisplay();
    d->setView3D (false);
    const auto plain = paint (*d);

    set ("osc1Warp1Mode", 3.0f);
    set ("osc1Warp1Amt", 0.8f);
    set ("osc1Warp2Mode", 15.0f);
    set ("osc1Warp2Amt", 0.7f);
    const auto warped = paint (*d);
    keep (warped, "wavetable-2d-two-warps-t3");
    EXPECT_TRUE (differIn (plain, warped, { 20, 20, 300, 180 }));
    // From the second paint of an unchanged curve on, the display copies it from its layer.
    const auto warpedKept = paint (*d);

    // A turn of "Phase" shows the marker with its degree label for a third of a second.
    step (*d);
    set ("osc1Phase", 0.25f);
    step (*d);
    const auto marked = paint (*d);
    keep (marked, "wavetable-2d-phase-marker-t3");
    const auto px = 1 + (int) std::floor (0.25f * 398.0f);
    EXPECT_GT (brightness (marked, px, 110), 600);
    for (int i = 0; i < 120; ++i)
        step (*d);
    EXPECT_FALSE (differIn (warpedKept, paint (*d), { px - 3, 20, 6, 180 }));
}

TEST_F (OscDisplayView, AKept2DCurveGivesWayToEveryChangeAtTheNextPaint)
{
    // The largest difference of one colour channel between two pictures.
    const auto largestDifference = [] (const juce::Image& a, const juce::Image& b)
    {
        int largest = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()));
            }
        return largest;
    };

    struct Change
    {
        const char* what;
        std::function<void (OscDisplayFixture&, OscDisplay&)> apply;
    };
    const std::vector<Change> changes {
        { "position", [] (OscDisplayFixture& f, OscDisplay&) { f.set ("osc1Pos", 0.7f); } },
        { "warp amount", [] (OscDisplayFixture& f, OscDisplay&) { f.set ("osc1Warp1Mode", 3.0f); f.set ("osc1Warp1Amt", 0.6f); } },
        { "table", [] (OscDisplayFixture& f, OscDisplay&) { f.set ("osc1Table", 5.0f); } },
        { "colour", [] (OscDisplayFixture&, OscDisplay& d) { d.colour = juce::Colour (0xffff6fd8); } },
        { "level", [] (OscDisplayFixture&, OscDisplay& d) { d.level = 0.8f; } },
        { "size", [] (OscDisplayFixture&, OscDisplay& d) { d.setBounds (0, 0, width, height - 40); } },
    };

    for (const auto theme : { 0, 3 })
    {
        const ScopedTheme scoped (theme);
        processor = std::make_unique<TavrinAudioProcessor>();
        auto d = makeDisplay();
        d->setView3D (false);
        paint (*d);
        paint (*d); // the curve stayed: from here on it is kept

        for (const auto& change : changes)
        {
            SCOPED_TRACE (juce::String (change.what) + ", theme " + juce::String (theme));
            const auto kept = paint (*d);
            change.apply (*this, *d);
            const auto changed = paint (*d);
            EXPECT_TRUE (differIn (kept, changed, d->getLocalBounds()));

            // A display that never drew the old state paints the same picture, and the kept
            // copy of the new curve differs from it by rounding only (a step per stroke).
            auto fresh = makeDisplay();
            fresh->setBounds (d->getBounds());
            fresh->setView3D (false);
            fresh->colour = d->colour;
            fresh->level = d->level;
            const auto direct = paint (*fresh);
            EXPECT_FALSE (differIn (changed, direct, d->getLocalBounds()));
            EXPECT_LE (largestDifference (paint (*d), direct), 4);
        }
    }
}

TEST_F (OscDisplayView, The3DStackFollowsWarpsAndColourAtOnce)
{
    const ScopedTheme theme (3);
    set ("osc1Table", 5.0f);
    auto d = makeDisplay();
    d->setView3D (true);
    const auto before = paint (*d);

    set ("osc1Warp1Mode", 17.0f);
    set ("osc1Warp1Amt", 0.9f);
    d->colour = juce::Colour (0xffff6fd8);
    const auto after = paint (*d);
    EXPECT_TRUE (differIn (before, after, { 100, 20, 250, 100 }));

    // A display that never drew the old state paints the same picture.
    auto fresh = makeDisplay();
    fresh->setView3D (true);
    fresh->colour = juce::Colour (0xffff6fd8);
    EXPECT_FALSE (differIn (after, paint (*fresh), { 0, 0, width, height }));
}

TEST_F (OscDisplayView, FixtureStatesPaintInEveryTheme)
{
    // A wavetable with two warps (2D and 3D), a looped sample and a multisample zone map,
    // kept as pictures: each theme at 100 %, theme 3 also at 150 %.
    set ("osc1Table", 9.0f);
    set ("osc1Pos", 0.35f);
    set ("osc1Warp1Mode", 3.0f);
    set ("osc1Warp1Amt", 0.6f);
    set ("osc1Warp2Mode", 17.0f);
    set ("osc1Warp2Amt", 0.4f);
    set ("osc2Type", 1.0f);
    set ("osc2SmpLoopMode", 1.0f);
    set ("osc2SmpStart", 0.1f);
    set ("osc3Type", 2.0f);
    std::vector<float> decaying (40000);
    for (size_t i = 0; i < decaying.size(); ++i)
        decaying[i] = 0.9f * std::exp (-(float) i / 12000.0f) * std::sin ((float) i * 0.05f);
    setSample (1, decaying, "pluck");
    setMulti (2, { { 36, 59, 0, 127, 48, 0.5f }, { 60, 83, 0, 63, 72, 0.5f }, { 60, 83, 64, 127, 72, 0.5f }, { 84, 96, 0, 127, 90, 0.5f } });
    clearVoices (1);
    clearVoices (2);

    auto wave2D = makeDisplay (0);
    wave2D->setView3D (false);
    auto wave3D = makeDisplay (0);
    wave3D->setView3D (true);
    auto sample = makeDisplay (1, juce::Colour (0xffa77bff));
    auto zones = makeDisplay (2, juce::Colour (0xffff6fd8));
    processor->getEngineMonitor().zone[2][0].store (1);
    step (*zones);

    // Pixels in an area whose colour is near the display's own colour (the curve, the
    // waveform, a lit zone), whatever the theme paints around them.
    const auto inColour = [] (const juce::Image& image, juce::Rectangle<int> area, juce::Colour c)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                const auto near = std::abs (p.getRed() - c.getRed()) + std::abs (p.getGreen() - c.getGreen())
                                  + std::abs (p.getBlue() - c.getBlue());
                count += near < 90 ? 1 : 0;
            }
        return count;
    };
    // How much redder than green an area is on average: the pink zone tint shows as such.
    const auto redness = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        double sum = 0.0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                sum += (double) p.getRed() - (double) p.getGreen();
            }
        return sum / (double) (area.getWidth() * area.getHeight());
    };
    // The zone map's geometry: keys 36..96 across the content area (8 px in, 384 px wide),
    // velocities over 188 px from y = 8. Zone 1 (keys 60..83, velocities 0..63) is lit by
    // the voice above; zone 3 (keys 84..96, every velocity) is silent.
    const auto keyX = [] (int key) { return 8 + (int) ((float) (key - 36) * (float) (width - 16) / 61.0f); };
    const juce::Rectangle<int> litZone (keyX (62), 112, keyX (81) - keyX (62), 76),
        darkZone (keyX (86), 112, keyX (95) - keyX (86), 76);

    const std::pair<const char*, OscDisplay*> shots[] = { { "wavetable-2d", wave2D.get() }, { "wavetable-3d", wave3D.get() },
                                                          { "sample-looped", sample.get() }, { "zone-map", zones.get() } };
    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        for (const auto& [name, display] : shots)
        {
            display->sendLookAndFeelChange();
            const auto image = paint (*display);
            SCOPED_TRACE (juce::String (name) + ", theme " + juce::String (t));
            const juce::String view (name);
            if (view.startsWith ("wavetable"))
            {
                // The curve (2D) or the front frame (3D) in the oscillator's colour.
                EXPECT_GT (inColour (image, { 20, 20, 360, 180 }, display->colour), view.endsWith ("2d") ? 300 : 40);
            }
            else if (view == "sample-looped")
            {
                // The decaying pluck: its waveform fills the start far more than the end.
                const auto start = inColour (image, { 10, 20, 80, 150 }, display->colour);
                const auto end = inColour (image, { 310, 20, 80, 150 }, display->colour);
                EXPECT_GT (start, 200);
                EXPECT_GT (start, 3 * end);
            }
            else
            {
                // The playing zone is tinted with the colour, a silent one is not.
                EXPECT_GT (redness (image, litZone), redness (image, darkZone) + 25.0);
                EXPECT_LT (std::abs (redness (image, darkZone)), 10.0);
            }
            keep (image, juce::String (name) + "-t" + juce::String (t));
            if (t == 3)
                keep (display->createComponentSnapshot (display->getLocalBounds(), true, 1.5f), juce::String (name) + "-t3@1.5");
        }
    }
    clearVoices (2);
}

} // namespace oscDisplayTest

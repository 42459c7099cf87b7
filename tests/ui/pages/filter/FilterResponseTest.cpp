/*
 * Drives the filter response view without a window or a running timer: the tests set parameters or
 * engine monitor values, call timerCallback by hand and then inspect the view's fields or its
 * painted pixels. Time advances only by the frameDelta a test chooses, which makes trail, idle and
 * wake-up behaviour repeatable. Mouse and menu tests go the other way, from the view into the
 * processor's parameters and state. The last tests render real audio, so that cutoff and spectrum
 * come from the engine instead of values planted in the monitor.
 */
#include "engine/EngineMonitor.h"
#include "engine/filter/FilterCutoff.h"
#include "engine/filter/FilterTypeCatalogue.h"
#include "engine/voice/VoiceCtl.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/settings/EngineSettings.h"
#include "ui/pages/filter/FilterResponse.h"
#include "ui/panels/PanelTestSupport.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/ProcessorRender.h"
#include "ui/pages/filter/FilterResponseCurves.h"

#include <cmath>

namespace filterResponseTest
{

namespace
{
    /** Counts change gestures per parameter index. */
    struct GestureCounter : juce::AudioProcessorListener
    {
        // Both change callbacks are pure virtual in JUCE and need a body, though only gestures are
        // counted.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
        // Indexing a map creates missing entries as 0, so a parameter without any gesture reads as
        // zero counts.
        std::map<int, int> begins, ends;
    };

    struct Fixture
    {
        Fixture()
        {
            view.setSize (300, 150);
            // 1/64 s is exact in binary, so summed frame times carry no rounding error and the
            // time limits are met on predictable frames.
            view.frameDelta = 1.0 / 64.0;
        }

        juce::RangedAudioParameter& p (const char* id) { return *processor.apvts.getParameter (id); }
        // Values are given in the parameter's own units, such as Hz, and converted to the 0..1
        // range that the host interface expects.
        void setReal (const char* id, float value) { p (id).setValueNotifyingHost (p (id).convertTo0to1 (value)); }
        float real (const char* id) { return p (id).convertFrom0to1 (p (id).getValue()); }
        void frames (int n) { for (int i = 0; i < n; ++i) view.timerCallback(); }

        // Must stay declared before the view, which is constructed from it and has to be destroyed
        // first.
        TavrinAudioProcessor processor;
        FilterResponse view { processor };
    };

    int typeNamed (const char* name)
    {
        for (int t = 0; t < 119; ++t)
            if (juce::String (FilterTypes::name (t)) == name)
                return t;
        // Unlike a lookup that reports an error, an unknown name silently selects type 0 here.
        return 0;
    }

    juce::Image paintView (FilterResponse& view)
    {
        // The image starts out cleared, so what the view leaves unpainted stays transparent.
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        return image;
    }
}

TEST (FilterResponse, TrailTakesOneEntryEvery25MsAndEmptiesOnATypeChange)
{
    Fixture f;
    EXPECT_TRUE (f.view.history.empty()) << "a new view shows only the grid";
    f.frames (1);
    ASSERT_EQ (f.view.history.size(), 1u);
    EXPECT_EQ (f.view.colour, FilterResponse::typeColour (f.view.lastType));
    EXPECT_EQ (f.view.history.front().size(), 140u);

    f.frames (1);   // 31 ms: a second entry
    EXPECT_EQ (f.view.history.size(), 2u);
    f.view.frameDelta = 1.0 / 256.0;
    f.frames (1);   // 3.9 ms more: the newest entry is replaced
    EXPECT_EQ (f.view.history.size(), 2u);

    f.view.frameDelta = 1.0 / 64.0;
    // Twenty frames cover 312 ms, time for about twelve entries at 25 ms each, so the limit of
    // five is reached and older entries have to go.
    for (int i = 0; i < 20; ++i)
    {
        f.setReal ("f1Cutoff", 200.0f + 40.0f * (float) i);
        f.frames (1);
        EXPECT_LE (f.view.history.size(), 5u);
    }
    EXPECT_EQ (f.view.history.size(), 5u);
    EXPECT_GT (f.view.motion, 0.01f);

    f.setReal ("f1Type", 30.0f);
    f.frames (1);
    // The old trail belongs to another type's colour, so it is dropped, and the same frame already
    // adds the first entry of the new one.
    EXPECT_EQ (f.view.history.size(), 1u);
    EXPECT_EQ (f.view.colour, FilterResponse::typeColour (30));
}

TEST (FilterResponse, IdleViewUpdatesFourTimesASecond)
{
    Fixture f;
    // 128 frames of 1/64 s are two seconds. The next 128 therefore allow 8 updates at four per
    // second, with one either way for where the interval starts.
    f.frames (128);   // two seconds: the view turns idle after one
    const auto before = f.view.updateCount;
    const auto paintsBefore = f.view.repaintCount;
    f.frames (128);
    EXPECT_NEAR (f.view.updateCount - before, 8, 1);
    EXPECT_LE (f.view.repaintCount - paintsBefore, 9);

    // A parameter change wakes it at the next frame.
    f.setReal ("f1Res", 0.6f);
    // Taken after the parameter change and before the frame, so the one extra update must come
    // from the timer callback.
    const auto woken = f.view.updateCount;
    f.frames (1);
    EXPECT_EQ (f.view.updateCount, woken + 1);
}

TEST (FilterResponse, KeyTrackingFollowsTheSoundingVoiceOnly)
{
    Fixture f;
    f.setReal ("f1Cutoff", 1000.0f);
    // Read back from the parameter instead of assuming 1000, so rounding in its range conversion
    // cannot upset the comparisons.
    const auto plain = f.real ("f1Cutoff");
    f.setReal ("f1Key", 1.0f);
    // Pitch 72 is 12 semitones above 60, the pitch at which key tracking changes nothing, so full
    // tracking doubles the cutoff. The value is planted before the voice becomes active to show
    // that pitch alone has no effect.
    f.processor.getEngineMonitor().voicePitch = 72.0f;

    f.frames (1);
    EXPECT_NEAR (f.view.cutoff, plain, 0.01f) << "never without a voice";

    f.processor.getEngineMonitor().modulationActive = true;
    f.frames (1);
    EXPECT_NEAR (f.view.cutoff, 2.0f * plain, 0.05f);

    f.processor.getEngineMonitor().voicePitch = 60.0f;
    f.frames (1);
    EXPECT_NEAR (f.view.cutoff, plain, 0.01f);

    // A modulation offset of the newest voice moves the drawn value in normalised units.
    const auto d = f.processor.modMatrix().findDestination ("f1Res");
    // A negative index means the destination was not found; stopping here keeps it from being used
    // as an array index below.
    ASSERT_GE (d, 0);
    f.setReal ("f1Res", 0.2f);
    f.processor.getEngineMonitor().destinationValues[(size_t) d] = 0.3f;
    // 0.2 from the knob plus 0.3 of modulation gives 0.5. No frame is run in between, so liveValue
    // reads the monitor at the time of the call.
    EXPECT_NEAR (f.view.liveValue ("Res"), 0.5f, 1e-4f);
    f.processor.getEngineMonitor().destinationValues[(size_t) d] = 0.0f;
    f.processor.getEngineMonitor().modulationActive = false;
}

TEST (FilterResponse, DragsSpanTheAxesAndResetIsOneGesturePerParameter)
{
    Fixture f;
    f.setReal ("f1Cutoff", 20.0f);
    f.setReal ("f1Res", 0.0f);
    const juce::Point<float> start (100, 100);

    // (width - 8) to the right spans 20 Hz .. 20 kHz; half of it reaches the middle.
    f.view.mouseDown (panelMouse (f.view, start, start));
    EXPECT_TRUE (f.view.dragging);
    // 146 is half of the 292 pixel plot width. The axis is logarithmic, so half way means the
    // geometric mean, 20 x sqrt(1000) = 632 Hz.
    f.view.mouseDrag (panelMouse (f.view, start + juce::Point<float> (146, 0), start));
    EXPECT_NEAR (f.real ("f1Cutoff"), 20.0f * std::sqrt (1000.0f), 3.0f);
    // The plot is 150 - 12 = 138 pixels high, and y grows downwards, so -138 raises resonance over
    // its full range.
    f.view.mouseDrag (panelMouse (f.view, start + juce::Point<float> (292, -138), start));
    EXPECT_NEAR (f.real ("f1Cutoff"), 20000.0f, 1.0f);
    EXPECT_NEAR (f.real ("f1Res"), 1.0f, 1e-4f);
    f.view.mouseUp (panelMouse (f.view, start, start));
    EXPECT_FALSE (f.view.dragging);

    // Shift: four times slower.
    f.setReal ("f1Res", 0.0f);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    panelDrag (f.view, start, { start + juce::Point<float> (0, -138) }, shift);
    // 138 pixels at a quarter of the speed move the value by 0.25.
    EXPECT_NEAR (f.real ("f1Res"), 0.25f, 1e-3f);

    GestureCounter gestures;
    f.processor.addListener (&gestures);
    // The last argument is the click count of 2 that marks this press as part of a double-click.
    const auto second = panelMouse (f.view, start, start, juce::ModifierKeys::leftButtonModifier, 2);
    f.view.mouseDown (second);
    f.view.mouseDoubleClick (second);
    f.view.mouseUp (second);
    // The counter is destroyed before the fixture, so it has to be unregistered while it still
    // exists.
    f.processor.removeListener (&gestures);
    EXPECT_NEAR (f.real ("f1Cutoff"), 2000.0f, 1.0f);
    EXPECT_NEAR (f.real ("f1Res"), 0.2f, 1e-4f);
    for (const auto* id : { "f1Cutoff", "f1Res" })
    {
        const auto index = f.p (id).getParameterIndex();
        // Press, double-click and release together may open and close just one gesture. A second
        // begin inside the first would show up as 2.
        EXPECT_EQ (gestures.begins[index], 1) << id;
        EXPECT_EQ (gestures.ends[index], 1) << id;
    }
}

TEST (FilterResponse, ViewWithoutPlotIgnoresDrags)
{
    // The plot is the view less 8 pixels in width and 12 in height, so the first two sizes leave
    // one side at zero and the last makes both negative. Dividing a drag distance by such a side
    // would give infinity, NaN or a reversed movement.
    for (const auto size : { juce::Point<int> (8, 100), juce::Point<int> (100, 12), juce::Point<int> (0, 0) })
    {
        Fixture f;
        f.view.setSize (size.x, size.y);
        const auto cutoff = f.p ("f1Cutoff").getValue(), res = f.p ("f1Res").getValue();
        panelDrag (f.view, { 2, 2 }, { { 40, -40 } });
        EXPECT_EQ (f.p ("f1Cutoff").getValue(), cutoff);
        EXPECT_EQ (f.p ("f1Res").getValue(), res);
        EXPECT_FALSE (std::isnan (f.p ("f1Cutoff").getValue()));
        paintView (f.view);
    }
}

TEST (FilterResponse, DisplayMenuAndItsHandler)
{
    const auto menu = FilterResponse::buildViewMenu (2);
    juce::StringArray texts;
    std::vector<int> ids;
    std::vector<bool> ticks;
    // The section heading is iterated as an item too, with id 0, which is why four entries are
    // expected for three modes.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        texts.add (it.getItem().text);
        ids.push_back (it.getItem().itemID);
        ticks.push_back (it.getItem().isTicked);
    }
    EXPECT_EQ (texts, juce::StringArray ({ "Display Mode", "Frequency Response", "Frequency Response & FFT", "Phase Response & FFT" }));
    EXPECT_EQ (ids, (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (ticks, (std::vector<bool> { false, false, false, true }));

    Fixture f;
    std::vector<int> chosen;
    const auto choose = [&chosen] (int m) { chosen.push_back (m); };
    // Id 0 is what JUCE returns for a dismissed menu, and a null view stands for one that has gone
    // by the time the result arrives. Neither may reach the callback.
    FilterResponse::handleViewMenuResult (0, &f.view, choose);
    FilterResponse::handleViewMenuResult (3, nullptr, choose);
    EXPECT_TRUE (chosen.empty());
    FilterResponse::handleViewMenuResult (3, &f.view, choose);
    // Menu ids start at 1 because 0 is taken, so id 3 selects mode 2.
    EXPECT_EQ (chosen, std::vector<int> { 2 });

    f.view.setFilterIndex (1);
    f.view.setViewMode (7);
    // Mode 7 is limited to 2 on writing. The property name carries the filter index plus one, so
    // filter 1's setting stays untouched.
    EXPECT_EQ ((int) f.processor.apvts.state.getProperty ("fltView2"), 2);
    EXPECT_FALSE (f.processor.apvts.state.hasProperty ("fltView1"));
    f.processor.apvts.state.setProperty ("fltView2", -4, nullptr);
    // Reading limits the value as well, since a stored state can hold a number that never went
    // through setViewMode.
    EXPECT_EQ (f.view.viewMode(), 0);
}

TEST (FilterResponse, SpectrumPeaksAtTheToneRisesAtOnceAndFallsSmoothly)
{
    std::vector<float> ring (2048);
    for (int j = 0; j < 2048; ++j)
        ring[(size_t) j] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * j / 48000.0);
    const auto reader = [&ring] (int j) { return ring[(size_t) j]; };

    std::vector<float> out;
    FilterResponse::computeSpectrum (reader, 123, out);
    ASSERT_EQ (out.size(), 140u);
    const auto peak = (int) (std::max_element (out.begin(), out.end()) - out.begin());
    // On a logarithmic axis from 20 Hz to 20 kHz, 1 kHz sits at 0.566 of the width, which is point
    // 79 of 0..139.
    const auto nearest = juce::roundToInt (139.0f * FilterResponse::axisPosition (1000.0f));
    EXPECT_NEAR (peak, nearest, 1);
    EXPECT_GT (out[(size_t) peak], -20.0f);
    EXPECT_LT (out[20], out[(size_t) peak] - 40.0f);

    const auto before = out;
    std::fill (ring.begin(), ring.end(), 0.0f);
    FilterResponse::computeSpectrum (reader, 0, out);
    // Falling keeps 0.7 of the old level and takes 0.3 of the new one, here the -100 dB floor. A
    // peak at -10 dB would drop to -37 dB in one call.
    EXPECT_NEAR (out[(size_t) peak], 0.7f * before[(size_t) peak] + 0.3f * -100.0f, 1e-3f);

    for (int j = 0; j < 2048; ++j)
        ring[(size_t) j] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * j / 48000.0);
    FilterResponse::computeSpectrum (reader, 123, out);
    EXPECT_NEAR (out[(size_t) peak], before[(size_t) peak], 1.0f) << "instant rise";

    // Blending needs an old value for each of the 140 points. With any other length there is none,
    // so the stale 5.0 values must leave no trace.
    std::vector<float> wrongLength (12, 5.0f), fresh;
    FilterResponse::computeSpectrum (reader, 0, wrongLength);
    FilterResponse::computeSpectrum (reader, 0, fresh);
    EXPECT_EQ (wrongLength, fresh) << "replaced, not blended";
}

TEST (FilterResponse, PaintHidesLabelsWhenNarrowAndDimsAnOffFilter)
{
    const ScopedTheme theme (0);
    Fixture f;

    // Label "1k": a 30 x 10 box from the 1 kHz grid line + 2, at the plot's bottom.
    const auto labelIsDrawn = [&f] (int width)
    {
        f.view.setSize (width, 150);
        f.view.history.clear();   // grid and labels only
        const auto image = paintView (f.view);
        const auto pw = (float) width - 8.0f;
        // One pixel beyond the label box's left edge, which keeps the grid line itself out of the
        // scan.
        const auto x0 = juce::roundToInt (FilterResponse::axisPosition (1000.0f) * pw + 4.0f) + 3;
        // Sampled right of the scanned columns and well above the label; any scanned pixel that
        // differs from it counts as text.
        const auto background = image.getPixelAt (x0 + 20, 60);
        for (int y = 150 - 6 - 11; y < 150 - 6 - 1; ++y)
            for (int x = x0; x < x0 + 12; ++x)
                if (image.getPixelAt (x, y) != background)
                    return true;
        return false;
    };
    EXPECT_FALSE (labelIsDrawn (159));
    EXPECT_TRUE (labelIsDrawn (200));

    // Off: the marker is drawn at 0.35 of its alpha and "OFF" shows at the top right.
    f.view.setSize (300, 150);
    f.setReal ("f1On", 1.0f);
    f.frames (1);
    const auto onImage = paintView (f.view);
    f.setReal ("f1On", 0.0f);
    f.frames (1);
    const auto offImage = paintView (f.view);

    const auto X = juce::roundToInt (FilterResponse::axisPosition (f.view.cutoff) * 292.0f + 4.0f);
    const auto markerPoint = juce::roundToInt (139.0f * FilterResponse::axisPosition (f.view.cutoff));
    // The plot runs from 18 dB at y 6 to -42 dB at y 144, so 0 dB lies at 6 + 138 x 18 / 60 =
    // 47.4. Levels outside that range are held at the edge, as a marker there would be.
    const auto Y = juce::roundToInt (juce::jlimit (6.0f, 144.0f, 6.0f + 138.0f * (18.0f - f.view.history.front()[(size_t) markerPoint]) / 60.0f));
    EXPECT_GT (onImage.getPixelAt (X, Y).getBrightness(), 0.85f);
    EXPECT_LT (offImage.getPixelAt (X, Y).getBrightness(), onImage.getPixelAt (X, Y).getBrightness() - 0.2f);

    const auto brightPixels = [] (const juce::Image& image)
    {
        int n = 0;
        for (int y = 6; y < 20; ++y)
            for (int x = 260; x < 292; ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.2f ? 1 : 0;
        return n;
    };
    // With the filter on this corner must be dark, otherwise the bright pixels counted below could
    // not be credited to the "OFF" text.
    EXPECT_EQ (brightPixels (onImage), 0);
    EXPECT_GT (brightPixels (offImage), 5);
}

TEST (FilterResponse, SnapshotsPerThemeAndMode)
{
    Fixture f;
    f.setReal ("f1Type", (float) typeNamed ("Low 24"));
    f.setReal ("f1Res", 0.7f);
    f.setReal ("f1On", 1.0f);
    // A little noise through the ring gives the spectrum modes something to show.
    juce::Random random (7);
    for (int j = 0; j < 2048; ++j)
        f.processor.getEngineMonitor().filterScope[(size_t) j] = 0.2f * (random.nextFloat() - 0.5f) * (float) std::sin (j * 0.05);
    // Marks a full 2048 samples as written, because filling the array alone does not move the
    // index.
    f.processor.getEngineMonitor().filterScopeWriteIndex[0] = 2048;

    // The fourth pass is not a view mode; it shows mode 0 again with the filter switched off.
    for (int mode = 0; mode < 4; ++mode)
    {
        f.view.setViewMode (mode == 3 ? 0 : mode);
        f.setReal ("f1On", mode == 3 ? 0.0f : 1.0f);
        f.frames (3);
        const auto images = snapshotThemes (f.view, "filter-response-" + juce::String (mode == 3 ? "off" : juce::String (mode)));
        for (const auto& image : images)
            EXPECT_TRUE (hasContent (image));
    }
}

TEST (FilterResponse, TheCurveShowsTheCutoffTheVoicePlaysUnderVoiceControl)
{
    ProcessorRender::Rig rig;
    for (const auto& [id, value] : { std::pair { "f1On", 1.0f }, { "f1Cutoff", 1000.0f }, { "f1Key", 1.0f } })
    {
        auto& parameter = *rig.p.apvts.getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }
    VoiceCtl control;
    for (auto& column : control.s[2])
        column = 0.5f; // +12 semitones in every column
    rig.p.getEngineSettings().setVoiceControl (control);

    FilterResponse view (rig.p);
    view.setSize (300, 150);
    view.frameDelta = 1.0 / 60.0;
    view.timerCallback();
    EXPECT_NEAR (view.cutoff, 1000.0f, 0.01f) << "without a voice, the knob's value";

    rig.render (4 * ProcessorRender::blockSize, ProcessorRender::noteOn (72));
    // Without a sounding voice the view would show the plain knob value, and the checks below
    // would fail for a misleading reason.
    ASSERT_TRUE (rig.p.getEngineMonitor().modulationActive.load());
    view.timerCallback();
    // An octave of voice control times an octave of key tracking.
    EXPECT_NEAR (view.cutoff, FilterCutoff::voice (1000.0f, 2.0f, 2.0f), 0.5f);
    // A fixed number besides the helper's result, so an error inside FilterCutoff::voice cannot
    // cancel out: 1000 x 2 x 2.
    EXPECT_NEAR (view.cutoff, 4000.0f, 0.5f);
}

TEST (FilterResponse, EndToEndSpectrumFromTheRingAndModeThroughTheChunk)
{
    ProcessorRender::Rig rig;
    rig.set ("f1On", 1.0f);
    rig.set ("f1Type", (float) typeNamed ("Low 24"));
    FilterResponse view (rig.p);
    view.setSize (300, 150);
    view.frameDelta = 1.0 / 60.0;
    view.setViewMode (1);

    auto midi = ProcessorRender::noteOn (57);
    for (int block = 0; block < 12; ++block)
    {
        // The exchange empties the buffer after the first block, so the note starts once and is
        // then held.
        rig.render (ProcessorRender::blockSize, std::exchange (midi, {}));
        view.timerCallback();
    }
    EXPECT_TRUE (rig.p.getEngineMonitor().modulationActive.load());
    EXPECT_GE (rig.p.getEngineMonitor().filterScopeWriteIndex[0].load(), 2048);
    ASSERT_EQ (view.spectrum.size(), 140u);
    EXPECT_GT (*std::max_element (view.spectrum.begin(), view.spectrum.end()), -40.0f);
    EXPECT_EQ (rig.p.getEngineMonitor().filterScopeWriteIndex[1].load(), 0) << "filter 2 is off";

    // Goes through the menu handler so that the chosen mode takes the same way into the saved
    // state as a user's choice.
    FilterResponse::handleViewMenuResult (3, &view, [&view] (int m) { view.setViewMode (m); });
    juce::MemoryBlock chunk;
    rig.p.getStateInformation (chunk);

    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ ((int) restored.apvts.state.getProperty ("fltView1"), 2);
    FilterResponse second (restored);
    second.setSize (300, 150);
    second.setFilterIndex (0);
    EXPECT_EQ (second.viewMode(), 2);
    // No timer callback has run on this view, so the phase curve has to be filled during its
    // setup.
    EXPECT_EQ (second.phase.size(), 140u);
}

} // namespace filterResponseTest

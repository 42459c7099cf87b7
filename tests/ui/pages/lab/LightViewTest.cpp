// The Light view: the light's macro curve, DRIFT's timing, the mouse, AUTO-WIRE, the stored
// on/off switch, the layout and the picture (tavrin-lab-shots/light-*.png in the temp folder).

#include "engine/mod/ModSlot.h"
#include "plugin/mod/ModMatrixState.h"
#include "presets/PresetManager.h"
#include "support/GuiTestSupport.h"
#include "support/ProcessorRender.h"
#include "support/ScopedContentRoot.h"
#include "ui/pages/lab/LightView.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace lightViewTest
{

namespace
{
    using Recorder = GuiTest::ParameterRecorder;

    // Members are built top to bottom and destroyed in reverse, so the content root stands before
    // the processor starts, and the view goes before the processor it was given. Keep this order.
    struct LightViewFixture : ::testing::Test
    {
        ScopedContentRoot root { "LightView", "root" };
        TavrinAudioProcessor processor;
        TavrinLab::LightView view { processor };

        LightViewFixture() { view.setBounds (0, 0, 700, 360); }

        float macro (int k) const { return processor.apvts.getParameter ("macro" + juce::String (k))->getValue(); }

        void setMacro (int k, float v) { processor.apvts.getParameter ("macro" + juce::String (k))->setValueNotifyingHost (v); }

        juce::MouseEvent at (juce::Point<float> p, juce::Point<float> down) { return GuiTest::mouse (view, p, down); }

        /** Sets the controls straight and applies the light at pos. */
        void light (float spread, float intensity, float pos)
        {
            // Writing the value fields instead of calling setValue leaves applyLight as the step
            // that sets the macros, so one call of light gives one write per macro; the recorder
            // count in the first test relies on it.
            view.spreadSlider.value = spread;
            view.intensitySlider.value = intensity;
            view.lightPos = pos;
            view.applyLight();
        }
    };

    juce::File shotFolder()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavrin-lab-shots");
    }

    // Returns the amplitude-weighted mean frequency in Hz of 8192 samples beginning at from. Input
    // that ends early is padded with zeros, and silence gives 0 instead of a division by zero.
    double spectralCentroid (const std::vector<float>& x, size_t from)
    {
        constexpr int order = 13, size = 1 << order;
        juce::dsp::FFT fft (order);
        // performFrequencyOnlyForwardTransform works in place and needs room for twice the FFT
        // size, though only the first half is filled with samples.
        std::vector<float> data (2 * size, 0.0f);
        // A Hann window fades both ends of the block to zero, so the cut edges do not smear energy
        // into high bins and pull the centroid up.
        for (int i = 0; i < size && from + (size_t) i < x.size(); ++i)
            data[(size_t) i] = x[from + (size_t) i] * (0.5f - 0.5f * std::cos (6.2831853f * (float) i / size));
        fft.performFrequencyOnlyForwardTransform (data.data());
        double num = 0, den = 0;
        for (int k = 1; k < size / 2; ++k)
        {
            num += (double) k * data[(size_t) k];
            den += data[(size_t) k];
        }
        // num / den is a mean bin number, and a bin is rate / size wide. At a rate of 48000, a
        // mean bin of 100 would be 100 * 48000 / 8192, about 586 Hz.
        return den > 0 ? num / den * ProcessorRender::rate / size : 0.0;
    }
}

using LightView = LightViewFixture;

// Rays lie at even steps of 0.2 along the light's path, macro k at (k - 1) / 5. A macro gets the
// intensity times a falloff with its distance from the light, and spread sets how wide that
// falloff is.
TEST_F (LightView, TheLightLightsTheRaysNearIt)
{
    Recorder recorder (processor);

    // Position 0.4 is ray 3's own place, so it gets the whole intensity. Its neighbours are 0.2
    // away and must stay below 0.02 * 0.85 = 0.017.
    light (0.0f, 0.85f, 0.4f); // on ray 3
    EXPECT_NEAR (macro (3), 0.85f, 1.0e-5f);
    EXPECT_LT (macro (2), 0.02f * 0.85f);
    EXPECT_LT (macro (4), 0.02f * 0.85f);

    // Both rays are 0.1 away, where the narrowest falloff leaves about 0.36 of the intensity.
    light (0.0f, 1.0f, 0.3f); // half way between rays 2 and 3
    EXPECT_NEAR (macro (2), 0.36f, 0.01f);
    EXPECT_NEAR (macro (3), 0.36f, 0.01f);

    light (1.0f, 1.0f, 0.0f); // widest: even the far end is lit
    EXPECT_NEAR (macro (1), 1.0f, 1.0e-5f);
    EXPECT_NEAR (macro (6), 0.16f, 0.01f);

    // 0.5 is equally far from rays 3 and 4 (0.1), 2 and 5 (0.3), and 1 and 6 (0.5), so these pairs
    // must match.
    light (0.35f, 0.85f, 0.5f); // the start position is symmetric
    EXPECT_NEAR (macro (3), macro (4), 1.0e-5f);
    EXPECT_NEAR (macro (1), macro (6), 1.0e-5f);
    EXPECT_NEAR (macro (2), macro (5), 1.0e-5f);
    EXPECT_GT (macro (3), macro (1));

    // The light drives six macros, so 7 and 8 must stay unwritten. macro1 has one value for each
    // of the four light calls above.
    EXPECT_EQ (recorder.valuesOf ("macro7").size() + recorder.valuesOf ("macro8").size(), 0u);
    EXPECT_EQ (recorder.valuesOf ("macro1").size(), 4u);

    // Off: the light leaves the macros alone, the stored switch follows.
    view.setOn (false);
    // The fallback is true, so a switch that was not stored would fail here.
    EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("labLightOn", true));
    recorder.clear();
    light (0.0f, 1.0f, 0.0f);
    view.spreadSlider.setValue (0.9f);
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (LightView, DriftSweepsAtItsSpeed)
{
    // The cycle length in seconds falls exponentially with speed. The three points fit 50 /
    // 150^speed: 150^0.3 is about 4.5, and 50 / 4.5 is about 11.1.
    const std::vector<std::pair<float, float>> periods { { 0.0f, 50.0f }, { 0.3f, 11.12f }, { 1.0f, 1.0f / 3.0f } };
    view.driftButton.setToggleState (true, juce::dontSendNotification);
    for (const auto& [speed, period] : periods)
    {
        view.speedSlider.value = speed;
        view.driftPhase = 0.0f;
        // 80 steps make a cycle, so 20 steps advance the phase by 0.25 at each speed. dt runs from
        // 0.625 s down to about 0.004 s.
        const float dt = period / 80.0f;
        for (int i = 0; i < 20; ++i)
            view.frameUpdate ((float) i * dt, dt, 0.0f);
        EXPECT_NEAR (view.driftPhase, 0.25f, 0.002f) << speed; // a quarter cycle: light at the middle
        EXPECT_NEAR (view.lightPos, 0.5f, 0.01f) << speed;
        for (int i = 0; i < 20; ++i)
            view.frameUpdate ((float) i * dt, dt, 0.0f);
        EXPECT_NEAR (view.lightPos, 1.0f, 0.001f) << speed; // half a cycle: at the far end
    }
    EXPECT_NEAR (macro (6), 0.85f, 1.0e-4f);

    // The readout is a word chosen by range; 0.84 and 0.85 pin the step from RAPID to ULTRA.
    const std::vector<std::pair<float, const char*>> texts { { 0.29f, "SLOW" }, { 0.59f, "FAST" }, { 0.84f, "RAPID" }, { 0.85f, "ULTRA" } };
    for (const auto& [speed, text] : texts)
    {
        view.speedSlider.value = speed;
        EXPECT_EQ (view.speedSlider.readoutText(), text);
    }

    // Without DRIFT, or switched off, the light stays.
    view.driftButton.setToggleState (false, juce::dontSendNotification);
    // The speed is still 0.85, about 0.7 s a cycle on the curve above, so this half-second frame
    // would carry the light well away from 1.0 if DRIFT ran.
    view.frameUpdate (1.0f, 0.5f, 0.0f);
    EXPECT_NEAR (view.lightPos, 1.0f, 0.001f);
    view.driftButton.setToggleState (true, juce::dontSendNotification);
    view.setOn (false);
    EXPECT_FALSE (view.driftButton.getToggleState());
    EXPECT_FALSE (view.driftButton.isEnabled());
    view.frameUpdate (2.0f, 0.5f, 0.0f);
    EXPECT_NEAR (view.lightPos, 1.0f, 0.001f);
}

TEST_F (LightView, DraggingARayEndSetsOnlyItsMacroInOneGesture)
{
    light (0.35f, 0.85f, 0.5f);
    Recorder recorder (processor);
    const float before = view.lightPos;

    const auto start = view.litEnd (2);
    const float a = TavrinLab::LightView::rayAngle (2);
    const juce::Point<float> along (std::cos (a), std::sin (a));
    view.mouseDown (at (start, start));
    EXPECT_EQ (view.hotRay, 2);
    // The lit part of a ray covers at least 12 % of its length, so a value v ends at 0.12 + 0.88 *
    // v. For v = 0.3 that is 0.384 of the ray.
    const auto to = view.rayOrigin() + along * (view.rayLength (2) * (0.12f + 0.88f * 0.3f));
    view.mouseDrag (at (to, start));
    view.mouseUp (at (to, start));

    EXPECT_NEAR (macro (3), 0.3f, 0.002f);
    // One gesture over all parameters and one for macro3 alone together prove that no other macro
    // was opened. The value counts are compared the same way.
    EXPECT_EQ (recorder.count (Recorder::Event::gestureBegin), 1);
    EXPECT_EQ (recorder.count (Recorder::Event::gestureEnd), 1);
    EXPECT_EQ (recorder.count (Recorder::Event::gestureBegin, "macro3"), 1);
    EXPECT_EQ (recorder.count (Recorder::Event::value), (int) recorder.valuesOf ("macro3").size());
    EXPECT_EQ (view.lightPos, before);
    EXPECT_EQ (view.hotRay, -1);
}

TEST_F (LightView, LightAndPrismDragsMoveTheLightAndStopDrift)
{
    light (0.35f, 0.85f, 0.5f);
    view.driftButton.setToggleState (true, juce::dontSendNotification);
    GuiTest::drag (view, view.lightPosition(), view.lightPositionAt (0.8f));
    EXPECT_NEAR (view.lightPos, 0.8f, 0.002f);
    EXPECT_FALSE (view.driftButton.getToggleState());
    EXPECT_GT (macro (5), macro (2));

    view.driftButton.setToggleState (true, juce::dontSendNotification);
    const auto c = view.prismCentre();
    const float phase = view.phase;
    const float ah = view.rayArea.getHeight();
    GuiTest::drag (view, c, c + juce::Point<float> (10.0f, -0.5f * ah));
    // Dragging up moves the light by the dragged share of the ray area's height, in whole pixels,
    // and dragging right adds 0.004 a pixel: 0.8 - 162 / 324 + 10 * 0.004 = 0.34. The same 10
    // pixels turn the phase by 0.02 each.
    EXPECT_NEAR (view.lightPos, 0.8f - std::round (0.5f * ah) / ah + 0.04f, 0.002f);
    EXPECT_NEAR (view.phase, phase + 0.2f, 1.0e-4f);
    EXPECT_FALSE (view.driftButton.getToggleState());

    // A press far from everything does nothing.
    Recorder recorder (processor);
    GuiTest::drag (view, { 690, 20 }, { 600, 40 });
    EXPECT_TRUE (recorder.events.empty());

    // Off: clicks on the light, the prism or a ray do nothing; the rays still show the macros.
    view.setOn (false);
    for (const auto p : { view.lightPosition(), c, view.litEnd (0) })
        GuiTest::drag (view, p, p + juce::Point<float> (30, 30));
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_FALSE (view.autoWireButton.isEnabled());
    EXPECT_TRUE (view.onButton.isEnabled());
}

TEST_F (LightView, AutoWireRoutesTheSixRoles)
{
    const auto historyBefore = PresetManager::of (processor).getHistory().size();
    // The slots are compared by index below, so none may be in use beforehand.
    ASSERT_TRUE (processor.modMatrix().copySlots().empty());
    EXPECT_EQ (view.autoWire(), 17);
    EXPECT_EQ (view.status, "17 routes wired: move the light");
    EXPECT_FLOAT_EQ (view.statusTime, 3.0f);
    // The batch adds one history entry, not one per route.
    EXPECT_EQ (PresetManager::of (processor).getHistory().size(), historyBefore + 1);

    // Rows follow slot order, grouped by role. The source numbers jump from 39 to 42, so they
    // cannot be computed as 36 plus the ray index.
    const std::vector<std::tuple<int, const char*, float>> table {
        { 36, "subLevel", 0.45f }, { 36, "fltDrive", 0.4f }, { 36, "osc1Level", 0.15f },
        { 37, "osc1Warp1Amt", 0.5f }, { 37, "osc2Warp1Amt", 0.4f },
        { 38, "fltCutoff", 0.45f }, { 38, "f1Cutoff", 0.4f }, { 38, "f2Cutoff", 0.3f },
        { 39, "osc1Pos", 0.55f }, { 39, "osc2Pos", 0.45f }, { 39, "osc3Pos", 0.35f },
        { 42, "osc1UniDetune", 0.35f }, { 42, "osc1UniWidth", 0.5f }, { 42, "osc2UniDetune", 0.3f },
        { 43, "noiseLevel", 0.3f }, { 43, "fxRevMix", 0.4f }, { 43, "fxDlyMix", 0.25f }
    };
    const auto slots = processor.modMatrix().copySlots();
    ASSERT_EQ (slots.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& [source, id, amount] = table[i];
        EXPECT_EQ (slots[i].source, source) << id;
        EXPECT_EQ (slots[i].dest, processor.modMatrix().findDestination (id)) << id;
        EXPECT_FLOAT_EQ (slots[i].amount, amount) << id;
    }
    const char* names[] = { "BODY", "WARMTH", "BRIGHT", "MOTION", "WIDTH", "AIR" };
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (processor.apvts.state.getProperty ("macroName" + juce::String (k + 1)).toString(), names[k]);

    // Again: nothing added, the names written once more and the sound (a macro moved since)
    // kept as a new undo snapshot.
    processor.apvts.state.setProperty ("macroName4", "mine", nullptr);
    processor.apvts.getParameter ("macro2")->setValueNotifyingHost (0.5f);
    EXPECT_EQ (view.autoWire(), 0);
    EXPECT_EQ (view.status, "the rays are already wired");
    EXPECT_EQ (processor.modMatrix().copySlots().size(), 17u);
    EXPECT_EQ (processor.apvts.state.getProperty ("macroName4").toString(), "MOTION");
    EXPECT_EQ (PresetManager::of (processor).getHistory().size(), historyBefore + 2);
}

TEST_F (LightView, AutoWireFillsOnlyTheFreeSlots)
{
    // 30 of the 32 slots are taken by other routes, so 2 of the 17 fit. The second autoWire call
    // finds no free slot and adds 0.
    for (int s = 0; s < 30; ++s)
        ASSERT_TRUE (processor.modMatrix().addSlot (s, processor.modMatrix().findDestination ("osc3Level"), 0.2f));
    EXPECT_EQ (view.autoWire(), 2);
    EXPECT_EQ (view.status, "2 routes wired: move the light");
    EXPECT_EQ (processor.modMatrix().copySlots().size(), 32u);
    EXPECT_EQ (view.autoWire(), 0);
}

TEST_F (LightView, TheSwitchIsKeptInThePatch)
{
    // Opening the view does not write the switch (it would mark the sound modified).
    EXPECT_FALSE (processor.apvts.state.hasProperty ("labLightOn"));
    // The synchronous notification runs the button's handler before the next line checks isOn.
    view.onButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (view.isOn());
    EXPECT_EQ (view.onButton.getButtonText(), "OFF");

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // This view must pick up the switch from the restored state while it is built; no setOn call
    // precedes the two checks.
    TavrinLab::LightView second (restored);
    EXPECT_FALSE (second.isOn());
    EXPECT_FALSE (second.spreadSlider.isEnabled());

    second.setOn (true);
    EXPECT_TRUE ((bool) restored.apvts.state.getProperty ("labLightOn", false));
    EXPECT_EQ (second.onButton.getButtonText(), "ON");
}

TEST_F (LightView, LayoutAndGeometry)
{
    EXPECT_EQ (view.onButton.getBounds(), juce::Rectangle<int> (8, 332, 40, 22));
    EXPECT_EQ (view.spreadSlider.getBounds(), juce::Rectangle<int> (56, 330, 90, 24));
    EXPECT_EQ (view.intensitySlider.getBounds(), juce::Rectangle<int> (154, 330, 90, 24));
    EXPECT_EQ (view.driftButton.getBounds(), juce::Rectangle<int> (254, 332, 58, 22));
    EXPECT_EQ (view.speedSlider.getBounds(), juce::Rectangle<int> (318, 330, 90, 24));
    EXPECT_EQ (view.autoWireButton.getBounds(), juce::Rectangle<int> (418, 332, 88, 22));
    EXPECT_EQ (view.meterArea, juce::Rectangle<float> (518, 330, 174, 24));
    EXPECT_EQ (view.rayArea, juce::Rectangle<float> (8, 6, 684, 324));
    EXPECT_EQ (view.spreadSlider.getTooltip(), "How many rays the light touches at once (narrow: one macro at a time, wide: several)");
    EXPECT_EQ (view.onButton.getTooltip(), "Switch the LIGHT on / off (off: the light, DRIFT and the rays leave the macros alone)");

    // Rays end before the label column and inside the area; the light's arc stays left of the prism.
    for (int i = 0; i < 6; ++i)
    {
        const float a = TavrinLab::LightView::rayAngle (i);
        const auto end = view.rayOrigin() + juce::Point<float> (std::cos (a), std::sin (a)) * view.rayLength (i);
        // The label column is the last 96 pixels before x 692, so rays may reach x 596. In y they
        // keep 10 pixels off the ray area's edges at 6 and 330.
        EXPECT_LE (end.x, 692.0f - 96.0f + 0.01f) << i;
        EXPECT_GE (end.y, 16.0f - 0.01f) << i;
        EXPECT_LE (end.y, 320.0f + 0.01f) << i;
    }
    EXPECT_LT (view.lightPositionAt (0.0f).y, view.prismCentre().y);
    EXPECT_GT (view.lightPositionAt (1.0f).y, view.prismCentre().y);
    EXPECT_EQ (TavrinLab::LightView::lightRoleName (-1), "BODY");
    EXPECT_EQ (TavrinLab::LightView::lightRoleName (9), "AIR");

    // Narrow: the sliders take a seventh of the row and the meters go.
    view.setBounds (0, 0, 300, 200);
    // 284 is the width without both 8-pixel margins, and 236 / 7 gives 33. At full width the same
    // sum, 636 / 7, gives the 90 checked above.
    EXPECT_EQ (view.spreadSlider.getWidth(), (284 - 48) / 7);
    EXPECT_EQ (view.meterArea.getWidth(), 0.0f);
    // A view smaller than its margins still gets rays of at least 30 pixels, and painting it
    // merely has to finish.
    view.setBounds (0, 0, 10, 10);
    EXPECT_GE (view.rayLength (0), 30.0f);
    GuiTest::paintToImage (view);
}

TEST_F (LightView, PaintsRaysLightAndTheOffVeil)
{
    ASSERT_EQ (view.autoWire(), 17);
    // Position 0.2 is ray 2's own place, so macro2 gets the full 0.85 and its end is the pixel
    // checked below.
    light (0.35f, 0.85f, 0.2f); // between M1 and M3
    view.frameUpdate (2.0f, 1.0f / 60.0f, 0.4f);
    const auto lit = GuiTest::paintToImage (view);
    GuiTest::savePng (lit, shotFolder().getChildFile ("light-wired.png"));

    // M2's end glows in its colour; the status box shows in the corner.
    const auto end = view.litEnd (1).toInt();
    const auto glow = lit.getPixelAt (end.x, end.y);
    EXPECT_GT (glow.getRed(), 200);
    EXPECT_GT (lit.getPixelAt (20, 20).getBrightness(), 0.0f);

    // Ends the status message that autoWire started, so its box stays out of the second picture.
    view.statusTime = 0.0f;
    view.setOn (false);
    const auto off = GuiTest::paintToImage (view);
    GuiTest::savePng (off, shotFolder().getChildFile ("light-off.png"));
    const auto veiled = off.getPixelAt (end.x, end.y);
    // Switching off leaves the macros as they are, so the ray still ends at the same pixel and the
    // two brightness values compare directly.
    EXPECT_LT (veiled.getBrightness(), glow.getBrightness() * 0.6f);
}

TEST (LightViewEndToEnd, MovingTheLightToBrightRaisesTheCentroid)
{
    ScopedContentRoot root ("LightView", "e2e");
    ProcessorRender::Rig rig;
    auto& p = rig.p;
    auto setReal = [&p] (const char* id, float v) {
        auto* param = p.apvts.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (v));
    };
    // The low cutoff keeps the starting sound dark, which leaves the cutoff routes room to raise
    // the centroid.
    setReal ("fltOn", 1.0f);
    setReal ("fltCutoff", 300.0f);

    TavrinLab::LightView view (p);
    view.setBounds (0, 0, 700, 360);
    ASSERT_EQ (view.autoWire(), 17);

    auto centroidOfNote = [&rig] {
        // The measured block is samples 4096 to 12287 of the 16384, past the start of the note.
        // The note-off and 48000 further samples let it die away before the next measurement.
        auto out = rig.render (16384, ProcessorRender::noteOn (48));
        const double c = spectralCentroid (out, 4096);
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 48), 0);
        rig.render (48000, off);
        return c;
    };

    const auto m1 = view.lightPositionAt (0.0f), m3 = view.lightPositionAt (0.4f);
    GuiTest::drag (view, view.lightPosition(), m1);
    const float body = p.apvts.getParameter ("macro1")->getValue(), bright = p.apvts.getParameter ("macro3")->getValue();
    const double atBody = centroidOfNote();

    view.mouseDown (GuiTest::mouse (view, m1, m1));
    // Eight steps on the straight line from m1 to m3, with the press position m1 in each event;
    // the last step lands on m3.
    for (int k = 1; k <= 8; ++k)
        view.mouseDrag (GuiTest::mouse (view, m1 + (m3 - m1) * ((float) k / 8.0f), m1));
    view.mouseUp (GuiTest::mouse (view, m3, m1));
    EXPECT_GT (p.apvts.getParameter ("macro3")->getValue(), bright + 0.3f);
    EXPECT_LT (p.apvts.getParameter ("macro1")->getValue(), body - 0.3f);

    const double atBright = centroidOfNote();
    EXPECT_GT (atBright, atBody * 1.2) << atBody << " -> " << atBright;
}

} // namespace lightViewTest

/*
 * Checks the zone envelope display of one oscillator: the curve points it derives from the
 * parameters, its test for whether a repaint is due, and its layout and dimming. The tests set
 * parameters through the fixture and then ask the view directly, which reads the current values on
 * each request.
 */
#include "ui/pages/osc/ZoneEnvView.h"
#include "ui/pages/osc/OscDisplayTestSupport.h"

namespace zoneEnvViewTest
{

using ZoneEnvelopeView = OscDisplayFixture;

TEST_F (ZoneEnvelopeView, ShortTimesLeaveTheSustainStageMostOfTheGraph)
{
    for (auto* suffix : { "ZoneDelay", "ZoneA", "ZoneH", "ZoneD", "ZoneR" })
        set (juce::String ("osc2") + suffix, 0.001f);
    set ("osc2ZoneS", 0.0f);
    // The oscillator index counts from 0 while the parameter ids count from 1, so index 1 shows
    // osc2.
    ZoneEnvView view (*processor, 1, juce::Colour (0xffa77bff));
    view.setBounds (0, 0, 400, 160);

    // Five stages of 1 ms add up to 0.005 s, so the sustain takes 0.05125 / 0.05625, or 91 %, of
    // the whole. That is why more than 0.9 of the width is expected below.
    EXPECT_NEAR (view.sustainSeconds(), 0.05125f, 1.0e-6f);
    const auto p = view.envelopePoints();
    const auto plot = view.plotArea();
    EXPECT_GT (p[5].x - p[4].x, 0.9f * plot.getWidth());
    EXPECT_EQ (p[4].y, plot.getBottom());   // sustain 0 lies on the bottom line
    EXPECT_EQ (p[5].y, plot.getBottom());

    set ("osc2ZoneS", 1.0f);
    set ("osc2ZoneD", 0.6f);
    const auto q = view.envelopePoints();
    EXPECT_EQ (q[4].y, plot.getY());        // sustain 1: the decay stays at the top
    EXPECT_GT (q[5].x, q[4].x);             // the note-off never falls on the decay's end
}

TEST_F (ZoneEnvelopeView, RepaintsOnlyWhenTheShapeOrTheOverrideChanges)
{
    ZoneEnvView view (*processor, 0, juce::Colour (0xff36e3d0));
    view.setBounds (0, 0, 400, 160);
    // The call also remembers the state it compared, so a second call without a change returns
    // false. Each expectation here depends on the calls before it.
    EXPECT_TRUE (view.signatureChanged());
    EXPECT_FALSE (view.signatureChanged());
    // Velocity tracking does not alter the drawn curve, so it must not ask for a repaint.
    set ("osc1VelTrk", 0.3f);
    EXPECT_FALSE (view.signatureChanged());
    set ("osc1ZoneA", 0.5f);
    EXPECT_TRUE (view.signatureChanged());
    set ("osc1ZoneOn", 1.0f);
    EXPECT_TRUE (view.signatureChanged());
    EXPECT_FALSE (view.signatureChanged());
}

TEST_F (ZoneEnvelopeView, OverrideOffDimsTheCurveAndLaysOutTheColumn)
{
    const ScopedTheme theme (0);
    set ("osc1ZoneA", 0.5f);
    set ("osc1ZoneD", 0.6f);
    set ("osc1ZoneS", 0.5f);
    ZoneEnvView view (*processor, 0, juce::Colour (0xff36e3d0));
    view.setBounds (0, 0, 400, 160);

    // Inner 388 x 152: column 124, graph (6, 4, 256, 152); rows of 22.
    EXPECT_EQ (view.graphArea, juce::Rectangle<int> (6, 4, 256, 152));
    // The column starts 8 px right of the graph: 6 + 256 + 8 = 270. Each switch is 20 px square,
    // inset by 1 px in its 22 px row.
    EXPECT_EQ (view.titleArea, juce::Rectangle<int> (270, 4, 124, 22));
    EXPECT_EQ (view.overrideSwitch.getBounds(), juce::Rectangle<int> (271, 27, 20, 20));
    EXPECT_EQ (view.velocitySwitch.getBounds(), juce::Rectangle<int> (271, 49, 20, 20));
    EXPECT_EQ (view.velocityField.getBounds(), juce::Rectangle<int> (294, 48, 100, 22));

    set ("osc1ZoneOn", 0.0f);
    const auto off = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    set ("osc1ZoneOn", 1.0f);
    const auto on = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    keep (on, "zone-envelope-on-t0");
    keep (off, "zone-envelope-off-t0");

    // The hold at full level: the stroke is dimmer with the override off.
    const auto p = view.envelopePoints();
    const auto x = juce::roundToInt ((p[2].x + p[4].x) / 2.0f);
    int brightOn = 0, brightOff = 0;
    // Takes the brightest pixel of the whole column, so the test need not know at which height the
    // stroke runs.
    for (int y = 0; y < 160; ++y)
    {
        brightOn = juce::jmax (brightOn, brightness (on, x, y));
        brightOff = juce::jmax (brightOff, brightness (off, x, y));
    }
    EXPECT_GT (brightOn, brightOff + 150);
}

} // namespace zoneEnvViewTest

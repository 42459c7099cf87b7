/*
 * Steps an oscillator display frame by frame and reads its animation state straight from its
 * fields. Each test sets parameters or engine monitor values, calls step, and checks what that
 * frame made of them. A default step is 1/60 s, so frame counts in the loops stand for times, and
 * the result of step tells whether the frame asked for a repaint. The first step of a new display
 * takes the current values in, so the tests run it before they look for a reaction to a change.
 */
#include "ui/pages/osc/OscDisplayTestSupport.h"

#include "engine/EngineMonitor.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <cmath>

namespace oscDisplayAnimationTest
{

using OscDisplayAnimation = OscDisplayFixture;

namespace
{
    // Copies the current preferences and changes one switch, so a ScopedPrefs made from the result
    // leaves the others as they were.
    GlobalPrefs::Values withWaveTrail (bool on)
    {
        auto v = GlobalPrefs::get();
        v.prefWaveTrail = on;
        return v;
    }
}

TEST_F (OscDisplayAnimation, APhaseJumpLeavesAtMostFourTrailPointsAndTinyChangesNone)
{
    auto d = makeDisplay();
    set ("osc1Phase", 0.5f);
    step (*d);
    EXPECT_TRUE (d->phaseTrail.empty());   // the first frame only takes the phase in

    set ("osc1Phase", 0.0f);
    step (*d);
    // At 1/80 per point a jump of 0.5 would need 40 points. The count stops at 4, so they spread
    // out to 0.125 apart, from 0.375 down to the new phase 0.
    ASSERT_EQ (d->phaseTrail.size(), 4u);
    EXPECT_FLOAT_EQ (d->phaseTrail[0].value, 0.375f);
    EXPECT_FLOAT_EQ (d->phaseTrail[3].value, 0.0f);
    EXPECT_EQ (d->phaseIdleTime, 0.0);

    // A change of 0.00005 counts as standing still: it adds no point and the idle time runs on.
    set ("osc1Phase", 0.00005f);
    step (*d);
    EXPECT_EQ (d->phaseTrail.size(), 4u);
    EXPECT_GT (d->phaseIdleTime, 0.0);

    set ("osc1Phase", 0.02f);   // 1.6 steps of 1/80 give one point
    step (*d);
    EXPECT_EQ (d->phaseTrail.size(), 5u);

    // 22 frames are 0.367 s, just over the life of a trail point.
    for (int i = 0; i < 22; ++i)
        step (*d);
    EXPECT_TRUE (d->phaseTrail.empty());   // older than 0.35 s
}

TEST_F (OscDisplayAnimation, TheUnisonOverlayRisesOnAChangeHoldsAndFades)
{
    auto d = makeDisplay();
    step (*d);
    step (*d);
    EXPECT_EQ (d->unisonOverlay, 0.0f);   // a new display does not flash

    set ("osc1UniDetune", 0.5f);
    step (*d);
    // The frame that sees the change restarts the idle time, and the hold of 0.9 s is counted from
    // there.
    EXPECT_EQ (d->unisonIdleTime, 0.0);
    for (int i = 0; i < 50; ++i)   // 0.85 s after the change
        step (*d);
    EXPECT_GT (d->unisonOverlay, 0.99f);

    for (int i = 0; i < 4; ++i)    // past 0.9 s
        step (*d);
    // Taking the level here makes the check relative: 18 frames later about 0.37 of it must be
    // left, whatever the level was when the fade was caught.
    const auto start = d->unisonOverlay;
    for (int i = 0; i < 18; ++i)   // 0.3 s more: one time constant
        step (*d);
    EXPECT_NEAR (d->unisonOverlay, start * std::exp (-1.0f), 1.0e-4f);

    // After 4 s more an exponential alone would still leave around a millionth, so the exact 0
    // shows that the display cuts off a tiny rest. Without that the overlay would never quite end.
    for (int i = 0; i < 240; ++i)
        step (*d);
    EXPECT_EQ (d->unisonOverlay, 0.0f);

    // Hovering the owner's unison control holds it up without any change.
    bool hovered = true;
    d->unisonFocus = [&hovered] { return hovered; };
    // 2 s of frames is longer than the 0.9 s hold, so a full overlay at the end has to come from
    // the focus callback.
    for (int i = 0; i < 120; ++i)
        step (*d);
    EXPECT_GT (d->unisonOverlay, 0.99f);
}

TEST_F (OscDisplayAnimation, UnisonVoicesGlideToTheirShapedSpread)
{
    auto d = makeDisplay();
    set ("osc1UniVoices", 3.0f);
    set ("osc1UniDetune", 1.0f);
    set ("osc1UniMode", 0.0f);
    // The first frame puts the fast and the slow copy on their targets at once; glides start with
    // later changes.
    step (*d);
    // Linear spread: voice 1 at +1, voice 2 at -1, scaled by 0.46 around the centre.
    EXPECT_FLOAT_EQ (d->unisonFast[0], 0.5f);
    EXPECT_FLOAT_EQ (d->unisonFast[1], 0.96f);
    EXPECT_FLOAT_EQ (d->unisonFast[2], 0.04f);
    EXPECT_FLOAT_EQ (d->unisonSlow[1], 0.96f);

    // Without detune each voice belongs at the centre, 0.5. Voice 1 comes down from 0.96, and the
    // 300 frames (5 s) below give the slow copy time to arrive.
    set ("osc1UniDetune", 0.0f);
    step (*d);
    EXPECT_LT (d->unisonFast[1], 0.96f);
    EXPECT_GT (d->unisonSlow[1], d->unisonFast[1]);   // the slow copy lags behind
    for (int i = 0; i < 300; ++i)
        step (*d);
    EXPECT_NEAR (d->unisonSlow[1], 0.5f, 1.0e-4f);
}

TEST_F (OscDisplayAnimation, ThePositionTrailFollowsThePreferenceAndTheWavetableType)
{
    auto d = makeDisplay();
    {
        // Moves of 0.3 are far above the trail's threshold, so an empty trail here is due to the
        // preference. The block ends before the second ScopedPrefs is made.
        const ScopedPrefs prefs (withWaveTrail (false));
        for (const auto pos : { 0.0f, 0.3f, 0.6f })
        {
            set ("osc1Pos", pos);
            step (*d);
            EXPECT_TRUE (d->posTrail.empty());
        }
    }

    const ScopedPrefs prefs (withWaveTrail (true));
    set ("osc1Pos", 0.6f);
    step (*d);
    set ("osc1Pos", 0.603f);   // under 0.006: no point
    step (*d);
    EXPECT_TRUE (d->posTrail.empty());
    set ("osc1Pos", 0.7f);
    step (*d);
    ASSERT_EQ (d->posTrail.size(), 1u);
    // The point holds the position that was left. It is 0.6 and not 0.603, because a move too
    // small for a point does not become the new reference either.
    EXPECT_FLOAT_EQ (d->posTrail[0].value, 0.6f);
    for (int i = 0; i < 30; ++i)
    {
        // Alternates between a rising and a falling row: 0, 0.59, 0.02, 0.57 and so on. Each frame
        // moves by at least about 0.03, so each one asks for a new point and the trail is pushed
        // against its limit.
        set ("osc1Pos", 0.01f * (float) (i % 2 == 0 ? i : 60 - i));
        step (*d);
    }
    EXPECT_LE (d->posTrail.size(), (size_t) OscDisplay::maxPosTrail);

    set ("osc1Type", 1.0f);
    step (*d);
    EXPECT_TRUE (d->posTrail.empty());
    // -1 marks that no position is remembered once the oscillator has left the wavetable type.
    EXPECT_EQ (d->lastPos, -1.0f);
}

TEST_F (OscDisplayAnimation, TheBrightWaveFlashesOnSequencerStepsOnlyWhileTheSequencerRuns)
{
    auto d = makeDisplay();
    d->brightButton.setToggleState (true, juce::dontSendNotification);
    processor->getEngineMonitor().oscPeak[0].store (0.5f);
    processor->getEngineMonitor().sequencerValue.store (0.6f);
    set ("seqMode", 0.0f);
    for (int i = 0; i < 10; ++i)
        step (*d);
    // The monitor already holds a sequencer value of 0.6, but in mode 0 it is ignored and the key
    // stays at -1, its value for no step.
    EXPECT_EQ (d->lastStepKey, -1);
    EXPECT_EQ (d->stepFlash, 0.0f);
    EXPECT_EQ (d->colour, d->baseColour);

    auto* seqMode = processor->apvts.getParameter ("seqMode");
    // This call takes a normalised value, so 1 selects the last mode of the range.
    seqMode->setValueNotifyingHost (1.0f);
    step (*d);
    // The key is the sequencer value in thousandths, 0.6 giving 600. A flash starts when the key
    // changes, not on each frame of a step.
    EXPECT_EQ (d->lastStepKey, 600);
    EXPECT_GT (d->stepFlash, 0.9f);
    EXPECT_NE (d->colour, d->baseColour);

    step (*d);   // the same step: no new flash, the old one decays
    EXPECT_LT (d->stepFlash, 0.9f);

    d->brightButton.setToggleState (false, juce::dontSendNotification);
    for (int i = 0; i < 120; ++i)
        step (*d);
    EXPECT_EQ (d->colour, d->baseColour);
}

TEST_F (OscDisplayAnimation, ZoneActivityFollowsTheVoicesAndShrinksWithTheMultisample)
{
    auto d = makeDisplay();
    set ("osc1Type", 2.0f);
    setMulti (0, { { 0, 59, 0, 127, 48, 0.5f }, { 60, 71, 0, 127, 64, 0.5f }, { 72, 127, 0, 127, 80, 0.5f } });
    clearVoices (0);
    // One voice entry of oscillator A now plays zone 2, the third one. Its level jumps to 1
    // without a rise, and the selection follows it.
    processor->getEngineMonitor().zone[0][3].store (2);
    step (*d);
    ASSERT_EQ (d->zoneLevels.size(), 3u);
    EXPECT_EQ (d->zoneLevels[2], 1.0f);
    EXPECT_EQ (d->selectedZone, 2);
    EXPECT_EQ (d->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    clearVoices (0);
    step (*d, 0.1);
    // Levels fall by a factor of exp (-4 t) once no voice plays the zone, so a single frame of 0.1
    // s leaves about 0.67.
    EXPECT_NEAR (d->zoneLevels[2], std::exp (-0.4f), 1.0e-5f);

    // Going from three zones to one leaves the selected index 2 past the end, so the selection
    // must be dropped along with the extra levels.
    setMulti (0, { { 0, 127, 0, 127, 60, 0.5f } });
    step (*d);
    EXPECT_EQ (d->zoneLevels.size(), 1u);
    EXPECT_EQ (d->selectedZone, -1);

    set ("osc1Type", 1.0f);
    step (*d);
    EXPECT_EQ (d->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (OscDisplayAnimation, RepaintsOnlyWhenSomethingVisibleChanged)
{
    auto d = makeDisplay();
    set ("osc1Type", 1.0f);
    setSample (0, std::vector<float> (1000, 0.1f));
    processor->getEngineMonitor().oscPeak[0].store (0.0f);
    step (*d);

    // A silent, still sample display is not painted again; at most once while its content key settles.
    int repaints = 0;
    for (int i = 0; i < 120; ++i)
        repaints += step (*d) ? 1 : 0;
    EXPECT_LE (repaints, 1);

    // A new sample arrives without any parameter moving: it shows within a quarter second.
    setSample (0, std::vector<float> (800, 0.2f), "another sample");
    repaints = 0;
    // 16 frames are 0.267 s, enough for one look at the content. Exactly one repaint means that
    // the new sample is noticed once and not painted again.
    for (int i = 0; i < 16; ++i)
        repaints += step (*d) ? 1 : 0;
    EXPECT_EQ (repaints, 1);

    set ("osc1SmpStart", 0.3f);   // a parameter change shows at once
    EXPECT_TRUE (step (*d));

    // A sounding wavetable: every frame its level moves by more than 0.004, not otherwise.
    set ("osc1Type", 0.0f);
    // Takes in the change of type, so that its repaint is not counted below.
    step (*d);
    repaints = 0;
    for (int i = 0; i < 10; ++i)
    {
        processor->getEngineMonitor().oscPeak[0].store (0.5f + 0.01f * (float) i);
        repaints += step (*d) ? 1 : 0;
    }
    EXPECT_EQ (repaints, 10);

    // The level stays at the 0.59 that the last loop ended on, so there is nothing new to paint.
    repaints = 0;
    for (int i = 0; i < 10; ++i)   // a steady level
        repaints += step (*d) ? 1 : 0;
    EXPECT_EQ (repaints, 0);
}

} // namespace oscDisplayAnimationTest

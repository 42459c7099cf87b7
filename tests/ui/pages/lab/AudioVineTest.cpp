// The AUDIO vine stepped at a fixed frame time with synthetic output levels.

#include "DnaViewTestSupport.h"

#include "engine/EngineMonitor.h"
#include "ui/pages/lab/AudioVine.h"

#include <gtest/gtest.h>

namespace audioVineTest
{

namespace
{
    constexpr float dt = 1.0f / 60.0f;

    struct VineRig
    {
        VineRig() { vine.start ({ 100, 300 }, { 0, 0, 600, 400 }, 0.0f); }

        /** Steps with a peak of level on both channels and as bass; returns the times of the
            buds (new shoots). */
        std::vector<float> run (float seconds, float level)
        {
            std::vector<float> buds;
            const int frames = juce::roundToInt (seconds / dt);
            for (int i = 0; i < frames; ++i)
            {
                const auto before = vine.vines.size();
                time += dt;
                vine.step (dt, level, level, level, 1.0f, time, rng);
                if (vine.vines.size() > before)
                    buds.push_back (time);
            }
            return buds;
        }

        AudioVine vine;
        juce::Random rng { 3 };
        float time = 0.0f;
    };
}

TEST (AudioVine, StartsOnTheSeedsQuarterArc)
{
    AudioVine vine;
    vine.start ({ 100, 300 }, { 0, 0, 600, 400 }, 2.0f);
    ASSERT_EQ (vine.vines.size(), 1u);
    const auto& first = vine.vines[0];
    ASSERT_EQ (first.trail.size(), 31u);
    EXPECT_FLOAT_EQ (first.trail.front().x, (100.0f - 300.0f) / 400.0f);
    EXPECT_FLOAT_EQ (first.trail.front().y, (300.0f - 200.0f) / 400.0f);
    EXPECT_NEAR (first.trail.back().x, (100.0f + 0.42f * 400.0f - 300.0f) / 400.0f, 1e-5f);
    EXPECT_NEAR (first.trail.back().y, (300.0f - 0.42f * 400.0f - 200.0f) / 400.0f, 1e-5f);
    EXPECT_EQ (first.head, first.trail.back());
    EXPECT_EQ (vine.vineStart, first.trail.front());
    EXPECT_EQ (first.birthTime, 2.0f);
    EXPECT_EQ (vine.sinceBud, 1.0f);
    // The first point lies on the seed.
    EXPECT_NEAR (vine.toScreen (vine.vineStart, { 0, 0, 600, 400 }).x, 100.0f, 1e-3f);
}

TEST (AudioVine, SilenceMovesAndAgesNothing)
{
    VineRig r;
    const auto before = r.vine.vines[0];
    EXPECT_TRUE (r.run (5.0f, 0.0f).empty());
    ASSERT_EQ (r.vine.vines.size(), 1u);
    EXPECT_EQ (r.vine.vines[0].trail.size(), before.trail.size());
    EXPECT_EQ (r.vine.vines[0].head, before.head);
    EXPECT_EQ (r.vine.vines[0].age, 0.0f);
    // Just under the movement threshold: still nothing.
    EXPECT_TRUE (r.run (1.0f, 0.0003f).empty());
    EXPECT_EQ (r.vine.vines[0].head, before.head);
}

TEST (AudioVine, ASteadyLevelBudsEvery700ms)
{
    VineRig r;
    r.vine.avgLevel = r.vine.prevLevel = 0.5f; // the level has been steady for a while
    const auto buds = r.run (3.0f, 0.25f);     // sqrt: a vine level of 0.5
    ASSERT_GE (buds.size(), 4u);
    EXPECT_LE (buds.front(), dt * 1.5f) << "a second after the start the time-out has passed";
    for (size_t i = 1; i < buds.size(); ++i)
        EXPECT_NEAR (buds[i] - buds[i - 1], 0.7f, dt * 1.01f);
    EXPECT_GT (r.vine.vines[0].age, 0.5f);
    EXPECT_GT (r.vine.vines[0].trail.size(), 31u);
}

TEST (AudioVine, ARiseBudsAtOnceButNeverWithin90ms)
{
    VineRig r;
    r.vine.avgLevel = r.vine.prevLevel = 0.3f;
    r.run (0.3f, 0.09f); // settles the first time-out bud
    const auto n = r.vine.vines.size();

    // A hit: the vine level jumps from 0.3 to 0.8.
    auto buds = r.run (dt, 0.64f);
    EXPECT_EQ (buds.size(), 1u);
    EXPECT_EQ (r.vine.vines.size(), n + 1);

    // Hits on every frame bud at most once per 0.09 s.
    std::vector<float> times;
    for (int i = 0; i < 60; ++i)
    {
        const auto b = r.run (dt, (i % 2) == 0 ? 0.01f : 1.0f);
        times.insert (times.end(), b.begin(), b.end());
    }
    ASSERT_GE (times.size(), 2u);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GT (times[i] - times[i - 1], 0.09f);
}

TEST (AudioVine, FiveAliveShootsAnglesInRangeAndTrailsCapped)
{
    VineRig r;
    for (int i = 0; i < 600; ++i)
    {
        r.run (dt, (i % 6) == 0 ? 1.0f : 0.05f);
        ASSERT_LE (r.vine.numAlive(), AudioVine::maxAlive);
        ASSERT_TRUE (juce::isPositiveAndBelow (r.vine.leading, (int) r.vine.vines.size()));
        EXPECT_TRUE (r.vine.vines[(size_t) r.vine.leading].alive);
        for (const auto& v : r.vine.vines)
        {
            ASSERT_GE (v.angle, -1.3f);
            ASSERT_LE (v.angle, 1.3f);
            ASSERT_LE (v.depth, 4);
        }
    }
    EXPECT_GT (r.vine.vines.size(), 10u);

    // A trail at its limit drops its oldest 200 points when the next one comes.
    const auto leading = (size_t) r.vine.leading;
    auto& shoot = r.vine.vines[leading];
    shoot.trail.assign (AudioVine::maxTrail, shoot.head - juce::Point<float> (1, 0));
    r.run (dt, 0.05f);
    EXPECT_EQ (r.vine.vines[leading].trail.size(), (size_t) (AudioVine::maxTrail + 1 - AudioVine::trailDrop));
}

TEST (AudioVine, OverSeventyShootsArePrunedOutOfSight)
{
    VineRig r;
    r.vine.vines.clear();
    for (int i = 0; i < 75; ++i)
    {
        LabVine v;
        v.head = { i < 20 ? -10.0f : 0.0f, 0.0f }; // the first 20 far left of the camera
        v.trail = { v.head };
        v.alive = i >= 70;
        r.vine.vines.push_back (v);
    }
    r.vine.leading = 72;
    r.vine.step (dt, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, r.rng);
    EXPECT_EQ (r.vine.vines.size(), 61u);
    EXPECT_EQ (r.vine.leading, 72 - 14);
    EXPECT_TRUE (r.vine.vines[(size_t) r.vine.leading].alive);
    EXPECT_EQ (r.vine.vines.front().head.x, -10.0f) << "six out of sight stay: 61 remain";

    // Those in sight are kept, however many.
    for (auto& v : r.vine.vines)
        v.head.x = 0.0f;
    for (int i = 0; i < 20; ++i)
        r.vine.vines.push_back (r.vine.vines.front());
    r.vine.step (dt, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, r.rng);
    EXPECT_EQ (r.vine.vines.size(), 81u);
}

TEST (AudioVine, TheDnaViewBlendsInStepsAndFadesOut)
{
    DnaViewRig rig;
    auto& v = rig.view;
    v.audioButton.setToggleState (true, juce::sendNotificationSync);
    rig.frame();
    EXPECT_GT (v.tree.audioBlend, 0.0f);
    EXPECT_EQ (v.vine.vines.size(), 1u);
    for (int i = 0; i < 90; ++i)
        rig.frame();
    EXPECT_EQ (v.tree.audioBlend, 1.0f);

    // At blend 1 the processor's meters drive it.
    rig.processor.getEngineMonitor().stageMeters[3].store (0.5f);
    rig.processor.getEngineMonitor().stageMeters[4].store (0.4f);
    rig.processor.getEngineMonitor().stageMeters[5].store (0.3f);
    for (int i = 0; i < 60; ++i)
        rig.frame();
    EXPECT_GT (v.vine.vines.size(), 1u);
    EXPECT_GT (v.vine.bassSmooth, 0.1f);

    // The wheel zoom reaches the vine zoom; the pan stays.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.2f;
    const auto c = v.treeArea.getCentre();
    v.mouseWheelMove (rig.at (c + juce::Point<float> (50, 0), c, {}), wheel);
    EXPECT_FLOAT_EQ (v.tree.camera.userZoom, 1.25f);
    EXPECT_EQ (v.tree.camera.panX, 0.0f);
    EXPECT_FALSE (v.manualView);
    const float zoom = v.vine.vineZoom;
    rig.frame();
    EXPECT_GT (v.vine.vineZoom, zoom);

    // AUDIO off: the camera eases home and the vine goes at blend 0.
    rig.processor.getEngineMonitor().stageMeters[3].store (0.0f);
    rig.processor.getEngineMonitor().stageMeters[4].store (0.0f);
    v.audioButton.setToggleState (false, juce::sendNotificationSync);
    for (int i = 0; i < 60; ++i)
        rig.frame();
    EXPECT_GT (v.tree.audioBlend, 0.0f);
    EXPECT_FALSE (v.vine.empty());
    for (int i = 0; i < 40; ++i)
        rig.frame();
    EXPECT_EQ (v.tree.audioBlend, 0.0f);
    EXPECT_TRUE (v.vine.empty());
    EXPECT_EQ (v.vine.vineZoom, 1.0f);
}

} // namespace audioVineTest

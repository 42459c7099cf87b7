/*
 * Steps an animated Geiger counter view by hand and checks its turning rate, click flashes,
 * particles and screen dust. The noise and Geiger parameters and the engine monitor's key flag are
 * the inputs, and advance moves the animation on by a given time. Since rate and note level
 * approach their targets gradually, tests run some simulated seconds before they compare settled
 * values.
 */
#include "ui/pages/osc/GeigerView.h"

#include "engine/EngineMonitor.h"
#include "support/GuiTestSupport.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace geigerViewTest
{

namespace
{
struct GeigerViewTest : WidgetFixture
{
    static constexpr double dt = 1.0 / 60.0;
    OscPage::GeigerView view { *processor };

    GeigerViewTest()
    {
        view.setBounds (0, 0, 100, 120);
        // A fixed seed makes the random part of the animation repeat from run to run.
        view.random.setSeed (7);
        setParameter ("geigerOn", 1.0f);
        setParameter ("noiseOn", 1.0f);
    }

    // Calls advance in steps of 1/60 s, so simulated time does not depend on the clock or on a
    // timer.
    void run (double seconds)
    {
        for (double t = 0.0; t < seconds; t += dt)
            view.advance (dt);
    }

    // Sets the flag the view reads from the engine monitor, so no note has to be played.
    void hold (bool held) { processor->getEngineMonitor().keyHeld = held; }
};
} // namespace

TEST_F (GeigerViewTest, SilentNoiseTurnsSlowlyWithoutClicks)
{
    setParameter ("noiseOn", 0.0f);
    // A high count and a held key would normally give many clicks; with the noise off they must
    // have no effect.
    setParameter ("geigerCount", 12000.0f);
    hold (true);
    run (8.0);
    EXPECT_FALSE (view.isActive());
    EXPECT_NEAR (view.rate, 0.2, 1.0e-3);
    EXPECT_GT (view.phase, 1.0);
    EXPECT_TRUE (view.particles.empty());
    EXPECT_EQ (view.flash, 0.0f);
    EXPECT_EQ (view.speckleCount(), 0);

    // Painted without the amber glow: no pixel is amber-coloured.
    ScopedTheme theme (0);
    const auto image = GuiTest::paintToImage (view);
    int amber = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Amber is taken as strong red with little blue, which tells it from white or grey,
            // where blue is as strong as red.
            const auto p = image.getPixelAt (x, y);
            amber += p.getRed() > 150 && p.getBlue() < 100 ? 1 : 0;
        }
    EXPECT_EQ (amber, 0);
}

TEST_F (GeigerViewTest, HeldKeysSpeedUpAndReleaseSlowsDown)
{
    setParameter ("geigerCount", 260.0f);
    run (1.0);
    EXPECT_NEAR (view.rate, 0.45, 0.05);
    // Remembered for the held-key check below, which expects more than four times as many.
    const auto idleParticles = view.particles.size();

    hold (true);
    run (3.0);
    EXPECT_NEAR (view.rate, 1.8, 0.05);
    EXPECT_NEAR (view.noteLevel, 1.0f, 1.0e-3f);
    // 260 clicks a second, 85 % with a particle living about 0.7 s.
    EXPECT_NEAR ((double) view.particles.size(), 260.0 * 0.85 / 1.4, 40.0);
    EXPECT_GT (view.particles.size(), 4 * idleParticles);

    hold (false);
    run (0.5);
    EXPECT_GT (view.rate, 1.0);   // falls with the slower time constant
    run (8.0);
    EXPECT_NEAR (view.rate, 0.45, 0.02);
}

TEST_F (GeigerViewTest, EachClickFlashesByTheCountsShare)
{
    for (const auto& [count, step] : std::vector<std::pair<float, float>> { { 1.0f, 0.35f }, { 100.0f, 0.08f }, { 0.5f, 0.35f } })
    {
        setParameter ("geigerCount", count);
        view.flash = 0.0f;
        // A debt of 1 is one click due. Advancing by 0 s lets neither decay nor new clicks blur
        // the result, so the flash shows the step of that single click. A count of 0.5 gives the
        // same step as 1.
        view.clickDebt = 1.0;
        view.advance (0.0);
        EXPECT_NEAR (view.flash, step, 1.0e-4f) << count;
        EXPECT_NEAR (view.clickDebt, 0.0, 1.0e-9) << count;
    }
}

TEST_F (GeigerViewTest, ParticlesAreCappedOldestFirstAndExpire)
{
    // With the Geiger off no new particles join the ones pushed here. Their x holds the order of
    // insertion.
    setParameter ("geigerOn", 0.0f);
    for (int i = 0; i < 700; ++i)
        view.particles.push_back ({ (float) i, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f });
    view.advance (dt);
    ASSERT_EQ (view.particles.size(), (size_t) OscPage::GeigerView::maxParticles);
    // 700 were pushed and 600 may stay, so the first 100 are dropped and x = 100 is now the
    // oldest.
    EXPECT_EQ (view.particles.front().x, 100.0f);
    EXPECT_EQ (view.particles.back().x, 699.0f);

    run (0.75);
    EXPECT_TRUE (view.particles.empty());
}

TEST_F (GeigerViewTest, DenseCountsDustTheScreen)
{
    hold (true);
    // Lets the view settle with a key held. The counts below are then read without another
    // advance, so speckleCount has to follow the parameter at once.
    run (2.0);
    for (const auto& [count, expected] : std::vector<std::pair<float, int>> { { 12000.0f, 419 }, { 200.0f, 0 }, { 150.0f, 0 } })
    {
        setParameter ("geigerCount", count);
        EXPECT_NEAR (view.speckleCount(), expected, 2) << count;
    }
}

} // namespace geigerViewTest

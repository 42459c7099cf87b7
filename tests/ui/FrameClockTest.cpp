#include "ui/FrameClock.h"
#include "ui/FrameTimer.h"
#include "ui/look/ThemeState.h"
#include "support/HeadlessPeer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace frameClockTest
{

namespace
{
    double fakeNowSeconds = 100.0;

    /** Injects a controlled time and keeps the "fps" setting for one test. */
    struct FrameClockFixture : ::testing::Test
    {
        FrameClockFixture() { FrameClock::timeSource = [] { return fakeNowSeconds; }; }
        ~FrameClockFixture() override
        {
            FrameClock::timeSource = &FrameClock::hiResSeconds;
            animationFps = savedFps;
        }

        static void tick (double advanceSeconds)
        {
            fakeNowSeconds += advanceSeconds;
            ASSERT_NE (FrameClock::getInstance(), nullptr);
            FrameClock::getInstance()->timerCallback();
        }

        int savedFps = animationFps;
    };

    /** A component that records the deltas it is called with. Headless components never show,
        so tests that want calls set alwaysTick. */
    struct Ticker : juce::Component, FrameTimer
    {
        explicit Ticker (bool always = true) { alwaysTick = always; startFrames(); }

        void timerCallback() override
        {
            deltas.push_back (frameDelta);
            if (onTick)
                onTick();
        }

        std::vector<double> deltas;
        std::function<void()> onTick;
    };

    /** A window on a desktop without a display whose peer counts how often it is asked
        whether it is minimised (on X11 each ask is a round trip to the server). */
    struct CountingWindow : juce::Component
    {
        CountingWindow()
        {
            setBounds (0, 0, 200, 100);
            setVisible (true);
            addToDesktop (0);
        }
        ~CountingWindow() override
        {
            removeFromDesktop();
            removeAllChildren();
        }

        juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }

        /** One refresh of the display, as the window system announces it. */
        void refresh()
        {
            if (auto* peer = dynamic_cast<Peer*> (getPeer()))
                peer->refresh();
        }

        int asks = 0;
        bool minimised = false;

    private:
        struct Peer : HeadlessPeer
        {
            Peer (CountingWindow& w, int flags) : HeadlessPeer (w, flags), window (w) {}
            void refresh() { vBlankListeners.call ([] (auto& l) { l.onVBlank(); }); }
            bool isMinimised() const override
            {
                ++window.asks;
                return window.minimised;
            }

            CountingWindow& window;
        };
    };

    /** A window that drives the frames with its display's refreshes, a timer showing in it. */
    struct RefreshedWindow
    {
        RefreshedWindow()
        {
            window.addAndMakeVisible (ticker);
            FrameClock::addDisplaySource (window);
        }
        ~RefreshedWindow() { FrameClock::removeDisplaySource (window); }

        /** n refreshes at 60 Hz; returns how many frames the timer was given. */
        size_t refreshes (int n)
        {
            const auto before = ticker.deltas.size();
            for (int i = 0; i < n; ++i)
            {
                fakeNowSeconds += 1.0 / 60.0;
                window.refresh();
            }
            return ticker.deltas.size() - before;
        }

        CountingWindow window;
        Ticker ticker { false };
    };

    /** A frame timer that is not a component: the clock leaves it untouched. */
    struct Bare : FrameTimer
    {
        void timerCallback() override { ++calls; }
        int calls = 0;
    };
}

using FrameClockTest = FrameClockFixture;

TEST_F (FrameClockTest, IntervalFollowsTheFpsSetting)
{
    struct Case { int fps; int intervalMs; };
    const Case cases[] = { { 0, 8 }, { 240, 8 }, { 144, 8 }, { 120, 8 }, { -3, 8 }, { 60, 16 }, { 30, 33 }, { 12, 33 } };

    for (const auto& c : cases)
    {
        animationFps = c.fps;
        Ticker ticker;
        ASSERT_NE (FrameClock::getInstance(), nullptr);
        EXPECT_EQ (FrameClock::getInstance()->getTimerInterval(), c.intervalMs) << c.fps;
    }

    // A running clock picks up a changed setting at the end of its next tick.
    animationFps = 60;
    Ticker ticker;
    animationFps = 30;
    tick (0.016);
    EXPECT_EQ (FrameClock::getInstance()->getTimerInterval(), 33);
    EXPECT_EQ (frameRateChoices(), (std::vector<int> { 0, 240, 144, 120, 60, 30 }));
}

TEST_F (FrameClockTest, DeltasAreClampedAndTheFirstIsOneSixtieth)
{
    Ticker ticker;
    EXPECT_EQ (ticker.frameDelta, 1.0 / 30.0) << "before any tick";

    tick (5.0);
    tick (0.0002);
    tick (0.5);
    tick (0.020);

    ASSERT_EQ (ticker.deltas.size(), 4u);
    EXPECT_EQ (ticker.deltas[0], 1.0 / 60.0);
    EXPECT_DOUBLE_EQ (ticker.deltas[1], 0.0005);
    EXPECT_DOUBLE_EQ (ticker.deltas[2], 0.1);
    EXPECT_NEAR (ticker.deltas[3], 0.020, 1e-9);

    // A new series after stop and start begins at 1/60 again.
    ticker.stopFrames();
    ticker.startFrames();
    tick (0.030);
    EXPECT_EQ (ticker.deltas.back(), 1.0 / 60.0);
}

TEST_F (FrameClockTest, HiddenComponentsKeepTheirTimeButAreNotCalled)
{
    Ticker hidden (false);
    Ticker shown;
    Bare bare;
    bare.startFrames();

    for (int i = 0; i < 120; ++i)
        tick (1.0 / 60.0);

    EXPECT_TRUE (hidden.deltas.empty());
    EXPECT_EQ (shown.deltas.size(), 120u);
    EXPECT_EQ (bare.calls, 0);
    EXPECT_EQ (bare.lastFrameTime, 0.0) << "a non-component entry is skipped untouched";

    // Shown again after two seconds: its first visible delta is one frame.
    hidden.alwaysTick = true;
    tick (1.0 / 60.0);
    ASSERT_EQ (hidden.deltas.size(), 1u);
    EXPECT_NEAR (hidden.deltas[0], 1.0 / 60.0, 1e-9);
}

TEST_F (FrameClockTest, APeriodicTimerRidesTheFramesAtItsPeriodAndCatchesUpWhenShown)
{
    animationFps = 60;
    struct Case { double period; size_t callsInOneSecond; };
    for (const auto c : { Case { 0.05, 20 }, Case { 1.0 / 30.0, 30 }, Case { 0.25, 4 } })
    {
        Ticker poll;
        poll.periodSeconds = c.period;
        Ticker everyFrame;

        for (int i = 0; i < 60; ++i)
            tick (1.0 / 60.0);

        EXPECT_EQ (poll.deltas.size(), c.callsInOneSecond) << c.period;
        EXPECT_EQ (everyFrame.deltas.size(), 60u);

        // Hidden: no calls at all; the first frame in view calls it at once.
        poll.alwaysTick = false;
        const auto before = poll.deltas.size();
        for (int i = 0; i < 30; ++i)
            tick (1.0 / 60.0);
        EXPECT_EQ (poll.deltas.size(), before) << c.period;
        poll.alwaysTick = true;
        tick (1.0 / 60.0);
        EXPECT_EQ (poll.deltas.size(), before + 1) << c.period;
    }
}

TEST_F (FrameClockTest, ComponentDestroyedDuringATickIsNotCalled)
{
    auto first = std::make_unique<Ticker>();
    auto second = std::make_unique<Ticker>();
    std::unique_ptr<Ticker> late;
    auto* clock = FrameClock::getInstance();

    first->onTick = [&] {
        second.reset();
        first->stopFrames();
        late = std::make_unique<Ticker>();
        EXPECT_EQ (FrameClock::getInstance(), clock) << "the clock survives until the tick ends";
    };

    tick (0.016);

    EXPECT_EQ (first->deltas.size(), 1u);
    ASSERT_NE (late, nullptr);
    EXPECT_EQ (late->deltas.size(), 1u) << "registered during the walk: ticked in the same pass";
    EXPECT_EQ (clock->subscribers, (std::vector<FrameTimer*> { late.get() }));

    // Emptied during a tick: the clock stays, stopped, and restarts on the next registration.
    late->onTick = [&] { late->stopFrames(); };
    tick (0.016);
    EXPECT_EQ (FrameClock::getInstance(), clock);
    EXPECT_FALSE (clock->isTimerRunning());

    late->startFrames();
    EXPECT_TRUE (clock->isTimerRunning());
    late.reset();
    first.reset();
    EXPECT_EQ (FrameClock::getInstance(), nullptr);
}

TEST_F (FrameClockTest, RegistrationIsIdempotentAndTheLastTimerEndsTheClock)
{
    EXPECT_EQ (FrameClock::getInstance(), nullptr);

    Bare never;
    never.stopFrames();
    EXPECT_EQ (FrameClock::getInstance(), nullptr);

    {
        Ticker ticker;
        ticker.startFrames();
        ASSERT_NE (FrameClock::getInstance(), nullptr);
        EXPECT_EQ (FrameClock::getInstance()->subscribers.size(), 1u);
    }

    EXPECT_EQ (FrameClock::getInstance(), nullptr);

    Ticker again;
    EXPECT_NE (FrameClock::getInstance(), nullptr);
    EXPECT_TRUE (FrameClock::getInstance()->isTimerRunning());
}

// Every subscriber in a window is ticked while it shows, but the window is asked whether it
// is minimised once a second at most, not once per subscriber per frame; a hidden parent
// stops its children at once, a minimised window at the next frame when it reports the change
// (as a window's peer does) and within the check period when it does not.
TEST_F (FrameClockTest, AWindowIsAskedWhetherItIsMinimisedOnceASecondOrWhenItSaysSo)
{
    CountingWindow window;
    juce::Component panel;
    panel.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (panel);

    std::vector<std::unique_ptr<Ticker>> tickers;
    for (int i = 0; i < 20; ++i)
        panel.addAndMakeVisible (*tickers.emplace_back (std::make_unique<Ticker> (false)));
    window.asks = 0;

    for (int i = 0; i < 60; ++i)
        tick (1.0 / 60.0);
    for (const auto& t : tickers)
        EXPECT_EQ (t->deltas.size(), 60u);
    EXPECT_LE (window.asks, 2) << "asked once per subscriber per frame";

    panel.setVisible (false);
    tick (1.0 / 60.0);
    EXPECT_EQ (tickers[0]->deltas.size(), 60u) << "a hidden parent stops its children's frames at once";

    panel.setVisible (true);
    tick (1.0 / 60.0);
    const auto shown = tickers[0]->deltas.size();
    auto& peer = *window.getPeer();
    window.minimised = true;
    peer.handleMovedOrResized();
    tick (1.0 / 60.0);
    EXPECT_EQ (tickers[0]->deltas.size(), shown) << "a reported minimising stops the frames at the next one";
    window.minimised = false;
    peer.handleMovedOrResized();
    tick (1.0 / 60.0);
    EXPECT_EQ (tickers[0]->deltas.size(), shown + 1) << "a reported restoring starts them at the next one";

    const auto checkFrames = (int) std::ceil (FrameClock::windowCheckSeconds * 60.0) + 1;
    window.minimised = true;
    for (int i = 0; i < checkFrames; ++i)
        tick (1.0 / 60.0);
    const auto calls = tickers[0]->deltas.size();
    tick (1.0 / 60.0);
    EXPECT_EQ (tickers[0]->deltas.size(), calls) << "an unreported minimising stops the frames within the check period";

    window.minimised = false;
    for (int i = 0; i < checkFrames; ++i)
        tick (1.0 / 60.0);
    EXPECT_GT (tickers[0]->deltas.size(), calls) << "a restored window's frames start again";
}

TEST_F (FrameClockTest, FramesRideOnTheDisplayRefreshWhileTheSourcesWindowHasOne)
{
    animationFps = 0;
    RefreshedWindow rig;
    auto& ticker = rig.ticker;
    const auto refreshes = [&rig] (int n) { rig.refreshes (n); };

    auto& clock = *FrameClock::getInstance();
    EXPECT_EQ (clock.getTimerInterval(), 8);

    refreshes (60);
    EXPECT_TRUE (clock.vblankDriven);
    EXPECT_EQ (ticker.deltas.size(), 60u) << "120 Hz asked on a 60 Hz display: every refresh";
    EXPECT_EQ (clock.getTimerInterval(), FrameClock::watchdogMs);

    fakeNowSeconds += 0.05;
    clock.timerCallback();
    EXPECT_EQ (ticker.deltas.size(), 60u) << "the watching timer adds no frame while the refresh comes";

    animationFps = 30;
    refreshes (120);
    EXPECT_NEAR ((double) ticker.deltas.size(), 60.0 + 60.0, 1.0) << "30 Hz asked: every other refresh";
    for (auto i = ticker.deltas.size() - 50; i < ticker.deltas.size(); ++i)
        ASSERT_NEAR (ticker.deltas[i], 1.0 / 30.0, 1e-9) << i;

    // The refresh stops: the timer takes over at the rate.
    const auto before = ticker.deltas.size();
    tick (FrameClock::vblankSilenceSeconds + 0.05);
    EXPECT_FALSE (clock.vblankDriven);
    EXPECT_EQ (ticker.deltas.size(), before + 1);
    EXPECT_EQ (clock.getTimerInterval(), 33);
}

// Once a window reports its paints, a run of frames that nothing follows on screen lets the
// clock check every other refresh; a paint brings the next frame at once.
TEST_F (FrameClockTest, AtRestFramesGoAtHalfTheRateUntilAWindowPaints)
{
    animationFps = 60;
    RefreshedWindow rig;
    auto& ticker = rig.ticker;
    const auto refreshes = [&rig] (int n) { return rig.refreshes (n); };

    auto& clock = *FrameClock::getInstance();

    EXPECT_EQ (refreshes (90), 90u) << "no window has reported a paint: every frame";
    EXPECT_FALSE (clock.isIdle());

    FrameClock::notePainted();
    EXPECT_EQ (refreshes (1 + FrameClock::quietFramesBeforeIdle), 1u + FrameClock::quietFramesBeforeIdle);
    EXPECT_TRUE (clock.isIdle());
    EXPECT_EQ (refreshes (60), 30u) << "at rest, every other frame";
    EXPECT_NEAR (ticker.deltas.back(), 2.0 / 60.0, 1e-9) << "a passed-over frame's time counts";

    // A paint (here after a frame whose repaint it follows) ends the rest at the next frame.
    FrameClock::notePainted();
    EXPECT_FALSE (clock.isIdle());
    EXPECT_EQ (refreshes (1), 1u);
    ticker.onTick = [] { FrameClock::notePainted(); };
    EXPECT_EQ (refreshes (60), 60u) << "a window that paints after every frame keeps the full rate";

    // The timer's frames, when no refresh comes, rest the same way.
    ticker.onTick = nullptr;
    const auto before = ticker.deltas.size();
    for (int i = 0; i < 1 + FrameClock::quietFramesBeforeIdle + 40; ++i)
        tick (1.0 / 60.0 + (i == 0 ? FrameClock::vblankSilenceSeconds : 0.0));
    EXPECT_FALSE (clock.vblankDriven);
    EXPECT_EQ (ticker.deltas.size() - before, 1u + FrameClock::quietFramesBeforeIdle + 20);
}

// A display that reports no refresh rate (a virtual display reports 0 / 0) would be refreshed
// at JUCE's 100 Hz fallback: it is given the rate the frames ask for; known rates stay.
TEST_F (FrameClockTest, DisplaysWithoutARefreshRateAreGivenTheFrameRate)
{
    juce::Array<juce::Displays::Display> displays;
    const std::optional<double> reported[] { std::nullopt, 0.0, std::numeric_limits<double>::quiet_NaN(), 75.0, 144.0 };
    for (const auto& hz : reported)
    {
        juce::Displays::Display d;
        d.verticalFrequencyHz = hz;
        displays.add (d);
    }

    struct Case
    {
        int fps;
        double expected;
    };
    for (const auto& c : { Case { 0, 60.0 }, Case { 30, 30.0 }, Case { 240, 120.0 } })
    {
        animationFps = c.fps;
        for (int i = 0; i < 3; ++i)
            displays.getReference (i).verticalFrequencyHz = reported[i];
        FrameClock::fillUnknownRefreshRates (displays);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (displays[i].verticalFrequencyHz, c.expected) << "fps " << c.fps << ", display " << i;
        EXPECT_EQ (displays[3].verticalFrequencyHz, 75.0);
        EXPECT_EQ (displays[4].verticalFrequencyHz, 144.0);
    }
}

} // namespace frameClockTest

/*
 * Puts an animated object on the shared clock's subscriber list and takes it off again, creating
 * the clock on demand and deleting it once a stop outside a tick leaves that list empty.
 */
#include "ui/FrameTimer.h"

#include "ui/FrameClock.h"

#include <algorithm>

FrameTimer::~FrameTimer()
{
    stopFrames();
}

void FrameTimer::startFrames()
{
    if (registered)
        return;

    registered = true;
    lastFrameTime = 0.0;
    showedLastFrame = false;

    if (FrameClock::instance == nullptr)
        FrameClock::instance = new FrameClock();

    auto& clock = *FrameClock::instance;
    clock.subscribers.push_back (this);
    clock.updateRate();
}

bool FrameTimer::slowTurnDue (double seconds) noexcept
{
    const auto* clock = FrameClock::instance;
    if (clock == nullptr || ! clock->ticking)
        return true;
    const auto halfFrame = 0.5 / juce::jmax (1, clock->rateHz);
    // At 60 Hz half a frame is about 0.0083 s, so a turn of 0.1 s is due from about 0.0917 s on. A
    // lastFrameTime behind lastSlowTurn counts as due at once.
    if (lastSlowTurn > 0.0 && lastFrameTime >= lastSlowTurn && lastFrameTime - lastSlowTurn < seconds - halfFrame)
        return false;
    lastSlowTurn = lastFrameTime;
    return true;
}

void FrameTimer::stopFrames()
{
    if (! registered)
        return;

    registered = false;

    auto* clock = FrameClock::instance;

    if (clock == nullptr)
        return;

    std::replace (clock->subscribers.begin(), clock->subscribers.end(), this, static_cast<FrameTimer*> (nullptr));

    // Inside a tick the walk still indexes the list: it is compacted when the tick ends.
    if (clock->ticking)
        return;

    clock->compact();

    if (clock->subscribers.empty())
        delete clock;
}

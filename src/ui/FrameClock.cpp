#include "ui/FrameClock.h"

#include "ui/FrameTimer.h"
#include "ui/look/ThemeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

FrameClock* FrameClock::instance = nullptr;
FrameClock::TimeSource FrameClock::timeSource = &FrameClock::hiResSeconds;

namespace
{
    constexpr double minRateHz = 30.0;
    constexpr double maxRateHz = 120.0;
    constexpr double firstDeltaSeconds = 1.0 / 60.0;
    constexpr double minDeltaSeconds = 0.0005;
    constexpr double maxDeltaSeconds = 0.1;
}

FrameClock::~FrameClock()
{
    stopTimer();

    if (instance == this)
        instance = nullptr;
}

double FrameClock::hiResSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

int FrameClock::rateForFps (int fps) noexcept
{
    const auto asked = fps < 1 ? 1000.0 : (double) fps;
    return (int) juce::jlimit (minRateHz, maxRateHz, asked);
}

void FrameClock::updateRate()
{
    const auto rate = rateForFps (animationFps);

    if (isTimerRunning() && rate == rateHz)
        return;

    rateHz = rate;
    startTimer (1000 / rate);
}

void FrameClock::compact()
{
    subscribers.erase (std::remove (subscribers.begin(), subscribers.end(), nullptr), subscribers.end());
}

void FrameClock::timerCallback()
{
    ticking = true;

    // The size is read again on every step: timers registered during the walk are appended
    // and ticked in this pass; removed ones leave a null entry.
    for (size_t i = 0; i < subscribers.size(); ++i)
    {
        auto* timer = subscribers[i];

        if (timer == nullptr)
            continue;

        auto* component = dynamic_cast<juce::Component*> (timer);

        if (component == nullptr)
            continue;

        const auto now = timeSource();

        timer->frameDelta = timer->lastFrameTime > 0.0
                              ? juce::jlimit (minDeltaSeconds, maxDeltaSeconds, now - timer->lastFrameTime)
                              : firstDeltaSeconds;
        timer->lastFrameTime = now;

        // A hidden component keeps its time stamps moving, so its first delta after it shows
        // again is one frame, not the time it was hidden.
        if (timer->alwaysTick || component->isShowing())
            timer->timerCallback();
    }

    ticking = false;
    compact();

    // The clock outlives a tick that emptied it; the next registration restarts it.
    if (subscribers.empty())
        stopTimer();
    else
        updateRate();
}

std::vector<int> frameRateChoices()
{
    return { 0, 240, 144, 120, 60, 30 };
}

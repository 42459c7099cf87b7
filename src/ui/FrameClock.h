#pragma once

#include <juce_events/juce_events.h>

#include <vector>

class FrameTimer;

/**
    The one timer that ticks every registered FrameTimer once per frame, at the rate of the
    "fps" setting (animationFps) clamped to 30 .. 120 Hz, 0 meaning as fast as allowed.

    Created by the first FrameTimer::startFrames and destroyed when the last timer leaves
    outside a tick. Removal during a tick only nulls an entry and the list is compacted when
    the tick ends, so the walk never sees the list shrink; timers added during a tick are
    ticked in the same pass. Message thread only, no locks.
*/
class FrameClock : public juce::Timer
{
public:
    FrameClock() = default;
    ~FrameClock() override;

    //==============================================================================
    /** [message] The clock, or nullptr when no timer has registered. */
    static FrameClock* getInstance() noexcept { return instance; }

    /** [message] Rate in Hz for an "fps" setting: below 1 counts as 1000, then clamped to
        30 .. 120 and truncated. */
    static int rateForFps (int fps) noexcept;

    /** [message] Reads animationFps and (re)starts the timer when it is stopped or its rate
        changed; the interval is 1000 / rate ms in integer division. */
    void updateRate();

    /** [message] Removes the null entries, keeping the order of the others. */
    void compact();

    /** [message] One frame: updates each subscriber's delta and calls the ones showing. */
    void timerCallback() override;

    /** Registered timers, non-owning; an entry is null between a removal and the next compaction. */
    std::vector<FrameTimer*> subscribers;

    /** True while timerCallback walks the list. */
    bool ticking = false;

    /** The rate the timer was last started with, 0 before. */
    int rateHz = 0;

    //==============================================================================
    /** Seconds on the high-resolution millisecond counter; tests replace it to control time. */
    using TimeSource = double (*)();
    static TimeSource timeSource;

    /** [any] The default time source: juce::Time::getMillisecondCounterHiRes in seconds. */
    static double hiResSeconds();

private:
    friend class FrameTimer;
    static FrameClock* instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameClock)
};

/** The frame rates the theme menu offers: {0, 240, 144, 120, 60, 30}; 0 is "Monitor refresh
    (smoothest)". Allocates. */
std::vector<int> frameRateChoices();

#pragma once

namespace juce
{
class Component;
}

/**
    The base of every animated component: mixed in next to juce::Component, it is ticked once
    per display frame by the one process-wide FrameClock instead of owning a timer.

    A component calls startFrames() (usually at the end of its constructor) and implements
    timerCallback(); frameDelta holds the seconds since its previous frame, clamped to
    0.0005 .. 0.1. Only components that are showing are called, unless alwaysTick is set.
    The destructor unregisters, so a destroyed component is never ticked. Message thread only.
*/
class FrameTimer
{
public:
    FrameTimer() = default;

    /** Unregisters from the clock. */
    virtual ~FrameTimer();

    /** [message] The per-frame work; frameDelta is already updated. */
    virtual void timerCallback() = 0;

    /** [message] Registers with the frame clock, creating the clock when none exists. Starts
        a new series whose first delta is 1/60 s. No effect while registered. */
    void startFrames();

    /** [message] Unregisters; the clock goes away with its last subscriber (outside a tick).
        No effect while unregistered. */
    void stopFrames();

    /** Ticked even while not showing (set before startFrames). */
    bool alwaysTick = false;

    /** A slow poll: above 0, timerCallback runs at most once per this many seconds (within
        half a frame, so a period of whole frames does not slip one), and on the first frame
        after the component comes into view. It rides the frames instead of owning a timer,
        so it adds no wake-up of its own and stops while hidden. frameDelta then spans the
        calls. */
    double periodSeconds = 0.0;

    /** [message] For slow work in a timerCallback that runs every frame (beside a cheap
        check of its own): true at most once per seconds (within half a frame) on the
        clock's time, and on the first call and the first after the component was hidden
        that long. A call from outside the clock's tick is always due. */
    bool slowTurnDue (double seconds) noexcept;

    /** The clock's time of the last slow turn, 0 before the first. */
    double lastSlowTurn = 0.0;

    /** Whether the previous frame found the component showing (periodic timers). */
    bool showedLastFrame = false;

    /** True while in the clock's list. */
    bool registered = false;

    /** Seconds on the clock's time base of the last frame, 0 before the first. */
    double lastFrameTime = 0.0;

    /** Seconds since the previous frame; 1/30 until the first tick. */
    double frameDelta = 1.0 / 30.0;

    /** The component this timer is part of, found by the clock's first tick (a cast per
        timer per frame showed in profiles); null for a timer that is no component. A timer
        that is no component may name the one it serves here (and set frameComponentKnown)
        before startFrames: it is then ticked while that component shows. */
    juce::Component* frameComponent = nullptr;
    bool frameComponentKnown = false;

    FrameTimer (const FrameTimer&) = delete;
    FrameTimer& operator= (const FrameTimer&) = delete;
};

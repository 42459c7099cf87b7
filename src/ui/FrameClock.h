#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class FrameTimer;

/**
    The one timer that ticks every registered FrameTimer once per frame, at the rate of the
    "fps" setting (animationFps) clamped to 30 .. 120 Hz, 0 meaning as fast as allowed.

    While a display source (the editor) has a window, the frames ride on that window's
    display refresh (its vertical blank), never faster than the rate asks: the repaints a
    frame asks for are painted in the same wake-up, and the timer only watches, at
    watchdogMs, that the refresh still comes (it takes over again when it stops). Without a
    window the timer ticks at the rate.

    Created by the first FrameTimer::startFrames and destroyed when the last timer leaves
    outside a tick. Removal during a tick only nulls an entry and the list is compacted when
    the tick ends, so the walk never sees the list shrink; timers added during a tick are
    ticked in the same pass. Message thread only, no locks.
*/
class FrameClock : public juce::Timer,
                   private juce::ComponentListener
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

    /** [message] A frame, unless the display's refresh drives the frames (then only the check
        that it still comes). */
    void timerCallback() override;

    /** [message] One frame: updates each subscriber's delta and calls the ones showing. */
    void tick();

    /** [message] One display refresh: a frame when the rate's next one is due. */
    void vblank();

    /** [message] A component whose window's display refresh may drive the frames; the first
        registered that still exists is used. Remove it before it is destroyed. */
    static void addDisplaySource (juce::Component&);
    static void removeDisplaySource (juce::Component&);

    /** [message] Gives each display that reports no refresh rate (as virtual and remote
        displays often do not) the rate of the "fps" setting as its refresh, 60 Hz for
        "Monitor refresh".
        JUCE refreshes a window on such a display at a 100 Hz fallback, a wake-up of the
        interface every 10 ms however few frames are asked for. A window reads the rate when it
        is made or moved; addDisplaySource calls this, before the editor's window is made. */
    static void fillUnknownRefreshRates (juce::Array<juce::Displays::Display>&);
    /** As above, with the rate given (a host measuring on a virtual display gives 60 Hz). */
    static void fillUnknownRefreshRates (juce::Array<juce::Displays::Display>&, double rateHz);
    /** [message] The desktop's list of displays, for the fills above. The desktop hands it out
        read-only; it is read afresh from the display server when the displays change, and a
        window made after that falls back again. */
    static juce::Array<juce::Displays::Display>& desktopDisplays();

    /** True while display refreshes arrive and drive the frames. */
    bool vblankDriven = false;

    /** [message] A window that holds frame timers painted (its paintOverChildren calls this):
        frames go at the full rate.

        Once a window has reported a paint, frames that are followed by no paint at all for
        quietFramesBeforeIdle frames in a row make the clock idle: every other due frame is
        passed over (its time still counts, so the next delta is two frames) until a window
        paints again, which brings the next frame at once. A change seen at rest (a meter
        rising, a value moved by the host) therefore waits at most one frame more, and an editor
        where nothing moves checks for changes at half the rate. tick() itself always runs. */
    static void notePainted() noexcept;
    static constexpr int quietFramesBeforeIdle = 30;

    /** True while frames are being passed over at rest. */
    bool isIdle() const noexcept;

    /** The timer's interval while the display's refresh drives the frames, and how long a
        silence of the refresh ends that. Each wake-up of the timer is one of the interface
        thread's too: the refresh stops only when the source's window goes away without the
        source, so the watch is slow. */
    static constexpr int watchdogMs = 1000;
    static constexpr double vblankSilenceSeconds = 0.25;

    /** [message] Component::isShowing for a frame: the component's own visible flag is read
        every time, and its parents' once a frame for a run of timers with the same parent
        (during a tick); whether a top-level window is minimised is asked of its peer when
        the window reports a change of visibility (its peer sends one when it is minimised or
        restored) and otherwise at most once per windowCheckSeconds (on X11 every ask is a round
        trip to the display server, and asking once per subscriber per frame cost more than all
        the painting). Within a tick the answer for a window is asked once. */
    bool isShowingThisFrame (const juce::Component&);

    /** [message] isShowingThisFrame on the clock, or Component::isShowing when there is none:
        for per-frame code that asks of itself or of another component. */
    static bool showing (const juce::Component&);

    /** Whether a top-level component without a window counts as showing: false, except in
        benchmarks that tick a page painted into an image. */
    static bool windowlessTopShows;

    /** How long a window's answer is kept when it reports no change of visibility. */
    static constexpr double windowCheckSeconds = 1.0;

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

    /** A top-level component's last answer from its peer. */
    struct WindowState
    {
        juce::Component::SafePointer<juce::Component> window;
        const juce::ComponentPeer* peer = nullptr;
        bool minimised = false;
        double checkedAt = 0.0;
    };
    std::vector<WindowState> windows;

    /** isShowingThisFrame's walk from component up to its window, and the window's part:
        false when it has no peer or its peer is minimised (asked at most once per
        windowCheckSeconds, and at once for a new peer). */
    bool isShowingFrom (const juce::Component&);
    bool isWindowShowing (const juce::Component& top);
    bool askWindow (const juce::Component& top);

    /** A watched window shown, hidden, minimised or restored: its answer is asked again at
        its next frame. */
    void componentVisibilityChanged (juce::Component&) override;

    /** The window the last ask of this tick was for, and its answer. */
    const juce::Component* lastTop = nullptr;
    juce::uint64 lastTopSerial = 0;
    bool lastTopShows = false;

    /** Whether the next due frame is passed over at rest; flips on each due frame while idle. */
    bool skipIdleFrame();

    /** Ticks since the last one followed by a paint; whether a paint came since the last tick;
        whether any window reported paints; whether the last due frame was passed over. */
    int quietFrames = 0;
    bool paintedSinceTick = false, paintsReported = false, passedOver = false;

    /** The frame's number, and the parent the last ask of this frame walked from with its
        answer. */
    juce::uint64 tickSerial = 0, lastParentSerial = 0;
    const juce::Component* lastParent = nullptr;
    bool lastParentShows = false;

    /** Follows the first display source, or nothing. */
    void attachToDisplay();
    static std::vector<juce::Component*> displaySources;
    std::unique_ptr<juce::VBlankAttachment> vblankAttachment;
    juce::Component* attachedSource = nullptr;
    double lastVBlank = 0.0, vblankPeriod = 1.0 / 60.0, nextFrameDue = 0.0;

    static FrameClock* instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameClock)
};

/** The frame rates the theme menu offers: {0, 240, 144, 120, 60, 30}; 0 is "Monitor refresh
    (smoothest)". Allocates. */
std::vector<int> frameRateChoices();

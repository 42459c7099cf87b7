#include "ui/FrameClock.h"

#include "ui/FrameTimer.h"
#include "ui/look/ThemeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <limits>

FrameClock* FrameClock::instance = nullptr;
std::vector<juce::Component*> FrameClock::displaySources;
FrameClock::TimeSource FrameClock::timeSource = &FrameClock::hiResSeconds;
bool FrameClock::windowlessTopShows = false;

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
    vblankAttachment.reset();
    for (auto& w : windows)
        if (w.window != nullptr)
            w.window->removeComponentListener (this);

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
    if (attachedSource == nullptr && ! displaySources.empty())
        attachToDisplay();

    const auto rate = rateForFps (animationFps);
    const auto interval = vblankDriven ? watchdogMs : 1000 / rate;

    if (isTimerRunning() && rate == rateHz && getTimerInterval() == interval)
        return;

    rateHz = rate;
    startTimer (interval);
}

void FrameClock::fillUnknownRefreshRates (juce::Array<juce::Displays::Display>& displays)
{
    fillUnknownRefreshRates (displays, animationFps < 1 ? 60.0 : (double) rateForFps (animationFps));
}

void FrameClock::fillUnknownRefreshRates (juce::Array<juce::Displays::Display>& displays, double rateHz)
{
    for (auto& d : displays)
        if (! (d.verticalFrequencyHz.value_or (0.0) >= 1.0))   // unset, 0 or NaN (0 / 0 from the mode)
            d.verticalFrequencyHz = rateHz;
}

juce::Array<juce::Displays::Display>& FrameClock::desktopDisplays()
{
    return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).displays;
}

void FrameClock::addDisplaySource (juce::Component& c)
{
    fillUnknownRefreshRates (desktopDisplays());
    if (std::find (displaySources.begin(), displaySources.end(), &c) == displaySources.end())
        displaySources.push_back (&c);
    if (instance != nullptr && instance->attachedSource == nullptr)
        instance->attachToDisplay();
}

void FrameClock::removeDisplaySource (juce::Component& c)
{
    displaySources.erase (std::remove (displaySources.begin(), displaySources.end(), &c), displaySources.end());
    if (instance != nullptr && instance->attachedSource == &c)
        instance->attachToDisplay();
}

void FrameClock::attachToDisplay()
{
    vblankAttachment.reset();
    attachedSource = displaySources.empty() ? nullptr : displaySources.front();
    if (attachedSource != nullptr)
        vblankAttachment = std::make_unique<juce::VBlankAttachment> (attachedSource, [this] { vblank(); });

    // Until the new source's window refreshes, the timer ticks.
    if (vblankDriven)
    {
        vblankDriven = false;
        if (! subscribers.empty())
            updateRate();
    }
}

void FrameClock::vblank()
{
    const auto now = timeSource();
    if (lastVBlank > 0.0 && now > lastVBlank)
        vblankPeriod = juce::jlimit (0.002, 0.05, now - lastVBlank);
    lastVBlank = now;

    if (subscribers.empty())
        return;

    if (! vblankDriven)
    {
        vblankDriven = true;
        nextFrameDue = now;
        updateRate();
    }

    // A frame on the first refresh at or after the rate's next due time (within half a
    // refresh); the due times step by the rate's period, so a rate below the refresh keeps
    // its average, and start again after a stall.
    if (now + 0.5 * vblankPeriod < nextFrameDue)
        return;
    const auto period = 1.0 / juce::jmax (1, rateHz);
    nextFrameDue = now - nextFrameDue > period ? now + period : nextFrameDue + period;
    if (! skipIdleFrame())
        tick();
}

void FrameClock::notePainted() noexcept
{
    if (instance != nullptr)
    {
        instance->paintedSinceTick = true;
        instance->paintsReported = true;
    }
}

bool FrameClock::isIdle() const noexcept
{
    return paintsReported && ! paintedSinceTick && quietFrames >= quietFramesBeforeIdle;
}

bool FrameClock::skipIdleFrame()
{
    passedOver = isIdle() && ! passedOver;
    return passedOver;
}

void FrameClock::compact()
{
    subscribers.erase (std::remove (subscribers.begin(), subscribers.end(), nullptr), subscribers.end());
}

void FrameClock::timerCallback()
{
    if (vblankDriven)
    {
        if (timeSource() - lastVBlank < vblankSilenceSeconds)
            return;
        vblankDriven = false;
    }
    if (! skipIdleFrame())
        tick();
}

void FrameClock::tick()
{
    // A paint after the last tick (its repaints are painted in the same wake-up) keeps the
    // frames going; a run of ticks without one lets the clock idle.
    quietFrames = paintedSinceTick ? 0 : juce::jmin (quietFrames + 1, quietFramesBeforeIdle);
    paintedSinceTick = false;

    ticking = true;
    ++tickSerial;
    // Entries of windows that went away are dropped once a frame, not on every ask.
    windows.erase (std::remove_if (windows.begin(), windows.end(), [] (const WindowState& w) { return w.window == nullptr; }),
                   windows.end());
    // One time for the whole frame: every timer's delta ends at the same instant.
    const auto now = timeSource();

    // The size is read again on every step: timers registered during the walk are appended
    // and ticked in this pass; removed ones leave a null entry.
    for (size_t i = 0; i < subscribers.size(); ++i)
    {
        auto* timer = subscribers[i];

        if (timer == nullptr)
            continue;

        if (! timer->frameComponentKnown)
        {
            timer->frameComponent = dynamic_cast<juce::Component*> (timer);
            timer->frameComponentKnown = true;
        }
        auto* component = timer->frameComponent;

        if (component == nullptr)
            continue;

        const auto shows = timer->alwaysTick || isShowingThisFrame (*component);

        if (timer->periodSeconds > 0.0)
        {
            const auto cameIntoView = shows && ! timer->showedLastFrame;
            timer->showedLastFrame = shows;
            const auto due = cameIntoView || timer->lastFrameTime <= 0.0
                          || now - timer->lastFrameTime >= timer->periodSeconds - 0.5 / juce::jmax (1, rateHz);
            if (! shows || ! due)
                continue;
        }

        timer->frameDelta = timer->lastFrameTime > 0.0
                              ? juce::jlimit (minDeltaSeconds, maxDeltaSeconds, now - timer->lastFrameTime)
                              : firstDeltaSeconds;
        timer->lastFrameTime = now;

        // A hidden component keeps its time stamps moving, so its first delta after it shows
        // again is one frame, not the time it was hidden.
        if (shows)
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

bool FrameClock::isShowingThisFrame (const juce::Component& component)
{
    if (! component.isVisible())
        return false;

    // Most timers are children of a few panels: within a frame, the answer for the parent
    // the previous ask walked from is kept (a change of visibility shows on the next frame).
    auto* parent = component.getParentComponent();
    if (parent != nullptr && ticking && parent == lastParent && lastParentSerial == tickSerial)
        return lastParentShows;

    const auto shows = parent == nullptr ? isWindowShowing (component) : isShowingFrom (*parent);
    if (parent != nullptr && ticking)
    {
        lastParent = parent;
        lastParentSerial = tickSerial;
        lastParentShows = shows;
    }
    return shows;
}

bool FrameClock::isShowingFrom (const juce::Component& component)
{
    auto* top = &component;
    for (auto* c = top; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;
        top = c;
    }
    return isWindowShowing (*top);
}

bool FrameClock::isWindowShowing (const juce::Component& top)
{
    if (ticking && &top == lastTop && lastTopSerial == tickSerial)
        return lastTopShows;

    const auto shows = askWindow (top);
    if (ticking)
    {
        lastTop = &top;
        lastTopSerial = tickSerial;
        lastTopShows = shows;
    }
    return shows;
}

void FrameClock::componentVisibilityChanged (juce::Component& c)
{
    for (auto& w : windows)
        if (w.window == &c)
            w.checkedAt = -std::numeric_limits<double>::infinity();
}

bool FrameClock::askWindow (const juce::Component& top)
{
    const auto* peer = top.getPeer();
    if (peer == nullptr)
        return windowlessTopShows;

    const auto now = timeSource();
    auto found = std::find_if (windows.begin(), windows.end(), [&top] (const WindowState& w) { return w.window == &top; });
    if (found == windows.end())
    {
        auto& window = const_cast<juce::Component&> (top);
        window.addComponentListener (this);
        found = windows.insert (windows.end(), { juce::Component::SafePointer<juce::Component> (&window), peer, peer->isMinimised(), now });
    }
    // A window put on the desktop again has a new peer: it is asked at once.
    else if (found->peer != peer || ! (now - found->checkedAt < windowCheckSeconds) || now < found->checkedAt)
    {
        found->peer = peer;
        found->minimised = peer->isMinimised();
        found->checkedAt = now;
    }
    return ! found->minimised;
}

bool FrameClock::showing (const juce::Component& component)
{
    return instance != nullptr ? instance->isShowingThisFrame (component) : component.isShowing();
}

std::vector<int> frameRateChoices()
{
    return { 0, 240, 144, 120, 60, 30 };
}

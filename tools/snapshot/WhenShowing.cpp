#include "snapshot/WhenShowing.h"

namespace
{
    constexpr int tickMs = 20;
    constexpr int focusTicks = 100;
    constexpr int maxTicks = 400;

    /** Polls until the component can take the action, then deletes itself. */
    struct Waiter : juce::Timer
    {
        Waiter (juce::Component& c, bool focus, std::function<void()> a) : component (&c), needsFocus (focus), action (std::move (a))
        {
            startTimer (tickMs);
        }

        void timerCallback() override
        {
            ++ticks;
            if (component == nullptr || ticks > maxTicks)
                return finish();
            if (! component->isShowing() || (needsFocus && ! juce::Process::isForegroundProcess() && ticks < focusTicks))
                return;

            stopTimer();
            action();
            finish();
        }

        void finish()
        {
            stopTimer();
            delete this;
        }

        juce::Component::SafePointer<juce::Component> component;
        const bool needsFocus;
        std::function<void()> action;
        int ticks = 0;
    };
}

void WhenShowing::run (juce::Component& component, bool needsFocus, std::function<void()> action)
{
    new Waiter (component, needsFocus, std::move (action));
}

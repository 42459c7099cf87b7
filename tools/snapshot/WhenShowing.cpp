#include "snapshot/WhenShowing.h"

namespace
{
    constexpr int tickMs = 20;
    constexpr int focusTicks = 100;
    constexpr int maxTicks = 400;
    constexpr int menuCheckTicks = 15;
    constexpr int refocusTicks = 50;
    constexpr int menuAttempts = 3;

    int waiting = 0;

    /** Polls until the component can take the action, then (for a menu) until its menu has
        stayed up for a while, and deletes itself. */
    struct Waiter : juce::Timer
    {
        Waiter (juce::Component& c, bool focus, bool menu, std::function<void()> a)
            : component (&c), needsFocus (focus || menu), opensMenu (menu), action (std::move (a))
        {
            startTimer (tickMs);
        }

        ~Waiter() override
        {
            if (counted)
                --waiting;
        }

        void timerCallback() override
        {
            ++ticks;
            if (component == nullptr || ticks > maxTicks)
                return finish();

            if (attempts > 0 && ! refocusing)
                return checkMenu();

            if (! component->isShowing())
                return;
            if (! counted)
            {
                // Only an action whose component shows holds up the capture.
                counted = true;
                ++waiting;
                // A new window can hold the X focus without the process having been told:
                // asking for the focus again brings the focus-in event a menu needs.
                if (opensMenu && ! juce::Process::isForegroundProcess())
                    refocus();
            }
            const auto waitedEnough = refocusing ? ++sinceAttempt >= refocusTicks : ticks >= focusTicks;
            if (needsFocus && ! juce::Process::isForegroundProcess() && ! waitedEnough)
                return;

            if (! opensMenu)
            {
                stopTimer();
                action();
                return finish();
            }
            attempt();
        }

        /** A menu closes within a few milliseconds when the process has no focus: one still
            up after menuCheckTicks has stayed. Otherwise the window is brought to the front
            with the focus and the action runs again once the process has it. */
        void checkMenu()
        {
            if (++sinceAttempt < menuCheckTicks)
                return;
            if (WhenShowing::menuShowing() || attempts >= menuAttempts)
                return finish();
            juce::PopupMenu::dismissAllActiveMenus();
            refocus();
        }

        void refocus()
        {
            component->getTopLevelComponent()->toFront (true);
            refocusing = true;
            sinceAttempt = 0;
        }

        void attempt()
        {
            ++attempts;
            sinceAttempt = 0;
            refocusing = false;
            action();
        }

        void finish()
        {
            stopTimer();
            delete this;
        }

        juce::Component::SafePointer<juce::Component> component;
        const bool needsFocus, opensMenu;
        std::function<void()> action;
        int ticks = 0, attempts = 0, sinceAttempt = 0;
        bool counted = false, refocusing = false;
    };
}

void WhenShowing::run (juce::Component& component, bool needsFocus, std::function<void()> action)
{
    new Waiter (component, needsFocus, false, std::move (action));
}

void WhenShowing::runMenu (juce::Component& component, std::function<void()> action)
{
    new Waiter (component, true, true, std::move (action));
}

int WhenShowing::pending()
{
    return waiting;
}

bool WhenShowing::menuShowing()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && c->getName() == "menu")
            return true;
    return false;
}

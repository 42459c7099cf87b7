#include "ui/widgets/FocusGuard.h"

#include "ui/FrameClock.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace focusGuardTest
{

namespace
{
/** Puts the platform hook and the stored host window back after a test. */
struct ScopedFocusHook
{
    explicit ScopedFocusHook (std::function<void (void*)> fake) : saved (focusNativeRootWindow), savedHandle (hostWindowHandle)
    {
        focusNativeRootWindow = std::move (fake);
    }
    ~ScopedFocusHook()
    {
        focusNativeRootWindow = saved;
        hostWindowHandle = savedHandle;
    }
    std::function<void (void*)> saved;
    void* savedHandle;
};

bool blocksFocus (const juce::Component& c)
{
    return ! c.getWantsKeyboardFocus() && ! c.getMouseClickGrabsKeyboardFocus();
}
} // namespace

TEST (KeyboardFocusGuard, KeepFocusCoversTextEditorsMarkedAreasAndTheirInsides)
{
    juce::Component root, plain, marked, insideMarked;
    juce::TextEditor editor;
    juce::Component insideEditor;
    root.addChildComponent (plain);
    root.addChildComponent (marked);
    marked.addChildComponent (insideMarked);
    marked.getProperties().set ("keepFocus", true);
    root.addChildComponent (editor);
    editor.addChildComponent (insideEditor);

    struct Case
    {
        const juce::Component* c;
        bool keep;
    };
    for (const auto& c : { Case { nullptr, false }, Case { &root, false }, Case { &plain, false }, Case { &marked, true },
                           Case { &insideMarked, true }, Case { &editor, true }, Case { &insideEditor, true } })
        EXPECT_EQ (hasKeepFocus (c.c), c.keep);
}

TEST (KeyboardFocusGuard, NoFocusRuleSparesProtectedSubtreesAndCatchesLateChildren)
{
    juce::Component root, plain, marked, insideMarked;
    juce::TextEditor editor;
    for (auto* c : { &root, &plain, &marked, &insideMarked })
    {
        c->setWantsKeyboardFocus (true);
        c->setMouseClickGrabsKeyboardFocus (true);
    }
    root.addAndMakeVisible (plain);
    root.addAndMakeVisible (marked);
    root.addAndMakeVisible (editor);
    marked.addAndMakeVisible (insideMarked);
    marked.getProperties().set ("keepFocus", true);

    KeyboardFocusGuard guard (root, true); // the first application runs at once
    EXPECT_TRUE (blocksFocus (plain));
    EXPECT_FALSE (root.getMouseClickGrabsKeyboardFocus());
    EXPECT_TRUE (insideMarked.getWantsKeyboardFocus());
    EXPECT_TRUE (editor.getWantsKeyboardFocus());

    // Children added later are caught 600 ms on: in the host's window on each tick, in a
    // separate window (ticking every 100 ms to hand the focus back) on every sixth.
    juce::Component late;
    late.setWantsKeyboardFocus (true);
    plain.addAndMakeVisible (late);
    EXPECT_EQ (guard.tickMs(), 600);
    guard.timerCallback();
    EXPECT_TRUE (blocksFocus (late));

    juce::Component separateRoot, separateLate;
    KeyboardFocusGuard separate (separateRoot, false);
    separateLate.setWantsKeyboardFocus (true);
    separateRoot.addAndMakeVisible (separateLate);
    EXPECT_EQ (separate.tickMs(), 100);
    for (int tick = 0; tick < 5; ++tick)
        separate.timerCallback();
    EXPECT_FALSE (blocksFocus (separateLate));
    separate.timerCallback();
    EXPECT_TRUE (blocksFocus (separateLate));
}

TEST (KeyboardFocusGuard, HiddenBranchesGetTheRuleOnTheFirstAndEveryTenthRunWhenShownOrWhenEntered)
{
    const auto wanting = [] (std::initializer_list<juce::Component*> components) {
        for (auto* c : components)
        {
            c->setWantsKeyboardFocus (true);
            c->setMouseClickGrabsKeyboardFocus (true);
        }
    };

    // Hidden from the start, like a closed view that takes the focus for a child when it
    // shows: the first run covers it.
    juce::Component root, closedView, closedButton;
    root.addChildComponent (closedView);
    closedView.addAndMakeVisible (closedButton);
    wanting ({ &closedView, &closedButton });
    KeyboardFocusGuard guard (root, true);
    EXPECT_TRUE (blocksFocus (closedView));
    EXPECT_TRUE (blocksFocus (closedButton));

    // Made later inside hidden branches: the runs over the visible branches pass them over.
    juce::Component page, button, otherPage, otherButton;
    juce::TextEditor hiddenEditor;
    root.addChildComponent (page);
    page.addAndMakeVisible (button);
    page.addAndMakeVisible (hiddenEditor);
    root.addChildComponent (otherPage);
    otherPage.addAndMakeVisible (otherButton);
    wanting ({ &page, &button, &otherPage, &otherButton });
    guard.timerCallback();
    EXPECT_FALSE (blocksFocus (page));
    EXPECT_FALSE (blocksFocus (button));

    // Shown, a branch gets the rule at the next run...
    page.setVisible (true);
    guard.timerCallback();
    EXPECT_TRUE (blocksFocus (page));
    EXPECT_TRUE (blocksFocus (button));
    EXPECT_TRUE (hiddenEditor.getWantsKeyboardFocus());

    // ...or before it, when the pointer enters one of its components: that component and
    // its parents, which a click would try in turn.
    otherPage.setVisible (true);
    const auto now = juce::Time::getCurrentTime();
    guard.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                        &otherButton, &otherButton, now, {}, now, 0, false));
    EXPECT_TRUE (blocksFocus (otherButton));
    EXPECT_TRUE (blocksFocus (otherPage));
    EXPECT_FALSE (root.getMouseClickGrabsKeyboardFocus());

    // A branch that stays hidden gets it at the tenth run.
    juce::Component stillHidden;
    root.addChildComponent (stillHidden);
    wanting ({ &stillHidden });
    for (int run = 3; run < KeyboardFocusGuard::fullRuleEvery; ++run)
        guard.timerCallback();
    EXPECT_FALSE (blocksFocus (stillHidden));
    guard.timerCallback();
    EXPECT_TRUE (blocksFocus (stillHidden));
}

TEST (KeyboardFocusGuard, PointerOverDecidesWhetherClicksTakeTheFocus)
{
    juce::Component root, knob;
    juce::TextEditor editor;
    root.addChildComponent (knob);
    root.addChildComponent (editor);
    KeyboardFocusGuard guard (root, true);

    const auto now = juce::Time::getCurrentTime();
    const auto over = [&] (juce::Component& c) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, {}, now, 0, false);
    };
    guard.mouseEnter (over (editor));
    EXPECT_TRUE (root.getMouseClickGrabsKeyboardFocus());
    guard.mouseMove (over (knob));
    EXPECT_FALSE (root.getMouseClickGrabsKeyboardFocus());

    // The periodic rule keeps what the pointer decided for the top component.
    guard.mouseMove (over (editor));
    guard.timerCallback();
    EXPECT_TRUE (root.getMouseClickGrabsKeyboardFocus());
    EXPECT_EQ (guard.handBackDelayMs(), 400);
    EXPECT_EQ (KeyboardFocusGuard (knob, false).handBackDelayMs(), 60);
}

TEST (KeyboardFocusGuard, HandBackFocusesTheStoredWindowOnlyWhenOneIsStored)
{
    std::vector<void*> calls;
    ScopedFocusHook hook ([&] (void* h) { calls.push_back (h); });
    hostWindowHandle = nullptr;
    bringHostWindowToFront();
    EXPECT_TRUE (calls.empty());
    int window = 0;
    hostWindowHandle = &window;
    bringHostWindowToFront();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], &window);
}

// The periodic rule rides the frame clock instead of a timer of its own: it runs on the first
// frame, then every 600 ms while the target shows, and at once when it comes into view again.
TEST (KeyboardFocusGuard, TheRuleRunsOnTheFramesWhileTheTargetShows)
{
    static double now = 50.0;
    const auto savedTime = FrameClock::timeSource;
    const auto savedShows = FrameClock::windowlessTopShows;
    FrameClock::timeSource = [] { return now; };
    FrameClock::windowlessTopShows = true;
    const auto clockBefore = FrameClock::getInstance();
    {
        juce::Component root;
        root.setVisible (true);
        KeyboardFocusGuard guard (root, true);
        auto* clock = FrameClock::getInstance();
        ASSERT_NE (clock, nullptr);
        const auto frames = [clock] (double seconds) {
            for (int i = 0; i < juce::roundToInt (seconds * 60.0); ++i)
            {
                now += 1.0 / 60.0;
                clock->tick();
            }
        };
        const auto addLate = [&root] {
            auto c = std::make_unique<juce::Component>();
            c->setWantsKeyboardFocus (true);
            root.addAndMakeVisible (*c);
            return c;
        };

        frames (1.0 / 60.0);
        const auto late = addLate();
        frames (0.5);
        EXPECT_FALSE (blocksFocus (*late)) << "not before the period";
        frames (0.15);
        EXPECT_TRUE (blocksFocus (*late)) << "within a frame of the period";

        root.setVisible (false);
        const auto whileHidden = addLate();
        frames (1.5);
        EXPECT_FALSE (blocksFocus (*whileHidden)) << "no runs while the target is hidden";
        root.setVisible (true);
        frames (1.0 / 60.0);
        EXPECT_TRUE (blocksFocus (*whileHidden)) << "a run on the first frame in view";
    }
    if (clockBefore == nullptr)
    {
        EXPECT_EQ (FrameClock::getInstance(), nullptr) << "the guard leaves the clock when it goes";
    }
    FrameClock::timeSource = savedTime;
    FrameClock::windowlessTopShows = savedShows;
}

} // namespace focusGuardTest

/*
 * Checks that a look-and-feel change reaches visible components at once, while a hidden branch is
 * only noted and gets its change when it becomes visible. The components count the callbacks they
 * receive, and the restyler's waiting count shows what is still owed. Nothing here is put on the
 * desktop, so visibility rests on the components' own flags, not on isShowing().
 */
#include "ui/look/DeferredRestyle.h"

#include <gtest/gtest.h>

#include <memory>

namespace deferredRestyleTest
{

namespace
{
/** Counts the look-and-feel changes it is sent. */
struct Styled : juce::Component
{
    int restyles = 0;
    void lookAndFeelChanged() override { ++restyles; }
};

/** root: shown (holding inner), hidden (holding below). */
struct Tree
{
    Styled root, shown, inner, hidden, below;

    Tree()
    {
        root.setVisible (true);
        for (auto* c : { &shown, &hidden })
            root.addAndMakeVisible (*c);
        shown.addAndMakeVisible (inner);
        hidden.addAndMakeVisible (below);
        hidden.setVisible (false);
    }
};
} // namespace

TEST (DeferredRestyle, AHiddenBranchIsRestyledOnceWhenShownAndNotBefore)
{
    Tree t;
    DeferredRestyle restyler;
    restyler.restyle (t.root);
    restyler.restyle (t.root);   // a second change before the branch shows
    for (auto* c : { &t.root, &t.shown, &t.inner })
        EXPECT_EQ (c->restyles, 2);
    EXPECT_EQ (t.hidden.restyles, 0);
    EXPECT_EQ (t.below.restyles, 0);
    EXPECT_TRUE (restyler.isWaiting (t.hidden));
    // Two changes and two hidden components still make one entry: the branch waits as a whole
    // under its topmost hidden component, and below is not counted separately.
    EXPECT_EQ (restyler.waitingCount(), 1u);

    t.hidden.setVisible (true);
    EXPECT_EQ (t.hidden.restyles, 1);
    EXPECT_EQ (t.below.restyles, 1);
    EXPECT_EQ (restyler.waitingCount(), 0u);

    // Hidden and shown again without a change in between: nothing to do.
    t.hidden.setVisible (false);
    t.hidden.setVisible (true);
    EXPECT_EQ (t.hidden.restyles, 1);
}

TEST (DeferredRestyle, ABranchDeletedWhileWaitingIsForgotten)
{
    DeferredRestyle restyler;
    Styled root;
    root.setVisible (true);
    auto gone = std::make_unique<Styled>();
    Styled kept;
    root.addChildComponent (*gone);
    root.addChildComponent (kept);

    restyler.restyle (root);
    EXPECT_EQ (restyler.waitingCount(), 2u);
    // The deleted component must leave the waiting list by itself, or a dangling pointer would
    // stay behind; its sibling goes on waiting.
    gone.reset();
    EXPECT_EQ (restyler.waitingCount(), 1u);
    kept.setVisible (true);
    EXPECT_EQ (kept.restyles, 1);
    EXPECT_EQ (restyler.waitingCount(), 0u);
}

} // namespace deferredRestyleTest

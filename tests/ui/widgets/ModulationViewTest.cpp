#include "plugin/TavrinAudioProcessor.h"
#include "ui/widgets/ModulationView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace modulationViewTest
{

namespace
{
    struct CountingView : ModulationView
    {
        explicit CountingView (TavrinAudioProcessor& p) { watchPatchOf (&p); }
        void refreshModulations() override
        {
            ++refreshes;
            if (onRefresh)
                onRefresh();
        }
        int refreshes = 0;
        std::function<void()> onRefresh;
    };
}

TEST (ModulationView, APollRefreshesTheProcessorsViewsOnceWhenItsVersionMoved)
{
    TavrinAudioProcessor a, b;
    CountingView first (a), second (a), other (b);

    EXPECT_FALSE (ModulationView::pollPatch (a)) << "nothing changed since the views were made";
    a.patchState().announceChange();
    a.patchState().announceChange();
    EXPECT_TRUE (ModulationView::pollPatch (a));
    EXPECT_FALSE (ModulationView::pollPatch (a));
    EXPECT_EQ (first.refreshes, 1) << "a burst folds into one refresh";
    EXPECT_EQ (second.refreshes, 1);
    EXPECT_EQ (other.refreshes, 0) << "another processor's views are left alone";
    EXPECT_FALSE (ModulationView::pollPatch (b));
}

// A refresh that rebuilds views (a list dropping and making rows) changes the list under the
// walk: a view dropped before the walk reaches it is not called, a new one is safe, and later
// polls see the new list.
TEST (ModulationView, ViewsDroppedOrMadeDuringARefreshAreSafe)
{
    TavrinAudioProcessor p;
    CountingView rebuilder (p);
    auto dropped = std::make_unique<CountingView> (p);
    std::unique_ptr<CountingView> made;
    rebuilder.onRefresh = [&]
    {
        dropped.reset();
        if (made == nullptr)
            made = std::make_unique<CountingView> (p);
    };

    p.patchState().announceChange();
    ASSERT_TRUE (ModulationView::pollPatch (p));
    EXPECT_EQ (dropped, nullptr);
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (rebuilder.refreshes, 1);

    rebuilder.onRefresh = nullptr;
    const auto madeBefore = made->refreshes;
    p.patchState().announceChange();
    ASSERT_TRUE (ModulationView::pollPatch (p));
    EXPECT_EQ (rebuilder.refreshes, 2);
    EXPECT_EQ (made->refreshes, madeBefore + 1);
}

} // namespace modulationViewTest

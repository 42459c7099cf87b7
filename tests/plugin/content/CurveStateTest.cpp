/*
 * Checks that editing and restoring drawn filter nodes each raise the drawn-filter version by
 * exactly one, and that an edit also raises the patch version by one.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/CurveState.h"

#include <gtest/gtest.h>

namespace curveStateTest
{

TEST (CurveState, DrawnFilterPublicationsMoveTheVersionsThePagesPoll)
{
    TavrinAudioProcessor p;
    const auto& curves = p.curveState();
    const auto drawnBefore = curves.drawnFiltersVersion();
    const auto patchBefore = p.patchState().changeVersion();

    auto nodes = p.curveState().getDrawSvfNodes (1);
    nodes[2].shape = DrawSvfNode::notch;
    p.curveState().setDrawSvfNodes (1, nodes);
    EXPECT_EQ (curves.drawnFiltersVersion(), drawnBefore + 1) << "an edit";
    EXPECT_EQ (p.patchState().changeVersion(), patchBefore + 1) << "an edit also changes the patch";
    EXPECT_EQ (p.curveState().getDrawSvfNodes (1)[2].shape, DrawSvfNode::notch);

    // The notch surviving this call shows that the edit had reached the state. Filter index 1 is
    // stored under the one-based name "drawSvf2".
    p.curveState().restoreDrawnFilters();
    EXPECT_EQ (curves.drawnFiltersVersion(), drawnBefore + 2) << "a restore";
    EXPECT_EQ (p.curveState().getDrawSvfNodes (1)[2].shape, DrawSvfNode::notch) << "read back from \"drawSvf2\"";
}

} // namespace curveStateTest

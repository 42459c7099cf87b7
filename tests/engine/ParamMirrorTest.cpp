/*
 * Checks that mirrored parameters hold still between refreshes while their sources change. Readers
 * get a pointer to a slot, which takes the source's value when it is made and again at each
 * refresh.
 */
#include "engine/ParamMirror.h"

#include <gtest/gtest.h>

namespace paramMirrorTest
{

TEST (ParamMirror, SlotsTakeTheSourcesOnlyAtRefresh)
{
    std::atomic<float> a { 1.0f }, b { 2.0f };
    ParamMirror mirror (2);

    auto* ma = mirror.mirror (&a);
    // The reference form swaps the value pointer and keeps the modulation index.
    const auto mb = mirror.mirror (ParamRef { &b, 7 });
    ASSERT_NE (ma, &a);
    ASSERT_NE (mb.value, &b);
    EXPECT_EQ (mb.modIndex, 7);
    EXPECT_EQ (ma->load(), 1.0f) << "a slot starts at its source's value";
    EXPECT_EQ (mb.raw(), 2.0f);

    a.store (3.0f);
    b.store (4.0f);
    EXPECT_EQ (ma->load(), 1.0f) << "the readers keep the block's values";

    mirror.refresh();
    EXPECT_EQ (ma->load(), 3.0f);
    EXPECT_EQ (mb.raw(), 4.0f);
}

TEST (ParamMirror, MissingParametersAndOverflowStayCorrect)
{
    std::atomic<float> a { 1.0f }, b { 2.0f };
    ParamMirror mirror (1);

    EXPECT_EQ (mirror.mirror (nullptr), nullptr) << "a missing parameter stays missing";
    EXPECT_NE (mirror.mirror (&a), &a);
    // The single slot is taken by a, so b comes back as its own pointer and uses no slot.
    EXPECT_EQ (mirror.mirror (&b), &b) << "beyond the capacity the source is read directly";
    EXPECT_EQ (mirror.size(), 1u);
}

} // namespace paramMirrorTest

/*
 * Checks the small vector helpers and the camera's projection against values worked out by hand.
 * The projection test sets the drawing area and zoom directly, then also verifies that
 * screenDeltaToWorld undoes project for a small drag.
 */
#include "lab/LabCamera.h"

#include <gtest/gtest.h>

namespace labCameraTest
{

TEST (LabGeometry, VectorOperations)
{
    // Normalising a zero vector gives zero instead of dividing by its length.
    EXPECT_EQ (LabVec3 {}.normalised(), (LabVec3 { 0, 0, 0 }));
    EXPECT_NEAR ((LabVec3 { 3, 0, 4 }).normalised().length(), 1.0f, 1.0e-6f);
    EXPECT_EQ ((LabVec3 { 1, 0, 0 }).cross ({ 0, 1, 0 }), (LabVec3 { 0, 0, 1 }));
    EXPECT_EQ (smoothstep (-1.0f), 0.0f);
    EXPECT_EQ (smoothstep (0.5f), 0.5f);
    EXPECT_EQ (smoothstep (2.0f), 1.0f);
}

TEST (LabGeometry, ProjectionClampsDepthAndInvertsDrags)
{
    LabCamera camera;
    camera.areaX = 10;
    camera.areaY = 20;
    camera.areaW = 200;
    camera.areaH = 100;
    camera.autoZoom = 150;

    const auto centre = camera.project ({});
    // The origin lands in the middle of the area: 10 + 200 / 2 = 110 and 20 + 100 / 2 = 70.
    EXPECT_FLOAT_EQ (centre.x, 110.0f);
    EXPECT_FLOAT_EQ (centre.y, 70.0f);
    EXPECT_FLOAT_EQ (centre.s, 1.0f);

    // Very close to the viewer: held at depth -2.2, so s = 3 / 0.8.
    const auto near = camera.project ({ 0, 0, -10 });
    EXPECT_FLOAT_EQ (near.depth, -2.2f);
    // The scale follows 3 / (3 + depth), so it is 1 at the origin and 3.75 here. Unclamped, a
    // depth of -10 would make it negative.
    EXPECT_NEAR (near.s, 3.0f / 0.8f, 1.0e-5f);

    // A screen drag turned into a tree movement projects back onto the same drag.
    camera.yaw = 0.7f;
    camera.pitch = 0.3f;
    camera.userZoom = 1.3f;
    const LabVec3 p { 0.1f, -0.2f, 0.05f };
    const auto a = camera.project (p);
    const auto b = camera.project (p + camera.screenDeltaToWorld (12.0f, -7.0f, a.s));
    // Half a pixel of tolerance, because the drag is converted with the scale at the old point and
    // perspective can alter it slightly at the new one.
    EXPECT_NEAR (b.x - a.x, 12.0f, 0.5f);
    EXPECT_NEAR (b.y - a.y, -7.0f, 0.5f);
}

} // namespace labCameraTest

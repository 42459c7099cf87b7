#pragma once

#include "lab/LabVec3.h"

/**
    The DNA view's camera: a yaw and pitch around a centre, zoom factors, a pan and the
    drawing area. Projects tree points to the screen and turns screen drags back into tree
    movements. Plain value type; message thread.
*/
struct LabCamera
{
    float yaw = 0.0f, pitch = 0.0f; ///< radians
    LabVec3 cameraCentre;
    float autoZoom = 1.0f, userZoom = 1.0f;
    float panX = 0.0f, panY = 0.0f;
    float areaX = 0.0f, areaY = 0.0f, areaW = 0.0f, areaH = 0.0f; ///< treeArea in pixels

    struct Projected
    {
        float x = 0.0f, y = 0.0f; ///< screen position
        float s = 1.0f;           ///< perspective factor
        float depth = 0.0f;
    };

    /** A tree point on the screen; the depth is held at -2.2 or more, so s <= 3 / 0.8. */
    Projected project (LabVec3 p) const noexcept;

    /** The tree movement that keeps the depth and moves the projection by (dx, dy) at
        perspective s. */
    LabVec3 screenDeltaToWorld (float dx, float dy, float s) const noexcept;
};

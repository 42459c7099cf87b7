/*
 * Rotates tree points by yaw then pitch, applies perspective and zoom, and undoes that rotation
 * for drags.
 */
#include "lab/LabCamera.h"

LabCamera::Projected LabCamera::project (LabVec3 p) const noexcept
{
    const auto d = p - cameraCentre;
    const float cy = std::cos (yaw), sy = std::sin (yaw), cp = std::cos (pitch), sp = std::sin (pitch);
    const float r = d.z * cy - d.x * sy;
    // The floor keeps the divisor below at 0.8 or more.
    const float depth = std::max (r * cp + d.y * sp, -2.2f);
    const float s = 3.0f / (depth + 3.0f);
    const float k = userZoom * autoZoom;
    return { (d.z * sy + d.x * cy) * s * k + areaX + areaW / 2.0f + panX,
             (d.y * cp - r * sp) * s * k + areaY + areaH / 2.0f + panY,
             s, depth };
}

LabVec3 LabCamera::screenDeltaToWorld (float dx, float dy, float s) const noexcept
{
    // The floor of 1 prevents division by zero and huge movements at tiny zooms.
    const float f = 1.0f / std::max (s * autoZoom * userZoom, 1.0f);
    const float b = dx * f, c = dy * f;
    // This z part cancels the depth change that tilting `dy` would cause.
    const float q = -c * std::sin (pitch);
    return { std::cos (yaw) * b - q * std::sin (yaw), std::cos (pitch) * c, q * std::cos (yaw) + std::sin (yaw) * b };
}

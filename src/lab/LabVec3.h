#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** A point, heading or offset in the Lab's tree space (y grows downwards). Plain value type. */
struct LabVec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    LabVec3 operator+ (LabVec3 o) const noexcept { return { x + o.x, y + o.y, z + o.z }; }
    LabVec3 operator- (LabVec3 o) const noexcept { return { x - o.x, y - o.y, z - o.z }; }
    LabVec3 operator* (float k) const noexcept { return { x * k, y * k, z * k }; }
    LabVec3& operator+= (LabVec3 o) noexcept { x += o.x; y += o.y; z += o.z; return *this; }
    bool operator== (const LabVec3&) const = default;

    float length() const noexcept { return std::sqrt (x * x + y * y + z * z); }

    /** Each component divided by max(length, 0.000001): the zero vector stays zero. */
    LabVec3 normalised() const noexcept { return *this * (1.0f / std::max (length(), 0.000001f)); }

    LabVec3 cross (LabVec3 b) const noexcept
    {
        return { y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x };
    }

    bool isZero() const noexcept { return x == 0.0f && y == 0.0f && z == 0.0f; }
};

/** a * a * (3 - 2a) with a = x clamped to 0..1. */
inline float smoothstep (float x) noexcept
{
    const float a = juce::jlimit (0.0f, 1.0f, x);
    return a * a * (3.0f - 2.0f * a);
}

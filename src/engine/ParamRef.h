#pragma once

#include <atomic>

/** A cached parameter value: the raw value of the value-tree state, null when the id is
    not in the layout. Read as a plain float; a null pointer reads as 0, so a switch reads
    off and a choice its first entry. */
using ParamValue = std::atomic<float>*;

namespace ParamRead
{
    /** [any] The raw value, 0 for a missing parameter. */
    inline float value (const std::atomic<float>* p) noexcept { return p != nullptr ? p->load (std::memory_order_relaxed) : 0.0f; }
    /** [any] A switch is on when its value is above 0.5. */
    inline bool on (const std::atomic<float>* p) noexcept { return value (p) > 0.5f; }
    /** [any] Choices and integers are the value truncated toward zero. */
    inline int index (const std::atomic<float>* p) noexcept { return (int) value (p); }
}

/** A cached parameter: the raw value pointer of the value-tree state (null when the id is
    not in the layout) and the parameter's modulation-destination index (-1 when none).
    Fetched once on the message thread; read on the audio thread without lookups. */
struct ParamRef
{
    std::atomic<float>* value = nullptr;
    int modIndex = -1;

    /** [any] The raw value; a missing parameter reads as 0. */
    float raw() const noexcept { return ParamRead::value (value); }

    /** [any] A switch is on when its value is above 0.5. */
    bool on() const noexcept { return raw() > 0.5f; }

    /** [any] Choices and integers are the value truncated toward zero. */
    int index() const noexcept { return (int) raw(); }
};

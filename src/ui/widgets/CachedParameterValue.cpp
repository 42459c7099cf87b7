#include "ui/widgets/CachedParameterValue.h"

#include "ui/widgets/EditorModSources.h"

float CachedParameterValue::get() const
{
    if (parameter == nullptr)
        return 0.0f;

    const auto now = raw != nullptr ? raw->load (std::memory_order_relaxed) : std::numeric_limits<float>::quiet_NaN();
    if (now != rawOfPlain) // NaN, when there is no raw value, never equals
    {
        plain = getParameterValue (parameter);
        rawOfPlain = now;
    }
    return plain;
}

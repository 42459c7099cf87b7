/*
 * Reduces stepping by name to stepping by position.
 */
#include "ui/pages/osc/ContentStepping.h"

namespace ContentStepping
{
int step (int count, int position, int direction) noexcept
{
    if (count <= 0)
        return -1;
    if (position < 0 || position >= count)
        return direction > 0 ? 0 : count - 1;
    // The remainder keeps its sign, so count is added: from 0 of 5 backwards gives 4.
    return ((position + direction) % count + count) % count;
}

int stepByName (const juce::StringArray& names, const juce::String& current, int direction)
{
    return step (names.size(), names.indexOf (current), direction);
}
} // namespace ContentStepping

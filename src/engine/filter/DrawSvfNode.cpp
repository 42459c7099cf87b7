/*
 * Fills, writes and reads back the band set of a drawn filter. Reading starts from the reset
 * defaults and overwrites only the bands whose text group is complete, so short or damaged text
 * still yields a full set. Writing rounds position, gain and width, so a round trip keeps them
 * only to those decimals.
 */
#include "engine/filter/DrawSvfNode.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Reads a decimal field clamped to lo..hi; a field that reads as NaN gives the fallback. */
float readClamped (const juce::String& field, float lo, float hi, float fallback) noexcept
{
    const auto value = field.trim().getDoubleValue();

    // NaN compares false with both bounds, so the clamp would pass it through; the fallback
    // replaces it first.
    if (std::isnan (value))
        return fallback;

    return (float) std::clamp (value, (double) lo, (double) hi);
}
} // namespace

void resetDrawSvfNodes (DrawSvfNodes& nodes) noexcept
{
    for (int i = 0; i < DrawSvfNode::nodeCount; ++i)
    {
        // Node 9 is band 1 of snapshot 1 and gets position (1 + 0.5) / 8 = 0.1875.
        const auto band = i % DrawSvfNode::bandsPerSnapshot;
        auto& node = nodes[(size_t) i];
        node = DrawSvfNode {};
        node.position = ((float) band + 0.5f) / (float) DrawSvfNode::bandsPerSnapshot;
    }
}

void initDrawSvfSnapshot (DrawSvfNode* firstBand) noexcept
{
    jassert (firstBand != nullptr);

    if (firstBand == nullptr)
        return;

    std::fill (firstBand, firstBand + DrawSvfNode::bandsPerSnapshot, DrawSvfNode {});
}

juce::String drawSvfToString (const DrawSvfNodes& nodes)
{
    juce::StringArray groups;

    for (const auto& node : nodes)
        groups.add (juce::String (node.on ? 1 : 0) + "," + juce::String (node.shape) + ","
                    + juce::String (node.position, 4) + "," + juce::String (node.gainDb, 2) + ","
                    + juce::String (node.width, 3));

    return groups.joinIntoString (";");
}

DrawSvfNodes drawSvfFromString (const juce::String& text)
{
    DrawSvfNodes nodes;
    resetDrawSvfNodes (nodes);

    const auto groups = juce::StringArray::fromTokens (text, ";", "");
    const auto count = std::min (groups.size(), DrawSvfNode::nodeCount);

    for (int i = 0; i < count; ++i)
    {
        const auto fields = juce::StringArray::fromTokens (groups[i], ",", "");

        // A short group leaves its band at the default yet still uses up its index, so the groups
        // after it reach their own bands.
        if (fields.size() < 5)
            continue;

        auto& node = nodes[(size_t) i];
        node.on = fields[0].trim().getIntValue() != 0;
        node.shape = std::clamp (fields[1].trim().getIntValue(), 0, 6);
        node.position = readClamped (fields[2], 0.0f, 1.0f, node.position);
        node.gainDb = readClamped (fields[3], -18.0f, 18.0f, node.gainDb);
        node.width = readClamped (fields[4], 0.0f, 1.0f, node.width);
    }

    return nodes;
}

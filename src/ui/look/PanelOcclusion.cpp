#include "ui/look/PanelOcclusion.h"

#include "ui/look/LayerCache.h"
#include "ui/look/ThemeState.h"

#include <cmath>

namespace PanelOcclusion
{
namespace
{
const juce::Identifier markId ("tavrinSectionPanel");

void collect (const juce::Component& parent, juce::Point<int> offset, juce::Rectangle<int> clip, float scale,
              juce::RectangleList<int>& out)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible() || child->isTransformed() || child->getAlpha() < 1.0f)
            continue;

        const auto bounds = child->getBounds() + offset;
        const auto childClip = clip.getIntersection (bounds);
        if (childClip.isEmpty())
            continue;

        if (isSectionPanel (*child))
        {
            const auto core = LayerCache::opaqueCoreFor (sectionPanelCore (child->getLocalBounds()) + bounds.getPosition().toFloat(), scale);
            const auto covered = core.getIntersection (childClip);
            if (! covered.isEmpty())
                out.addWithoutMerging (covered);
        }

        collect (*child, bounds.getPosition(), childClip, scale, out);
    }
}
} // namespace

void markSectionPanel (juce::Component& c)
{
    c.getProperties().set (markId, true);
}

bool isSectionPanel (const juce::Component& c)
{
    return (bool) c.getProperties().getWithDefault (markId, false);
}

juce::Rectangle<float> sectionPanelCore (juce::Rectangle<int> area)
{
    // Two themes keep the middle of a panel as one opaque copy (see drawSectionPanel and
    // drawHardwarePanel): the others blend the whole panel over what lies beneath.
    if (currentTheme == Theme::studioHardware && area.getWidth() > 12 && area.getHeight() > 2)
        return area.toFloat().reduced (6.0f, 1.0f);
    if (currentTheme == Theme::studioHardware2 && area.getWidth() > 16 && area.getHeight() > 0)
        return area.toFloat().reduced (8.0f, 0.0f);
    return {};
}

juce::Rectangle<float> screenCore (juce::Rectangle<float> r, float corner)
{
    // As drawScreen: two themes copy the middle of a screen from an image without alpha, one
    // fills it with an opaque colour.
    if (! std::isfinite (r.getX() + r.getY() + r.getWidth() + r.getHeight() + corner) || r.isEmpty())
        return {};
    corner = juce::jmax (0.0f, corner);
    juce::Rectangle<float> core;
    if (currentTheme == Theme::modernBlue && currentPalette.screen.isOpaque())
        core = r.reduced (corner, 0.0f);
    else if (currentTheme == Theme::studioHardware)
        core = r.reduced (corner + 1.0f, 1.0f);
    else if (currentTheme == Theme::studioHardware2)
        core = r.reduced (corner, 0.0f);
    return core.getWidth() > 0.0f && core.getHeight() > 0.0f ? core : juce::Rectangle<float>();
}

juce::RectangleList<int> coveredAreas (const juce::Component& root, float scale)
{
    return coveredAreas (root, scale, root.getLocalBounds());
}

juce::RectangleList<int> coveredAreas (const juce::Component& root, float scale, juce::Rectangle<int> within)
{
    juce::RectangleList<int> out;
    const auto clip = root.getLocalBounds().getIntersection (within);
    if (scale > 0.0f && std::isfinite (scale) && ! clip.isEmpty())
        collect (root, {}, clip, scale, out);
    return out;
}

void excludeCoveredAreas (juce::Graphics& g, const juce::Component& root)
{
    // A meter's repaint clips to a few pixels: only the panels there are looked at.
    for (const auto& r : coveredAreas (root, g.getInternalContext().getPhysicalPixelScaleFactor(), g.getClipBounds()))
        g.excludeClipRegion (r);
}
} // namespace PanelOcclusion

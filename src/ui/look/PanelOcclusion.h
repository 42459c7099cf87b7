#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a full-window background from being copied under section panels that cover it
    again. A component marked here promises that, whenever it is showing, it paints
    drawSectionPanel over its whole local bounds; the opaque middle of that panel (what
    sectionPanelCore gives for the current theme) then needs nothing painted beneath it.
    Message thread only. */
namespace PanelOcclusion
{
/** Marks c as a component that paints a section panel over all of its bounds. */
void markSectionPanel (juce::Component& c);

/** True when c carries the mark. */
bool isSectionPanel (const juce::Component& c);

/** The part of a section panel filling area (its own coordinates) that the current theme
    covers with opaque paint; empty where the theme promises none. */
juce::Rectangle<float> sectionPanelCore (juce::Rectangle<int> area);

/** The part of drawScreen (r, corner) that the current theme covers with opaque paint, so
    that a parent need not paint beneath a child showing a screen; empty where the theme
    promises none. */
juce::Rectangle<float> screenCore (juce::Rectangle<float> r, float corner);

/** The rectangles, in root's coordinates and whole units, whose device pixels at scale the
    marked, showing, fully opaque descendants of root will cover with opaque paint. A
    descendant is skipped below any transform or alpha, and each rectangle is cut to the
    bounds of every ancestor that clips it. */
juce::RectangleList<int> coveredAreas (const juce::Component& root, float scale);

/** coveredAreas cut to within (root's coordinates): only the descendants that meet it are
    visited, so a small repaint does not walk the whole tree. */
juce::RectangleList<int> coveredAreas (const juce::Component& root, float scale, juce::Rectangle<int> within);

/** Excludes coveredAreas (root, the context's scale, g's clip bounds) from g's clip, for a painter of root
    that draws what the marked panels paint over anyway. */
void excludeCoveredAreas (juce::Graphics& g, const juce::Component& root);
} // namespace PanelOcclusion

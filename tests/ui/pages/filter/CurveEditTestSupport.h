#pragma once

#include "engine/mod/ModShape.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/filter/CurvePointEditor.h"
#include "ui/panels/PanelTestSupport.h"

#include <vector>

/** A point list from (x, y, tension) triples. */
inline std::vector<Mod::ShapePoint> curveOf (std::initializer_list<std::array<float, 3>> xyc)
{
    std::vector<Mod::ShapePoint> points;
    for (const auto& v : xyc)
    {
        Mod::ShapePoint p;
        p.x = v[0];
        p.y = v[1];
        p.curve = v[2];
        points.push_back (p);
    }
    return points;
}

/** Where a curve position lies on the editor. */
inline juce::Point<float> onPlot (const CurvePointEditor& editor, float x, float y)
{
    return editor.plot().toScreen (x, y);
}

inline const juce::ModifierKeys altDrag { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };

/** Double-clicks at a position: a press, a release, then the double-click. */
inline void doubleClickAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    c.mouseDown (panelMouse (c, p, p, mods, 2));
    c.mouseUp (panelMouse (c, p, p, mods, 2));
    c.mouseDoubleClick (panelMouse (c, p, p, mods, 2));
}

/** Saves an image as snapshots/filter/<name>.png beside the test binary. */
inline void savePng (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getChildFile ("snapshots/filter");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

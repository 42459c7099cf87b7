/*
 * Builds shapes from short number lists and drives an LFO editor with synthetic mouse events,
 * without a window. A test loads a shape, sends gestures at positions from at(), and reads back
 * what the processor has stored. Gestures share the last press position, so a drag or release
 * needs a press before it.
 */
#pragma once

#include "ModTestSupport.h"
#include "engine/mod/ModShape.h"
#include "plugin/mod/LfoShapeState.h"
#include "ui/pages/mod/LfoEditor.h"

#include <initializer_list>
#include <vector>

/** A point list from (x, y, curve) triples. */
inline std::vector<Mod::ShapePoint> lfoShape (std::initializer_list<std::initializer_list<float>> xyc)
{
    std::vector<Mod::ShapePoint> out;
    for (const auto& t : xyc)
    {
        Mod::ShapePoint p;
        const auto* v = t.begin();
        /* Each entry needs at least x and y, since both are read unchecked; a missing curve means
           a straight segment. */
        p.x = v[0];
        p.y = v[1];
        p.curve = t.size() > 2 ? v[2] : 0.0f;
        out.push_back (p);
    }
    return out;
}

/** An LfoEditor on LFO 1 of its own processor, 428 x 124: the plot is 400 x 100 from
    (14, 12), so shape (x, y) lies at (14 + 400 x, 112 - 100 y). */
struct LfoEditorRig
{
    LfoEditorRig()
    {
        editor.setSize (428, 124);
        /* A fixed frame length makes time-based behaviour repeatable. */
        editor.frameDelta = 1.0 / 60.0;
    }

    /** Stores a shape in the processor and loads it into the editor. */
    void load (const std::vector<Mod::ShapePoint>& shape)
    {
        /* The editor works on its own copy of the points, so storing must come before the reload. */
        processor.lfoShapes().setShape (0, shape);
        editor.reload();
    }

    /* Valid only at the rig's own size; after a resize use the editor's toScreen. */
    static juce::Point<float> at (float x, float y) { return { 14.0f + 400.0f * x, 112.0f - 100.0f * y }; }

    juce::String stored() const { return Mod::shapeToString (processor.lfoShapes().shape (0)); }

    void press (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        down = p;
        editor.mouseDown (panelMouse (editor, p, p, mods, clicks));
    }
    void drag (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        editor.mouseDrag (panelMouse (editor, p, down, mods));
    }
    void release (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        editor.mouseUp (panelMouse (editor, p, down, mods));
    }
    void doubleClick (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        /* JUCE also delivers the double click after the second click's release. */
        press (p, mods, 2);
        release (p, mods);
        editor.mouseDoubleClick (panelMouse (editor, p, p, mods, 2));
    }

    /* Declared before the editor, which refers to it, so that it is built first and destroyed
       last. */
    TavrinAudioProcessor processor;
    LfoEditor editor { processor };
    juce::Point<float> down;
};

inline juce::ModifierKeys leftWith (int modifierFlags)
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | modifierFlags);
}

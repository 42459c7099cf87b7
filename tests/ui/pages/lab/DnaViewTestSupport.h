#pragma once

#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetManager.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedContentRoot.h"
#include "ui/pages/lab/DnaView.h"

#include <gtest/gtest.h>

/*  A DNA view on a real processor, laid out at 800 x 500 with a fixed random seed, driven
    with synthetic mouse and key events and painted into images.
*/
struct DnaViewRig
{
    explicit DnaViewRig (int width = 800, int height = 500)
    {
        view.tree.rng.setSeed (7);
        view.setBounds (0, 0, width, height);
        settle();
    }

    /** Frames of 1/60 s until the camera framing has converged. */
    void settle (int frames = 240)
    {
        for (int i = 0; i < frames; ++i)
            frame();
    }

    void frame (float dt = 1.0f / 60.0f, float level = 0.0f)
    {
        time += dt;
        view.update (time, dt, level);
    }

    juce::Point<float> screenOf (int node) const
    {
        const auto p = view.project (view.nodeDrawPosition (node));
        return { p.x, p.y };
    }

    juce::Point<float> seed() const
    {
        const auto p = view.project ({});
        return { p.x, p.y };
    }

    juce::MouseEvent at (juce::Point<float> p, juce::Point<float> down,
                         juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        return GuiTest::mouse (view, p, down, mods, clicks);
    }

    void doubleClick (juce::Point<float> p) { view.mouseDoubleClick (at (p, p, juce::ModifierKeys::leftButtonModifier, 2)); }
    void press (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier) { view.mouseDown (at (p, p, mods)); }
    void dragTo (juce::Point<float> p, juce::Point<float> down, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        view.mouseDrag (at (p, down, mods));
    }
    void release (juce::Point<float> p, juce::Point<float> down) { view.mouseUp (at (p, down, {})); }

    /** A grown tree: a double-click on the seed, then frames until everything grew in. */
    void seedTree()
    {
        doubleClick (seed());
        settle();
    }

    int historySize() { return (int) PresetManager::of (processor).getHistory().size(); }

    /** An edit of the sound, so that the next snapshot differs from the last one. */
    void editSound()
    {
        auto* p = processor.apvts.getParameter ("fltCutoff");
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.2f : 0.8f);
    }

    ScopedContentRoot root { "DnaView", "root" };
    TavrinAudioProcessor processor;
    TavrinLab::DnaView view { processor };
    float time = 0.0f;
};

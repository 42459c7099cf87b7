#pragma once

#include "content/wtedit/WTEditFactory.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A wavetable editor panel at the window's content size on factory "Analog Saw" (64
    frames), for the view benchmarks. */
struct WavetableBenchRig
{
    WavetableBenchRig()
    {
        selectThemePalette (3);
        panel.setSize (1180, 676);
        panel.setTable (WTEdit::factoryFrames (20), "Analog Saw");
    }

    /** Paints one component into an image of its size. */
    static void paintInto (juce::Component& c, juce::Image& image)
    {
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    TavrinAudioProcessor processor;
    WavetableEditorPanel panel { processor, 0, juce::Colour (0xFF36E3D0) };
};

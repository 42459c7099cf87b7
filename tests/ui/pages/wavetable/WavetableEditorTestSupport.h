#pragma once

#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <vector>

/*  Helpers of the wavetable editor tests: frames, a panel on a real processor at the
    window's content size, and the message loop run until an apply shows.
*/
namespace WavetableTest
{
    inline std::vector<float> sineFrame (float amplitude = 1.0f, int harmonic = 1)
    {
        std::vector<float> f (2048);
        for (size_t i = 0; i < f.size(); ++i)
            f[i] = amplitude * std::sin (juce::MathConstants<float>::twoPi * (float) harmonic * (float) i / 2048.0f);
        return f;
    }

    inline std::vector<std::vector<float>> constantFrames (int count)
    {
        std::vector<std::vector<float>> frames;
        for (int i = 0; i < count; ++i)
            frames.emplace_back (2048, (float) i / 256.0f);
        return frames;
    }

    inline bool applied (const WavetableEditorPanel& panel)
    {
        return panel.getStatusText().startsWith ("Applied to the oscillator (");
    }

    /** Runs the message loop until the status line reports an apply or maxMs passed;
        returns the milliseconds waited, or -1 when nothing was applied. */
    inline double waitForApply (WavetableEditorPanel& panel, int maxMs = 2000)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        while (! applied (panel))
        {
            const auto waited = juce::Time::getMillisecondCounterHiRes() - start;
            if (waited > maxMs)
                return -1.0;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    /** A panel on the processor sized like the window's content. */
    struct PanelRig
    {
        explicit PanelRig (TavrinAudioProcessor& p, int osc = 0) : panel (p, osc, juce::Colour (0xFF36E3D0))
        {
            panel.setSize (1180, 676);
        }

        WavetableEditorPanel panel;
    };
}

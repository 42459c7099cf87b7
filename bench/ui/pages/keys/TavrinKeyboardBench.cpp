// The on-screen keyboard's paint costs at the editor's size (88 keys over 1040 x 80): the whole
// keyboard painted into an image, the repaint of one changed key (the clip test skips the other
// keys; "keys" counts the keys drawn per repaint), and a 16 ms tick with nothing changed.

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/arp/ArpEngineTypes.h"
#include "ui/pages/keys/TavrinKeyboard.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace tavrinKeyboardBench
{

namespace
{
    struct Rig
    {
        Rig()
        {
            keyboard.setAvailableRange (21, 108);
            keyboard.setScrollButtonsVisible (false);
            keyboard.setBounds (0, 0, 1040, 80);
            keyboard.setKeyWidth (20.0f);
            keyboard.setLowestVisibleKey (21);
            // Some sounding and held keys, as while playing.
            processor.arpStatus().sounding[1].store (0x00110011u);
            processor.clipBank().player().status.soundingKeys[2].store (0x00000101u);
            processor.getKeyboardState().noteOn (1, 60, 1.0f);
            keyboard.repaintChangedKeys();
        }

        ~Rig()
        {
            processor.arpStatus().sounding[1].store (0);
            processor.clipBank().player().status.soundingKeys[2].store (0);
        }

        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        TavrinKeyboard keyboard { processor, processor.getKeyboardState() };
        juce::Image image { juce::Image::ARGB, 1040, 80, true };
    };

    void BM_TavrinKeyboardWholePaint (benchmark::State& state)
    {
        Rig rig;
        for (auto _ : state)
        {
            juce::Graphics g (rig.image);
            rig.keyboard.paintEntireComponent (g, true);
        }
    }

    void BM_TavrinKeyboardOneKeyRepaint (benchmark::State& state)
    {
        Rig rig;
        // The area a changed note 62 repaints.
        const auto r = rig.keyboard.getRectangleForKey (62);
        const auto left = (int) std::floor (r.getX());
        const juce::Rectangle<int> area (left - 2, 0, (int) std::ceil (r.getRight()) - left + 4, 80);
        rig.keyboard.keysDrawn = 0;
        for (auto _ : state)
        {
            juce::Graphics g (rig.image);
            g.reduceClipRegion (area);
            rig.keyboard.paintEntireComponent (g, true);
        }
        state.counters["keys"] = (double) rig.keyboard.keysDrawn / (double) state.iterations();
    }

    void BM_TavrinKeyboardIdleTick (benchmark::State& state)
    {
        Rig rig;
        for (auto _ : state)
            rig.keyboard.repaintChangedKeys();
    }
}

BENCHMARK (BM_TavrinKeyboardWholePaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TavrinKeyboardOneKeyRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TavrinKeyboardIdleTick);

} // namespace tavrinKeyboardBench

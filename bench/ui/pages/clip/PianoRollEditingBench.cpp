// One step of a mouse drag that moves 1000 selected notes: the notes recomputed from the
// press snapshot, then the page's draft write-back (tagging, sort, store and publish of the
// clip bank). Each iteration moves the pointer to the other of two positions a beat apart.

#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/clip/ClipPage.h"

#include <benchmark/benchmark.h>

namespace pianoRollEditingBench
{

namespace
{
    void BM_PianoRollDragStep1000Notes (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        ClipPage page (processor, false);
        page.setBounds (0, 0, 1814, 1200);
        auto& roll = page.pianoRoll;
        roll.setBounds (0, 0, 1600, 900);

        ClipAdv::Clip clip;
        clip.end = 250.0;
        for (int i = 0; i < 1000; ++i)
            clip.addNote (i * 0.25, 0.25, 36 + (i * 7) % 48, 100.0f);
        page.editClip = clip;
        page.numberNotes();
        page.selectAllNotes();
        auto& v = page.view;
        v.zoom = 100.0;
        v.scrollBeat = 0.0;
        v.rowHeight = 7.0f;
        v.scrollRow = 0.0f;

        const auto& first = page.editClip.notes.front();
        const juce::Point<float> press ((float) roll.xOfBeat (first.start + 0.1), roll.noteCentreY (first));
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto event = [&] (juce::Point<float> p)
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll,
                                     now, press, now, 1, p != press);
        };
        roll.mouseDown (event (press));
        auto flip = false;
        for (auto _ : state)
        {
            flip = ! flip;
            roll.mouseDrag (event (press.translated (flip ? 100.0f : 0.0f, 0.0f)));
        }
        roll.mouseUp (event (press));
    }
}

BENCHMARK (BM_PianoRollDragStep1000Notes)->Unit (benchmark::kMillisecond);

} // namespace pianoRollEditingBench

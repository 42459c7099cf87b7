// The arpeggiator panel's write-back and frames: one RATE knob step with EDIT ALL (twelve
// slot stores, each rewriting the state's arpeggiator child and copying the bank for the
// engine), a frame that finds the version moved and re-reads every control, a frame with
// nothing to do, and a full paint of the panel at its bottom-strip size.

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "ui/pages/arp/ArpKnob.h"
#include "ui/pages/arp/ArpPanel.h"

#include <benchmark/benchmark.h>

/** Raises the slot bank's version without changing anything, as any edit would. */
struct ArpSlotBankAccess
{
    static void raiseVersion (ArpSlotBank& bank) noexcept { bank.changed(); }
};

namespace arpPanelBench
{

namespace
{
    void BM_ArpPanelEditAllKnobStep (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        processor.arpSlotBank().setEditAll (true);
        ArpPanel panel (processor);
        int position = 0;
        for (auto _ : state)
        {
            position = (position + 1) % 9;
            panel.rateKnob->setValue (position, juce::sendNotificationSync);
        }
    }

    void BM_ArpPanelFrameAfterChange (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        ArpPanel panel (processor);
        panel.setBounds (0, 0, 1180, 200);
        for (auto _ : state)
        {
            ArpSlotBankAccess::raiseVersion (processor.arpSlotBank());
            panel.timerCallback();
        }
    }

    void BM_ArpPanelIdleFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        ArpPanel panel (processor);
        for (auto _ : state)
            panel.timerCallback();
    }

    void BM_ArpPanelPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        ArpPanel panel (processor);
        panel.setBounds (0, 0, 1180, 200);
        juce::Image image (juce::Image::ARGB, 1180, 200, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, true);
        }
    }
}

BENCHMARK (BM_ArpPanelEditAllKnobStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ArpPanelFrameAfterChange)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ArpPanelIdleFrame);
BENCHMARK (BM_ArpPanelPaint)->Unit (benchmark::kMicrosecond);

} // namespace arpPanelBench

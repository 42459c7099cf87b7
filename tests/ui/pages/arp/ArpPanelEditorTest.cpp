/*
 * Takes one rate edit along its whole path: a mouse drag in the open editor, the slot bank, the
 * saved state, a second processor and at last the timing of the notes played. The first editor and
 * processor are gone before the second pair is built, so the state chunk is the one link between
 * them. The audible check compares two processors run the same way, one restored and one fresh.
 */
#include "ui/pages/arp/ArpPanel.h"

#include "plugin/arp/ArpSlotBank.h"
#include "support/GuiTestSupport.h"
#include "ui/EditorTestSupport.h"
#include "ui/pages/arp/ArpField.h"
#include "ui/pages/arp/ArpIconToggle.h"
#include "ui/pages/arp/ArpKnob.h"

#include <gtest/gtest.h>

namespace arpPanelEditorTest
{

namespace
{
    /** The samples between the first arpeggiated note-ons of a held chord, over enough
        64-sample blocks for a few steps. */
    std::vector<int> stepGaps (TavrinAudioProcessor& p)
    {
        p.prepareToPlay (48000.0, 64);
        p.apvts.getRawParameterValue ("arpAdvOn")->store (1.0f);
        p.arpSlotBank().setMidiOut (2);

        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        std::vector<int> starts;
        // Four starts give three gaps and end the loop early. The limit of 4 * 48000 / 64 = 3000
        // blocks, four seconds of audio, stops it if too few notes come.
        for (int block = 0; block < 4 * 48000 / 64 && starts.size() < 4; ++block)
        {
            midi.clear();
            // The chord goes in once and gets no note-off, so it stays held for the rest of the
            // run.
            if (block == 0)
                for (int note : { 60, 64, 67 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            p.processBlock (buffer, midi);
            for (const auto e : midi)
                if (e.getMessage().isNoteOn())
                    starts.push_back (block * 64 + e.samplePosition);
        }

        std::vector<int> gaps;
        for (size_t i = 1; i < starts.size(); ++i)
            gaps.push_back (starts[i] - starts[i - 1]);
        return gaps;
    }
}

TEST (ArpPanelEditor, EditAllRateDragSurvivesTheStateChunkAndPlays)
{
    juce::MemoryBlock chunk;
    int row = -1;
    {
        EditorFixture f ("arp-rate");
        auto& e = f.open();
        e.arpKeys.onNameClick();
        auto& panel = e.bottomPanel.arpPanel;
        ASSERT_TRUE (panel.isShowing() || panel.isVisible());

        // The state is set without a notification and the click handler then called by hand, so
        // the handler runs once, with the new state in place.
        panel.editAllToggle->setToggleState (true, juce::dontSendNotification);
        panel.editAllToggle->onClick();

        // Drag RATE down: a slower row, written to all 12 slots.
        auto& knob = *panel.rateKnob;
        const auto c = knob.getLocalBounds().getCentre().toFloat();
        GuiTest::drag (knob, c, c.translated (0.0f, 70.0f));
        ASSERT_LT (knob.getValue(), 4.0);
        // The knob holds a position in the list of allowed rates; the slots store the rate itself,
        // so the position is translated before the two are compared.
        row = ArpAdv::allowedRateAt (juce::roundToInt (knob.getValue()), false, false);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ (f.processor.arpSlotBank().slot (i).rate, row) << i;

        f.processor.getStateInformation (chunk);
    }

    EditorFixture g ("arp-rate-restored");
    g.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    auto& e = g.open();
    auto& panel = e.bottomPanel.arpPanel;
    for (int i = 0; i < 12; ++i)
    {
        g.processor.arpSlotBank().selectSlot (i);
        // Called directly in place of waiting for the timer, so the field shows the slot just
        // selected.
        panel.timerCallback();
        EXPECT_EQ (panel.rateField->shownText(), ArpAdv::rateName (row)) << i;
    }
    g.processor.arpSlotBank().selectSlot (0);
    panel.timerCallback();
    EXPECT_TRUE (panel.editAllToggle->getToggleState());

    // The restored processor plays the chord at the new step length.
    TavrinAudioProcessor fresh;
    const auto reference = stepGaps (fresh);
    const auto gaps = stepGaps (g.processor);
    ASSERT_GE (reference.size(), 2u);
    ASSERT_GE (gaps.size(), 2u);
    // Comparing with a fresh processor at the default rate cancels out the tempo and sample rate.
    // A row twice as long in bars, for example, must give gaps twice as long.
    const double ratio = ArpAdv::rateBars (row) / ArpAdv::rateBars (ArpAdv::defaultRate);
    EXPECT_NEAR ((double) gaps[1] / (double) reference[1], ratio, 0.02);
}

} // namespace arpPanelEditorTest

#include "GlobalTestSupport.h"

#include "plugin/settings/EngineSettings.h"
#include "support/ProcessorRender.h"
#include "support/SignalMeasures.h"
#include "ui/EditorTestSupport.h"
#include "ui/widgets/DragNumber.h"

namespace globalPageEndToEndTest
{

namespace
{
    /** The pitch of note 69 played on a rig, and its release played out. */
    double renderedPitch (ProcessorRender::Rig& rig)
    {
        const auto out = rig.render (9600, ProcessorRender::noteOn (69));
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 69), 0);
        rig.render (60000, off);
        return SignalMeasures::zeroCrossingFrequency (out, 2400, ProcessorRender::rate);
    }
}

TEST (GlobalPageEndToEnd, EditsSurviveTheStateChunkAndReachTheVoices)
{
    juce::MemoryBlock chunk;
    {
        EditorFixture f ("global-e2e");
        auto& editor = f.open();
        editor.showPage (5);
        auto& page = editor.globalPage;

        page.qualityBox.setSelectedId (3, juce::sendNotificationSync);
        page.a4Field->setValue (440.5, juce::sendNotificationSync);
        page.laneButtons[1]->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        ASSERT_EQ (page.slotGrid.lane, 1);

        // Slot 2 of DETUNE at the top of the value area: +1 semitone.
        auto& grid = page.slotGrid;
        const juce::Point<float> at (1.0f + 1.5f * (float) (grid.getWidth() - 2) / 8.0f, 26.0f);
        grid.mouseDown (GuiTest::mouse (grid, at, at));
        grid.mouseUp (GuiTest::mouse (grid, at, at));
        ASSERT_NEAR (f.processor.getEngineSettings().getVoiceControl().s[1][1], 1.0f, 1.0e-6f);

        f.processor.getStateInformation (chunk);
    }

    EditorFixture restored ("global-e2e-restored");
    restored.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    auto& editor = restored.open();
    editor.showPage (5);
    auto& page = editor.globalPage;
    EXPECT_EQ (page.qualityBox.getSelectedId(), 3);
    EXPECT_EQ (page.a4Field->valueText(), "440.5 Hz");
    EXPECT_NEAR (page.slotGrid.processor.getEngineSettings().getVoiceControl().s[1][1], 1.0f, 1.0e-6f);
    EXPECT_EQ (page.voicePresetButton.getButtonText(), "Default");

    // Notes take the voice slots in turn: of eight successive notes of a processor restored
    // from the chunk, the second plays on slot 2, a semitone up; the others stay at the
    // reference (A4 = 440.5 Hz).
    const auto base = 440.5, up = base * std::pow (2.0, 1.0 / 12.0);
    int detuned = 0, plain = 0;
    ProcessorRender::Rig rig;
    rig.p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    for (int i = 0; i < 8; ++i)
    {
        const auto hz = renderedPitch (rig);
        EXPECT_NEAR (hz, i == 1 ? up : base, 0.3) << "note " << i;
        detuned += std::abs (hz - up) < 0.3 ? 1 : 0;
        plain += std::abs (hz - base) < 0.3 ? 1 : 0;
    }
    EXPECT_EQ (detuned, 1);
    EXPECT_EQ (plain, 7);
}

} // namespace globalPageEndToEndTest

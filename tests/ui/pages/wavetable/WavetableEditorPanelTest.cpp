/*
 * Tests the panel as an editor of one oscillator's table. An edit changes the panel's own frames,
 * sets `edited` and starts a timer; applying installs the frames in the oscillator through the
 * processor and clears the flag, and followOscillator brings changes made elsewhere back into the
 * panel. The tests write to the panel's members and call its commands directly. Where clicks or
 * the processor's delayed store are involved, they run the message loop for a moment, since
 * neither happens without it.
 */
#include "plugin/content/OscContentState.h"
#include "ui/pages/wavetable/WavetableEditorTestSupport.h"

#include "content/ContentFixtures.h"
#include "content/NoiseSources.h"
#include "content/wtedit/WTEditFrames.h"
#include "engine/tables/WavetableNames.h"
#include "presets/PresetManager.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

namespace wavetableEditorPanelTest
{

using namespace WavetableTest;

namespace
{
// Returns the value in the parameter's own units, a choice as its index, which is why the tests
// compare with numbers such as 46.0f.
float rawParam (TavrinAudioProcessor& p, const char* id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

// Takes the value in the parameter's own units and converts it, because the host-notifying setter
// expects 0 to 1. The id must name an existing parameter.
void setParam (TavrinAudioProcessor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

juce::KeyPress key (int code, juce::ModifierKeys mods = {})
{
    return juce::KeyPress (code, mods, 0);
}
}

TEST (WavetableEditorPanel, OpensOnTheOscillatorsTableCleanWithKeyMarksUpToSixteenFrames)
{
    TavrinAudioProcessor p;
    // Set before the rig is built, because the panel takes up the oscillator's table when it
    // opens.
    setParam (p, "osc1Table", 20.0f);
    PanelRig rig (p);
    auto& panel = rig.panel;

    EXPECT_EQ (panel.tableName, p.oscillatorContent().getTableName (0));
    EXPECT_EQ (panel.tableButton.getButtonText(), panel.tableName);
    EXPECT_EQ (panel.frames.size(), p.oscillatorContent().getTableFrames (0).size());
    EXPECT_FALSE (panel.edited);
    EXPECT_FALSE (panel.isTimerRunning());
    EXPECT_EQ (panel.positionLabel.getText(), "1 / " + juce::String ((int) panel.frames.size()));

    struct Case { int frames; bool marked; };
    // 16 and 17 stand on both sides of the limit up to which a new table has all its frames marked
    // as keys. A count of 0 is expected to give one frame, hence the jmax below.
    for (const auto c : { Case { 0, true }, Case { 1, true }, Case { 16, true }, Case { 17, false }, Case { 64, false } })
    {
        panel.setTable (constantFrames (c.frames), "T");
        const auto n = (size_t) juce::jmax (1, c.frames);
        ASSERT_EQ (panel.frames.size(), n) << c.frames;
        EXPECT_EQ (panel.frames[0].size(), 2048u);
        EXPECT_EQ (panel.keyMarks, std::vector<bool> (n, c.marked)) << c.frames;
        EXPECT_EQ (panel.selected, std::vector<bool> (n, false));
        EXPECT_EQ (panel.currentFrame, 0);
    }
    // The empty list became one silent frame.
    panel.setTable ({}, "Empty");
    EXPECT_EQ (panel.frames[0], std::vector<float> (2048, 0.0f));
    EXPECT_FALSE (panel.edited);
}

TEST (WavetableEditorPanel, SelectFrameClampsAndPastTheEndAddsAKeyMarkedCopy)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;
    panel.setTable (constantFrames (64), "T");

    // Frame indexes start at 0, the label counts from 1.
    panel.selectFrame (2);
    EXPECT_EQ (panel.positionLabel.getText(), "3 / 64");
    panel.selectFrame (-5);
    EXPECT_EQ (panel.currentFrame, 0);

    // Selecting the index just past the end appends a copy of the last frame. A table of 64 starts
    // without key marks, so the mark on frame 64 can only come from the append.
    panel.selectFrame (63);
    panel.selectFrame (64);
    ASSERT_EQ (panel.frames.size(), 65u);
    EXPECT_EQ (panel.currentFrame, 64);
    EXPECT_EQ (panel.frames[64], panel.frames[63]);
    EXPECT_TRUE (panel.keyMarks[64]);
    EXPECT_TRUE (panel.edited);
    EXPECT_EQ (panel.positionLabel.getText(), "65 / 65");

    // "+" on frame 3 of 10 and "-" on the last frame.
    panel.setTable (constantFrames (10), "T");
    // With the marks cleared, the new frame at 4 is the one that has a mark; frame 5 is the old
    // frame 4, moved up.
    panel.keyMarks.assign (10, false);
    panel.selectFrame (3);
    panel.addFrame();
    EXPECT_EQ (panel.frames.size(), 11u);
    EXPECT_EQ (panel.currentFrame, 4);
    EXPECT_TRUE (panel.keyMarks[4]);
    EXPECT_FALSE (panel.keyMarks[5]);
    EXPECT_EQ (panel.frames[4], panel.frames[3]);
    // Removing the last of 11 frames leaves index 10 invalid, so the current frame falls back to
    // 9.
    panel.selectFrame (10);
    panel.removeCurrentFrame();
    EXPECT_EQ (panel.frames.size(), 10u);
    EXPECT_EQ (panel.currentFrame, 9);

    // The table never grows past 256 frames, and the last frame stays.
    panel.setTable (constantFrames (256), "T");
    panel.selectFrame (300);
    EXPECT_EQ (panel.frames.size(), 256u);
    EXPECT_EQ (panel.getStatusText(), "A table holds up to 256 frames");
    panel.setTable ({}, "T");
    // Cleared so that the check below shows that a refused removal does not count as an edit.
    panel.edited = false;
    panel.removeCurrentFrame();
    EXPECT_EQ (panel.frames.size(), 1u);
    EXPECT_FALSE (panel.edited);
}

TEST (WavetableEditorPanel, ArrowsStepFramesAndLeaveModifiedArrowsToOthers)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;
    panel.setTable (constantFrames (3), "T");

    // An arrow at either end is still reported as handled though the frame stays put. From 0,
    // three steps right give 1, 2 and 2 again.
    EXPECT_TRUE (panel.keyPressed (key (juce::KeyPress::leftKey)));
    EXPECT_EQ (panel.currentFrame, 0);
    EXPECT_TRUE (panel.keyPressed (key (juce::KeyPress::rightKey)));
    EXPECT_TRUE (panel.keyPressed (key (juce::KeyPress::rightKey)));
    EXPECT_TRUE (panel.keyPressed (key (juce::KeyPress::rightKey)));
    EXPECT_EQ (panel.currentFrame, 2);
    EXPECT_EQ (panel.frames.size(), 3u); // the arrow never adds a frame

    // Returning false passes the key on, so a parent can use the modified arrows for something
    // else.
    for (const auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        EXPECT_FALSE (panel.keyPressed (key (juce::KeyPress::leftKey, mods)));
        EXPECT_EQ (panel.currentFrame, 2);
    }
    EXPECT_FALSE (panel.keyPressed (key ('a')));
}

TEST (WavetableEditorPanel, NudgesMirrorAndFactorySteps)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;

    // Sample i holds i / 2048, so a value tells which position it came from. These fractions are
    // exact in a float, which permits the exact comparison after the round trip.
    std::vector<float> ramp (2048);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i / 2048.0f;
    panel.setTable ({ ramp }, "Ramp");
    panel.edited = false;

    panel.nudgeFrame (-1, 0); // 8 columns: sample 256 moves to 0
    EXPECT_FLOAT_EQ (panel.frames[0][0], 256.0f / 2048.0f);
    EXPECT_TRUE (panel.edited);
    EXPECT_TRUE (panel.isTimerRunning());
    // The shift wraps round the cycle: the 256 samples that left at the start must come back from
    // the end, or the ramp would not be restored.
    panel.nudgeFrame (+5, 0); // only the sign counts: back again
    EXPECT_EQ (panel.frames[0], ramp);

    // Rows divide the range from -1 to 1, so one of 8 rows is 2 / 8 = 0.25.
    panel.nudgeFrame (0, +1); // 8 rows: +0.25, clamped at 1
    EXPECT_FLOAT_EQ (panel.frames[0][0], 0.25f);
    EXPECT_FLOAT_EQ (panel.frames[0][2047], 1.0f);
    panel.gridRows.setValue (4.0);
    // With 4 rows a step is 2 / 4 = 0.5, and 0.25 - 0.5 = -0.25.
    panel.nudgeFrame (0, -1);
    EXPECT_FLOAT_EQ (panel.frames[0][0], -0.25f);

    // The mirror button's captions and light.
    const char* const captions[] = { "<|> MIRROR", "<|> INVERT", "<|>" };
    EXPECT_EQ (panel.mirrorButton.getButtonText(), "<|>");
    // Three clicks go through modes 1, 2 and back to 0; the button is lit in the first two and
    // dark again in mode 0.
    for (int i = 0; i < 3; ++i)
    {
        panel.mirrorButton.triggerClick();
        // triggerClick posts a message instead of calling the handler at once, so the loop has to
        // run before the result can be read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (panel.mirrorButton.getButtonText(), captions[i]);
        EXPECT_EQ (panel.mirrorButton.getToggleState(), i < 2);
        EXPECT_EQ (panel.mirrorMode, (i + 1) % 3);
    }

    // From cursor 0, ">" loads entry 1 and "<" entry 45.
    const auto names = wavetableChoiceNames();
    panel.stepFactoryTable (+1);
    EXPECT_EQ (panel.tableName, names[1]);
    EXPECT_EQ (panel.frames.size(), 64u);
    // A factory table of 64 frames is over the 16-frame limit, so it arrives without key marks.
    EXPECT_EQ (panel.keyMarks, std::vector<bool> (64, false));
    EXPECT_TRUE (panel.edited);
    // Stepping back from 0 wraps to 45, the last entry the arrows reach; 46 is the name for
    // imported tables.
    panel.factoryCursor = 0;
    panel.stepFactoryTable (-1);
    EXPECT_EQ (panel.factoryCursor, 45);
    EXPECT_EQ (panel.tableName, names[45]);
}

TEST (WavetableEditorPanel, CopyPasteAndSingleProcesses)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;
    // Different amplitudes, so that the paste visibly changes frame 1.
    panel.setTable ({ sineFrame (0.5f), sineFrame (0.25f) }, "T");
    panel.edited = false;

    panel.pasteFrame(); // nothing copied yet
    EXPECT_FALSE (panel.edited);
    panel.copyFrame();
    EXPECT_EQ (panel.getStatusText(), "Frame copied");
    EXPECT_FALSE (panel.edited);
    panel.selectFrame (1);
    panel.pasteFrame();
    EXPECT_EQ (panel.frames[1], panel.frames[0]);
    EXPECT_TRUE (panel.edited);

    // Works on the current frame, 1, whose pasted sine peaks at 0.5 and must be scaled up to 1.
    panel.runSingleProcess (0); // Normalize
    EXPECT_EQ (panel.getStatusText(), wtFrameProcessNames()[0]);
    float peak = 0.0f;
    for (auto x : panel.frames[1])
        peak = std::max (peak, std::abs (x));
    EXPECT_NEAR (peak, 1.0f, 1.0e-5f);
}

TEST (WavetableEditorPanel, OscillatorButtonsApplyThenSwitch)
{
    TavrinAudioProcessor p;
    setParam (p, "osc2Table", 3.0f);
    PanelRig rig (p);
    auto& panel = rig.panel;
    // -1 means the callback has not run, which tells a click on the lit button from a real switch.
    int changedTo = -1;
    panel.onOscillatorChanged = [&] (int i) { changedTo = i; };

    // The lit button does nothing.
    panel.oscButtons[0].triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_EQ (changedTo, -1);
    EXPECT_EQ (panel.oscIndex, 0);

    const auto nameA = panel.tableName;
    panel.frames[0] = sineFrame();
    // Writing to `frames` alone doesn't tell the panel about the change; this call marks the edit
    // and leaves it waiting for its apply.
    panel.frameEdited (true);
    panel.oscButtons[1].triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_EQ (changedTo, 1);
    EXPECT_EQ (panel.oscIndex, 1);
    // The edit still pending at the click went to oscillator 0 before the panel loaded oscillator
    // 1; the other way round it would be lost or end up in the wrong one.
    EXPECT_EQ (p.oscillatorContent().getTableName (0), nameA + " (edited)");
    EXPECT_EQ (panel.tableName, p.oscillatorContent().getTableName (1));
    EXPECT_EQ (panel.tableName, wavetableChoiceNames()[3]);
    EXPECT_FALSE (panel.edited);
    EXPECT_FALSE (panel.oscButtons[0].getToggleState());
    EXPECT_TRUE (panel.oscButtons[1].getToggleState());

    // The views and the accented controls take the new oscillator's colour.
    const juce::Colour colourB (0xFFA77BFF);
    EXPECT_EQ (panel.accentColour, colourB);
    EXPECT_EQ (panel.brushButtons[0]->accent, colourB);
    EXPECT_EQ (panel.gridRows.accent, colourB);
    EXPECT_EQ (panel.mirrorButton.findColour (juce::TextButton::buttonOnColourId), colourB.withAlpha ((juce::uint8) 204));

    // An index past the end is clamped to the last oscillator, 2.
    panel.selectOscillator (9);
    EXPECT_EQ (panel.oscIndex, 2);
    EXPECT_TRUE (panel.oscButtons[2].getToggleState());
    EXPECT_EQ (panel.accentColour, juce::Colour (0xFFFF6FD8));
}

TEST (WavetableEditorPanel, ApplyInstallsAnEditedUserTableNamedOnce)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;

    panel.applyToOscillator(); // clean: nothing happens
    EXPECT_EQ (panel.getStatusText(), "");
    EXPECT_NE (rawParam (p, "osc1Table"), 46.0f);

    struct Case { const char* name; const char* installed; };
    // The suffix is looked for without regard to case, so "Pad (EDITED)" gets no second one. The
    // second pass applies the name the first one installed, which must not grow either.
    for (const auto c : { Case { "Saw", "Saw (edited)" }, Case { "Pad (EDITED)", "Pad (EDITED)" } })
    {
        panel.setTable ({ sineFrame(), sineFrame (0.5f) }, c.name);
        for (int pass = 0; pass < 2; ++pass)
        {
            panel.edited = true;
            panel.applyToOscillator();
            EXPECT_FALSE (panel.edited);
            EXPECT_EQ (p.oscillatorContent().getTableName (0), c.installed) << c.name;
            EXPECT_EQ (panel.tableName, c.installed);
            EXPECT_EQ (panel.tableButton.getButtonText(), c.installed);
            EXPECT_TRUE (applied (panel));
        }
    }

    // Applying moves the table choice to 46, the imported table's entry, whatever was chosen
    // before.
    EXPECT_EQ (rawParam (p, "osc1Table"), 46.0f);
    EXPECT_EQ (wavetableChoiceNames()[46], "Imported (WAV)");
    const auto& state = p.apvts.state;
    // A missing property reads as false and as an empty string, so these checks accept a property
    // that was cleared or was never set.
    EXPECT_FALSE ((bool) state.getProperty ("osc1TableKeepLevels"));
    EXPECT_EQ (state.getProperty ("osc1TableFile").toString(), "");
    EXPECT_EQ (p.oscillatorContent().getTableFrames (0).size(), 2u);

    // The processor stores the document after its own debounce.
    const auto start = juce::Time::getMillisecondCounter();
    // Runs the loop in short slices, since the delayed store needs it, and gives up after 3
    // seconds. Unsigned subtraction keeps the elapsed time right even if the millisecond counter
    // wraps.
    while (! state.hasProperty ("osc1TableDoc") && juce::Time::getMillisecondCounter() - start < 3000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (state.hasProperty ("osc1TableDoc"));
}

TEST (WavetableEditorPanel, AnUndoInTheMainWindowReachesTheOpenEditor)
{
    const ScopedContentRoot content ("wavetableeditor", "undo");
    TavrinAudioProcessor p;
    auto& history = PresetManager::of (p);
    PanelRig rig (p);
    auto& panel = rig.panel;
    const auto factoryName = panel.tableName;
    const auto factoryFrames = panel.frames;
    // Keeps the factory table as the first step, so that the second undo has something to return
    // to.
    history.pushHistory();

    // Load... a WAV of two frames, then a stroke, each kept by the history as a mouse-up
    // in the main window would keep it.
    std::vector<float> audio;
    // Two cycles of 2048 samples one after the other, with different harmonics, make a file of two
    // distinct frames.
    for (const auto harmonic : { 1, 3 })
    {
        const auto frame = sineFrame (0.5f, harmonic);
        audio.insert (audio.end(), frame.begin(), frame.end());
    }
    const auto wav = ContentFixtures::folder ("editor-undo").getChildFile ("Two Sines.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (wav, { audio }, 48000.0, 24));
    panel.importFile (wav);
    ASSERT_EQ (panel.tableName, "Two Sines");
    const auto imported = panel.frames;
    history.pushHistory();

    auto& view = panel.waveDrawView;
    // A fixed size keeps the stroke's points independent of the panel's layout.
    view.setSize (400, 216);
    view.drawAt ({ 50.0f, 20.0f }, true);
    view.drawAt ({ 250.0f, 200.0f }, false);
    panel.frameEdited (true);
    // Applied at once instead of waiting for the timer, so the history keeps a state that contains
    // the stroke.
    panel.applyToOscillator();
    ASSERT_EQ (panel.tableName, "Two Sines (edited)");
    ASSERT_TRUE (panel.frames != imported);
    history.pushHistory();

    // The first undo takes the stroke back, the second the WAV; the editor follows at its
    // next frame, each time with the table the oscillator plays.
    panel.followOscillator();
    // A follow without a change must not reload the document.
    EXPECT_EQ (panel.tableName, "Two Sines (edited)") << "nothing changed yet";

    history.undo();
    panel.followOscillator();
    EXPECT_EQ (panel.tableName, "Two Sines");
    EXPECT_EQ (panel.tableButton.getButtonText(), "Two Sines");
    EXPECT_TRUE (panel.frames == p.oscillatorContent().getTableFrames (0));
    EXPECT_EQ (panel.frames.size(), imported.size());
    EXPECT_FALSE (panel.edited);

    history.undo();
    panel.followOscillator();
    EXPECT_EQ (panel.tableName, factoryName);
    EXPECT_TRUE (panel.frames == factoryFrames);

    // An edit still waiting for its apply gives way to the undone table, and a change of the
    // patch that leaves the table alone leaves the document and its edit alone.
    history.redo();
    panel.followOscillator();
    ASSERT_EQ (panel.tableName, "Two Sines");
    panel.frames[0] = sineFrame (0.25f, 5);
    panel.frameEdited (true);
    // Announces a change although the table is the same. Reloading here would throw away the edit
    // that is still waiting.
    p.patchState().announceChange();
    panel.followOscillator();
    EXPECT_TRUE (panel.edited);
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_TRUE (panel.frames[0] == sineFrame (0.25f, 5));

    history.undo();
    panel.followOscillator();
    EXPECT_EQ (panel.tableName, factoryName);
    EXPECT_FALSE (panel.edited);
    // With the timer stopped, the dropped edit can't be applied later over the table that the undo
    // brought back.
    EXPECT_FALSE (panel.isTimerRunning());
}

TEST (WavetableEditorPanel, SendToNoiseFeedsOneCycleAndLeavesTheDocument)
{
    TavrinAudioProcessor p;
    // Switched off first, so the check for 1 below shows that sending turns the noise on.
    setParam (p, "noiseOn", 0.0f);
    PanelRig rig (p);
    auto& panel = rig.panel;

    struct Case { float amplitude; float expectedPeak; };
    // A sine at 0.5 is sent at full level. Silence has no peak to scale by and must stay 0 rather
    // than come from a division by zero.
    for (const auto c : { Case { 0.5f, 1.0f }, Case { 0.0f, 0.0f } })
    {
        panel.setTable ({ sineFrame (c.amplitude) }, "T");
        panel.edited = false;
        const auto before = panel.frames;
        panel.runSingleProcess (10);

        EXPECT_EQ (panel.getStatusText(), "Sent to the noise oscillator (type: Custom)");
        EXPECT_EQ (panel.frames, before);
        EXPECT_FALSE (panel.edited);
        EXPECT_FALSE (panel.isTimerRunning());

        std::vector<float> cycle;
        // Reads the cycle back from the stored property, so what is tested is what the patch
        // holds, not the panel's copy.
        ASSERT_TRUE (NoiseSources::decodeCycle (p.apvts.state.getProperty ("noiseCustom").toString(), cycle));
        ASSERT_EQ (cycle.size(), 2048u);
        float peak = 0.0f;
        for (auto x : cycle)
            peak = std::max (peak, std::abs (x));
        EXPECT_NEAR (peak, c.expectedPeak, 1.0e-4f) << c.amplitude;
        EXPECT_EQ (rawParam (p, "noiseType"), 5.0f);
        EXPECT_EQ (rawParam (p, "noiseOn"), 1.0f);
    }
}

// The inner scope destroys the panel while the processor lives on. The message loop doesn't run in
// between, so the timer can't fire and the edit can only have been applied by the panel's
// destruction.
TEST (WavetableEditorPanel, DestroyingThePanelAppliesAPendingEdit)
{
    TavrinAudioProcessor p;
    {
        PanelRig rig (p);
        rig.panel.setTable ({ sineFrame() }, "Lost");
        rig.panel.frameEdited (true);
        EXPECT_TRUE (rig.panel.isTimerRunning());
    }
    EXPECT_EQ (p.oscillatorContent().getTableName (0), "Lost (edited)");
}

} // namespace wavetableEditorPanelTest

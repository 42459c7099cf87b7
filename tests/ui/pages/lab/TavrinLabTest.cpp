// The Lab panel: layout, modes, the reset after a preset load or a host state restore (shown
// or hidden), ORIGINAL and the picture (tavrin-lab-shots/panel-*.png in the temp folder).

#include "presets/PresetManager.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedContentRoot.h"
#include "ui/pages/lab/DnaView.h"
#include "ui/pages/lab/LightView.h"

#include <gtest/gtest.h>

#include <thread>

namespace tavrinLabTest
{

namespace
{
    juce::File shotFolder()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavrin-lab-shots");
    }

    // Members are built from top to bottom and destroyed in reverse. The content root therefore
    // stands before the processor is constructed, and the Lab goes before the processor it refers
    // to. Keep that order when adding members.
    struct TavrinLabFixture : ::testing::Test
    {
        ScopedContentRoot root { "TavrinLab", "root" };
        TavrinAudioProcessor processor;
        TavrinLab lab { processor };
        PresetManager& presets = PresetManager::of (processor);

        // The layout numbers in the tests below are worked out from this 600 by 400 size.
        TavrinLabFixture() { lab.setBounds (0, 0, 600, 400); }

        /** Moves every setting the reset covers away from its start value. */
        void disturb()
        {
            // Each value set here differs from the one expectStartState() asks for, so a setting
            // the reset missed shows up as a failure there. A new setting covered by the reset
            // needs a line in both methods.
            auto& dna = lab.getDnaView();
            dna.tree.startTree();
            dna.tree.setAiMode (4);
            dna.amountSlider.setValue (0.9f);
            // The synchronous notification runs the button handlers at once. expectStartState()
            // looks at both the buttons and the flags in the tree, so the two must have moved
            // together.
            for (juce::Button* b : std::initializer_list<juce::Button*> { &dna.lockButtons[1], &dna.envButton, &dna.keysButton,
                                                                          &dna.audioButton, &dna.evolveButton })
                b->setToggleState (true, juce::sendNotificationSync);
            // Set apart from the loop above because the tree is on at the start: its disturbed
            // value is off.
            dna.onButton.setToggleState (false, juce::sendNotificationSync);
            dna.fold = 0.7f;
            // Target and current angle are both moved. With just one of them changed, a reset that
            // forgot the other would still pass.
            dna.yawTarget = dna.tree.camera.yaw = 2.0f;
            dna.pitchTarget = dna.tree.camera.pitch = 0.9f;

            auto& light = lab.getLightView();
            light.spreadSlider.setValue (0.1f);
            light.intensitySlider.setValue (0.2f);
            light.speedSlider.setValue (0.9f);
            light.lightPos = 0.9f;
            light.driftPhase = 0.7f;
            light.autoWire();
            // The switch is also kept in the processor's state as "labLightOn", which is why
            // expectStartState() reads that property as well as the view.
            light.setOn (false);
            lab.setMode (1);
        }

        void expectStartState()
        {
            auto& dna = lab.getDnaView();
            EXPECT_TRUE (dna.tree.nodes.empty());
            EXPECT_EQ (dna.tree.aiMode, 0);
            EXPECT_FLOAT_EQ (dna.amountSlider.value, 0.4f);
            EXPECT_FLOAT_EQ (dna.tree.amount, 0.4f);
            // The flags are joined with "or", so a single button left on fails the check; the next
            // line does the same for the tree's own copies.
            EXPECT_FALSE (dna.lockButtons[1].getToggleState() || dna.envButton.getToggleState() || dna.keysButton.getToggleState()
                          || dna.audioButton.getToggleState() || dna.evolveButton.getToggleState());
            EXPECT_FALSE (dna.tree.locks[1] || dna.tree.envOn || dna.tree.keysOn || dna.tree.audioOn || dna.tree.evolveOn);
            EXPECT_TRUE (dna.tree.on);
            EXPECT_EQ (dna.fold, 0.0f);
            EXPECT_FLOAT_EQ (dna.yawTarget, 0.5f);
            EXPECT_FLOAT_EQ (dna.tree.camera.yaw, 0.5f);
            EXPECT_FLOAT_EQ (dna.pitchTarget, 0.22f);
            EXPECT_FLOAT_EQ (dna.tree.camera.pitch, 0.22f);

            auto& light = lab.getLightView();
            EXPECT_FLOAT_EQ (light.spreadSlider.value, 0.35f);
            EXPECT_FLOAT_EQ (light.intensitySlider.value, 0.85f);
            EXPECT_FLOAT_EQ (light.speedSlider.value, 0.3f);
            EXPECT_FLOAT_EQ (light.lightPos, 0.5f);
            EXPECT_FLOAT_EQ (light.driftPhase, 0.25f);
            EXPECT_EQ (light.statusTime, 0.0f);
            EXPECT_TRUE (light.isOn());
            EXPECT_FALSE (light.driftButton.getToggleState());
            // Read with a default of true, so the property may be either absent or stored as on.
            EXPECT_TRUE ((bool) processor.apvts.state.getProperty ("labLightOn", true));
            EXPECT_EQ (lab.getMode(), 0);
        }
    };
}

using TavrinLabPanel = TavrinLabFixture;

TEST_F (TavrinLabPanel, LayoutShrinksTheButtonsInNarrowPanels)
{
    // DNA ends at 127 + 70 = 197 and LIGHT starts 6 pixels later at 203. The views keep 9 pixels
    // free at the sides and the bottom: 600 - 2 * 9 = 582 wide and 400 - 36 - 9 = 355 high.
    EXPECT_EQ (lab.getDnaButton().getBounds(), juce::Rectangle<int> (127, 9, 70, 22));
    EXPECT_EQ (lab.getLightButton().getBounds(), juce::Rectangle<int> (203, 9, 70, 22));
    EXPECT_EQ (lab.getDnaView().getBounds(), juce::Rectangle<int> (9, 36, 582, 355));
    EXPECT_EQ (lab.getLightView().getBounds(), lab.getDnaView().getBounds());

    // Width of the panel, then the expected widths of DNA and LIGHT. With 9 pixels free on the
    // right, 282 is the narrowest panel with both in full (203 + 70 + 9). At 242 LIGHT gets 242 -
    // 9 - 203 = 30, at 186 DNA gets 186 - 9 - 127 = 50 and LIGHT nothing, and below that neither
    // has room.
    const std::vector<std::tuple<int, int, int>> widths { { 282, 70, 70 }, { 242, 70, 30 }, { 186, 50, 0 }, { 100, 0, 0 }, { 10, 0, 0 } };
    for (const auto& [width, dna, light] : widths)
    {
        // A height of 30 is less than the 36 above the views, so an unchecked subtraction would
        // give 30 - 36 - 9 = -15. The views must stop at zero, and painting has to cope with such
        // empty areas.
        lab.setBounds (0, 0, width, 30);
        EXPECT_EQ (lab.getDnaButton().getWidth(), dna) << width;
        EXPECT_EQ (lab.getLightButton().getWidth(), light) << width;
        EXPECT_GE (lab.getDnaView().getHeight(), 0);
        GuiTest::paintToImage (lab);
    }

    EXPECT_EQ (lab.getDnaButton().getTooltip(), "DNA: breed two sounds into six children");
    EXPECT_EQ (lab.getLightButton().getTooltip(),
               "LIGHT: a prism splits light into six rays, one per macro; move the light to morph the sound");
}

TEST_F (TavrinLabPanel, ModeButtonsSwitchTheViews)
{
    EXPECT_EQ (lab.getMode(), 0);
    EXPECT_TRUE (lab.getDnaView().isVisible());
    EXPECT_FALSE (lab.getLightView().isVisible());
    EXPECT_TRUE (lab.getDnaButton().getToggleState());

    lab.getLightButton().setToggleState (true, juce::sendNotificationSync); // as a click does
    EXPECT_EQ (lab.getMode(), 1);
    EXPECT_TRUE (lab.getLightView().isVisible());
    EXPECT_FALSE (lab.getDnaView().isVisible());
    EXPECT_FALSE (lab.getDnaButton().getToggleState());

    // Clicking the lit button keeps its mode.
    lab.getLightButton().setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (lab.getMode(), 1);
    EXPECT_TRUE (lab.getLightButton().getToggleState());

    // Modes out of range are clamped to the nearest valid one: 7 becomes 1 and -2 becomes 0.
    lab.setMode (7);
    EXPECT_EQ (lab.getMode(), 1);
    lab.setMode (-2);
    EXPECT_EQ (lab.getMode(), 0);
}

TEST_F (TavrinLabPanel, APresetLoadResetsTheLabOnceWhileHidden)
{
    disturb();
    // The load raises loadCount. The Lab notices on its next timerCallback(), called by hand here,
    // that the count differs from the one it remembers.
    presets.initSound (true);
    lab.timerCallback(); // hidden: a headless panel is never showing
    expectStartState();
    EXPECT_EQ (lab.presetLoadCount, presets.loadCount.load());

    // Only once: later frames leave new settings alone.
    lab.getLightView().spreadSlider.setValue (0.6f);
    // Mode 1 and a spread of 0.6 both differ from the start state, so a second reset would show in
    // either.
    lab.setMode (1);
    lab.timerCallback();
    EXPECT_FLOAT_EQ (lab.getLightView().spreadSlider.value, 0.6f);
    EXPECT_EQ (lab.getMode(), 1);
}

TEST_F (TavrinLabPanel, AHostStateRestoreResetsTheLabButARefusedChunkDoesNot)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    // Makes sure there is real content before a byte of it is changed below.
    ASSERT_GT (chunk.getSize(), 8u);

    disturb();
    const int loads = presets.loadCount.load();

    // A refused chunk applies nothing, so the Lab keeps its settings.
    auto badMagic = chunk;
    // Exclusive-or with a value other than zero changes the byte whatever it held, so the first
    // byte is certain to be wrong.
    static_cast<char*> (badMagic.getData())[0] ^= 0x55;
    processor.setStateInformation (badMagic.getData(), (int) badMagic.getSize());
    lab.timerCallback();
    EXPECT_EQ (presets.loadCount.load(), loads);
    EXPECT_EQ (lab.getMode(), 1);
    EXPECT_FALSE (lab.getLightView().isOn());

    // The host reloading a song: the hidden panel resets on its next frame.
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // One restore counts as exactly one load. The chunk was taken before disturb(), so the
    // switches it brings back are those of the start state.
    EXPECT_EQ (presets.loadCount.load(), loads + 1);
    lab.timerCallback();
    expectStartState();
}

TEST_F (TavrinLabPanel, AHostStateRestoreKeepsTheLightAndDnaSwitchesItRestored)
{
    // The song the host restores has the light and the tree switched off.
    lab.getLightView().setOn (false);
    // Both switches go into the processor's state, so they must be set before the chunk is taken.
    lab.getDnaView().tree.setOn (false);
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    disturb();
    // disturb() leaves both switches off, which is also what the chunk holds. Turning them on
    // first means that the off seen afterwards can only come from the restore.
    lab.getLightView().setOn (true);
    lab.getDnaView().tree.setOn (true);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    lab.timerCallback();

    // The default is true, so a missing property would fail here: the restored state must really
    // contain false.
    EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("labLightOn", true));
    EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("labDnaOn", true));
    EXPECT_FALSE (lab.getLightView().isOn());
    EXPECT_FALSE (lab.getDnaView().tree.on);
    // The rest of the Lab starts anew, as for any new sound.
    EXPECT_TRUE (lab.getDnaView().tree.nodes.empty());
    EXPECT_FLOAT_EQ (lab.getLightView().spreadSlider.value, 0.35f);
    EXPECT_EQ (lab.getMode(), 0);

    // A preset load switches both on again.
    presets.initSound (true);
    lab.timerCallback();
    expectStartState();
}

TEST_F (TavrinLabPanel, ARestoreOnAHostThreadBeforeAPanelIsBuiltDoesNotResetTheNewPanel)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    const int loads = presets.loadCount.load();
    disturb();

    std::thread host ([&] { processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    // Joining before the count is read means the restore is complete and the two threads do not
    // touch the processor at once.
    host.join();
    EXPECT_EQ (presets.loadCount.load(), loads + 1);

    // A panel built afterwards takes the count as it stands: its first frames keep its settings.
    TavrinLab fresh { processor };
    fresh.setBounds (0, 0, 600, 400);
    fresh.getLightView().spreadSlider.setValue (0.6f);
    fresh.setMode (1);
    fresh.timerCallback();
    fresh.timerCallback();
    EXPECT_FLOAT_EQ (fresh.getLightView().spreadSlider.value, 0.6f);
    EXPECT_EQ (fresh.getMode(), 1);

    // The panel that was there before the restore does reset.
    lab.timerCallback();
    expectStartState();
}

TEST_F (TavrinLabPanel, OriginalWithoutAFileLoadsInitAndResetsOnlyTheTree)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavrin-lab-original");
    // Clears what an earlier run may have left, so the folder starts empty.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const auto saved = folder.getChildFile ("Kept.tavrin");

    // A stored file loads again.
    ASSERT_TRUE (presets.saveCurrentAs (saved, { "Kept" }));
    // Moved after saving, so the 0 read further down shows that the file's value came back.
    processor.apvts.getParameter ("macro2")->setValueNotifyingHost (0.7f);
    lab.getDnaView().tree.startTree();
    int loads = presets.loadCount.load();
    lab.getDnaView().originalButton.onClick();
    EXPECT_EQ (presets.loadCount.load(), loads + 1);
    EXPECT_EQ (presets.getCurrentPresetFile(), saved);
    EXPECT_FLOAT_EQ (processor.apvts.getParameter ("macro2")->getValue(), 0.0f);
    EXPECT_TRUE (lab.getDnaView().tree.nodes.empty());

    // No file, a deleted file, a folder: Init. Each time only the tree goes.
    const std::vector<juce::String> paths { {}, saved.getFullPathName(), folder.getFullPathName() };
    ASSERT_TRUE (saved.deleteFile());
    for (const auto& path : paths)
    {
        // A name other than "Init", so finding "Init" afterwards proves that the load replaced it.
        processor.apvts.state.setProperty ("presetName", "Mine", nullptr);
        processor.apvts.state.setProperty ("presetFile", path, nullptr);
        lab.getDnaView().tree.startTree();
        lab.getLightView().spreadSlider.setValue (0.6f);
        lab.setMode (1);
        loads = presets.loadCount.load();

        // The reload raises loadCount like any other load, yet the following timerCallback() must
        // not take it for a new sound: spread and mode have to survive it.
        lab.reloadStoredPreset();
        EXPECT_EQ (presets.loadCount.load(), loads + 1) << path;
        EXPECT_EQ (processor.apvts.state.getProperty ("presetName").toString(), "Init") << path;
        EXPECT_TRUE (lab.getDnaView().tree.nodes.empty()) << path;
        lab.timerCallback();
        EXPECT_FLOAT_EQ (lab.getLightView().spreadSlider.value, 0.6f) << path;
        EXPECT_EQ (lab.getMode(), 1) << path;
    }
    folder.deleteRecursively();
}

TEST_F (TavrinLabPanel, PaintsTheFrameInTheModeColour)
{
    const auto dna = GuiTest::paintToImage (lab);
    GuiTest::savePng (dna, shotFolder().getChildFile ("panel-dna.png"));
    lab.setMode (1);
    lab.getLightView().frameUpdate (1.0f, 1.0f / 60.0f, 0.3f);
    const auto light = GuiTest::paintToImage (lab);
    GuiTest::savePng (light, shotFolder().getChildFile ("panel-light.png"));

    // The view frame sits 1.5 pixels outside the views: cyan in DNA mode, gold in LIGHT.
    const auto frameDna = dna.getPixelAt (300, 34), frameLight = light.getPixelAt (300, 34);
    EXPECT_GT (frameDna.getBlue(), frameDna.getRed());
    EXPECT_GT (frameLight.getRed(), frameLight.getBlue());
    // The spectrum mark: red first, purple last.
    EXPECT_GT (dna.getPixelAt (19, 28).getRed(), 200);
    EXPECT_GT (dna.getPixelAt (79, 28).getBlue(), 200);
}

TEST (TavrinLab, StepsEveryFrameOnlyForSoundOrAHandOnIt)
{
    // The sound row gives a huge time since the last hand movement, so level alone must decide it.
    // The two resting rows bracket the time limit between 0.2 and 1.5 seconds, and the last shows
    // that a held button overrides it.
    struct Case { float level; bool over, button; double sinceHand; bool everyFrame; };
    const Case cases[] = {
        { 0.0f, false, false, 0.0, false },    // the mouse elsewhere
        { 0.5f, false, false, 1.0e9, true },   // sound coming out
        { 0.0f, true, false, 0.2, true },      // moving over the Lab
        { 0.0f, true, false, 1.5, false },     // resting on it
        { 0.0f, true, true, 5.0, true },       // a button held on it
    };
    for (const auto& c : cases)
        EXPECT_EQ (TavrinLab::stepsEveryFrame (c.level, c.over, c.button, c.sinceHand), c.everyFrame)
            << c.level << " " << c.over << " " << c.button << " " << c.sinceHand;
}

} // namespace tavrinLabTest

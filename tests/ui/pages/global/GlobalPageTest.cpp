/*
 * Operates the global page's controls and compares what the page shows with the engine settings
 * and the stored preferences. Edits go from a control to the processor or to GlobalPrefs; changes
 * made elsewhere come back through refresh() or timerCallback(), which the tests call directly
 * instead of waiting for a frame. Loading values into the controls must not write them back.
 * Clicks made with triggerClick() are posted, so the message loop has to run before their result
 * is read, while changes sent with sendNotificationSync act at once.
 */
#include "GlobalTestSupport.h"

#include "plugin/settings/EngineSettings.h"
#include "ui/pages/mod/DragTabButton.h"
#include "ui/widgets/DragNumber.h"
#include "ui/widgets/ValueEntry.h"
#include "ui/widgets/ValueField.h"
#include "support/SettingsAccess.h"

namespace globalPageTest
{

namespace
{
    /** Counts the saves of the preferences (their version's moves), for one test. */
    struct PrefsSaves
    {
        // Taken when the object is built, so build it after the fixture and before the action
        // whose saves are to be counted.
        std::uint32_t start = GlobalPrefs::version();
        int count() const { return (int) (GlobalPrefs::version() - start); }
    };

    // Reads the parameter's plain value, not the 0 to 1 form a host sees, so it compares directly
    // with ratios such as 4/3.
    float lfoScale (TavrinAudioProcessor& p) { return p.apvts.getRawParameterValue ("lfoScale")->load(); }
}

TEST (GlobalPage, FreshPreferencesShowTheDefaults)
{
    GlobalPageFixture f ("global-fresh");
    // The expected text of the selected half, in the order of the rows. Later tests rely on these
    // positions: row 3 is the wheel switch, 4 the keyboard shortcuts and 5 the 2D/3D choice.
    const char* const shown[] { "SHOW", "SHOW", "TYPE VALUE", "ON", "OFF", "2D", "OFF" };
    ASSERT_EQ (f.page.switchRows.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
    {
        const auto& control = *f.page.switchRows[i].control;
        EXPECT_EQ (control.options[(size_t) control.getIndex()], shown[i]) << f.page.switchRows[i].label;
    }
    EXPECT_EQ (f.page.switchRows[4].label, "Keyboard shortcuts");
    EXPECT_TRUE (f.page.switchRows[4].control->getTooltip().startsWith ("ON: Tavrin keeps the computer keyboard"));
    EXPECT_TRUE (f.page.switchRows[0].control->getTooltip().isEmpty());
    EXPECT_FALSE (f.page.mpeDefaultBox.getToggleState());
    EXPECT_TRUE (f.page.mpeBendBox.getToggleState());
    EXPECT_FALSE (f.page.qualityLock.getToggleState());
    EXPECT_FALSE (f.page.tuningLock.getToggleState());
    EXPECT_EQ (f.page.voicePresetButton.getButtonText(), "Default");
    // Box ids are the quality plus one, as a ComboBox uses 0 for no selection: id 2 is quality 1.
    EXPECT_EQ (f.page.qualityBox.getSelectedId(), 2);
    EXPECT_EQ (f.page.a4Field->getValue(), 440.0);
    EXPECT_EQ (f.page.tuningButton.getButtonText(), "(none)");
    EXPECT_TRUE (f.page.laneButtons[0]->getToggleState());
    EXPECT_TRUE (f.page.percentButton.getToggleState());
}

TEST (GlobalPage, ASwitchClickSavesItsKeyAndRefreshesBeforeTheSaveReturns)
{
    GlobalPageFixture f ("global-click");
    PrefsSaves saves;
    auto& shortcuts = *f.page.switchRows[4].control;

    // Another preference changed elsewhere but not shown yet: the click's refresh shows it.
    GlobalPrefs::set ([] { auto v = GlobalPrefs::get(); v.prefWheel = false; return v; }());
    // The switch still shows ON, because set() does not refresh the page. It does not move the
    // version either, which is why the count after the click is 1 and not 2.
    ASSERT_EQ (f.page.switchRows[3].control->getIndex(), 1);

    // The switch is 200 wide, so x = 150 is its right half, ON.
    f.click (shortcuts, { 150.0f, 14.0f });
    EXPECT_EQ (saves.count(), 1);
    EXPECT_TRUE (GlobalPrefs::get().prefShortcuts);
    EXPECT_EQ (f.settings.read ("prefShortcuts"), "1");
    // No timer call was made in between: the click itself has refreshed the other rows by the time
    // it returns.
    EXPECT_EQ (f.page.switchRows[3].control->getIndex(), 0);

    // The selected half again: nothing saved.
    f.click (shortcuts, { 150.0f, 14.0f });
    EXPECT_EQ (saves.count(), 1);

    // Tick boxes and locks store theirs the same way.
    f.page.mpeDefaultBox.triggerClick();
    f.page.qualityLock.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (GlobalPrefs::get().prefMpeDefault);
    EXPECT_TRUE (GlobalPrefs::get().prefLockQuality);
    EXPECT_EQ (f.settings.read ("prefLockQuality"), "1");
}

TEST (GlobalPage, PreferenceChangesFromElsewhereShowAtTheNextFrame)
{
    GlobalPageFixture f ("global-elsewhere");
    auto values = GlobalPrefs::get();
    values.prefDefault3D = true;
    values.prefLockTuning = true;
    values.prefMpeBendX = false;
    GlobalPrefs::save (values);
    EXPECT_FALSE (f.page.tuningLock.getToggleState()) << "not before the frame";
    // Stands for one animation frame, in which the page notices the new preferences and reloads
    // its controls.
    f.page.timerCallback();
    EXPECT_EQ (f.page.switchRows[5].control->getIndex(), 1);
    EXPECT_TRUE (f.page.tuningLock.getToggleState());
    EXPECT_FALSE (f.page.mpeBendBox.getToggleState());
}

TEST (GlobalPage, RandomFieldsEditTheVoiceControlAndMarkThePresetName)
{
    GlobalPageFixture f ("global-random");
    auto& detune = *f.page.randomFields[1];
    // The field steps by 0.1, so 12.34 is stored and shown as 12.3.
    detune.setValue (12.34, juce::sendNotificationSync);
    EXPECT_NEAR (f.processor.getEngineSettings().getVoiceControl().r[1], 12.3f, 1.0e-3f);
    EXPECT_EQ (detune.valueText(), "12.3 ct");
    EXPECT_EQ (f.page.voicePresetButton.getButtonText(), "Default *");

    f.page.randomFields[0]->setValue (0.25, juce::sendNotificationSync);
    EXPECT_EQ (f.page.randomFields[0]->valueText(), "25%");
    // This field has not been touched: at its default it shows a dash in place of a number.
    EXPECT_EQ (f.page.randomFields[2]->valueText(), juce::String::fromUTF8 ("\xe2\x80\x94"));

    // Showing the page again shows the bare name and writes nothing back.
    const auto stored = f.processor.apvts.state.getProperty ("voiceCtl").toString();
    // refresh() takes the star off the name but must leave the stored text alone. A write-back
    // would show up as a change of the voiceCtl property.
    f.page.refresh();
    EXPECT_EQ (f.page.voicePresetButton.getButtonText(), "Default");
    EXPECT_EQ (f.processor.apvts.state.getProperty ("voiceCtl").toString(), stored);
    EXPECT_NEAR (f.page.randomFields[1]->getValue(), 12.3, 1.0e-3);

    // Source toggles and grid edits mark it too.
    f.page.sourceToggles[4].triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (f.processor.getEngineSettings().getVoiceControl().t[4]);
    EXPECT_EQ (f.page.voicePresetButton.getButtonText(), "Default *");
    f.page.refresh();
    EXPECT_FALSE (f.page.sourceToggles[4].getToggleState());
    // Applies the menu's result directly, so no menu has to open. Coming after the refresh that
    // removed the star, it shows that a grid edit sets it again by itself.
    f.page.slotGrid.applyMenuResult (VoiceSlotGrid::rampUp, 1);
    EXPECT_EQ (f.page.voicePresetButton.getButtonText(), "Default *");
}

TEST (GlobalPage, RefreshWritesNothingBackIntoTheProcessor)
{
    GlobalPageFixture f ("global-guard");
    // These values differ from the defaults (quality 1, A4 at 440), so a control that wrote its
    // old value back during the refresh would be caught.
    f.processor.getEngineSettings().setQuality (0);
    f.processor.getEngineSettings().setA4 (432.0);
    VoiceCtl settings;
    settings.r[3] = 0.5f;
    f.processor.getEngineSettings().setVoiceControl (settings);

    // A deep copy is needed: a plain ValueTree copy refers to the same data and would compare
    // equal whatever refresh() did.
    const auto before = f.processor.apvts.state.createCopy();
    f.page.refresh();
    EXPECT_TRUE (f.processor.apvts.state.isEquivalentTo (before));
    EXPECT_EQ (f.page.qualityBox.getSelectedId(), 1);
    EXPECT_EQ (f.page.a4Field->valueText(), "432.0 Hz");
    EXPECT_EQ (f.page.randomFields[3]->valueText(), "50%");
    // The flag is raised during a refresh and must be down again afterwards.
    EXPECT_FALSE (f.page.refreshing);
}

TEST (GlobalPage, RateModeSnapsTheLfoScaleAndPercentKeepsIt)
{
    GlobalPageFixture f ("global-rate");
    // 1.3 is not one of the rate steps. Switching to rate mode moves it to the near 4/3, which the
    // field shows as 1.33.
    f.processor.getEngineSettings().setLfoScale (1.3f);
    f.page.rateButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (f.processor.getEngineSettings().isLfoRateOption());
    EXPECT_NEAR (lfoScale (f.processor), 4.0f / 3.0f, 2.0e-3f);
    EXPECT_EQ (f.page.lfoScaleField->valueText(), "1.33");

    double typed = 0.0;
    // In rate mode typed text is the ratio itself: "1.5" means 1.5.
    EXPECT_TRUE (ValueEntryListener::parseTyped (*f.page.lfoScaleField, "1.5", typed));
    EXPECT_NEAR (typed, 1.5, 1.0e-6);
    // Dragging is held to the steps as well, so 1.9 goes to 2; in percent mode below, the same 1.9
    // passes unchanged.
    EXPECT_NEAR (f.page.lfoScaleField->snapValue (1.9, juce::Slider::notDragging), 2.0, 1.0e-9);

    f.page.percentButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (f.processor.getEngineSettings().isLfoRateOption());
    // Going back to percent does not restore the 1.3 from before the snap. The scale stays at 4/3
    // and merely reads 133%.
    EXPECT_NEAR (lfoScale (f.processor), 4.0f / 3.0f, 2.0e-3f);
    EXPECT_EQ (f.page.lfoScaleField->valueText(), "133%");
    EXPECT_NEAR (f.page.lfoScaleField->snapValue (1.9, juce::Slider::notDragging), 1.9, 1.0e-9);
    EXPECT_EQ (f.page.envScaleField->valueText(), "100%");
}

TEST (GlobalPage, QualityClassicSmoothingAndA4ReachTheProcessorAndTheScreens)
{
    GlobalPageFixture f ("global-quality");
    // A fresh page already has id 2, so this confirms the default; the switch to id 3 further down
    // is the real change.
    f.page.qualityBox.setSelectedId (2, juce::sendNotificationSync);
    f.page.classicBox.triggerClick();
    f.page.smoothingBox.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (f.processor.getEngineSettings().getQuality(), 1);
    EXPECT_TRUE (f.processor.getEngineSettings().isClassicMode());
    EXPECT_TRUE (f.processor.getEngineSettings().isNoSmoothing());
    EXPECT_TRUE ((bool) f.processor.apvts.state.getProperty ("engNoSmooth"));

    f.page.a4Field->setValue (432.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (f.processor.getEngineSettings().getA4(), 432.0);
    EXPECT_EQ (f.page.a4Field->valueText(), "432.0 Hz");

    f.page.qualityBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (f.processor.getEngineSettings().getQuality(), 2);

    // Out-of-range state values are shown clamped.
    EngineSettingsAccess::quality (f.processor.getEngineSettings()).store (9);
    f.page.refresh();
    EXPECT_EQ (f.page.qualityBox.getSelectedId(), 3);
    GuiTest::paintToImage (f.page);
}

TEST (GlobalPage, LockedQualitySurvivesAPresetLoad)
{
    GlobalPageFixture f ("global-lock");
    TavrinAudioProcessor source;
    source.getEngineSettings().setQuality (0);
    source.getEngineSettings().setClassicMode (false);
    source.getEngineSettings().setA4 (450.0);
    // A snapshot taken after the three settings, used twice below: once against the closed lock
    // and once with it open.
    const auto preset = source.apvts.copyState();

    // Quality, classic mode and smoothing are set to the opposite of what the preset holds, so
    // that surviving the load can be told apart from being loaded.
    f.page.qualityBox.setSelectedId (3, juce::sendNotificationSync);
    f.page.classicBox.triggerClick();
    f.page.smoothingBox.triggerClick();
    f.page.qualityLock.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (GlobalPrefs::get().prefLockQuality);

    // The quality lock covers all three engine settings but not the tuning, so from this load just
    // A4 = 450 gets through.
    f.processor.applyState (preset, true);
    f.page.timerCallback();
    EXPECT_EQ (f.page.qualityBox.getSelectedId(), 3);
    EXPECT_TRUE (f.page.classicBox.getToggleState());
    EXPECT_TRUE (f.page.smoothingBox.getToggleState());
    EXPECT_NEAR (f.page.a4Field->getValue(), 450.0, 1.0e-9);   // the A4 lock is open

    // A second click opens the lock. The same preset now takes effect: quality 0 shows as id 1,
    // and both boxes are cleared.
    f.page.qualityLock.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    f.processor.applyState (preset, true);
    f.page.timerCallback();
    EXPECT_EQ (f.page.qualityBox.getSelectedId(), 1);
    EXPECT_FALSE (f.page.classicBox.getToggleState());
    EXPECT_FALSE (f.page.smoothingBox.getToggleState());
}

TEST (GlobalPage, ModOneSelectsItsLaneOrStartsItsSourceDrag)
{
    GlobalPageFixture f ("global-modone");
    // Casting to a reference makes a button of another type throw here instead of giving a null
    // pointer.
    auto& mod1 = dynamic_cast<DragTabButton&> (*f.page.laneButtons[4]);
    // mouseDown is protected in juce::Button but public in Component, so it is called through the
    // base; the call still reaches the button's override.
    auto& mod1Component = static_cast<juce::Component&> (mod1);
    std::vector<int> dragged;
    // Replaces the real drag start with a recorder, so the test sees which source would be dragged
    // without starting a drag.
    mod1.startDrag = [&] (juce::Component*, int source) { dragged.push_back (source); };
    const juce::Point<float> from (20.0f, 16.0f);

    mod1Component.mouseDown (GuiTest::mouse (mod1, from, from));
    // 6 px of travel still counts as a click, 7 px in the second half starts the drag.
    mod1.mouseDrag (GuiTest::mouse (mod1, from.translated (6.0f, 0.0f), from));
    mod1.mouseUp (GuiTest::mouse (mod1, from.translated (6.0f, 0.0f), from));
    EXPECT_FALSE (mod1.dragging);
    mod1.triggerClick();   // the click a real release hands to the button
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (f.page.selectedLane, 4);
    EXPECT_EQ (f.page.slotGrid.lane, 4);
    EXPECT_TRUE (dragged.empty());

    // Goes back to lane 0 first, so that a drag that wrongly selected the tab's own lane 4 would
    // be noticed.
    f.page.selectLane (0);
    mod1Component.mouseDown (GuiTest::mouse (mod1, from, from));
    mod1.mouseDrag (GuiTest::mouse (mod1, from.translated (7.0f, 0.0f), from));
    mod1.mouseUp (GuiTest::mouse (mod1, from.translated (7.0f, 0.0f), from));
    // The drag is started once, with the source of this tab, 76. The next tab carries 77.
    EXPECT_EQ (dragged, std::vector<int> { 76 });
    EXPECT_EQ (f.page.selectedLane, 0);
    EXPECT_EQ (dynamic_cast<DragTabButton&> (*f.page.laneButtons[5]).source, 77);

    // The lane survives a refresh.
    f.page.selectLane (2);
    f.page.refresh();
    EXPECT_EQ (f.page.selectedLane, 2);
    EXPECT_TRUE (f.page.laneButtons[2]->getToggleState());
    EXPECT_FALSE (f.page.laneButtons[0]->getToggleState());
}

TEST (GlobalPage, LayoutFollowsTheSectionRules)
{
    GlobalPageFixture f ("global-layout");
    const auto& p = f.page;
    // The areas form three columns with gaps of 10: 0 to 440, 450 to 1100 and 1110 to 1580. They
    // all end at 706, for instance 586 + 10 + 110 on the left and 196 + 10 + 150 + 10 + 340 on the
    // right.
    EXPECT_EQ (p.uiArea, juce::Rectangle<int> (0, 0, 440, 586));
    EXPECT_EQ (p.mpeArea, juce::Rectangle<int> (0, 596, 440, 110));
    EXPECT_EQ (p.voiceArea, juce::Rectangle<int> (450, 0, 650, 706));
    EXPECT_EQ (p.qualityArea, juce::Rectangle<int> (1110, 0, 470, 196));
    EXPECT_EQ (p.tuningArea, juce::Rectangle<int> (1110, 206, 470, 150));
    EXPECT_EQ (p.aboutArea, juce::Rectangle<int> (1110, 366, 470, 340));

    // The 28 px control is centred in a row of 64 that starts at 46, which puts it at y = 64. It
    // ends at x = 424, 16 px inside the area.
    EXPECT_EQ (p.switchRows[0].control->getBounds(), juce::Rectangle<int> (224, 46 + (64 - 28) / 2, 200, 28));
    EXPECT_EQ (p.mpeBendBox.getHeight(), 22);
    EXPECT_EQ (p.sourceToggles[4].getRight(), p.voiceArea.getRight() - 18 - 2);
    EXPECT_EQ (p.saveVoiceButton.getBounds(), juce::Rectangle<int> (468, 48, 60, 30));
    // The last field of the voice section ends 18 px above the area's bottom edge, the same inset
    // the save button has on the left (468 = 450 + 18).
    EXPECT_EQ (p.envScaleField->getBottom(), 706 - 18);
    EXPECT_EQ (p.slotGrid.getY(), 48 + 30 + 36);
    // This makes 364, so the grid covers y from 114 to 478.
    EXPECT_EQ (p.slotGrid.getHeight(), 6 * 54 + 40);
    EXPECT_EQ (p.qualityBox.getBounds(), juce::Rectangle<int> (1168, 48, 150, 34));
    EXPECT_EQ (p.tuningButton.getX(), p.a4Field->getRight() + 80);

    // Small sizes give no negative rectangles.
    for (const auto size : { juce::Point<int> (0, 0), { 300, 90 }, { 900, 200 } })
    {
        // These sizes are far below the 1580 by 706 of the full layout: 300 is narrower than the
        // first column and 900 ends inside the second. Widths and heights must stop at zero, and
        // painting has to cope with the empty areas.
        f.page.setSize (size.x, size.y);
        for (auto* c : f.page.getChildren())
            EXPECT_GE (juce::jmin (c->getWidth(), c->getHeight()), 0);
        GuiTest::paintToImage (f.page);
    }
}

} // namespace globalPageTest

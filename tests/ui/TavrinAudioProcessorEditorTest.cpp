/*
 * Drives a real editor on a real processor and checks what a user, a host or a stored state would
 * make of it: restored view and scale, layout, view switches, shortcuts, undo history, menus,
 * painting and closing. Many cases go through an EditorFixture, whose open() gives an editor on
 * its processor and whose close() ends it, so the processor's state outlives several editors.
 * Callbacks, timers and mouse events are mostly called by hand, which keeps the checks
 * synchronous; where JUCE delivers by message, the loop is run first. Theme, frame rate and the
 * frame clock are shared by the process, so cases that change them put them back through scoped
 * helpers or by hand.
 */
#include "factory/FactoryPresetUpkeep.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/settings/EngineSettings.h"
#include "ui/EditorTestSupport.h"

#include "platform/PresetFolders.h"
#include "support/GuiTestSupport.h"
#include "ui/pages/arp/ArpKnob.h"
#include "ui/pages/lab/DnaView.h"
#include "ui/FrameClock.h"
#include "ui/look/Textures.h"

#include "ui/ScreenFit.h"

#include <gtest/gtest.h>

#include <thread>

namespace tavrinAudioProcessorEditorTest
{

// The look-and-feel is looked up through getLookAndFeel() with a dynamic_cast, so a fallback to
// JUCE's default look gives a null pointer and fails. It is checked in all themes, the two colours
// in theme 0.
TEST (TavrinAudioProcessorEditor, OwnsTheLookAndFeelAndPaintsTheThemesBackground)
{
    ScopedEditorFolders folders ("lookandfeel");
    TavrinAudioProcessor processor;

    for (int t = 0; t < numThemes; ++t)
    {
        // Declared before the editor in the loop body, so the editor is destroyed while this theme
        // is still in force.
        const ScopedTheme theme (t);
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_NE (dynamic_cast<TavrinLookAndFeel*> (&editor->getLookAndFeel()), nullptr);

        if (t == 0)
        {
            // At snapshot scale 1 a pixel is one layout unit. The point (800, 62) lies in the gap
            // under the header controls, which end at y 52, and above the pages, which start at y
            // 66; (700, 3) lies above the controls. Both therefore show painted background and no
            // child component.
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            EXPECT_EQ (image.getPixelAt (800, 62), ThemePalette::forTheme (0).background);
            EXPECT_EQ (image.getPixelAt (700, 3), ThemePalette::forTheme (0).header);
        }
    }
}

// Two lives in one folder set. In the first the editor itself has to attach the upkeep; in the
// second one is already there and must be kept, which the comparison of addresses proves, since an
// equal but new object would fail.
TEST (TavrinAudioProcessorEditor, KeepsTheFactorySetOfItsLibraryFromTheFirstScanAndKeepsAGivenUpkeep)
{
    ScopedEditorFolders folders ("factoryupkeep");
    {
        TavrinAudioProcessor processor;
        const TavrinAudioProcessorEditor editor (processor);
        auto& library = PresetManager::of (processor);
        EXPECT_NE (dynamic_cast<FactoryPresetUpkeep*> (library.getFactoryUpkeep()), nullptr);
        library.getPresets();
        // The first scan may still be writing when this line runs, so either the finished version
        // file or a write in progress counts.
        EXPECT_TRUE (getFactoryPresetsFolder().getChildFile (".version").existsAsFile() || library.isWritingFactoryPresets());
    }

    // An upkeep attached before the editor opens (a test's own) stays.
    TavrinAudioProcessor processor;
    // Fetched before the editor is built, because the editor's constructor is what could replace
    // it.
    auto& upkeep = FactoryPresetUpkeep::of (PresetManager::of (processor));
    upkeep.setFactoryWriter ({});
    const TavrinAudioProcessorEditor editor (processor);
    EXPECT_EQ (PresetManager::of (processor).getFactoryUpkeep(), &upkeep);
}

// A plain editor serves as the yardstick. For each name a second editor is opened with that name
// in "uiView", then compared with the first by flags, child count and pixels, so that even a view
// without a flag of its own would show up.
TEST (TavrinAudioProcessorEditor, AStateKeyNamingAViewOpensNothing)
{
    // Names of views the snapshot tool opens: a preset or a host's state carrying them in
    // "uiView" must open no page, menu or window and set up no Lab or cloner state.
    EditorFixture plain ("plainview");
    auto& reference = plain.open();
    const auto referenceImage = reference.createComponentSnapshot (reference.getLocalBounds(), true, 1.0f);
    const auto referenceNodes = reference.modPage.lab.getDnaView().tree.nodes.size();

    for (const auto* view : { "browser", "clip", "pattern", "arp", "lane3", "oscmap-vel", "lab-light", "lfowin", "dna-tree",
                              "cloner-score50", "import-overlay", "preset-menu", "gear-menu" })
    {
        SCOPED_TRACE (view);
        EditorFixture f ("uiview");
        f.state().setProperty ("uiView", view, nullptr);
        auto& e = f.open();
        // Gives anything the constructor posted or put on a timer 200 ms to open before the flags
        // are read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        EXPECT_FALSE (e.browserOpen);
        EXPECT_FALSE (e.clipPageShown);
        EXPECT_FALSE (e.patternPageShown);
        EXPECT_FALSE (e.bottomPanel.arpShown);
        EXPECT_FALSE (e.oscMapWindow.isVisible());
        EXPECT_EQ (e.globalPage.selectedLane, 0);
        EXPECT_EQ (e.modPage.lab.getMode(), 0);
        EXPECT_TRUE (e.modPage.lfoSection.window == nullptr);
        EXPECT_EQ (e.modPage.lab.getDnaView().tree.nodes.size(), referenceNodes);
        EXPECT_FALSE (e.modPage.panel.hasSound());
        EXPECT_FALSE (e.oscPage.panels().front()->fileDragOver);
        EXPECT_EQ (e.getNumChildComponents(), reference.getNumChildComponents());
        // The unknown key is left in the state as it was; ignoring it does not mean removing it.
        EXPECT_EQ (f.state().getProperty ("uiView").toString(), view);

        const auto image = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
        int differing = 0;
        // Stepping by 2 both ways reads a quarter of the pixels, which is enough to catch a page,
        // menu or window and keeps thirteen comparisons short.
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                differing += image.getPixelAt (x, y) != referenceImage.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }
}

// Pins the defaults that apply when the state holds no view properties: page 0, advanced mode and
// 100 %, which is item 3 of the size box. The root keeps the 1600 by 864 layout that the other
// cases measure in.
TEST (TavrinAudioProcessorEditor, WithoutViewStateOpensOscAdvancedAtFullSize)
{
    EditorFixture f ("defaults");
    auto& e = f.open();

    EXPECT_EQ (e.getWidth(), 1600);
    EXPECT_EQ (e.getHeight(), 864);
    EXPECT_EQ (e.root.getBounds(), juce::Rectangle<int> (0, 0, 1600, 864));
    EXPECT_EQ (e.currentPage, 0);
    EXPECT_TRUE (e.oscPage.isVisible());
    EXPECT_TRUE (e.bottomPanel.isVisible());
    EXPECT_TRUE (e.advButton.getToggleState());
    EXPECT_FALSE (e.simpleButton.getToggleState());
    for (auto* panel : e.oscPage.panels())
        EXPECT_TRUE (panel->advanced);
    EXPECT_EQ (e.sizeBox.getText(), "100%");
    EXPECT_EQ (e.sizeBox.getSelectedId(), 3);
}

//==============================================================================
// Restore of the stored view.

TEST (TavrinAudioProcessorEditor, RestoresTheStoredScaleSanitised)
{
    // One stored value with the scale, window size and size box content it must lead to. The value
    // is a var because a state may hold a number or a text.
    struct Case
    {
        juce::var stored;
        float scale;
        int width, height, selectedId;
        const char* text;
    };
    // Sizes are 1600 and 864 times the scale, rounded: 1.37 gives 2192 and 1183.68, so 1184. A
    // value outside the range, such as 3.0 or 0.3, falls back to 1.0 and is not clamped to the
    // nearest limit, and so does a text. 1.1499 is kept as it is but reads 115 %, so item 4 is
    // selected; 137 % matches no item and gives id 0.
    const Case cases[] = {
        { 1.37, 1.37f, 2192, 1184, 0, "137%" },
        { 3.0, 1.0f, 1600, 864, 3, "100%" },
        { 0.3, 1.0f, 1600, 864, 3, "100%" },
        { 1.1499, 1.1499f, 1840, 994, 4, "115%" },
        { 1.2, 1.2f, 1920, 1037, 0, "120%" },
        { 1.5, 1.5f, 2400, 1296, 6, "150%" },
        { "abc", 1.0f, 1600, 864, 3, "100%" },
    };

    for (const auto& c : cases)
    {
        EditorFixture f ("restorescale");
        f.state().setProperty ("uiScale", c.stored, nullptr);
        auto& e = f.open();
        const auto label = c.stored.toString();
        EXPECT_FLOAT_EQ (e.currentScale, c.scale) << label;
        EXPECT_EQ (e.getWidth(), c.width) << label;
        EXPECT_EQ (e.getHeight(), c.height) << label;
        EXPECT_EQ (e.sizeBox.getSelectedId(), c.selectedId) << label;
        EXPECT_EQ (e.sizeBox.getText(), c.text) << label;
        // The cleaned value must also be in the state, so that 3.0 is replaced by 1.0 there and is
        // not saved again with the song.
        EXPECT_NEAR ((double) f.state().getProperty ("uiScale"), c.scale, 1.0e-6) << label;
        // The root stays at the unscaled size at any scale; the scale is a transform on it, so
        // child layout does not depend on it.
        EXPECT_EQ (e.root.getBounds(), juce::Rectangle<int> (0, 0, 1600, 864)) << label;
    }
}

// A page index past the end is clamped to the last page, 9 to 5, and the clamped value is stored.
// The mode is then followed through two reopenings, first as a valid value and then as an unknown
// one.
TEST (TavrinAudioProcessorEditor, ClampsTheStoredPageAndKeepsSimpleModeAcrossReopening)
{
    EditorFixture f ("restorepage");
    f.state().setProperty ("uiPage", 9, nullptr);
    auto& e = f.open();
    EXPECT_EQ (e.currentPage, 5);
    EXPECT_TRUE (e.globalPage.isVisible());
    EXPECT_EQ ((int) f.state().getProperty ("uiPage"), 5);

    e.showPage (0);
    // Setting the toggle without a notification and calling onClick directly runs the callback
    // once and at once, with no message loop.
    e.simpleButton.setToggleState (true, juce::dontSendNotification);
    e.simpleButton.onClick();
    EXPECT_EQ (f.state().getProperty ("uiMode").toString(), "simple");
    f.close();

    auto& again = f.open();
    EXPECT_TRUE (again.simpleButton.getToggleState());
    EXPECT_FALSE (again.advButton.getToggleState());
    for (auto* panel : again.oscPage.panels())
        EXPECT_FALSE (panel->advanced);

    // Written while the editor is still open, so closing must not write the mode back. If it did,
    // "simple" would be restored and the last check, that an unknown mode means advanced, would
    // fail.
    f.state().setProperty ("uiMode", "weird", nullptr);
    f.close();
    EXPECT_TRUE (f.open().advButton.getToggleState());
}

// Goes the whole way a host goes: change page and size in the editor, close it, take the state as
// bytes, give them to a second processor and open an editor there. 115 % of 1600 by 864 is 1840 by
// 993.6, so 994.
TEST (TavrinAudioProcessorEditor, PageAndScaleTravelWithTheSavedState)
{
    EditorFixture f ("statechunk");
    auto& e = f.open();
    e.pageTabs[1].setToggleState (true, juce::dontSendNotification);
    e.pageTabs[1].onClick();
    e.sizeBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (e.getWidth(), 1840);
    f.close();

    juce::MemoryBlock chunk;
    f.processor.getStateInformation (chunk);

    TavrinAudioProcessor restored;
    // Attached before the editor on this processor is built, so that the editor finds an upkeep
    // and keeps it.
    FactoryPresetUpkeep::of (PresetManager::of (restored)).setFactoryWriter ({});
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    TavrinAudioProcessorEditor reopened (restored);
    EXPECT_EQ (reopened.currentPage, 1);
    EXPECT_TRUE (reopened.mixerPage.isVisible());
    EXPECT_EQ (reopened.sizeBox.getText(), "115%");
    EXPECT_EQ (reopened.getWidth(), 1840);
    EXPECT_EQ (reopened.getHeight(), 994);
}

//==============================================================================
// Layout.

TEST (TavrinAudioProcessorEditor, LaysOutTheCanvasAndMakesRoomForTheVuMeterInTheme3)
{
    // The second argument picks theme 0, which has no VU meter, so the first half measures the
    // header without it.
    EditorFixture f ("layout", 0);
    auto& e = f.open();

    // Tabs are 70 wide on a pitch of 74, which leaves 4 between them: tab 5 starts at 310 + 370 =
    // 680 and ends at 750, 14 before the preset bar.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (e.pageTabs[(size_t) i].getBounds(), juce::Rectangle<int> (310 + 74 * i, 14, 70, 30)) << i;
    EXPECT_EQ (e.sizeBox.getBounds(), juce::Rectangle<int> (150, 16, 70, 26));
    EXPECT_EQ (e.themesButton.getBounds(), juce::Rectangle<int> (226, 16, 70, 26));
    EXPECT_EQ (e.presetBar.getBounds(), juce::Rectangle<int> (764, 8, 517, 42));
    EXPECT_EQ (e.outputMeter.getBounds(), juce::Rectangle<int> (1576, 9, 14, 40));
    EXPECT_EQ (e.mainKnob.getBounds(), juce::Rectangle<int> (1524, 6, 48, 46));
    EXPECT_EQ (e.simpleButton.getBounds(), juce::Rectangle<int> (1402, 16, 60, 26));
    EXPECT_EQ (e.advButton.getBounds(), juce::Rectangle<int> (1466, 16, 48, 26));
    EXPECT_EQ (e.redoButton.getBounds(), juce::Rectangle<int> (1332, 16, 28, 26));
    EXPECT_EQ (e.undoButton.getBounds(), juce::Rectangle<int> (1301, 16, 28, 26));
    EXPECT_FALSE (e.vuMeter.isVisible());

    EXPECT_EQ (e.wheelsPanel.getBounds(), juce::Rectangle<int> (10, 780, 118, 76));
    EXPECT_EQ (e.clipKeys.getBounds(), juce::Rectangle<int> (134, 780, 124, 76));
    EXPECT_EQ (e.arpKeys.getBounds(), juce::Rectangle<int> (262, 780, 124, 76));
    EXPECT_EQ (e.keyboardBar.getBounds(), juce::Rectangle<int> (392, 780, 862, 20));
    EXPECT_EQ (e.keyboard.getBounds(), juce::Rectangle<int> (392, 800, 862, 56));
    EXPECT_EQ (e.voicingPanel.getBounds(), juce::Rectangle<int> (1260, 780, 330, 76));
    EXPECT_EQ (e.resizeGrip.getBounds(), juce::Rectangle<int> (1585, 849, 14, 14));
    // The short pages end at 66 + 450 = 516 and the bottom panel starts 8 below, at 524, ending at
    // 772. The tall pages are 706 high and end at the same 772, so they take the bottom panel's
    // place and the two must not be visible together.
    EXPECT_EQ (e.bottomPanel.getBounds(), juce::Rectangle<int> (10, 524, 1580, 248));
    for (juce::Component* c : { (juce::Component*) &e.oscPage, (juce::Component*) &e.patternPage,
                                (juce::Component*) &e.mixerPage, (juce::Component*) &e.fxPage })
        EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (10, 66, 1580, 450));
    for (juce::Component* c : { (juce::Component*) &e.modPage, (juce::Component*) &e.seqPage, (juce::Component*) &e.globalPage,
                                (juce::Component*) &e.presetBrowser, (juce::Component*) &e.clipPage })
        EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (10, 66, 1580, 706));
    EXPECT_EQ (e.waveImportOverlay.getBounds(), juce::Rectangle<int> (0, 0, 1600, 864));
    // Centred across the canvas: (1600 - 1180) / 2 = 210.
    EXPECT_EQ (e.oscMapWindow.getBounds(), juce::Rectangle<int> (210, 128, 1180, 380));
    // The grip lies above everything but the always-on-top import overlay.
    for (int i = e.root.getIndexOfChildComponent (&e.resizeGrip) + 1; i < e.root.getNumChildComponents(); ++i)
        EXPECT_TRUE (e.root.getChildComponent (i)->isAlwaysOnTop()) << i;

    // The meter is 78 wide and takes a gap of 8, so the mode, undo and redo buttons move left by
    // 86, for example 1402 to 1316. The preset bar keeps its left edge and gives up the same 86,
    // from 517 to 431, which keeps the gap of 20 before the undo button.
    e.setTheme (3);
    EXPECT_TRUE (e.vuMeter.isVisible());
    EXPECT_EQ (e.vuMeter.getBounds(), juce::Rectangle<int> (1438, 6, 78, 46));
    EXPECT_EQ (e.simpleButton.getBounds(), juce::Rectangle<int> (1316, 16, 60, 26));
    EXPECT_EQ (e.advButton.getBounds(), juce::Rectangle<int> (1380, 16, 48, 26));
    EXPECT_EQ (e.redoButton.getBounds(), juce::Rectangle<int> (1246, 16, 28, 26));
    EXPECT_EQ (e.undoButton.getBounds(), juce::Rectangle<int> (1215, 16, 28, 26));
    EXPECT_EQ (e.presetBar.getBounds(), juce::Rectangle<int> (764, 8, 431, 42));

    // Going back must undo the shift, so a layout that only reacts when the meter appears would
    // fail here.
    e.setTheme (1);
    EXPECT_FALSE (e.vuMeter.isVisible());
    EXPECT_EQ (e.presetBar.getWidth(), 517);
}

// Key positions are in the root's unscaled units, so the same numbers must hold at any scale. The
// scales include both limits, 0.5 and 2.0, and one that is no menu item.
TEST (TavrinAudioProcessorEditor, KeyboardShowsKeys21To108AtEveryScale)
{
    EditorFixture f ("keyboard");
    auto& e = f.open();

    for (const auto scale : { 0.5f, 0.75f, 1.0f, 1.37f, 2.0f })
    {
        e.setInterfaceScale (scale);
        EXPECT_EQ (e.keyboard.getRangeStart(), 21) << scale;
        EXPECT_EQ (e.keyboard.getRangeEnd(), 108) << scale;
        EXPECT_EQ (e.keyboard.getLowestVisibleKey(), 21) << scale;
        // Keys 21 to 108 hold 52 white keys, so each is 862 / 52, about 16.58, wide.
        EXPECT_FLOAT_EQ (e.keyboard.getKeyWidth() * 52.0f, 862.0f) << scale;
        EXPECT_FLOAT_EQ (e.keyboard.getKeyStartPosition (21), 0.0f) << scale;
        // The last white key ends at the keyboard's right edge, so nothing needs scrolling.
        EXPECT_NEAR (e.keyboard.getKeyStartPosition (108) + e.keyboard.getKeyWidth(), 862.0f, 0.01f) << scale;
        EXPECT_EQ (e.keyboard.getWidth(), 862) << scale;
    }
}

//==============================================================================
// Views.

namespace
{
    /** What one view shows, read off the editor. */
    struct ViewState
    {
        // The expected rows of the scenario table fill these fields by position, so their order is
        // part of the table. A new field also has to be added to the comparison and to the
        // printing below, or a difference in it goes unseen.
        int page = 0;
        bool browser = false, clip = false, pattern = false, arp = false, bottom = false;
        int visiblePage = -1;   ///< the one visible page, -1 for none, -2 for several
        int litTab = -1;        ///< the one lit tab, -1 for none, -2 for several
        bool arpLit = false, clipLit = false, modeButtons = false;

        bool operator== (const ViewState& o) const
        {
            return page == o.page && browser == o.browser && clip == o.clip && pattern == o.pattern && arp == o.arp
                && bottom == o.bottom && visiblePage == o.visiblePage && litTab == o.litTab && arpLit == o.arpLit
                && clipLit == o.clipLit && modeButtons == o.modeButtons;
        }
    };

    // GoogleTest finds this operator through the type's namespace and prints both states with it
    // when a comparison fails.
    std::ostream& operator<< (std::ostream& os, const ViewState& v)
    {
        return os << "page " << v.page << " browser " << v.browser << " clip " << v.clip << " pattern " << v.pattern
                  << " arp " << v.arp << " bottom " << v.bottom << " visiblePage " << v.visiblePage << " litTab " << v.litTab
                  << " arpLit " << v.arpLit << " clipLit " << v.clipLit << " modeButtons " << v.modeButtons;
    }

    // Reduces the editor to a ViewState and, on the way, checks that the editor's flags, its
    // components and the stored page agree. Since the scenarios all read their result here, these
    // agreements are checked after every one of them.
    ViewState read (TavrinAudioProcessorEditor& e)
    {
        ViewState v;
        v.page = e.currentPage;
        // Flag and component are combined, so a view counts as open only if both say so.
        // isVisible() is a component's own switch and ignores its parents: the arpeggiator panel
        // can count as shown while the bottom panel around it is hidden.
        v.browser = e.browserOpen && e.presetBrowser.isVisible();
        v.clip = e.clipPageShown && e.clipPage.isVisible();
        v.pattern = e.patternPageShown && e.patternPage.isVisible();
        v.arp = e.bottomPanel.arpShown && e.bottomPanel.arpPanel.isVisible();
        v.bottom = e.bottomPanel.isVisible();
        // The order is that of the tabs and of the stored page index, so position i here and tab i
        // below mean the same page.
        const juce::Component* pages[] = { &e.oscPage, &e.mixerPage, &e.modPage, &e.fxPage, &e.seqPage, &e.globalPage };
        for (int i = 0; i < 6; ++i)
        {
            // The first hit stores its index and a further one turns it into -2. With pages 1 and
            // 3 visible the value goes -1, 1, -2, and a third leaves it at -2, so two visible
            // pages can't pass for one.
            if (pages[i]->isVisible())
                v.visiblePage = v.visiblePage == -1 ? i : -2;
            if (e.pageTabs[(size_t) i].getToggleState())
                v.litTab = v.litTab == -1 ? i : -2;
        }
        v.arpLit = e.arpKeys.panelOpen;
        v.clipLit = e.clipKeys.panelOpen;
        v.modeButtons = e.simpleButton.isVisible() && e.advButton.isVisible();
        // The flags and the components agree.
        EXPECT_EQ (e.browserOpen, e.presetBrowser.isVisible());
        EXPECT_EQ (e.clipPageShown, e.clipPage.isVisible());
        EXPECT_EQ (e.patternPageShown, e.patternPage.isVisible());
        EXPECT_EQ ((int) e.processor.apvts.state.getProperty ("uiPage"), e.currentPage);
        return v;
    }

    // The command modifier is Ctrl on Windows and Linux and Cmd on macOS. The text character is 0,
    // so a handler has to go by key code and modifiers.
    juce::KeyPress ctrl (int key, int extra = 0)
    {
        return juce::KeyPress (key, juce::ModifierKeys (juce::ModifierKeys::commandModifier | extra), 0);
    }

    /** A click on page tab i through its button: the radio group switches the lit tab off
        (which gets a click message too), then lights this one and runs its callback. */
    void clickTab (TavrinAudioProcessorEditor& e, int i)
    {
        // triggerClick() only posts the click, so the loop has to run before the caller reads the
        // result.
        e.pageTabs[(size_t) i].triggerClick();
        GuiTest::pump (10);
    }
}

TEST (TavrinAudioProcessorEditor, ViewSwitchesKeepTheirInvariants)
{
    // { page, browser, clip, pattern, arp, bottom, visiblePage, litTab, arpLit, clipLit, modeButtons }
    struct Scenario
    {
        // Printed when the comparison fails, as the table row can't be told from a line number
        // inside the loop.
        const char* name;
        int startPage;
        std::function<void (TavrinAudioProcessorEditor&)> steps;
        ViewState expected;
    };

    // Rules that run through the table: the bottom panel shows on pages 0, 1 and 3 unless the
    // browser or clip page covers it; the mode buttons go with page 0 even when it is covered; the
    // browser leaves the tab lit, while the clip page turns all tabs off. The arpeggiator panel
    // stays shown under a cover, but its strip is lit only when the panel can be seen.
    const Scenario scenarios[] = {
        { "showPage -3 shows OSC", 2, [] (auto& e) { e.showPage (-3); },
          { 0, false, false, false, false, true, 0, 0, false, false, true } },
        { "showPage 8 shows GLOBAL", 0, [] (auto& e) { e.showPage (8); },
          { 5, false, false, false, false, false, 5, 5, false, false, false } },
        { "browser covers the page and the bottom panel", 1, [] (auto& e) { e.toggleBrowser(); },
          { 1, true, false, false, false, false, -1, 1, false, false, false } },
        { "Ctrl+3 closes the browser and shows MOD without the bottom panel", 0,
          [] (auto& e) { e.toggleBrowser(); EXPECT_TRUE (e.keyPressed (ctrl ('3'))); },
          { 2, false, false, false, false, false, 2, 2, false, false, false } },
        { "Ctrl+B twice returns to FX with its bottom panel", 3,
          [] (auto& e) { EXPECT_TRUE (e.keyPressed (ctrl ('b'))); EXPECT_TRUE (e.keyPressed (ctrl ('B'))); },
          { 3, false, false, false, false, true, 3, 3, false, false, false } },
        { "Ctrl+4 closes the browser on FX with the bottom panel", 0,
          [] (auto& e) { e.toggleBrowser(); EXPECT_TRUE (e.keyPressed (ctrl ('4'))); },
          { 3, false, false, false, false, true, 3, 3, false, false, false } },
        { "a tab closes the browser", 4, [] (auto& e) { e.presetBar.onToggleBrowser(); clickTab (e, 4); },
          { 4, false, false, false, false, false, 4, 4, false, false, false } },
        { "another tab chosen in the browser is the one lit", 2, [] (auto& e) { e.presetBar.onToggleBrowser(); clickTab (e, 5); },
          { 5, false, false, false, false, false, 5, 5, false, false, false } },
        { "OSC left for FX through the browser", 0, [] (auto& e) { e.presetBar.onToggleBrowser(); clickTab (e, 3); },
          { 3, false, false, false, false, true, 3, 3, false, false, false } },
        { "ARP strip on MOD switches to OSC with the arpeggiator panel", 2, [] (auto& e) { e.arpKeys.onNameClick(); },
          { 0, false, false, false, true, true, 0, 0, true, false, true } },
        { "ARP strip twice hides the panel and stays on OSC", 2, [] (auto& e) { e.arpKeys.onNameClick(); e.arpKeys.onNameClick(); },
          { 0, false, false, false, false, true, 0, 0, false, false, true } },
        { "ARP strip on MIXER keeps MIXER", 1, [] (auto& e) { e.arpKeys.onNameClick(); },
          { 1, false, false, false, true, true, 1, 1, true, false, false } },
        { "ARP strip with the browser open closes it", 3, [] (auto& e) { e.toggleBrowser(); e.arpKeys.onNameClick(); },
          { 3, false, false, false, true, true, 3, 3, true, false, false } },
        { "the clip page turns all tabs off", 1, [] (auto& e) { e.clipKeys.onNameClick(); },
          { 1, false, true, false, false, false, -1, -1, false, true, false } },
        { "the same tab closes the clip page", 1, [] (auto& e) { e.clipKeys.onNameClick(); clickTab (e, 1); },
          { 1, false, false, false, false, true, 1, 1, false, false, false } },
        { "the CLIP strip again closes the clip page", 0, [] (auto& e) { e.clipKeys.onNameClick(); e.clipKeys.onNameClick(); },
          { 0, false, false, false, false, true, 0, 0, false, false, true } },
        { "the clip page closes the browser", 2, [] (auto& e) { e.toggleBrowser(); e.clipKeys.onNameClick(); },
          { 2, false, true, false, false, false, -1, -1, false, true, false } },
        { "the ARP strip is unlit under the clip page", 0, [] (auto& e) { e.arpKeys.onNameClick(); e.clipKeys.onNameClick(); },
          { 0, false, true, false, true, false, -1, -1, false, true, true } },
        { "the ARP strip is unlit under the browser", 0, [] (auto& e) { e.arpKeys.onNameClick(); e.toggleBrowser(); },
          { 0, true, false, false, true, false, -1, 0, false, false, true } },
        { "the pattern page needs the arpeggiator panel", 0, [] (auto& e) { e.bottomPanel.arpPanel.onEditPattern (true); },
          { 0, false, false, false, false, true, 0, 0, false, false, true } },
        { "the pattern page opens over the page with the arpeggiator panel", 0,
          [] (auto& e) { e.arpKeys.onNameClick(); e.bottomPanel.arpPanel.onEditPattern (true); EXPECT_TRUE (e.bottomPanel.arpPanel.isPatternEditorShown()); },
          { 0, false, false, true, true, true, -1, 0, true, false, true } },
        { "hiding the arpeggiator panel closes the pattern page", 0,
          [] (auto& e) { e.arpKeys.onNameClick(); e.bottomPanel.arpPanel.onEditPattern (true); e.arpKeys.onNameClick(); },
          { 0, false, false, false, false, true, 0, 0, false, false, true } },
        { "the pattern page's close callback closes it", 3,
          [] (auto& e) { e.arpKeys.onNameClick(); e.bottomPanel.arpPanel.onEditPattern (true); e.patternPage.onClose(); },
          { 3, false, false, false, true, true, 3, 3, true, false, false } },
        { "the clip page closes the pattern page", 0,
          [] (auto& e) { e.arpKeys.onNameClick(); e.bottomPanel.arpPanel.onEditPattern (true); e.clipKeys.onNameClick(); },
          { 0, false, true, false, true, false, -1, -1, false, true, true } },
        { "a page switch closes the pattern page", 0,
          [] (auto& e) { e.arpKeys.onNameClick(); e.bottomPanel.arpPanel.onEditPattern (true); clickTab (e, 1); },
          { 1, false, false, false, true, true, 1, 1, true, false, false } },
        { "the mixer's FX button opens the rack on the FX page", 1, [] (auto& e) { e.mixerPage.onOpenRack (7); },
          { 3, false, false, false, false, true, 3, 3, false, false, false } },
    };

    EditorFixture f ("views");
    // The shortcuts have to be on before an editor opens, or the rows that use Ctrl would get
    // false from keyPressed.
    f.folders.setPrefs ([] (auto& v) { v.prefShortcuts = true; });

    for (const auto& s : scenarios)
    {
        // The start page goes in through the state, so each scenario begins with a restore. The
        // editor is new for each row, and the rows expect no panel or cover left over from the one
        // before.
        f.state().setProperty ("uiPage", s.startPage, nullptr);
        auto& e = f.open();
        s.steps (e);
        EXPECT_EQ (read (e), s.expected) << s.name;
        f.close();
    }
}

// Compares three paintings of the pattern editor: untouched, with the gate knob held and after
// release. It samples one point in the part of a step that the gate cuts off and one in the part
// that sounds.
TEST (TavrinAudioProcessorEditor, HoldingTheGateKnobShowsTheGatedStepsInThePatternEditor)
{
    EditorFixture f ("gate-preview");
    auto settings = f.processor.arpSlotBank().slot (0);
    // With half the step sounding, the point at 0.85 of the note's width lies in the silent part
    // and the one at 0.2 in the sounding part.
    settings.gate = 0.5f;
    f.processor.arpSlotBank().setSlotParams (0, settings);
    auto& e = f.open();
    e.showPatternPage (true);
    auto& roll = e.patternPage.pianoRoll;
    // Too narrow a roll would put both sample points on the note's edges, so the size is a
    // precondition and stops the test.
    ASSERT_GT (roll.getWidth(), 100);

    // A step of the Init pattern, and a point in the half the 50 % gate cuts off.
    const auto& notes = e.patternPage.editClip.notes;
    ASSERT_FALSE (notes.empty());
    const auto r = roll.noteRect (notes.front());
    // At 12 pixels the points lie 2.4 from the left edge and 1.8 from the right, so above that
    // width both fall inside the body.
    ASSERT_GT (r.getWidth(), 12.0f);
    const auto cut = r.getRelativePoint (0.85f, 0.5f).toInt();
    const auto kept = r.getRelativePoint (0.2f, 0.5f).toInt();
    const auto paint = [&roll] { return roll.createComponentSnapshot (roll.getLocalBounds(), true, 1.0f); };
    const juce::Colour previewBody (0xff2e3943);

    const auto before = paint();
    EXPECT_GT (colourDistance (before.getPixelAt (cut.x, cut.y), previewBody), 60) << "a plain step";

    auto& gate = *e.bottomPanel.arpPanel.gateKnob;
    // The knob's callbacks are called directly; no mouse event is needed, and the gate value
    // itself stays at 0.5 all the while.
    gate.onDragStart();
    const auto held = paint();
    EXPECT_LT (colourDistance (held.getPixelAt (cut.x, cut.y), previewBody), 12) << "the gated-off part is dark";
    EXPECT_GT (colourDistance (held.getPixelAt (kept.x, kept.y), held.getPixelAt (cut.x, cut.y)), 6)
        << "the sounding part is lit";

    // An exact match with the first painting shows that the preview leaves nothing behind.
    gate.onDragEnd();
    EXPECT_EQ (paint().getPixelAt (cut.x, cut.y), before.getPixelAt (cut.x, cut.y)) << "released: the plain step again";

    // Set this variable to a folder to get both pictures for a look by eye; without it nothing is
    // written.
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("TAVRIN_TEST_PNG", {}); dir.isNotEmpty())
    {
        GuiTest::savePng (before, juce::File (dir).getChildFile ("gate-preview-off.png"));
        GuiTest::savePng (held, juce::File (dir).getChildFile ("gate-preview-held.png"));
    }
}

// A page that writes to the state while being shown would mark an unchanged sound as edited. The
// listener doesn't decide the result; it collects names, so that a failure tells which property or
// child was written.
TEST (TavrinAudioProcessorEditor, AnUntouchedSoundStaysUnmodifiedThroughPagesAndARestore)
{
    // Which property or child a page writes when the sound is marked modified.
    struct Writes : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& id) override
        {
            names.add (tree.getType().toString() + "." + id.toString());
        }
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child) override { names.add ("+" + child.getType().toString()); }
        juce::StringArray names;
    };

    EditorFixture f ("unmodified");
    const auto expectClean = [&] (const juce::String& when, const Writes& writes)
    {
        // The preset bar shows "  *" exactly while this is true.
        EXPECT_FALSE (PresetManager::of (f.processor).isModified()) << when << ": " << writes.names.joinIntoString (", ");
    };
    const auto run = [] (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); };

    {
        Writes writes;
        // Registered before the editor opens, so that writes from its constructor are recorded
        // too.
        f.processor.apvts.state.addListener (&writes);
        auto& e = f.open();
        run (50);
        expectClean ("a fresh instance", writes);
        for (int page = 0; page < 6; ++page)
        {
            e.showPage (page);
            run (50);
            expectClean ("page " + juce::String (page), writes);
        }
        // The tree holds a bare pointer to the listener, which must be taken out before it goes
        // out of scope.
        f.processor.apvts.state.removeListener (&writes);
    }

    // The host restores a song on another page with the editor closed, then opens it.
    f.close();
    // Stored before the chunk is taken, so the restored song asks for page 2 and the editor opened
    // next has a page other than the default to restore.
    f.state().setProperty ("uiPage", 2, nullptr);
    juce::MemoryBlock chunk;
    f.processor.getStateInformation (chunk);
    f.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    {
        Writes writes;
        f.processor.apvts.state.addListener (&writes);
        f.open();
        run (50);
        expectClean ("opened on a restored state", writes);

        // An edited sound, then the host restores its song with the editor open.
        f.processor.apvts.getParameter ("fltCutoff")->setValueNotifyingHost (0.3f);
        // copyState() first flushes parameter values into the tree. Without it the change would
        // reach the tree only at the APVTS's own next timer run, and the sound might not read as
        // modified yet.
        f.processor.apvts.copyState();
        ASSERT_TRUE (PresetManager::of (f.processor).isModified());
        // Drops the names collected by the deliberate edit, so a failure below lists only what the
        // restore wrote.
        writes.names.clear();
        f.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        run (50);
        expectClean ("restored with the editor open", writes);
        f.processor.apvts.state.removeListener (&writes);
    }
}

// Collects small links between components: the two clip pages differ by one flag, the mixer's
// button picks a rack, the map button toggles its window, and the oscillator panels share the one
// import overlay.
TEST (TavrinAudioProcessorEditor, PatternPagesModeAndTheMixerSelectsTheRack)
{
    EditorFixture f ("preview");
    auto& e = f.open();
    EXPECT_FALSE (e.clipPage.patternMode);
    EXPECT_TRUE (e.patternPage.patternMode);

    e.mixerPage.onOpenRack (2);
    EXPECT_EQ ((int) f.state().getProperty ("fxRack"), 2);
    // A rack number below the range is clamped to 0 and the clamped value is stored.
    e.mixerPage.onOpenRack (-4);
    EXPECT_EQ ((int) f.state().getProperty ("fxRack"), 0);

    e.keyboardBar.onOscMap();
    EXPECT_TRUE (e.oscMapWindow.isVisible());
    // Puts an open text field into the window by hand, so that the second click has to close the
    // window and also drop the field.
    e.oscMapWindow.valueEditor = std::make_unique<juce::TextEditor>();
    e.keyboardBar.onOscMap();
    EXPECT_FALSE (e.oscMapWindow.isVisible());
    EXPECT_EQ (e.oscMapWindow.valueEditor, nullptr);

    // Both start as true, so the false results below must come from the overlay. It lies on top of
    // the whole canvas, and with either flag on it would take the clicks meant for what is under
    // it.
    bool clicks = true, childClicks = true;
    e.waveImportOverlay.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
    EXPECT_TRUE (e.waveImportOverlay.isAlwaysOnTop());
    for (auto* panel : e.oscPage.panels())
        EXPECT_EQ (panel->importOverlay, &e.waveImportOverlay);
}

//==============================================================================
// Scale and grip.

namespace
{
    /** A mouse event on the grip at a point given in screen coordinates. */
    juce::MouseEvent gripEvent (TavrinAudioProcessorEditor::ResizeGrip& grip, juce::Point<int> screen, int clicks = 1)
    {
        // Converted when the event is made. The grip moves as the window grows during a drag, so
        // the same screen point has another local position at each step.
        const auto local = grip.getLocalPoint (nullptr, screen.toFloat());
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &grip, &grip, juce::Time::getCurrentTime(), local, juce::Time::getCurrentTime(), clicks, true);
    }

    /** Presses the grip at its centre and drags it by (dx, dy) screen pixels in a few steps. */
    void dragGrip (TavrinAudioProcessorEditor& e, int dx, int dy)
    {
        auto& grip = e.resizeGrip;
        // Taken once, before the press; the later steps are counted from this fixed point on the
        // screen and not from the moving grip.
        const auto start = grip.localPointToGlobal (grip.getLocalBounds().getCentre());
        grip.mouseDown (gripEvent (grip, start));
        // Multiplying before dividing makes the last step land on the full distance: dx 3 gives 0,
        // 1, 2, 3. No mouse-up is sent, so the next drag starts with its own mouse-down.
        for (int i = 1; i <= 4; ++i)
            grip.mouseDrag (gripEvent (grip, start + juce::Point<int> (dx * i / 4, dy * i / 4)));
    }
}

// Covers the three ways to set the scale by hand: a size box item, a drag of the grip and a
// double-click on it. A drag counts from the scale at the press, so the cases that need exact
// numbers go back to 1.0 first.
TEST (TavrinAudioProcessorEditor, SizeBoxAndGripScaleTheWindow)
{
    EditorFixture f ("scale");
    auto& e = f.open();

    e.sizeBox.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (e.getWidth(), 2400);
    EXPECT_EQ (e.getHeight(), 1296);
    EXPECT_EQ (e.root.getTransform().mat00, 1.5f);
    EXPECT_EQ (e.sizeBox.getText(), "150%");
    e.sizeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (e.getWidth(), 1360);
    EXPECT_EQ (e.getHeight(), 734);

    e.setInterfaceScale (1.0f);
    // The larger of the two relative changes wins: 160 / 1600 is 0.1 and 10 / 864 about 0.012, so
    // the scale becomes 1.1 and the height 950.4, rounded to 950.
    dragGrip (e, 160, 10);
    EXPECT_NEAR (e.currentScale, 1.1f, 1.0e-5f);
    EXPECT_EQ (e.getWidth(), 1760);
    EXPECT_EQ (e.getHeight(), 950);

    e.setInterfaceScale (1.0f);
    // Now the height leads: 200 / 864 is 0.2315 against 0.1 for the width. 1.2315 gives 1970 by
    // 1064 and reads 123 %, which is no item, so the selected id is 0.
    dragGrip (e, 160, 200);
    EXPECT_NEAR (e.currentScale, 1.2315f, 1.0e-4f);
    EXPECT_EQ (e.getWidth(), 1970);
    EXPECT_EQ (e.getHeight(), 1064);
    EXPECT_EQ (e.sizeBox.getText(), "123%");
    EXPECT_EQ (e.sizeBox.getSelectedId(), 0);
    EXPECT_NEAR ((double) f.state().getProperty ("uiScale"), 1.2315, 1.0e-4);

    // Unlike a stored value out of range, which falls back to 1.0, a drag past the end stops at
    // the limit: 0.5 here, so 800 wide, and 2.0 below, so 1728 high.
    dragGrip (e, -5000, -5000);
    EXPECT_FLOAT_EQ (e.currentScale, 0.5f);
    EXPECT_EQ (e.getWidth(), 800);
    dragGrip (e, 9000, 9000);
    EXPECT_FLOAT_EQ (e.currentScale, 2.0f);
    EXPECT_EQ (e.getHeight(), 1728);

    // A change of 0.002 or less does nothing: 3 px of 1600 is 0.0019.
    e.setInterfaceScale (1.0f);
    dragGrip (e, 3, 1);
    EXPECT_FLOAT_EQ (e.currentScale, 1.0f);

    e.setInterfaceScale (1.3f);
    // Only the click count matters here; the position is left at the origin.
    e.resizeGrip.mouseDoubleClick (gripEvent (e.resizeGrip, {}, 2));
    EXPECT_FLOAT_EQ (e.currentScale, 1.0f);
    EXPECT_EQ (e.sizeBox.getSelectedId(), 3);
    EXPECT_EQ (e.getWidth(), 1600);
    EXPECT_EQ (e.resizeGrip.getTooltip(), "Drag to resize Tavrin (double-click: 100 %)");
}

TEST (TavrinAudioProcessorEditor, SizeBoxOffersOnlyTheSizesThatFitTheDisplay)
{
    EditorFixture f ("scalefit");
    auto& e = f.open();
    // The window's title bar and border, as the Standalone's window draws them.
    const juce::BorderSize<int> frame (27, 1, 1, 1);
    // A display's usable area and which of the six sizes may be chosen on it, in the order of the
    // item ids.
    struct Case
    {
        const char* display;
        juce::Rectangle<int> area;
        std::array<bool, 6> offered; // 75 85 100 115 125 150 %
    };
    // The frame takes 2 from the width and 28 from the height. 1920 x 1200 leaves 1918 / 1600 =
    // 1.199 and 1172 / 864 = 1.356; the smaller counts, so 115 % fits and 125 % does not. 1366 x
    // 768 leaves 0.8525 and 0.856, just enough for 85 %. 1024 x 600 leaves 0.639, less than any
    // item, and the smallest stays on so that the list has a choice.
    const Case cases[] {
        { "1920 x 1200", { 0, 0, 1920, 1200 }, { true, true, true, true, false, false } },
        { "1366 x 768", { 0, 0, 1366, 768 }, { true, true, false, false, false, false } },
        { "2560 x 1440", { 0, 0, 2560, 1440 }, { true, true, true, true, true, true } },
        { "1024 x 600: the smallest still", { 0, 0, 1024, 600 }, { true, false, false, false, false, false } },
    };
    for (const auto& c : cases)
    {
        e.sizeBox.offerScalesUpTo (ScreenFit::largestScale (c.area, frame, 1600, 864));
        // Item ids start at 1, since a ComboBox uses 0 for no selection, while the array and
        // getItemText() count from 0.
        for (int id = 1; id <= 6; ++id)
            EXPECT_EQ (e.sizeBox.isItemEnabled (id), c.offered[(size_t) id - 1]) << c.display << ", item " << e.sizeBox.getItemText (id - 1);
    }

    // Off any display (no window yet) nothing limits the scale: the host may still place it.
    EXPECT_FLOAT_EQ (e.largestFittingScale(), 2.0f);
}

//==============================================================================
// Shortcuts, preferences and undo snapshots.

TEST (TavrinAudioProcessorEditor, ShortcutsWorkOnlyWhenSwitchedOn)
{
    // The same keys are tried with the preference off, on and off again. A key that isn't handled
    // must return false, so that it can travel on to the host.
    EditorFixture f ("shortcuts");
    auto& manager = PresetManager::of (f.processor);
    auto* param = f.processor.apvts.getParameter ("mainVol");

    auto& e = f.open();
    // One snapshot before the change and one after it give undo a state to go back to and redo one
    // to return to.
    manager.pushHistory();
    param->setValueNotifyingHost (0.2f);
    manager.pushHistory();
    const auto edited = param->getValue();

    EXPECT_FALSE (e.keyPressed (ctrl ('z')));
    EXPECT_FLOAT_EQ (param->getValue(), edited);
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_FALSE (e.getProperties().contains ("keepFocus"));
    EXPECT_FALSE (e.getWantsKeyboardFocus());

    f.folders.setPrefs ([] (auto& v) { v.prefShortcuts = true; });
    // The preference is picked up by the editor's timer, called here by hand, so a change takes
    // effect without reopening.
    e.timerCallback();
    EXPECT_TRUE (e.getProperties().contains ("keepFocus"));
    EXPECT_TRUE (e.getWantsKeyboardFocus());

    // Two ways in each direction: Ctrl+Z and Ctrl+Alt+Z undo, Ctrl+Shift+Z and Ctrl+Y redo. They
    // alternate, so that each one has something to do and the value shows it.
    EXPECT_TRUE (e.keyPressed (ctrl ('z')));
    EXPECT_NE (param->getValue(), edited);
    EXPECT_TRUE (e.keyPressed (ctrl ('Z', juce::ModifierKeys::shiftModifier)));
    EXPECT_FLOAT_EQ (param->getValue(), edited);
    EXPECT_TRUE (e.keyPressed (ctrl ('z', juce::ModifierKeys::altModifier)));
    EXPECT_NE (param->getValue(), edited);
    EXPECT_TRUE (e.keyPressed (ctrl ('y')));
    EXPECT_FLOAT_EQ (param->getValue(), edited);

    // With shortcuts on, keys near the valid ones must still be left alone: an unused letter, a
    // digit past the sixth page, the letter without its modifier, and arrows with one.
    EXPECT_FALSE (e.keyPressed (ctrl ('q')));
    EXPECT_FALSE (e.keyPressed (ctrl ('7')));
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('z')));
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::commandModifier, 0)));

    f.folders.setPrefs ([] (auto& v) { v.prefShortcuts = false; });
    e.timerCallback();
    EXPECT_FALSE (e.getProperties().contains ("keepFocus"));
    EXPECT_FALSE (e.keyPressed (ctrl ('z')));
}

TEST (TavrinAudioProcessorEditor, ArrowKeysStepThroughTheListWithWrap)
{
    EditorFixture f ("arrows");
    auto& manager = PresetManager::of (f.processor);
    for (auto name : { "Alpha", "Bravo", "Charlie" })
    {
        PresetInfo info;
        info.name = name;
        ASSERT_TRUE (manager.saveCurrentAs (makeUserPresetFile (name, {}), info));
    }
    manager.rescan();
    // The indices below count on exactly these three presets in this order, so a different list
    // ends the test here.
    ASSERT_EQ (manager.getPresets().size(), 3u);
    f.folders.setPrefs ([] (auto& v) { v.prefShortcuts = true; });

    auto& e = f.open();
    const auto indexOfCurrent = [&] { return manager.indexOfFile (manager.getCurrentPresetFile()); };
    ASSERT_TRUE (manager.loadPreset (manager.getPresets()[0].file));
    EXPECT_EQ (e.presetBar.getVisiblePresets(), (std::vector<int> { 0, 1, 2 }));

    // From index 0 left wraps to the last, 2, and right from there wraps to 0 again.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (indexOfCurrent(), 2);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (indexOfCurrent(), 0);

    // The browser's rows, in its order and filter, take the place of the whole list.
    e.presetBrowser.visibleRows = { 2, 1 };
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (indexOfCurrent(), 2);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (indexOfCurrent(), 1);
}

// The editor may take a snapshot at any mouse-up, but the history must grow only if the sound
// differs from the last entry. Otherwise a click on a tab would add an undo step that does
// nothing.
TEST (TavrinAudioProcessorEditor, MouseUpsPushUndoSnapshotsOnlyForChangedSounds)
{
    EditorFixture f ("mouseup");
    auto& manager = PresetManager::of (f.processor);
    auto& e = f.open();
    manager.pushHistory();
    const auto before = manager.getHistory().size();

    // Hands the editor a release as if it came from the given child, without a real mouse.
    const auto mouseUpOn = [&] (juce::Component& c)
    {
        const juce::MouseEvent up (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   &c, &c, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
        e.mouseUp (up);
    };

    // Changing the page writes view state, which does not count as a change of the sound.
    clickTab (e, 2);
    mouseUpOn (e.pageTabs[2]);
    EXPECT_EQ (manager.getHistory().size(), before);

    // The first release after the change adds one entry; the second finds the same sound and adds
    // none.
    f.processor.apvts.getParameter ("mainVol")->setValueNotifyingHost (0.3f);
    mouseUpOn (e.mainKnob);
    EXPECT_EQ (manager.getHistory().size(), before + 1);
    mouseUpOn (e.mainKnob);
    EXPECT_EQ (manager.getHistory().size(), before + 1);

    e.undoButton.onClick();
    EXPECT_NE (f.processor.apvts.getParameter ("mainVol")->getValue(), 0.3f);
    e.redoButton.onClick();
    EXPECT_FLOAT_EQ (f.processor.apvts.getParameter ("mainVol")->getValue(), 0.3f);
}

TEST (TavrinAudioProcessorEditor, PreferencesReachTheTooltipWindowAndEverySlider)
{
    EditorFixture f ("prefs");
    auto& e = f.open();
    EXPECT_TRUE (e.tooltips.isEnabled());

    f.folders.setPrefs ([] (auto& v) { v.prefHelpTips = false; });
    e.timerCallback();
    EXPECT_FALSE (e.tooltips.isEnabled());
    f.folders.setPrefs ([] (auto& v) { v.prefHelpTips = true; });
    e.timerCallback();
    EXPECT_TRUE (e.tooltips.isEnabled());

    // Every slider of the window follows "Mouse wheel moves knobs" without reopening.
    const auto wheelSliders = [&]
    {
        // Collected afresh at each call by walking the whole tree, hidden pages included, so the
        // checks see the sliders as they are after the latest timer run.
        std::vector<bool> wheel;
        std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
        {
            if (auto* s = dynamic_cast<juce::Slider*> (&c))
                wheel.push_back (s->isScrollWheelEnabled());
            for (auto* child : c.getChildren())
                visit (*child);
        };
        visit (e.root);
        return wheel;
    };
    // With no slider found, the loops below would pass without checking anything.
    ASSERT_FALSE (wheelSliders().empty());
    f.folders.setPrefs ([] (auto& v) { v.prefWheel = false; });
    e.timerCallback();
    for (auto on : wheelSliders())
        EXPECT_FALSE (on);
    f.folders.setPrefs ([] (auto& v) { v.prefWheel = true; });
    e.timerCallback();
    for (auto on : wheelSliders())
        EXPECT_TRUE (on);
}

// Patch changes are only noted when announced and acted on at the editor's next timer run, so
// several announcements between two frames cost one reload.
TEST (TavrinAudioProcessorEditor, PatchChangesReloadTheModPagesLfoEditorAtTheNextFrame)
{
    EditorFixture f ("lforeload");
    auto& e = f.open();
    // Uses up whatever opening the editor left pending, so the count read next is a steady base.
    e.timerCallback();
    const auto before = e.modPage.lfoSection.editor.reloadCount;
    e.timerCallback();
    EXPECT_EQ (e.modPage.lfoSection.editor.reloadCount, before) << "nothing changed: no reload";
    f.processor.patchState().announceChange();
    f.processor.patchState().announceChange();
    e.timerCallback();
    EXPECT_EQ (e.modPage.lfoSection.editor.reloadCount, before + 1) << "a burst folds into one reload";
}

// A host restores on a thread of its own: the views hear it at the editor's next frame from
// the polled versions, with no message delivered: the modulation views (a knob on a hidden
// page, the matrix list) through the editor's frame, the LFO section and the global page
// through their own.
TEST (TavrinAudioProcessorEditor, AHostRestoreOnItsOwnThreadReachesTheViewsAtTheNextFrame)
{
    // Built by a processor of its own whose settings differ from the fixture's in what is checked
    // later: 6 LFOs against 4, one modulation slot on the cutoff, and quality 0.
    juce::MemoryBlock chunk;
    int cutoff = -1;
    {
        TavrinAudioProcessor source;
        source.setLfoCount (6);
        // The destination's index serves twice: it names the slot's target here and finds the
        // matching knob in the other processor's editor below.
        cutoff = source.modMatrix().findDestination ("fltCutoff");
        ASSERT_TRUE (source.modMatrix().addSlot (0, cutoff, 0.3f));
        source.getEngineSettings().setQuality (0);
        source.getStateInformation (chunk);
    }

    EditorFixture f ("hostrestore-frames");
    f.processor.setLfoCount (4);
    auto& e = f.open();
    e.setVisible (true);
    e.showPage (2);
    // The editor has no window in this test. The flag is kept here, switched on so that the frame
    // callbacks treat the windowless editor as showing, and put back at the end, since it is
    // shared by the process.
    const auto windowless = FrameClock::windowlessTopShows;
    FrameClock::windowlessTopShows = true;
    auto& clock = *FrameClock::getInstance();
    // Settles the frame listeners on the present state first, so that what changes later comes
    // from the restore alone.
    clock.tick();

    Knob* cutoffKnob = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        if (auto* knob = dynamic_cast<Knob*> (&c); knob != nullptr && knob->destIndex == cutoff)
            cutoffKnob = knob;
        for (auto* child : c.getChildren())
            find (*child);
    };
    find (e.root);
    ASSERT_NE (cutoffKnob, nullptr);
    // Page 2 is shown and the knob belongs to another one. That is the point of the check: a view
    // that catches up only while it is visible would miss the restore.
    ASSERT_FALSE (cutoffKnob->isShowing());
    auto& lfos = e.modPage.lfoSection;
    ASSERT_EQ (lfos.tabs.count, 4);
    ASSERT_TRUE (cutoffKnob->mods.empty());

    // Joined at once, so the restore is complete and nothing runs beside the checks. This thread
    // delivers no messages meanwhile, so an update that relies on a posted message doesn't arrive
    // and only the polled versions can carry the change.
    std::thread host ([&] { f.processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    host.join();
    EXPECT_EQ (lfos.tabs.count, 4) << "not before the frame";
    EXPECT_TRUE (cutoffKnob->mods.empty()) << "not before the frame";

    clock.tick();
    EXPECT_EQ (lfos.tabs.count, 6);
    EXPECT_EQ (cutoffKnob->mods.size(), 1u) << "a knob on a hidden page too";
    EXPECT_EQ (e.modPage.list.rows.size(), 1);

    // The global page, shown, follows a restore at its next frame as well.
    e.showPage (5);
    clock.tick();
    ASSERT_EQ (f.processor.getEngineSettings().getQuality(), 0);
    // The box's ids are the quality plus 1, as 0 means no selection: quality 0 is id 1 and quality
    // 2 is id 3.
    EXPECT_EQ (e.globalPage.qualityBox.getSelectedId(), 1);
    // Moves the setting away from the chunk's value, so the second restore has a visible change to
    // make.
    f.processor.getEngineSettings().setQuality (2);
    e.globalPage.refresh();
    ASSERT_EQ (e.globalPage.qualityBox.getSelectedId(), 3);
    std::thread again ([&] { f.processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    again.join();
    EXPECT_EQ (e.globalPage.qualityBox.getSelectedId(), 3) << "not before the frame";
    clock.tick();
    EXPECT_EQ (e.globalPage.qualityBox.getSelectedId(), 1);

    FrameClock::windowlessTopShows = windowless;
}

//==============================================================================
// Theme menu and header.

namespace
{
    // A copy of what the checks need from a menu item, so it stays valid after the menu it came
    // from is gone.
    struct MenuEntry
    {
        int id;
        juce::String text;
        bool ticked, header, hasSubMenu;
    };

    std::vector<MenuEntry> entries (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            result.push_back ({ item.itemID, item.text, item.isTicked, item.isSectionHeader, item.subMenu != nullptr });
        }
        return result;
    }

    /** Puts the process-wide frame rate back after a test. */
    struct ScopedFps
    {
        ~ScopedFps() { animationFps = saved; }
        // Read when the object is made, so it has to be declared before the test sets a rate of
        // its own.
        int saved = animationFps;
    };
}

// Opens with theme 1 and 60 FPS so that a known entry is ticked in each list, then sets a rate
// that the list lacks.
TEST (TavrinAudioProcessorEditor, ThemeMenuListsThemesAndFrameRates)
{
    EditorFixture f ("thememenu", 1);
    const ScopedFps fps;
    animationFps = 60;
    auto& e = f.open();

    const auto top = entries (e.makeThemeMenu());
    ASSERT_GE (top.size(), 6u);
    EXPECT_TRUE (top[0].header);
    EXPECT_EQ (top[0].text, "THEME");
    const char* names[] = { "Modern Blue", "Studio Hardware", "Retro Red", "Studio Hardware 2.0" };
    for (int t = 0; t < 4; ++t)
    {
        // Theme t has id t + 1, because a PopupMenu reports 0 when it is dismissed.
        EXPECT_EQ (top[(size_t) t + 1].id, t + 1);
        EXPECT_EQ (top[(size_t) t + 1].text, names[t]);
        EXPECT_EQ (top[(size_t) t + 1].ticked, t == 1);
    }

    const juce::PopupMenu* fpsMenu = nullptr;
    // The menu is kept under a name, because the submenu pointer found below belongs to its items
    // and would dangle with a temporary.
    const auto menu = e.makeThemeMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Animation FPS")
            fpsMenu = it.getItem().subMenu.get();
    ASSERT_NE (fpsMenu, nullptr);
    const auto rates = entries (*fpsMenu);
    const char* rateTexts[] = { "Monitor refresh (smoothest)", "240 FPS", "144 FPS", "120 FPS", "60 FPS", "30 FPS" };
    ASSERT_EQ (rates.size(), 6u);
    for (int j = 0; j < 6; ++j)
    {
        // Rates use ids from 100 on, well clear of the theme ids, so one result number tells which
        // list was used.
        EXPECT_EQ (rates[(size_t) j].id, 100 + j);
        EXPECT_EQ (rates[(size_t) j].text, rateTexts[j]);
        EXPECT_EQ (rates[(size_t) j].ticked, j == 4);
    }

    // A rate from the file that is not a choice ticks no rate.
    animationFps = 45;
    const auto odd = e.makeThemeMenu();
    for (juce::PopupMenu::MenuItemIterator it (odd); it.next();)
    {
        if (it.getItem().subMenu != nullptr)
        {
            for (const auto& r : entries (*it.getItem().subMenu))
            {
                EXPECT_FALSE (r.ticked) << r.text;
            }
        }
    }
}

// Calls the result handler directly with the ids from the menu, so no menu has to be shown. It
// receives a pointer to the editor that can outlive it, because a menu may answer after the editor
// was closed.
TEST (TavrinAudioProcessorEditor, ThemeMenuResultsRestyleStoreAndIgnoreAClosedEditor)
{
    EditorFixture f ("themeresult", 0);
    const ScopedFps fps;
    juce::PropertiesFile settings (GlobalPrefs::settingsFile(), GlobalPrefs::fileOptions());
    auto& e = f.open();

    // 102 is the rate at position 2, so 144 FPS.
    TavrinAudioProcessorEditor::handleThemeMenuResult (e.editorPointer(), 102);
    EXPECT_EQ (animationFps, 144);
    // A new PropertiesFile reads the file again, which proves that the choice reached the disk and
    // not just memory.
    EXPECT_EQ (juce::PropertiesFile (GlobalPrefs::settingsFile(), GlobalPrefs::fileOptions()).getIntValue ("fps"), 144);
    ASSERT_NE (FrameClock::getInstance(), nullptr);
    // The choice stays at 144 while the clock settles on 120 Hz here; 1000 / 120 is 8.3, so the
    // timer runs every 8 ms.
    FrameClock::getInstance()->timerCallback();
    EXPECT_EQ (FrameClock::getInstance()->getTimerInterval(), 8);
    EXPECT_EQ (FrameClock::getInstance()->rateHz, 120);

    TavrinAudioProcessorEditor::handleThemeMenuResult (e.editorPointer(), 4);
    EXPECT_EQ (currentTheme, 3);
    EXPECT_TRUE (e.vuMeter.isVisible());
    EXPECT_EQ (juce::PropertiesFile (GlobalPrefs::settingsFile(), GlobalPrefs::fileOptions()).getIntValue ("theme", -1), 3);

    // 0 is the answer of a dismissed menu and must change nothing.
    TavrinAudioProcessorEditor::handleThemeMenuResult (e.editorPointer(), 0);
    EXPECT_EQ (currentTheme, 3);

    TavrinAudioProcessorEditor::handleThemeMenuResult (e.editorPointer(), 3);
    EXPECT_EQ (currentTheme, 2);
    EXPECT_FALSE (e.vuMeter.isVisible());

    // Taken while the editor lives and used after it is gone. Results 1 and 105 would choose theme
    // 0 and 30 FPS, so a handler that acted on them anyway would be seen in the two values below.
    const auto closed = e.editorPointer();
    f.close();
    TavrinAudioProcessorEditor::handleThemeMenuResult (closed, 1);
    TavrinAudioProcessorEditor::handleThemeMenuResult (closed, 105);
    EXPECT_EQ (currentTheme, 2);
    EXPECT_EQ (animationFps, 144);
}

TEST (TavrinAudioProcessorEditor, HeaderPaintsTheThemesBandAndViewOnlyOnOsc)
{
    // Each colour channel comes out 0x1f higher: 0a to 29, 0b to 2a, 0d to 2c.
    EXPECT_EQ (TavrinAudioProcessorEditor::backgroundGradientTop (juce::Colour (0xff0a0b0d)), juce::Colour (0xff292a2c));

    for (int t = 0; t < numThemes; ++t)
    {
        EditorFixture f ("header", t);
        auto& e = f.open();
        const auto paintRoot = [&]
        {
            // Painted onto a bare image and not through a snapshot, so child components can't
            // cause or hide a difference between the two pictures.
            juce::Image image (juce::Image::ARGB, 1600, 864, true);
            juce::Graphics g (image);
            TavrinAudioProcessorEditor::paintHeader (e, g);
            return image;
        };

        const auto onOsc = paintRoot();
        e.showPage (1);
        const auto onMixer = paintRoot();

        // The 40 wide strip that ends 4 before the simple button. It is taken from the button's
        // position because the button moves when the VU meter shows.
        const auto caption = juce::Rectangle<int> (e.simpleButton.getX() - 44, e.simpleButton.getY(), 40, e.simpleButton.getHeight());
        int differing = 0;
        for (int y = caption.getY(); y < caption.getBottom(); ++y)
            for (int x = caption.getX(); x < caption.getRight(); ++x)
                differing += onOsc.getPixelAt (x, y) != onMixer.getPixelAt (x, y) ? 1 : 0;
        EXPECT_GT (differing, 10) << t;
        // A point well below the header must not depend on the page.
        EXPECT_EQ (onOsc.getPixelAt (700, 600), onMixer.getPixelAt (700, 600)) << t;

        if (t == 0)
        {
            // Exact colours of theme 0, one row near the top inside the band and one under it.
            EXPECT_EQ (onMixer.getPixelAt (700, 2), juce::Colour (0xff0c0e12));
            EXPECT_EQ (onMixer.getPixelAt (700, 60), juce::Colour (0xff111318));
        }
    }
}

//==============================================================================
// Life cycle.

TEST (TavrinAudioProcessorEditor, OpenPaintCloseCyclesLeaveNoFrameClock)
{
    // Opens and closes an editor 20 times in each theme. The frame clock has to exist while an
    // editor does and be gone right after, since one left running would call into destroyed
    // components.
    ScopedEditorFolders folders ("cycles");
    TavrinAudioProcessor processor;
    FactoryPresetUpkeep::of (PresetManager::of (processor)).setFactoryWriter ({});

    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        for (int i = 0; i < 20; ++i)
        {
            // Walks through all six pages, so each of them is at some time the page being restored
            // and torn down.
            processor.apvts.state.setProperty ("uiPage", i % 6, nullptr);
            auto editor = std::make_unique<TavrinAudioProcessorEditor> (processor);
            ASSERT_NE (FrameClock::getInstance(), nullptr);
            // Paints on every fifth round only, so both painted and never painted editors are
            // closed; that is pages 0, 5, 4 and 3.
            if (i % 5 == 0)
                editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            editor.reset();
            EXPECT_EQ (FrameClock::getInstance(), nullptr) << t << " " << i;
        }
    }
}

// Goes through the pages, the arpeggiator panel, the browser and the clip page, and asks after
// closing as well, because an editor could also write while it is being destroyed.
TEST (TavrinAudioProcessorEditor, OpeningAndBrowsingThePagesLeavesTheSoundUnmodified)
{
    // Pages that store a setting of their own must not write it back unchanged: a patch
    // without the property would read as edited as soon as the editor opens.
    EditorFixture f ("unmodified");
    auto& presets = PresetManager::of (f.processor);
    // If the fresh sound already read as modified, the checks below would say nothing about the
    // pages.
    ASSERT_FALSE (presets.isModified());

    auto& editor = f.open();
    for (int page = 0; page < 6; ++page)
    {
        editor.showPage (page);
        // Lets timers and posted messages of the page run, since a write may come after showPage()
        // has returned.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_FALSE (presets.isModified()) << "page " << page;
    }
    editor.showPage (0);
    editor.toggleArpPanel();
    editor.toggleBrowser();
    editor.toggleBrowser();
    editor.showClipPage (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    f.close();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (presets.isModified());
}

} // namespace tavrinAudioProcessorEditorTest

/*
 * Builds the FX page on the fixture's processor and checks its layout, rack choice, preset menu,
 * saving, painting and drag moves. Racks are set and read back as short text, so most cases
 * compare strings. The page takes its starting rack from the fxRack state property, so a case sets
 * that before making the page. Later changes reach the widgets in two steps: settle() lets queued
 * messages run, then timerCallback() is called by hand as the page's next frame.
 */
#include "plugin/racks/FxRackState.h"
#include "ui/pages/fx/FxPage.h"

#include "presets/FxRackPresets.h"
#include "support/ScopedContentRoot.h"
#include "ui/pages/fx/FxTestSupport.h"

namespace fxPageTest
{

namespace
{
    struct FxPageTest : FxFixture
    {
        std::unique_ptr<FxPage> makePage (int w = 1000, int h = 600)
        {
            auto page = std::make_unique<FxPage> (processor());
            page->setBounds (0, 0, w, h);
            return page;
        }

        // Named after the running test, since the preset cases count and create files and must not
        // meet those of another case. GoogleTest constructs the fixture while its test is current,
        // so current_test_info() is not null here.
        ScopedContentRoot root { "FxPage", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    };

    // The escapes are the UTF-8 bytes of one character, so they go through CharPointer_UTF8; a
    // plain char literal given to juce::String has to be ASCII.
    const juce::String arrow = juce::String ("   ") + juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe"));
}

TEST_F (FxPageTest, HeaderAndBodyAtFullSize)
{
    auto page = makePage();
    // Buttons 80 wide with a gap of 4 start at x 12, 96 and 180.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (page->rackButtons[i].getBounds(), juce::Rectangle<int> (12 + 84 * i, 9, 80, 26));
    EXPECT_EQ (page->addButton.getBounds(), juce::Rectangle<int> (280, 9, 72, 26));
    EXPECT_EQ (page->presetButton.getBounds(), juce::Rectangle<int> (364, 9, 226, 26));
    EXPECT_EQ (page->saveButton.getBounds(), juce::Rectangle<int> (594, 9, 26, 26));
    // Margins of 10 at each side leave 980 of the 1000, and 44 + 548 = 592 leaves 8 below.
    EXPECT_EQ (page->bodyArea, juce::Rectangle<int> (10, 44, 980, 548));
    EXPECT_EQ (page->viewport.getBounds(), page->bodyArea);
    EXPECT_EQ (page->rackView.getWidth(), 970);
    EXPECT_EQ (page->rackView.getHeight(), 160);

    // A page too small for the header squeezes without negative sizes.
    page->setBounds (0, 0, 150, 10);
    EXPECT_GE (page->saveButton.getWidth(), 0);
    EXPECT_GE (page->bodyArea.getHeight(), 0);
    // The margins that gave 970 from 1000 would give 120 from 150, so 240 is a minimum width that
    // the page size does not reduce.
    EXPECT_EQ (page->rackView.getWidth(), 240);
}

TEST_F (FxPageTest, OpensTheStoredRackAndCountsItsEffects)
{
    setRack (1, "SpLMH:0{Dly:0,Rev:0|Chor:0,Comp:0|Dist:0,Eq:0}");
    auto page = makePage();
    EXPECT_EQ (page->getRack(), 0);
    EXPECT_TRUE (page->rackButtons[0].getToggleState());
    // The leading spaces matter: "0 effects" alone would also match "10 effects".
    EXPECT_TRUE (page->hintText().endsWith ("  0 effects"));

    processor().apvts.state.setProperty ("fxRack", 1, nullptr);
    // The new page is built before the assignment destroys the old one, so for a moment two pages
    // share the processor.
    page = makePage();
    EXPECT_EQ (page->getRack(), 1);
    EXPECT_TRUE (page->rackButtons[1].getToggleState());
    EXPECT_FALSE (page->rackButtons[0].getToggleState());
    // The splitter counts as an effect too: one splitter plus two units in each of three bands
    // makes 7.
    EXPECT_TRUE (page->hintText().endsWith ("  7 effects"));
    EXPECT_EQ (page->rackView.modules.size(), 7);

    page->rackButtons[2].triggerClick();
    // triggerClick() only posts the click, so the property changes once messages have run.
    settle();
    EXPECT_EQ ((int) processor().apvts.state.getProperty ("fxRack"), 2);
    // An index outside the three racks is ignored and the page stays on rack 2.
    page->selectRack (9);
    EXPECT_EQ (page->getRack(), 2);
}

TEST_F (FxPageTest, RebuildsOnlyWhenItsRackChangesAndKeepsTheScroll)
{
    // Nine units make the content tall enough to scroll by 300 in a viewport 548 high.
    setRack (0, "Dist:0;Flt:0;Eq:0;Chor:0;Flan:0;Phas:0;Dim:0;Dly:0;Rev:0");
    auto page = makePage();
    auto* first = page->rackView.modules[0];

    setRack (1, "Rev:0");
    settle();
    page->timerCallback();
    // The edit went to rack 1 while rack 0 is on show, so the same module object must still be
    // there.
    EXPECT_EQ (page->rackView.modules[0], first);

    page->viewport.setViewPosition (0, 300);
    ASSERT_EQ (page->viewport.getViewPositionY(), 300);
    ASSERT_EQ (processor().fxRackState().addFxUnit (0, 10, -1, 0).type, 10);
    settle();
    page->timerCallback();
    EXPECT_EQ (page->rackView.modules.size(), 10);
    EXPECT_EQ (page->viewport.getViewPositionY(), 300);
    EXPECT_TRUE (page->hintText().endsWith ("  10 effects"));

    page->selectRack (1);
    EXPECT_EQ (page->viewport.getViewPositionY(), 0);
}

TEST_F (FxPageTest, PresetMenuAndItsResults)
{
    auto page = makePage();
    EXPECT_EQ (page->presetButton.getButtonText(), "FX Presets" + arrow);

    const juce::StringArray top { "Init (empty rack)", "-", "#Factory", "Mixing>", "Multiband>", "Creative>", "Space>",
                                  "-", "Save Rack Preset...", "Open FX Presets Folder" };
    // With no files passed in there is no User sub-menu. In these texts ">" marks a sub-menu and
    // "*" a ticked item.
    EXPECT_EQ (FxTest::menuTexts (page->buildPresetMenu ({})), top);

    page->handlePresetMenuResult (FxPage::factoryBaseId, {});
    EXPECT_EQ (rackText (0), "Eq:0;Comp:0;Lim:0");
    EXPECT_EQ (page->presetButton.getButtonText(), "Boost" + arrow);
    // The tick is set while the menu is built, so a fresh menu is needed after a preset is
    // applied.
    const auto menu = page->buildPresetMenu ({});
    ASSERT_NE (FxTest::subMenu (menu, "Mixing"), nullptr);
    EXPECT_EQ (FxTest::menuTexts (*FxTest::subMenu (menu, "Mixing")), (juce::StringArray { "Boost*", "Processing", "Clean Up", "Dynamics" }));
    EXPECT_EQ (FxTest::menuTexts (*FxTest::subMenu (menu, "Space")), (juce::StringArray { "Space Echo", "Big Room" }));

    // A user file: its own sub-menu, ticked once applied.
    ASSERT_EQ (page->saveUnderName ("Mine"), FxPage::SaveOutcome::written);
    const auto files = listFxRackPresetFiles();
    ASSERT_EQ (files.size(), 1);
    page->handlePresetMenuResult (FxPage::initId, files);
    EXPECT_EQ (rackText (0), "");
    EXPECT_EQ (page->presetButton.getButtonText(), "FX Presets" + arrow);

    // A user id is userBaseId plus an index into the file list passed with it. "Mine" was saved
    // while Boost was loaded, so it brings the same three units back after Init emptied the rack.
    page->handlePresetMenuResult (FxPage::userBaseId, files);
    EXPECT_EQ (rackText (0), "Eq:0;Comp:0;Lim:0");
    const auto withUser = page->buildPresetMenu (files);
    EXPECT_TRUE (FxTest::menuTexts (withUser).contains ("User>"));
    EXPECT_EQ (FxTest::menuTexts (*FxTest::subMenu (withUser, "User")), (juce::StringArray { "Mine*" }));

    // Dismissed menus and stale ids do nothing.
    page->handlePresetMenuResult (0, files);
    // The list holds one file, so index 1 is just past its end.
    page->handlePresetMenuResult (FxPage::userBaseId + 1, files);
    page->handlePresetMenuResult (FxPage::factoryBaseId + 14, files);
    EXPECT_EQ (rackText (0), "Eq:0;Comp:0;Lim:0");
}

TEST_F (FxPageTest, SavingUnderATypedName)
{
    setRack (2, "Rev:0");
    processor().apvts.state.setProperty ("fxRack", 2, nullptr);
    auto page = makePage();

    EXPECT_EQ (page->saveUnderName ("  My FX Rack "), FxPage::SaveOutcome::written);
    const auto file = fxPresetsFolder().getChildFile ("My FX Rack.tavrinfx");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (currentFxRackPresetName (processor(), 2), "My FX Rack");
    EXPECT_EQ (page->presetButton.getButtonText(), "My FX Rack" + arrow);

    // Kept to show that the refused save below leaves the file as it was, although the rack now
    // differs.
    const auto written = file.loadFileAsString();
    setRack (2, "Dly:0");
    EXPECT_EQ (page->saveUnderName ("My FX Rack"), FxPage::SaveOutcome::needsReplace);
    EXPECT_EQ (file.loadFileAsString(), written);
    EXPECT_EQ (FxPage::replaceQuestion ("My FX Rack"), "\"My FX Rack\" already exists. Replace it?");

    // The name is trimmed first, so one made of blanks ends up empty and nothing is written.
    EXPECT_EQ (page->saveUnderName (" \t "), FxPage::SaveOutcome::nothing);
    // Characters not allowed in a file name are dropped, not replaced, which gives "abc".
    EXPECT_EQ (page->saveUnderName ("a/b:c"), FxPage::SaveOutcome::written);
    EXPECT_TRUE (fxPresetsFolder().getChildFile ("abc.tavrinfx").existsAsFile());
}

TEST_F (FxPageTest, AFailedWriteReportsTheFileName)
{
    auto page = makePage();
    // Gives the rack a preset name beforehand, so the last check can show that a failed save does
    // not change it.
    applyFxRackPreset (processor(), 0, "Rev:0", {}, "Before");
    // "FX Presets" as a plain file: nothing can be written below it.
    fxPresetsFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE (fxPresetsFolder().replaceWithText ("x"));

    EXPECT_EQ (page->saveUnderName ("New"), FxPage::SaveOutcome::failed);
    EXPECT_EQ (page->writePreset (fxPresetsFolder().getChildFile ("New.tavrinfx"), 0), "Could not write New.tavrinfx");
    EXPECT_EQ (currentFxRackPresetName (processor(), 0), "Before");
}

TEST_F (FxPageTest, PaintsTheSeparatorAboveTheRack)
{
    setRack (0, "SpLMH:0{Dly:0,Rev:0|Chor:0,Comp:0|Dist:0,Eq:0};Util:0");
    auto page = makePage();
    const auto image = GuiTest::paintToImage (*page);
    EXPECT_EQ (image.getWidth(), 1000);
    // x 700 lies right of the save button, which ends at 620, and both rows are above the body at
    // 44, so only the header's own painting is compared.
    EXPECT_NE (image.getPixelAt (700, 40), image.getPixelAt (700, 42));
    // The image is written only when the variable names a folder; unset, it reads as empty and the
    // step is skipped.
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("TAVRIN_TEST_PNG", {}); dir.isNotEmpty())
        GuiTest::savePng (image, juce::File (dir).getChildFile ("fx-page.png"));
}

TEST_F (FxPageTest, AMoveLandsAfterTheMouseEventThatMadeIt)
{
    setRack (0, "Rev:0;Dly:0;Chor:0");
    auto page = makePage();
    auto& view = page->rackView;
    auto* dragged = view.findModule ({ 7, 0 });
    auto* below = view.findModule ({ 3, 0 });
    ASSERT_NE (dragged, nullptr);
    // Becomes null when the module is deleted, whereas the raw pointer would dangle after the
    // rebuild.
    const juce::Component::SafePointer<FxModule> watch (dragged);

    // The drop point is 4 pixels above the lower edge of the Chor module, in the rack view's
    // coordinates; subtracting the dragged module's position makes it local to that module, as the
    // header centre is.
    const auto target = juce::Point<int> (below->getX() + 100, below->getBottom() - 4) - dragged->getPosition();
    GuiTest::drag (*dragged, dragged->headerArea.getCentre().toFloat(), target.toFloat());

    // The module that handled the release is still there; the rack changes on the next message
    // and the page rebuilds at its next frame.
    EXPECT_NE (watch.getComponent(), nullptr);
    EXPECT_EQ (rackText (0), "Rev:0;Dly:0;Chor:0");
    // Runs the queued move; the old modules live on until the timer call rebuilds the view.
    settle();
    page->timerCallback();
    EXPECT_EQ (rackText (0), "Rev:0;Chor:0;Dly:0");
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (view.modules.size(), 3);
    EXPECT_EQ (view.modules[2]->slot, (Fx::Slot { 7, 0 }));
}

} // namespace fxPageTest

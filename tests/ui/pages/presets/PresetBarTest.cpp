/*
 * Checks the preset bar without showing a window: its boxes at given sizes, the pixels it paints,
 * what its clicks do, and which file a save writes. A test starts with a PresetRig, which gives it
 * a processor and a fresh presets root, writes the preset files it needs and then builds a bar
 * over the same processor, so bar and library share one state. Button clicks made with
 * triggerClick are posted as messages, so the dispatch loop must run before their effect can be
 * checked. Painting is also a step with effects here, since the browser button takes its state
 * during it.
 */
#include "plugin/mod/ModMatrixState.h"
#include "ui/pages/presets/PresetBarTestSupport.h"
#include "plugin/mod/ModMatrixStateAccess.h"

#include <thread>

namespace presetBarTest
{

namespace
{
    // The image starts fully transparent, so a pixel's alpha afterwards is what the bar itself
    // painted there. The divider check depends on that.
    juce::Image paintBar (PresetBar& bar)
    {
        juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
        juce::Graphics g (image);
        bar.paintEntireComponent (g, false);
        return image;
    }

    // The press and the current position are given separately, both in the bar's own coordinates,
    // because the bar is passed as event component and originator alike. The event carries no
    // modifiers and counts as one click without a drag.
    juce::MouseEvent mouseAt (PresetBar& bar, juce::Point<int> down, juce::Point<int> at)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &bar, &bar, now, down.toFloat(), now, 1, false);
    }
}

TEST (PresetBar, LaysOutTheRowAndInfoLineAt600By44)
{
    PresetRig rig ("layout");
    PresetBar bar (rig.processor);
    bar.setSize (600, 44);

    EXPECT_EQ (bar.saveButton.getBounds(), juce::Rectangle<int> (0, 0, 26, 24));
    // The row is packed from the right edge: the menu takes 552 to 600, then a gap of 3, the
    // browser button 521 to 549, a gap of 6, next 493 to 515, a gap of 2, and previous 469 to 491.
    EXPECT_EQ (bar.prevButton.getBounds(), juce::Rectangle<int> (469, 0, 22, 24));
    EXPECT_EQ (bar.nextButton.getBounds(), juce::Rectangle<int> (493, 0, 22, 24));
    EXPECT_EQ (bar.browserButton.getBounds(), juce::Rectangle<int> (521, 0, 28, 24));
    EXPECT_EQ (bar.menuButton.getBounds(), juce::Rectangle<int> (552, 0, 48, 24));
    // The name takes what is left: it starts 4 px after the save button (26 + 4 = 30) and ends 4
    // px before the previous button (469 - 4 = 465), which makes 435.
    EXPECT_EQ (bar.nameArea, juce::Rectangle<int> (30, 0, 435, 24));
    // The info line starts 3 px below the 24 px row and runs to the bottom, 44 - 27 = 17, with 2
    // px kept free on either side.
    EXPECT_EQ (bar.infoArea, juce::Rectangle<int> (2, 27, 596, 17));

    EXPECT_EQ (bar.saveButton.getTooltip(), "Save preset");
    EXPECT_EQ (bar.browserButton.getTooltip(), "Preset browser");
    EXPECT_EQ (bar.menuButton.getTooltip(), "Preset menu: init, save, import / export, copy / paste...");
    EXPECT_EQ (bar.getIndexOfChildComponent (&bar.menuButton), 4);
}

TEST (PresetBar, SmallBarsKeepEveryBoxNonNegative)
{
    struct Case { int w, h, topHeight, infoHeight; };
    // The row is at most 24 px high and the info line gets the height beyond 27: 30 gives 3, 20
    // gives a row of 20 and no info line. The fixed boxes and gaps need 165 px, so widths of 120
    // and 10 would make the name box negative if it were not held at zero.
    for (const auto c : { Case { 600, 27, 24, 0 }, Case { 600, 20, 20, 0 }, Case { 600, 30, 24, 3 }, Case { 120, 44, 24, 17 }, Case { 10, 5, 5, 0 } })
    {
        PresetRig rig ("small");
        PresetBar bar (rig.processor);
        bar.setSize (c.w, c.h);
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));

        EXPECT_EQ (bar.nameArea.getHeight(), c.topHeight);
        EXPECT_EQ (bar.infoArea.getHeight(), c.infoHeight);
        for (auto* b : std::initializer_list<juce::Component*> { &bar.saveButton, &bar.prevButton, &bar.nextButton, &bar.browserButton, &bar.menuButton })
            EXPECT_GE (b->getWidth(), 0);
        EXPECT_GE (bar.nameArea.getWidth(), 0);
        EXPECT_GE (bar.infoArea.getWidth(), 0);
        EXPECT_GE (bar.infoArea.getY(), 0);
        // Nothing is compared here; painting just has to get through with empty boxes.
        paintBar (bar);
    }
}

TEST (PresetBar, ShowsNameWithModifiedMarkUntilSaved)
{
    PresetRig rig ("modified");
    const auto file = rig.write ("User/Pad/Warm Pad.tavrin", { "Warm Pad", "Ana", "Pad", "Soft" });
    ASSERT_TRUE (rig.manager.loadPreset (file));

    // The text functions are static and take plain values, so they are checked without a bar. The
    // mark is set off by two spaces, and an empty author gives a lone dash without the at sign.
    EXPECT_EQ (PresetBar::nameText ("Warm Pad", false), "- Warm Pad -");
    EXPECT_EQ (PresetBar::nameText ("Warm Pad", true), "- Warm Pad -  *");
    EXPECT_EQ (PresetBar::authorText ("Ana"), "@Ana");
    EXPECT_EQ (PresetBar::authorText (""), "-");

    rig.edit();
    EXPECT_TRUE (rig.manager.isModified());

    PresetBar bar (rig.processor);
    bar.setSize (600, 44);
    // save() is called directly and not through the button, so no message has to be delivered
    // before the result is checked.
    bar.save();
    EXPECT_FALSE (rig.manager.isModified()) << "a user preset is saved in place and the mark goes";
}

TEST (PresetBar, PaintsTheNameTriangleAndInfoLineInTheThemesColours)
{
    // Theme 2 has a dark info colour and theme 0 a white one, so both branches of the colour check
    // below are run.
    for (const int theme : { 0, 2 })
    {
        PresetRig rig ("paint", theme);
        // The empty file means that the sound belongs to no preset file; only the texts matter for
        // painting.
        rig.manager.setCurrentInfo ({ "Warm Pad", "Ana", "Pad", "A slow pad" }, {});
        PresetBar bar (rig.processor);
        bar.setSize (600, 44);
        const auto image = paintBar (bar);
        SCOPED_TRACE (theme);

        // The triangle's centre: 14 px left of the screen's right edge, on its middle row.
        const auto triangle = image.getPixelAt (bar.nameArea.getRight() - 14, 12);
        // The reference is a pixel 8 rows lower in the same column, so the test asks for contrast
        // with the screen behind the triangle and not for a fixed brightness.
        EXPECT_GT (triangle.getBrightness(), image.getPixelAt (bar.nameArea.getRight() - 14, 20).getBrightness() + 0.2f);

        // The divider 2 px right of the author's box: the info colour at alpha 0x26.
        const auto divider = image.getPixelAt (2 + 48 + 110 + 2, 35);
        // x is 162 and row 35 lies inside the info line (27 to 43). 0x26 is 38, so 36 to 40
        // passes.
        EXPECT_NEAR (divider.getAlpha(), 0x26, 2);
        // The alpha is replaced so that only the colour counts. The image stores premultiplied
        // values, and at alpha 38 one stored step is worth almost 7 levels (255 / 38), hence the
        // tolerance of 12.
        EXPECT_LE (colourDistance (divider.withAlpha ((juce::uint8) 0xff), PresetBar::infoColour()), 12);
        EXPECT_EQ (PresetBar::infoColour(), juce::Colour (theme == 2 ? 0xff1e1612u : 0xffffffffu));

        // Accent-coloured name text somewhere on the screen.
        int accentPixels = 0;
        // The scan leaves out 28 px on the right, so the triangle, 14 px from that edge, cannot be
        // counted as text.
        for (int x = bar.nameArea.getX() + 10; x < bar.nameArea.getRight() - 28; ++x)
            for (int y = 4; y < 20; ++y)
                if (colourDistance (image.getPixelAt (x, y), juce::Colour (0xff36e3d0)) < 24)
                    ++accentPixels;
        EXPECT_GT (accentPixels, 20);
    }
}

TEST (PresetBar, NarrowNameScreenDrawsTheTriangleButNoName)
{
    PresetRig rig ("narrow", 0);
    rig.manager.setCurrentInfo ({ "Warm Pad" }, {});
    PresetBar bar (rig.processor);
    // These are the widths and gaps of the row from left to right, with 38 in the name's place;
    // they add up to 203.
    bar.setSize (30 + 38 + 4 + 22 + 2 + 22 + 6 + 28 + 3 + 48, 44);
    // The pixel checks mean nothing at another width, so the test stops here if the row's layout
    // has changed.
    ASSERT_EQ (bar.nameArea.getWidth(), 38);
    const auto image = paintBar (bar);

    // The whole screen is searched, so even a clipped piece of a letter in the accent colour would
    // fail the test.
    for (int x = bar.nameArea.getX(); x < bar.nameArea.getRight(); ++x)
        for (int y = 0; y < 24; ++y)
            EXPECT_GT (colourDistance (image.getPixelAt (x, y), juce::Colour (0xff36e3d0)), 60) << x << "," << y;
    EXPECT_GT (image.getPixelAt (bar.nameArea.getRight() - 14, 12).getBrightness(), 0.4f);
}

TEST (PresetBar, BrowserButtonMirrorsTheEditorWithoutNotifying)
{
    PresetRig rig ("browser");
    PresetBar bar (rig.processor);
    bar.setSize (600, 44);
    paintBar (bar);
    // The button takes its state from isBrowserOpen while the bar paints, so each check of the
    // toggle state comes after a paint.
    EXPECT_FALSE (bar.browserButton.getToggleState()) << "no callback counts as closed";

    bool open = true;
    int toggles = 0, stateChanges = 0;
    bar.isBrowserOpen = [&] { return open; };
    bar.onToggleBrowser = [&] { ++toggles; open = ! open; };
    bar.browserButton.onStateChange = [&] { ++stateChanges; };
    paintBar (bar);
    EXPECT_TRUE (bar.browserButton.getToggleState());
    // Taking over the state must not count as a click; otherwise painting alone would open or
    // close the browser.
    EXPECT_EQ (toggles, 0);

    bar.browserButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (toggles, 1);
    // The click has turned open to false, but the button learns of it at the next paint.
    paintBar (bar);
    EXPECT_FALSE (bar.browserButton.getToggleState()) << "the button shows the editor's state, it does not toggle itself";
}

TEST (PresetBar, PressOnTheBarReleasedOverTheNameOpensTheMenu)
{
    PresetRig rig ("press");
    CountingPresetBar bar (rig.processor);
    bar.setSize (600, 44);
    // The first point lies in the info line (rows 27 to 43), the second in the name box (x 30 to
    // 464, rows 0 to 23).
    const juce::Point<int> onInfo { 300, 35 }, onName { 200, 12 };

    // The release decides: a press anywhere on the bar will do as long as the button comes up over
    // the name.
    bar.mouseDown (mouseAt (bar, onInfo, onInfo));
    bar.mouseUp (mouseAt (bar, onInfo, onName));
    EXPECT_EQ (bar.menusShown, 1);

    bar.mouseDown (mouseAt (bar, onName, onName));
    bar.mouseUp (mouseAt (bar, onName, onInfo));
    EXPECT_EQ (bar.menusShown, 1) << "released on the info line";
    // The pressed flag has to be cleared even when no menu opens, or it would outlast this
    // gesture.
    EXPECT_FALSE (bar.namePressed);

    bar.mouseUp (mouseAt (bar, onName, onName));
    EXPECT_EQ (bar.menusShown, 1) << "a release without a press on the bar";
}

TEST (PresetBar, SavesInPlaceOnlyBelowUser)
{
    PresetRig rig ("target");
    struct Case { const char* path; bool inPlace; bool remove = false; };
    // A save in place needs a current file that still exists and lies in the User folder itself.
    // "Userland" begins with the same letters, so comparing the start of the path as text would
    // wrongly accept it.
    const Case cases[] = {
        { nullptr, false },
        { "Factory/Bass/Deep.tavrin", false },
        { "Packs/Keys/Rhodes.tavrin", false },
        { "User/Gone.tavrin", false, true },
        { "Userland/Other.tavrin", false },
        { "user/Lower.tavrin", false }, // another folder on a case-sensitive file system
        { "User/Top.tavrin", true },
        { "User/Imported/Import.tavrin", true },
        { "User/Pad/Warm Pad.tavrin", true },
    };

    // One rig serves all the cases, so each one has to set the current file anew, by loading a
    // preset or by starting from the init sound.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path != nullptr ? c.path : "no file");
        juce::File file;
        if (c.path != nullptr)
        {
            file = rig.write (c.path, { "Sound" });
            ASSERT_TRUE (rig.manager.loadPreset (file));
            if (c.remove)
                file.deleteFile();
        }
        else
            rig.manager.initSound (false);

        EXPECT_EQ (PresetBar::inPlaceSaveTarget (rig.processor), c.inPlace ? file : juce::File());
    }
}

TEST (PresetBar, SaveButtonRewritesAUserPresetWithTheCurrentMetadata)
{
    PresetRig rig ("inplace");
    // The folder differs from the category on purpose of the check: saving has to leave the file
    // in Imported and not move it to a Bass folder.
    const auto file = rig.write ("User/Imported/Old.tavrin", { "Old", "Ana", "Bass", "before" });
    ASSERT_TRUE (rig.manager.loadPreset (file));

    auto info = rig.manager.getCurrentInfo();
    info.description = "after";
    info.tags = "warm,deep";
    // Passing the file along keeps the sound tied to it; with an empty file the save would have no
    // place to write to.
    rig.manager.setCurrentInfo (info, file);
    rig.edit ("fltCutoff", 0.125f);

    PresetBar bar (rig.processor);
    bar.setSize (600, 44);
    bar.saveButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    const auto entry = rig.read (file);
    EXPECT_EQ (entry.name, "Old");
    EXPECT_EQ (entry.description, "after");
    EXPECT_EQ (entry.tags, "warm,deep");
    EXPECT_FALSE (rig.manager.isModified());
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), file);
    // Exactly one preset below User shows that the save rewrote the file and left no second one
    // beside it.
    EXPECT_EQ (getPresetsRoot().getChildFile ("User").findChildFiles (juce::File::findFiles, true, "*.tavrin").size(), 1);
}

TEST (PresetBar, PreviousAndNextStepThroughTheVisibleListAndWrap)
{
    PresetRig rig ("step");
    const auto a = rig.write ("User/A.tavrin", { "A" });
    const auto b = rig.write ("User/B.tavrin", { "B" });
    const auto c = rig.write ("User/C.tavrin", { "C" });
    // The files were written straight to disk, so the library has no index for them until it
    // scans.
    rig.manager.rescan();

    PresetBar bar (rig.processor);
    bar.setSize (600, 44);
    bar.nextButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), juce::File()) << "no list: nothing to step through";

    // The list is C, A: not in the library's order and without B. A bar that stepped through the
    // library instead would land on the wrong file.
    std::vector<int> visible { rig.manager.indexOfFile (c), rig.manager.indexOfFile (a) };
    bar.getVisiblePresets = [&] { return visible; };

    const auto click = [] (juce::Button& button)
    {
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };

    // With no current preset, Next starts at the first row, C. Then A follows, the next step wraps
    // to C, and Previous from C wraps to A.
    click (bar.nextButton);
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), c);
    click (bar.nextButton);
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), a);
    click (bar.nextButton);
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), c) << "wraps";
    click (bar.prevButton);
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), a) << "wraps backwards";
    juce::ignoreUnused (b);
}

TEST (PresetBar, AProjectReopenedByTheHostShowsThePresetItWasSavedWith)
{
    juce::MemoryBlock chunk;
    {
        // The first rig lives in its own block, so its processor and folders are gone before the
        // second set is made. Only the chunk is carried over.
        PresetRig rig ("reopened-save");
        const auto file = rig.write ("User/Lead/LD - Soft Sine.tavrin", { "LD - Soft Sine", "Ana", "Lead", "Round" });
        ASSERT_TRUE (rig.manager.loadPreset (file));
        // The route is added after loading, so the saved state differs from the preset file. That
        // difference has to come back as the modified mark.
        ASSERT_TRUE (rig.processor.modMatrix().addSlot (1, 2, 0.5f));
        rig.processor.getStateInformation (chunk);
    }

    // As a host reopening a project: a new instance is restored on the host's thread, then
    // its editor opens.
    PresetRig rig ("reopened-open");
    std::thread host ([&] { rig.processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    // Joining first means that the state is fully restored before the editor is built, so the two
    // threads never touch the processor at the same time.
    host.join();
    TavrinAudioProcessorEditor editor (rig.processor);
    // The timer's callback is called by hand, so the test need not wait for the timer to fire.
    editor.presetBar.timerCallback();

    EXPECT_EQ (ModMatrixStateAccess::publishedCount (rig.processor.modMatrix()), 1) << "the route came back";
    const auto info = rig.manager.getCurrentInfo();
    EXPECT_EQ (PresetBar::nameText (info.name, rig.manager.isModified()), "- LD - Soft Sine -  *")
        << "saved with an edit (the route), the sound comes back marked";
    EXPECT_EQ (info.author, "Ana");
    EXPECT_EQ (info.description, "Round");
}

} // namespace presetBarTest

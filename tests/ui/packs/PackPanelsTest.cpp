/*
 * Tests the details panel, the export panel, the artwork box and the import flow without opening
 * real windows. Panels are built directly and checked by their bounds, by pixels of a snapshot and
 * by the values they collect. Where the code would open a chooser, dialog or warning,
 * ScopedPackPresenters answers or records it, so a test sets presenters.answer first, triggers the
 * action and then reads the recorded lists. Export runs to its end within the call, while import
 * finishes on a worker and has to be waited for.
 */
#include "presets/packs/PackExport.h"
#include "ui/packs/DetailsPanel.h"
#include "ui/packs/ExportPanel.h"
#include "support/GuiTestSupport.h"
#include "ui/packs/PackUiFixtures.h"

namespace packPanelsTest
{

using PresetPacks::DetailsPanel;
using PresetPacks::ExportPanel;

namespace
{
    // A pack with each text field filled and the author locked. The address has no scheme, so the
    // link tests can see one being added.
    PresetPacks::PackInfo fixtureInfo (bool withArtwork)
    {
        PresetPacks::PackInfo info;
        info.name = "Night Drive";
        info.author = "Ann";
        info.url = "example.org/packs";
        info.description = "Dark basses and leads.\nUse macro 1 for drive.";
        info.authorLocked = true;
        info.presetCount = 12;
        if (withArtwork)
        {
            // 436 x 216 is the size the export panel asks for in its caption. The circle covers x
            // 150 to 286 and y 40 to 176, which leaves the corners orange for the pixel test.
            juce::Image art (juce::Image::ARGB, 436, 216, true);
            juce::Graphics g (art);
            g.fillAll (juce::Colours::darkorange);
            g.setColour (juce::Colours::navy);
            g.fillEllipse (150.0f, 40.0f, 136.0f, 136.0f);
            info.artwork = art;
        }
        return info;
    }

    // Compares channels with each other instead of with one exact colour, so a point inside a
    // gradient can match: (200, 100, 150) is pink, while a grey with three equal channels is not.
    bool isPink (juce::Colour c) { return c.getRed() > c.getGreen() + 20 && c.getBlue() > c.getGreen(); }
}

TEST (PackDetailsPanel, LayoutAndLinkTargets)
{
    DetailsPanel panel (fixtureInfo (false), juce::File ("/tmp/p"), "Pack Details", "12 presets");
    // The bounds below follow from this size with a margin of 20: OK ends at 356 + 100 = 456 = 476
    // - 20 and at 508 + 32 = 540 = 560 - 20. Show Location ends at 346, 10 pixels before OK.
    panel.setSize (476, 560);
    EXPECT_EQ (panel.link.getBounds(), juce::Rectangle<int> (14, 316, 360, 22));
    EXPECT_EQ (panel.ok.getBounds(), juce::Rectangle<int> (356, 508, 100, 32));
    EXPECT_EQ (panel.showLocation.getBounds(), juce::Rectangle<int> (206, 508, 140, 32));
    EXPECT_TRUE (panel.link.isVisible());
    EXPECT_EQ (panel.link.getButtonText(), "example.org/packs");
    // The scheme is added to the target alone; the button text above stays as the pack gives it.
    EXPECT_EQ (panel.link.getURL().toString (true), "https://example.org/packs");

    struct Case { const char* address; const char* target; };
    // An address without a scheme gets https, and http or https in any case is kept as typed. The
    // colon in "example.org:8080/x" introduces a port, so it must not be taken for a scheme. The
    // other schemes and the empty address give an empty target, which means no link.
    const Case cases[] = {
        { "example.org", "https://example.org" }, { "HTTP://a.b/c", "HTTP://a.b/c" }, { "https://a.b", "https://a.b" },
        { "example.org:8080/x", "https://example.org:8080/x" }, { "ftp://a.b", "" }, { "file:///etc/passwd", "" },
        { "javascript:alert(1)", "" }, { "mailto:a@b.c", "" }, { "tavrin-handler://x", "" }, { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetPacks::linkTarget (c.address).toString (true), c.target) << c.address;

    auto info = fixtureInfo (false);
    // An address that may not become a link is still shown, as plain text. The empty one further
    // down shows neither form, which is why both conditions are checked.
    info.url = "file:///etc/passwd";
    DetailsPanel plain (info, {}, "T", "");
    EXPECT_FALSE (plain.link.isVisible());
    EXPECT_TRUE (plain.addressIsPlainText());
    info.url = {};
    DetailsPanel none (info, {}, "T", "");
    EXPECT_FALSE (none.link.isVisible());
    EXPECT_FALSE (none.addressIsPlainText());

    // Too short for its rows: nothing overlaps or goes negative, and painting survives.
    none.setSize (476, 90);
    EXPECT_GE (none.link.getHeight(), 0);
    snapshot (none, "details-squashed");
}

TEST (PackDetailsPanel, PaintsArtworkOrGradientAndThePadlock)
{
    auto noAuthor = fixtureInfo (false);
    noAuthor.author = {};
    DetailsPanel gradient (noAuthor, juce::File ("/tmp/Packs/Night Drive"), "Pack Imported", "12 presets, 3 samples");
    const auto a = snapshot (gradient, "details-no-artwork");
    EXPECT_EQ (a.getPixelAt (5, 5), PresetPacks::PackColours::background);
    // The artwork area starts at 20 + 16 + 6 = 42 and is 216 high, so it ends at y 258; the
    // sampled point lies 8 pixels above that edge.
    EXPECT_TRUE (isPink (a.getPixelAt (450, 250))) << "the gradient ends pink at the bottom right";

    // Padlock box at (21, row top + 1): the author row starts at 20 + 16 + 6 + 216 + 12 + 26.
    const auto authorTop = 20 + 16 + 6 + 216 + 12 + 26;
    // authorTop is 296, so the scan covers y 296 to 315 and x 21 to 34. One bright green pixel is
    // enough, which keeps the check independent of the padlock's exact shape.
    bool cyan = false;
    for (int y = authorTop; y < authorTop + 20; ++y)
        for (int x = 21; x < 35; ++x)
            cyan = cyan || a.getPixelAt (x, y).getGreen() > 150;
    EXPECT_TRUE (cyan) << "locked without an author still shows the padlock";

    DetailsPanel art (fixtureInfo (true), juce::File ("/tmp/x.TavrinPack"), "Pack Exported", "12 presets, 3 samples inside (2.5 MB)");
    const auto b = snapshot (art, "details-artwork");
    // The point lies near the top left of the picture, well outside the circle. Comparing red is
    // enough to tell the two colours apart: dark orange has 255 and navy has 0.
    EXPECT_EQ (b.getPixelAt (30, 50).getRed(), juce::Colours::darkorange.getRed());
}

TEST (PackDetailsPanel, ShowLocationRevealsAndStaysOpen)
{
    juce::StringArray launched;
    TestPrompts prompts;
    // Records the command in place of starting a program, and reports success to the caller.
    prompts.onLaunch = [&] (const juce::StringArray& command) { launched = command; return true; };
    const auto folder = TestFolders::root().getChildFile ("packs/reveal");
    folder.createDirectory();
    DetailsPanel panel (fixtureInfo (false), folder, "T", "");
    // Calling onClick directly runs the handler at once, so no message loop is needed as it would
    // be after triggerClick.
    panel.showLocation.onClick();
    EXPECT_TRUE (launched.contains (folder.getFullPathName()));
}

namespace
{
    // The order of the members matters: content must be in place before folder is initialised,
    // because folder is resolved against getPresetsRoot(). Presenters is there before a test body
    // can open anything.
    struct ExportPanelTest : ::testing::Test
    {
        ScopedContentRoot content { "packui", PackFixtures::testName() };
        ScopedPackPresenters presenters;
        juce::File folder = getPresetsRoot().getChildFile ("User/Leads");
    };
}

TEST_F (ExportPanelTest, LayoutSubtitleAndDefaults)
{
    folder.createDirectory();
    {
        // A new panel is built for each state of the folder, since the subtitle, the default texts
        // and the enabled button are checked on a panel made after the files were written.
        ExportPanel empty (folder, nullptr);
        EXPECT_FALSE (empty.exportButton.isEnabled());
        EXPECT_EQ (empty.getSubtitle(), "0 presets in User/Leads");
    }

    PackFixtures::writePreset (folder.getChildFile ("A.tavrin"), {}, {}, "Ann");
    {
        ExportPanel one (folder, nullptr);
        EXPECT_EQ (one.getSubtitle(), "1 preset in User/Leads");
        // The author is suggested from the preset in the folder and the pack name from the
        // folder's own name.
        EXPECT_EQ (one.authorField.getText(), "Ann");
        EXPECT_EQ (one.nameField.getText(), "Leads");
    }
    PackFixtures::writePreset (folder.getChildFile ("B.tavrin"), {});

    ExportPanel panel (folder, nullptr);
    EXPECT_EQ (panel.getSubtitle(), "2 presets in User/Leads");
    EXPECT_TRUE (panel.exportButton.isEnabled());
    EXPECT_EQ (panel.getWidth(), 480);
    EXPECT_EQ (panel.getHeight(), 690);

    struct Case { juce::Component* c; juce::Rectangle<int> bounds; };
    // The controls keep a margin of 20 in the 480 x 690 panel: the lock button ends at 432 + 28 =
    // 460, as do the full-width fields and the export button. The button row ends at 638 + 32 =
    // 670.
    const Case cases[] = {
        { &panel.nameField, { 20, 89, 440, 28 } }, { &panel.authorField, { 20, 146, 406, 28 } },
        { &panel.lockButton, { 432, 146, 28, 28 } }, { &panel.urlField, { 20, 203, 440, 28 } },
        { &panel.descriptionField, { 20, 260, 440, 76 } }, { &panel.artworkBox, { 20, 365, 440, 217 } },
        { &panel.initToggle, { 20, 590, 440, 26 } }, { &panel.exportButton, { 310, 638, 150, 32 } },
        { &panel.cancelButton, { 200, 638, 100, 32 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.c->getBounds(), c.bounds) << c.c->getName();
    // An ASSERT, because the next line reads index 4 and must not run with fewer labels.
    ASSERT_EQ (panel.labels.size(), 5u);
    EXPECT_EQ (panel.labels[4].first, "PACK ARTWORK  (436 x 216)");

    const auto image = snapshot (panel, "export-panel");
    EXPECT_EQ (image.getPixelAt (5, 5), PresetPacks::PackColours::background);
    EXPECT_TRUE (panel.lockButton.getToggleState());
    EXPECT_TRUE (panel.initToggle.getToggleState());
}

TEST_F (ExportPanelTest, CollectInfoFallsBackAndLocksOnlyANamedAuthor)
{
    PackFixtures::writePreset (folder.getChildFile ("A.tavrin"), {});
    ExportPanel panel (folder, nullptr);
    // Names of nothing but spaces count as empty after trimming. The pack name then falls back to
    // the folder's, but the author has no fallback and stays empty, which also drops the lock
    // although the lock button is on by default.
    panel.nameField.setText ("   ");
    panel.authorField.setText ("  ");
    panel.urlField.setText (" example.org ");
    auto info = panel.collectInfo();
    EXPECT_EQ (info.name, "Leads");
    EXPECT_EQ (info.author, "");
    EXPECT_FALSE (info.authorLocked);
    EXPECT_EQ (info.url, "example.org");
    EXPECT_TRUE (info.initDisabledOscillators);

    panel.authorField.setText ("Bo");
    EXPECT_TRUE (panel.collectInfo().authorLocked);
}

TEST_F (ExportPanelTest, ChooserExportsAndShowsTheDetails)
{
    // No such file is ever written, so the export has to succeed without the sample and name it in
    // the message.
    const auto gone = getPresetsRoot().getChildFile ("gone.wav").getFullPathName();
    PackFixtures::writePreset (folder.getChildFile ("A.tavrin"), { { "osc1SampleFile", gone } }, { { "osc1On", "1" } });
    ExportPanel panel (folder, nullptr);
    panel.nameField.setText ("My Pack");

    presenters.answer = juce::File();
    panel.chooseFile();
    EXPECT_EQ (presenters.choosersOpened, 1);
    EXPECT_EQ (presenters.lastRequest.mode, Prompts::ChooserMode::save);
    EXPECT_EQ (presenters.lastRequest.start.getFileName(), "My Pack.TavrinPack");
    EXPECT_TRUE (presenters.dialogs.empty() && presenters.warnings.empty()) << "a cancelled chooser does nothing";

    // The chosen extension is replaced, not extended: out.zip is written as out.TavrinPack.
    presenters.answer = getPresetsRoot().getParentDirectory().getChildFile ("out.zip");
    panel.chooseFile();
    const auto written = presenters.answer.withFileExtension (".TavrinPack");
    EXPECT_TRUE (written.existsAsFile());
    ASSERT_EQ (presenters.dialogs.size(), 1u);
    EXPECT_EQ (presenters.dialogs[0].first, "Pack Exported");
    // The presenters still own the panel; this is a plain look into the recorded dialog.
    auto* details = dynamic_cast<DetailsPanel*> (presenters.dialogs[0].second.get());
    ASSERT_NE (details, nullptr);
    EXPECT_EQ (details->folder, written);
    EXPECT_EQ (details->info.presetCount, 1);
    // The file size between the brackets can vary, so the text is compared before and after it.
    EXPECT_TRUE (details->message.startsWith ("1 presets, 0 samples inside ("));
    EXPECT_TRUE (details->message.endsWith (")\nNot found on this computer (left out): gone.wav")) << details->message;

    presenters.answer = folder.getChildFile ("A.tavrin/x.TavrinPack"); // below a file: no folder can be made
    panel.chooseFile();
    ASSERT_EQ (presenters.warnings.size(), 1u);
    EXPECT_EQ (presenters.warnings[0].first, "Export Pack");
    EXPECT_TRUE (presenters.warnings[0].second.startsWith ("Could not write "));
}

TEST_F (ExportPanelTest, ImportFlowInstallsOrWarns)
{
    PackFixtures::writePreset (folder.getChildFile ("A.tavrin"), {});
    const auto archive = getPresetsRoot().getParentDirectory().getChildFile ("a.TavrinPack");
    // The archive comes from a real export, so the import below reads what exportPack writes.
    ASSERT_TRUE (PresetPacks::exportPack (folder, archive, PackFixtures::info ("Shared")).ok);

    int rescans = 0;
    presenters.answer = juce::File();
    // The callback counts the rescans: a cancelled chooser must not cause one, a finished import
    // causes one, and a refused file none.
    PresetPacks::chooseAndImport ([&] { ++rescans; }, nullptr);
    EXPECT_EQ (presenters.lastRequest.title, "Import preset pack");
    EXPECT_TRUE (presenters.dialogs.empty() && presenters.warnings.empty());

    presenters.answer = archive;
    PresetPacks::chooseAndImport ([&] { ++rescans; }, nullptr);
    // The import runs on a worker; its result arrives on the message thread.
    ASSERT_TRUE (GuiTest::waitUntil ([&] { return rescans == 1; }, 500));
    // The wait ends as soon as the rescan is counted, so the dialog has to be recorded by then.
    ASSERT_EQ (presenters.dialogs.size(), 1u);
    EXPECT_EQ (presenters.dialogs[0].first, "Pack Imported");
    auto* details = dynamic_cast<DetailsPanel*> (presenters.dialogs[0].second.get());
    ASSERT_NE (details, nullptr);
    EXPECT_EQ (details->message, "1 presets, 0 samples");
    EXPECT_EQ (details->folder, PresetPacks::packsFolder().getChildFile ("Shared"));

    presenters.answer = folder.getChildFile ("A.tavrin");
    PresetPacks::chooseAndImport ([&] { ++rescans; }, nullptr);
    // A refused file brings no rescan to wait for, so the warning itself is the signal that the
    // worker is done.
    ASSERT_TRUE (GuiTest::waitUntil ([&] { return ! presenters.warnings.empty(); }, 500));
    ASSERT_EQ (presenters.warnings.size(), 1u);
    EXPECT_EQ (presenters.warnings[0], std::make_pair (juce::String ("Import Preset Pack"), juce::String ("A.tavrin is not a Tavrin preset pack.")));
    EXPECT_EQ (rescans, 1);
}

TEST_F (ExportPanelTest, ArtworkBoxAcceptsOnePictureAndFitsIt)
{
    ArtworkBox box;
    box.setSize (440, 217);
    // None of these paths exists: the answer depends on the number of files and the extension,
    // whose case is ignored.
    EXPECT_FALSE (box.isInterestedInFileDrag ({ "/a/b.gif" }));
    EXPECT_FALSE (box.isInterestedInFileDrag ({ "/a/b.png", "/a/c.png" }));
    EXPECT_TRUE (box.isInterestedInFileDrag ({ "/a/B.PNG" }));
    EXPECT_TRUE (box.isInterestedInFileDrag ({ "/a/b.jpeg" }));

    const auto picture = getPresetsRoot().getParentDirectory().getChildFile ("art.png");
    picture.getParentDirectory().createDirectory();
    juce::Image square (juce::Image::RGB, 300, 300, true);
    juce::Graphics (square).fillAll (juce::Colours::red);
    {
        // The inner scope closes the stream, so the whole picture is on disk before the box reads
        // it.
        juce::FileOutputStream out (picture);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (square, out));
    }

    box.fileDragEnter ({ picture.getFullPathName() }, 0, 0);
    EXPECT_TRUE (box.dragOver);
    box.filesDropped ({ picture.getFullPathName() }, 0, 0);
    EXPECT_FALSE (box.dragOver);
    ASSERT_TRUE (box.artwork.isValid());
    // The 300 x 300 source shows that the stored artwork takes the pack's fixed size whatever the
    // shape of the picture.
    EXPECT_EQ (box.artwork.getWidth(), 436);
    EXPECT_EQ (box.artwork.getHeight(), 216);

    const auto broken = getPresetsRoot().getParentDirectory().getChildFile ("broken.png");
    broken.replaceWithText ("not a picture");
    box.loadImage (broken);
    EXPECT_TRUE (box.artwork.isValid()) << "an unreadable file changes nothing";

    // Takes over from the fixture's presenters for the rest of the test and starts its own count
    // at 0.
    ScopedPackPresenters chooser;
    chooser.answer = picture;
    // The dropped picture has to go first, because the right click opens the chooser on an empty
    // box.
    box.artwork = {};
    const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::rightButtonModifier,
                                  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &box, &box, juce::Time(), {}, juce::Time(), 1, false);
    box.mouseUp (right);
    EXPECT_EQ (chooser.choosersOpened, 1) << "right-clicking an empty box opens the chooser";
    EXPECT_TRUE (box.artwork.isValid());

    // The menu is built without being shown, so its one entry can be checked without a popup that
    // would wait for a click.
    const auto menu = ArtworkBox::makeMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, 1);
    EXPECT_EQ (items.getItem().text, "Remove Artwork");
    EXPECT_FALSE (items.next());
}

} // namespace packPanelsTest

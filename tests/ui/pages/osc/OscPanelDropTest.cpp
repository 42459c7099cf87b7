// Files dragged onto an oscillator panel, through the drop-target methods: which sets are
// taken, the import overlay over a wavetable oscillator, and what each drop loads.

#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscContentTestSupport.h"

#include "support/GuiTestSupport.h"
#include "support/TestPrompts.h"
#include "ui/EditorTestSupport.h"
#include "ui/pages/osc/WaveImportOverlay.h"

#include <gtest/gtest.h>

namespace oscPanelDropTest
{

using namespace OscContentTest;

namespace
{
// Keeps the message loop running for at least the given time in slices of 5 ms, so that delayed
// calls fire on this thread. The last slice may run a little past the end.
void runMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

/** OSC A's panel and the import overlay side by side in one window-sized parent, as the
    editor holds them. */
struct OscDropTest : ContentFixture
{
    // The window is the common parent through which panel and overlay coordinates are converted.
    // The overlay is added hidden, because only a drag over a wavetable panel should show it. The
    // saw is written once here and read by the drops.
    OscDropTest() : ContentFixture (::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        window.setBounds (0, 0, 1200, 800);
        auto& p = makePanel();
        p.setTopLeftPosition (30, 50);
        window.addAndMakeVisible (p);
        window.addChildComponent (overlay);
        p.importOverlay = &overlay;
        saw = contentFile ("drops/saw.wav");
        writeSaw (saw, 110.0, 2.0);
    }

    // The panel belongs to the base class and would outlive this class's members. It points to the
    // overlay and sits in the window, so it has to go before they do.
    ~OscDropTest() override { panel.reset(); }

    /** A point of the overlay's button in the panel's coordinates. */
    juce::Point<int> overButton (int index) const { return panel->getLocalPoint (&overlay, overlay.buttonArea (index).getCentre()); }

    juce::StringArray sawPath() const { return { saw.getFullPathName() }; }

    juce::Component window;
    WaveImportOverlay overlay;
    juce::File saw;
};
} // namespace

TEST_F (OscDropTest, WhichFileSetsAreTaken)
{
    struct Case
    {
        int type;
        juce::StringArray names;
        bool taken;
    };
    // None of these files exist, so the answer rests on the number of files, the extension and the
    // oscillator type. Case is ignored, an .sfz goes only to type 2, and a file called "wav" has
    // no extension and is refused.
    const Case cases[] {
        { 0, { "a.wav", "b.wav" }, false }, { 1, { "kit.sfz" }, false }, { 0, { "kit.sfz" }, false }, { 2, { "kit.sfz" }, true },
        { 2, { "KIT.SFZ" }, true },         { 1, { "X.MP3" }, true },     { 3, { "x.flac" }, true },     { 4, { "x.Ogg" }, true },
        { 0, { "x.aif" }, true },           { 0, { "x.aiff" }, true },    { 1, { "x.txt" }, false },     { 1, { "wav" }, false },
        { 1, {}, false },
    };
    const auto folder = contentFile ("drops");
    for (const auto& c : cases)
    {
        // The type changes under a live panel, so each query has to read it afresh.
        setParameter ("osc1Type", (float) c.type);
        juce::StringArray paths;
        for (const auto& name : c.names)
            paths.add (folder.getChildFile (name).getFullPathName());
        EXPECT_EQ (panel->isInterestedInFileDrag (paths), c.taken) << c.type << " " << c.names.joinIntoString (",");
    }
}

TEST_F (OscDropTest, WavetablePanelRaisesTheOverlayOverItsBody)
{
    panel->fileDragEnter (sawPath(), 100, 100);
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_TRUE (panel->fileDragOver);
    // The overlay fills the whole parent, not just the panel, so its coordinates are those of the
    // window.
    EXPECT_EQ (overlay.getBounds(), window.getLocalBounds());
    EXPECT_EQ (overlay.fileName, "saw.wav");
    EXPECT_EQ (overlay.accent, OscPanel::colourFor (0));
    // Under the header, 4 px in from the sides and the bottom, in the overlay's space.
    const auto top = panel->powerToggle.getBottom() + 2;
    // Left is 30 + 4 = 34. The bottom is 50 + 708 - 4 = 754 whatever top is, because top moves the
    // start down and shortens the height by the same amount.
    EXPECT_EQ (overlay.panelArea, juce::Rectangle<int> (34, 50 + top, 360, 708 - 4 - top));

    const auto at = overButton (3);
    // The panel stays the drop target while the overlay is up, so it passes the position on for
    // the overlay to find the button.
    panel->fileDragMove (sawPath(), at.x, at.y);
    EXPECT_EQ (overlay.hovered, 3);

    panel->fileDragExit (sawPath());
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (panel->fileDragOver);

    // Other types, or no overlay: the panel's own drop hint only.
    setParameter ("osc1Type", 1);
    panel->fileDragEnter (sawPath(), 100, 100);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (panel->fileDragOver);
    panel->fileDragExit (sawPath());
}

TEST_F (OscDropTest, DropsTable)
{
    struct Case
    {
        const char* name;
        int type;
        juce::String file;       ///< "" for the generated saw
        int choice;              ///< the overlay button dropped on, -1 beside them, -2 no overlay
        juce::String message;    ///< the overlay's message right after the drop
        juce::String error;      ///< the error reported once the messages ran
        int typeAfter;
        juce::String tableName;  ///< the user table afterwards ("" none)
        juce::String sample;     ///< the sample's name afterwards ("" none)
    };
    const auto mp3 = contentFile ("drops/X.MP3").getFullPathName();
    // The MP3 is never written, so its error proves that the drop went as far as the loader.
    // GRANULAR is the one choice here that ends with a sample and type 3 instead of a user table.
    const Case cases[] {
        { "mp3 on a Sample panel loads at once", 1, mp3, -2, "", "File not found: " + mp3, 1, "", "" },
        { "beside the choices", 0, "", -1, "", "", 0, "", "" },
        { "PITCH AVERAGE", 0, "", 3, "Importing \"saw.wav\"\nPITCH AVERAGE ...", "", 0, "saw (Constant framesize (pitch avg))", "" },
        { "FREQUENCY ESTIMATION", 0, "", 2, "Importing \"saw.wav\"\nFREQUENCY ESTIMATION ...", "", 0, "saw (Frequency estimation)", "" },
        { "GRANULAR", 0, "", 9, "Importing \"saw.wav\"\nGRANULAR ...", "", 3, "", "saw" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The panel refers to the processor, so it goes first. A fresh processor keeps one case's
        // table or sample from showing up in the next.
        panel.reset();
        processor = std::make_unique<TavrinAudioProcessor>();
        auto& p = makePanel();
        p.setTopLeftPosition (30, 50);
        window.addAndMakeVisible (p);
        p.importOverlay = &overlay;
        errors.clear();
        setParameter ("osc1Type", (float) c.type);

        const juce::StringArray files { c.file.isEmpty() ? saw.getFullPathName() : c.file };
        ASSERT_TRUE (p.isInterestedInFileDrag (files));
        p.fileDragEnter (files, 10, 200);
        // Every case except -2 drags over a wavetable oscillator, so the overlay appears even
        // where the drop will miss the buttons.
        EXPECT_EQ (overlay.isVisible(), c.choice > -2);

        // Beside the choices: in the label column left of the first button.
        const auto at = c.choice >= 0 ? overButton (c.choice) : juce::Point<int> (12, overButton (0).y);
        p.fileDragMove (files, at.x, at.y);
        p.filesDropped (files, at.x, at.y);
        EXPECT_FALSE (p.fileDragOver);
        if (c.choice == -2)
        {
            // Checked before any message runs: a panel without the overlay loads inside
            // filesDropped.
            EXPECT_EQ (errors.joinIntoString ("|"), c.error); // at once, without waiting
        }
        // The message is set before the import starts, so it can be painted while the work is
        // still to come.
        EXPECT_EQ (overlay.message, c.message);
        EXPECT_EQ (overlay.isVisible(), c.choice >= 0);
        EXPECT_EQ (processor->oscillatorContent().getUserTable (0), nullptr); // nothing before the delay

        // Long enough for the delayed import to start and finish. The overlay is hidden again
        // afterwards.
        runMessages (120);
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_EQ (errors.joinIntoString ("|"), c.error);
        EXPECT_EQ (juce::roundToInt (value ("osc1Type")), c.typeAfter);
        // The table's name is asked for only when a user table exists, so an empty string can
        // stand for none.
        EXPECT_EQ (processor->oscillatorContent().getUserTable (0) == nullptr ? juce::String() : processor->oscillatorContent().getTableName (0), c.tableName);
        EXPECT_EQ (sampleName(), c.sample);
        panel.reset();
    }
}

// The panel is destroyed between the drop and the delayed import. The pending call must find it
// gone and leave the processor unchanged, without reporting an error.
TEST_F (OscDropTest, ImportAfterThePanelClosedDoesNothing)
{
    panel->fileDragEnter (sawPath(), 10, 200);
    const auto at = overButton (7);
    panel->filesDropped (sawPath(), at.x, at.y);
    EXPECT_TRUE (overlay.isVisible());
    panel.reset();
    runMessages (120);
    EXPECT_EQ (processor->oscillatorContent().getUserTable (0), nullptr);
    EXPECT_TRUE (errors.isEmpty());
}

// Runs the same drop through a real editor, which connects the overlay to the panel itself, and
// follows the result as far as the painted display.
TEST (OscDropEditorTest, SawDroppedOn2048BecomesTheTableTheDisplayDraws)
{
    EditorFixture f ("osc-drop-2048");
    auto& editor = f.open();
    auto* panel = editor.oscPage.panels()[0];
    auto& overlay = editor.waveImportOverlay;
    ASSERT_EQ (panel->importOverlay, &overlay);
    TestPrompts prompts;
    // Any message box fails the test with its text, so an import error shows its cause and not
    // just a wrong table name.
    prompts.onMessage = [] (const Prompts::Message& m) { ADD_FAILURE() << m.text.toStdString(); };

    const auto saw = f.folders.base.getChildFile ("saw.wav");
    writeSaw (saw, 110.0, 2.0);
    const juce::StringArray files { saw.getFullPathName() };
    // Painted before the drag, to be compared pixel by pixel with the display after the import.
    const auto before = GuiTest::paintToImage (panel->display);

    ASSERT_TRUE (panel->isInterestedInFileDrag (files));
    panel->fileDragEnter (files, 50, 100);
    ASSERT_TRUE (overlay.isVisible());
    const auto at = panel->getLocalPoint (&overlay, overlay.buttonArea (7).getCentre());
    panel->fileDragMove (files, at.x, at.y);
    // Confirms that button 7 is the 2048 choice before the drop, which ties the button to the "FFT
    // 2048" table name below.
    EXPECT_EQ (WaveImportOverlay::buttonLabel (overlay.hovered), "2048");
    panel->filesDropped (files, at.x, at.y);
    runMessages (150);

    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (f.processor.oscillatorContent().getTableName (0), "saw (FFT 2048)");
    EXPECT_EQ (juce::roundToInt (getParameterValue (f.processor.apvts, "osc1Type")), 0);

    const auto after = GuiTest::paintToImage (panel->display);
    int changed = 0;
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    // The name and type could be right while the display kept its old drawing. Asking for more
    // than 200 changed pixels rules out a pass on a few stray ones.
    EXPECT_GT (changed, 200) << "the display still draws the old table";
}

} // namespace oscPanelDropTest

// The display menu's message boxes in a real editor window: the real menu under the display,
// "Send to Selected Clip" without slicing and a failed sample edit show a real box, and the
// box's OK closes it and leaves the patch as it was. Run by the x11 test entry; skipped
// without a display.

#include "content/Slicing.h"
#include "platform/PresetFolders.h"
#include "plugin/OscSources.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/content/OscContentState.h"
#include "support/GuiTestSupport.h"
#include "support/TestPrompts.h"
#include "ui/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace oscDisplayMenuX11Test
{

using GuiTest::pump;
using GuiTest::waitForAlert;

namespace
{
/** OSC A plays a generated one-second tone named "tone"; the editor is on screen. */
struct Window : GuiTest::FixtureOnScreen<EditorFixture>
{
    explicit Window (const juce::String& name) : FixtureOnScreen ("osc-display-menu-x11-" + name)
    {
        std::vector<float> tone (48000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * std::sin (0.03f * (float) i) * (i < tone.size() / 2 ? 1.0f : 0.3f);
        setSample (std::move (tone));
        auto* type = fixture.processor.apvts.getParameter ("osc1Type");
        type->setValueNotifyingHost (type->convertTo0to1 (1.0f));
        show();
    }

    void setSample (std::vector<float> samples)
    {
        SampleData::Ptr sample (new SampleData());
        sample->left = std::move (samples);
        sample->name = "tone";
        sample->sampleRate = 48000.0;
        auto sources = fixture.processor.oscillatorContent().getPendingSources (0);
        sources.sample = sample;
        fixture.processor.oscillatorContent().setOscSources (0, sources);
    }

    OscDisplay& display() { return fixture.editor->oscPage.panels()[0]->display; }

    /** Answers the open box with its OK button and waits for it to go. */
    static void pressOk (juce::AlertWindow& alert)
    {
        ASSERT_EQ (alert.getNumButtons(), 1);
        alert.triggerButtonClick ("OK");
        pump (100);
    }
};

bool needsDisplay()
{
    return std::getenv ("DISPLAY") == nullptr;
}
} // namespace

TEST (OscDisplayMenuX11, RealMenuOpensUnderTheDisplayAndItsPickIsHandled)
{
    if (needsDisplay())
        GTEST_SKIP() << "needs an X display";

    Window w ("menu");
    auto& display = w.display();
    ASSERT_TRUE (display.isShowing());
    juce::Component::SafePointer<OscDisplay> safe (&display);
    display.buildWaveMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&display),
                                           [safe] (int id)
                                           {
                                               if (safe != nullptr)
                                                   safe->handleWaveMenu (id);
                                           });
    auto* menu = GuiTest::waitForModal();
    ASSERT_NE (menu, nullptr) << "no menu opened";
    EXPECT_TRUE (menu->isShowing());
    EXPECT_GE (menu->getScreenY(), display.getScreenBounds().getBottom() - 1) << "the menu opens below the display";

    // "Show Marker Animation", "Zoom to Start and End", over the separator "Snap Off", then
    // "Snap to Zero".
    for (int i = 0; i < 4; ++i)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (150);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ ((int) display.getUiValue ("Snap", 0), 1) << "the pick reached handleWaveMenu";
}

TEST (OscDisplayMenuX11, SendWithoutSlicingShowsTheBoxAndOkLeavesTheClipsAlone)
{
    if (needsDisplay())
        GTEST_SKIP() << "needs an X display";

    Window w ("send");
    auto& display = w.display();
    ASSERT_EQ (&Prompts::presenter(), &Prompts::systemPresenter()) << "the editor's display shows real boxes";
    auto& processor = w.fixture.processor;
    processor.clipBank().selectClip (0);
    const auto notesBefore = processor.clipBank().clip (0).notes.size();

    display.handleWaveMenu (52);
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr) << "no message box";
    EXPECT_TRUE (alert->isShowing());
    EXPECT_EQ (alert->getName(), "Send to Selected Clip");
    EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (alert->getDescription(), "Send to Selected Clip. Turn on slicing first (Slice Auto or Slice Manual).");
    Window::pressOk (*alert);
    EXPECT_EQ (waitForAlert (5), nullptr) << "OK closes the box";
    EXPECT_FALSE (w.fixture.editor->clipPageShown);
    EXPECT_EQ (processor.clipBank().clip (0).notes.size(), notesBefore);

    // With slicing on the same choice shows no box: it writes the slices and shows the clip page.
    display.handleWaveMenu (42);
    display.handleWaveMenu (52);
    EXPECT_EQ (waitForAlert (10), nullptr);
    EXPECT_TRUE (w.fixture.editor->clipPageShown);
    EXPECT_EQ (processor.clipBank().clip (0).notes.size(), processor.oscillatorContent().getSlicing (0).points.size());
}

TEST (OscDisplayMenuX11, FailedSampleEditShowsTheWarningAndKeepsTheSample)
{
    if (needsDisplay())
        GTEST_SKIP() << "needs an X display";

    Window w ("edit");
    auto& display = w.display();
    auto& processor = w.fixture.processor;

    // A sample too short to edit: "Normalize" fails and says why.
    w.setSample ({ 0.1f, 0.2f });
    const auto before = processor.oscillatorContent().getSample (0);
    display.handleWaveMenu (30);
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr) << "no warning box";
    EXPECT_EQ (alert->getName(), "Tavrin");
    EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (alert->getDescription(), "Tavrin. There is no sample to edit.");
    Window::pressOk (*alert);
    EXPECT_EQ (waitForAlert (5), nullptr);
    EXPECT_EQ (processor.oscillatorContent().getSample (0), before);

    // A sample that can be edited: "Reverse" shows no box and the display draws the new sample.
    w.setSample (std::vector<float> (4800, 0.25f));
    display.handleWaveMenu (31);
    EXPECT_EQ (waitForAlert (10), nullptr);
    ASSERT_NE (processor.oscillatorContent().getSample (0), nullptr);
    EXPECT_TRUE (processor.oscillatorContent().getSample (0)->name.contains ("reversed"));
    EXPECT_TRUE (getPresetsRoot().getChildFile ("Samples/Edited/tone (reversed).wav").existsAsFile());
}

} // namespace oscDisplayMenuX11Test

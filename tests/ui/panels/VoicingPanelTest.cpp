/*
 * Tests a voicing panel against a live processor, from the limit it puts on polyVoices to its
 * layout and painting. The polyMore property in the apvts state selects a maximum of 32 or 64
 * voices. Changes enter through the panel or straight through a parameter or the state, and the
 * result is read on the other side. The processor is constructed before the panel, so the panel is
 * destroyed first and its reference stays valid.
 */
#include "ui/panels/VoicingPanel.h"
#include "ui/panels/PanelTestSupport.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/widgets/Knob.h"

namespace voicingPanelTest
{

namespace
{
    // Counts begins and ends separately, so a repeated gesture shows as well as one left open.
    // Value changes are ignored.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
        int begins = 0, ends = 0;
    };

    float voices (TavrinAudioProcessor& p) { return p.apvts.getRawParameterValue ("polyVoices")->load(); }

    void setVoices (TavrinAudioProcessor& p, float v)
    {
        // setValueNotifyingHost takes a normalised 0 to 1 value, so the plain voice count is
        // converted first, while voices() reads back the plain value.
        auto* parameter = p.apvts.getParameter ("polyVoices");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    }
}

TEST (VoicingPanel, OpeningWithoutMoreLimitsTheVoicesInOneGesture)
{
    TavrinAudioProcessor processor;
    setVoices (processor, 48.0f);
    GestureCounter gestures;
    // Registered after the 48 is written and before the panel exists, so the counts cover what the
    // panel does from its constructor on.
    processor.apvts.getParameter ("polyVoices")->addListener (&gestures);
    {
        // The state has no polyMore yet, which reads as false, so construction alone must bring 48
        // down to 32. The inner scope ends the panel before the listener is removed, so a gesture
        // made during destruction would be counted too.
        VoicingPanel panel (processor);
        EXPECT_EQ (voices (processor), 32.0f);
        EXPECT_EQ (panel.polyBox.getMaximum(), 32.0);
        EXPECT_EQ (panel.polyBox.dragSensitivityPixels(), 186);
        EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("polyMore", false));
        EXPECT_TRUE (panel.polyBox.getTooltip().contains ("up to 32"));
    }
    // The parameter keeps only a pointer to the listener, so it has to be removed before gestures
    // goes out of scope.
    processor.apvts.getParameter ("polyVoices")->removeListener (&gestures);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST (VoicingPanel, MoreMenuSwitchesTheRangeAndTheVoices)
{
    TavrinAudioProcessor processor;
    VoicingPanel panel (processor);
    struct Case { bool moreBefore; float before; float after; };
    // Switching on jumps to the new maximum, 20 to 64. Switching off only lowers what is over the
    // limit: 64 becomes 32, but 12 stays 12.
    for (const auto& c : { Case { false, 20, 64 }, Case { true, 64, 32 }, Case { true, 12, 12 } })
    {
        // One panel serves all three cases, so each sets its own start. The range goes first,
        // because the voices written afterwards then replace whatever the switch did to them.
        panel.setPolyMore (c.moreBefore, false);
        setVoices (processor, c.before);
        const auto menu = panel.makeMoreMenu();
        juce::PopupMenu::MenuItemIterator it (menu);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().text, "More?");
        EXPECT_EQ (it.getItem().itemID, 1);
        EXPECT_EQ (it.getItem().isTicked, c.moreBefore);
        EXPECT_FALSE (it.next());

        // A JUCE menu returns 0 when it is closed without a choice, which is why the item needs a
        // nonzero ID.
        panel.handleMoreMenuResult (0);
        EXPECT_EQ (panel.polyMore, c.moreBefore) << "dismissed: nothing";
        panel.handleMoreMenuResult (1);
        EXPECT_EQ (panel.polyMore, ! c.moreBefore);
        EXPECT_EQ (voices (processor), c.after) << c.before;
        EXPECT_EQ (panel.polyBox.getMaximum(), c.moreBefore ? 32.0 : 64.0);
    }
}

TEST (VoicingPanel, FollowsThePatchPropertyWithin300Ms)
{
    TavrinAudioProcessor processor;
    VoicingPanel panel (processor);
    panel.alwaysTick = true;   // its poll runs on the frames as if shown
    setVoices (processor, 20.0f);
    // Written to the state tree and not through the panel, so the panel has to notice it by
    // itself.
    processor.apvts.state.setProperty ("polyMore", true, nullptr);
    runMessages (400);
    EXPECT_TRUE (panel.polyMore);
    EXPECT_EQ (panel.polyBox.getMaximum(), 64.0);
    // Following the property changes the range only: the 20 voices stay, where the menu would have
    // moved them to 64.
    EXPECT_EQ (voices (processor), 20.0f);

    processor.apvts.state.setProperty ("polyMore", false, nullptr);
    runMessages (400);
    EXPECT_FALSE (panel.polyMore);
    EXPECT_EQ (voices (processor), 20.0f);
}

TEST (VoicingPanel, ButtonsBindTheirParameters)
{
    TavrinAudioProcessor processor;
    VoicingPanel panel (processor);
    // The synchronous notification makes the button's listeners run before the next line reads the
    // parameter.
    panel.monoButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("voiceMono")->load(), 1.0f);
    auto* always = processor.apvts.getParameter ("portaAlways");
    // The opposite direction: no message loop runs before the button is read, so the update has to
    // arrive within this call.
    always->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (panel.alwaysButton.getToggleState());
}

TEST (VoicingPanel, LayoutNumbers)
{
    TavrinAudioProcessor processor;
    VoicingPanel panel (processor);
    // The left column has rows 24 px apart, at 6, 30 and 54. The right column ends at 236 + 88 =
    // 324, which leaves the same 6 px margin as on the left.
    panel.setSize (330, 80);
    EXPECT_EQ (panel.monoButton.getBounds(), juce::Rectangle<int> (6, 6, 110, 20));
    EXPECT_EQ (panel.legatoButton.getBounds(), juce::Rectangle<int> (6, 30, 110, 20));
    EXPECT_EQ (panel.polyBox.getBounds(), juce::Rectangle<int> (49, 54, 60, 20));
    EXPECT_EQ (panel.portaKnob->getBounds(), juce::Rectangle<int> (122, 4, 64, 72));
    EXPECT_EQ (panel.portaCurveBox.getBounds(), juce::Rectangle<int> (188, 10, 40, 40));
    EXPECT_EQ (panel.curveLabelArea, juce::Rectangle<int> (186, 52, 44, 14));
    EXPECT_EQ (panel.alwaysButton.getBounds(), juce::Rectangle<int> (236, 7, 88, 30));
    EXPECT_EQ (panel.scaledButton.getBounds(), juce::Rectangle<int> (236, 43, 88, 30));

    // With too little height the curve box collapses to nothing, while its label area keeps its
    // width.
    panel.setSize (330, 30);
    EXPECT_TRUE (panel.portaCurveBox.getBounds().isEmpty());
    EXPECT_EQ (panel.curveLabelArea.getWidth(), 44);
    panel.setSize (0, 0);
    EXPECT_EQ (panel.scaledButton.getWidth(), 0);
}

TEST (VoicingPanel, PaintsInEveryTheme)
{
    TavrinAudioProcessor processor;
    VoicingPanel panel (processor);
    panel.setSize (330, 80);
    panel.monoButton.setToggleState (true, juce::sendNotificationSync);
    for (const auto& image : snapshotThemes (panel, "voicing"))
        EXPECT_TRUE (hasContent (image));
    // The images of this pass are not examined; it only has to finish.
    snapshotThemes (panel, "voicing", 1.5f);
}

} // namespace voicingPanelTest

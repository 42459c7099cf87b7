/*
 * Checks the keyboard bar's layout, its two-way link with the host parameters, its click
 * forwarding and its painting. Each test builds its own processor and then a bar on it, so no
 * state passes between tests and the processor outlives the bar. Values go in either through the
 * parameter or through the control, and are read back on the other side.
 */
#include "ui/panels/KeyboardBar.h"
#include "ui/panels/PanelTestSupport.h"

#include "plugin/TavrinAudioProcessor.h"

namespace keyboardBarTest
{

TEST (KeyboardBar, LaysOutItsSlotsWithOscMapAtTheRightEdge)
{
    TavrinAudioProcessor processor;
    KeyboardBar bar (processor);
    // The work area keeps 4 px free left and right and 1 px above and below. The button is placed
    // from the right: 1000 - 4 - 86 = 910.
    bar.setSize (1000, 30);
    EXPECT_EQ (bar.transposeSlider.getBounds(), juce::Rectangle<int> (76, 1, 70, 28));
    EXPECT_EQ (bar.keyBox.getBounds(), juce::Rectangle<int> (228, 1, 64, 28));
    EXPECT_EQ (bar.scaleBox.getBounds(), juce::Rectangle<int> (374, 1, 150, 28));
    EXPECT_EQ (bar.swingSlider.getBounds(), juce::Rectangle<int> (606, 1, 80, 28));
    EXPECT_EQ (bar.oscMapButton.getBounds(), juce::Rectangle<int> (910, 1, 86, 28));

    bar.setSize (300, 30);    // work area 292 wide: the run is cut short
    EXPECT_EQ (bar.keyBox.getBounds(), juce::Rectangle<int> (228, 1, 64, 28));
    EXPECT_EQ (bar.scaleBox.getWidth(), 0);
    EXPECT_EQ (bar.swingSlider.getWidth(), 0);
    EXPECT_EQ (bar.oscMapButton.getBounds(), juce::Rectangle<int> (210, 1, 86, 28));

    // The work area is 42 wide and 0 high, so the 86 px button shrinks to 42 and heights stop at 0
    // instead of going negative.
    bar.setSize (50, 2);
    EXPECT_EQ (bar.transposeSlider.getHeight(), 0);
    EXPECT_EQ (bar.oscMapButton.getBounds(), juce::Rectangle<int> (4, 1, 42, 0));
}

TEST (KeyboardBar, ControlsFollowTheHostAndSetTheirParameters)
{
    TavrinAudioProcessor processor;
    KeyboardBar bar (processor);
    auto& state = processor.apvts;
    EXPECT_EQ (bar.keyBox.getNumItems(), 12);
    EXPECT_EQ (bar.scaleBox.getNumItems(), 11);
    EXPECT_EQ (bar.scaleBox.getItemText (0), "Off");

    // setValueNotifyingHost takes a value in 0..1, so the real value is converted through the
    // parameter's own range first.
    auto setReal = [&] (const char* id, float v) { auto* p = state.getParameter (id); p->setValueNotifyingHost (p->convertTo0to1 (v)); };
    setReal ("transpose", -7.0f);
    setReal ("seqSwing", 0.5f);
    setReal ("scaleKey", 3.0f);
    setReal ("scaleType", 4.0f);
    EXPECT_EQ (bar.transposeSlider.getValue(), -7.0);
    EXPECT_NEAR (bar.swingSlider.getValue(), 0.5, 1e-6);
    EXPECT_EQ (bar.keyBox.getText(), "D#");
    EXPECT_EQ (bar.scaleBox.getText(), "Dorian");

    // Combo box ids start at 1 while the choice parameter starts at 0, so id 1 ("Off") must arrive
    // as 0. The synchronous notification makes the change land before the next line reads it.
    bar.scaleBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (state.getRawParameterValue ("scaleType")->load(), 0.0f);
    bar.transposeSlider.setValue (12.0, juce::sendNotificationSync);
    EXPECT_EQ (state.getRawParameterValue ("transpose")->load(), 12.0f);
}

TEST (KeyboardBar, OscMapForwardsItsClickOnlyOnceSet)
{
    TavrinAudioProcessor processor;
    KeyboardBar bar (processor);
    EXPECT_EQ (bar.oscMapButton.getButtonText(), "OSC MAP");
    // Calling an empty std::function throws, so this also needs the bar to have installed its own
    // handler on the button. onOscMap is assigned later, so that handler has to look it up at
    // click time.
    bar.oscMapButton.onClick();    // nothing set: nothing happens
    int clicks = 0;
    bar.onOscMap = [&] { ++clicks; };
    bar.oscMapButton.onClick();
    EXPECT_EQ (clicks, 1);
}

TEST (KeyboardBar, PaintsInEveryTheme)
{
    TavrinAudioProcessor processor;
    KeyboardBar bar (processor);
    bar.setSize (1000, 30);
    for (const auto& image : snapshotThemes (bar, "keyboardbar"))
        EXPECT_TRUE (hasContent (image));
    // No pixel check here: the pass only has to paint at a fractional scale and save its pictures.
    snapshotThemes (bar, "keyboardbar", 1.5f);
}

} // namespace keyboardBarTest

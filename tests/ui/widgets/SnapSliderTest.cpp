#include "ui/widgets/SnapSlider.h"

#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/ThemeState.h"
#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace snapSliderTest
{

namespace
{
juce::Label* labelIn (juce::Component& c)
{
    for (auto* child : c.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

/** Marks a label, so that the same one can be told from a new one at the same address. */
void mark (juce::Label& label) { label.getProperties().set ("marked", true); }
bool isMarked (const juce::Label* label) { return label != nullptr && label->getProperties().contains ("marked"); }
} // namespace

// A theme change restyles a knob's value box in place, with the colours a box made afresh
// would have; a change of the box's own style still makes or drops the box.
TEST (SnapSlider, AThemeChangeRestylesTheValueBoxInPlaceAndAStyleChangeRemakesIt)
{
    const ScopedTheme restore (0);
    TavrinLookAndFeel lf;
    SnapSlider slider;
    slider.setLookAndFeel (&lf);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 74, 15);
    slider.setBounds (0, 0, 80, 100);
    auto* box = labelIn (slider);
    ASSERT_NE (box, nullptr);
    mark (*box);

    // The boxes' colours are the same in every theme of this look-and-feel: one that differs
    // shows the restyle takes the look-and-feel's colours.
    selectThemePalette (2);
    lf.applyTheme();
    lf.setColour (juce::Slider::textBoxTextColourId, juce::Colours::red);
    slider.sendLookAndFeelChange();
    EXPECT_TRUE (isMarked (labelIn (slider)));
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colours::red);
    const std::unique_ptr<juce::Label> fresh (lf.createSliderTextBox (slider));
    for (const auto id : { (int) juce::Label::textColourId, (int) juce::Label::backgroundColourId, (int) juce::Label::outlineColourId,
                           (int) juce::TextEditor::textColourId, (int) juce::TextEditor::highlightColourId })
        EXPECT_EQ (box->findColour (id), fresh->findColour (id)) << id;
    EXPECT_EQ (box->getBounds(), slider.getLookAndFeel().getSliderLayout (slider).textBoxBounds);

    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 74, 15);
    EXPECT_EQ (labelIn (slider), nullptr);
    slider.setTextBoxStyle (juce::Slider::TextBoxAbove, true, 60, 18);
    ASSERT_NE (labelIn (slider), nullptr);
    EXPECT_EQ (labelIn (slider)->getHeight(), 18);

    TavrinLookAndFeel other;
    mark (*labelIn (slider));
    slider.setLookAndFeel (&other);
    ASSERT_NE (labelIn (slider), nullptr);
    EXPECT_FALSE (isMarked (labelIn (slider))); // a new look-and-feel makes its own box
    slider.setLookAndFeel (nullptr);
}

// A knob made on its own and then put under the editor (another look-and-feel) gets the
// box that look-and-feel makes at once: the first theme change then restyles it in place.
TEST (SnapSlider, PutUnderAnotherLookAndFeelTheBoxIsMadeByItBeforeTheFirstThemeChange)
{
    const ScopedTheme restore (0);
    TavrinLookAndFeel lf;
    juce::Component editor, panel;
    editor.setLookAndFeel (&lf);
    SnapSlider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 74, 15);
    panel.addAndMakeVisible (slider);   // still under the default look-and-feel
    mark (*labelIn (slider));

    editor.addAndMakeVisible (panel);
    ASSERT_NE (labelIn (slider), nullptr);
    EXPECT_FALSE (isMarked (labelIn (slider)));
    mark (*labelIn (slider));
    editor.sendLookAndFeelChange();
    EXPECT_TRUE (isMarked (labelIn (slider)));

    editor.removeChildComponent (&panel);
    editor.setLookAndFeel (nullptr);
}

} // namespace snapSliderTest

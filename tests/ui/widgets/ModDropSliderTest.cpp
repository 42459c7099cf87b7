/*
 * Checks a slider that takes modulation sources by drag and drop and lets the user edit the depth
 * in place. The tests call its mouse and drop handlers directly with made-up events, then read the
 * result from the processor's modulation matrix. The slider keeps its own list, mods, so a test
 * that changes the matrix and then looks at the slider calls refreshModulations() in between. The
 * last test paints a vertical fader and reads single pixels instead.
 */
#include "plugin/mod/ModMatrixState.h"
#include "ui/widgets/ModDropSlider.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/ThemeTestSupport.h"

namespace modDropSliderTest
{

namespace
{
    // The base fixture has made processor before the slider member binds to it. The pixel
    // positions in the tests count on the 120 by 24 bounds set here.
    struct ModDropSliderTest : WidgetFixture
    {
        ModDropSliderTest()
        {
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            slider.setRange (0.0, 1.0);
            slider.setBounds (0, 0, 120, 24);
            slider.setDestination ("fltCutoff");
        }

        ModDropSlider slider { *processor };
    };

    // The source number travels as text in the drag description: drag (2) carries "modsrc:2".
    juce::DragAndDropTarget::SourceDetails drag (int source)
    {
        return { juce::var ("modsrc:" + juce::String (source)), nullptr, {} };
    }
}

TEST_F (ModDropSliderTest, DropsAddAtHalfDepthAndShowTheNewest)
{
    EXPECT_TRUE (slider.isInterestedInDragSource (drag (2)));
    addSlot (0, "fltCutoff", 0.3f);
    slider.itemDropped (drag (2));
    slider.refreshModulations();

    ASSERT_EQ (processor->modMatrix().slots().size(), 2u);
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[1].amount, 0.5f);
    // Both slots lead to fltCutoff, but the slider lists one: the dropped source 2, not the older
    // source 0.
    ASSERT_EQ (slider.mods.size(), 1u);
    EXPECT_EQ (slider.mods[0].slot.source, 2);

    slider.itemDropped (drag (2));
    EXPECT_EQ (processor->modMatrix().slots().size(), 2u) << "the pair exists already";

    // No destination is set here, so there is nothing to connect a source to and the drag is
    // declined.
    ModDropSlider free (*processor);
    EXPECT_FALSE (free.isInterestedInDragSource (drag (2)));
}

TEST_F (ModDropSliderTest, TheTopStripDragsTheAmountAndLeavesTheValue)
{
    slider.setValue (0.4, juce::dontSendNotification);
    addSlot (0, "fltCutoff", 0.2f);
    slider.refreshModulations();

    const juce::Point<float> strip (60.0f, 2.0f);
    EXPECT_EQ (slider.amountStripAt (strip), 0);
    EXPECT_EQ (slider.amountStripAt ({ 2.0f, 2.0f }), -1);
    EXPECT_EQ (slider.amountStripAt ({ 60.0f, 6.0f }), -1);

    slider.mouseDown (mouseEvent (slider, strip, strip));
    slider.mouseDrag (mouseEvent (slider, strip.translated (45.0f, 0.0f), strip));
    slider.mouseUp (mouseEvent (slider, strip.translated (45.0f, 0.0f), strip));
    // 45 pixels to the right add 0.3 to the starting 0.2, so a full unit of depth takes 150
    // pixels.
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[0].amount, 0.5f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.4);

    // Below the strip the press moves the slider.
    const juce::Point<float> low (90.0f, 14.0f);
    slider.mouseDown (mouseEvent (slider, low, low));
    slider.mouseUp (mouseEvent (slider, low, low));
    EXPECT_NE (slider.getValue(), 0.4);
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[0].amount, 0.5f);
}

TEST_F (ModDropSliderTest, ContextMenuWithAndWithoutParameterItems)
{
    const MenuCatcher catcher;
    const juce::Point<float> at (60.0f, 12.0f);

    slider.mouseDown (mouseEvent (slider, at, at, rightButton()));
    ASSERT_TRUE (MenuCatcher::caught().has_value());
    EXPECT_NE (findItem (MenuCatcher::caught()->menu, "Reset Control"), nullptr);

    // The caught menu is emptied before each further press, so that has_value() can only be true
    // for a new one.
    MenuCatcher::caught().reset();
    slider.getProperties().set ("noParamMenu", true);
    slider.mouseDown (mouseEvent (slider, at, at, rightButton()));
    ASSERT_TRUE (MenuCatcher::caught().has_value());
    const auto& menu = MenuCatcher::caught()->menu;
    EXPECT_NE (findItem (menu, "Mod Source"), nullptr);
    EXPECT_EQ (findItem (menu, "Reset Control"), nullptr);
    EXPECT_EQ (findItem (menu, "MIDI Learn"), nullptr);

    MenuCatcher::caught().reset();
    ModDropSlider free (*processor);
    free.setBounds (0, 0, 120, 24);
    free.mouseDown (mouseEvent (free, at, at, rightButton()));
    free.mouseUp (mouseEvent (free, at, at, rightButton()));
    EXPECT_FALSE (MenuCatcher::caught().has_value());
}

TEST_F (ModDropSliderTest, VerticalFaderBarClampsToTheTrack)
{
    const ScopedTheme theme (0);
    TavrinLookAndFeel lf;
    ModDropSlider fader (*processor);
    fader.setLookAndFeel (&lf);
    fader.setSliderStyle (juce::Slider::LinearVertical);
    fader.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    fader.setRange (0.0, 1.0);
    fader.setValue (1.0, juce::dontSendNotification);
    fader.setBounds (0, 0, 40, 160);
    fader.setDestination ("fltCutoff");
    addSlot (0, "fltCutoff", 0.6f);
    fader.refreshModulations();

    const auto image = fader.createComponentSnapshot (fader.getLocalBounds(), true, 1.0f);
    const auto area = lf.getSliderLayout (fader).sliderBounds;
    // The value 1.0 leaves no room above for the depth of 0.6, so the bar shrinks to a stub at the
    // top of the track. It is sampled 7.5 pixels right of the track's centre line.
    const auto x = juce::roundToInt ((float) area.getX() + (float) area.getWidth() / 2.0f + 7.5f);
    const auto top = image.getPixelAt (x, area.getY());
    EXPECT_LT (colourDistance (top, modSourceColour (0)), 80) << top.toDisplayString (true);
    EXPECT_NE (image.getPixelAt (x, area.getY() + 6), modSourceColour (0)) << "at least 2 px, not the whole depth";
    // The fader does not own its look-and-feel, so it lets go of lf before both are destroyed.
    fader.setLookAndFeel (nullptr);
}

} // namespace modDropSliderTest

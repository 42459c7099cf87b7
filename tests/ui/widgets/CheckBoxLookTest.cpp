// The editor's labelled check boxes share one drawing: per configuration, a click toggles it,
// the box shows its fill while off and its mark while on, hovering lights the outline, and
// the label starts where the configuration puts it.

#include "ui/look/ThemeTestSupport.h"
#include "support/GuiTestSupport.h"
#include "ui/pages/arp/ArpCheck.h"
#include "ui/pages/arp/ArpColours.h"
#include "ui/pages/clip/ClipPageWidgets.h"
#include "ui/pages/global/TickBox.h"
#include "ui/pages/mod/LabelCheck.h"
#include "ui/widgets/CheckBoxLook.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
    // The box rectangles in cases() belong to this height. Each box is centred in it: 10 px high
    // starts at y = 5, 12 at 4 and 14 at 3.
    constexpr int width = 120, height = 20;

    /** Paints a check box of type T the way JUCE does, with the given hover state. */
    template <typename T>
    void paintAs (juce::Button& b, juce::Graphics& g, bool highlighted)
    {
        // The cast is unchecked, so a Case must pair paintAs<T> with a make function that returns
        // the same T.
        static_cast<T&> (b).paintButton (g, highlighted, false);
    }

    // One check box configuration and the picture expected of it. The colours are functions so
    // that those taken from the theme are read at the moment of the check, under the theme then in
    // force.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Button>()> make;
        void (*paint) (juce::Button&, juce::Graphics&, bool);
        juce::Rectangle<int> box;                          ///< the box at this height
        std::function<juce::Colour()> offFill, onFill, mark;
        // True when the mark is a filled square that covers the box's centre, false when it is a
        // tick, which is found by counting pixels.
        bool squareMark;
        int labelX;
    };

    juce::Image paintState (const Case& c, juce::Button& b, bool on, bool highlighted)
    {
        b.setToggleState (on, juce::dontSendNotification);
        // Starts fully transparent, which inkIn relies on: whatever has alpha afterwards was
        // painted by the button.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        c.paint (b, g, highlighted);
        return image;
    }

    int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        auto n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += colourDistance (image.getPixelAt (x, y), colour) <= 24 ? 1 : 0;
        return n;
    }

    bool inkIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return true;
        return false;
    }

    const juce::Colour lfoOrange (0xffff9f43), tickCyan (0xff36e3d0);

    std::vector<Case> cases()
    {
        // The colour handed to the constructor plays different parts. TickBox uses it for the mark
        // and keeps its fill the same on and off, while LabelCheck fills the box with it when on
        // and draws a white mark.
        return {
            { "ArpPanel::Check", [] { return std::make_unique<ArpPanel::Check> ("LAUNCH"); }, paintAs<ArpPanel::Check>, { 1, 5, 10, 10 },
              [] { return juce::Colour (0xff15141a); }, [] { return juce::Colour (0xff15141a); },
              [] { return ArpColours::accent; }, true, 16 },
            { "ClipPage::Check", [] { return std::make_unique<ClipPage::Check> ("BPM"); }, paintAs<ClipPage::Check>, { 1, 5, 10, 10 },
              [] { return juce::Colour (0xff15161a); }, [] { return juce::Colour (0xff15161a); },
              [] { return ClipPageColours::accent; }, true, 16 },
            { "TickBox", [] { return std::make_unique<TickBox> ("CLASSIC", tickCyan); }, paintAs<TickBox>, { 1, 3, 14, 14 },
              [] { return themeFieldColour(); }, [] { return themeFieldColour(); }, [] { return tickCyan; }, false, 22 },
            { "LabelCheck", [] { return std::make_unique<LabelCheck> ("MONO", lfoOrange); }, paintAs<LabelCheck>, { 2, 4, 12, 12 },
              [] { return currentPalette.screen; }, [] { return lfoOrange; }, [] { return juce::Colours::white; }, false, 17 },
        };
    }
}

TEST (CheckBoxLook, EachCheckBoxTogglesOnAClickAndDrawsItsBoxMarkOutlineAndLabel)
{
    // Has to outlive the buttons and the message loop used below, so it comes first.
    const juce::ScopedJuceInitialiser_GUI gui;
    for (int theme = 0; theme < numThemes; ++theme)
    {
        const ScopedTheme scoped (theme);
        for (const auto& c : cases())
        {
            SCOPED_TRACE (std::string (c.name) + " theme " + std::to_string (theme));
            auto button = c.make();
            button->setSize (width, height);
            button->triggerClick();
            // triggerClick only posts a message, so the toggle happens once the loop has run.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            EXPECT_TRUE (button->getToggleState()) << "a click toggles";

            const auto off = paintState (c, *button, false, false);
            const auto on = paintState (c, *button, true, false);
            // Leaves out 2 px on each side so the outline cannot be counted as mark: a 10 px box
            // keeps its inner 6 by 6.
            const auto interior = c.box.reduced (2);

            EXPECT_EQ (off.getPixelAt (c.box.getCentreX(), c.box.getCentreY()), c.offFill());
            EXPECT_EQ (countNear (off, interior, c.mark()), 0) << "no mark while off";
            if (c.squareMark)
            {
                EXPECT_EQ (on.getPixelAt (c.box.getCentreX(), c.box.getCentreY()), c.mark());
            }
            else
            {
                // A tick is thin and its edges are smoothed, so a few matching pixels are asked
                // for and no exact shape.
                EXPECT_GE (countNear (on, interior, c.mark()), 4) << "the tick";
                // Near the lower right corner but still inside the outline, where the tick does
                // not reach and the fill shows. For TickBox this is the pixel (12, 15).
                EXPECT_EQ (on.getPixelAt (c.box.getRight() - 3, c.box.getBottom() - 2), c.onFill()) << "below the tick";
            }

            const auto hover = paintState (c, *button, false, true);
            // The left outline at half height. Comparing brightness works for every theme without
            // knowing the outline's colours.
            const auto edge = juce::Point<int> (c.box.getX(), c.box.getCentreY());
            EXPECT_GT (hover.getPixelAt (edge.x, edge.y).getBrightness(), off.getPixelAt (edge.x, edge.y).getBrightness())
                << "hovering lights the outline";

            for (const auto* image : { &off, &on })
            {
                // Leaves one column free beside the box and one before the label, where smoothed
                // edges may spill. With the box ending at 11 and the label at 16, columns 12 to 14
                // must be empty.
                EXPECT_FALSE (inkIn (*image, { c.box.getRight() + 1, 0, c.labelX - 1 - (c.box.getRight() + 1), height }))
                    << "nothing between the box and the label";
                EXPECT_TRUE (inkIn (*image, { c.labelX, 0, width - c.labelX, height })) << "the label";
            }
        }
    }
}

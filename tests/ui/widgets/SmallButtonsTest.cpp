/*
 * Checks the icon colour rules of IconButton as plain values, then lays out icon, arrow and wave
 * buttons in a panel and draws them under each theme. The drawing test switches the theme first
 * and applies it to the look-and-feel before the buttons are made and painted.
 */
#include "ui/widgets/IconButton.h"
#include "ui/widgets/StepArrow.h"
#include "ui/widgets/WaveIconButton.h"

#include "ui/look/Icons.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/ThemeState.h"
#include "../look/ThemeTestSupport.h"
#include "WidgetsTestKit.h"

#include <gtest/gtest.h>

namespace smallButtonsTest
{

TEST (IconButton, IconColourByStateAndTheme)
{
    const juce::Colour accent (0xff36e3d0);
    for (int theme = 0; theme < numThemes; ++theme)
    {
        const juce::Colour base (theme == 2 ? 0xff3a2a20u : 0xffffffffu);
        // These show the precedence: a false first flag gives the base colour at about a quarter
        // opacity whatever the other two say, then a true second flag gives black. With both later
        // flags false the base is at about 85 percent.
        EXPECT_EQ (IconButton::iconColour (theme, false, true, true, accent), base.withAlpha ((juce::uint8) 0x40));
        EXPECT_EQ (IconButton::iconColour (theme, true, true, true, accent), juce::Colour (0xff000000));
        EXPECT_EQ (IconButton::iconColour (theme, true, false, false, accent), base.withAlpha ((juce::uint8) 0xd9));
    }
    EXPECT_EQ (IconButton::iconColour (0, true, false, true, accent), accent);
    // Theme 2 takes two thirds of each accent channel in whole numbers: 54, 227 and 208 become 36,
    // 151 and 138.
    EXPECT_EQ (IconButton::iconColour (2, true, false, true, accent), juce::Colour (0x36 * 2 / 3, 0xe3 * 2 / 3, 0xd0 * 2 / 3));
}

TEST (SmallButtons, ShotPerTheme)
{
    TavrinLookAndFeel lnf;
    for (int t = 0; t < numThemes; ++t)
    {
        ScopedTheme theme (t);
        lnf.applyTheme();
        juce::Component panel;
        panel.setLookAndFeel (&lnf);
        panel.setSize (260, 40);

        IconButton undo (0, "Undo"), redoDisabled (1, "Redo");
        StepArrow previous ("previous", 0.5f, juce::Colour (0xff36e3d0)), next ("next", 0.0f, juce::Colour (0xff36e3d0));
        WaveIconButton waveOff ("wave", juce::Colour (0xff36e3d0)), waveOn ("wave", juce::Colour (0xff36e3d0));
        waveOn.setToggleState (true, juce::dontSendNotification);
        redoDisabled.setEnabled (false);
        int x = 6;
        // The casts give the list one element type, which a braced list in a range-for needs.
        for (juce::Component* c : { (juce::Component*) &undo, (juce::Component*) &redoDisabled, (juce::Component*) &previous,
                                    (juce::Component*) &next, (juce::Component*) &waveOff, (juce::Component*) &waveOn })
        {
            panel.addAndMakeVisible (c);
            // Four buttons of 24 and two of 40 with gaps of 6 start at 6, 36, 66, 96, 126 and 172,
            // and end at 212 within the panel's 260.
            c->setBounds (x, 8, dynamic_cast<WaveIconButton*> (c) != nullptr ? 40 : 24, 22);
            x += c->getWidth() + 6;
        }
        juce::Image shot (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        {
            // The inner block ends the graphics context before the image is saved and compared.
            juce::Graphics g (shot);
            g.fillAll (currentPalette.panel);
            panel.paintEntireComponent (g, true);
        }
        saveShot (shot, "small-buttons-theme" + juce::String (t));
        // The reference is a blank image in the panel colour, so any difference inside these
        // bounds was painted by the undo button.
        EXPECT_TRUE (differIn (shot, paintImage (shot.getWidth(), shot.getHeight(), currentPalette.panel, [] (auto&) {}), undo.getBounds()));
        panel.setLookAndFeel (nullptr);
    }
}

} // namespace smallButtonsTest

/*
 * Drives the global page's switch, tick box and lock button with simulated clicks and direct
 * calls, then checks index, callbacks, painted pixels and path geometry. The Switch helper records
 * what onChange reports, so a test can tell a change that notifies from one that does not. Where
 * the look matters, the control is painted into an image and pixels are sampled from it.
 */
#include "ui/pages/global/ChoiceSwitch.h"
#include "ui/pages/global/LockButton.h"
#include "ui/pages/global/TickBox.h"

#include "support/GuiTestSupport.h"
#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace choiceSwitchTest
{

namespace
{
    struct Switch
    {
        // The callback captures this, so a Switch has to stay where it was built: no copies or
        // moves.
        Switch() { control.setSize (200, 28); control.onChange = [this] (int i) { calls.push_back (i); }; }

        void clickAt (float x)
        {
            const juce::Point<float> at (x, 14.0f);
            control.mouseDown (GuiTest::mouse (control, at, at));
        }

        ChoiceSwitch control { "OFF", "ON", juce::Colour (0xFF5AA9FF) };
        std::vector<int> calls;
    };
}

TEST (ChoiceSwitch, TheHalfUnderTheMouseBecomesTheIndex)
{
    Switch s;
    s.clickAt (99.0f);                 // width / 2 - 1: still the left half, already selected
    EXPECT_TRUE (s.calls.empty());
    s.clickAt (100.0f);                // width / 2: the right half
    EXPECT_EQ (s.control.getIndex(), 1);
    EXPECT_EQ (s.calls, std::vector<int> { 1 });
    s.clickAt (150.0f);                // the selected half again: nothing
    EXPECT_EQ (s.calls.size(), 1u);
    s.clickAt (99.0f);
    EXPECT_EQ (s.calls, (std::vector<int> { 1, 0 }));
}

TEST (ChoiceSwitch, SetIndexClampsAndNotifiesOnlyWhenAsked)
{
    Switch s;
    // With two options, 5 ends at the last index and -3 at the first; passing false keeps the
    // callback silent.
    s.control.setIndex (5, false);
    EXPECT_EQ (s.control.getIndex(), 1);
    s.control.setIndex (-3, false);
    EXPECT_EQ (s.control.getIndex(), 0);
    EXPECT_TRUE (s.calls.empty());
    s.control.setIndex (1, true);
    // Index 1 is already set, so asking for a notification again gives no second call.
    s.control.setIndex (1, true);
    EXPECT_EQ (s.calls, std::vector<int> { 1 });
}

TEST (ChoiceSwitch, ThemesChangeOnlyTheLook)
{
    Switch s;
    s.control.setIndex (1, false);
    std::vector<juce::Image> images;
    for (const auto theme : { 3, 0 })
    {
        const ScopedTheme scoped (theme);
        images.push_back (GuiTest::paintToImage (s.control));
        EXPECT_EQ (s.control.getIndex(), 1);
        EXPECT_EQ (s.control.options[1], "ON");
    }

    // The selected right half carries the accent (hue of the blue) in both looks.
    for (const auto& image : images)
    {
        bool accentSeen = false;
        for (int x = 110; x < 190 && ! accentSeen; ++x)
            for (int y = 3; y < 25 && ! accentSeen; ++y)
            {
                const auto c = image.getPixelAt (x, y);
                // The accent has blue 255 against red 90, a lead of 165. A margin of 60 still
                // finds it when it is blended with the background, while a grey has no lead at
                // all.
                accentSeen = c.getBlue() > c.getRed() + 60 && c.getBlue() > 120;
            }
        EXPECT_TRUE (accentSeen);
    }
    int differing = 0;
    // Samples 50 by 14 points, 700 in all. More than 20 of them must differ clearly, so a few edge
    // pixels are not enough.
    for (int x = 0; x < 200; x += 4)
        for (int y = 0; y < 28; y += 2)
            differing += colourDistance (images[0].getPixelAt (x, y), images[1].getPixelAt (x, y)) > 16 ? 1 : 0;
    EXPECT_GT (differing, 20);
}

TEST (TickBox, ClickTogglesAndTheTickIsDrawnOnlyWhenOn)
{
    const ScopedTheme theme (0);
    TickBox box ("CLASSIC", juce::Colour (0xFF36E3D0));
    box.setSize (200, 26);
    box.triggerClick();
    // triggerClick() posts its click, so the box toggles when the message loop runs and not
    // before.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_TRUE (box.getToggleState());
    EXPECT_EQ (box.getButtonText(), "CLASSIC");

    const auto tickPixel = [&] {
        const auto image = GuiTest::paintToImage (box);
        return image.getPixelAt (7, 13 + 3);   // on the tick's first stroke, inside the box
    };
    const auto on = tickPixel();
    box.setToggleState (false, juce::dontSendNotification);
    const auto off = tickPixel();
    // The accent's green is 227: with the tick drawn the pixel comes close to it, without the tick
    // the dark box shows.
    EXPECT_GT (on.getGreen(), 150);
    EXPECT_LT (off.getGreen(), 80);
}

TEST (LockButton, ShackleClosesOnTheBodyOnlyWhenLocked)
{
    LockButton lock (juce::Colour (0xFF36E3D0));
    EXPECT_EQ (lock.getName(), "lock");
    EXPECT_TRUE (lock.getClickingTogglesState());

    const auto body = LockButton::bodyArea (34.0f, 34.0f);
    const auto closed = LockButton::shacklePath (34.0f, 34.0f, true);
    const auto open = LockButton::shacklePath (34.0f, 34.0f, false);
    // getCurrentPosition() is the point where the path ends, here a foot of the shackle. Closed,
    // it rests on the body's top edge; open, it hangs more than 2 px above it at the same x.
    EXPECT_NEAR (closed.getCurrentPosition().y, body.getY(), 1.0e-3f);
    EXPECT_LT (open.getCurrentPosition().y, body.getY() - 2.0f);
    EXPECT_NEAR (open.getCurrentPosition().x, closed.getCurrentPosition().x, 1.0e-3f);
    // The shackle rises above the body by 0.22 of the inner height less its radius, over the top.
    EXPECT_LT (closed.getBounds().getY(), body.getY() - 4.0f);
}

} // namespace choiceSwitchTest

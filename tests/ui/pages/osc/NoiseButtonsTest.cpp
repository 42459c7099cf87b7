/*
 * Checks the small noise controls by state, text and painted pixels: two tabs that switch each
 * other off, a name box and a mode button. The tabs are painted to images and the pixels near the
 * badge's amber are counted; the name box and mode button are tested without a page around them.
 */
#include "ui/pages/osc/NoiseButtons.h"

#include "support/GuiTestSupport.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace noiseButtonsTest
{

namespace
{
/** Pixels of image close to colour (alpha ignored) that are not fully transparent. */
int countColour (const juce::Image& image, juce::Colour colour, int tolerance = 30)
{
    // Pixels with an alpha of 200 or less are left out, so faint blended edges do not count.
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 200 && colourDistance (p, colour) < tolerance)
                ++n;
    return n;
}
} // namespace

TEST (NoiseButtonsTest, TabsExcludeEachOtherAndTheGeigerTabCarriesItsBadge)
{
    ScopedTheme theme (0);
    // JUCE's radio groups work among the children of one parent, so the tabs need this common
    // parent to exclude each other.
    juce::Component parent;
    OscPage::NoiseTab noise ("Noise", 0), geiger ("Geiger", 1);
    parent.addAndMakeVisible (noise);
    parent.addAndMakeVisible (geiger);
    noise.setBounds (0, 0, 40, 20);
    geiger.setBounds (42, 0, 58, 20);

    // Switched on first, so that the Geiger tab has something to switch off.
    noise.setToggleState (true, juce::sendNotification);
    geiger.setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (noise.getToggleState());

    const auto amber = juce::Colour (0xffffd23f);
    EXPECT_GT (countColour (GuiTest::paintToImage (geiger), amber), 20);
    EXPECT_EQ (countColour (GuiTest::paintToImage (noise), amber), 0);

    // Narrower than high: the badge fills the height, the text has no room and nothing breaks.
    geiger.setBounds (0, 0, 12, 20);
    // At this size blended edges make up more of the badge, so the tolerance is doubled to 60.
    EXPECT_GT (countColour (GuiTest::paintToImage (geiger), amber, 60), 0);
}

TEST (NoiseButtonsTest, NameBoxOutsideAPageShowsItsOwnText)
{
    // With no page to ask for the current noise, the box falls back to the text from its
    // constructor.
    OscPage::NoiseNameBox box ("noise");
    EXPECT_EQ (box.shownText(), "noise");
    OscPage::NoiseModeButton loop (false);
    EXPECT_FALSE (loop.isActive());
    // The constructor's flag fixes the label: false gives "loop", true "one shot".
    EXPECT_EQ (loop.getButtonText(), "loop");
    EXPECT_EQ (OscPage::NoiseModeButton (true).getButtonText(), "one shot");
}

} // namespace noiseButtonsTest

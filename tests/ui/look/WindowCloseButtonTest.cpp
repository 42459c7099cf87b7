#include "ui/look/WindowCloseButton.h"

#include "support/GuiTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace windowCloseButtonTest
{

namespace
{
    /** The colour distance of the close button's most covered pixel from the title bar, in
        a 400 x 300 window with a 24-pixel bar drawn by lookAndFeel. */
    int crossContrast (juce::LookAndFeel_V4& lookAndFeel, bool expectOurs)
    {
        juce::DocumentWindow window ("Test", juce::Colours::black, juce::DocumentWindow::closeButton, false);
        window.setLookAndFeel (&lookAndFeel);
        window.setUsingNativeTitleBar (false);
        window.setTitleBarHeight (24);
        window.setBounds (0, 0, 400, 300);

        auto* close = window.getCloseButton();
        EXPECT_NE (close, nullptr);
        EXPECT_EQ (dynamic_cast<WindowCloseButton*> (close) != nullptr, expectOurs);
        if (close == nullptr)
            return 0;

        const auto bar = lookAndFeel.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground);
        const auto image = GuiTest::paintToImage (*close);
        auto strongest = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                strongest = juce::jmax (strongest, colourDistance (image.getPixelAt (x, y), bar));
        window.setLookAndFeel (nullptr);
        return strongest;
    }
}

TEST (WindowCloseButton, TheCrossStandsOutOfTheTitleBarInEveryTheme)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::LookAndFeel_V4 stock;
    // The stock cross is dark red on the dark bar.
    const auto stockContrast = crossContrast (stock, false);
    for (int theme = 0; theme < 4; ++theme)
    {
        const ScopedTheme scoped (theme);
        TavrinLookAndFeel lookAndFeel;
        EXPECT_GT (crossContrast (lookAndFeel, true), stockContrast + 40) << "theme " << theme;
    }
}

} // namespace windowCloseButtonTest

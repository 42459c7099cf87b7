/*
 * Checks how TavrinLookAndFeel loads the saved theme, fills its colour table and draws JUCE
 * controls. The theme, animationFps and uiSettingsLoaded are globals that outlive a single object,
 * so the order matters: a theme is selected first, and then the object is constructed or
 * applyTheme is called to take over the palette. Drawing is checked by probing single pixels or by
 * comparing pictures between themes. TestSlider gives the value fill a red that isRed can find in
 * a snapshot.
 */
#include "ui/look/TavrinLookAndFeel.h"
#include "support/ScopedSettingsFile.h"
#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace tavrinLookAndFeelTest
{

namespace
{
    // Red must lead both other channels by more than 80, so a shaded red such as (200, 100, 90)
    // counts, while white, grey and an orange such as (255, 180, 0) do not.
    bool isRed (juce::Colour c) { return c.getRed() > c.getGreen() + 80 && c.getRed() > c.getBlue() + 80; }

    // At scale 1 a pixel of the image is a pixel of the component, so the tests can probe in
    // component coordinates.
    juce::Image snapshot (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }

    /** A slider drawn by lf with a red value colour and no text box. */
    struct TestSlider : juce::Slider
    {
        // setLookAndFeel does not take ownership, so lf must outlive the slider; the tests declare
        // it first.
        TestSlider (juce::LookAndFeel& lf, SliderStyle style, double min, double max, double value, int w, int h)
        {
            setLookAndFeel (&lf);
            setSliderStyle (style);
            setTextBoxStyle (NoTextBox, true, 0, 0);
            setRange (min, max);
            // The range has to be set before the value, because a slider limits its value to the
            // current range: -6 would be lost in the default range, which starts at 0.
            setValue (value, juce::dontSendNotification);
            // Linear styles use the track colour and rotary ones the fill colour. Colours set on
            // the component win over those of the look and feel.
            setColour (trackColourId, juce::Colours::red);
            setColour (rotarySliderFillColourId, juce::Colours::red);
            setSize (w, h);
        }
        // JUCE requires that no component still refers to a LookAndFeel when it is destroyed.
        ~TestSlider() override { setLookAndFeel (nullptr); }
    };
}

TEST (TavrinLookAndFeel, FirstOneLoadsTheSettingsAndASecondReadsNothing)
{
    const ScopedSettingsFile settings ("laf-load");
    const ScopedTheme restore (currentTheme);
    // An object made by an earlier test in the same process may have set this flag, and the
    // constructor would then skip the file.
    uiSettingsLoaded = false;
    settings.write ({ { "theme", "1" }, { "fps", "30" } });

    const TavrinLookAndFeel first;
    EXPECT_EQ (currentTheme, 1);
    EXPECT_EQ (animationFps, 30);
    EXPECT_EQ (first.findColour (juce::ComboBox::backgroundColourId), ThemePalette::forTheme (1).screen);

    // The new file names theme 2, so a second read would show in currentTheme.
    settings.write ({ { "theme", "2" } });
    const TavrinLookAndFeel second;
    EXPECT_EQ (currentTheme, 1) << "the settings file is read once per process";
    // Although it reads nothing, the second object still has to install the colours of the current
    // theme in its own table.
    EXPECT_EQ (second.findColour (juce::ComboBox::textColourId), juce::Colour (0xffe8eef2));
    // The load set this global to 30; later tests should find the default.
    animationFps = defaultAnimationFps;
}

TEST (TavrinLookAndFeel, ApplyThemeInstallsTheThemesColours)
{
    struct Case { int theme; int id; juce::uint32 expected; };
    // The rows jump between themes on purpose: one object takes them in turn, so a colour left
    // over from the row before would show. Some colours are translucent, such as 0x9effffff, white
    // at 158 / 255 or about 62 %.
    const Case cases[] = {
        { 0, juce::ComboBox::backgroundColourId, 0xff262a35 },        // control
        { 1, juce::PopupMenu::highlightedBackgroundColourId, 0xff33373f },
        { 2, juce::PopupMenu::backgroundColourId, 0xff1c0d0b },
        { 2, juce::TextButton::buttonColourId, 0xffefe6d2 },
        { 3, juce::ScrollBar::thumbColourId, 0xff3a3e46 },
        { 3, juce::Label::textColourId, 0x9effffff },
        { 0, juce::ScrollBar::thumbColourId, 0xff2e3340 },             // track
        { 1, juce::TextButton::buttonOnColourId, 0xd936e3d0 },
    };

    TavrinLookAndFeel lf;
    for (const auto& c : cases)
    {
        const ScopedTheme theme (c.theme);
        // Selecting a theme does not touch the colours an existing object holds; this call brings
        // them up to date.
        lf.applyTheme();
        EXPECT_EQ (lf.findColour (c.id), juce::Colour (c.expected)) << "theme " << c.theme << ", id " << c.id;
    }
}

TEST (TavrinLookAndFeel, ThemeZeroAfterTwoRestoresTheDefaults)
{
    TavrinLookAndFeel lf;
    const ScopedTheme theme (2);
    lf.applyTheme();
    EXPECT_EQ (lf.findColour (juce::ComboBox::textColourId), juce::Colour (0xffffcf8a));

    // Going through theme 2 matters: on a fresh object, a theme 0 that merely left the colours
    // alone would look the same as one that restores them.
    selectThemePalette (0);
    lf.applyTheme();
    EXPECT_EQ (lf.findColour (juce::ComboBox::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), ThemePalette::forTheme (0).panel);

    // The default face depends on the platform, so the name is compared with that of a stock
    // object and not with a fixed string.
    juce::LookAndFeel_V4 stock;
    const juce::Font font (14.0f);
    EXPECT_EQ (lf.getTypefaceForFont (font)->getName(), stock.getTypefaceForFont (font)->getName())
        << "theme 0 uses the platform's default sans-serif face";
}

TEST (TavrinLookAndFeel, FontsKeepTheirSizes)
{
    TavrinLookAndFeel lf;
    juce::TextButton button ("X");
    juce::ComboBox box;
    // The font stays at 12.5 even though the button is 40 px high.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 40).getHeight(), 12.5f);
    EXPECT_TRUE (lf.getTextButtonFont (button, 40).isBold());
    EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 14.0f);
}

TEST (TavrinLookAndFeel, DisabledComboArrowIsFainter)
{
    for (int t = 1; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        TavrinLookAndFeel lf;
        juce::ComboBox box;
        box.setSize (120, 24);

        const auto draw = [&] (bool enabled, juce::Colour arrow) {
            box.setEnabled (enabled);
            box.setColour (juce::ComboBox::arrowColourId, arrow);
            return paintImage (120, 24, juce::Colours::black, [&] (juce::Graphics& g) {
                // drawComboBox is called directly, so the picture holds no item text that could
                // cover the arrow.
                lf.drawComboBox (g, 120, 24, false, 0, 0, 0, 0, box);
            });
        };

        // The arrow colour's alpha is replaced (0xcc enabled, 0x4c disabled), so a white and a
        // black arrow differ by that alpha times the stroke's coverage at each pixel.
        const auto spread = [&] (bool enabled, int x, int y) {
            // What lies under the arrow cancels out in the subtraction. At full coverage 255 *
            // 0xcc / 255 leaves 204 when enabled, and 0x4c leaves 76 when disabled.
            return draw (enabled, juce::Colours::white).getPixelAt (x, y).getGreen()
                 - draw (enabled, juce::Colours::black).getPixelAt (x, y).getGreen();
        };

        const auto white = draw (true, juce::Colours::white), black = draw (true, juce::Colours::black);
        // The pixel with the largest difference is used, since rounding weighs least there.
        int bestX = 0, bestY = 0, bestDiff = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 96; x < 112; ++x)
                if (const auto d = white.getPixelAt (x, y).getGreen() - black.getPixelAt (x, y).getGreen(); d > bestDiff)
                {
                    bestDiff = d;
                    bestX = x;
                    bestY = y;
                }

        // This also keeps the divisor below from being zero.
        ASSERT_GT (bestDiff, 40) << "theme " << t << " drew no arrow";
        const auto ratio = (double) spread (false, bestX, bestY) / (double) spread (true, bestX, bestY);
        // The expected ratio is 76 / 204, about 0.37.
        EXPECT_NEAR (ratio, (double) 0x4c / 0xcc, 0.06) << "theme " << t;
    }
}

TEST (TavrinLookAndFeel, BipolarFaderFillsToTheBottomExceptInTheme3)
{
    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        TavrinLookAndFeel lf;
        TestSlider fader (lf, juce::Slider::LinearVertical, -1.0, 1.0, 0.0, 40, 200);
        const auto image = snapshot (fader);

        // The value 0 puts the thumb near half height, about y = 100, so y = 170 lies well below
        // it. Red there means that the fill runs from the bottom up to the thumb.
        EXPECT_EQ (isRed (image.getPixelAt (20, 170)), t != 3) << "theme " << t;
    }
}

TEST (TavrinLookAndFeel, HorizontalSliderFillsFromZero)
{
    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        TavrinLookAndFeel lf;
        TestSlider plus (lf, juce::Slider::LinearHorizontal, -12.0, 12.0, 6.0, 240, 30);
        TestSlider minus (lf, juce::Slider::LinearHorizontal, -12.0, 12.0, -6.0, 240, 30);
        const auto right = snapshot (plus), left = snapshot (minus);
        const auto probe = [] (const juce::Image& image, int x) { return isRed (image.getPixelAt (x, 15)); };

        // Zero is the middle (x = 120); +6 and -6 sit a quarter further.
        EXPECT_TRUE (probe (right, 140)) << t;
        // The second probe of each slider lies across zero. A fill from the left end would pass
        // the check at 140 but also turn 95 red.
        EXPECT_FALSE (probe (right, 95)) << t;
        EXPECT_TRUE (probe (left, 100)) << t;
        EXPECT_FALSE (probe (left, 145)) << t;
    }
}

TEST (TavrinLookAndFeel, BipolarKnobArcStartsAtTwelveOClock)
{
    for (int t = 0; t < 2; ++t)
    {
        const ScopedTheme theme (t);
        TavrinLookAndFeel lf;
        // 0.5 in -1 to 1 and 0.75 in 0 to 1 both stand at three quarters of the travel, so the two
        // knobs differ only in where the arc starts.
        TestSlider bipolar (lf, juce::Slider::RotaryHorizontalVerticalDrag, -1.0, 1.0, 0.5, 100, 100);
        TestSlider unipolar (lf, juce::Slider::RotaryHorizontalVerticalDrag, 0.0, 1.0, 0.75, 100, 100);

        // The arc runs at radius 44 about (50, 50); 0.2 rad either side of the top.
        const auto at = [] (const juce::Image& image, float angle) {
            // Angles run clockwise from twelve o'clock: 0.2 gives the pixel (59, 7) and -0.2 gives
            // (41, 7).
            return isRed (image.getPixelAt (juce::roundToInt (50.0f + 44.0f * std::sin (angle)),
                                            juce::roundToInt (50.0f - 44.0f * std::cos (angle))));
        };

        const auto b = snapshot (bipolar), u = snapshot (unipolar);
        EXPECT_TRUE (at (b, 0.2f)) << t;
        EXPECT_FALSE (at (b, -0.2f)) << t;
        EXPECT_TRUE (at (u, 0.2f)) << t;
        EXPECT_TRUE (at (u, -0.2f)) << t;
    }
}

TEST (TavrinLookAndFeel, ToggledButtonInThemeZeroHasNoOutline)
{
    const ScopedTheme theme (0);
    TavrinLookAndFeel lf;
    juce::TextButton button ("ON");
    button.setSize (60, 24);
    const juce::Colour face (0xff262a35);

    const auto draw = [&] (bool on) {
        button.setToggleState (on, juce::dontSendNotification);
        return paintImage (60, 24, juce::Colours::black, [&] (juce::Graphics& g) {
            lf.drawButtonBackground (g, button, face, false, false);
        });
    };

    const auto off = draw (false), on = draw (true);
    // The same face colour is passed both times and the text is not part of the background, so the
    // middle must not change; only the top edge may.
    EXPECT_EQ (on.getPixelAt (30, 12), off.getPixelAt (30, 12));
    EXPECT_GT (off.getPixelAt (30, 0).getBrightness(), on.getPixelAt (30, 0).getBrightness());
}

TEST (TavrinLookAndFeel, EveryThemeDrawsTheStockControls)
{
    // Buttons, toggles, bars and knobs at odd sizes (tiny ones included) in every theme.
    std::vector<juce::Image> images;

    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        TavrinLookAndFeel lf;
        juce::Component root;
        root.setLookAndFeel (&lf);
        root.setSize (400, 200);

        juce::TextButton text ("PLAY");
        juce::ToggleButton toggle;
        juce::ComboBox combo;
        TestSlider bar (lf, juce::Slider::LinearBar, 0.0, 1.0, 0.4, 100, 20);
        // A 4 px knob leaves hardly any room for a rim and a body, which tests the drawing code
        // with radii near zero.
        TestSlider tiny (lf, juce::Slider::Rotary, -1.0, 1.0, 0.3, 4, 4);
        TestSlider knob (lf, juce::Slider::Rotary, 0.0, 1.0, 0.3, 60, 60);
        combo.addItem ("Sine", 1);
        combo.setSelectedId (1);

        text.setBounds (5, 5, 80, 24);
        toggle.setBounds (100, 5, 40, 20);
        toggle.setToggleState (true, juce::dontSendNotification);
        combo.setBounds (150, 5, 120, 24);
        bar.setTopLeftPosition (5, 40);
        tiny.setTopLeftPosition (120, 40);
        knob.setTopLeftPosition (150, 40);

        // The element type is spelled out because pointers to different classes do not deduce a
        // common one.
        for (juce::Component* c : std::initializer_list<juce::Component*> { &text, &toggle, &combo, &bar, &tiny, &knob })
            root.addAndMakeVisible (c);

        images.push_back (snapshot (root));
        // The snapshot has to come first: without this look and feel, the button, the toggle and
        // the combo box would fall back to the default one.
        root.setLookAndFeel (nullptr);
    }

    for (int a = 0; a < numThemes; ++a)
        for (int b = a + 1; b < numThemes; ++b)
            EXPECT_TRUE (differIn (images[(size_t) a], images[(size_t) b], { 0, 0, 400, 200 })) << a << " vs " << b;
}

} // namespace tavrinLookAndFeelTest

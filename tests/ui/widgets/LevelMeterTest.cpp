#include "ui/widgets/LevelMeter.h"

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/HardwareControls.h"
#include "ui/look/PaintMath.h"
#include "ui/look/ThemeState.h"
#include "../look/ThemeTestSupport.h"
#include "WidgetsTestKit.h"
#include "support/GuiTestSupport.h"
#include "support/ImageDifference.h"
#include "ui/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace levelMeterTest
{

namespace
{
constexpr double frame60 = 1.0 / 60.0;

void setOutput (TavrinAudioProcessor& p, float left, float right)
{
    p.getEngineMonitor().stageMeters[3].store (left);
    p.getEngineMonitor().stageMeters[4].store (right);
}

float brightnessOf (juce::Colour c)
{
    return c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue();
}

/** A plain window background for a meter under test, and its picture painted whole. */
struct Backdrop : juce::Component
{
    /** A backdrop width x 120 holding the meter at bounds. */
    Backdrop (juce::Component& meter, int width, juce::Rectangle<int> bounds)
    {
        setSize (width, 120);
        meter.setBounds (bounds);
        addAndMakeVisible (meter);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff203040)); }
    juce::Image wholeRepaint() { return createComponentSnapshot (getLocalBounds(), true, 1.0f); }
};

/** The topmost row with a non-background pixel in column x. */
int barTop (const juce::Image& image, int x, juce::Colour background)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (colourDistance (image.getPixelAt (x, y), background) > 40)
            return y;
    return image.getHeight();
}
} // namespace

TEST (LevelMeter, HeldLevelFallsByFrameTimeAndEmptiesAfter145FramesAt60)
{
    float input = 1.0f;
    LevelMeter meter ([&] { return input; }, juce::Colours::green);
    meter.frameDelta = frame60;
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.level, 1.0f);
    input = 0.0f;
    meter.timerCallback();
    meter.timerCallback();
    EXPECT_NEAR (meter.level, 0.88f, 1e-5f);
    int frames = 2;
    while (meter.level > 0.0f && frames < 1000)
    {
        meter.timerCallback();
        ++frames;
    }
    EXPECT_EQ (frames, 145);

    LevelMeter silent ({}, juce::Colours::green);
    silent.timerCallback();
    EXPECT_EQ (silent.level, 0.0f);

    input = std::numeric_limits<float>::quiet_NaN();
    meter.timerCallback();
    EXPECT_EQ (meter.level, 0.0f);
}

// A frame repaints only the rows the bar's top crossed, and the picture built from those
// bands is the picture of a whole repaint; a wobble under half a unit asks for nothing.
TEST (LevelMeter, RepaintsOnlyTheBandItsTopCrossed)
{
    const ScopedTheme theme (3);
    float input = 0.0f;
    LevelMeter meter ([&] { return input; }, juce::Colours::green);
    meter.frameDelta = frame60;
    Backdrop box (meter, 16, { 3, 10, 10, 100 });
    RepaintRecorder desktop (box);
    meter.timerCallback(); // the first frame paints the whole meter
    desktop.paintDirty();

    int compared = 0;
    for (const auto in : { 1.0f, 0.9f, 0.2f, 0.5f, 0.0f, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.6f })
    {
        input = in;
        desktop.clear();
        const auto topBefore = LevelMeter::barTop (meter.lastShown, 100.0f);
        meter.timerCallback();
        desktop.paintDirty();
        const auto crossed = std::abs (LevelMeter::barTop (meter.level, 100.0f) - topBefore);
        for (const auto r : desktop.asked)
            EXPECT_LE ((float) r.getHeight(), crossed + 6.0f) << "input " << in;
        if (meter.lastShown == meter.level && ! desktop.asked.empty())
        {
            ++compared;
            EXPECT_LE (maxChannelDifference (desktop.image, box.wholeRepaint()), 0) << "input " << in;
        }
    }
    EXPECT_GE (compared, 6);

    // A top that moves by a tenth of a unit is left as it is (0.1 of 100 units is 0.066 dB).
    meter.level = meter.lastShown = 0.5f;
    desktop.clear();
    input = 0.5f * std::pow (10.0f, -0.066f / 20.0f);
    meter.timerCallback();
    ASSERT_FLOAT_EQ (meter.level, input);
    EXPECT_NEAR (LevelMeter::barTop (input, 100.0f) - LevelMeter::barTop (0.5f, 100.0f), 0.1f, 0.01f);
    EXPECT_TRUE (desktop.asked.empty());
}

TEST (LevelMeter, FillFractionsOfTheTwoScales)
{
    EXPECT_NEAR (meterFraction (1.0f, 6.0f), 60.0f / 66.0f, 1e-6f);
    EXPECT_NEAR (meterFraction (1.0f, 3.0f), 60.0f / 63.0f, 1e-6f);
    EXPECT_FLOAT_EQ (meterFraction (2.0f, 6.0f), 1.0f);
    EXPECT_FLOAT_EQ (meterFraction (2.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ (meterFraction (0.0f, 6.0f), 0.0f);
    EXPECT_FLOAT_EQ (meterFraction (-1.0f, 6.0f), 0.0f);

    // Painted: a full-scale input tops the bar at 6/66 of a 66 px meter.
    ScopedTheme theme (0);
    LevelMeter meter ([] { return 1.0f; }, juce::Colours::green);
    meter.setSize (6, 66);
    meter.timerCallback();
    const auto image = meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f);
    EXPECT_NEAR (barTop (image, 3, currentPalette.screen), 6, 1);
}

TEST (StereoMeter, PeakHoldsForOnePointTwoSecondsThenFollows)
{
    TavrinAudioProcessor processor;
    StereoMeter meter (processor);
    meter.frameDelta = 1.0 / 30.0;

    setOutput (processor, 0.5f, 0.99f);
    meter.tick (10.0);
    EXPECT_FLOAT_EQ (meter.peak[0], 0.5f);
    setOutput (processor, 0.0f, 0.0f);
    meter.tick (11.1);
    EXPECT_FLOAT_EQ (meter.peak[0], 0.5f);
    EXPECT_NEAR (meter.level[0], 0.5f * 0.86f, 1e-6f);
    meter.tick (11.3);
    EXPECT_FLOAT_EQ (meter.peak[0], 0.0f);

    // A non-finite peak from the audio side reads as silence.
    setOutput (processor, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN());
    meter.tick (12.0);
    EXPECT_TRUE (std::isfinite (meter.level[0]) && std::isfinite (meter.level[1]));
}

// The stereo meter too repaints only the rows its bars and peak marks crossed: after each
// rise (where every mark sits exactly on its value) and after the fall to rest, the picture
// built from those bands is the picture of a whole repaint.
TEST (StereoMeter, RepaintsOnlyTheRowsItsMarksCrossed)
{
    const ScopedTheme theme (3);
    TavrinAudioProcessor processor;
    StereoMeter meter (processor);
    meter.frameDelta = frame60;
    Backdrop box (meter, 24, { 2, 10, 18, 100 });
    RepaintRecorder desktop (box);

    double now = 10.0;
    const auto frames = [&] (float left, float right, int count) {
        setOutput (processor, left, right);
        for (int i = 0; i < count; ++i)
        {
            desktop.clear();
            meter.tick (now += frame60);
            desktop.paintDirty();
            for (const auto r : desktop.asked)
                EXPECT_LT (r.getHeight(), 100) << left << " " << right;
        }
    };
    const auto matchesWholeRepaint = [&] (const char* when) {
        EXPECT_LE (maxChannelDifference (desktop.image, box.wholeRepaint()), 0) << when;
    };

    meter.tick (now); // the first frame paints the whole meter
    desktop.paintDirty();
    frames (0.3f, 0.1f, 1);
    matchesWholeRepaint ("first rise");
    frames (0.5f, 0.3f, 1);
    matchesWholeRepaint ("second rise");
    frames (0.1f, 0.05f, 30);
    frames (1.0f, 0.6f, 1);
    matchesWholeRepaint ("rise to a red peak mark on the left");
    frames (0.0f, 0.0f, 180);
    matchesWholeRepaint ("at rest");
    desktop.clear();
    frames (0.0f, 0.0f, 10);
    EXPECT_TRUE (desktop.asked.empty());
}

TEST (StereoMeter, PeakMarkerIsRedAboveTheLimitAndSitsOnTheScale)
{
    TavrinAudioProcessor processor;
    StereoMeter meter (processor);
    meter.setSize (13, 67); // bars 4 px wide at x 2 and 7; scale bottom 65, height 63
    meter.frameDelta = 1.0 / 30.0;
    setOutput (processor, 1.0f, 0.5f);
    meter.tick (1.0);
    setOutput (processor, 0.0f, 0.0f);
    for (int i = 0; i < 30; ++i) // the bars fall away, the markers hold
        meter.tick (1.0 + i / 30.0);
    ASSERT_FLOAT_EQ (meter.peak[0], 1.0f);

    const auto image = meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f);
    // Full scale sits at 65 - 63 * 60/63 = 5; -6 dB at 65 - 63 * 54/63 = 11.
    const auto red = image.getPixelAt (4, 5);
    EXPECT_GT (red.getRed(), 200);
    EXPECT_LT (red.getGreen(), 170);
    const auto white = image.getPixelAt (9, 11);
    EXPECT_GT (white.getGreen(), 180);
    EXPECT_GT (white.getBlue(), 180);
}

TEST (VuMeterView, FullScaleSineSettlesNearZeroAndStaysInRange)
{
    TavrinAudioProcessor processor;
    VuMeterView vu (processor);
    vu.frameDelta = frame60;
    setOutput (processor, 1.0f, 0.2f);
    for (int i = 0; i < 600; ++i)
    {
        vu.timerCallback();
        ASSERT_GE (vu.needle, -40.0f);
        ASSERT_LE (vu.needle, 6.0f);
    }
    EXPECT_NEAR (vu.needle, 20.0f * std::log10 (0.71f) + 3.0f, 0.01f);

    // A stalled clock (large deltas) and a NaN block neither overshoot nor poison it.
    vu.frameDelta = 0.1;
    setOutput (processor, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    for (int i = 0; i < 200; ++i)
    {
        vu.timerCallback();
        ASSERT_TRUE (std::isfinite (vu.needle));
        ASSERT_GE (vu.needle, -40.0f);
    }
    EXPECT_NEAR (vu.needle, -37.0f, 0.01f);
}

TEST (LevelMeters, ShotPerTheme)
{
    // Each meter shows its level where its scale puts it, in every theme: the bar's colour
    // below the level, no bar above it, and the VU needle at its settled angle.
    TavrinAudioProcessor processor;
    const juce::Colour cyan (0xff36e3d0), red (0xffff4d4d);
    const auto darkest = [] (const juce::Image& image, juce::Point<float> at)
    {
        auto best = 3.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                best = juce::jmin (best, brightnessOf (image.getPixelAt (juce::roundToInt (at.x) + dx, juce::roundToInt (at.y) + dy)));
        return best;
    };

    for (int t = 0; t < numThemes; ++t)
    {
        ScopedTheme theme (t);
        juce::Image shot (juce::Image::ARGB, 200, 100, true);
        juce::Graphics g (shot);
        g.fillAll (currentPalette.background);

        LevelMeter level ([] { return 0.5f; }, cyan);
        level.setBounds (10, 10, 10, 80);
        level.timerCallback();
        const auto levelImage = level.createComponentSnapshot (level.getLocalBounds(), true, 1.0f);
        const auto levelTop = juce::roundToInt (80.0f - 80.0f * meterFraction (0.5f, 6.0f));
        // Red at the top turning into the meter's colour over the upper 35 %.
        EXPECT_LT (colourDistance (levelImage.getPixelAt (5, levelTop + 3),
                                   red.interpolatedWith (cyan, juce::jmin (1.0f, (float) (levelTop + 3) / (0.35f * 80.0f)))), 40) << t;
        EXPECT_LT (colourDistance (levelImage.getPixelAt (5, 77), cyan), 8) << t;
        EXPECT_LT (colourDistance (levelImage.getPixelAt (5, levelTop - 3), currentPalette.screen), 8) << t;

        // Left 0.5, right 0.1: bars 4 px wide from x 2 and 7 on a 76 px scale ending at y 78.
        setOutput (processor, 0.5f, 0.1f);
        StereoMeter stereo (processor);
        stereo.setBounds (30, 10, 13, 80);
        stereo.tick (1.0);
        const auto stereoImage = stereo.createComponentSnapshot (stereo.getLocalBounds(), true, 1.0f);
        const juce::ColourGradient gradient (red, 0.0f, 2.0f, cyan, 0.0f, 0.4f * 76.0f + 2.0f, false);
        const auto barColour = [&gradient] (int y) { return gradient.getColourAtPosition (juce::jlimit (0.0, 1.0, (y - 2.0) / (0.4 * 76.0))); };
        for (const auto& [x, value] : { std::pair { 4, 0.5f }, std::pair { 9, 0.1f } })
        {
            const auto top = juce::roundToInt (78.0f - 76.0f * meterFraction (value, 3.0f));
            EXPECT_LT (colourDistance (stereoImage.getPixelAt (x, top + 3), barColour (top + 3)), 40) << t << " bar " << x;
            EXPECT_GT (colourDistance (stereoImage.getPixelAt (x, top - 4), barColour (top - 4)), 60) << t << " above " << x;
        }

        VuMeterView vu (processor);
        vu.setBounds (60, 10, 130, 80);
        vu.frameDelta = frame60;
        for (int i = 0; i < 120; ++i)
            vu.timerCallback();
        ASSERT_NEAR (vu.needle, 20.0f * std::log10 (0.5f * 0.71f) + 3.0f, 0.5f);
        // The needle runs from its pivot below the face towards the settled angle.
        const auto face = juce::Rectangle<float> (1.0f, 1.0f, 128.0f, 78.0f).reduced (0.07f * 78.0f);
        const juce::Point<float> pivot { face.getCentreX(), face.getBottom() + 0.18f * face.getHeight() };
        const auto onNeedle = PaintMath::clockPoint (pivot, vuNeedleAngle (vu.needle), 0.9f * 0.8f * face.getHeight());
        const auto offNeedle = PaintMath::clockPoint (pivot, vuNeedleAngle (vu.needle) + 0.25f, 0.9f * 0.8f * face.getHeight());
        const auto vuImage = vu.createComponentSnapshot (vu.getLocalBounds(), true, 1.0f);
        EXPECT_LT (darkest (vuImage, onNeedle), 0.9f) << t;
        EXPECT_GT (darkest (vuImage, offNeedle), 1.5f) << t << " the face beside it";

        for (juce::Component* c : { (juce::Component*) &level, (juce::Component*) &stereo, (juce::Component*) &vu })
            g.drawImageAt (c->createComponentSnapshot (c->getLocalBounds(), true, 1.0f), c->getX(), c->getY());
        saveShot (shot, "meters-theme" + juce::String (t));
    }
}

} // namespace levelMeterTest

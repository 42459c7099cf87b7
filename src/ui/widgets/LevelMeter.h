#pragma once

#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class TavrinAudioProcessor;

/** [message] The processor's published output peak of channel 0 (left) or 1 (right), linear,
    read without a lock. A non-finite value reads as 0, so one bad block cannot leave a meter
    stuck at NaN. */
float outputPeak (const TavrinAudioProcessor& processor, int channel);

/** [any] Fill fraction of a level on a scale from -60 dB to topDb; 0 and below read -60 dB. */
float meterFraction (float level, float topDb);

/** One vertical bar fed by any level function; held level falls by 0.88 per 1/30 s. Scale
    -60 .. +6 dB. A frame repaints only the rows between the bar's old and new top, once the
    top has moved half a unit. */
class LevelMeter : public juce::Component, public FrameTimer
{
public:
    LevelMeter (std::function<float()> source, juce::Colour colour);

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    /** Where the bar of level starts in a meter of height. */
    static float barTop (float level, float height) noexcept;

    std::function<float()> source;
    juce::Colour colour;
    float level = 0.0f;
    float lastShown = -1.0f;
};

/** The editor's two-bar output meter with 1.2 s peak-hold markers and a 0 dB line. Scale
    -60 .. +3 dB. */
class StereoMeter : public juce::Component, public FrameTimer
{
public:
    explicit StereoMeter (TavrinAudioProcessor& processor);

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    /** One frame with the given time in seconds (the tick passes the frame clock's time);
        repaints the rows a bar's top or a peak mark crossed, once it moved half a unit. */
    void tick (double nowSeconds);

    /** Where a bar or a mark of value sits, in the meter's units from its top. */
    float position (float value) const noexcept;

    TavrinAudioProcessor& processor;
    float level[2] {};
    float peak[2] {};
    double peakTime[2] {};

private:
    /** The two bars' tops and the two peak marks' positions, and which marks are red. */
    struct Marks
    {
        std::array<float, 4> at {};
        std::array<bool, 2> red {};
    };
    Marks shown;
    bool shownOnce = false;
};

/** A needle VU meter following the louder output channel with a damped spring. */
class VuMeterView : public juce::Component, public FrameTimer
{
public:
    explicit VuMeterView (TavrinAudioProcessor& processor);

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    TavrinAudioProcessor& processor;
    float needle = -40.0f;
    float velocity = 0.0f;
    float lastDrawn = -99.0f;
};

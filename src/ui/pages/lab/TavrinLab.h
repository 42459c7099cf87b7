#pragma once

#include "ui/FrameTimer.h"
#include "ui/look/UiColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TavrinAudioProcessor;

/**
    The Lab of the MOD page: a framed panel headed "TAVRIN LAB" with two modes, DNA (breeds
    a tree of variations of the current sound) and LIGHT (morphs the sound by sweeping a light
    over the six macro rays), one view visible at a time. One frame tick drives both views
    while the panel is showing, at idleRateHz while the output is silent and no hand is on
    the Lab (the mouse away from it, or resting on it with no button down for handRestSeconds;
    the idle drift moves less than a pixel a frame). The tick runs also while hidden (alwaysTick): a preset load
    or a host state restore then still resets the Lab on the next frame, and otherwise the
    DNA tree's branch modulation keeps morphing the sound. Message thread only.
*/
class TavrinLab : public juce::Component, public FrameTimer
{
public:
    explicit TavrinLab (TavrinAudioProcessor& processor);
    ~TavrinLab() override;

    class LabButton;
    class LabSlider;
    class DnaView;
    class LightView;

    //==============================================================================
    /** [message] 0 shows the DNA view, 1 the Light view (clamped); the buttons follow
        without notification. */
    void setMode (int m);
    int getMode() const noexcept { return mode; }

    /** [message] The DNA view's ORIGINAL: loads the current preset file again, or the Init
        sound when there is none, it is gone or it does not load; then forgets the tree (only
        the tree: this load does not reset the rest of the Lab). */
    void reloadStoredPreset();

    /** [message] Returns the Lab to its start state: a fresh tree with the default options,
        the light's default settings switched on, DNA mode. With keepSwitches (after a host
        state restore) the tree and the light keep the on / off the patch holds ("labDnaOn",
        "labLightOn") instead of being switched on. */
    void resetLab (bool keepSwitches = false);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    //==============================================================================
    TavrinAudioProcessor& processor;

    /** [message] The views and buttons (never null). */
    DnaView& getDnaView() noexcept { return *dnaView; }
    LightView& getLightView() noexcept { return *lightView; }
    LabButton& getDnaButton() noexcept { return *dnaButton; }
    LabButton& getLightButton() noexcept { return *lightButton; }

    /** The preset manager's load counter when the Lab last followed the sound. */
    int presetLoadCount = 0;
    /** The preset manager's restore counter then: a change means a host restore came. */
    int restoreCountSeen = 0;
    /** Seconds the panel has been showing, summed from frame deltas. */
    double time = 0.0;
    /** Seconds of frames not yet stepped: while idle the Lab steps at idleRateHz. */
    double pendingSeconds = 0.0;
    static constexpr double idleRateHz = 10.0;

    /** Seconds since the mouse last moved, pressed or turned its wheel over the Lab. */
    double secondsSinceHand = 1.0e9;
    static constexpr double handRestSeconds = 1.0;

    /** True when the Lab steps every frame: sound is coming out, or a hand is on it. */
    static bool stepsEveryFrame (float level, bool mouseOver, bool buttonDown, double secondsSinceHand) noexcept;

    // Colours, so that the Lab's nested views can use them as they are.
    static inline const juce::Colour cyan { UiColours::labCyan }, gold { UiColours::gold }, violet { UiColours::labViolet }, pink { UiColours::labPink },
                                     deepNavy { UiColours::labNavy };

private:
    /** Stamps the mouse's moves, presses and wheel turns over the Lab and its children. */
    struct HandWatch final : juce::MouseListener
    {
        explicit HandWatch (TavrinLab& l) : lab (l) {}
        void mouseMove (const juce::MouseEvent&) override { lab.secondsSinceHand = 0.0; }
        void mouseEnter (const juce::MouseEvent&) override { lab.secondsSinceHand = 0.0; }
        void mouseDown (const juce::MouseEvent&) override { lab.secondsSinceHand = 0.0; }
        void mouseDrag (const juce::MouseEvent&) override { lab.secondsSinceHand = 0.0; }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { lab.secondsSinceHand = 0.0; }
        TavrinLab& lab;
    };
    HandWatch handWatch { *this };

    std::unique_ptr<LabButton> dnaButton, lightButton;
    std::unique_ptr<DnaView> dnaView;
    std::unique_ptr<LightView> lightView;
    int mode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinLab)
};

#pragma once

#include "ui/FrameTimer.h"
#include "ui/look/UiColours.h"
#include "ui/pages/osc/OscPage.h"

#include <array>
#include <vector>

/** The NOISE section's Geiger face: a spinning radiation symbol whose speed follows held
    keys, glowing particles thrown out by simulated clicks (driven by "geigerCount",
    "geigerPan", "geigerStereo" and keyHeld, not by the audio), a flash per click, and a dust
    of speckles at dense counts. Ticked only while showing. Message thread only. */
class OscPage::GeigerView : public juce::Component,
                            public FrameTimer
{
public:
    struct Particle
    {
        float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f, life = 1.0f, size = 1.0f;
    };

    static constexpr int maxParticles = 600;
    static constexpr juce::uint32 amber = UiColours::geigerAmber;

    explicit GeigerView (TavrinAudioProcessor& processor);

    void paint (juce::Graphics&) override;
    /** Advances by the frame's delta and repaints. */
    void timerCallback() override;

    /** Advances the simulation by dt seconds. Allocates only while the particle list grows. */
    void advance (double dt);

    /** True when the Geiger clicks sound: "geigerOn" and "noiseOn" both on. */
    bool isActive() const;

    /** The number of dust speckles the next paint draws. */
    int speckleCount() const;

    TavrinAudioProcessor& processor;
    std::vector<Particle> particles;
    double phase = 0.0, clickDebt = 0.0, rate = 0.4;
    float noteLevel = 0.0f, flash = 0.0f;
    juce::Random random;

private:
    static constexpr int lifeLevels = 48;
    std::array<juce::Path, lifeLevels> trailPaths, dotPaths;
};

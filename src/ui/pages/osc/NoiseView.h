#pragma once

#include "ui/FrameTimer.h"
#include "ui/pages/osc/OscPage.h"

#include <array>
#include <optional>
#include <functional>
#include <vector>

/** The NOISE section's display: a loaded noise sample as peak columns with its start mark and
    the newest voice's play line, or, for the generated types, a short reproducible preview
    of that noise smoothed by the noise low-pass, with the noise's name. Watches the settings
    once per frame and repaints only when they change (every frame while it shows a sample).
    Ticked only while showing. Message thread only. */
class OscPage::NoiseView : public juce::Component,
                           public FrameTimer
{
public:
    explicit NoiseView (TavrinAudioProcessor& processor);

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    /** The colour of noise type (clamped to 0 .. 12). */
    static juce::Colour typeColour (int type) noexcept;

    /** The preview of a generated noise type: count values (at least 8), smoothed by a
        one-pole at cutoffHz, drawn from juce::Random seeded type + 17. Allocates. */
    static std::vector<float> previewSamples (int type, float colour, float cutoffHz, int count);

    /** The peak of each of count columns (at least 8) across samples. Allocates. */
    static std::vector<float> columnPeaks (const std::vector<float>& samples, int count);

    /** The settings the preview and the page's noise controls depend on, as one text. */
    juce::String currentSignature() const;

    /** Raised from the frame callback when the view starts or stops showing a sample. */
    std::function<void()> onSampleModeChanged;

    TavrinAudioProcessor& processor;
    juce::String signature;
    bool showingSample = false;

private:
    /** The normalised values of the parameters currentSignature reads and the noise source
        it names: read every frame without building text or searching parameters by name, the
        text is made only when one of them moved. */
    struct Watched
    {
        std::array<float, 5> values {};
        const void* noise = nullptr;
        bool operator== (const Watched&) const = default;
    };
    Watched watched() const;

    /** noiseType, noiseColor, noiseCutoff, noiseOn, noiseOneShot; null when missing. */
    std::array<juce::RangedAudioParameter*, 5> watchedParameters {};
    std::optional<Watched> lastWatched;

    void paintSample (juce::Graphics&);
    void paintPreview (juce::Graphics&);
};

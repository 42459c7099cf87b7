#pragma once

#include "ui/FrameTimer.h"
#include "ui/pages/filter/CurvePointEditor.h"

#include <array>

/**
    The large editor of an oscillator's spectral filter: gain (0.5 = untouched, up to +12 dB,
    down to silence) over log frequency 20 Hz .. 20 kHz, drawn over the oscillator's live
    spectrum before and after the filter, with a grid, 14 presets and a dashed preview of the
    curve where CUT moves it (shown until 1.4 s after CUT last moved).

    Edits go to TavrinAudioProcessor::setSpectralCurve at once. Owned by its SpecFilterWindow;
    repaints every frame while showing. Message thread only.
*/
class SpecFilterEditor : public CurvePointEditor, public FrameTimer
{
public:
    SpecFilterEditor (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour);
    ~SpecFilterEditor() override;

    /** [message] The working copy becomes preset n (specFilterPreset) and is stored. */
    void applyPreset (int n);

    void showPresets() override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    Plot plot() const override;
    std::vector<Mod::ShapePoint> storedCurve() const override;
    void store (const std::vector<Mod::ShapePoint>& curve) override;
    juce::Point<float> snapDivisions() const override;

    /** The current SpCut value of the oscillator (0..1, 0.5 = unshifted). */
    float cutValue() const;
    /** True while the dashed CUT preview is drawn. */
    bool showsCutPreview() const;

    /** Height of a spectrum line's point as a fraction of the plot (0..0.85): the band's
        level against the peak over a 60 dB range; silence and anything 60 dB down lie on
        the bottom edge. */
    static float spectrumLevel (float value, float peak) noexcept;

    static constexpr int bands = 64;
    std::array<float, bands> spectrumIn {}, spectrumOut {};
    float lastCut = -1.0f;
    double cutMoveSeconds = 10.0;

private:
    void paintScale (juce::Graphics&, const Plot&) const;
    void paintSpectrumLines (juce::Graphics&, const Plot&) const;
    void paintCurve (juce::Graphics&, const Plot&, juce::Colour curveColour, bool flat) const;
    void paintCutPreview (juce::Graphics&, const Plot&) const;

    juce::String cutParameterId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpecFilterEditor)
};

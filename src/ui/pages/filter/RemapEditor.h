#pragma once

#include "ui/pages/filter/CurvePointEditor.h"

#include <functional>

/**
    The editor of a warp remap curve: the place in the waveform cycle (x) mapped to the place
    the oscillator reads (y), over the identity diagonal, with a preview of one sine cycle read
    through the curve, a grid snapping both axes and 12 presets.

    It edits an oscillator's remap curve (TavrinAudioProcessor::setRemapCurve), or, once the
    owner sets curveSource and curveSink, any other curve of the same kind (an X-Shaper curve
    of an effect slot). Redrawn only on interaction, reload, commit and resizing. Owned by its
    RemapWindow. Message thread only.
*/
class RemapEditor : public CurvePointEditor
{
public:
    RemapEditor (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour);
    ~RemapEditor() override;

    /** When set, reload takes the curve from here instead of the oscillator. */
    std::function<std::vector<Mod::ShapePoint>()> curveSource;
    /** When set, commit hands the curve here instead of to the oscillator. */
    std::function<void (const std::vector<Mod::ShapePoint>&)> curveSink;

    /** [message] The working copy becomes remap preset n and is stored. */
    void applyPreset (int n);

    void showPresets() override;
    void paint (juce::Graphics&) override;

    Plot plot() const override;
    std::vector<Mod::ShapePoint> storedCurve() const override;
    void store (const std::vector<Mod::ShapePoint>& curve) override;
    juce::Point<float> snapDivisions() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RemapEditor)
};

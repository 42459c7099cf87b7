#pragma once

#include <juce_graphics/juce_graphics.h>

class LfoEditor;

/*  The LFO editor's view in the chaos modes ("Chaos Lorenz", "Chaos Rossler"): a preview
    orbit computed here for the current amount, shown while the amount moves and fading out
    after, the attractor's trail in the sounding voice with its head, the output bar and a
    title. The colours drift slowly between blue and near-white. Message thread only.
*/
namespace LfoChaosView
{
    /** The faint glowing orbit theme 3 keeps under the view, rendered once per preview, size
        and scale as two alpha masks (the halo and the pale centre line), and both tinted with
        the drifting colour into one picture, made again when that colour changes. Kept by the
        editor; message thread only. */
    struct GlowLayers
    {
        juce::Image body, core;
        int version = -1, width = 0, height = 0;
        float scale = 0.0f;
        juce::Image tinted;
        juce::uint32 tint = 0;
    };

    /** The picture of the halo mask tinted with colour under the centre mask tinted with
        centre, as one premultiplied image: drawn over a background it gives what the two
        tinted masks drawn one after the other give. Both masks have the same size. */
    juce::Image tintGlow (const juce::Image& body, const juce::Image& core, juce::Colour colour, juce::Colour centre);

    /** Number of points of the preview orbit. */
    constexpr int previewPoints = 4000;

    /** The preview orbit of a mode (2 Lorenz, else Rossler) at an amount 0..1: 600 warm-up
        steps, then 4000 points of the output axes X and Z (Lorenz) or X and Y (Rossler), in
        unit coordinates with y downwards. The same inputs give the same path. Allocates. */
    juce::Path buildPreview (int mode, float amount);

    /** The colour at position t of the drift, at the editor's colour phase. */
    juce::Colour colour (float t, float colourPhase) noexcept;

    /** How strongly the preview shows 0..1, seconds after the amount last moved: fully for
        0.35 s, then fading out over 1.1 s. */
    float previewStrength (double secondsSinceChange) noexcept;

    /** The most trail entries kept at a rate (cycles per second): about four cycles of 1500
        entries, within 300 .. 16000. */
    int trailLimit (double rateHz) noexcept;

    /** The step between drawn trail entries, so at most about 450 segments are drawn. */
    int trailStep (int entries) noexcept;

    /** The title: the attractor and its output axis ("LORENZ  OUT Z"). */
    juce::String title (int mode, int axis);

    /** Paints the view over the editor's grid. */
    void paint (juce::Graphics& g, const LfoEditor& editor);
}

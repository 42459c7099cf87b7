// The unison overlay of the display: one gently vibrating line per unison voice, placed by
// its detune position and as tall as its level in the blend, with a line of text naming
// voices, detune and mode. The frame update fades it and glides the positions.

#include "params/ParamSuffix.h"
#include "ui/pages/osc/OscDisplay.h"

#include "engine/voice/OscRenderSettings.h"
#include "plugin/params/ParamChoices.h"
#include "ui/look/ThemeState.h"

#include <cmath>

// The mode names are fetched once, on the first call. A mode outside the list leaves the name
// blank, and a detune of 0.25 reads as 25%.
juce::String OscDisplay::unisonLabel (int voices, float detune, int mode)
{
    static const auto modes = unisonModeChoices();
    const auto name = mode >= 0 && mode < modes.size() ? modes[mode].toUpperCase() : juce::String();
    return "UNISON " + juce::String (voices) + "   DETUNE " + juce::String ((int) std::nearbyint (100.0 * detune)) + "%   " + name;
}

void OscDisplay::paintUnisonOverlay (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto o = unisonOverlay;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (currentPalette.screen.withAlpha (0.74f * o));
    // Covers the whole component rather than just the area, dimming the picture underneath. The
    // overlay's fade value scales every alpha in this method.
    g.fillRoundedRectangle ({ 1.0f, 1.0f, (float) juce::jmax (getWidth() - 2, 0), (float) juce::jmax (getHeight() - 2, 0) }, 6.0f);

    // The limit also keeps k within 0 to 15 where it indexes the glide positions.
    const auto n = juce::jlimit (1, 16, juce::roundToInt (paramValue (ParamSuffix::Osc::uniVoices)));
    const auto blend = paramValue (ParamSuffix::Osc::uniBlend);
    const auto top = y + 16.0f, bottom = y + h - 2.0f, span = bottom - top;

    g.setColour (juce::Colours::white.withAlpha (0.08f * o));
    if (top < bottom)
        g.fillRect ((float) (int) (x + w / 2.0f), top, 1.0f, span);

    constexpr auto pi = juce::MathConstants<float>::pi;
    // Counts down so that voice 0, the brighter and thicker line, ends up on top.
    for (int k = n - 1; k >= 0; --k)
    {
        const auto s = std::abs (unisonSpreadPosition (k, n));
        // Voices further from the centre get shorter lines, and blend evens them out. For a spread
        // of 1, blend 0 gives a mix of 0.1 and 0.365 of the span; blend 1 gives 0.95.
        const auto f = 1.0f - 0.9f * s;
        const auto mix = (1.0f - f) * blend + f;
        const auto length = (0.65f * mix + 0.3f) * span;
        const auto tip = bottom - length;
        const auto xf = x + w * unisonFast[(size_t) k], xs = x + w * unisonSlow[(size_t) k];
        const auto voiceColour = k == 0 ? colour.interpolatedWith (juce::Colours::white, 0.55f) : colour;

        // Odd voices swing the opposite way, and the wave count cycles through 2.5, 3 and 3.5, so
        // neighbours do not move in step.
        const auto amplitude = (2.0f * mix + 2.5f) * ((k % 2) == 1 ? -1.0f : 1.0f);
        const auto waves = 2.5f + 0.5f * (float) (k % 3);
        juce::Path line;
        line.preallocateSpace (3 * 58);
        for (int i = 0; i <= 56; ++i)
        {
            const auto t = (float) i / 56.0f;
            // The first sine is zero at both ends, which pins the foot and the tip while the
            // middle vibrates. The dot drawn at the tip therefore stays attached.
            const juce::Point<float> p (xf + amplitude * std::sin (pi * t) * std::sin (2.0f * pi * (waves * t + 0.5f * animTime + 0.13f * (float) k)),
                                        bottom - t * length);
            if (i == 0)
                line.startNewSubPath (p);
            else
                line.lineTo (p);
        }

        // While the two glides are apart, seven fading copies trail from the fast position towards
        // the slow one. With 16 pixels between them, the copies sit 2 to 14 pixels away.
        if (std::abs (xf - xs) > 0.75f)
            for (int m = 7; m >= 1; --m)
            {
                g.setColour (juce::Colours::white.withAlpha (0.3f * o * (1.0f - (float) m / 8.0f)));
                g.strokePath (line, juce::PathStrokeType (1.0f), juce::AffineTransform::translation ((xs - xf) * (float) m / 8.0f, 0.0f));
            }

        const juce::PathStrokeType round (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour (voiceColour.withAlpha (0.16f * o));
        g.strokePath (line, round);
        g.setColour (voiceColour.withAlpha (0.95f * o));
        g.strokePath (line, juce::PathStrokeType (k == 0 ? 1.6f : 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre ({ xf, tip }));
    }

    g.setColour (juce::Colours::white.withAlpha (0.55f * o));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText (unisonLabel (n, paramValue (ParamSuffix::Osc::uniDetune), (int) paramValue (ParamSuffix::Osc::uniMode)),
                juce::Rectangle<float> (x + 2.0f, y + 2.0f, juce::jmax (w - 4.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f)),
                juce::Justification::bottomLeft, true);
}

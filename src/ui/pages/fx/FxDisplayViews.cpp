// The views of the displays that only show: the frequency shifter, chorus, compressor,
// flanger, Hyper and Dimension stages, phaser, reverb, utility, limiter and the splitters.

#include "ui/pages/fx/FxDisplay.h"

#include "fx/FxDisplayFeed.h"
#include "fx/FxRegistry.h"
#include "fx/units/FxReverb.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/look/UiColours.h"
#include "ui/pages/fx/FxDisplayDrawing.h"

#include <cmath>

namespace
{
    constexpr auto fxDisplayViewsTwoPi = juce::MathConstants<float>::twoPi;
    const juce::Colour fxDisplayViewsPink (UiColours::pink), fxDisplayViewsCyan (UiColours::accent), fxDisplayViewsBlue (UiColours::blue), fxDisplayViewsGreen (UiColours::envGreen), fxDisplayViewsOrange (UiColours::filterOrange);

    juce::Font font (float height, bool bold)
    {
        auto options = juce::FontOptions (height);
        return bold ? options.withStyle ("Bold") : options;
    }

    // The last argument to drawText turns off the ellipsis, so a string too wide for its area is
    // cut rather than shortened with dots. The colour and font stay set on g, so callers set their
    // own colour again before drawing shapes.
    void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> area, juce::Justification j,
               float height, bool bold, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (font (height, bold));
        g.drawText (s, area, j, false);
    }

    juce::Colour fxDisplayViewsWhite (float alpha) { return juce::Colours::white.withAlpha (alpha); }

    // y is the middle of the line: the one-pixel rectangle starts half a pixel above it.
    void horizontalLine (juce::Graphics& g, juce::Rectangle<float> r, float y, float alpha)
    {
        g.setColour (fxDisplayViewsWhite (alpha));
        g.fillRect (juce::Rectangle<float> (r.getX(), y - 0.5f, r.getWidth(), 1.0f));
    }
}

//==============================================================================
juce::String FxDisplay::limiterReading (float gainReductionDb)
{
    // The minus sign is part of the literal, so the argument must be a positive amount of
    // reduction: 3.24 reads "GR -3.2 dB" and zero reads "GR -0.0 dB".
    return "GR -" + juce::String (gainReductionDb, 1) + " dB";
}

juce::String FxDisplay::shiftLabel (float shift)
{
    // The number brings its own minus sign, so only the plus has to be added; zero counts as
    // positive and reads "+0.00 Hz". Precision depends on the magnitude, so -2.25 gets two
    // decimals just as 2.25 does.
    return (shift >= 0.0f ? "+" : "") + (std::abs (shift) < 10.0f ? juce::String (shift, 2) : juce::String (shift, 0)) + " Hz";
}

juce::String FxDisplay::crossoverLabel (float lowHz, float highHz)
{
    // The switch to kilohertz is decided before rounding and applies to the upper crossover only:
    // 120 and 2500 give "120 / 2.5k", while an upper value of 999.6 gives "1000".
    const auto high = highHz < 1000.0f ? juce::String (juce::roundToInt (highHz)) : juce::String (highHz / 1000.0f, 1) + "k";
    return juce::String (juce::roundToInt (lowHz)) + " / " + high;
}

juce::String FxDisplay::polarityLabel (bool right, bool inverted)
{
    if (! inverted)
        return right ? "R" : "L";
    // The literals hold UTF-8 bytes, so they must go through CharPointer_UTF8; the plain char
    // constructor of juce::String expects ASCII. The symbol sits on the inner side of the letter,
    // so L and R keep their place at the outer edges in drawUtility when the polarity flips.
    return juce::String (juce::CharPointer_UTF8 (right ? "\xc3\x98 R" : "L \xc3\x98"));
}

//==============================================================================
void FxDisplay::drawBode (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Bode;
    const auto r = f.r;
    // The shift value is taken as a fraction of 2000 and rescaled by the range: 1000 with a range
    // of 500 gives 250 Hz.
    const auto shift = valueOf<Names> (Names::shift) / 2000.0f * valueOf<Names> (Names::range);
    const auto dir = valueOf<Names> (Names::dir), spread = valueOf<Names> (Names::spread), fb = valueOf<Names> (Names::feedback);
    // Spread has less room the further dir is from zero, so the two directions meet when dir is 1
    // or -1. With dir 0.5 and spread 1, s is 0.5 and the directions are 1 and 0.
    const auto s = (1.0f - std::abs (dir)) * spread;
    const float directions[] { juce::jlimit (-1.0f, 1.0f, dir + s), juce::jlimit (-1.0f, 1.0f, dir - s) };
    // Feedback of 0.02 or less draws a single shifted copy; its weight is fb to the power 0, which
    // is 1, so it stays at full strength even at zero feedback.
    const auto echoes = fb > 0.02f ? 3 : 1;

    // The test tone is a stack of 14 harmonics of 110 Hz, up to 1540 Hz, with heights falling as
    // one over the square root of k: the fourth is half as tall as the first. The faint white bars
    // mark the unshifted positions.
    for (int k = 1; k <= 14; ++k)
    {
        const auto hz = 110.0f * (float) k;
        const auto h = r.getHeight() * 0.85f / std::sqrt ((float) k);
        g.setColour (fxDisplayViewsWhite (0.12f));
        g.fillRect (juce::Rectangle<float> (xOfFrequency (hz) - 0.5f, r.getBottom() - h, 1.0f, h));
        // The height of the shifted bars breathes between 0.7 and 1.0 of h, and the k * 1.7 term
        // keeps the harmonics from moving in step.
        const auto a = (float) (std::sin (k * 1.7 + 3.0 * f.t) * 0.15 + 0.85) * h;

        for (int n = 0; n < 2; ++n)
        {
            // Maps a direction from -1..1 to the share that moves up; the remainder moves down.
            // Direction 0 splits evenly, 1 sends everything up.
            const auto up = (directions[n] + 1.0f) * 0.5f;
            for (int m = 1; m <= echoes; ++m)
            {
                // Each further echo is weaker by a factor of fb: at 0.5 the weights are 1, 0.5 and
                // 0.25. The weight scales both opacity and height.
                const auto w = std::pow (fb, (float) (m - 1));
                g.setColour ((n == 0 ? f.c : fxDisplayViewsPink).withAlpha (w * 0.85f + 0.1f));
                const auto barWidth = n == 0 ? 2.0f : 1.2f;
                const auto offset = n == 0 ? 1.0f : 0.5f;
                const auto scale = n == 0 ? 1.0f : 0.8f;
                // Draws one shifted bar, or nothing when its share is under 2% or its frequency
                // leaves the 20 Hz to 20 kHz axis. A downward shift past zero is therefore
                // dropped, not folded back: 110 Hz moved down by 500 gives no bar.
                const auto bar = [&] (float moved, float share) {
                    if (share < 0.02f || ! (moved > 20.0f && moved < 20000.0f))
                        return;
                    const auto height = a * share * w * scale;
                    g.fillRect (juce::Rectangle<float> (xOfFrequency (moved) - offset, r.getBottom() - height, barWidth, height));
                };
                // Echo m is moved by m times the shift. For the 220 Hz harmonic and a 50 Hz shift,
                // the bars land at 270, 320 and 370 Hz upwards and at 170, 120 and 70 Hz
                // downwards.
                bar (hz + (float) m * shift, up);
                bar (hz - (float) m * shift, 1.0f - up);
            }
        }
    }

    text (g, shiftLabel (shift), r, juce::Justification::topRight, 10.0f, false, fxDisplayViewsWhite (0.55f));
}

//==============================================================================
void FxDisplay::drawChorus (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Chorus;
    const auto r = f.r;
    const auto d1 = valueOf<Names> (Names::delay), d2 = valueOf<Names> (Names::delay2), depth = valueOf<Names> (Names::depth), fb = valueOf<Names> (Names::feedback);
    // A relaxed load is enough because the value is only drawn and orders no other data. The phase
    // slots are fixed by effect: 3 here, 4 for the flanger, 5 for the phaser, 6 for the Dimension
    // stage, so the index has to agree with whoever stores the phase.
    const auto phase = feed().phase[3].load (std::memory_order_relaxed);

    for (int row = 0; row < 2; ++row)
    {
        const auto y = r.getY() + r.getHeight() * (row == 0 ? 0.3f : 0.72f);
        horizontalLine (g, r, y, 0.1f);
        // The lower row runs a quarter cycle ahead of the upper one, and within a row the two
        // voices are half a cycle apart, so they swing in opposite directions.
        const auto p = (float) row * 0.25f + phase;

        for (int v = 0; v < 2; ++v)
        {
            const auto d = v == 0 ? d1 : d2;
            const auto s = std::sin (((float) v * 0.5f + p) * fxDisplayViewsTwoPi);
            // The swing is limited to 4 and to 90% of the delay, so for depths up to 1 the sum
            // stays above zero for a positive delay. A delay of 10 at full depth moves between 6
            // and 14, and a delay of 2 between 0.2 and 3.8; 42 is the right edge.
            const auto pos = juce::jlimit (0.0f, 1.0f, (s * juce::jmin (d * 0.9f, 4.0f) * depth + d) / 42.0f);
            const auto x = r.getX() + pos * r.getWidth();
            const auto base = v == 0 ? f.c : f.c.withRotatedHue (0.1f);
            // Counting down draws the fading trail first, so the main dot (n = 0) ends up on top.
            for (int n = 3; n >= 0; --n)
            {
                const auto alpha = n > 0 ? 0.35f * std::pow (fb + 0.15f, (float) n) : 1.0f;
                const auto size = n > 0 ? 6.0f : 9.0f;
                g.setColour (base.withMultipliedAlpha (alpha));
                // Feedback stretches the trail as well as brightening it: at 0.4 the dots are 6
                // pixels apart, at 0 only 1.2, which leaves them mostly hidden behind the main
                // dot.
                g.fillEllipse (juce::Rectangle<float> (size, size).withCentre ({ x + (float) n * 12.0f * (fb + 0.1f), y }));
            }
        }
    }

    text (g, "L", r, juce::Justification::topLeft, 9.5f, true, fxDisplayViewsWhite (0.4f));
    text (g, "R", r, juce::Justification::bottomLeft, 9.5f, true, fxDisplayViewsWhite (0.4f));
}

//==============================================================================
void FxDisplay::drawCompressor (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Compressor;
    const auto r = f.r;
    const auto ratioParam = valueOf<Names> (Names::ratio);
    // From 19.9 upwards the ratio is treated as 1000, which makes the curve practically flat above
    // the threshold. The lower bound of 1 rules out expansion and a division by zero in transfer.
    const auto ratio = ratioParam >= 19.9f ? 1000.0f : juce::jmax (1.0f, ratioParam);
    const auto thr = valueOf<Names> (Names::thresh);
    const auto& fd = feed();

    // Mode 1 shows three per-band gain bars; any other mode shows the transfer curve with a
    // reduction meter and returns early.
    if ((int) valueOf<Names> (Names::mode) != 1)
    {
        // The meter takes the rightmost 14 pixels. The jmax calls here and below cover very narrow
        // displays, where the meter uses all the width and the plot shrinks to nothing instead of
        // going negative.
        const auto meter = r.withTrimmedLeft (juce::jmax (0.0f, r.getWidth() - 14.0f));
        const auto rest = r.withRight (juce::jmax (r.getX(), meter.getX() - 8.0f));
        const auto bw = juce::jmin (rest.getWidth(), r.getHeight() * 1.6f);
        const auto B = rest.withSizeKeepingCentre (bw, rest.getHeight());
        // Static hard-knee curve in decibels: with a threshold of -20 and a ratio of 4, an input
        // of -8 is 12 over and comes out at -17.
        const auto transfer = [&] (float in) { return in <= thr ? in : (in - thr) / ratio + thr; };
        // Both axes run from -60 to 0 dB, so the faint diagonal drawn below is the line of
        // unchanged level.
        const auto pointFor = [&] (float in) {
            return juce::Point<float> (B.getX() + B.getWidth() * (in + 60.0f) / 60.0f, B.getBottom() - B.getHeight() * (transfer (in) + 60.0f) / 60.0f);
        };

        g.setColour (fxDisplayViewsWhite (0.08f));
        g.drawLine (B.getX(), B.getBottom(), B.getRight(), B.getY(), 1.0f);
        strokeFxGraph (g, graphPoints (80, [&] (int i) { return pointFor ((float) i * 60.0f / 80.0f - 60.0f); }), f.c, 1.8f);

        // The -60 floor keeps silence finite. The level is clamped to the axis and sent through
        // the same pointFor as the curve, so the dot always lies on the curve, at its right end
        // for peaks above 0 dB.
        const auto level = juce::Decibels::gainToDecibels (fd.inPeak.load (std::memory_order_relaxed), -60.0f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (pointFor (juce::jlimit (-60.0f, 0.0f, level))));

        g.setColour (fxDisplayViewsWhite (0.06f));
        g.fillRoundedRectangle (meter, 3.0f);
        const auto gr = fd.compGainReduction.load (std::memory_order_relaxed);
        g.setColour (f.c);
        // The bar hangs from the top, since withHeight keeps the upper edge. It expects a positive
        // reduction: 6 dB fills a quarter and 24 dB or more fills the meter.
        g.fillRoundedRectangle (meter.withHeight (juce::jlimit (0.0f, 1.0f, gr / 24.0f) * meter.getHeight()), 3.0f);
        return;
    }

    horizontalLine (g, r, r.getCentreY(), 0.12f);
    const auto columnWidth = r.getWidth() / 3.0f;
    const char* const letters[] { "L", "M", "H" };
    for (int b = 0; b < 3; ++b)
    {
        const auto column = juce::Rectangle<float> (r.getX() + columnWidth * (float) b, r.getY(), columnWidth, r.getHeight());
        const auto bar = column.reduced (columnWidth * 0.22f, 0.0f);
        // Unlike the single-band meter, this value is signed: positive gain grows upwards from the
        // centre line in a brighter tint, anything else downwards. At 24 dB a bar fills its half,
        // so -12 reaches a quarter of the display height below the centre.
        const auto v = fd.bandGain[(size_t) b].load (std::memory_order_relaxed);
        const auto h = juce::jlimit (0.0f, r.getHeight() * 0.5f, std::abs (v) / 24.0f * r.getHeight() * 0.5f);
        g.setColour ((v > 0.0f ? f.c.brighter (0.4f) : f.c).withAlpha (0.85f));
        g.fillRoundedRectangle (bar.withY (v > 0.0f ? r.getCentreY() - h : r.getCentreY()).withHeight (h), 2.0f);
        text (g, letters[b], column.withHeight (12.0f), juce::Justification::centred, 9.5f, true, fxDisplayViewsWhite (0.45f));
    }

    text (g, crossoverLabel (valueOf<Names> (Names::xLow), valueOf<Names> (Names::xHigh)), r, juce::Justification::bottomRight, 8.5f, false, fxDisplayViewsWhite (0.35f));
}

//==============================================================================
void FxDisplay::drawFlanger (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Flanger;
    const auto r = f.r;
    const auto D = valueOf<Names> (Names::depth) * 6.0f, fb = valueOf<Names> (Names::feedback), ph = valueOf<Names> (Names::phase);
    const auto lfo = feed().phase[4].load (std::memory_order_relaxed);
    // With f.on false, f.t moves the sweep instead, one cycle for every 20 units; otherwise only
    // the phase from the feed moves it.
    const auto drift = f.on ? 0.0f : (float) (f.t * 0.05);
    // For feedback magnitudes up to 1 this runs from 0.5 to 0.95. Staying below 1 keeps the
    // notches from reaching zero: their floor is (1 - gain) / (1 + gain), a third at no feedback.
    // The sign of the feedback has no influence.
    const auto gain = std::abs (fb) * 0.45f + 0.5f;

    for (int n = 0; n < 2; ++n)
    {
        const auto s = std::sin ((lfo + (float) n * ph + drift) * fxDisplayViewsTwoPi);
        // The delay sweeps between 0.5 ms and D + 0.5 ms, so 0.5 to 6.5 ms at full depth, and
        // never reaches zero, where the comb would vanish.
        const auto delayMs = D * (s * 0.5f + 0.5f) + 0.5f;
        // The comb crosses the display dozens of times: drawn column by column, not as a path.
        std::vector<juce::Point<float>> points (261);
        for (int i = 0; i <= 260; ++i)
        {
            const auto u = (float) i / 260.0f;
            // Frequency runs linearly here, from 20 to 8020 Hz, which spaces the teeth evenly. At
            // 6.5 ms they are about 154 Hz apart, some 52 across the display.
            const auto w = fxDisplayViewsTwoPi * (u * 8000.0f + 20.0f) * delayMs / 1000.0f;
            const auto re = gain * std::cos (w) + 1.0f, im = gain * std::sin (w);
            // Magnitude of the direct signal plus one delayed copy scaled by gain. Dividing by
            // gain + 1, the largest possible sum, puts the peaks at exactly 1 for any feedback.
            const auto mag = std::sqrt (re * re + im * im) / (gain + 1.0f);
            points[(size_t) i] = { r.getX() + r.getWidth() * u, r.getBottom() - juce::jlimit (0.0f, 1.0f, mag) * r.getHeight() * 0.9f };
        }
        if (n == 0)
            strokeFxGraph (g, points, f.c, 1.8f);
        else
            strokeFxGraph (g, points, f.c.withRotatedHue (0.12f).withMultipliedAlpha (0.7f), 1.2f);
    }
}

//==============================================================================
void FxDisplay::drawHyper (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Dimension;
    const auto r = f.r;
    const auto n = juce::roundToInt (valueOf<Names> (Names::hypUnison));
    const auto detune = valueOf<Names> (Names::hypDetune) * 0.85f;
    const auto speed = (double) valueOf<Names> (Names::hypRate) * f.t;
    // Drawn before the early return, so the centre line remains behind the text when there are no
    // voices.
    horizontalLine (g, r, r.getCentreY(), 0.12f);

    if (n <= 0)
    {
        text (g, "HYPER OFF", r, juce::Justification::centred, 9.5f, true, fxDisplayViewsWhite (0.35f));
        return;
    }

    for (int v = 0; v < n; ++v)
    {
        // Each voice scrolls at its own speed: with four voices the factors are 0.6, 0.8, 1.0 and
        // 1.2. The wrap is done in double before narrowing to float, so the motion stays smooth as
        // f.t grows, and wrapping by whole cycles leaves the sine unbroken.
        const auto phase = (float) std::fmod (((double) v * 0.8 / n + 0.6) * speed * 0.25, 1.0);
        const auto offset = (float) v * 0.37f;
        const auto points = graphPoints (50, [&] (int k) {
            const auto u = (float) k / 50.0f;
            return juce::Point<float> (r.getX() + r.getWidth() * u,
                                       r.getCentreY() - r.getHeight() * std::sin ((u * 0.6f + phase + offset) * fxDisplayViewsTwoPi) * detune * 0.48f);
        });
        // Later voices are more opaque. With four, alpha climbs from about 0.66 to exactly 1 for
        // the last, which is drawn on top.
        strokeFxGraph (g, points, f.c.withMultipliedAlpha ((float) (v + 1) * 0.45f / (float) n + 0.55f), 1.2f);
    }
}

//==============================================================================
void FxDisplay::drawDimension (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Dimension;
    const auto r = f.r;
    const auto width = valueOf<Names> (Names::width), size = valueOf<Names> (Names::size), mix = valueOf<Names> (Names::mix);
    const auto phase = feed().phase[6].load (std::memory_order_relaxed);
    const auto base = (double) phase * 6.0 * 0.1 + std::fmod (f.t * 0.6 * 0.1, 1.0);
    const auto centre = r.getCentre();
    constexpr auto pi = juce::MathConstants<float>::pi;

    for (int l = 0; l < 6; ++l)
    {
        // p is a ring's progress from the centre outwards, with the six rings a sixth apart.
        // Opacity falls with 1 - p, so a ring has faded out by the time it wraps back to the
        // centre.
        const auto p = (float) std::fmod ((double) l / 6.0 + base, 1.0);
        // At full width and size the radius grows from 0.15 to 1.0 of the limit given by the
        // display. Width sets how far the rings travel, size scales the whole figure.
        const auto radius = juce::jmin (r.getWidth() * 0.5f, r.getHeight() * 0.9f) * (p * (width * 0.5f + 0.35f) + 0.15f) * (size * 0.4f + 0.6f);
        g.setColour (f.c.withAlpha ((1.0f - p) * (mix * 0.7f + 0.3f)));
        // JUCE measures arc angles clockwise from twelve o'clock, so these two starts give a left
        // and a right arc of 0.6 pi each, open at the top and bottom.
        for (const auto start : { -0.8f * pi, 0.2f * pi })
        {
            juce::Path arc;
            arc.addCentredArc (centre.x, centre.y, radius, 0.8f * radius, 0.0f, start, start + 0.6f * pi, true);
            g.strokePath (arc, juce::PathStrokeType (1.5f));
        }
    }

    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (centre));
}

//==============================================================================
void FxDisplay::drawPhaser (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Phaser;
    static constexpr int poleCounts[] { 4, 6, 8, 12 };
    const auto r = f.r;
    // The stages value is an index into the table, clamped so that an out-of-range value cannot
    // read past it.
    const auto poles = poleCounts[juce::jlimit (0, 3, (int) valueOf<Names> (Names::stages))];
    const auto sweep = valueOf<Names> (Names::depth) * 2.5f, spread = valueOf<Names> (Names::depth2) * 3.0f;
    const auto f0 = valueOf<Names> (Names::freq), ph = valueOf<Names> (Names::phase), sharp = valueOf<Names> (Names::feedback) * 4.0f + 3.0f;
    const auto lfo = feed().phase[5].load (std::memory_order_relaxed);
    const auto drift = f.on ? 0.0f : (float) (f.t * 0.05);
    // Two poles make one notch, giving 2, 3, 4 or 6 notches. q is an integer division (1, 1, 2, 3)
    // and picks the notch that sits at fc before spreading.
    const auto notches = poles / 2, den = juce::jmax (notches - 1, 1), q = poles / 4;

    for (int n = 0; n < 2; ++n)
    {
        // The sweep is in octaves, so it is symmetric on the logarithmic axis: at full depth, 1000
        // Hz moves between about 177 and 5657 Hz.
        const auto fc = f0 * std::exp2 (std::sin ((lfo + (float) n * ph + drift) * fxDisplayViewsTwoPi) * sweep);
        // Sized for the largest table entry, 12 poles; a larger pole count needs more room here.
        float centres[6] {};
        // Neighbouring notches are a factor of 1.9 apart, then pushed away from the middle by the
        // spread. With 8 poles the factors are about 0.28, 0.53, 1 and 1.9, and a full spread
        // moves the outer two by another 1.5 octaves each way.
        for (int j = 0; j < notches; ++j)
            centres[j] = std::pow (1.9f, (float) (j - q)) * fc * std::exp2 (((float) j / (float) den - 0.5f) * spread);

        const auto points = graphPoints (200, [&] (int i) {
            const auto hz = 20.0f * std::pow (1000.0f, (float) i / 200.0f);
            auto gain = 1.0f;
            for (int j = 0; j < notches; ++j)
            {
                // Distance from the notch in octaves, scaled by sharp, so more feedback narrows
                // the dip. The lower bound on the centre avoids a division by zero.
                const auto o = std::log2 (hz / juce::jmax (centres[j], 1.0e-3f)) * sharp;
                // Notches multiply, each a bell-shaped dip that leaves 0.15 of the level at its
                // centre.
                gain *= 1.0f - 0.85f * std::exp (-o * o);
            }
            return juce::Point<float> (xOfFrequency (hz), r.getBottom() - r.getHeight() * gain * 0.85f);
        });
        if (n == 0)
            strokeFxGraph (g, points, f.c, 1.8f);
        else
            strokeFxGraph (g, points, f.c.withRotatedHue (-0.1f).withMultipliedAlpha (0.7f), 1.2f);
    }
}

//==============================================================================
void FxDisplay::drawReverb (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Reverb;
    const auto r = f.r;
    const auto type = juce::jlimit (0, 8, (int) valueOf<Names> (Names::type));
    const auto size = valueOf<Names> (Names::size), damp = valueOf<Names> (Names::damp), pre = valueOf<Names> (Names::preDelay) / 200.0f;
    auto decay = valueOf<Names> (Names::decay);
    // Types 7 and 8 take the tail length from the feedback value instead of the decay: 0.5 gives
    // 3.8 and 1 gives 14.3.
    if (type == 7 || type == 8)
    {
        const auto feedback = valueOf<Names> (Names::feedback);
        decay = feedback * feedback * 14.0f + 0.3f;
    }
    const auto freeze = valueOf<Names> (Names::freeze) > 0.5f;
    const auto room = FxReverb::reverbRoomPreset (type);
    const auto er = room.earlyLevel;
    const auto modulated = room.spring != 0;

    // The tail starts at 3% of the width without pre-delay and at 21% with the full 200.
    const auto x0 = r.getX() + r.getWidth() * (pre * 0.18f + 0.03f);
    // Falloff rate across the display; the logarithm keeps long decays from all looking flat. A
    // decay of 2 gives about 1.9, leaving some 15% at the right edge. The 0.4 floor caps the rate
    // at 17.5 when the decay is 0, and freeze sets it to 0 for a level tail.
    const auto k = freeze ? 0.0f : 7.0f / juce::jmax (0.4f, std::log2 (2.0f * decay + 1.0f) * 1.6f);

    g.setColour (fxDisplayViewsWhite (0.9f));
    g.fillRect (juce::Rectangle<float> (r.getX() + 1.0f, r.getY() + r.getHeight() * 0.05f, 2.5f, r.getHeight() * 0.9f));

    if (er > 0.0f)
    {
        g.setColour (fxDisplayViewsWhite (0.6f));
        const auto erSize = valueOf<Names> (Names::erSize);
        for (int i = 0; i < 6; ++i)
        {
            // Early reflections are spaced in pixels, not in fractions of the width: erSize 0.5
            // and size 0.4 put them 7 pixels apart, the first one exactly at x0.
            const auto x = (erSize + 0.5f) * (float) i * 7.0f * (size + 0.6f) + x0;
            const auto h = r.getHeight() * (0.9f - (float) i * 0.12f) * er * 0.85f;
            g.fillRect (juce::Rectangle<float> (x, r.getBottom() - h, 1.5f, h));
        }
    }

    // The seed changes ten times per unit of f.t, so the grain flickers in steps rather than on
    // each repaint. Multiplying in 64 bits and then converting to unsigned wraps without signed
    // overflow.
    const auto seed = (std::uint32_t) ((std::int64_t) (f.t * 10.0) * 7);
    const auto outline = graphPoints (120, [&] (int m) {
        const auto u = (float) m / 120.0f;
        const auto x = x0 + (r.getRight() - x0) * u;
        const auto wobble = modulated ? (float) (std::sin (u * 60.0 + 4.0 * f.t) * 0.3 + 0.7) : 1.0f;
        const auto e = std::exp (-u * k) * wobble;
        const auto grain = hashUnit (seed + (std::uint32_t) m * 31u) * 0.15f + 0.85f;
        return juce::Point<float> (x, r.getBottom() - r.getHeight() * grain * e * 0.85f);
    });
    juce::Path fill;
    // Each lineTo stores three values, and the extra 8 cover the start, the last line and the
    // close, so the path need not grow while it is filled.
    fill.preallocateSpace (3 * (int) outline.size() + 8);
    // The fill starts and ends on the bottom edge to enclose the area, while the outline is
    // stroked separately so that no line runs along the base.
    fill.startNewSubPath (x0, r.getBottom());
    for (const auto& p : outline)
        fill.lineTo (p);
    fill.lineTo (r.getRight(), r.getBottom());
    fill.closeSubPath();

    // Less damping gives a whiter tint, up to a quarter of the way to white at 0.
    const auto tint = f.c.interpolatedWith (juce::Colours::white, (1.0f - damp) * 0.25f);
    g.setGradientFill (juce::ColourGradient (tint.withAlpha (0.35f), x0, 0.0f, tint.withAlpha (0.05f), r.getRight(), 0.0f, false));
    g.fillPath (fill);
    strokeFxGraph (g, outline, tint, 1.4f);

    if (freeze)
        text (g, "FREEZE", r, juce::Justification::topRight, 9.5f, true, fxDisplayViewsWhite (0.7f));
}

//==============================================================================
void FxDisplay::drawUtility (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Utility;
    const auto r = f.r;
    const auto width = valueOf<Names> (Names::width), pan = valueOf<Names> (Names::pan);
    const auto invL = valueOf<Names> (Names::invL) > 0.5f, invR = valueOf<Names> (Names::invR) > 0.5f;
    const auto ctr = r.getCentre().translated (r.getWidth() * pan * 0.25f, 0.0f);
    // The lower limit keeps a sliver visible at zero width. A width of 1 gives about 0.24 of the
    // display as half-width, and from about 1.94 the image reaches the 0.46 of the faint reference
    // ellipse.
    const auto hw = juce::jlimit (0.06f, 1.0f, width * 0.5f + 0.03f) * r.getWidth() * 0.46f;
    const auto hh = r.getHeight() * 0.44f;

    g.setColour (fxDisplayViewsWhite (0.08f));
    g.drawEllipse (juce::Rectangle<float> (r.getWidth() * 0.92f, 2.0f * hh).withCentre (r.getCentre()), 1.0f);

    const auto image = juce::Rectangle<float> (2.0f * hw, 2.0f * hh).withCentre (ctr);
    g.setColour (f.c.withAlpha (0.22f));
    g.fillEllipse (image);
    g.setColour (f.c);
    g.drawEllipse (image, 1.3f);

    g.setColour (fxDisplayViewsWhite (0.7f));
    for (int i = 0; i < 7; ++i)
    {
        // The dots share one path, offset by 1.05 each. The 1.7 factor on the horizontal part
        // makes them weave instead of circling, and using ctr, hw and hh makes them follow pan and
        // width.
        const auto a = (double) i * 1.05 + f.t * 1.3;
        const juce::Point<float> p (ctr.x + (float) std::sin (a * 1.7) * hw * 0.8f, ctr.y + (float) std::cos (a) * hh * 0.7f);
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (p));
    }

    text (g, polarityLabel (false, invL), r, juce::Justification::topLeft, 9.5f, true, fxDisplayViewsWhite (invL ? 0.9f : 0.3f));
    text (g, polarityLabel (true, invR), r, juce::Justification::topRight, 9.5f, true, fxDisplayViewsWhite (invR ? 0.9f : 0.3f));
}

//==============================================================================
void FxDisplay::drawLimiter (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Limiter;
    const auto r = f.r;
    const auto ceiling = juce::Decibels::decibelsToGain (valueOf<Names> (Names::thresh), -100.0f);
    // The wave is a drawn illustration, not the audio: a sine whose envelope swells between 0.1
    // and 1.1, cut at the ceiling. Only the reduction reading below comes from the feed.
    const auto points = graphPoints (200, [&] (int i) {
        const auto u = (float) i / 200.0f;
        const auto envelope = (float) std::sin ((u * 0.7 + f.t * 0.2) * juce::MathConstants<double>::twoPi) * 0.5f + 0.6f;
        const auto s = juce::jlimit (-ceiling, ceiling, (float) std::sin ((u * 8.0 + f.t * 0.5) * juce::MathConstants<double>::twoPi) * envelope);
        return juce::Point<float> (r.getX() + r.getWidth() * u, r.getCentreY() - r.getHeight() * s * 0.42f);
    });

    g.setColour (f.c.withAlpha (0.5f));
    // The ceiling lines use the same 0.42 scale as the wave, so its flattened tops meet them;
    // change both together.
    for (const auto sign : { -1.0f, 1.0f })
        g.fillRect (juce::Rectangle<float> (r.getX(), r.getCentreY() + sign * r.getHeight() * ceiling * 0.42f - 0.5f, r.getWidth(), 1.0f));
    strokeFxGraph (g, points, f.c, 1.8f);

    const auto gr = feed().limGainReduction.load (std::memory_order_relaxed);
    text (g, limiterReading (gr), r, juce::Justification::topRight, 10.0f, false, fxDisplayViewsWhite (0.6f));
}

//==============================================================================
void FxDisplay::drawSplitter (juce::Graphics& g, const Frame& f) const
{
    const auto r = f.r;
    const auto type = slot.type;
    const auto effectAlpha = f.on ? 0.85f : 0.35f;

    if (type == Fx::index (FxType::splitterMidSide))
    {
        const auto ctr = r.getCentre();
        const auto r0 = r.getHeight() * 0.36f;
        // Lane 0 is mid and lane 1 is side. A gain of -100 dB or less becomes 0, which shrinks
        // that lane's ellipse to nothing.
        const auto mid = juce::Decibels::decibelsToGain (paramValue (Fx::splitterLaneGainId (type, 0)), -100.0f);
        const auto side = juce::Decibels::decibelsToGain (paramValue (Fx::splitterLaneGainId (type, 1)), -100.0f);
        const auto midOff = paramValue (Fx::splitterLaneBypassId (type, 0)) > 0.5f;
        const auto sideOff = paramValue (Fx::splitterLaneBypassId (type, 1)) > 0.5f;
        const auto pulse = (float) std::sin (2.0 * f.t) * 0.04f + 1.0f;

        const auto d = r0 * 1.4f * pulse * mid;
        // A bypassed lane is drawn at half opacity, on top of the dimming that applies to the
        // whole effect when f.on is false.
        g.setColour (fxDisplayViewsCyan.withAlpha ((midOff ? 0.5f : 1.0f) * effectAlpha));
        g.drawEllipse (juce::Rectangle<float> (d, d).withCentre (ctr), 1.6f);
        g.setColour (fxDisplayViewsPink.withAlpha ((sideOff ? 0.5f : 1.0f) * effectAlpha));
        for (const auto sign : { -1.0f, 1.0f })
            g.drawEllipse (juce::Rectangle<float> (r0 * 1.5f * side, r0 * 0.95f * side).withCentre (ctr.translated (sign * r0 * 1.45f, 0.0f)), 1.6f);

        text (g, "M", juce::Rectangle<float> (20.0f, 14.0f).withCentre (ctr), juce::Justification::centred, 10.0f, true, fxDisplayViewsCyan);
        for (const auto sign : { -1.0f, 1.0f })
            text (g, "S", juce::Rectangle<float> (20.0f, 14.0f).withCentre (ctr.translated (sign * r0 * 1.45f, 0.0f)),
                  juce::Justification::centred, 10.0f, true, fxDisplayViewsPink);
        return;
    }

    const auto threeBands = type == Fx::index (FxType::splitterLowMidHigh);
    using LowMidHigh = FxParam::SplitterLowMidHigh;
    const auto x1 = threeBands ? valueOf<LowMidHigh> (LowMidHigh::low) : valueOf<FxParam::SplitterLowHigh> (FxParam::SplitterLowHigh::freq);
    // For two bands, 20000 stands for no second crossover, which the marker test at the end relies
    // on.
    const auto x2 = threeBands ? valueOf<LowMidHigh> (LowMidHigh::high) : 20000.0f;
    const auto bands = threeBands ? 3 : 2;
    const juce::Colour colours3[] { fxDisplayViewsBlue, fxDisplayViewsGreen, fxDisplayViewsOrange };
    const juce::Colour colours2[] { fxDisplayViewsBlue, fxDisplayViewsOrange };

    for (int b = 0; b < bands; ++b)
    {
        const auto gain = juce::Decibels::decibelsToGain (paramValue (Fx::splitterLaneGainId (type, b)), -100.0f);
        const auto bypassed = paramValue (Fx::splitterLaneBypassId (type, b)) > 0.5f;
        juce::Path path;
        path.startNewSubPath (r.getX(), r.getBottom());
        for (int i = 0; i <= 120; ++i)
        {
            const auto hz = 20.0f * std::pow (1000.0f, (float) i / 120.0f);
            // The lowest band is a low-pass at x1 and the others start from a high-pass there.
            // With three bands, the middle one is also low-passed at x2 and the top one also
            // high-passed at x2.
            auto response = b == 0 ? lowPassWeight4 (hz, x1) : highPassWeight4 (hz, x1);
            if (threeBands && b == 1)
                response *= lowPassWeight4 (hz, x2);
            else if (threeBands && b == 2)
                response *= highPassWeight4 (hz, x2);
            // Unity gain peaks at 75% of the height. The cap of 1.2 limits boosted lanes to 90%,
            // so a gain of 2 is cut flat there and stays inside the display.
            path.lineTo (xOfFrequency (hz), r.getBottom() - juce::jmin (1.2f, response * gain) * r.getHeight() * 0.75f);
        }
        path.lineTo (r.getRight(), r.getBottom());
        path.closeSubPath();

        const auto bandColour = threeBands ? colours3[b] : colours2[b];
        const auto share = bypassed ? 0.4f : 1.0f;
        g.setColour (bandColour.withAlpha (share * (f.on ? 0.22f : 0.08f)));
        g.fillPath (path);
        g.setColour (bandColour.withMultipliedAlpha (share * (f.on ? 1.0f : 0.4f)));
        g.strokePath (path, juce::PathStrokeType (1.3f));
    }

    g.setColour (fxDisplayViewsWhite (0.5f));
    const auto marker = [&] (float hz) { g.fillRect (juce::Rectangle<float> (xOfFrequency (hz) - 0.5f, r.getY(), 1.0f, r.getHeight())); };
    marker (x1);
    if (x2 < 19999.0f)
        marker (x2);
}

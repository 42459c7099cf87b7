// The views of the displays that edit or load something: Convolve, the delay's echo band,
// the distortion's filter and transfer curve, the equaliser and the filter.

#include "ui/pages/fx/FxDisplay.h"

#include "fx/FxChoiceLists.h"
#include "fx/FxRegistry.h"
#include "fx/FxUnitBank.h"
#include "fx/units/FxDistortionCurves.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "ui/look/FontShim.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/FilterResponseCurves.h"
#include "ui/pages/fx/FxDisplayDrawing.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

namespace
{
    // Reads the unit's parameters at paint time, evaluates a response or transfer function at even
    // steps across the plot, and draws it as a translucent fill, a stroked curve and handles or
    // moving marks. The frequency plots step through 20 Hz to 20 kHz in equal ratios, which are
    // equal steps in x on the log axis, and pass their points to areaUnder and strokeFxGraph. The
    // impulse picture reads sample data instead, so it is entered through the lock taken in
    // drawConvolve. The views are const and change no member; movement comes from the frame's
    // time.
    juce::Font fxDisplayEditViewsBoldFont (float height) { return juce::FontOptions (height).withStyle ("Bold"); }

    /** The magnitude of a chain of biquads (b0 b1 b2 a0 a1 a2) at hz for a sample rate; a
        section whose denominator vanishes there passes nothing. */
    template <size_t n>
    double biquadChainMagnitude (const std::array<std::array<double, 6>, n>& chain, double hz, double rate)
    {
        // Each section is evaluated on the unit circle at angle w. The double-angle identities
        // give cos 2w and sin 2w without two more trigonometric calls.
        const auto w = juce::MathConstants<double>::twoPi * hz / rate;
        const auto c1 = std::cos (w), s1 = std::sin (w);
        const auto c2 = 2.0 * c1 * c1 - 1.0, s2 = 2.0 * s1 * c1;
        // Squared magnitude of k0 + k1 z + k2 z^2 at that angle. The transfer function uses
        // negative powers of z, but with real coefficients that just flips the sign of im, which
        // squaring removes.
        const auto squared = [&] (double k0, double k1, double k2) {
            const auto re = k0 + k1 * c1 + k2 * c2, im = k1 * s1 + k2 * s2;
            return re * re + im * im;
        };
        // Numerators and denominators are multiplied up as squared magnitudes, so one square root
        // at the end serves the whole chain. The a0 term takes part in the denominator, so
        // sections need not be normalised to a0 = 1.
        auto num = 1.0, den = 1.0;
        for (const auto& c : chain)
        {
            // Written as a negated comparison so that a NaN denominator also leaves here with 0
            // instead of spreading into the curve's points.
            const auto d = squared (c[3], c[4], c[5]);
            if (! (d > 0.0))
                return 0.0;
            num *= squared (c[0], c[1], c[2]);
            den *= d;
        }
        return std::sqrt (num / den);
    }

    // The equaliser picture is computed for this fixed rate, not the rate the processor runs at.
    // It also sets the highest corner the filter designs are given, 24 kHz.
    constexpr double eqRate = 48000.0;

    /** An open path down from the first point of a graph to a base line and along the graph:
        the caller closes it back to the base. */
    juce::Path areaUnder (const std::vector<juce::Point<float>>& graph, float base)
    {
        juce::Path fill;
        // A path stores a line as a marker and two coordinates, hence three floats a point; the
        // extra 8 cover the starting point and the caller's closing segments.
        fill.preallocateSpace (3 * (int) graph.size() + 8);
        if (graph.empty())
            return fill;
        fill.startNewSubPath (graph.front().x, base);
        for (const auto& p : graph)
            fill.lineTo (p);
        return fill;
    }
}

//==============================================================================
void FxDisplay::drawConvolve (juce::Graphics& g, const Frame& f) const
{
    // A host's restore on its own thread rebuilds the response and renames it under the
    // state's lock: a paint that meets one leaves the picture out this once (the page's
    // next frame sees the restore's version and repaints it) rather than read a buffer
    // being replaced.
    processor.patchState().tryReadLocked ([&] { drawConvolveResponse (g, f); });
}

// Call it with the patch state's lock held, as drawConvolve does: ir is a reference to the stored
// response, not a copy, and the name drawn at the end is read from the same rack state.
void FxDisplay::drawConvolveResponse (juce::Graphics& g, const Frame& f) const
{
    const auto& ir = processor.fxRackState().getConvolutionSlot (bus, slot.instance);
    const auto r = f.r;
    const auto n = ir.getNumSamples(), channels = ir.getNumChannels();

    if (n >= 2 && channels > 0)
    {
        // The picture is scaled to the loudest sample of any channel. The small floor keeps a
        // silent impulse at 0 / 1e-6 = 0, a flat line, where 0 / 0 would put NaN in the path.
        auto peak = 1.0e-6f;
        for (int ch = 0; ch < channels; ++ch)
            peak = juce::jmax (peak, ir.getMagnitude (ch, 0, n));

        // About one column a pixel, with at least 8 so that the division by cols holds on a very
        // narrow screen.
        const auto cols = juce::jmax (8, (int) r.getWidth());
        const auto centreY = r.getCentreY();
        juce::Path fill;
        std::vector<juce::Point<float>> upper ((size_t) cols + 1), lower ((size_t) cols + 1);

        for (int k = 0; k <= cols; ++k)
        {
            // Column k takes the peak of its own slice plus one sample, so neighbours overlap and
            // no transient falls between them. With n = 48000 and cols = 200, column 0 reads
            // samples 0..240. The last step, k = cols, would start at n and is clamped to the
            // final sample.
            auto start = juce::jlimit (0, n - 1, (int) ((double) k / cols * n));
            auto end = juce::jmin (n, (int) ((double) (k + 1) / cols * n) + 1);
            end = juce::jmax (end, start + 1);
            auto m = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                m = juce::jmax (m, ir.getMagnitude (ch, start, end - start));
            // The exponent lifts the quiet tail: a level of 0.1 of the peak is drawn at 0.1^0.6,
            // about 0.25 of full height. The factor 0.48 leaves 2 % of the plot free above and
            // below.
            const auto a = std::pow (m / peak, 0.6f) * r.getHeight() * 0.48f;
            const auto x = r.getX() + r.getWidth() * (float) k / (float) cols;
            if (k == 0)
                fill.startNewSubPath (x, centreY - a);
            else
                fill.lineTo (x, centreY - a);
            upper[(size_t) k] = { x, centreY - a };
            lower[(size_t) k] = { x, centreY + a };
        }
        // The outline went left to right along the upper edge; it returns right to left along the
        // mirrored lower edge, which makes one closed shape without crossings.
        for (int k = cols; k >= 0; --k)
            fill.lineTo (lower[(size_t) k]);
        fill.closeSubPath();

        g.setGradientFill (juce::ColourGradient (f.c.withAlpha (0.55f), r.getX(), 0.0f, f.c.withAlpha (0.12f), r.getRight(), 0.0f, false));
        g.fillPath (fill);
        strokeFxGraph (g, upper, f.c, 1.2f);

        if (f.on)
        {
            // A sweep line crosses the plot every 2 s of animation time and fades as it goes: at t
            // = 3 p is 0.5, so it stands mid-plot at alpha 0.175. A bypassed effect has none.
            const auto p = (float) std::fmod (f.t * 0.5, 1.0);
            g.setColour (juce::Colours::white.withAlpha ((1.0f - p) * 0.35f));
            g.drawVerticalLine (juce::roundToInt (r.getX() + r.getWidth() * p), r.getY(), r.getBottom());
        }
    }

    // Outside the test for samples, so the name or the drop hint also shows while no impulse is
    // loaded. The cast selects the 0..255 overload of withAlpha; 0xA6 is 166, about 65 %.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xA6));
    g.setFont (fxDisplayEditViewsBoldFont (10.0f));
    g.drawText (convolveName(), r.reduced (2.0f, 0.0f), juce::Justification::topRight, true);
}

juce::String FxDisplay::convolveName() const
{
    // Choice 15 is the user impulse, named by the rack state; other values index the preset list,
    // clamped so that an out-of-range value cannot read past it. No lock is taken here.
    const auto irKind = (int) valueOf<FxParam::Convolve> (FxParam::Convolve::ir);
    juce::String name;
    if (irKind == 15)
    {
        name = processor.fxRackState().getConvolutionName (bus, slot.instance);
        if (name.isEmpty())
            name = "drop a WAV here";
    }
    else
    {
        name = Fx::irPresetNames()[juce::jlimit (0, 15, irKind)];
    }
    return name.toUpperCase();
}

//==============================================================================
void FxDisplay::drawDelayBand (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Delay;
    const auto r = f.r;
    // q widens the band: o is half the width in octaves, from 0.15 at q = 0 to 5 at q = 1. For f0
    // = 1000 Hz and q = 1 the corners are 1000 / 32 = 31.25 Hz and 32 kHz.
    const auto f0 = valueOf<Names> (Names::freq), q = valueOf<Names> (Names::q);
    const auto o = (q * 9.7f + 0.3f) * 0.5f;
    const auto fl = f0 / std::exp2 (o), fh = f0 * std::exp2 (o);
    // The base lies 4 px below the plot, so the skirts run out past its lower edge. A gain of 1
    // would reach top, 32 % of the way down.
    const auto base = r.getBottom() + 4.0f, top = r.getY() + r.getHeight() * 0.32f;

    const auto curve = graphPoints (160, [&] (int i) {
        const auto hz = 20.0f * std::pow (1000.0f, (float) i / 160.0f);
        const auto a = fl / hz, b = hz / juce::jmax (fh, 1.0e-6f);
        // First-order high-pass at fl times first-order low-pass at fh, plotted as linear gain,
        // not dB. The two overlap when the band is narrow, so its peak sinks: at q = 0 the centre
        // reaches about 0.55.
        const auto gain = 1.0f / std::sqrt (1.0f + a * a) / std::sqrt (1.0f + b * b);
        return juce::Point<float> (xOfFrequency (hz), base + (top - base) * gain);
    });
    auto fill = areaUnder (curve, base);
    fill.lineTo (r.getRight(), base);
    fill.closeSubPath();

    g.setGradientFill (juce::ColourGradient (f.c.withAlpha (0.55f), 0.0f, top, f.c.withAlpha (0.15f), 0.0f, r.getBottom(), false));
    g.fillPath (fill);

    // Drawn after the fill and before the stroke, so the spectrum shows over the tint while the
    // curve and handle stay on top.
    if (liveSpectrum)
        drawLiveSpectrum (g, f, 0.8f);

    strokeFxGraph (g, curve, f.c.brighter (0.25f), 1.6f);

    // The handle's height shows q, not gain: 6 px above the plot bottom at q = 0, 4 px below its
    // top at q = 1.
    const auto hy = r.getBottom() - 6.0f + (r.getY() + 4.0f - (r.getBottom() - 6.0f)) * q;
    g.setColour (juce::Colours::white);
    g.drawEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre ({ xOfFrequency (f0), hy }), 1.6f);
}

//==============================================================================
void FxDisplay::drawDistortionFilter (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Distortion;
    const auto r = f.r;
    const auto mode = (int) valueOf<Names> (Names::filtMode);
    const auto f0 = juce::jmax (1.0f, valueOf<Names> (Names::freq)), Q = valueOf<Names> (Names::q), morph = valueOf<Names> (Names::filtType);
    // The bottom 14 px are kept from the curve: 10 for the morph strip and 4 as a gap.
    const auto P = r.withTrimmedBottom (14.0f);
    // The floor on q avoids a division by zero. m runs 0..2: below 1 it blends low-pass into
    // band-pass, above 1 band-pass into high-pass, so morph 0.25 gives half low-pass, half
    // band-pass.
    const auto q = juce::jmax (0.05f, Q), m = 2.0f * morph;

    const auto curve = graphPoints (140, [&] (int j) {
        const auto hz = 20.0f * std::pow (1000.0f, (float) j / 140.0f);
        const auto w = hz / f0;
        // Magnitude of the shared second-order denominator. It cannot reach zero: at w = 1 it is 1
        // / q, where the low-pass and high-pass outputs equal q and the band-pass output equals 1.
        const auto d = std::sqrt ((w / q) * (w / q) + (1.0f - w * w) * (1.0f - w * w));
        const auto lp = 1.0f / d, bp = (w / q) / d, hp = w * w / d;
        const auto gain = m < 1.0f ? std::abs (lp + (bp - lp) * m) : std::abs (bp + (hp - bp) * (m - 1.0f));
        // The -48 dB floor gives silence a finite level before the clamp. The span of 54 dB puts 0
        // dB two thirds of the way up, 36 / 54.
        const auto level = juce::jlimit (-36.0f, 18.0f, juce::Decibels::gainToDecibels (gain, -48.0f));
        return juce::Point<float> (xOfFrequency (hz), P.getBottom() + (P.getY() - P.getBottom()) * (level + 36.0f) / 54.0f);
    });
    auto fill = areaUnder (curve, P.getBottom());
    fill.lineTo (xOfFrequency (20000.0f), P.getBottom());
    fill.closeSubPath();

    // Mode 0 turns the fill and curve grey and dims the curve and handle; the morph strip below
    // keeps its colour.
    const auto k = mode == 0 ? juce::Colour (UiColours::grey) : f.c;
    g.setColour (k.withAlpha (0.18f));
    g.fillPath (fill);
    strokeFxGraph (g, curve, k.withAlpha (mode == 0 ? 0.45f : 1.0f), 1.5f);

    // Q sits on a log scale from 0.1 at the bottom to 20 at the top (a ratio of 200), so Q = 1 is
    // about 43 % up. The floor keeps the logarithm finite at zero.
    const auto hy = P.getBottom() - 4.0f
                    + (P.getY() + 4.0f - (P.getBottom() - 4.0f)) * std::log (juce::jmax (Q, 1.0e-6f) / 0.1f) / std::log (200.0f);
    g.setColour (juce::Colours::white.withAlpha (mode == 0 ? 0.3f : 0.9f));
    g.drawEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ xOfFrequency (f0), hy }), 1.5f);

    // The morph strip.
    const auto S = r.withTop (r.getBottom() - 10.0f);
    const auto cy = S.getCentreY();
    const auto track = juce::Rectangle<float> (juce::jmax (0.0f, S.getWidth() - 20.0f), 2.0f).withCentre (S.getCentre());
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRoundedRectangle (track, 1.0f);
    // The knob travels the track, which is inset 10 px at both ends: on a strip 220 px wide, morph
    // 0.25 puts it 10 + 50 = 60 px from the left.
    const auto kx = S.getX() + 10.0f + juce::jmax (0.0f, S.getWidth() - 20.0f) * morph;
    g.setColour (f.c);
    g.fillRoundedRectangle (juce::Rectangle<float> (S.getX() + 10.0f, cy - 1.0f, juce::jmax (0.0f, kx - S.getX() - 10.0f), 2.0f), 1.0f);
    g.fillRect (juce::Rectangle<float> (3.0f, 9.0f).withCentre ({ kx, cy }));

    g.setColour (juce::Colours::white.withAlpha (0.4f));
    g.setFont (fxDisplayEditViewsBoldFont (8.5f));
    g.drawText ("LP", S.withWidth (12.0f).translated (-2.0f, 0.0f), juce::Justification::centredLeft, false);
    g.drawText ("HP", S.withTrimmedLeft (S.getWidth() - 12.0f).translated (3.0f, 0.0f), juce::Justification::centredRight, false);
}

//==============================================================================
float FxDisplay::distortionShape (int mode, float x, float drive) const
{
    // These two families take x and drive as they are and return early, so the gain staging at the
    // end does not apply to them. The shaper modes also need this unit's own bank, which is why
    // the method is not static.
    if (Fx::isXShaperMode (mode))
        return Fx::xShaperCurve (processor.fxRackState().unitBank (bus, slot.instance), mode, x, drive);
    if (Fx::isFoldMode (mode))
        return Fx::foldCurve (mode, x, drive);
    if (mode == 6)
    {
        // Rounds x to a grid that coarsens with drive, from 32 steps per unit at drive 0 to 2 at
        // drive 1. At full drive x = 0.3 becomes round (0.6) / 2 = 0.5.
        const auto steps = (1.0f - drive) * 30.0f + 2.0f;
        return std::round (x * steps) / steps;
    }
    // Apart from mode 5, the input is raised by up to 36 dB and the output partly lowered to
    // compensate: drive 0.5 gives 18 dB, about 7.9 x, before the curve and 1 / 1.3 after it.
    const auto plain = mode == 5;
    const auto pre = plain ? 1.0f : juce::Decibels::decibelsToGain (drive * 36.0f);
    const auto post = plain ? 1.0f : 1.0f / (drive * 0.6f + 1.0f);
    return Fx::distortionCurve (mode, x * pre, drive) * post;
}

// The x axis is the input from -1 to 1 and the y axis the output. Curve and moving dot share
// pointAt, so they follow the same shape, scale and clamp.
void FxDisplay::drawDistortionCurve (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Distortion;
    const auto r = f.r;
    const auto mode = (int) valueOf<Names> (Names::mode);
    const auto drive = valueOf<Names> (Names::drive);
    const auto pointAt = [&] (float x) {
        // The clamp at 1.1 with the 0.45 scale keeps the curve within 49.5 % of the height on
        // either side of the centre, inside the plot.
        const auto y = juce::jlimit (-1.1f, 1.1f, distortionShape (mode, x, drive));
        return juce::Point<float> (r.getCentreX() + r.getWidth() * x * 0.5f, r.getCentreY() - r.getHeight() * y * 0.45f);
    };

    const auto curve = graphPoints (100, [&] (int k) { return pointAt ((float) k * 2.0f / 100.0f - 1.0f); });
    juce::Path fill;
    fill.preallocateSpace (3 * (int) curve.size() + 8);
    // Closed along the centre line, not the bottom, so positive and negative halves are shaded
    // toward zero output.
    fill.startNewSubPath (r.getX(), r.getCentreY());
    for (const auto& p : curve)
        fill.lineTo (p);
    fill.lineTo (r.getRight(), r.getCentreY());
    fill.closeSubPath();

    g.setGradientFill (juce::ColourGradient (f.c.withAlpha (0.6f), r.getRight(), r.getY(), f.c.withAlpha (0.1f), r.getCentreX(), r.getCentreY(), false));
    g.fillPath (fill);
    strokeFxGraph (g, curve, f.c.brighter (0.2f), 1.4f);

    // The dot is an input swinging as a sine, one cycle in about 2.9 s of animation time.
    const auto dot = pointAt ((float) std::sin (f.t * 2.2));
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (dot));
}

//==============================================================================
void FxDisplay::drawEqualizer (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Eq;
    using Coefficients = juce::dsp::IIR::ArrayCoefficients<double>;
    const auto r = f.r;
    const auto value = [this] (int position) { return (double) valueOf<Names> (position); };
    // The filter designs take a linear gain factor, a corner above 0 and at most half the rate,
    // and a positive Q; these three helpers convert or clamp the parameters to suit.
    const auto gainOf = [] (double dB) { return (double) juce::Decibels::decibelsToGain ((float) dB, -100.0f); };
    const auto freq = [] (double hz) { return juce::jlimit (1.0, eqRate * 0.5, hz); };
    const auto qOf = [] (double q) { return juce::jmax (0.01, q); };

    std::array<double, 6> low {}, mid {}, high {};
    switch ((int) value (Names::lowType))
    {
        case 1: low = Coefficients::makePeakFilter (eqRate, freq (value (Names::lowFreq)), qOf (value (Names::lowQ)), gainOf (value (Names::lowGain))); break;
        case 2: low = Coefficients::makeHighPass (eqRate, freq (value (Names::lowFreq)), qOf (value (Names::lowQ))); break;
        default: low = Coefficients::makeLowShelf (eqRate, freq (value (Names::lowFreq)), qOf (value (Names::lowQ)), gainOf (value (Names::lowGain))); break;
    }
    mid = Coefficients::makePeakFilter (eqRate, freq (value (Names::midFreq)), qOf (value (Names::midQ)), gainOf (value (Names::midGain)));
    switch ((int) value (Names::highType))
    {
        case 1: high = Coefficients::makePeakFilter (eqRate, freq (value (Names::highFreq)), qOf (value (Names::highQ)), gainOf (value (Names::highGain))); break;
        case 2: high = Coefficients::makeLowPass (eqRate, freq (juce::jmin (value (Names::highFreq), 20000.0)), qOf (value (Names::highQ))); break;
        default: high = Coefficients::makeHighShelf (eqRate, freq (value (Names::highFreq)), qOf (value (Names::highQ)), gainOf (value (Names::highGain))); break;
    }

    // The chain's magnitude is a product, so the order of the bands does not affect the curve.
    const std::array<std::array<double, 6>, 3> chain { mid, low, high };

    if (liveSpectrum)
        drawLiveSpectrum (g, f, 0.55f);

    const auto zeroY = yOfValue (0.0f, -18.0f, 18.0f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawHorizontalLine (juce::roundToInt (zeroY), r.getX(), r.getRight());

    const auto curve = graphPoints (200, [&] (int i) {
        const auto hz = 20.0 * std::pow (1000.0, i / 200.0);
        const auto gain = biquadChainMagnitude (chain, hz, eqRate);
        const auto level = juce::Decibels::gainToDecibels ((float) gain, -60.0f);
        return juce::Point<float> (xOfFrequency ((float) hz), yOfValue (level, -18.0f, 18.0f));
    });
    // Closed at the 0 dB line, so boosts are shaded above it and cuts below.
    auto fill = areaUnder (curve, zeroY);
    fill.lineTo (xOfFrequency (20000.0f), zeroY);
    fill.closeSubPath();

    g.setColour (f.c.withAlpha (0.14f));
    g.fillPath (fill);
    strokeFxGraph (g, curve, f.c, 1.8f);

    const int freqs[] { Names::lowFreq, Names::midFreq, Names::highFreq };
    const int gains[] { Names::lowGain, Names::midGain, Names::highGain };
    // The halos pulse between alpha 0.15 and 0.30.
    const auto halo = (float) ((std::sin (f.t * 3.0) * 0.5 + 0.5) * 0.15 + 0.15);
    for (int b = 0; b < 3; ++b)
    {
        // A handle stands at its band's frequency and gain, not on the summed curve. With a
        // high-pass or low-pass type the gain still sets its height, though that filter ignores
        // gain.
        const juce::Point<float> centre (xOfFrequency (valueOf<Names> (freqs[b])), yOfValue (valueOf<Names> (gains[b]), -18.0f, 18.0f));
        g.setColour (f.c.withAlpha (halo));
        g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (centre));
        g.setColour (b == 1 ? f.c.brighter (0.5f) : juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (centre));
    }
}

//==============================================================================
void FxDisplay::drawFilter (juce::Graphics& g, const Frame& f) const
{
    using Names = FxParam::Filter;
    const auto r = f.r;
    const auto type = juce::jlimit (0, 118, (int) valueOf<Names> (Names::type));
    const auto cutoff = valueOf<Names> (Names::aCut), resonance = valueOf<Names> (Names::aRes), var = valueOf<Names> (Names::var);

    if (liveSpectrum)
        drawLiveSpectrum (g, f, 0.5f);

    // One cache look-up serves all 201 points.
    const auto& response = filterResponseCurve (type, cutoff, resonance, var, nullptr);

    if (phaseView)
    {
        const auto& phase = response.phaseDeg;
        // Drawn in runs, broken where the phase wraps.
        std::vector<juce::Point<float>> run;
        run.reserve (201);
        auto previous = 0.0f;
        for (int i = 0; i <= 200; ++i)
        {
            const auto hz = 20.0f * std::pow (1000.0f, (float) i / 200.0f);
            auto phi = 0.0f;
            if (! phase.empty())
            {
                // Nearest bin of the measured response; the clamp covers rounding past the end of
                // the array. Without phase data the line stays flat at 0 degrees.
                const auto bin = juce::roundToInt (hz / (float) FilterCurve::measureRate * (float) FilterCurve::fftSize);
                phi = phase[(size_t) juce::jlimit (0, (int) phase.size() - 1, bin)];
            }
            const juce::Point<float> p (xOfFrequency (hz), r.getY() + 4.0f + (r.getBottom() - 4.0f - (r.getY() + 4.0f)) * (180.0f - phi) / 360.0f);
            // A step of more than 180 degrees is taken as a wrap: from -170 to 175 the line would
            // cut across the whole plot, so the run so far is stroked and a new one begins.
            if (i > 0 && std::abs (phi - previous) > 180.0f)
            {
                strokeFxGraph (g, run, f.c, 1.8f);
                run.clear();
            }
            run.push_back (p);
            previous = phi;
        }
        // The loop strokes a run when a wrap ends it, so the last one is still pending here. A run
        // of a single point draws nothing.
        strokeFxGraph (g, run, f.c, 1.8f);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.setFont (fxDisplayEditViewsBoldFont (11.0f));
        g.drawText ("Phase", r.reduced (6.0f, 3.0f), juce::Justification::topRight, false);
        return;
    }

    const auto curve = graphPoints (200, [&] (int i) {
        const auto hz = 20.0f * std::pow (1000.0f, (float) i / 200.0f);
        const auto level = readFilterResponse (response.magnitudeDb, hz);
        // The axis spans -42 to 24 dB, which puts 0 dB 42 / 66, about 64 %, of the way up.
        return juce::Point<float> (xOfFrequency (hz), yOfValue (level, -42.0f, 24.0f));
    });
    auto fill = areaUnder (curve, r.getBottom());
    fill.lineTo (xOfFrequency (20000.0f), r.getBottom());
    fill.closeSubPath();

    g.setGradientFill (juce::ColourGradient (f.c.withAlpha (0.4f), 0.0f, r.getY(), f.c.withAlpha (0.05f), 0.0f, r.getBottom(), false));
    g.fillPath (fill);
    strokeFxGraph (g, curve, f.c, 1.8f);

    g.setColour (juce::Colours::white.withAlpha (0.85f));
    // The ring marks the cutoff on the 0 dB line, so resonance does not move it and it need not
    // touch the curve.
    g.drawEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ xOfFrequency (cutoff), yOfValue (0.0f, -42.0f, 24.0f) }), 1.5f);
}

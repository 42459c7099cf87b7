// The pictures of a spectral oscillator: a spectrogram cached as an image and rebuilt only
// when its content, size, colour or warps change, and a stack of spectrum slices in
// perspective drawn anew on each repaint. Both show the frames as the oscillator's spectral
// warps reshape them, through the same warp functions the voices use.

#include "params/ParamSuffix.h"
#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscDisplay.h"

#include "engine/EngineMonitor.h"
#include "engine/osc/SpectralWarp.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"

#include <cmath>

namespace
{
    constexpr int bins = SpectralAnalysis::binsPerFrame;
    // These modes need values worked out across a whole frame, which warpSpectralFrame prepares
    // before or applies after its loop over the bins. The numbers must match the parameter's mode
    // values.
    constexpr int formantMode = 86, sweepMode = 79, smearMode = 66, gateMode = 70;

    bool isSpectralMode (int mode) noexcept { return mode >= 65 && mode <= 98; }

    // Checks that the magnitudes really hold frameCount full frames. frameData relies on this, as
    // it does no bounds check of its own.
    bool hasFrames (const SampleData* sample) noexcept
    {
        return sample != nullptr && sample->mid.frameCount > 0
               && sample->mid.magnitudes.size() >= (size_t) sample->mid.frameCount * bins;
    }

    const float* frameData (const std::vector<float>& v, int frame) noexcept
    {
        // The cast comes before the product, so the offset is computed in size_t and cannot
        // overflow an int in a long sample.
        return v.data() + (size_t) frame * bins;
    }

    juce::Rectangle<float> labelArea (juce::Rectangle<float> area)
    {
        return { area.getX() + 2.0f, area.getY() + 2.0f, juce::jmax (area.getWidth() - 4.0f, 0.0f),
                 juce::jmax (area.getHeight() - 4.0f, 0.0f) };
    }

    // Logarithmic axis with 20 Hz at the bottom and 20 kHz at the top; 200 Hz sits one third of
    // the way up. Lower values are raised to 20 Hz, but higher ones land above the area, so
    // callers clamp the result.
    float frequencyY (juce::Rectangle<float> area, float hz)
    {
        return area.getY() + (1.0f - std::log (juce::jmax (hz, 20.0f) / 20.0f) / std::log (1000.0f)) * area.getHeight();
    }
}

// Turns the magnitude nearest below a frequency into a height from 0 to 1, where 512 reads as 0 dB
// and -80 dB or less as 0. A magnitude of 51.2 is -20 dB and gives 0.75. Bin 0 is never read, and
// a zero magnitude skips the logarithm.
float OscDisplay::spectrumLevel (const float* frame, float hz, float binHz) noexcept
{
    const auto bin = juce::jlimit (1, bins - 1, (int) (hz / binHz));
    const auto m = frame[bin] / 512.0f;
    const auto dB = m > 0.0f ? juce::jmax (-80.0f, 20.0f * std::log10 (m)) : -80.0f;
    return juce::jlimit (0.0f, 1.0f, (dB + 80.0f) / 80.0f);
}

bool OscDisplay::hasSpectralWarp() const
{
    return isSpectralMode ((int) paramValue (ParamSuffix::Osc::warp1Mode)) || isSpectralMode ((int) paramValue (ParamSuffix::Osc::warp2Mode));
}

// Describes the warp settings for the spectrogram cache. An empty key means that neither slot has
// a spectral mode, and paintSpectrogram then reads the stored frames directly.
juce::String OscDisplay::warpCacheKey() const
{
    if (! hasSpectralWarp())
        return {};
    // Amounts are rounded to steps of 1/200 so that tiny modulation does not force a rebuild: 0.5
    // and 0.501 both give 100, while 0.503 gives 101.
    const auto steps = [this] (const char* suffix) { return (int) std::nearbyint (200.0 * getModulatedParam (suffix)); };
    return juce::String ((int) paramValue (ParamSuffix::Osc::warp1Mode)) + ":" + juce::String (steps (ParamSuffix::Osc::warp1Amt)) + "/"
           + juce::String ((int) paramValue (ParamSuffix::Osc::warp2Mode)) + ":" + juce::String (steps (ParamSuffix::Osc::warp2Amt));
}

// Rebuilds one frame by sending each audible bin through both warp slots and summing the resulting
// partials into out. Smear and gate then act on the summed frame. The history carries the smear
// from call to call, so a caller passing one must supply frames in time order; a null history
// skips the smear.
void OscDisplay::warpSpectralFrame (const SampleData& sample, int frame, std::vector<float>& out,
                                    std::vector<float>* history) const
{
    out.assign (bins, 0.0f);
    if (! hasFrames (&sample))
        return;

    frame = juce::jlimit (0, sample.mid.frameCount - 1, frame);
    const auto* magnitudes = frameData (sample.mid.magnitudes, frame);
    // Measured frequencies are optional. Without a full set, each bin's own index serves as its
    // position.
    const auto* positions = sample.mid.frequencies.size() >= sample.mid.magnitudes.size()
                                ? frameData (sample.mid.frequencies, frame) : nullptr;

    const int modes[2] = { (int) paramValue (ParamSuffix::Osc::warp1Mode), (int) paramValue (ParamSuffix::Osc::warp2Mode) };
    const float amounts[2] = { juce::jlimit (0.0f, 1.0f, getModulatedParam (ParamSuffix::Osc::warp1Amt)),
                               juce::jlimit (0.0f, 1.0f, getModulatedParam (ParamSuffix::Osc::warp2Amt)) };
    // The spacing between bins in Hz, about 23.4 at a sample rate of 48000. The root note becomes
    // a frequency with note 69 at 440 Hz, so note 57 gives 220 Hz, and the context takes it in
    // bins rather than Hz.
    const auto binHz = (float) (sample.sampleRate / 2048.0);
    const auto f0 = 440.0f * std::pow (2.0f, (float) (sample.rootNote - 69) / 12.0f);

    std::vector<float> envelope, sweep;
    // Negative means that no slot uses the effect, which keeps it distinct from an amount of 0. If
    // both slots choose the same one, the second slot's amount holds.
    auto smear = -1.0f, gate = -1.0f;
    for (int w = 0; w < 2; ++w)
    {
        // The envelope depends on the magnitudes alone, so two formant slots share one
        // computation. It averages up to six bins on either side, and the small floor keeps it
        // above zero.
        if (modes[w] == formantMode && envelope.empty())
        {
            envelope.resize (bins);
            for (int k = 0; k < bins; ++k)
            {
                auto sum = 0.0f;
                for (int q = juce::jmax (k - 6, 0); q <= juce::jmin (k + 6, bins - 1); ++q)
                    sum += magnitudes[q];
                envelope[(size_t) k] = juce::jmax (sum / 13.0f, 0.000001f);
            }
        }
        else if (modes[w] == sweepMode)
        {
            sweep.resize (bins);
            harmSweepRatios (magnitudes, amounts[w], sweep.data());
        }
        else if (modes[w] == smearMode)
            smear = amounts[w];
        else if (modes[w] == gateMode)
            gate = amounts[w];
    }

    SpectralWarpContext context;
    context.f0 = f0 / binHz;
    context.binHz = binHz;
    context.envelope = envelope.empty() ? nullptr : envelope.data();
    context.sweep = sweep.empty() ? nullptr : sweep.data();

    // The first and last bins are left out because the peak test reads both neighbours.
    for (int i = 1; i < bins - 1; ++i)
    {
        const auto m = magnitudes[i];
        if (m < 0.0001f)
            continue;

        BinPartials partials;
        partials.magnitudes[0] = m;
        partials.frequencies[0] = positions != nullptr ? positions[i] : (float) i;
        context.bin = i;
        // The uneven comparison lets a flat top count once: in 1, 2, 2, 1 only the first 2 is a
        // peak.
        context.isPeak = m > magnitudes[i - 1] && m >= magnitudes[i + 1];
        // The slots run in order on the same partials, so the second warp works on what the first
        // one left.
        for (int w = 0; w < 2; ++w)
            if (isSpectralMode (modes[w]))
                applySpectralWarp (modes[w], amounts[w], context, partials);

        for (int q = 0; q < partials.count; ++q)
        {
            // Partials snap to the nearest bin and add up there, so 9.6 and 10.4 both feed bin 10.
            // Those pushed outside the inner bins are dropped.
            const auto b = (int) std::lround (partials.frequencies[(size_t) q]);
            if (b >= 1 && b <= bins - 2)
                out[(size_t) b] += partials.magnitudes[(size_t) q];
        }
    }

    if (smear >= 0.0f && history != nullptr)
    {
        if (history->size() < (size_t) bins)
            history->resize (bins, 0.0f);
        // Mixes the frame with the smeared one before it. An amount of 0.25 keeps 0.4925 of the
        // history; even at 1 the factor is 0.985, so new frames still come through.
        const auto k = 0.985f * std::sqrt (smear);
        for (size_t b = 0; b < (size_t) bins; ++b)
            out[b] = (*history)[b] = (1.0f - k) * out[b] + k * (*history)[b];
    }

    // Comes last because it has to see the frame with partials summed and smear applied.
    if (gate > 0.0f)
        spectralGate (out.data(), nullptr, gate);
}

void OscDisplay::paintSpectrogram (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x73));
    g.setFont (juce::Font (11.0f));

    const auto sample = processor.oscillatorContent().getSample (oscIndex);
    if (! hasFrames (sample.get()))
    {
        g.drawText ("Load a sample...", area, juce::Justification::centred, true);
        return;
    }

    // The minimum of 8 keeps the image valid and the divisor h - 1 above zero in a tiny area.
    const auto w = juce::jmax ((int) area.getWidth(), 8), h = juce::jmax ((int) area.getHeight(), 8);
    const auto key = warpCacheKey();
    // The zoom window is deliberately not part of the test: the image covers the whole sample, and
    // zooming only crops it further down. Anything new that alters the pixels must be added here,
    // or a stale image stays on screen.
    if (spectrogramImage.isNull() || spectrogramSource != sample || spectrogramImage.getWidth() != w
        || spectrogramImage.getHeight() != h || spectrogramColour != baseColour || spectrogramWarpKey != key)
    {
        spectrogramImage = juce::Image (juce::Image::ARGB, w, h, true);
        spectrogramSource = sample;
        spectrogramColour = baseColour;
        spectrogramWarpKey = key;
        ++spectrogramBuilds;

        const auto bright = baseColour.interpolatedWith (juce::Colours::white, 0.55f);
        const auto frames = sample->mid.frameCount;
        const auto binHz = (float) (sample->sampleRate / 2048.0);
        const auto warped = key.isNotEmpty();

        std::vector<float> rowHz ((size_t) h);
        for (int j = 0; j < h; ++j)
            rowHz[(size_t) j] = 20.0f * std::pow (1000.0f, 1.0f - (float) j / (float) (h - 1));

        // Both buffers outlive the column loop: frame is reused, and history carries the smear
        // from one column to the next. The smear thus follows the columns drawn, not the stored
        // frames.
        std::vector<float> frame, history;
        juce::Image::BitmapData pixels (spectrogramImage, juce::Image::BitmapData::writeOnly);
        for (int i = 0; i < w; ++i)
        {
            // The product is taken in 64 bits so that a wide image of a long sample cannot
            // overflow. With 100 frames and 400 columns, column 200 shows frame 50.
            const auto index = juce::jlimit (0, frames - 1, (int) ((int64_t) i * frames / w));
            const float* data = frameData (sample->mid.magnitudes, index);
            if (warped)
            {
                warpSpectralFrame (*sample, index, frame, &history);
                data = frame.data();
            }
            for (int j = 0; j < h; ++j)
            {
                // The power darkens quiet parts. Pixels under 0.01, roughly -70 dB, are not
                // written and stay transparent, which works because the image is created cleared.
                const auto b = std::pow (spectrumLevel (data, rowHz[(size_t) j], binHz), 2.2f);
                if (b >= 0.01f)
                    pixels.setPixelColour (i, j, baseColour.interpolatedWith (bright, b * b).withAlpha (juce::jmin (1.25f * b, 1.0f)));
            }
        }
    }

    sampleArea = area;

    g.setOpacity (0.9f);
    if (viewStart <= 0.0 && viewEnd >= 1.0)
        g.drawImageAt (spectrogramImage, (int) area.getX(), (int) area.getY());
    else
    {
        // Crops the visible columns and stretches them over the area. For an image 400 wide and a
        // view of 0.25 to 0.75, 200 columns from column 100 on are used; at least one is kept at
        // extreme zoom.
        const auto sx = (int) (viewStart * w);
        const auto sw = juce::jmax ((int) ((viewEnd - viewStart) * w), 1);
        g.drawImage (spectrogramImage, (int) area.getX(), (int) area.getY(), (int) area.getWidth(), (int) area.getHeight(),
                     sx, 0, sw, h);
    }
    g.setOpacity (1.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    // The parts removed by the low and high cut are dimmed. Clamping to the area keeps both
    // heights from going negative when a cut lies beyond the axis.
    const auto lowY = juce::jmin (frequencyY (area, getModulatedParam (ParamSuffix::Osc::spLowCut)), area.getBottom());
    g.fillRect (area.getX(), lowY, area.getWidth(), area.getBottom() - lowY);
    const auto highY = juce::jmax (frequencyY (area, getModulatedParam (ParamSuffix::Osc::spHighCut)), area.getY());
    g.fillRect (area.getX(), area.getY(), area.getWidth(), highY - area.getY());

    const auto loopMode = (int) paramValue (ParamSuffix::Osc::smpLoopMode);
    if (loopMode >= 1 && loopMode <= 3)
    {
        const auto x0 = sampleX (area, getModulatedParam (ParamSuffix::Osc::smpLoopStart));
        const auto x1 = sampleX (area, getModulatedParam (ParamSuffix::Osc::smpLoopEnd));
        g.setColour (colour.withAlpha ((juce::uint8) 0x1a));
        g.fillRect (x0, area.getY(), juce::jmax (x1 - x0, 1.0f), area.getHeight());
        g.setColour (colour.withAlpha ((juce::uint8) 0x99));
        g.fillRect (x0, area.getY(), 1.0f, area.getHeight());
        g.fillRect (x1, area.getY(), 1.0f, area.getHeight());
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
    g.fillRect (sampleX (area, getModulatedParam (ParamSuffix::Osc::spPos)), area.getY(), 1.0f, area.getHeight());

    const auto manual = paramValue (ParamSuffix::Osc::smpManual) > 0.5f;
    for (int slot = 0; slot < EngineMonitor::shownVoices; ++slot)
    {
        const auto head = processor.getEngineMonitor().playhead[(size_t) oscIndex][(size_t) slot].load (std::memory_order_relaxed);
        if (head < 0.0f)
            continue;
        paintPlayMark (g, area, sampleX (area, head), manual);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x73));
    g.setFont (juce::Font (11.0f));
    g.drawText (sample->name, labelArea (area), juce::Justification::topLeft, true);
}

// Builds the closed outline of one slice, with position 0 at the front and 1 at the back. It reads
// spectrumArea, so paintSpectrum3D must store the area first. Callers keep the position within 0
// to 1.
juce::Path OscDisplay::spectrumSlicePath (float position) const
{
    juce::Path path;
    const auto sample = processor.oscillatorContent().getSample (oscIndex);
    if (! hasFrames (sample.get()))
        return path;

    const auto area = spectrumArea;
    const auto w = area.getWidth(), h = area.getHeight();
    // Deeper slices move right and up. The rearmost base is raised by 0.55 of the height and a
    // slice is at most 0.42 high, so the stack fits with 0.03 to spare.
    const auto depthX = 0.22f * w, depthY = 0.55f * h, sw = w - depthX, sh = 0.42f * h;
    const auto n = juce::jmax (2, (int) (sw / 3.0f));
    const auto binHz = (float) (sample->sampleRate / 2048.0);
    const auto frames = sample->mid.frameCount;
    const auto index = juce::jlimit (0, frames - 1, (int) ((float) (frames - 1) * position));

    const float* data = frameData (sample->mid.magnitudes, index);
    std::vector<float> warped;
    if (hasSpectralWarp())
    {
        // Slices are not computed as a run through time, so no history is passed and smear has no
        // effect here.
        warpSpectralFrame (*sample, index, warped, nullptr);
        data = warped.data();
    }

    const auto x0 = area.getX() + position * depthX;
    const auto base = area.getBottom() - position * depthY;
    path.startNewSubPath (x0, base);
    for (int k = 0; k <= n; ++k)
    {
        const auto u = (float) k / (float) n;
        path.lineTo (x0 + (float) k * sw / (float) n, base - spectrumLevel (data, 20.0f * std::pow (1000.0f, u), binHz) * sh);
    }
    path.lineTo (x0 + sw, base);
    path.closeSubPath();
    return path;
}

void OscDisplay::paintSpectrum3D (juce::Graphics& g, juce::Rectangle<float> area)
{
    spectrumArea = area;
    const auto sample = processor.oscillatorContent().getSample (oscIndex);
    if (! hasFrames (sample.get()))
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x73));
        g.setFont (juce::Font (11.0f));
        g.drawText ("Load a sample...", area, juce::Justification::centred, true);
        return;
    }

    const auto slices = juce::jmin (sample->mid.frameCount, 32);
    // Runs from back to front. Each slice is first filled with the screen colour, which hides the
    // parts of deeper slices behind it.
    for (int s = slices - 1; s >= 0; --s)
    {
        // A single slice goes to the front, avoiding a division by zero.
        const auto p = slices < 2 ? 0.0f : (float) s / (float) (slices - 1);
        const auto path = spectrumSlicePath (p);
        g.setColour (currentPalette.screen.withAlpha ((juce::uint8) 0xd9));
        g.fillPath (path);
        g.setColour (colour.withAlpha (0.3f * (1.0f - p) + 0.12f));
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }

    // Follows a sounding voice and falls back to the position parameter when there is none. This
    // slice is drawn after the stack, so nearer slices do not hide it.
    auto p = firstVoicePosition();
    if (p < 0.0f)
        p = getModulatedParam (ParamSuffix::Osc::spPos);
    const auto current = spectrumSlicePath (juce::jlimit (0.0f, 1.0f, p));
    g.setColour (colour.withAlpha (0.25f + 0.2f * level));
    g.fillPath (current);
    g.setColour (juce::Colours::white.interpolatedWith (colour, 0.35f));
    g.strokePath (current, juce::PathStrokeType (1.8f));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x73));
    g.setFont (juce::Font (11.0f));
    g.drawText (sample->name + "  (spectrum 3D)", labelArea (area), juce::Justification::topLeft, true);
}

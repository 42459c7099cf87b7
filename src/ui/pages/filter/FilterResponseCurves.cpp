/*
 * Turns a filter setting into a drawable response, measuring only what is not held yet. A request
 * is reduced to a FilterCurveKey; a hit returns the stored curve, while a miss runs measure and
 * stores the result. The readers then pick a value in dB out of that curve by frequency. All of
 * this shares one CurveCache, which also keeps the filter, the FFT and the work buffer between
 * measurements.
 */
#include "ui/pages/filter/FilterResponseCurves.h"

#include "engine/filter/MultiFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <tuple>

namespace
{
    constexpr int maxCurves = 48;
    constexpr int filterResponseCurvesDrawSvfType = 115;
    // Must equal both 2 to the power 15, the FFT order used in measure, and FilterCurve::fftSize,
    // which the readers use to turn Hz into bins.
    constexpr int impulseLength = 32768;
    // The fade covers 32768 - 24576 = 8192 samples, the same 8192 that divides the cosine's
    // argument in measure; change them together.
    constexpr int fadeStart = 24576;
    constexpr float impulse = 0.05f;

    struct CurveCache
    {
        std::map<FilterCurveKey, FilterCurve> curves;
        // Holds the same keys as curves, oldest measurement first, so both must be changed
        // together.
        std::deque<FilterCurveKey> order;
        std::unique_ptr<MultiFilter> filter;
        std::unique_ptr<juce::dsp::FFT> fft;
        // Twice the impulse length, because JUCE's real-only transform works in place and needs
        // room for interleaved real and imaginary parts.
        std::vector<float> buffer;
        int64_t measurements = 0;
    };

    CurveCache& cache()
    {
        static CurveCache c;
        return c;
    }

    FilterCurve measure (CurveCache& c, const FilterCurveKey& key, float res, float var, const DrawSvfNode* nodes)
    {
        if (c.filter == nullptr)
        {
            c.filter = std::make_unique<MultiFilter>();
            c.filter->prepare (FilterCurve::measureRate);
            c.fft = std::make_unique<juce::dsp::FFT> (15);
            c.buffer.resize ((size_t) (2 * impulseLength));
        }

        auto& filter = *c.filter;
        filter.reset();
        if (key.type == filterResponseCurvesDrawSvfType)
            filter.setDrawSvfNodes (nodes);   // null loads the flat defaults

        // The filter runs at the centre of the cutoff step; res and var as given.
        const auto fc = std::pow (2.0f, (float) key.cutoffStep / 96.0f);
        auto* buffer = c.buffer.data();
        // The last transform left its spectrum here, and the loop below fills only the first half.
        std::fill (c.buffer.begin(), c.buffer.end(), 0.0f);

        for (int i = 0; i < impulseLength; ++i)
        {
            // Holds at i = 0 too, so the filter has its parameters before the first tick, then
            // gets them again on every eighth sample.
            if ((i & 7) == 0)
                filter.setParameters (key.type, fc, res, 0.0f, var);

            auto y0 = i == 0 ? impulse : 0.0f;
            auto y1 = y0;
            filter.tick (y0, y1);

            // Brings a tail that still rings down to nearly zero, so the end of the block is not a
            // step that would smear the spectrum. The weight is 1 at sample 24576 and 0.5 at
            // 28672.
            const auto w = i < fadeStart ? 1.0f
                                         : 0.5f + 0.5f * std::cos ((float) (i - fadeStart) * juce::MathConstants<float>::pi / 8192.0f);
            // Dividing by the impulse height makes a filter that passes its input unchanged read 0
            // dB. Only the first channel is kept, as both get the same input.
            buffer[i] = y0 / impulse * w;
        }

        c.fft->performRealOnlyForwardTransform (buffer, true);

        FilterCurve curve;
        curve.magnitudeDb.resize ((size_t) FilterCurve::binCount);
        curve.phaseDeg.resize ((size_t) FilterCurve::binCount);
        for (int b = 0; b < FilterCurve::binCount; ++b)
        {
            const auto re = buffer[2 * b], im = buffer[2 * b + 1];
            const auto magnitude = std::sqrt (re * re + im * im);
            // The test keeps log10 away from zero, and a NaN fails it too and becomes -100. A
            // magnitude of 0.5 gives about -6 dB.
            curve.magnitudeDb[(size_t) b] = magnitude > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (magnitude)) : -100.0f;
            curve.phaseDeg[(size_t) b] = std::atan2 (im, re) * 57.295776f;
        }

        ++c.measurements;
        return curve;
    }
}

//==============================================================================
bool FilterCurveKey::operator< (const FilterCurveKey& o) const noexcept
{
    // The map needs a strict ordering over every field that tells curves apart; a field left out
    // would let two settings share one curve.
    return std::tie (type, cutoffStep, resStep, varStep, nodeHash) < std::tie (o.type, o.cutoffStep, o.resStep, o.varStep, o.nodeHash);
}

bool FilterCurveKey::operator== (const FilterCurveKey& o) const noexcept
{
    return std::tie (type, cutoffStep, resStep, varStep, nodeHash) == std::tie (o.type, o.cutoffStep, o.resStep, o.varStep, o.nodeHash);
}

uint64_t hashDrawSvfNodes (const DrawSvfNode* nodes) noexcept
{
    uint64_t h = 0x14650FB0739D0383ull;
    constexpr uint64_t prime = 0x100000001B3ull;
    // The cast through uint32_t keeps a negative value from filling the upper 32 bits with ones.
    // Each step depends on the one before, so the order of bands and fields counts.
    const auto mix = [&h] (int value) { h = (h ^ (uint64_t) (uint32_t) value) * prime; };

    for (int i = 0; i < DrawSvfNode::nodeCount; ++i)
    {
        const auto& n = nodes[i];
        mix (n.on ? 1 : 0);
        mix (n.shape);
        mix (juce::roundToInt (n.position * 100000.0f));
        mix (juce::roundToInt (n.gainDb * 1000.0f + 100000.0f));
        mix (juce::roundToInt (n.width * 100000.0f));
    }
    return h;
}

FilterCurveKey makeFilterCurveKey (int type, float cutoff, float res, float var, const DrawSvfNode* nodes) noexcept
{
    FilterCurveKey key;
    key.type = type;
    // A NaN or infinite setting would make the integer steps undefined: it counts as the bottom.
    const auto safe = [] (float v, float fallback) { return std::isfinite (v) ? v : fallback; };
    // Example: 1000 Hz gives log2 = 9.966, times 96 = 956.7, so step 957, and measure then runs
    // the filter at 2^(957/96), about 1002 Hz.
    key.cutoffStep = (int) std::round (std::log2 (juce::jlimit (20.0f, 1.0e6f, safe (cutoff, 20.0f))) * 96.0f);
    // The limits keep the product within 400000 either way, well inside an int. 0.5 and 0.501 both
    // give step 200 and so share a curve.
    key.resStep = juce::roundToInt (juce::jlimit (-1.0e3f, 1.0e3f, safe (res, 0.0f)) * 400.0f);
    key.varStep = juce::roundToInt (juce::jlimit (-1.0e3f, 1.0e3f, safe (var, 0.0f)) * 400.0f);
    key.nodeHash = type == filterResponseCurvesDrawSvfType && nodes != nullptr ? hashDrawSvfNodes (nodes) : 0;
    return key;
}

const FilterCurve& filterResponseCurve (int type, float cutoff, float res, float var, const DrawSvfNode* nodes)
{
    auto& c = cache();
    const auto key = makeFilterCurveKey (type, cutoff, res, var, nodes);

    if (const auto found = c.curves.find (key); found != c.curves.end())
        return found->second;

    auto curve = measure (c, key, std::isfinite (res) ? res : 0.0f, std::isfinite (var) ? var : 0.0f, nodes);

    // Makes room before inserting, so the cache never exceeds maxCurves. A hit does not move its
    // key back in the queue, so a curve in frequent use is still dropped when its turn comes.
    while ((int) c.order.size() >= maxCurves)
    {
        c.curves.erase (c.order.front());
        c.order.pop_front();
    }

    c.order.push_back (key);
    return c.curves.emplace (key, std::move (curve)).first->second;
}

float readFilterResponse (const std::vector<float>& m, float freqHz) noexcept
{
    const auto count = (int) m.size();
    if (count < 2)
        return count == 1 ? m[0] : 0.0f;

    const auto binsPerHz = (float) FilterCurve::fftSize / (float) FilterCurve::measureRate;
    if (! std::isfinite (freqHz))
        freqHz = freqHz > 0.0f ? 1.0e6f : 0.0f;

    // Limited before the cast, since converting a float outside int's range is undefined. At 1000
    // Hz the window is bins 671 to 695, so the peak is taken; at 100 Hz it is 67 to 70, so the
    // value is interpolated at 68.27.
    auto lo = (int) std::floor (juce::jlimit (-1.0e6f, 1.0e6f, freqHz * 0.983f * binsPerHz));
    lo = lo < 0 ? 0 : juce::jmin (lo, count - 1);
    auto hi = (int) std::ceil (juce::jlimit (-1.0e6f, 1.0e6f, freqHz * 1.017f * binsPerHz));
    hi = hi < lo ? lo : juce::jmin (hi, count - 1);

    if (hi - lo > 6)
    {
        auto peak = m[(size_t) lo];
        for (int b = lo + 1; b <= hi; ++b)
            peak = juce::jmax (peak, m[(size_t) b]);
        return peak;
    }

    // Stopping at count - 2 keeps the read of j + 1 inside the curve.
    const auto pos = juce::jlimit (0.0f, (float) (count - 2), freqHz * binsPerHz);
    const auto j = (int) pos;
    return m[(size_t) j] + (pos - (float) j) * (m[(size_t) j + 1] - m[(size_t) j]);
}

float filterResponseAt (int type, float freqHz, float cutoff, float res, float var, const DrawSvfNode* nodes)
{
    return readFilterResponse (filterResponseCurve (type, cutoff, res, var, nodes).magnitudeDb, freqHz);
}

float filterResponseNearest (int type, float freqHz, float cutoff, float res, float var, const DrawSvfNode* nodes)
{
    const auto& m = filterResponseCurve (type, cutoff, res, var, nodes).magnitudeDb;
    const auto j = juce::roundToInt (juce::jlimit (-1.0e6f, 1.0e6f, freqHz / (float) FilterCurve::measureRate * (float) FilterCurve::fftSize));
    // 1000 Hz lands on 682.67 and reads bin 683; frequencies beyond either end read the first or
    // last bin.
    return j < 0 ? m[0] : m[(size_t) juce::jmin (j, (int) m.size() - 1)];
}

bool filterCurveCached (const FilterCurveKey& key)
{
    return cache().curves.count (key) != 0;
}

int filterCurveCacheSize()
{
    return (int) cache().curves.size();
}

int64_t filterCurveMeasurementCount()
{
    return cache().measurements;
}

void clearFilterCurveCache()
{
    auto& c = cache();
    // Ends every reference handed out by filterResponseCurve. The measurement count, filter and
    // buffer are kept.
    c.curves.clear();
    c.order.clear();
}

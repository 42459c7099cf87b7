/*
 * Finds slice points at a sample's attacks, tidies lists of points and converts them to and from
 * their stored text. Points are fractions of the sample's length, and the list passed in or
 * returned is all the functions share. Parsing neither sorts nor thins what it reads;
 * normaliseSlicePoints does that.
 */
#include "content/Slicing.h"

#include "engine/tables/SampleData.h"

#include <algorithm>
#include <cmath>

std::vector<float> detectSlices (const SampleData& sample, float threshold)
{
    constexpr int hop = 128;
    std::vector<float> result { 0.0f };

    const auto& x = sample.left;
    const auto n = (int) x.size();
    const auto rate = sample.sampleRate > 0.0 ? sample.sampleRate : 44100.0;
    const auto hops = n / hop;
    // At 44.1 kHz 0.023 s is 1014 samples, cut to 7 whole hops: window is 896 and q is 7. Because
    // it is a multiple of hop, window h - q ends exactly where window h begins, so a rise compares
    // neighbouring stretches that do not overlap.
    const auto window = juce::jmax (256, ((int) (0.023 * rate) / hop) * hop);
    const auto q = window / hop;
    if (hops < 2 * q + 4)
        return result;

    // Running sums of the energy and of the first difference's energy.
    std::vector<double> s1 ((size_t) n + 1, 0.0), s2 ((size_t) n + 1, 0.0);
    for (int i = 0; i < n; ++i)
    {
        const auto v = (double) x[(size_t) i];
        const auto d = i > 0 ? v - (double) x[(size_t) i - 1] : 0.0;
        s1[(size_t) i + 1] = s1[(size_t) i] + v * v;
        s2[(size_t) i + 1] = s2[(size_t) i] + d * d;
    }

    std::vector<float> energy ((size_t) hops), brightness ((size_t) hops);
    float eMax = -200.0f, dMax = -200.0f;
    for (int h = 0; h < hops; ++h)
    {
        const auto e = juce::jmin (hop * h + hop, n);
        const auto b = juce::jmax (0, hop * h + hop - window);
        const auto m = (double) juce::jmax (1, e - b);
        // The 1e-12 keeps the logarithm finite: silence reads as -120 dB.
        energy[(size_t) h] = (float) (10.0 * std::log10 ((s1[(size_t) e] - s1[(size_t) b]) / m + 1e-12));
        brightness[(size_t) h] = (float) (10.0 * std::log10 ((s2[(size_t) e] - s2[(size_t) b]) / m + 1e-12));
        eMax = juce::jmax (eMax, energy[(size_t) h]);
        dMax = juce::jmax (dMax, brightness[(size_t) h]);
    }

    // In dB relative to the loudest window: threshold 0 gives -42, 0.5 gives -27 and 1 gives -12.
    // The rise needed below goes 3, 7.5, 12 dB alongside.
    const auto gate = -(42.0f - 30.0f * threshold);
    const auto minDistance = juce::jmax (128, (int) (0.05 * rate));
    const auto rise = 9.0f * threshold + 3.0f;
    const auto moveBack = (int) (0.001 * rate);

    const auto difference = [&] (int k) { return k > 0 ? std::abs (x[(size_t) k] - x[(size_t) k - 1]) : 0.0f; };
    const auto level = [&] (int k) { return std::abs (x[(size_t) k]); };

    int last = 0;
    for (int h = q; h < hops; ++h)
    {
        const auto u = energy[(size_t) h] < eMax + gate ? 0.0f : energy[(size_t) h] - energy[(size_t) (h - q)];
        const auto v = brightness[(size_t) h] < dMax + gate ? 0.0f : brightness[(size_t) h] - brightness[(size_t) (h - q)];
        if (juce::jmax (u, v) < rise)
            continue;

        const auto w = hop * h;
        const auto useDifference = v >= u;
        const auto f = [&] (int k) { return useDifference ? difference (k) : level (k); };

        const auto a = juce::jmax (last + 1, w - window + hop);
        const auto z = juce::jmin (w + 640, n);
        int p = w + hop;
        if (a < z)
        {
            float peak = 0.0f;
            for (int k = a; k < z; ++k)
                peak = juce::jmax (peak, f (k));

            // Takes the first sample that reaches half the peak, so the point lies at the front of
            // the attack and not on its crest.
            p = a;
            for (int k = a; k < z; ++k)
                if (f (k) >= 0.5f * peak)
                {
                    p = k;
                    break;
                }
        }

        p = juce::jmax (0, p - moveBack);

        // last starts at 0, so an attack closer than minDistance to the start adds no point beside
        // the fixed one at 0.
        if (p - last >= minDistance)
        {
            result.push_back ((float) p / (float) n);
            if ((int) result.size() >= SliceSettings::maxPoints)
                break;
            last = p;
        }

        // Skips ahead even when the point was rejected, and jmax stops h from moving back. With p
        // = 10000 at 44.1 kHz, (2205 + 10000) / 128 = 95, and ++h resumes at 96.
        h = juce::jmax (h, (minDistance + juce::jmax (p, last)) / hop);
    }

    return result;
}

void normaliseSlicePoints (std::vector<float>& points)
{
    // NaN has to go before the sort, whose ordering it would break.
    points.erase (std::remove_if (points.begin(), points.end(), [] (float p) { return ! std::isfinite (p); }), points.end());
    for (auto& p : points)
        p = juce::jlimit (0.0f, 1.0f, p);

    std::sort (points.begin(), points.end());

    std::vector<float> kept;
    kept.reserve (points.size());
    // Compares with the last kept point, not the previous one: of 0.1, 0.100006 and 0.100012 only
    // the middle one is dropped.
    for (const auto p : points)
        if (kept.empty() || std::abs (p - kept.back()) >= 0.00001f)
            kept.push_back (p);

    if ((int) kept.size() > SliceSettings::maxPoints)
        kept.resize ((size_t) SliceSettings::maxPoints);

    points = std::move (kept);
}

juce::String slicePointsToString (const std::vector<float>& points)
{
    juce::StringArray items;
    for (const auto p : points)
        items.add (juce::String (p, 6));
    return items.joinIntoString (",");
}

std::vector<float> slicePointsFromString (const juce::String& text)
{
    std::vector<float> points;
    for (const auto& item : juce::StringArray::fromTokens (text, ",", {}))
    {
        if (item.trim().isEmpty())
            continue;
        const auto v = item.getFloatValue();
        points.push_back (std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f);
    }
    return points;
}

juce::Identifier sliceKey (int oscillator, const juce::String& name)
{
    return "osc" + juce::String (oscillator + 1) + "Slice" + name;
}

double sliceClipLength (double beats)
{
    // 15.7 beats are 3.925 bars, 0.075 away from 4 and inside 0.03 * 4, so they give 16. 5 beats
    // miss the tolerance and stay 5.
    const auto bars = std::round (beats / 4.0);
    if (bars >= 1.0 && std::abs (beats / 4.0 - bars) < 0.03 * bars)
        return 4.0 * bars;
    return juce::jmax (0.25, std::round (4.0 * beats) / 4.0);
}

/*
 * Answers questions about an LFO's five buses by looking up their matrix destination and then
 * reading the engine's published offsets or the matrix slots. destination is the entry point: its
 * -1 for an unknown bus turns into -1, an empty range or 0 in the other functions. While a voice
 * sounds the engine's value counts, otherwise value works one out from the slots.
 */
#include "ui/pages/mod/LfoBuses.h"

#include "engine/EngineMonitor.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace
{
    constexpr int modWheelSource = 34;

    /** The macro parameter a source reads (1..8), 0 for other sources. */
    int macroNumber (int source) noexcept
    {
        // The macros lie in two separate runs of sources: 36 to 39 are macros 1 to 4, and 42 to 45
        // are macros 5 to 8.
        if (source >= 36 && source <= 39) return source - 35;
        if (source >= 42 && source <= 45) return source - 37;
        return 0;
    }

    bool voiceSounding (const TavrinAudioProcessor& p) noexcept
    {
        return p.getEngineMonitor().modulationActive.load (std::memory_order_relaxed);
    }

    // Gives 0 for a destination outside the published array, including the -1 of a failed lookup,
    // and for a value that is not finite, so callers need no check of their own.
    float offsetOf (const TavrinAudioProcessor& p, int destination) noexcept
    {
        if (destination < 0 || destination >= EngineMonitor::maxDestinations)
            return 0.0f;
        const auto v = p.getEngineMonitor().destinationValues[(size_t) destination].load (std::memory_order_relaxed);
        return std::isfinite (v) ? v : 0.0f;
    }
}

namespace LfoBuses
{
    int destination (const TavrinAudioProcessor& p, int lfoIndex, int bus)
    {
        if (bus < 1 || bus > Mod::numShapeInputs)
            return -1;
        // Buses count from 1 and the suffix array from 0. The assertion ties both sizes together,
        // so the range check above also protects the array access.
        static_assert (ParamSuffix::Lfo::buses.size() == (size_t) Mod::numShapeInputs);
        return p.modMatrix().findDestination (lfoId (lfoIndex, ParamSuffix::Lfo::buses[(size_t) bus - 1]));
    }

    int source (const TavrinAudioProcessor& p, int lfoIndex, int bus)
    {
        const auto d = destination (p, lfoIndex, bus);
        if (d < 0)
            return -1;
        for (const auto& slot : p.modMatrix().slots())
            if (slot.dest == d)
                return slot.source;
        return -1;
    }

    Range range (const TavrinAudioProcessor& p, int lfoIndex, int bus)
    {
        Range r;
        const auto d = destination (p, lfoIndex, bus);
        if (d < 0)
            return r;
        for (const auto& slot : p.modMatrix().slots())
        {
            if (slot.dest != d)
                continue;
            // Starting from 0..0, a bipolar slot of amount 0.5 gives -1..1, and a further unipolar
            // slot of -0.25 widens that to -1.5..1.
            const auto c = 2.0f * slot.amount;
            if (slot.bipolar)
            {
                r.lo -= std::abs (c);
                r.hi += std::abs (c);
            }
            else if (c > 0.0f)
                r.hi += c;
            else
                r.lo += c;
        }
        r.hi = juce::jmax (r.lo, r.hi);
        return r;
    }

    float liveValue (const TavrinAudioProcessor& p, int lfoIndex, int bus)
    {
        if (! voiceSounding (p))
            return 0.0f;
        return 2.0f * offsetOf (p, destination (p, lfoIndex, bus));
    }

    float value (TavrinAudioProcessor& p, int lfoIndex, int bus)
    {
        const auto d = destination (p, lfoIndex, bus);
        if (d < 0)
            return 0.0f;
        if (voiceSounding (p))
            return 2.0f * offsetOf (p, d);

        auto sum = 0.0f;
        for (const auto& slot : p.modMatrix().slots())
        {
            if (slot.dest != d)
                continue;
            auto b = 0.0f;
            // Macros and the mod wheel have a value without a voice. Slots from other sources are
            // left out of the estimate.
            if (const auto macro = macroNumber (slot.source); macro > 0)
                b = getParameterValue (p.apvts, "macro" + juce::String (macro));
            else if (slot.source == modWheelSource)
                b = p.getModWheelReadout();
            else
                continue;
            // A bipolar slot first maps the source from 0..1 to -1..1. With b = 0.75 and an amount
            // of 0.5 it adds 0.5, a unipolar slot 0.75.
            sum += (slot.bipolar ? 2.0f * b - 1.0f : b) * slot.amount * 2.0f;
        }
        return sum;
    }

    bool isBipolarSource (int source) noexcept
    {
        return (source >= 0 && source <= 14) || (source >= 46 && source <= 75);
    }

    Mod::ShapeInputs inputs (TavrinAudioProcessor& p, int lfoIndex)
    {
        // Entry 0 belongs to no bus and stays at zero, so that the index equals the bus number.
        Mod::ShapeInputs in {};
        for (int k = 1; k <= Mod::numShapeInputs; ++k)
            in[(size_t) k] = value (p, lfoIndex, k);
        return in;
    }
}

#include "engine/voice/VoiceMatrix.h"

#include "engine/EngineState.h"
#include "engine/mod/ModShape.h"

#include <juce_core/juce_core.h>

#include <bit>

namespace
{
    bool voiceMatrixValidSource (int s) noexcept { return s >= 0 && s < VoiceMatrix::numSources; }

    /** Equal as bits: a value that is not a number equals itself, and -0 is not +0. */
    bool voiceMatrixSameBits (float a, float b) noexcept { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b); }

    float voiceMatrixCurved (float v, float curve) noexcept
    {
        if (curve == 0.0f)
            return v;
        return v >= 0.0f ? shapeCurve (v, curve) : -shapeCurve (-v, curve);
    }
}

VoiceMatrix::StepResult VoiceMatrix::run (const EngineState& engine, Sources& sources, bool plain) noexcept
{
    const auto numDestinations = engine.modDestinations != nullptr
                                     ? juce::jmin ((int) engine.modDestinations->size(), maxDestinations) : 0;
    // Only the destinations the slots wrote last time can be non-zero: clearing those is the
    // same as clearing the whole list, at a fraction of the cost. Every slot that wrote its
    // contribution touched a destination, so with none touched the contributions are all 0.
    const auto contributionsWritten = touchedCount > 0;
    // The mask marks the same destinations, so a read of a destination nothing modulates
    // never has to reach into the sums.
    // What they held is kept, to tell whether this step changes any of them.
    for (int i = 0; i < touchedCount; ++i)
    {
        const auto d = (size_t) touchedDestinations[(size_t) i];
        keptTouched[(size_t) i] = (int) d;
        keptSums[(size_t) i] = destinationSums[d];
        destinationSums[d] = 0.0f;
        modulatedMask[d / 64] = 0;
    }
    keptTouchedCount = touchedCount;
    touchedCount = 0;
    if (plain)
        clearEverySum();
    auto touch = [this] (int d)
    {
        if (touchedCount < (int) touchedDestinations.size())
            touchedDestinations[(size_t) touchedCount++] = d;
        modulatedMask[(size_t) d / 64] |= uint64_t { 1 } << ((size_t) d % 64);
    };

    const auto slotCount = juce::jlimit (0, (int) slotContributions.size(), engine.modSlotCount);
    auto contribution = [&sources] (const Mod::Slot& slot)
    {
        auto v = voiceMatrixCurved (sources[(size_t) slot.source], slot.curve);
        if (slot.bipolar)
            v = 2.0f * v - 1.0f;
        v *= slot.amount;
        if (voiceMatrixValidSource (slot.aux))
        {
            auto a = juce::jlimit (0.0f, 1.0f, sources[(size_t) slot.aux]);
            if (slot.auxInv)
                a = 1.0f - a;
            if (slot.auxCurve != 0.0f)
                a = shapeCurve (a, slot.auxCurve);
            v *= a;
        }
        return v * slot.output;
    };

    if (contributionsWritten || plain)
        slotContributions.fill (0.0f);
    bool macroPhaseContributed = false;

    auto isMacroDestination = [&engine] (int d)
    {
        for (const auto md : engine.macroDestinations)
            if (md == d)
                return true;
        return false;
    };

    // The macro phase can only find something when a slot aims at a macro; most patches
    // have none, and then its eight passes over the slots are skipped.
    bool anySlotOnAMacro = plain;
    for (int k = 0; k < slotCount && ! anySlotOnAMacro; ++k)
        anySlotOnAMacro = engine.modSlots[(size_t) k].dest >= 0 && isMacroDestination (engine.modSlots[(size_t) k].dest);

    if (anySlotOnAMacro)
    {
        for (int m = 0; m < 8; ++m)
        {
            const auto d = engine.macroDestinations[(size_t) m];
            if (d < 0 || d >= numDestinations)
                continue;

            float sum = 0.0f;
            bool any = false;
            for (int k = 0; k < slotCount; ++k)
            {
                const auto& slot = engine.modSlots[(size_t) k];
                if (slot.dest != d || ! voiceMatrixValidSource (slot.source) || slot.bypass)
                    continue;
                const auto c = contribution (slot);
                slotContributions[(size_t) k] = c;
                sum += c;
                any = true;
            }

            if (any)
            {
                macroPhaseContributed = true;
                destinationSums[(size_t) d] = sum;
                touch (d);
                auto& source = sources[(size_t) macroSource (m)];
                source = juce::jlimit (0.0f, 1.0f, source + sum);
            }
        }
    }

    auto anySlotWrites = macroPhaseContributed;
    for (int k = 0; k < slotCount; ++k)
    {
        const auto& slot = engine.modSlots[(size_t) k];
        if (slot.dest < 0 || slot.dest >= numDestinations || ! voiceMatrixValidSource (slot.source) || slot.bypass)
            continue;
        anySlotWrites = true;
        if (macroPhaseContributed && isMacroDestination (slot.dest))
            continue;

        const auto c = contribution (slot);
        slotContributions[(size_t) k] = c;
        destinationSums[(size_t) slot.dest] += c;
        touch (slot.dest);
    }

    return { anySlotWrites, anySlotOnAMacro };
}

bool VoiceMatrix::sameSumsAsStepBefore() const noexcept
{
    auto same = touchedCount == keptTouchedCount;
    for (int i = 0; i < touchedCount && same; ++i)
    {
        const auto d = touchedDestinations[(size_t) i];
        same = d == keptTouched[(size_t) i] && voiceMatrixSameBits (destinationSums[(size_t) d], keptSums[(size_t) i]);
    }
    return same;
}

float VoiceMatrix::applySum (float x, int d, const EngineState& engine) const noexcept
{
    if (engine.modDestinations == nullptr || d >= (int) engine.modDestinations->size())
        return x;

    return (*engine.modDestinations)[(size_t) d].apply (x, sum (d));
}

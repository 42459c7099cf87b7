/*
 * Derives, modulates and stores the settings of an arpeggiator slot. applySlotModulation returns a
 * changed copy for playback, while slotToTree and slotFromTree carry the settings to and from a
 * ValueTree under matching property names. Reading goes through the typed getters at the end,
 * which return a fallback for absent properties, and integers are then clamped to their ranges.
 * Rates are saved by label and fitted to the triplet and dotted switches after loading.
 */
#include "sequencer/arp/ArpSlots.h"

#include <cmath>

namespace ArpAdv
{
    namespace
    {
        /** Round to nearest, halves to even, of a product taken in single precision. */
        int roundEven (float x) noexcept { return (int) std::nearbyint (x); }

        // JUCE does not accept an empty string as an identifier, so a null or empty name becomes
        // the null Identifier, which the getters reject.
        juce::Identifier identifierOf (const char* name)
        {
            return name != nullptr && *name != 0 ? juce::Identifier (name) : juce::Identifier();
        }

        // The fallback passes through the clamp as well.
        int clampedInt (const juce::ValueTree& tree, const char* name, int fallback, int lo, int hi)
        {
            return juce::jlimit (lo, hi, getIntProperty (tree, name, fallback));
        }
    }

    // A bar counts as 4 beats, so the default row of 1/16 bar gives 0.25 beats.
    double SlotParams::stepBeats() const noexcept
    {
        return rateBars (rate) * 4.0;
    }

    // Needed after a switch is turned off: 1/6 without triplets becomes 1/8.
    void SlotParams::snapRate() noexcept
    {
        if (! isRateAllowed (rate, trip, dot))
            rate = nearestRate (rateBars (rate), trip, dot);
    }

    // Builds the whole name list on each call, so it allocates.
    juce::String SlotParams::modeName() const
    {
        return modeNames()[juce::jlimit (0, numModes - 1, shape)];
    }

    // Works on a copy, so the stored slot keeps its own values. A modulation of 1 spans a
    // setting's full range, and integer settings move in whole steps.
    SlotParams applySlotModulation (const SlotParams& slot, const SlotMods& mods) noexcept
    {
        auto s = slot;

        // Three states: above 0.5 forces the switch on, below -0.5 forces it off, and anything
        // between keeps the slot's setting.
        if (mods.latch > 0.5f)       s.latch = true;
        else if (mods.latch < -0.5f) s.latch = false;
        if (mods.thru > 0.5f)        s.thru = true;
        else if (mods.thru < -0.5f)  s.thru = false;

        // 18 is the highest mode number, so modulation can reach pattern mode; 0.5 moves 9 modes
        // on.
        s.shape = juce::jlimit (0, numModes - 1, s.shape + roundEven (mods.shape * 18.0f));

        if (s.bpm)
        {
            // Moves among the allowed rows, so the result is never a forbidden one. With straight
            // rows only, n is 9 and a modulation of 0.5 moves 4 positions, from 1/4 to 1/64.
            const auto n = numAllowedRates (s.trip, s.dot);
            const auto p = juce::jlimit (0, n - 1, allowedRatePosition (s.rate, s.trip, s.dot) + roundEven ((float) (n - 1) * mods.rate));
            s.rate = allowedRateAt (p, s.trip, s.dot);
        }
        else
        {
            // The shift is made on the control's scale: 10 Hz sits at 0.5, and adding 0.25 gives
            // about 316 Hz. hzFromNormalised clamps the sum.
            s.hz = (float) hzFromNormalised (hzToNormalised (s.hz) + mods.rate);
        }

        // Range shapes stop at 17 because pattern mode is not one of them.
        s.rshape = juce::jlimit (0, 17, s.rshape + roundEven (mods.rshape * 17.0f));
        s.shift = juce::jlimit (-48, 48, s.shift + roundEven (mods.shift * 48.0f));
        s.range = juce::jlimit (0, 16, s.range + roundEven (mods.range * 16.0f));
        s.offset = juce::jlimit (-12, 12, s.offset + roundEven (mods.offset * 12.0f));

        // Endless repeats are stored as 0 but belong above the largest count, so they are treated
        // as 33 here. Endless with a modulation of -0.25 becomes 33 - 8 = 25, and a result of 33
        // turns back into 0.
        auto r = s.repeats >= 1 ? s.repeats : 33;
        r = juce::jlimit (1, 33, r + roundEven (mods.repeats * 32.0f));
        s.repeats = r < 33 ? r : 0;

        // Scaled by 2 because the gate runs from 0 to 2.
        s.gate = juce::jlimit (0.0f, 2.0f, s.gate + mods.gate * 2.0f);
        s.chance = juce::jlimit (0.0f, 1.0f, s.chance + mods.chance);
        s.velDecay = juce::jlimit (0.0f, 1.0f, s.velDecay + mods.decay);
        s.velTarget = juce::jlimit (0.0f, 1.0f, s.velTarget + mods.target);
        return s;
    }

    // Property names must match those read in slotFromTree. The name is passed separately and is
    // not part of what slotFromTree returns. The null argument means the changes are not recorded
    // for undo.
    void slotToTree (const SlotParams& s, const juce::String& name, juce::ValueTree& tree)
    {
        tree.setProperty ("name", name, nullptr);
        tree.setProperty ("shape", s.shape, nullptr);
        tree.setProperty ("bpm", s.bpm, nullptr);
        // The label is stored instead of the row index, so slotFromTree has to find the row by
        // that exact text.
        tree.setProperty ("rateName", rateName (s.rate), nullptr);
        tree.setProperty ("hz", (double) s.hz, nullptr);
        tree.setProperty ("trip", s.trip, nullptr);
        tree.setProperty ("dot", s.dot, nullptr);
        tree.setProperty ("rshape", s.rshape, nullptr);
        tree.setProperty ("shift", s.shift, nullptr);
        tree.setProperty ("range", s.range, nullptr);
        tree.setProperty ("latch", s.latch, nullptr);
        tree.setProperty ("thru", s.thru, nullptr);
        tree.setProperty ("offset", s.offset, nullptr);
        tree.setProperty ("repeats", s.repeats, nullptr);
        tree.setProperty ("gate", (double) s.gate, nullptr);
        tree.setProperty ("chance", (double) s.chance, nullptr);
        tree.setProperty ("pre", s.pre, nullptr);
        tree.setProperty ("rtLaunch", s.rtLaunch, nullptr);
        tree.setProperty ("rtRate", s.rtRate, nullptr);
        tree.setProperty ("rtNote", s.rtNote, nullptr);
        tree.setProperty ("rtFirst", s.rtFirst, nullptr);
        tree.setProperty ("rtRateIdx", s.rtRateIdx, nullptr);
        tree.setProperty ("velOn", s.velOn, nullptr);
        tree.setProperty ("velRetrig", s.velRetrig, nullptr);
        tree.setProperty ("velDecay", (double) s.velDecay, nullptr);
        tree.setProperty ("velTarget", (double) s.velTarget, nullptr);
        tree.setProperty ("transp", s.transp, nullptr);
    }

    // Starts from a default SlotParams and fills it property by property, so an empty or invalid
    // tree yields the fallbacks given here. The triplet and dotted switches are read before the
    // rate, which depends on them.
    SlotParams slotFromTree (const juce::ValueTree& tree)
    {
        SlotParams s;
        s.shape = clampedInt (tree, "shape", 0, 0, numModes - 1);
        s.bpm = getBoolProperty (tree, "bpm", true);
        s.trip = getBoolProperty (tree, "trip", false);
        s.dot = getBoolProperty (tree, "dot", false);

        if (tree.hasProperty ("rateName"))
        {
            const auto row = findRateByName (tree["rateName"].toString());
            // A label that matches no row gives the default rate.
            s.rate = row >= 0 ? row : defaultRate;
        }
        else
        {
            // Older trees: a length in beats from the legacy list, shaped by the switches.
            const auto r = clampedInt (tree, "rate", 6, 0, 8);
            // Entry 6 is 0.25 beats, or 1/16 bar; the triplet switch makes it 1/24 and the dotted
            // switch 3/32. With both on, the factors 2/3 and 1.5 cancel out.
            const auto bars = (s.trip ? 2.0 / 3.0 : 1.0) * legacyRateBeats[(size_t) r] * (s.dot ? 1.5 : 1.0) * 0.25;
            // Both kinds are allowed here so that the row closest to the actual length is found.
            // Lengths above one bar, such as 16 beats, end on the longest row.
            s.rate = nearestRate (bars, true, true);
        }
        // Covers named rates too: "3/16" loaded without the dotted switch becomes 1/4.
        s.snapRate();

        const auto hz = getFloatProperty (tree, "hz", 10.0f);
        // The finite test comes first because jlimit lets NaN through.
        s.hz = std::isfinite (hz) ? juce::jlimit (1.0f, 10000.0f, hz) : 10.0f;

        s.rshape = clampedInt (tree, "rshape", 0, 0, 17);
        s.shift = clampedInt (tree, "shift", 0, -48, 48);
        s.range = clampedInt (tree, "range", 0, 0, 16);
        s.latch = getBoolProperty (tree, "latch", false);
        s.thru = getBoolProperty (tree, "thru", false);
        s.offset = clampedInt (tree, "offset", 0, -12, 12);
        // 0 means endless, as runPatternStep counts repeats only above 0.
        s.repeats = clampedInt (tree, "repeats", 0, 0, 128);

        const auto gate = getFloatProperty (tree, "gate", 1.0f);
        s.gate = std::isfinite (gate) ? juce::jlimit (0.0f, 2.0f, gate) : 1.0f;
        s.chance = getFloatProperty (tree, "chance", 1.0f);

        s.pre = getBoolProperty (tree, "pre", false);
        s.rtLaunch = getBoolProperty (tree, "rtLaunch", true);
        s.rtRate = getBoolProperty (tree, "rtRate", false);
        s.rtNote = getBoolProperty (tree, "rtNote", false);
        s.rtFirst = getBoolProperty (tree, "rtFirst", false);
        // Limited to the nine entries of legacyRateBeats; the fallback 2 is 4 beats.
        s.rtRateIdx = clampedInt (tree, "rtRateIdx", 2, 0, 8);

        s.velOn = getBoolProperty (tree, "velOn", false);
        s.velRetrig = getBoolProperty (tree, "velRetrig", false);
        s.velDecay = getFloatProperty (tree, "velDecay", 0.5f);
        s.velTarget = getFloatProperty (tree, "velTarget", 0.0f);
        s.transp = clampedInt (tree, "transp", 0, -48, 48);
        return s;
    }

    // Returns the fallback for an invalid tree, an empty name or a missing property, and otherwise
    // a value that fits an int.
    int getIntProperty (const juce::ValueTree& tree, const char* name, int fallback)
    {
        const auto id = identifierOf (name);
        if (! tree.isValid() || id.isNull() || ! tree.hasProperty (id))
            return fallback;

        // Large or non-finite numbers clamp instead of overflowing the conversion.
        const auto& value = tree[id];
        if (value.isString())
        {
            // Text is parsed as a 64-bit integer and then clamped. Text without leading digits
            // reads as 0, not as the fallback.
            const auto number = value.toString().trim().getLargeIntValue();
            return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(), number);
        }
        const auto number = (double) value;
        // NaN and infinity give the fallback, so only finite numbers reach the clamp. The
        // conversion then cuts off the fraction, so 2.9 becomes 2.
        if (! std::isfinite (number))
            return fallback;
        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), number);
    }

    float getFloatProperty (const juce::ValueTree& tree, const char* name, float fallback)
    {
        const auto id = identifierOf (name);
        if (! tree.isValid() || id.isNull() || ! tree.hasProperty (id))
            return fallback;
        // No range or finite check is made here; slotFromTree tests hz and gate itself.
        return (float) (double) tree[id];
    }

    bool getBoolProperty (const juce::ValueTree& tree, const char* name, bool fallback)
    {
        const auto id = identifierOf (name);
        if (! tree.isValid() || id.isNull() || ! tree.hasProperty (id))
            return fallback;
        // Uses juce::var's conversion, where non-zero numbers and the texts "true" and "yes" count
        // as true.
        return (bool) tree[id];
    }
}

/*
 * Converts an effect unit's older stored values, reading and writing through the two callbacks. A
 * rule fires when the value it would introduce is absent and an older one is present, so a unit
 * with nothing stored is left as it is, and effect types without a rule change nothing. The old
 * values stay stored as they were, except the delay's Offset, which is zeroed.
 */
#include "plugin/state/FxParameterMigration.h"

#include "fx/FxType.h"

void migrateFxParameterNames (int effectType, const FxParamGetter& get, const FxParamSetter& set)
{
    switch (static_cast<FxType> (effectType))
    {
        case FxType::distortion:
            if (! get ("FiltMode") && get ("Mode"))
            {
                set ("FiltMode", 2.0f);
                set ("FiltType", 0.0f);
                set ("Freq", get ("Tone").value_or (12000.0f));
                set ("Q", 0.7f);
            }
            break;

        case FxType::filter:
            if (! get ("Type"))
            {
                if (const auto aType = get ("AType"))
                {
                    // The old index is clamped to the table: 2 gives 8, while 7 is held to 3 and
                    // gives 11.
                    constexpr float types[] = { 4.0f, 6.0f, 8.0f, 11.0f };
                    set ("Type", types[juce::jlimit (0, 3, (int) *aType)]);
                }
            }
            break;

        case FxType::dimension:
            if (! get ("HypUnison") && (get ("Size") || get ("Mix")))
                set ("HypUnison", 0.0f);
            break;

        case FxType::delay:
            if (! get ("Freq") && (get ("LowCut") || get ("HighCut")))
            {
                // A corrupt cut-off of zero or below would give a NaN centre frequency.
                const auto lo = juce::jmax (1.0f, get ("LowCut").value_or (80.0f));
                // The floor of 1.5 times the lower edge keeps the logarithm below positive. With
                // 80 and 8000 the centre is sqrt (640000) = 800 and Q is (log2 (100) - 0.3) / 9.7,
                // about 0.65.
                const auto hi = juce::jmax (get ("HighCut").value_or (8000.0f), 1.5f * lo);
                set ("Freq", std::sqrt (hi * lo));
                set ("Q", juce::jlimit (0.0f, 1.0f, (std::log2 (hi / lo) - 0.3f) / 9.7f));
            }

            if (! get ("MulR"))
            {
                if (const auto offset = get ("Offset"))
                {
                    // An offset of 0.5 gives MulR 1.5; one near zero writes none of these values
                    // and is just reset.
                    if (std::abs (*offset) > 0.0001f)
                    {
                        set ("Link", 0.0f);
                        set ("DivR", get ("Div").value_or (6.0f));
                        set ("TimeR", get ("Time").value_or (375.0f));
                        set ("MulR", *offset + 1.0f);
                    }
                    set ("Offset", 0.0f);
                }
            }
            break;

        case FxType::reverb:
            if (! get ("Diff2"))
                if (const auto diffusion = get ("Diffusion"))
                    set ("Diff2", *diffusion);
            break;

        // Types whose parameters never changed their names.
        case FxType::eq:
        case FxType::chorus:
        case FxType::flanger:
        case FxType::phaser:
        case FxType::compressor:
        case FxType::limiter:
        case FxType::bode:
        case FxType::utility:
        case FxType::splitterLowHigh:
        case FxType::splitterLowMidHigh:
        case FxType::splitterMidSide:
        case FxType::convolve:
        default:
            break;
    }
}

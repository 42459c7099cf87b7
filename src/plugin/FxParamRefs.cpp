/*
 * Turns the cached parameter references into one plain Fx::Params record. snapshot resets the
 * record, fills the shared values and switches, then runs one block per unit: a table macro writes
 * the fields bound one to one, and the lines after it work out those that depend on several
 * entries, on the tempo or on a limit. UnitReader does the reading for one type and decides
 * whether an entry is taken with or without modulation. The order inside a block matters, since
 * the later lines override or use what the table wrote.
 */
#include "plugin/FxParamRefs.h"

#include "engine/tables/TempoTables.h"
#include "fx/FxParamNames.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"

namespace
{
    /*  Each unit's cached entries by name: the "On" switch, then the parameters in the order
        of FxParamTable.h, as the registry lists a unit's parameters (FxParamNames.h). */
    using DistortionAt = FxParam::Distortion;
    using FilterAt = FxParam::Filter;
    using EqAt = FxParam::Eq;
    using ChorusAt = FxParam::Chorus;
    using FlangerAt = FxParam::Flanger;
    using PhaserAt = FxParam::Phaser;
    using DimensionAt = FxParam::Dimension;
    using DelayAt = FxParam::Delay;
    using ReverbAt = FxParam::Reverb;
    using CompressorAt = FxParam::Compressor;
    using LimiterAt = FxParam::Limiter;
    using BodeAt = FxParam::Bode;
    using UtilityAt = FxParam::Utility;
    using SplitterLowHighAt = FxParam::SplitterLowHigh;
    using SplitterLowMidHighAt = FxParam::SplitterLowMidHigh;
    using ConvolveAt = FxParam::Convolve;

    /** Reads one type's cached entries: truncated, switched or modulated. */
    struct UnitReader
    {
        // Held by reference, so a reader must not outlive the FxParamRefs it reads; snapshot makes
        // one per block.
        const FxParamRefs& refs;
        TavrinAudioProcessor::ModContext context;
        FxType type;

        // The other readers go through this, so the index they take is an entry's position within
        // this reader's type, not within all parameters.
        const ParamRef& get (int index) const noexcept { return refs.get (Fx::index (type), index); }
        int whole (int index) const noexcept  { return get (index).index(); }
        bool on (int index) const noexcept    { return get (index).on(); }
        float mod (int index) const noexcept  { return TavrinAudioProcessor::modulatedValue (context, get (index)); }
    };

    /** A tempo-synced rate in cycles per second from a "Beat" note-division index. */
    float syncedRateHz (float beatIndex, double secondsPerBeat) noexcept
    {
        // The division's length in seconds is the period, and the rate its inverse: at 120 BPM a
        // beat lasts 0.5 s, so a division of one beat gives 2 Hz.
        return (float) (1.0 / (noteDivisionBeats (beatIndex) * secondsPerBeat));
    }

    /** A tempo-synced time in milliseconds from a "Beat" note-division index. */
    float syncedMs (float beatIndex, double secondsPerBeat) noexcept
    {
        return (float) (noteDivisionBeats (beatIndex) * secondsPerBeat * 1000.0);
    }

    /** The length in milliseconds of one of the 15 delay divisions. */
    float divisionMs (int division, double secondsPerBeat) noexcept
    {
        // The clamp keeps the index within the 15 divisions, 0 to 14, before the lookup.
        return (float) (secondsPerBeat * syncDivisionBeats (juce::jlimit (0, 14, division)) * 1000.0);
    }

    // Indexed by the phaser's stages entry; its clamp to 0..3 in snapshot has to change with the
    // number of values here.
    constexpr int phaserPoles[] { 4, 6, 8, 12 };
}

//==============================================================================
/*  Inside each unit's block below, r reads the unit's entries, d is the unit's record and At
    names the entries: TAVRIN_FX_READS writes every field the table binds, the lines after it
    the unit's own rules. */
#define TAVRIN_FX_READ_mod(field, at) d.field = r.mod (at);
#define TAVRIN_FX_READ_index(field, at) d.field = r.whole (at);
#define TAVRIN_FX_READ_on(field, at) d.field = r.on (at);
// Rounds after modulation, so the whole number follows the modulated value.
#define TAVRIN_FX_READ_rounded(field, at) d.field = juce::roundToInt (r.mod (at));
// Writes nothing: the field keeps its reset value until the unit's own lines set it.
#define TAVRIN_FX_READ_calc(field, at)
#define TAVRIN_FX_READ_none(field, at)
// The table's read word is pasted onto the macro name, so each word used in a table needs a
// matching TAVRIN_FX_READ_ macro above. d, r and At are found where the table is expanded, which
// is why every block declares all three.
#define TAVRIN_FX_READ(name, row, read, field) TAVRIN_FX_READ_##read (field, At::name)
#define TAVRIN_FX_READS(PARAMS) PARAMS (TAVRIN_FX_READ)

Fx::Params& FxParamRefs::snapshot (Fx::Params& p, const TavrinAudioProcessor* processor, bool modulationActive,
                                   double tempoBpm, float keyTrackHz, int noteOnCount) const noexcept
{
    // Starting from defaults clears what an earlier call left, including the splitter fields,
    // which only instance zero fills.
    p = Fx::Params();
    p.keyTrackHz = keyTrackHz;
    p.noteOnCount = noteOnCount;

    for (size_t t = 0; t < on.size(); ++t)
        p.on[t] = ParamRead::on (on[t]);

    const TavrinAudioProcessor::ModContext context { processor, modulationActive };
    // The floor of 20 BPM avoids a division by zero and bounds the synced times: 120 BPM gives 0.5
    // s per beat, while 0 gives 3 s.
    const auto secondsPerBeat = 60.0 / juce::jmax (tempoBpm, 20.0);

    {
        const UnitReader r { *this, context, FxType::distortion };
        auto& d = p.dist;
        using At = DistortionAt;
        TAVRIN_FX_READS (TAVRIN_FX_DISTORTION_PARAMS)
    }
    {
        const UnitReader r { *this, context, FxType::filter };
        auto& d = p.flt;
        using At = FilterAt;
        TAVRIN_FX_READS (TAVRIN_FX_FILTER_PARAMS)
    }
    {
        const UnitReader r { *this, context, FxType::eq };
        auto& d = p.eq;
        using At = EqAt;
        TAVRIN_FX_READS (TAVRIN_FX_EQ_PARAMS)
    }
    {
        const UnitReader r { *this, context, FxType::chorus };
        auto& d = p.chor;
        using At = ChorusAt;
        // The rate line after the table picks one source: with bpm on, the beat division and the
        // tempo decide and the free rate is ignored; otherwise the modulated rate is used as it
        // is.
        TAVRIN_FX_READS (TAVRIN_FX_CHORUS_PARAMS)
        d.rateHz = r.on (At::bpm) ? syncedRateHz (r.mod (At::beat), secondsPerBeat) : r.mod (At::rate);
    }
    {
        const UnitReader r { *this, context, FxType::flanger };
        auto& d = p.flan;
        using At = FlangerAt;
        TAVRIN_FX_READS (TAVRIN_FX_FLANGER_PARAMS)
        d.rateHz = r.on (At::bpm) ? syncedRateHz (r.mod (At::beat), secondsPerBeat) : r.mod (At::rate);
    }
    {
        const UnitReader r { *this, context, FxType::phaser };
        auto& d = p.phas;
        using At = PhaserAt;
        // The poles line below maps the stages entry to a pole count, so index 2 gives 8. Its
        // clamp keeps an out-of-range entry inside the array.
        TAVRIN_FX_READS (TAVRIN_FX_PHASER_PARAMS)
        d.poles = phaserPoles[juce::jlimit (0, 3, r.whole (At::stages))];
        d.rateHz = r.on (At::bpm) ? syncedRateHz (r.mod (At::beat), secondsPerBeat) : r.mod (At::rate);
    }
    {
        const UnitReader r { *this, context, FxType::dimension };
        auto& d = p.dim;
        using At = DimensionAt;
        TAVRIN_FX_READS (TAVRIN_FX_DIMENSION_PARAMS)
    }
    {
        const UnitReader r { *this, context, FxType::delay };
        auto& d = p.dly;
        using At = DelayAt;
        TAVRIN_FX_READS (TAVRIN_FX_DELAY_PARAMS)
        const auto sync = r.on (At::sync);
        // The multiplier applies to synced and free times alike: a one-beat division at 120 BPM
        // with mulL at 1.5 gives 750 ms.
        const auto left = (sync ? divisionMs (r.whole (At::div), secondsPerBeat) : r.mod (At::time)) * r.mod (At::mulL);
        // Linked, the right side copies the finished left time, mulL included, and its own time,
        // division and mulR play no part.
        const auto right = r.on (At::link)
                             ? left
                             : (sync ? divisionMs (r.whole (At::divR), secondsPerBeat) : r.mod (At::timeR)) * r.mod (At::mulR);
        // Clamped only after the multiplication, which can carry a time out of range: 3000 ms
        // times 2 ends at 4000.
        d.timeLms = juce::jlimit (1.0f, 4000.0f, left);
        d.timeRms = juce::jlimit (1.0f, 4000.0f, right);
    }
    {
        const UnitReader r { *this, context, FxType::reverb };
        auto& d = p.rev;
        using At = ReverbAt;
        TAVRIN_FX_READS (TAVRIN_FX_REVERB_PARAMS)
    }
    {
        const UnitReader r { *this, context, FxType::compressor };
        auto& d = p.comp;
        using At = CompressorAt;
        TAVRIN_FX_READS (TAVRIN_FX_COMPRESSOR_PARAMS)
    }
    {
        const UnitReader r { *this, context, FxType::limiter };
        auto& d = p.lim;
        using At = LimiterAt;
        TAVRIN_FX_READS (TAVRIN_FX_LIMITER_PARAMS)
    }
    {
        const UnitReader r { *this, context, FxType::bode };
        auto& d = p.bode;
        using At = BodeAt;
        // The shift line below scales the range by shift / 2000: a shift of 1000 with a range of
        // 500 gives 250 Hz.
        TAVRIN_FX_READS (TAVRIN_FX_BODE_PARAMS)
        d.shiftHz = r.mod (At::shift) / 2000.0f * r.mod (At::range);
        // The cap matters most for synced times, which grow as the tempo falls: one beat at 20 BPM
        // is 3000 ms and is cut to 1100.
        d.delayMs = juce::jmin (1100.0f, r.on (At::dlyBpm) ? syncedMs (r.mod (At::dlyBeat), secondsPerBeat)
                                                            : r.mod (At::delay));
    }
    {
        const UnitReader r { *this, context, FxType::utility };
        auto& d = p.util;
        using At = UtilityAt;
        TAVRIN_FX_READS (TAVRIN_FX_UTILITY_PARAMS)
    }
    // Other instances leave p.split at its defaults from the reset above.
    if (instanceZero)
    {
        auto& d = p.split;
        {
            const UnitReader r { *this, context, FxType::splitterLowHigh };
            using At = SplitterLowHighAt;
            TAVRIN_FX_READS (TAVRIN_FX_SPLITTER_LOW_HIGH_PARAMS)
        }
        {
            const UnitReader r { *this, context, FxType::splitterLowMidHigh };
            using At = SplitterLowMidHighAt;
            // The line after this table keeps the upper crossover at least a quarter above the
            // lower one: with the lower at 400 Hz, an upper setting of 300 becomes 500. It reads
            // d.lmhLowHz, so it must stay behind the table.
            TAVRIN_FX_READS (TAVRIN_FX_SPLITTER_LOW_MID_HIGH_PARAMS)
            d.lmhHighHz = juce::jmax (r.mod (At::high), 1.25f * d.lmhLowHz);
        }

        for (size_t kind = 0; kind < lanes.size(); ++kind)
        {
            // The smaller of the two sizes, so neither the cached lanes nor the record's slots are
            // overrun.
            const auto count = juce::jmin (lanes[kind].size(), d.laneGainDb[kind].size());
            for (size_t lane = 0; lane < count; ++lane)
            {
                // The gain follows modulation, while the bypass switch is read as it is set.
                d.laneGainDb[kind][lane] = TavrinAudioProcessor::modulatedValue (context, lanes[kind][lane].gain);
                d.laneBypass[kind][lane] = ParamRead::on (lanes[kind][lane].bypass);
            }
        }
    }
    {
        const UnitReader r { *this, context, FxType::convolve };
        auto& d = p.conv;
        using At = ConvolveAt;
        // The pre-delay line below works like the Bode delay, with its cap at 2000 ms applied to
        // synced and free times alike.
        TAVRIN_FX_READS (TAVRIN_FX_CONVOLVE_PARAMS)
        d.preDelayMs = juce::jmin (2000.0f, r.on (At::preBpm) ? syncedMs (r.mod (At::preBeat), secondsPerBeat)
                                                               : r.mod (At::preDly));

        // The response's settings are never modulated: a change rebuilds the response.
        auto& response = d.response;
        // Clamped to the sixteen values 0 to 15, so an entry outside them cannot reach the record.
        response.kind = juce::jlimit (0, 15, r.whole (At::ir));
        response.size = r.get (At::size).raw();
        response.tone = r.get (At::tone).raw();
        response.minimumPhase = r.on (At::minPhase);
        response.attack = r.get (At::attack).raw();
        response.decay = r.get (At::decay).raw();
        response.damp = r.get (At::damp).raw();
    }

    return p;
}

#undef TAVRIN_FX_READS
#undef TAVRIN_FX_READ
#undef TAVRIN_FX_READ_none
#undef TAVRIN_FX_READ_calc
#undef TAVRIN_FX_READ_rounded
#undef TAVRIN_FX_READ_on
#undef TAVRIN_FX_READ_index
#undef TAVRIN_FX_READ_mod

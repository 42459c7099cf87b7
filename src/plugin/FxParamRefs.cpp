#include "plugin/FxParamRefs.h"

#include "engine/tables/TempoTables.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"

namespace
{
    /** The position of a parameter among one type's cached entries (the registry's unit
        parameters), -1 when the type has no such parameter. [message] */
    int at (int type, const char* suffix)
    {
        const auto& unitParams = Fx::registry()[(size_t) type].unitParams;
        for (size_t i = 0; i < unitParams.size(); ++i)
            if (unitParams[i].suffix == suffix)
                return (int) i;

        jassertfalse; // every field the snapshot reads must exist in the catalogue
        return -1;
    }

    /** Where the snapshot finds each field, resolved once from the registry. */
    struct Fields
    {
        Fields()
            : dist { at (0, "Mode"), at (0, "FiltMode"), at (0, "KeyTrk"), at (0, "Drive"), at (0, "Mix"),
                     at (0, "FiltType"), at (0, "Freq"), at (0, "Q") },
              flt { at (1, "Type"), at (1, "BType"), at (1, "Routing"), at (1, "BOn"), at (1, "KeyTrk"),
                    at (1, "ACut"), at (1, "ARes"), at (1, "Drive"), at (1, "Var"), at (1, "Pan"),
                    at (1, "BCut"), at (1, "BRes"), at (1, "Mix") },
              eq { at (2, "LowType"), at (2, "HighType"), at (2, "LowFreq"), at (2, "LowQ"), at (2, "LowGain"),
                   at (2, "MidFreq"), at (2, "MidGain"), at (2, "MidQ"), at (2, "HighFreq"), at (2, "HighQ"),
                   at (2, "HighGain") },
              chor { at (3, "Bpm"), at (3, "Beat"), at (3, "Rate"), at (3, "Depth"), at (3, "Delay"),
                     at (3, "Delay2"), at (3, "Feedback"), at (3, "Filter"), at (3, "Mix"), at (3, "FiltHP") },
              flan { at (4, "Bpm"), at (4, "Beat"), at (4, "Rate"), at (4, "Depth"), at (4, "Feedback"),
                     at (4, "Phase"), at (4, "Mix") },
              phas { at (5, "Stages"), at (5, "Bpm"), at (5, "Beat"), at (5, "Rate"), at (5, "Depth"),
                     at (5, "Depth2"), at (5, "Freq"), at (5, "Feedback"), at (5, "Phase"), at (5, "Mix") },
              dim { at (6, "HypRate"), at (6, "HypDetune"), at (6, "HypMix"), at (6, "HypUnison"),
                    at (6, "HypRetrig"), at (6, "Size"), at (6, "Width"), at (6, "Mix") },
              dly { at (7, "Mode"), at (7, "Sync"), at (7, "Div"), at (7, "Time"), at (7, "MulL"), at (7, "Link"),
                    at (7, "DivR"), at (7, "TimeR"), at (7, "MulR"), at (7, "Feedback"), at (7, "Freq"),
                    at (7, "Q"), at (7, "Spread"), at (7, "Mod"), at (7, "Drive"), at (7, "Duck"), at (7, "Mix") },
              rev { at (8, "Type"), at (8, "Shape"), at (8, "Freeze"), at (8, "Size"), at (8, "Decay"),
                    at (8, "Feedback"), at (8, "PreDelay"), at (8, "ERSize"), at (8, "Diffusion"), at (8, "Diff2"),
                    at (8, "Damp"), at (8, "ModRate"), at (8, "Mod"), at (8, "LowCut"), at (8, "HighCut"),
                    at (8, "Width"), at (8, "Mix") },
              comp { at (9, "Mode"), at (9, "Thresh"), at (9, "Ratio"), at (9, "Attack"), at (9, "Release"),
                     at (9, "Makeup"), at (9, "Mix"), at (9, "XLow"), at (9, "Below"), at (9, "XHigh"),
                     at (9, "GainH"), at (9, "GainM"), at (9, "GainL") },
              lim { at (10, "Thresh"), at (10, "Release") },
              bode { at (11, "Shift"), at (11, "Range"), at (11, "Dir"), at (11, "Spread"), at (11, "DlyBpm"),
                     at (11, "DlyBeat"), at (11, "Delay"), at (11, "Feedback"), at (11, "Balance"),
                     at (11, "Blur"), at (11, "Mix"), at (11, "Mono"), at (11, "Retrig") },
              util { at (12, "HPF"), at (12, "LPF"), at (12, "BassFreq"), at (12, "Width"), at (12, "Pan"),
                     at (12, "Gain"), at (12, "Mix"), at (12, "MonoBass"), at (12, "InvL"), at (12, "InvR") },
              split { at (13, "Freq"), at (14, "Low"), at (14, "High") },
              conv { at (16, "PreBpm"), at (16, "PreBeat"), at (16, "PreDly"), at (16, "IrGain"), at (16, "Mix") }
        {
        }

        struct { int mode, filtMode, keyTrk, drive, mix, filtType, freq, q; } dist;
        struct { int type, bType, routing, bOn, keyTrk, aCut, aRes, drive, var, pan, bCut, bRes, mix; } flt;
        struct { int lowType, highType, lowFreq, lowQ, lowGain, midFreq, midGain, midQ, highFreq, highQ, highGain; } eq;
        struct { int bpm, beat, rate, depth, delay, delay2, feedback, filter, mix, filtHP; } chor;
        struct { int bpm, beat, rate, depth, feedback, phase, mix; } flan;
        struct { int stages, bpm, beat, rate, depth, depth2, freq, feedback, phase, mix; } phas;
        struct { int hypRate, hypDetune, hypMix, hypUnison, hypRetrig, size, width, mix; } dim;
        struct { int mode, sync, div, time, mulL, link, divR, timeR, mulR, feedback, freq, q, spread, mod, drive, duck, mix; } dly;
        struct { int type, shape, freeze, size, decay, feedback, preDelay, erSize, diffusion, diff2, damp, modRate, mod, lowCut, highCut, width, mix; } rev;
        struct { int mode, thresh, ratio, attack, release, makeup, mix, xLow, below, xHigh, gainH, gainM, gainL; } comp;
        struct { int thresh, release; } lim;
        struct { int shift, range, dir, spread, dlyBpm, dlyBeat, delay, feedback, balance, blur, mix, mono, retrig; } bode;
        struct { int hpf, lpf, bassFreq, width, pan, gain, mix, monoBass, invL, invR; } util;
        struct { int lhFreq, lmhLow, lmhHigh; } split;
        struct { int preBpm, preBeat, preDly, irGain, mix; } conv;
    };

    const Fields& fields()
    {
        static const Fields table;
        return table;
    }

    /** Reads one type's cached entries: raw, truncated, switched or modulated. */
    struct UnitReader
    {
        const FxParamRefs& refs;
        TavrinAudioProcessor::ModContext context;
        int type;

        float raw (int index) const noexcept  { return refs.get (type, index).raw(); }
        int whole (int index) const noexcept  { return refs.get (type, index).index(); }
        bool on (int index) const noexcept    { return refs.get (type, index).on(); }
        float mod (int index) const noexcept  { return TavrinAudioProcessor::modulatedValue (context, refs.get (type, index)); }
    };

    /** A tempo-synced rate in cycles per second from a "Beat" note-division index. */
    float syncedRateHz (float beatIndex, double secondsPerBeat) noexcept
    {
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
        return (float) (secondsPerBeat * syncDivisionBeats (juce::jlimit (0, 14, division)) * 1000.0);
    }

    constexpr int phaserPoles[] { 4, 6, 8, 12 };
}

//==============================================================================
FxParamRefs::FxParamRefs()
{
    fields();
}

Fx::Params& FxParamRefs::snapshot (Fx::Params& p, const TavrinAudioProcessor* processor, bool modulationActive,
                                   double tempoBpm, float keyTrackHz, int noteOnCount) const noexcept
{
    p = Fx::Params();
    p.keyTrackHz = keyTrackHz;
    p.noteOnCount = noteOnCount;

    for (size_t t = 0; t < on.size(); ++t)
        p.on[t] = ParamRead::on (on[t]);

    const TavrinAudioProcessor::ModContext context { processor, modulationActive };
    const auto secondsPerBeat = 60.0 / juce::jmax (tempoBpm, 20.0);
    const auto& f = fields();

    {
        const UnitReader r { *this, context, 0 };
        auto& d = p.dist;
        d.mode = r.whole (f.dist.mode);
        d.filtMode = r.whole (f.dist.filtMode);
        d.keyTrk = r.on (f.dist.keyTrk);
        d.drive = r.mod (f.dist.drive);
        d.mix = r.mod (f.dist.mix);
        d.filtType = r.mod (f.dist.filtType);
        d.freqHz = r.mod (f.dist.freq);
        d.q = r.mod (f.dist.q);
    }
    {
        const UnitReader r { *this, context, 1 };
        auto& d = p.flt;
        d.type = r.whole (f.flt.type);
        d.bType = r.whole (f.flt.bType);
        d.routing = r.whole (f.flt.routing);
        d.bOn = r.on (f.flt.bOn);
        d.keyTrk = r.on (f.flt.keyTrk);
        d.aCutHz = r.mod (f.flt.aCut);
        d.aRes = r.mod (f.flt.aRes);
        d.drive = r.mod (f.flt.drive);
        d.var = r.mod (f.flt.var);
        d.pan = r.mod (f.flt.pan);
        d.bCutHz = r.mod (f.flt.bCut);
        d.bRes = r.mod (f.flt.bRes);
        d.mix = r.mod (f.flt.mix);
    }
    {
        const UnitReader r { *this, context, 2 };
        auto& d = p.eq;
        d.lowType = r.whole (f.eq.lowType);
        d.highType = r.whole (f.eq.highType);
        d.lowFreqHz = r.mod (f.eq.lowFreq);
        d.lowQ = r.mod (f.eq.lowQ);
        d.lowGainDb = r.mod (f.eq.lowGain);
        d.midFreqHz = r.mod (f.eq.midFreq);
        d.midGainDb = r.mod (f.eq.midGain);
        d.midQ = r.mod (f.eq.midQ);
        d.highFreqHz = r.mod (f.eq.highFreq);
        d.highQ = r.mod (f.eq.highQ);
        d.highGainDb = r.mod (f.eq.highGain);
    }
    {
        const UnitReader r { *this, context, 3 };
        auto& d = p.chor;
        d.rateHz = r.on (f.chor.bpm) ? syncedRateHz (r.mod (f.chor.beat), secondsPerBeat) : r.mod (f.chor.rate);
        d.depth = r.mod (f.chor.depth);
        d.delayMs = r.mod (f.chor.delay);
        d.delay2Ms = r.mod (f.chor.delay2);
        d.feedback = r.mod (f.chor.feedback);
        d.filterHz = r.mod (f.chor.filter);
        d.mix = r.mod (f.chor.mix);
        d.filtHP = r.on (f.chor.filtHP);
    }
    {
        const UnitReader r { *this, context, 4 };
        auto& d = p.flan;
        d.rateHz = r.on (f.flan.bpm) ? syncedRateHz (r.mod (f.flan.beat), secondsPerBeat) : r.mod (f.flan.rate);
        d.depth = r.mod (f.flan.depth);
        d.feedback = r.mod (f.flan.feedback);
        d.phase = r.mod (f.flan.phase);
        d.mix = r.mod (f.flan.mix);
    }
    {
        const UnitReader r { *this, context, 5 };
        auto& d = p.phas;
        d.poles = phaserPoles[juce::jlimit (0, 3, r.whole (f.phas.stages))];
        d.rateHz = r.on (f.phas.bpm) ? syncedRateHz (r.mod (f.phas.beat), secondsPerBeat) : r.mod (f.phas.rate);
        d.depth = r.mod (f.phas.depth);
        d.depth2 = r.mod (f.phas.depth2);
        d.freqHz = r.mod (f.phas.freq);
        d.feedback = r.mod (f.phas.feedback);
        d.phase = r.mod (f.phas.phase);
        d.mix = r.mod (f.phas.mix);
    }
    {
        const UnitReader r { *this, context, 6 };
        auto& d = p.dim;
        d.hypRateHz = r.mod (f.dim.hypRate);
        d.hypDetune = r.mod (f.dim.hypDetune);
        d.hypMix = r.mod (f.dim.hypMix);
        d.hypUnison = juce::roundToInt (r.mod (f.dim.hypUnison));
        d.hypRetrig = r.on (f.dim.hypRetrig);
        d.size = r.mod (f.dim.size);
        d.width = r.mod (f.dim.width);
        d.mix = r.mod (f.dim.mix);
    }
    {
        const UnitReader r { *this, context, 7 };
        auto& d = p.dly;
        const auto sync = r.on (f.dly.sync);
        const auto left = (sync ? divisionMs (r.whole (f.dly.div), secondsPerBeat) : r.mod (f.dly.time)) * r.mod (f.dly.mulL);
        const auto right = r.on (f.dly.link)
                             ? left
                             : (sync ? divisionMs (r.whole (f.dly.divR), secondsPerBeat) : r.mod (f.dly.timeR)) * r.mod (f.dly.mulR);
        d.mode = r.whole (f.dly.mode);
        d.timeLms = juce::jlimit (1.0f, 4000.0f, left);
        d.timeRms = juce::jlimit (1.0f, 4000.0f, right);
        d.feedback = r.mod (f.dly.feedback);
        d.freqHz = r.mod (f.dly.freq);
        d.q = r.mod (f.dly.q);
        d.spread = r.mod (f.dly.spread);
        d.mod = r.mod (f.dly.mod);
        d.drive = r.mod (f.dly.drive);
        d.duck = r.mod (f.dly.duck);
        d.mix = r.mod (f.dly.mix);
    }
    {
        const UnitReader r { *this, context, 8 };
        auto& d = p.rev;
        d.type = r.whole (f.rev.type);
        d.shape = r.whole (f.rev.shape);
        d.freeze = r.on (f.rev.freeze);
        d.size = r.mod (f.rev.size);
        d.decaySeconds = r.mod (f.rev.decay);
        d.feedback = r.mod (f.rev.feedback);
        d.preDelayMs = r.mod (f.rev.preDelay);
        d.erSize = r.mod (f.rev.erSize);
        d.diffusion = r.mod (f.rev.diffusion);
        d.diff2 = r.mod (f.rev.diff2);
        d.damp = r.mod (f.rev.damp);
        d.modRateHz = r.mod (f.rev.modRate);
        d.mod = r.mod (f.rev.mod);
        d.lowCutHz = r.mod (f.rev.lowCut);
        d.highCutHz = r.mod (f.rev.highCut);
        d.width = r.mod (f.rev.width);
        d.mix = r.mod (f.rev.mix);
    }
    {
        const UnitReader r { *this, context, 9 };
        auto& d = p.comp;
        d.mode = r.whole (f.comp.mode);
        d.threshDb = r.mod (f.comp.thresh);
        d.ratio = r.mod (f.comp.ratio);
        d.attackMs = r.mod (f.comp.attack);
        d.releaseMs = r.mod (f.comp.release);
        d.makeupDb = r.mod (f.comp.makeup);
        d.mix = r.mod (f.comp.mix);
        d.xLowHz = r.mod (f.comp.xLow);
        d.below = r.mod (f.comp.below);
        d.xHighHz = r.mod (f.comp.xHigh);
        d.gainHDb = r.mod (f.comp.gainH);
        d.gainMDb = r.mod (f.comp.gainM);
        d.gainLDb = r.mod (f.comp.gainL);
    }
    {
        const UnitReader r { *this, context, 10 };
        p.lim.threshDb = r.mod (f.lim.thresh);
        p.lim.releaseMs = r.mod (f.lim.release);
    }
    {
        const UnitReader r { *this, context, 11 };
        auto& d = p.bode;
        d.shiftHz = r.mod (f.bode.shift) / 2000.0f * r.mod (f.bode.range);
        d.dir = r.mod (f.bode.dir);
        d.spread = r.mod (f.bode.spread);
        d.delayMs = juce::jmin (1100.0f, r.on (f.bode.dlyBpm) ? syncedMs (r.mod (f.bode.dlyBeat), secondsPerBeat)
                                                               : r.mod (f.bode.delay));
        d.feedback = r.mod (f.bode.feedback);
        d.balance = r.mod (f.bode.balance);
        d.blur = r.mod (f.bode.blur);
        d.mix = r.mod (f.bode.mix);
        d.mono = r.on (f.bode.mono);
        d.retrig = r.on (f.bode.retrig);
    }
    {
        const UnitReader r { *this, context, 12 };
        auto& d = p.util;
        d.hpfHz = r.mod (f.util.hpf);
        d.lpfHz = r.mod (f.util.lpf);
        d.bassFreqHz = r.mod (f.util.bassFreq);
        d.width = r.mod (f.util.width);
        d.pan = r.mod (f.util.pan);
        d.gainDb = r.mod (f.util.gain);
        d.mix = r.mod (f.util.mix);
        d.monoBass = r.on (f.util.monoBass);
        d.invL = r.on (f.util.invL);
        d.invR = r.on (f.util.invR);
    }
    if (instanceZero)
    {
        auto& d = p.split;
        d.lhFreqHz = UnitReader { *this, context, 13 }.mod (f.split.lhFreq);
        d.lmhLowHz = UnitReader { *this, context, 14 }.mod (f.split.lmhLow);
        d.lmhHighHz = juce::jmax (UnitReader { *this, context, 14 }.mod (f.split.lmhHigh), 1.25f * d.lmhLowHz);

        for (size_t kind = 0; kind < lanes.size(); ++kind)
        {
            const auto count = juce::jmin (lanes[kind].size(), d.laneGainDb[kind].size());
            for (size_t lane = 0; lane < count; ++lane)
            {
                d.laneGainDb[kind][lane] = TavrinAudioProcessor::modulatedValue (context, lanes[kind][lane].gain);
                d.laneBypass[kind][lane] = ParamRead::on (lanes[kind][lane].bypass);
            }
        }
    }
    {
        const UnitReader r { *this, context, 16 };
        auto& d = p.conv;
        d.preDelayMs = juce::jmin (2000.0f, r.on (f.conv.preBpm) ? syncedMs (r.mod (f.conv.preBeat), secondsPerBeat)
                                                                  : r.mod (f.conv.preDly));
        d.irGainDb = r.mod (f.conv.irGain);
        d.mix = r.mod (f.conv.mix);
    }

    return p;
}

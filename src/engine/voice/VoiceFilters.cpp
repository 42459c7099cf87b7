#include "engine/voice/VoiceFilters.h"

#include "engine/CachePrefetch.h"
#include "engine/EngineState.h"
#include "engine/filter/FilterCutoff.h"
#include "engine/VoiceParamRefs.h"

VoiceFilters::VoiceFilters (const VoiceParamRefs& parameters, const EngineState& engineState) noexcept
    : params (parameters), engine (engineState)
{
    envelope.setSampleRate (44100.0);
    envelope.setParameters ({ 0.1f, 0.1f, 1.0f, 0.1f });
}

void VoiceFilters::prepare (double sampleRate)
{
    globalCutoffBase = -1.0f; // coefficients depend on the rate
    envelope.setSampleRate (sampleRate);
    for (auto& lane : lanes)
        lane.filter.prepare (sampleRate);
}

void VoiceFilters::startFromIdle (bool globalOn) noexcept
{
    globalFilter.reset();
    globalOnSmoother = globalOn ? 1.0f : 0.0f;
    // A filter runs only while on; one that has not run since its last reset (off, or
    // on for no sample) is as the reset left it.
    for (size_t k = 0; k < lanes.size(); ++k)
    {
        auto& lane = lanes[k];
        if (lane.historyWrite != runAtReset[k])
            lane.filter.reset();
        runAtReset[k] = lane.historyWrite;
    }
    cutoffRampsPrimed = false;
}

void VoiceFilters::setupLanes (const SetupInputs& in, const VoiceReads& voice) noexcept
{
    auto& fm = plan;
    const auto planKept = in.planKept;
    if (! planKept)
        fm = {};
    // What a filter reads stays as the last sub-block read it while nothing it comes from moved.
    const auto filtersKept = kept (readsSerial, in);
    readsSerial = in.serial;
    // A kept plan with both filters off has nothing to read or ramp.
    for (size_t k = 0; k < fm.size() && ! (planKept && ! fm[0].on && ! fm[1].on); ++k)
    {
        const auto& p = params.filter[k];
        auto& f = fm[k];
        auto& r = reads[k];
        if (! filtersKept)
        {
            r.on = ParamRead::on (p.on);
            if (r.on)
            {
                const auto inA = ParamRead::on (p.inA), inB = ParamRead::on (p.inB);
                const auto bit = [] (bool on, int source) { return on ? 1 << source : 0; };
                r.inputs = bit (inA, sourceA) | bit (inB, sourceB) | bit (ParamRead::on (p.inC), sourceC)
                           | bit (ParamRead::on (p.inSub), sourceSub) | bit (ParamRead::on (p.inN), sourceNoise)
                           | bit (inA && inB, sourceRing); // the ring when both A and B feed it
                r.out = ParamRead::index (p.out);
                r.mix = modulated (in.matrix, p.mix);
                r.level = modulated (in.matrix, p.level);
                r.send1 = modulated (in.matrix, p.send1);
                r.send2 = modulated (in.matrix, p.send2);

                // The pan law, its cosine and sine kept in memo.
                const auto theta = (juce::jlimit (-1.0f, 1.0f, modulated (in.matrix, p.pan)) + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
                const auto [c, sn] = panMemos[k] (theta, [] (float x) { return CosSin { std::cos (x), std::sin (x) }; });
                r.panLeft = juce::MathConstants<float>::sqrt2 * c;
                r.panRight = juce::MathConstants<float>::sqrt2 * sn;

                const auto keyRatio = ParamRead::on (p.key)
                    ? keyMemos[k] (FilterCutoff::keyOctaves (voice.keyPitch()), [] (float x) { return std::exp2 (x); })
                    : 1.0f;
                r.cutoff = FilterCutoff::voice (modulated (in.matrix, p.cutoff), in.ctlCutoff, keyRatio);

                r.resonance = modulated (in.matrix, p.res);
                r.drive = modulated (in.matrix, p.drive);
                r.var = modulated (in.matrix, p.var);
                r.type = ParamRead::index (p.type);
            }
        }

        if (! planKept)
            f.on = r.on;
        if (! f.on)
            continue;

        if (! planKept)
        {
            f.inputs = r.inputs;
            f.out = r.out;
            f.mix = r.mix;
            f.level = r.level;
            f.send1 = r.send1;
            f.send2 = r.send2;
            f.panLeft = r.panLeft;
            f.panRight = r.panRight;
            f.resonance = r.resonance;
            f.drive = r.drive;
            f.var = r.var;
            f.type = r.type;
        }
        auto& lane = lanes[k];
        lane.counter = 0;
        // The cutoff's ramp over the sub-block, from where the last one ended (a fresh
        // ramp starts at its target).
        if (! cutoffRampsPrimed)
            lane.cutoffMemory = r.cutoff;
        f.cutoffStart = lane.cutoffMemory;
        f.cutoffStep = (r.cutoff - f.cutoffStart) * in.inverseN;
        lane.cutoffMemory = r.cutoff;
    }
    cutoffRampsPrimed = true;

    // f2 has no serial output; f1 into f2 only when f2 runs.
    if (! planKept)
    {
        if (fm[1].out == 5 || fm[1].out > 5)
            fm[1].out = 0;
        if (fm[0].out > 5 || (fm[0].out == 5 && ! fm[1].on))
            fm[0].out = 0;
        serialRoute = fm[0].on && fm[1].on && fm[0].out == 5;
    }
}

void VoiceFilters::readGlobal (const SetupInputs& in) noexcept
{
    auto& r = globalReads;
    r.cutoff = modulated (in.matrix, params.fltCutoff);
    r.reso = modulated (in.matrix, params.fltReso);
    r.drive = modulated (in.matrix, params.fltDrive);
    r.envAmount = modulated (in.matrix, params.fltEnvAmt);
    r.keyTrack = modulated (in.matrix, params.fltKeyTrack);
}

void VoiceFilters::makeGlobalPlan (const SetupInputs& in) noexcept
{
    const auto& r = globalReads;
    auto& g = globalPlan;
    g.on = ParamRead::on (params.fltOn);
    g.cutoff = FilterCutoff::voice (r.cutoff, in.ctlCutoff, 1.0f);
    g.resonance = juce::jlimit (0.0f, 1.0f, r.reso);
    const auto drive = r.drive;
    g.envAmount = r.envAmount;
    g.keyOffset = r.keyTrack * (float) (in.note - 60) / 12.0f;
    g.driveGain = 1.0f + 8.0f * drive;
    g.driveMakeUp = 1.0f - 0.45f * drive;
    g.useDrive = drive > 0.001f && g.on;
    g.type = ParamRead::index (params.fltType);
    g.target = g.on ? 1.0f : 0.0f;
}

void VoiceFilters::prefetchNoteStart() const noexcept
{
    // The filters that are on (a note start resets them and the block runs them); of one
    // that is off, only whether it needs a reset. Then the envelope, the smoother, the reset
    // counts and the global filter.
    for (size_t k = 0; k < lanes.size(); ++k)
    {
        const auto& lane = lanes[k];
        if (ParamRead::on (params.filter[k].on))
            lane.filter.prefetchNoteStart();
        CachePrefetch::object (lane.historyWrite);
    }
    CachePrefetch::span (&envelopeLevel, &readsSerial);
}

void VoiceFilters::prefetchFirstRender() const noexcept
{
    // The cutoff ramps and the next outputs of the history of the filters that are on, and
    // the set-up's settings, reads and memos and the read-outs.
    constexpr size_t historyLength = 1024, historyBlock = 64;
    for (size_t k = 0; k < lanes.size(); ++k)
    {
        const auto& lane = lanes[k];
        if (ParamRead::on (params.filter[k].on))
        {
            CachePrefetch::span (&lane.cutoffMemory, &lane.history);
            CachePrefetch::bytes (lane.history.data() + (lane.historyWrite & (historyLength - 1)), historyBlock * sizeof (float));
        }
    }
    CachePrefetch::span (&readsSerial, &outputs + 1);
}

/*
 * Turns the short calls of a sound recipe into the state of one processor: parameters, modulation
 * slots, macro names, LFO shapes, effect units and sequencer steps. Parameter values pass through
 * set, and modulation through mod; both quietly skip an id they cannot find. The larger helpers
 * claim fixed parts of the patch: fm takes oscillators 0 and 1 and the second envelope, partial
 * takes oscillator 2 and the third envelope, vibrato takes LFO 0. Parameters are overwritten by
 * later calls, so a recipe that uses such a part twice keeps the last values.
 */
#include "factory/FactorySoundBuilder.h"

#include "engine/mod/ModShape.h"
#include "engine/tables/TempoTables.h"
#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/racks/FxRackState.h"
#include "sequencer/step/StepSequencer.h"

#include <cmath>

namespace
{
    /** Macro index 0..3 is source 36..39; 4..7 skip Random and Seq Mod (40, 41). */
    int macroSource (int index) noexcept { return index < 4 ? 36 + index : 38 + index; }

    // Lets fx be called again for an effect that is already there without adding a second unit.
    bool rackHolds (const Fx::Rack& rack, int type)
    {
        // Instance 0 is the one whose parameters fx sets, so another instance of the same type
        // does not count as a match.
        const Fx::Slot wanted { type, 0 };
        for (const auto& unit : rack)
        {
            if (unit.slot == wanted)
                return true;
            // A unit can carry lanes with slots of their own; an effect nested in one counts as
            // present.
            for (const auto& lane : unit.lanes)
                for (const auto& slot : lane)
                    if (slot == wanted)
                        return true;
        }
        return false;
    }
}

// Ratio 1 gives 0, 2 gives 12 and 0.5 gives -12. The ratio must be above 0: the logarithm of 0 is
// minus infinity and that of a negative number is NaN.
float ratioToSemis (float ratio) noexcept
{
    return 12.0f * std::log2 (ratio);
}

//==============================================================================
void B::set (const juce::String& id, float value) const
{
    // An unknown id changes nothing and reports nothing, so a misspelt one shows only as a setting
    // missing from the sound.
    auto* parameter = proc->apvts.getParameter (id);
    if (parameter == nullptr)
        return;

    // The value arrives in the parameter's own units. It is first moved to the nearest legal step
    // within the range, then normalised, because setValueNotifyingHost expects 0..1.
    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
}

// Since a duplicate pair is refused, a second call with the same source and destination does not
// change the amount of the first.
void B::mod (int source, const juce::String& destinationId, float amount) const
{
    const auto destination = proc->modMatrix().findDestination (destinationId);
    if (destination < 0)
        return;

    // A refusal (duplicate pair, full list, a macro on itself) just leaves the slot out.
    [[maybe_unused]] const auto added = proc->modMatrix().addSlot (source, destination, amount);
}

// index counts from 0 while the stored name counts from 1: index 4 uses source 42 and writes
// "macroName5".
void B::macro (int index, const juce::String& name, const juce::String& destinationId, float amount) const
{
    mod (macroSource (index), destinationId, amount);

    // Written even when mod added no slot, so the macro keeps its label either way.
    proc->patchState().setProperty ("macroName" + juce::String (index + 1), name);
}

//==============================================================================
void B::osc (int index, int table, float position, float level, int octave, int semitone) const
{
    // Type 0 is the source that plays the table chosen below. Coarse, fine and unison are left
    // alone, so callers can set them separately.
    set (oscId (index, ParamSuffix::Osc::on), 1.0f);
    set (oscId (index, ParamSuffix::Osc::type), 0.0f);
    set (oscId (index, ParamSuffix::Osc::table), (float) table);
    set (oscId (index, ParamSuffix::Osc::pos), position);
    set (oscId (index, ParamSuffix::Osc::level), level);
    set (oscId (index, ParamSuffix::Osc::oct), (float) octave);
    set (oscId (index, ParamSuffix::Osc::semi), (float) semitone);
}

void B::unison (int index, int voices, float detune, float blend, float width) const
{
    set (oscId (index, ParamSuffix::Osc::uniVoices), (float) voices);
    set (oscId (index, ParamSuffix::Osc::uniDetune), detune);
    set (oscId (index, ParamSuffix::Osc::uniBlend), blend);
    set (oscId (index, ParamSuffix::Osc::uniWidth), width);
}

// Also switches the filter on. The four envelope values belong to the filter's own envelope,
// separate from env1 and env2.
void B::filter (int type, float cutoffHz, float resonance, float envAmount,
                float attackS, float decayS, float sustain, float releaseS) const
{
    set (ParamIds::fltOn.getParamID(), 1.0f);
    set (ParamIds::fltType.getParamID(), (float) type);
    set (ParamIds::fltCutoff.getParamID(), cutoffHz);
    set (ParamIds::fltReso.getParamID(), resonance);
    set (ParamIds::fltEnvAmt.getParamID(), envAmount);
    set (ParamIds::fltA.getParamID(), attackS);
    set (ParamIds::fltD.getParamID(), decayS);
    set (ParamIds::fltS.getParamID(), sustain);
    set (ParamIds::fltR.getParamID(), releaseS);
}

void B::env1 (float attackS, float decayS, float sustain, float releaseS) const
{
    set (envId (0, ParamSuffix::Env::a), attackS);
    set (envId (0, ParamSuffix::Env::d), decayS);
    set (envId (0, ParamSuffix::Env::s), sustain);
    set (envId (0, ParamSuffix::Env::r), releaseS);
    // Hold is cleared here so that decay follows the attack at once; env2 leaves hold as it is.
    set (envId (0, ParamSuffix::Env::h), 0.0f);
}

void B::env2 (float attackS, float decayS, float sustain, float releaseS) const
{
    set (envId (1, ParamSuffix::Env::a), attackS);
    set (envId (1, ParamSuffix::Env::d), decayS);
    set (envId (1, ParamSuffix::Env::s), sustain);
    set (envId (1, ParamSuffix::Env::r), releaseS);
}

//==============================================================================
void B::lfoRate (int index, float rateHz, int mode) const
{
    // Sync goes off so that the rate in Hz is the one that counts.
    set (lfoId (index, ParamSuffix::Lfo::sync), 0.0f);
    set (lfoId (index, ParamSuffix::Lfo::rate), rateHz);
    set (lfoId (index, ParamSuffix::Lfo::mode), (float) mode);
}

void B::lfoSync (int index, int division, int mode) const
{
    set (lfoId (index, ParamSuffix::Lfo::sync), 1.0f);
    set (lfoId (index, ParamSuffix::Lfo::div), (float) division);

    // The division's own length picks the nearest rate of the finer sync list, so the
    // LFO runs at that length whichever of the two the engine reads.
    const auto beatIndex = syncRateIndexForBeats (syncDivisionBeats (division));
    // A straight division clears both flags below, a triplet sets only the first and a dotted one
    // only the second.
    const auto kind = syncRateTable()[(size_t) beatIndex].kind;
    set (lfoId (index, ParamSuffix::Lfo::beat), (float) beatIndex);
    set (lfoId (index, ParamSuffix::Lfo::trip), kind == SyncRate::triplet ? 1.0f : 0.0f);
    set (lfoId (index, ParamSuffix::Lfo::dot), kind == SyncRate::dotted ? 1.0f : 0.0f);
    set (lfoId (index, ParamSuffix::Lfo::mode), (float) mode);
}

void B::lfoShape (int index, int preset) const
{
    // The random shapes draw from a generator seeded by the slot and the shape, so that a
    // factory sound comes out the same on every machine and every build of the library.
    juce::Random random (0x5eed + 64 * (juce::int64) index + preset);
    // Slot 1 with preset 3 seeds 0x5eed + 64 + 3. Seeds stay distinct between slots while preset
    // numbers are below 64.
    proc->lfoShapes().setShape (index, Mod::shapePreset (preset, random));
}

void B::fx (const char* shortId, std::initializer_list<FxPair> pairs) const
{
    const auto& registry = Fx::registry();
    int type = -1;
    for (int t = 0; t < (int) registry.size() && type < 0; ++t)
        if (registry[(size_t) t].shortId == shortId)
            type = t;

    // Leaves before the rack or a parameter is touched when no registered effect has this short
    // id.
    if (type < 0)
        return;

    // A full rack refuses the unit; the instance-0 parameters exist regardless.
    if (! rackHolds (proc->fxRackState().getFxRack (0), type))
        proc->fxRackState().addFxUnit (0, type, -1, 0);

    // Only the named parameters change; the effect's others keep their values, also on a repeated
    // call.
    for (const auto& [name, value] : pairs)
        set (Fx::paramId (type, name, 0, 0), value);
}

//==============================================================================
void B::vibrato (float rateHz, float depth, float delayS) const
{
    lfoShape (0, 0);
    lfoRate (0, rateHz, 1);
    set (lfoId (0, ParamSuffix::Lfo::delay), delayS);
    set (lfoId (0, ParamSuffix::Lfo::rise), 0.4f);
    // Only oscillator 0 is bent; the other oscillators hold their pitch.
    mod (0, oscId (0, ParamSuffix::Osc::fine), depth);
}

void B::monoGlide (float timeS) const
{
    set (ParamIds::voiceMono.getParamID(), 1.0f);
    set (ParamIds::voiceLegato.getParamID(), 1.0f);
    set (ParamIds::portaTime.getParamID(), timeS);
}

void B::steps (std::initializer_list<int> values, float velocity) const
{
    // The recipes' rest constant has to be this same number.
    constexpr int rest = -99;
    auto& stored = proc->getStepSequencer().steps;
    int i = 0;
    for (const auto value : values)
    {
        if (i < (int) stored.size())
        {
            auto& step = stored[(size_t) i];
            step.on.exchange (value == rest ? 0 : 1);
            // The rest test comes before the limit, which would otherwise turn -99 into a pitch of
            // -24.
            step.pitch.exchange (value == rest ? 0 : juce::jlimit (-24, 24, value));
            step.velocity.exchange (juce::jlimit (0.0f, 1.0f, velocity));
            // A rising ramp over the pattern: step 0 stores 0, step 5 a third, step 15 and later
            // ones 1.
            step.modulation.exchange (juce::jlimit (0.0f, 1.0f, (float) i / 15.0f));
        }
        ++i;
    }

    // Called after the loop, so that the complete new pattern is stored.
    proc->storeSeqSteps();
    set (ParamIds::seqSteps.getParamID(), (float) values.size());
}

void B::partial (float ratio, float amount, float decayS, float sustain) const
{
    // Level 0 keeps the oscillator silent by itself; it is heard as the third envelope raises the
    // level through source 17, up to amount.
    osc (2, 0, 0.0f, 0.0f, 0, 0);
    set (oscId (2, ParamSuffix::Osc::coarse), ratioToSemis (ratio));
    set (envId (2, ParamSuffix::Env::a), 0.0f);
    set (envId (2, ParamSuffix::Env::h), 0.0f);
    set (envId (2, ParamSuffix::Env::d), decayS);
    set (envId (2, ParamSuffix::Env::s), sustain);
    // Release repeats the decay time, so a released partial dies away at a similar pace.
    set (envId (2, ParamSuffix::Env::r), decayS);
    mod (17, oscId (2, ParamSuffix::Osc::level), amount);
}

// Oscillator 0 is the carrier and oscillator 1 the modulator, kept at level 0 so it is not heard
// directly. The amplitude envelope is not set here: the recipe calls env1 for it.
void B::fm (float modRatio, float amount, float envAmount, float attackS, float decayS,
            float sustain, float releaseS, float velAmount, float carrierRatio) const
{
    osc (0, 0, 0.0f, 0.8f, 0, 0);
    set (oscId (0, ParamSuffix::Osc::coarse), ratioToSemis (carrierRatio));
    osc (1, 0, 0.0f, 0.0f, 0, 0);
    set (oscId (1, ParamSuffix::Osc::coarse), ratioToSemis (modRatio * carrierRatio));
    set (ParamIds::fmAmount.getParamID(), amount);
    env2 (attackS, decayS, sustain, releaseS);
    // Needed because env2 does not touch hold, and a leftover one would delay the fall in
    // brightness.
    set (envId (1, ParamSuffix::Env::h), 0.0f);

    // Source 16 is the envelope set just above. A zero amount adds no slot, which saves room in
    // the limited modulation list.
    if (envAmount != 0.0f)
        mod (16, ParamIds::fmAmount.getParamID(), envAmount);
    if (velAmount != 0.0f)
        mod (32, ParamIds::fmAmount.getParamID(), velAmount);
}

/*
 * Holds the engine's settings as values the audio block can read without the patch lock, and
 * mirrors them in the patch state. Most setters write the live value first and then the property
 * under the patch lock; a restore runs the other way, from properties to live values. The "glb"
 * values are read back only by applyGlobals, which restorePart does not call. On the audio side
 * setBlockScales has to run before publish for the engine to get that block's time scales. The
 * voice-control record crosses to the audio side as a copy made under a spin flag.
 */
#include "plugin/settings/EngineSettings.h"

#include "params/ParamIds.h"
#include "plugin/OscCurveServices.h"
#include "platform/GlobalPrefs.h"

#include <cmath>

namespace
{
    // Clamps to 0.1..10, snaps to the parameter's own range and sends the host the normalised
    // value; an unknown id is ignored. Callers replace non-finite values first, because jlimit
    // lets a NaN through.
    void setScaleParameter (juce::AudioProcessorValueTreeState& apvts, const juce::String& id, float value)
    {
        if (auto* parameter = apvts.getParameter (id))
        {
            const auto& range = parameter->getNormalisableRange();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (range.snapToLegalValue (juce::jlimit (0.1f, 10.0f, value))));
        }
    }

    // The finite test comes first: jlimit would pass a NaN on and turn infinity into 480. So 500
    // gives 480, but NaN and infinity give 440.
    double clampedA4 (double hz) noexcept
    {
        return std::isfinite (hz) ? juce::jlimit (400.0, 480.0, hz) : 440.0;
    }
}

EngineSettings::EngineSettings (juce::AudioProcessorValueTreeState& state, PatchState& sharedState)
    : apvts (state), patchState (sharedState)
{
    // Starts from the global preference, the same fallback applyGlobals uses when the state has no
    // "glbMpe".
    glbMpe.store (GlobalPrefs::get().prefMpeDefault);
}

//==============================================================================
void EngineSettings::setEnvelopeOption (int envelope, int bit, bool on)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends.
    if ((unsigned) envelope >= (unsigned) envelopeOptions.size())
        return;

    auto& options = envelopeOptions[(size_t) envelope];
    // Masking to five bits keeps the shift below 32: bit 33 addresses bit 1, and -1 addresses bit
    // 31.
    const auto value = (int) (1u << ((unsigned) bit & 31u));
    const auto mask = on ? (options.load() | value) : (options.load() & ~value);
    options.exchange (mask);

    const auto lock = patchState.hold();
    // A missing property reads back as 0 in restoreEnvelopeOptions, so an all-clear mask needs no
    // entry.
    if (mask != 0)
        patchState.setProperty (envelopeOptionsKey (envelope), mask);
    else
        patchState.removeProperty (envelopeOptionsKey (envelope));
}

bool EngineSettings::hasEnvelopeOption (int envelope, int bit) const noexcept
{
    if ((unsigned) envelope >= (unsigned) envelopeOptions.size())
        return false;
    return (envelopeOptions[(size_t) envelope].load() & (int) (1u << ((unsigned) bit & 31u))) != 0;
}

void EngineSettings::restoreEnvelopeOptions()
{
    for (size_t e = 0; e < envelopeOptions.size(); ++e)
        envelopeOptions[e].exchange ((int) apvts.state.getProperty (envelopeOptionsKey ((int) e), 0));
}

//==============================================================================
void EngineSettings::setMpeEnabled (bool on)
{
    glbMpe.store (on);
    const auto lock = patchState.hold();
    patchState.setProperty ("glbMpe", on);
}

void EngineSettings::setMpeBendRange (int semitones)
{
    glbMpeRange.store (juce::jlimit (1, 96, semitones));
    const auto lock = patchState.hold();
    // Saves the value read back from the atomic, so the state holds the clamped one: a request for
    // 120 is stored as 96.
    patchState.setProperty ("glbMpeRange", glbMpeRange.load());
}

void EngineSettings::setNoteExpressionMode (int mode)
{
    glbNoteExp.store (juce::jlimit (0, 3, mode));
    const auto lock = patchState.hold();
    patchState.setProperty ("glbNoteExp", glbNoteExp.load());
}

void EngineSettings::setQuality (int quality)
{
    engQuality.store (juce::jlimit (0, 2, quality));
    const auto lock = patchState.hold();
    patchState.setProperty ("engQuality", engQuality.load());
}

void EngineSettings::setA4 (double hz)
{
    engA4.store (clampedA4 (hz));
    const auto lock = patchState.hold();
    patchState.setProperty ("engA4", engA4.load());
}

void EngineSettings::setClassicMode (bool on)
{
    engClassic.store (on);
    const auto lock = patchState.hold();
    patchState.setProperty ("engClassic", on);
}

void EngineSettings::setNoSmoothing (bool on)
{
    engNoSmooth.store (on);
    const auto lock = patchState.hold();
    patchState.setProperty ("engNoSmooth", on);
}

void EngineSettings::setLfoRateOption (bool on)
{
    engLfoRate.store (on);
    const auto lock = patchState.hold();
    patchState.setProperty ("engLfoRate", on);
}

void EngineSettings::setLfoScale (float scale)
{
    // This scale is a host parameter, so no property is written here, and getLfoScale changes only
    // once setBlockScales runs with the new value.
    setScaleParameter (apvts, ParamIds::lfoScale.getParamID(), std::isfinite (scale) ? scale : 1.0f);
}

void EngineSettings::setVoiceControl (const VoiceCtl& record)
{
    {
        // The flag covers just the assignment, so publish cannot copy a half-written record and
        // rarely finds the flag taken.
        const SpinFlag::ScopedEnter enter (voiceControlFlag);
        voiceControl = record;
    }
    // An empty record clears this switch, and publish then gives the voices a null pointer instead
    // of a record.
    voiceControlSet.store (! record.isEmpty());

    const auto lock = patchState.hold();
    patchState.setProperty ("voiceCtl", record.toString());
}

VoiceCtl EngineSettings::getVoiceControl() const
{
    const auto text = apvts.state.getProperty ("voiceCtl").toString();
    return text.isNotEmpty() ? VoiceCtl::fromString (text) : VoiceCtl();
}

//==============================================================================
void EngineSettings::restorePart()
{
    restore();
    restoreEnvelopeOptions();
}

void EngineSettings::restore()
{
    const auto& state = apvts.state;

    // The state can hold any number, so the limits of the setters are applied again on reading.
    engQuality.store (juce::jlimit (0, 2, (int) state.getProperty ("engQuality", 1)));
    engA4.store (clampedA4 ((double) state.getProperty ("engA4", 440.0)));
    engClassic.store ((bool) state.getProperty ("engClassic", false));
    engNoSmooth.store ((bool) state.getProperty ("engNoSmooth", false));

    // Older patches kept the two time scales as properties; they are parameters now.
    for (auto [key, id] : { std::pair { "engEnvScale", ParamIds::envScale.getParamID() }, { "engLfoScale", ParamIds::lfoScale.getParamID() } })
    {
        if (! state.hasProperty (key))
            continue;

        const auto value = (float) (double) state.getProperty (key);
        setScaleParameter (apvts, id, std::isfinite (value) ? value : 1.0f);

        const auto lock = patchState.hold();
        // With the property left in place, every later restore would overwrite the parameter with
        // the old value.
        patchState.removeProperty (key);
    }

    engLfoRate.store ((bool) state.getProperty ("engLfoRate", false));

    const auto record = getVoiceControl();
    {
        const SpinFlag::ScopedEnter enter (voiceControlFlag);
        voiceControl = record;
    }
    voiceControlSet.store (! record.isEmpty());
}

void EngineSettings::applyGlobals()
{
    const auto& state = apvts.state;
    glbMpe.store ((bool) state.getProperty ("glbMpe", GlobalPrefs::get().prefMpeDefault));
    glbMpeRange.store (juce::jlimit (1, 96, (int) state.getProperty ("glbMpeRange", 48)));
    glbNoteExp.store (juce::jlimit (0, 3, (int) state.getProperty ("glbNoteExp", 0)));
}

//==============================================================================
void EngineSettings::setBlockScales (float envScale, float lfoScale) noexcept
{
    envScaleValue.store (envScale, std::memory_order_relaxed);
    lfoScaleValue.store (lfoScale, std::memory_order_relaxed);
}

void EngineSettings::publish (EngineState& engine) noexcept
{
    for (size_t e = 0; e < envelopeOptions.size(); ++e)
    {
        // Only the two lowest bits reach the engine: a mask of 2 sets option B alone, while higher
        // bits are stored but not passed on here.
        const auto bits = envelopeOptions[e].load (std::memory_order_relaxed);
        engine.envelopeOptionA[e] = (bits & 1) != 0;
        engine.envelopeOptionB[e] = (bits & 2) != 0;
    }

    engine.mpeOn = glbMpe.load (std::memory_order_relaxed);
    engine.mpeBendRange = (float) glbMpeRange.load (std::memory_order_relaxed);
    engine.noteExpressionMode = glbNoteExp.load (std::memory_order_relaxed);

    const auto quality = engQuality.load (std::memory_order_relaxed);
    // Quality 0, 1 and 2 give factors of 1, 2 and 4.
    engine.oversampling = quality <= 0 ? 1 : (quality == 1 ? 2 : 4);
    engine.classic = engClassic.load (std::memory_order_relaxed);
    engine.noSmoothing = engNoSmooth.load (std::memory_order_relaxed);
    engine.envScale = envScaleValue.load (std::memory_order_relaxed);
    engine.lfoRateScale = lfoScaleValue.load (std::memory_order_relaxed);
    engine.lfoRateAsRatio = engLfoRate.load (std::memory_order_relaxed);

    // One try, so the block never waits for a setter. The engine is given the address of the
    // audio-side copy, which setters leave alone, so the record cannot change under the voices
    // during a block; this object must outlive the engine's use of that pointer.
    if (voiceControlFlag.tryEnter())
    {
        voiceControlAudio = voiceControl;
        voiceControlFlag.exit();
    }
    engine.voiceControl = voiceControlSet.load (std::memory_order_relaxed) ? &voiceControlAudio : nullptr;
}

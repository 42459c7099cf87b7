#include "plugin/TavrinAudioProcessor.h"

#include "content/MidiMap.h"
#include "content/TuningFiles.h"
#include "plugin/OscCurveServices.h"
#include "presets/GlobalPrefs.h"

#include <cmath>

// Settings that are not host parameters: each lives as an atomic the block callback reads
// and as a property of the patch state written by the same setter. Properties beginning
// with "glb" survive preset loads; applyGlobalSettings reads them back, and
// restoreEngineSettings the engine options.

namespace
{
    void setParameterPlain (juce::AudioProcessorValueTreeState& apvts, const char* id, float value)
    {
        if (auto* parameter = apvts.getParameter (id))
        {
            const auto& range = parameter->getNormalisableRange();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (range.snapToLegalValue (juce::jlimit (0.1f, 10.0f, value))));
        }
    }
}

//==============================================================================
void TavrinAudioProcessor::setEnvelopeOption (int envelope, int bit, bool on)
{
    if ((unsigned) envelope >= (unsigned) envelopeOptions.size())
        return;

    auto& options = envelopeOptions[(size_t) envelope];
    const auto value = (int) (1u << ((unsigned) bit & 31u));
    const auto mask = on ? (options.load() | value) : (options.load() & ~value);
    options.exchange (mask);

    const juce::ScopedLock lock (stateLock);
    if (mask != 0)
        apvts.state.setProperty (envelopeOptionsKey (envelope), mask, nullptr);
    else
        apvts.state.removeProperty (envelopeOptionsKey (envelope), nullptr);
}

bool TavrinAudioProcessor::hasEnvelopeOption (int envelope, int bit) const noexcept
{
    if ((unsigned) envelope >= (unsigned) envelopeOptions.size())
        return false;
    return (envelopeOptions[(size_t) envelope].load() & (int) (1u << ((unsigned) bit & 31u))) != 0;
}

void TavrinAudioProcessor::restoreEnvelopeOptions()
{
    for (size_t e = 0; e < envelopeOptions.size(); ++e)
        envelopeOptions[e].exchange ((int) apvts.state.getProperty (envelopeOptionsKey ((int) e), 0));
}

//==============================================================================
void TavrinAudioProcessor::setMpeEnabled (bool on)
{
    glbMpe.store (on);
    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty ("glbMpe", on, nullptr);
}

void TavrinAudioProcessor::setMpeBendRange (int semitones)
{
    glbMpeRange.store (juce::jlimit (1, 96, semitones));
    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty ("glbMpeRange", glbMpeRange.load(), nullptr);
}

void TavrinAudioProcessor::setNoteExpressionMode (int mode)
{
    glbNoteExp.store (juce::jlimit (0, 3, mode));
    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty ("glbNoteExp", glbNoteExp.load(), nullptr);
}

void TavrinAudioProcessor::setQuality (int quality)
{
    engQuality.store (juce::jlimit (0, 2, quality));
    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty ("engQuality", engQuality.load(), nullptr);
}

void TavrinAudioProcessor::setA4 (double hz)
{
    engA4.store (std::isfinite (hz) ? juce::jlimit (400.0, 480.0, hz) : 440.0);
    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty ("engA4", engA4.load(), nullptr);
}

void TavrinAudioProcessor::setClassicMode (bool on)
{
    engClassic.store (on);
    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty ("engClassic", on, nullptr);
}

void TavrinAudioProcessor::setNoSmoothing (bool on)
{
    engNoSmooth.store (on);
    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty ("engNoSmooth", on, nullptr);
}

void TavrinAudioProcessor::setLfoRateOption (bool on)
{
    engLfoRate.store (on);
    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty ("engLfoRate", on, nullptr);
}

void TavrinAudioProcessor::setLfoScale (float scale)
{
    setParameterPlain (apvts, "lfoScale", std::isfinite (scale) ? scale : 1.0f);
}

void TavrinAudioProcessor::setVoiceControl (const VoiceCtl& record)
{
    {
        const SpinFlag::ScopedEnter enter (voiceControlFlag);
        voiceControl = record;
    }
    voiceControlSet.store (! record.isEmpty());

    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty ("voiceCtl", record.toString(), nullptr);
}

VoiceCtl TavrinAudioProcessor::getVoiceControl() const
{
    const auto text = apvts.state.getProperty ("voiceCtl").toString();
    return text.isNotEmpty() ? VoiceCtl::fromString (text) : VoiceCtl();
}

//==============================================================================
void TavrinAudioProcessor::restoreEngineSettings()
{
    auto& state = apvts.state;
    const auto a4 = (double) state.getProperty ("engA4", 440.0);

    engQuality.store (juce::jlimit (0, 2, (int) state.getProperty ("engQuality", 1)));
    engA4.store (std::isfinite (a4) ? juce::jlimit (400.0, 480.0, a4) : 440.0);
    engClassic.store ((bool) state.getProperty ("engClassic", false));
    engNoSmooth.store ((bool) state.getProperty ("engNoSmooth", false));

    // Older patches kept the two time scales as properties; they are parameters now.
    for (auto [key, id] : { std::pair { "engEnvScale", "envScale" }, { "engLfoScale", "lfoScale" } })
    {
        if (! state.hasProperty (key))
            continue;

        const auto value = (float) (double) state.getProperty (key);
        setParameterPlain (apvts, id, std::isfinite (value) ? value : 1.0f);

        const juce::ScopedLock lock (stateLock);
        state.removeProperty (key, nullptr);
    }

    engLfoRate.store ((bool) state.getProperty ("engLfoRate", false));

    const auto record = getVoiceControl();
    {
        const SpinFlag::ScopedEnter enter (voiceControlFlag);
        voiceControl = record;
    }
    voiceControlSet.store (! record.isEmpty());
}

void TavrinAudioProcessor::applyGlobalSettings()
{
    const auto& state = apvts.state;

    const auto table = MidiMap::fromText (state.getProperty ("glbMidiMap").toString(), [this] (const juce::String& id)
    {
        for (int i = 0; i < rangedParameters.size(); ++i)
            if (rangedParameters[i]->getParameterID() == id)
                return i;
        return -1;
    });
    for (size_t cc = 0; cc < table.size(); ++cc)
        ccMap[cc].store (table[cc]);

    glbMpe.store ((bool) state.getProperty ("glbMpe", GlobalPrefs::get().prefMpeDefault));
    setMtsEnabled ((bool) state.getProperty ("glbMts", false));
    glbMtsNoteOn.store ((bool) state.getProperty ("glbMtsNoteOn", false));
    glbMpeRange.store (juce::jlimit (1, 96, (int) state.getProperty ("glbMpeRange", 48)));
    glbNoteExp.store (juce::jlimit (0, 3, (int) state.getProperty ("glbNoteExp", 0)));

    // The tuning: parsed into the table the voices do not read, then switched to at once.
    const auto tuning = state.getProperty ("glbTuning").toString();
    if (tuning.isEmpty())
    {
        tuningTableIndex.store (-1);
        return;
    }

    const auto current = tuningTableIndex.load();
    const auto target = current == 0 ? 1 : 0;
    tuningReader.waitFor (current);

    auto& out = tuningTables[(size_t) target];
    const auto parsed = (bool) state.getProperty ("glbTuningScl", false) ? parseSclFile (tuning, out)
                                                                        : parseTunFile (tuning, out);
    tuningTableIndex.store (parsed ? target : -1);
}

#include "plugin/PlayedPages.h"

#include "engine/osc/OutputWarps.h"
#include "engine/voice/OscRenderSettings.h"
#include "engine/voice/SynthVoice.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"

void PlayedPages::commit (TavrinAudioProcessor& processor)
{
    auto& synth = processor.getSynth();
    const auto choice = [&processor] (const juce::String& id)
    {
        const auto* value = processor.apvts.getRawParameterValue (id);
        return value != nullptr ? juce::roundToInt (value->load (std::memory_order_relaxed)) : -1;
    };

    // A filter's delay lines, for the type it is set to while it is on.
    for (int lane = 0; lane < 2; ++lane)
    {
        if (choice (filterId (lane, ParamSuffix::Filter::on)) <= 0)
            continue;
        const auto type = choice (filterId (lane, ParamSuffix::Filter::type));
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (auto* voice = dynamic_cast<SynthVoice*> (synth.getVoice (i)))
                voice->commitFilterPages ((size_t) lane, type);
    }

    for (int osc = 0; osc < 3; ++osc)
    {
        const auto type = choice (oscId (osc, ParamSuffix::Osc::type));
        const auto spectral = type == OscRenderSettings::typeSpectral;
        // Granular and Spectral output goes through a delay line for the PD and FM warps.
        const auto delayed = (spectral || type == OscRenderSettings::typeGranular)
                          && (OutputWarps::isDelayWarp (choice (oscId (osc, ParamSuffix::Osc::warp1Mode)))
                              || OutputWarps::isDelayWarp (choice (oscId (osc, ParamSuffix::Osc::warp2Mode))));
        if (! spectral && ! delayed)
            continue;

        // The voice list changes only on the thread that prepares, never beside this.
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (auto* voice = dynamic_cast<SynthVoice*> (synth.getVoice (i)))
            {
                if (spectral)
                    voice->commitSpectralPages ((size_t) osc);
                if (delayed)
                    voice->commitOutputWarpPages ((size_t) osc);
            }
    }
}

#include "plugin/PlayedPages.h"

#include "engine/voice/OscRenderSettings.h"
#include "engine/voice/SynthVoice.h"
#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"

void PlayedPages::commit (TavrinAudioProcessor& processor)
{
    auto& synth = processor.getSynth();
    for (int osc = 0; osc < 3; ++osc)
    {
        const auto* type = processor.apvts.getRawParameterValue (oscId (osc, "Type"));
        if (type == nullptr || juce::roundToInt (type->load (std::memory_order_relaxed)) != OscRenderSettings::typeSpectral)
            continue;

        // The voice list changes only on the thread that prepares, never beside this.
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (auto* voice = dynamic_cast<SynthVoice*> (synth.getVoice (i)))
                voice->commitSpectralPages ((size_t) osc);
    }
}

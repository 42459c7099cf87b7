/*
 * Gives tests access to parameters by ID in their own units, counts change gestures and stores
 * painted components as PNG files. parameterIndex yields the key under which ModGestureCounter
 * files a parameter's gestures, once the counter has been added to the processor as a listener.
 */
#pragma once

#include "plugin/TavrinAudioProcessor.h"
#include "ui/panels/PanelTestSupport.h"

#include <map>

/** Counts change gestures per parameter index. */
struct ModGestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
    /* Indexing with [] creates a missing entry as 0, so an index without gestures reads as 0. */
    std::map<int, int> begins, ends;
};

/** A parameter's value in its own units. */
inline float realValue (TavrinAudioProcessor& p, const juce::String& id)
{
    /* getParameter returns null for an unknown ID and the result is used unchecked, so the ID must
       exist. */
    auto* param = p.apvts.getParameter (id);
    return param->convertFrom0to1 (param->getValue());
}

/* Notifies the host and listeners but opens no gesture, so ModGestureCounter stays unchanged. */
inline void setRealValue (TavrinAudioProcessor& p, const juce::String& id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

inline int parameterIndex (TavrinAudioProcessor& p, const juce::String& id)
{
    return dynamic_cast<juce::AudioProcessorParameterWithID*> (p.apvts.getParameter (id))->getParameterIndex();
}

/** Paints a component headless and saves it as snapshots/mod/<name>.png beside the binary. */
inline juce::Image paintAndSave (juce::Component& c, const juce::String& name)
{
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getChildFile ("snapshots/mod");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    /* FileOutputStream appends to an existing file, so without the delete a second run would write
       its image behind the old one. */
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}

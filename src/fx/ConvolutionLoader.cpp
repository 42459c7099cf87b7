#include "fx/ConvolutionLoader.h"

#include <juce_dsp/juce_dsp.h>

ConvolutionLoader::ConvolutionLoader() = default;

ConvolutionLoader::~ConvolutionLoader() = default;

juce::dsp::ConvolutionMessageQueue& ConvolutionLoader::get()
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (queue == nullptr)
        queue = std::make_unique<juce::dsp::ConvolutionMessageQueue>();
    return *queue;
}

bool ConvolutionLoader::isStarted() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return queue != nullptr;
}

#include "fx/ConvolutionLoader.h"

#include <juce_dsp/juce_dsp.h>

ConvolutionLoader::ConvolutionLoader() = default;

ConvolutionLoader::~ConvolutionLoader() = default;

juce::dsp::ConvolutionMessageQueue& ConvolutionLoader::get()
{
    if (queue == nullptr)
        queue = std::make_unique<juce::dsp::ConvolutionMessageQueue>();
    return *queue;
}

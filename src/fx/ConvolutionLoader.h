#pragma once

#include <memory>

namespace juce::dsp
{
    class ConvolutionMessageQueue;
}

/**
    The background loader that convolution engines build their responses on, started the
    first time an engine asks for it.

    JUCE's loader thread wakes every 10 ms while it waits for work, for as long as it
    exists. Made up front it would cost every instance that never convolves a hundred
    wake-ups a second, editor open or not; made on first use only an instance with a
    Convolve unit switched on pays it.

    Message thread only. Engines that use the loader must be destroyed before it.
*/
class ConvolutionLoader
{
public:
    ConvolutionLoader();
    ~ConvolutionLoader();

    /** [message] The loader, started on the first call. */
    juce::dsp::ConvolutionMessageQueue& get();

    /** [message] True once get() has started the loader. */
    bool isStarted() const noexcept { return queue != nullptr; }

private:
    std::unique_ptr<juce::dsp::ConvolutionMessageQueue> queue;

    ConvolutionLoader (const ConvolutionLoader&) = delete;
    ConvolutionLoader& operator= (const ConvolutionLoader&) = delete;
};

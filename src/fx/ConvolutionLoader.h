#pragma once

#include <memory>
#include <mutex>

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

    Any thread but the audio thread: a host may prepare or restore on one of its own while
    the interface thread loads a response. Engines that use the loader must be destroyed
    before it.
*/
class ConvolutionLoader
{
public:
    ConvolutionLoader();
    ~ConvolutionLoader();

    /** The loader, started on the first call. */
    juce::dsp::ConvolutionMessageQueue& get();

    /** True once get() has started the loader. */
    bool isStarted() const;

private:
    mutable std::mutex mutex;
    std::unique_ptr<juce::dsp::ConvolutionMessageQueue> queue;

    ConvolutionLoader (const ConvolutionLoader&) = delete;
    ConvolutionLoader& operator= (const ConvolutionLoader&) = delete;
};

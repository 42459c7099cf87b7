#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace juce::dsp
{
    class ConvolutionMessageQueue;
}

/**
    The background side of the Convolve units: the queue that convolution engines load their
    responses through, and the worker that builds the responses the audio thread asks for.

    The queue is JUCE's loader, started the first time an engine is made: its thread wakes
    every 10 ms for as long as it exists, so made up front it would cost every instance that
    never convolves a hundred wake-ups a second.

    The worker is a thread of our own, started when the first unit attaches (at its
    prepare). It sleeps on a counter that the audio thread moves with wake() (no lock, no
    allocation: a futex wake at most), so an idle worker costs nothing. Each time it wakes it
    lets every attached unit serve its mailbox: build what was asked for, free what the audio
    thread handed back.

    JUCE's queue takes commands from one thread at a time: everything that pushes onto it (a
    response's load, an engine's reset) does so holding queueMutex(), which the audio thread
    never takes.

    Any thread but the audio thread, except wake(): a host may prepare or restore on one of
    its own while the interface thread loads a response. Units that attach must detach, and
    engines that use the queue must be destroyed, before the loader is.
*/
class ConvolutionLoader
{
public:
    /** What the worker serves: one Convolve unit. */
    class Client
    {
    public:
        virtual ~Client() = default;

        /** [worker] Builds what the audio thread asked for and frees what it handed back. */
        virtual void serviceRequests() = 0;
    };

    ConvolutionLoader();
    ~ConvolutionLoader();

    /** The queue, started on the first call. */
    juce::dsp::ConvolutionMessageQueue& get();

    /** True once get() has started the queue. */
    bool isStarted() const;

    /** Held by whoever pushes onto the queue (never the audio thread). */
    std::mutex& queueMutex() noexcept { return pushMutex; }

    /** [not audio] Adds a client (started the worker on the first), or removes one, waiting
        while the worker serves it. */
    void attach (Client& client);
    void detach (Client& client);

    /** [audio] Wakes the worker; never blocks or allocates. */
    void wake() noexcept;

private:
    void run();

    mutable std::mutex mutex;
    std::unique_ptr<juce::dsp::ConvolutionMessageQueue> queue;
    std::mutex pushMutex;

    std::mutex clientsMutex;
    std::vector<Client*> clients;
    std::thread worker;
    std::atomic<std::uint32_t> wakes { 0 };
    std::atomic<bool> stopping { false };

    ConvolutionLoader (const ConvolutionLoader&) = delete;
    ConvolutionLoader& operator= (const ConvolutionLoader&) = delete;
};

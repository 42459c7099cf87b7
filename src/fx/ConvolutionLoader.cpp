/*
 * Runs a worker thread that serves registered clients, and creates a JUCE convolution queue on
 * demand. attach() starts the thread, wake() moves the counter it sleeps on, and each pass of
 * run() serves the whole client list under clientsMutex. The queue's creation has a mutex of its
 * own, so get() does not wait for a pass in progress.
 */
#include "fx/ConvolutionLoader.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

ConvolutionLoader::ConvolutionLoader() = default;

ConvolutionLoader::~ConvolutionLoader()
{
    if (worker.joinable())
    {
        // The flag is set before the counter moves, so a worker that sees the new count also sees
        // the request to stop.
        stopping.store (true, std::memory_order_release);
        wakes.fetch_add (1, std::memory_order_acq_rel);
        wakes.notify_all();
        worker.join();
    }

    jassert (clients.empty());
}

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

void ConvolutionLoader::attach (Client& client)
{
    const std::lock_guard<std::mutex> lock (clientsMutex);
    if (std::find (clients.begin(), clients.end(), &client) == clients.end())
        clients.push_back (&client);

    if (! worker.joinable())
        worker = std::thread ([this] { run(); });
}

void ConvolutionLoader::detach (Client& client)
{
    const std::lock_guard<std::mutex> lock (clientsMutex);
    clients.erase (std::remove (clients.begin(), clients.end(), &client), clients.end());
}

void ConvolutionLoader::wake() noexcept
{
    wakes.fetch_add (1, std::memory_order_acq_rel);
    wakes.notify_one();
}

void ConvolutionLoader::run()
{
    for (;;)
    {
        const auto seen = wakes.load (std::memory_order_acquire);
        if (stopping.load (std::memory_order_acquire))
            return;

        {
            const std::lock_guard<std::mutex> lock (clientsMutex);
            // Runs under clientsMutex, so a client must not call attach() or detach() from
            // serviceRequests().
            for (auto* client : clients)
                client->serviceRequests();
        }

        // Returns at once when a wake came after `seen` was read, so none is lost.
        wakes.wait (seen, std::memory_order_acquire);
    }
}

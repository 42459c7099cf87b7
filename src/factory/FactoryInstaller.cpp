#include "factory/FactoryInstaller.h"

#include "factory/FactoryMultisamples.h"
#include "factory/FactorySamples.h"

#include <map>
#include <system_error>

namespace
{
    /** The running installer of each set. Message thread only. */
    std::map<juce::String, std::weak_ptr<FactoryInstaller>>& registry()
    {
        static std::map<juce::String, std::weak_ptr<FactoryInstaller>> installers;
        return installers;
    }
}

std::shared_ptr<FactoryInstaller> FactoryInstaller::request (const juce::String& key, const std::function<bool()>& installed,
                                                             Pass pass, Done done)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& installers = registry();
    auto running = installers[key].lock();
    if (running == nullptr || ! running->isRunning())
    {
        if (installed())
        {
            if (done)
                done ({});
            return nullptr;
        }

        running.reset (new FactoryInstaller (key, std::move (pass)));
        installers[key] = running;
    }

    if (done)
        running->waiting.push_back (std::move (done));
    return running;
}

std::shared_ptr<FactoryInstaller> FactoryInstaller::requestSamples (Done done)
{
    return request ("samples", [] { return FactorySamples::isInstalled(); },
                    [] (const std::atomic<bool>& stop) { return FactorySamples::ensureInstalled (FactorySamples::allEntries(), &stop); },
                    std::move (done));
}

std::shared_ptr<FactoryInstaller> FactoryInstaller::requestMultisamples (Done done)
{
    return request ("multisamples", [] { return FactoryMultisamples::isInstalled(); },
                    [] (const std::atomic<bool>& stop) { return FactoryMultisamples::ensureInstalled (stop); },
                    std::move (done));
}

FactoryInstaller::FactoryInstaller (juce::String k, Pass pass)
    : key (std::move (k))
{
    auto run = [this, pass = std::move (pass)]
    {
        failure = pass (stop);
        triggerAsyncUpdate();
    };

    // Without a thread the pass runs here, as it used to.
    try { worker = std::thread (run); }
    catch (const std::system_error&) { run(); }
}

FactoryInstaller::~FactoryInstaller()
{
    // The last holder went: the pass stops at its next check, and no one is told.
    stop = true;
    if (worker.joinable())
        worker.join();
    cancelPendingUpdate();

    auto& installers = registry();
    if (const auto found = installers.find (key); found != installers.end() && found->second.expired())
        installers.erase (found);
}

void FactoryInstaller::handleAsyncUpdate()
{
    if (worker.joinable())
        worker.join();

    // A callback may let go of the last hold on this installer: only copies are used.
    delivered = true;
    const auto callbacks = std::move (waiting);
    const auto text = failure;
    waiting.clear();
    for (const auto& done : callbacks)
        done (text);
}

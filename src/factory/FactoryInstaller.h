#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

/** Installs a set of factory content (the factory samples, the factory multisamples) on a
    worker thread and tells the message thread when it is there, so that a first request,
    which renders for seconds, never holds the message thread.

    request calls its callback at once when the set is already installed. Otherwise it starts
    the set's pass on a worker thread, or joins the one already running for that set in the
    process (one pass per set at a time), and the callback runs on the message thread once
    the pass returned, with the pass's failure text (empty when it succeeded). The content
    written is the installer's own, unchanged: only the thread differs.

    Whoever waits holds the returned installer. When the last holder lets go before the pass
    ended, the pass is asked to stop (it stops after the renders running then, leaving no
    marker, so that the next request renders the rest), its thread is joined and no callback
    runs.

    [message] Every member.
*/
class FactoryInstaller : private juce::AsyncUpdater
{
public:
    /** The pass: installs the set unless stop becomes true; returns a failure text. [worker] */
    using Pass = std::function<juce::String (const std::atomic<bool>& stop)>;
    /** Told the pass's failure text (empty when it succeeded). [message] */
    using Done = std::function<void (const juce::String& failure)>;

    /** Calls done at once and returns nullptr when installed() holds; else starts or joins
        the pass named key and returns it. */
    static std::shared_ptr<FactoryInstaller> request (const juce::String& key, const std::function<bool()>& installed,
                                                      Pass pass, Done done);

    /** request for the factory samples and for the factory multisamples. */
    static std::shared_ptr<FactoryInstaller> requestSamples (Done done);
    static std::shared_ptr<FactoryInstaller> requestMultisamples (Done done);

    ~FactoryInstaller() override;

    /** True until the pass returned and its callbacks ran. */
    bool isRunning() const noexcept { return ! delivered; }

private:
    FactoryInstaller (juce::String key, Pass pass);

    void handleAsyncUpdate() override;

    juce::String key;
    std::vector<Done> waiting;
    std::atomic<bool> stop { false };
    juce::String failure;   // written by the worker before it triggers the update
    bool delivered = false;
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE (FactoryInstaller)
};

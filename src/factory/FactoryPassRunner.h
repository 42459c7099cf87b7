#pragma once

#include "factory/FactoryPass.h"

#include <juce_events/juce_events.h>

#include <memory>

/** Runs a factory pass over a folder in short turns of the message thread, then writes the
    folder's version marker, so that a set that takes seconds to write never holds the
    message thread for long: the host's window, the editor and the preset list stay live
    while the files appear.

    A turn calls the pass's writeNext until about sliceMilliseconds have gone by (at least
    once); start runs the first turn at once and a timer runs the others, with the message
    loop free between them. After the last part the marker is written with the version, only
    when the pass wrote every part, and otherwise the folder's failure is recorded with
    FactoryUpkeepFailures (the order of events of a one-block pass: every file, then the
    marker). Listeners hear of progress about every progressMilliseconds and once at the end.

    One runner per folder in the process: running finds the unfinished one, so that a second
    library (another plug-in instance) follows it instead of writing the folder a second
    time. Its owners share it; when the last owner lets go of an unfinished runner, the pass
    stops where it is and the marker is not written, so the next check writes the set again.

    [message] Every member.
*/
class FactoryPassRunner : private juce::Timer
{
public:
    /** Told on the message thread when more files exist; finished is true once. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void factoryPassProgressed (bool finished) = 0;
    };

    static constexpr int sliceMilliseconds = 40;
    static constexpr int progressMilliseconds = 500;

    /** Starts writing the folder with the pass and runs its first turn before returning. The
        runner counts as the folder's running one until it finishes. */
    [[nodiscard]] static std::shared_ptr<FactoryPassRunner> start (const juce::File& folder, const juce::String& version,
                                                                   const juce::String& what, std::unique_ptr<FactoryPass> pass);

    /** The folder's unfinished runner, or nullptr. */
    [[nodiscard]] static std::shared_ptr<FactoryPassRunner> running (const juce::File& folder);

    /** Stops the pass (what is written stays, the marker is not written); finished with no
        failure recorded. Listeners hear of it. */
    void cancel();

    ~FactoryPassRunner() override;

    bool isFinished() const noexcept { return pass == nullptr; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The longest single turn so far, in milliseconds (for measuring). */
    double longestTurnMilliseconds() const noexcept { return longestTurn; }

private:
    FactoryPassRunner (const juce::File& folder, const juce::String& version, const juce::String& what,
                       std::unique_ptr<FactoryPass> pass);

    void timerCallback() override;
    void runTurn();
    void finish (bool written);
    void unregister();

    juce::File folder;
    juce::String version, what;
    std::unique_ptr<FactoryPass> pass;
    juce::ListenerList<Listener> listeners;
    double lastProgress = 0.0, longestTurn = 0.0;

    JUCE_DECLARE_NON_COPYABLE (FactoryPassRunner)
};

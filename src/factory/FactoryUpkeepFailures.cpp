/*
 * Keeps one process-wide map from folder path to failure text behind a single mutex. An entry
 * being there marks the folder as failed; a non-empty text in it marks the failure as not yet
 * reported. Recording sets both, taking the report clears only the text, and forgetting removes
 * the entry.
 */
#include "factory/FactoryUpkeepFailures.h"

#include <map>
#include <mutex>
#include <utility>

namespace FactoryUpkeepFailures
{
namespace
{
    /** Failed folders by full path, each with its text while nobody has taken it. */
    struct Failed
    {
        std::mutex mutex;
        std::map<juce::String, juce::String> folders;
    };

    Failed& failed()
    {
        static Failed instance;
        return instance;
    }

    juce::String keyOf (const juce::File& folder) { return folder.getFullPathName(); }
}

bool hasFailed (const juce::File& folder)
{
    auto& f = failed();
    const std::scoped_lock lock (f.mutex);
    return f.folders.count (keyOf (folder)) > 0;
}

juce::String record (const juce::File& folder, const juce::String& what)
{
    const auto text = "Could not write the " + what + " to " + folder.getFullPathName()
                      + ". The disk may be full or the folder read-only; Tavrin tries again at its next start.";
    auto& f = failed();
    const std::scoped_lock lock (f.mutex);
    f.folders[keyOf (folder)] = text;
    return text;
}

juce::String takeReport (const juce::File& folder)
{
    auto& f = failed();
    const std::scoped_lock lock (f.mutex);
    const auto found = f.folders.find (keyOf (folder));
    // The exchange empties the text but keeps the entry, so hasFailed still answers true and a
    // second call returns an empty string.
    return found != f.folders.end() ? std::exchange (found->second, {}) : juce::String();
}

void forget (const juce::File& folder)
{
    auto& f = failed();
    const std::scoped_lock lock (f.mutex);
    f.folders.erase (keyOf (folder));
}

void forgetAll()
{
    auto& f = failed();
    const std::scoped_lock lock (f.mutex);
    f.folders.clear();
}
}

#include "presets/PresetManager.h"

#include "factory/FactoryLibraryWriter.h"
#include "factory/FactoryUpkeepFailures.h"
#include "factory/VersionMarker.h"
#include "platform/PresetFolders.h"

// The Factory folder is written by the program itself, on the first scan and whenever the
// factory set's version changes; ".version" in it holds the version written last.

namespace
{
    /** A writer that does the whole set in one call, as a pass of one part. */
    class OneCallPass final : public FactoryPass
    {
    public:
        OneCallPass (PresetManager::FactoryWriter w, const juce::File& f) : writer (std::move (w)), folder (f) {}

        bool writeNext() override
        {
            if (done)
                return false;
            done = true;
            written = writer (folder);
            return true;
        }

        bool allWritten() const override { return written; }

    private:
        PresetManager::FactoryWriter writer;
        juce::File folder;
        bool done = false, written = true;
    };
}

PresetManager::FactoryPassMaker PresetManager::defaultFactoryPass()
{
    return [] (const juce::File& factoryFolder) -> std::unique_ptr<FactoryPass>
    {
        return std::make_unique<FactoryLibraryWriter> (factoryFolder, FactoryLibrary::allSounds(),
                                                       FactoryLibrary::embeddedPresets());
    };
}

void PresetManager::setFactoryWriter (FactoryWriter writer)
{
    if (! writer)
    {
        factoryPass = {};
        return;
    }

    factoryPass = [writer = std::move (writer)] (const juce::File& folder) -> std::unique_ptr<FactoryPass>
    {
        return std::make_unique<OneCallPass> (writer, folder);
    };
}

void PresetManager::ensureFactoryPresets (bool force)
{
    if (! factoryPass)
        return;

    const auto factory = getFactoryPresetsFolder();
    const auto marker = factory.getChildFile (".version");

    if (! force && VersionMarker::holds (marker, factoryVersion))
        return;

    // One pass per folder in the process: a check while one is writing (this library's or
    // another instance's) follows it; a rebuild stops it and starts over.
    if (auto running = FactoryPassRunner::running (factory))
    {
        if (! force)
        {
            follow (std::move (running));
            return;
        }
        running->cancel();
    }

    // A set that could not be written (a full disk, a read-only Documents folder) is tried
    // once per process rather than on every scan; a rebuild the user asks for tries again.
    if (force)
        FactoryUpkeepFailures::forget (factory);
    else if (FactoryUpkeepFailures::hasFailed (factory))
        return;

    if (force)
        factory.deleteRecursively();

    factory.createDirectory();
    getUserPresetsFolder().createDirectory();

    // The runner writes the marker after the last file, or records the failure, whose text
    // waits for the preset list, which shows it once.
    follow (FactoryPassRunner::start (factory, factoryVersion, "factory presets", factoryPass (factory)));

    scanned = false;
}

void PresetManager::follow (std::shared_ptr<FactoryPassRunner> runner)
{
    if (factoryRunner == runner)
        return;

    if (factoryRunner != nullptr)
        factoryRunner->removeListener (this);

    factoryRunner = std::move (runner);

    if (factoryRunner != nullptr && ! factoryRunner->isFinished())
        factoryRunner->addListener (this);
    else
        factoryRunner = nullptr;
}

void PresetManager::factoryPassProgressed (bool)
{
    // The list is read again when next asked for; a browser that shows it asks at once.
    scanned = false;
    sendChangeMessage();
}

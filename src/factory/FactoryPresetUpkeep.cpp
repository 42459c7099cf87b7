#include "factory/FactoryPresetUpkeep.h"

#include "factory/FactoryLibraryWriter.h"
#include "factory/FactoryUpkeepFailures.h"
#include "factory/VersionMarker.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"

// The Factory folder is written by the program itself, on the first scan and whenever the
// factory set's version changes; ".version" in it holds the version written last.

namespace
{
    /** A writer that does the whole set in one call, as a pass of one part. */
    class OneCallPass final : public FactoryPass
    {
    public:
        OneCallPass (FactoryPresetUpkeep::FactoryWriter w, const juce::File& f) : writer (std::move (w)), folder (f) {}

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
        FactoryPresetUpkeep::FactoryWriter writer;
        juce::File folder;
        bool done = false, written = true;
    };
}

FactoryPresetUpkeep::FactoryPassMaker FactoryPresetUpkeep::defaultFactoryPass()
{
    return [] (const juce::File& factoryFolder) -> std::unique_ptr<FactoryPass>
    {
        return std::make_unique<FactoryLibraryWriter> (factoryFolder, FactoryLibrary::allSounds(),
                                                       FactoryLibrary::embeddedPresets());
    };
}

FactoryPresetUpkeep& FactoryPresetUpkeep::of (PresetManager& library)
{
    if (auto* attached = dynamic_cast<FactoryPresetUpkeep*> (library.getFactoryUpkeep()))
        return *attached;

    std::unique_ptr<FactoryPresetUpkeep> created (new FactoryPresetUpkeep (library));
    auto& upkeep = *created;
    library.setFactoryUpkeep (std::move (created));
    return upkeep;
}

FactoryPresetUpkeep::FactoryPresetUpkeep (PresetManager& l)
    : library (l)
{
}

FactoryPresetUpkeep::~FactoryPresetUpkeep()
{
    // The factory pass stops here unless another library follows it too.
    follow (nullptr);
}

void FactoryPresetUpkeep::setFactoryWriter (FactoryWriter writer)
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

bool FactoryPresetUpkeep::ensure (bool force)
{
    if (! factoryPass)
        return false;

    const auto factory = getFactoryPresetsFolder();
    const auto marker = factory.getChildFile (".version");

    if (! force && VersionMarker::holds (marker, factoryVersion))
        return false;

    // One pass per folder in the process: a check while one is writing (this library's or
    // another instance's) follows it; a rebuild stops it and starts over.
    if (auto running = FactoryPassRunner::running (factory))
    {
        if (! force)
        {
            follow (std::move (running));
            return false;
        }
        running->cancel();
    }

    // A set that could not be written (a full disk, a read-only Documents folder) is tried
    // once per process rather than on every scan; a rebuild the user asks for tries again.
    if (force)
        FactoryUpkeepFailures::forget (factory);
    else if (FactoryUpkeepFailures::hasFailed (factory))
        return false;

    if (force)
        factory.deleteRecursively();

    factory.createDirectory();
    getUserPresetsFolder().createDirectory();

    // The runner writes the marker after the last file, or records the failure, whose text
    // waits for the preset list, which shows it once.
    follow (FactoryPassRunner::start (factory, factoryVersion, "factory presets", factoryPass (factory)));
    return true;
}

void FactoryPresetUpkeep::follow (std::shared_ptr<FactoryPassRunner> next)
{
    if (runner == next)
        return;

    if (runner != nullptr)
        runner->removeListener (this);

    runner = std::move (next);

    if (runner != nullptr && ! runner->isFinished())
        runner->addListener (this);
    else
        runner = nullptr;
}

void FactoryPresetUpkeep::factoryPassProgressed (bool)
{
    library.factoryFilesChanged();
}

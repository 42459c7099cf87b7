#pragma once

#include "factory/FactoryLibrary.h"
#include "factory/FactoryPass.h"

#include <memory>

/** The factory presets written one file per call, in list order, by one processor: the
    caller decides when to write the next file, so that a run can be spread over many short
    turns of the message thread instead of one long block.

    The files come out byte for byte as FactoryLibrary::writeSounds writes them on one
    thread: the same processor, reset to the same initial patch before each recipe, builds
    the sounds in the same order (the first call also creates the processor). Each file is
    replaced through a temporary file, so a reader never meets a half-written preset. The
    embedded presets follow the sounds. Destroying the writer before it finished leaves the
    files written so far.

    [message] Every member; allocates. The processor is created and destroyed here, on the
    thread that calls writeNext, and never prepared for playback.
*/
class FactoryLibraryWriter : public FactoryPass
{
public:
    FactoryLibraryWriter (const juce::File& factoryFolder, std::vector<Def> sounds,
                          std::vector<FactoryEmbeddedPreset> embedded);
    ~FactoryLibraryWriter() override;

    /** Writes the next file; false, writing nothing, once every file was written. A file
        that cannot be written does not stop the run (see allWritten). */
    bool writeNext() override;

    /** True once writeNext has nothing left to write. */
    bool isFinished() const noexcept { return next >= fileCount(); }
    /** True while no file failed to be written. */
    bool allWritten() const override { return noneFailed; }
    /** The number of files of the run. */
    int fileCount() const noexcept { return (int) (sounds.size() + embedded.size()); }

private:
    juce::File folder;
    std::vector<Def> sounds;
    std::vector<FactoryEmbeddedPreset> embedded;
    std::unique_ptr<TavrinAudioProcessor> processor;
    juce::ValueTree initial;
    int next = 0;
    bool noneFailed = true;

    JUCE_DECLARE_NON_COPYABLE (FactoryLibraryWriter)
};

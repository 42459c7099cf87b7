#include "factory/FactoryLibraryWriter.h"

#include "plugin/TavrinAudioProcessor.h"

FactoryLibraryWriter::FactoryLibraryWriter (const juce::File& factoryFolder, std::vector<Def> soundList,
                                            std::vector<FactoryEmbeddedPreset> embeddedList)
    : folder (factoryFolder), sounds (std::move (soundList)), embedded (std::move (embeddedList))
{
}

FactoryLibraryWriter::~FactoryLibraryWriter() = default;

bool FactoryLibraryWriter::writeNext()
{
    if (isFinished())
        return false;

    const auto index = (size_t) next++;
    if (index < sounds.size())
    {
        if (processor == nullptr)
        {
            processor = std::make_unique<TavrinAudioProcessor>();
            // Its upkeep timer would run between the turns, which a run in one call never
            // let it do: the writer alone drives this processor.
            processor->stopTimer();
            initial = FactoryLibrary::soundState (*processor);
        }

        const auto state = FactoryLibrary::buildSound (*processor, initial, sounds[index]);
        noneFailed = FactoryLibrary::writeSound (folder, sounds[index], state) && noneFailed;
    }
    else
    {
        noneFailed = FactoryLibrary::writeEmbedded (folder, embedded[index - sounds.size()]) && noneFailed;
    }

    // The processor is not needed past the last sound.
    if (next >= (int) sounds.size())
        processor.reset();

    return true;
}

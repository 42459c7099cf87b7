#include "factory/FactoryLibrary.h"

#include "factory/FactoryExtraLibrary.h"
#include "factory/FactorySoundList.h"

namespace
{
    juce::File presetFileFor (const juce::File& factoryFolder, const char* folder, const char* name)
    {
        return factoryFolder.getChildFile (folder).getChildFile (juce::File::createLegalFileName (name) + ".tavrin");
    }
}

std::vector<FactoryEmbeddedPreset> FactoryLibrary::embeddedPresets()
{
    return {};
}

bool FactoryLibrary::writeEmbedded (const juce::File& factoryFolder, const FactoryEmbeddedPreset& preset)
{
    const auto root = juce::parseXML (juce::String::fromUTF8 (preset.document, preset.size));
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("TavrinPreset"))
        return true;

    root->setAttribute ("name", preset.name);
    root->setAttribute ("category", preset.category);
    root->setAttribute ("rank", juce::String (preset.rank));

    if (auto* patch = root->getFirstChildElement())
    {
        patch->setAttribute ("presetName", preset.name);
        patch->setAttribute ("presetCategory", preset.category);
    }

    const auto file = presetFileFor (factoryFolder, preset.folder, preset.name);
    return file.getParentDirectory().createDirectory().wasOk() && root->writeTo (file);
}

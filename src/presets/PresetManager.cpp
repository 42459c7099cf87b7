#include "presets/PresetManager.h"

#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFolders.h"

PresetManager::PresetManager (TavrinAudioProcessor& p)
    : processor (p), state (p.apvts.state)
{
    state.addListener (this);
}

PresetManager::~PresetManager()
{
    state.removeListener (this);
}

void PresetManager::loadRatings (const juce::File& ratingsFile)
{
    ratings.clear();

    if (! ratingsFile.existsAsFile())
        return;

    const auto xml = juce::XmlDocument::parse (ratingsFile);
    if (xml == nullptr)
        return;

    for (auto* child : xml->getChildIterator())
        ratings[child->getStringAttribute ("file")] = child->getStringAttribute ("stars").getIntValue();
}

PresetInfo PresetManager::getCurrentInfo() const
{
    // The processor's tree, not the copy held for listening: a state apply replaces the
    // processor's tree with a new one.
    const auto& live = processor.apvts.state;
    PresetInfo info;
    info.name = live.getProperty ("presetName", "Init").toString();
    info.author = live.getProperty ("presetAuthor").toString();
    info.category = live.getProperty ("presetCategory").toString();
    info.description = live.getProperty ("presetDesc").toString();
    info.tags = live.getProperty ("presetTags").toString();
    info.notes = live.getProperty ("presetNotes").toString();
    info.authorLocked = (bool) live.getProperty ("presetAuthorLock", false);
    return info;
}

int PresetManager::getRating (const juce::String& fileName) const
{
    const auto it = ratings.find (fileName);
    return it != ratings.end() ? it->second : 0;
}

void PresetManager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == state && ! isUiOnlyProperty (property.toString()))
        modified = true;
}

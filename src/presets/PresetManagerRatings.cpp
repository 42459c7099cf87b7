/*
 * Holds the stars in a map that loading replaces and every setRating writes back whole. List
 * entries carry their own stars, which setRating updates without a rescan. Tags come from the
 * preset list, which is scanned first when not current.
 */
#include "presets/PresetManager.h"

#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"

// Star ratings, kept in ratings.xml in the presets root by file key, and the library's tags.

namespace
{
    juce::File ratingsFile()
    {
        return getPresetsRoot().getChildFile ("ratings.xml");
    }
}

void PresetManager::loadRatings()
{
    // Cleared before reading, so a missing or unreadable file leaves every preset unrated.
    ratings.clear();

    const auto xml = parseXmlFileSafely (ratingsFile(), maxPresetFileBytes);
    if (xml == nullptr)
        return;

    for (auto* child : xml->getChildIterator())
        ratings[child->getStringAttribute ("file")] = child->getStringAttribute ("stars").getIntValue();
}

void PresetManager::saveRatings()
{
    juce::XmlElement root ("Ratings");
    for (const auto& [key, stars] : ratings)
    {
        // A rating of 0 may stay in the map but needs no line: getRating gives 0 for an absent key
        // too.
        if (stars < 1)
            continue;

        auto* child = root.createNewChildElement ("R");
        child->setAttribute ("file", key);
        child->setAttribute ("stars", stars);
    }

    getPresetsRoot().createDirectory();
    root.writeTo (ratingsFile());
}

void PresetManager::setRating (const juce::File& file, int stars)
{
    // 7 is stored as 5, -1 as 0.
    const auto stored = juce::jlimit (0, 5, stars);
    ratings[presetFileKey (file, getPresetsRoot())] = stored;
    saveRatings();

    if (const auto index = indexOfFile (file); index >= 0)
        presets[(size_t) index].rating = stored;

    announceChange();
}

int PresetManager::getRating (const juce::String& key) const
{
    const auto it = ratings.find (key);
    return it != ratings.end() ? it->second : 0;
}

juce::StringArray PresetManager::getAllTags()
{
    // Case is ignored: after "Bass", a later "bass" is dropped.
    juce::StringArray all;
    for (const auto& entry : getPresets())
        for (const auto& tag : entry.getTags())
            if (! all.contains (tag, true))
                all.add (tag);

    all.sortNatural();
    return all;
}

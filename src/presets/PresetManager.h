#pragma once

#include "presets/PresetInfo.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>

class TavrinAudioProcessor;

/** The preset library of one processor: ratings, history and the modified flag. Created by
    the processor on first request and destroyed with it; message thread only. */
class PresetManager : private juce::ValueTree::Listener
{
public:
    explicit PresetManager (TavrinAudioProcessor& processor);
    ~PresetManager() override;

    /** [message] Reads "ratings.xml" in the folder: per child element, "file" -> "stars".
        Later entries for the same file win; a missing or unreadable file gives no ratings. */
    void loadRatings (const juce::File& ratingsFile);

    /** Stars given to a preset file name; 0 when unrated. */
    int getRating (const juce::String& fileName) const;

    const std::map<juce::String, int>& getRatings() const noexcept { return ratings; }

    /** [message] The current sound's metadata from the patch state: "presetName" ("Init"
        when unset), "presetAuthor", "presetCategory", "presetDesc", "presetTags",
        "presetNotes" (empty when unset) and "presetAuthorLock" (false when unset). */
    PresetInfo getCurrentInfo() const;

    bool isModified() const noexcept { return modified; }
    int getHistoryIndex() const noexcept { return historyIndex; }

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    TavrinAudioProcessor& processor;
    juce::ValueTree state;
    int loadCounter = 0;
    bool scanned = false;
    std::map<juce::String, int> ratings;
    juce::Array<juce::ValueTree> history;
    int historyIndex = -1;
    bool modified = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

#pragma once

#include "plugin/state/PresetLibraryLink.h"
#include "presets/FactoryFolderUpkeep.h"
#include "presets/PresetEntry.h"
#include "presets/PresetInfo.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TavrinAudioProcessor;

/** The preset library of one processor: the sorted list of preset files below the presets
    root, loading, saving, renaming and deleting presets, stepping and random picks, the Init
    sound, the current sound's metadata (kept in the patch state's preset keys), the modified
    flag, ratings and tags, the undo history, the clipboard text form, the hybrid sound and
    the factory folder's upkeep (through the upkeep attached to it, see FactoryFolderUpkeep).

    A processor's own library is created by PresetManager::of on first use and attached to
    the processor, which destroys it with itself. Every member runs on the
    message thread, except loadCount, restoreCount and hostRestoreStarted / Finished, which a
    host state restore uses from any thread, and markModified and isModified, which any
    thread that writes or saves the live state reaches.
    Changes move version(), which the preset bar and the browser compare in their frames:
    the first edit after a clean state, every load, Init, paste, hybrid, undo, redo, new
    snapshot, rescan and rating change. Failures are reported as false, never thrown.
*/
class PresetManager : public PresetLibraryLink,
                      private juce::ValueTree::Listener
{
public:
    /** [message] The processor's own library, created on first use with the ratings loaded. */
    static PresetManager& of (TavrinAudioProcessor& processor);

    /** Listens to the processor's state and reads the ratings; does not scan. */
    explicit PresetManager (TavrinAudioProcessor& processor);
    ~PresetManager() override;

    //==============================================================================
    // Settings of the browser, stored here.
    /** Raised by every load, paste, counted Init and host state restore. A host may restore
        the state on a thread of its own, so this one member is atomic; read it with load(). */
    std::atomic<int> loadCount { 0 };
    /** Raised by a host state restore (any thread) just before loadCount. A watcher that sees
        loadCount move and this one too knows the new sound came from the host: it keeps the
        switches the restored state holds instead of resetting them as for a preset. */
    std::atomic<int> restoreCount { 0 };

    /** [any] Called by a host state restore around its apply, under the processor's
        stateLock. Its changes of the live state are not taken for edits: Finished sets the
        modified flag to the mark the state was saved with (clean without one), then raises
        restoreCount and loadCount. */
    void hostRestoreStarted() noexcept override { ++restoring; }
    void hostRestoreFinished() noexcept override;
    bool autoPlayPreviews = false;  ///< every load asks for a preview
    int previewClip = 0;            ///< 0 "Note C3", 1 "Low Note C1", 2 "Chord (C minor 7)"
    bool matchAllTags = false;      ///< the browser's tag filter mode

    //==============================================================================
    // The list.
    /** Runs the factory check, reads every ".tavrin" file below the root, sorts, moves
        version(). */
    void rescan();
    /** The list in list order, scanning first when it is not current. */
    const std::vector<PresetEntry>& getPresets();
    /** The first index whose file equals the given one, else -1. */
    int indexOfFile (const juce::File& file) const;
    bool isScanned() const noexcept { return scanned; }

    /** Reads a preset file into an entry with its rating; see parsePresetFile. */
    bool readPresetFile (const juce::File& file, PresetEntry& entry,
                         std::unique_ptr<juce::XmlElement>* state = nullptr) const;

    //==============================================================================
    // Loading and saving.
    /** Applies a preset file, records its metadata and file, counts a load, clears the
        modified flag and takes a snapshot. False, changing nothing, for a file that does not
        read or has no state. */
    bool loadPreset (const juce::File& file);
    /** Loads a preset drawn at random from the given list indices; false when empty. */
    bool loadRandom (const std::vector<int>& indices);
    /** Loads the preset delta (-1 or +1) positions from the current one among the given list
        indices, wrapping; without a current one among them, -1 loads the last and +1 the first. */
    bool stepPreset (int delta, const std::vector<int>& indices);
    /** Loads the current preset file again, or the Init sound (counted) when it is gone. */
    void revertToSaved();

    /** Saves the current sound with the metadata, records them as current and rescans. A
        failed write returns false and leaves the current metadata and file as they were. */
    bool saveCurrentAs (const juce::File& file, const PresetInfo& info);
    /** Gives a user preset a new name (and subfolder); refuses files outside User. */
    bool renameUserPreset (const juce::File& file, const juce::String& newName, const juce::String& subfolder);
    /** Moves the given user presets to the trash (files outside User stay) and rescans
        once; returns how many moved. When the current preset's file is among them, the
        sound stays but loses its file (no save in place) and is marked modified. */
    int deleteUserPresets (const std::vector<juce::File>& files);

    /** Resets to the default sound named "Init"; countLoad raises loadCount. */
    void initSound (bool countLoad);

    //==============================================================================
    // The current sound.
    PresetInfo getCurrentInfo() const;
    juce::File getCurrentPresetFile() const;
    void setCurrentInfo (const PresetInfo& info, const juce::File& file);
    /** Applies a state tree as the patch (editor and instance settings stay) without taking
        the changes for edits. */
    void applySnapshot (const juce::ValueTree& state);
    /** Applies a state tree as applySnapshot does and makes info and file current, all in
        one hold of the state's lock, so that no host save stores the one without the other. */
    void applySound (const juce::ValueTree& state, const PresetInfo& info, const juce::File& file);
    /** [any] Sets the modified flag; the first edit after a clean state moves version(). Any
        thread that writes the live state reaches it: a host saving on its own thread
        writes the changed parameter values into the tree first. */
    void markModified();
    /** [any] True after an edit since the last load, Init or save; a host restore brings
        back the mark its state was saved with. */
    bool isModified() const noexcept override { return modified.load(); }
    /** Asks the processor to play the preview chosen by previewClip. */
    void requestPreview();

    //==============================================================================
    // Ratings and tags.
    /** Reads ratings.xml from the presets root into the ratings. */
    void loadRatings();
    /** Writes the ratings of one star or more to ratings.xml; failures are not reported. */
    void saveRatings();
    /** Sets a file's rating (clamped to 0..5), saves, updates its entry, moves version(). */
    void setRating (const juce::File& file, int stars);
    /** Stars stored under a key (path relative to the root with "/"); 0 when unrated. */
    int getRating (const juce::String& key) const;
    const std::map<juce::String, int>& getRatings() const noexcept { return ratings; }
    /** Every distinct tag of the library (first spelling met wins), in natural order. */
    juce::StringArray getAllTags();

    //==============================================================================
    // Undo history: at most maxHistory snapshots of the sound without UI-only properties.
    static constexpr int maxHistory = 80;
    /** Takes a snapshot unless it equals the current one. */
    void pushHistory();
    /** Takes a snapshot of the edits since the last one, then steps back one snapshot;
        nothing at the oldest. */
    void undo();
    void redo();
    const std::vector<juce::ValueTree>& getHistory() const noexcept { return history; }
    int getHistoryIndex() const noexcept { return historyIndex; }

    //==============================================================================
    // Clipboard text and hybrid sound.
    /** The current sound as one line "TAVRIN-PRESET:<count>.<6-bit text>". */
    juce::String copyAsText();
    /** Applies a text made by copyAsText; false, changing nothing, when it is not one. */
    bool pasteFromText (const juce::String& text);
    /** Mixes the current sound with another preset: each shared parameter takes the other's
        value with probability amount; from 0.5 on the matrix, LFO shapes and sequencer steps
        come from the other. Named "Hybrid". Nothing happens when the other does not read. */
    void hybridize (const PresetEntry& other, float amount);

    //==============================================================================
    // Factory folder upkeep.
    /** Asks the attached upkeep to write the factory set when its marker is not current, or
        always with force; the list is read again when next asked for once it started.
        Does nothing while no upkeep is attached. */
    void ensureFactoryPresets (bool force);
    /** True while the attached upkeep is writing the factory set. */
    bool isWritingFactoryPresets() const noexcept { return factoryUpkeep != nullptr && factoryUpkeep->isWriting(); }
    /** Takes the upkeep of the Factory folder (replacing one attached before); nullptr
        leaves the folder alone. */
    void setFactoryUpkeep (std::unique_ptr<FactoryFolderUpkeep> upkeep) { factoryUpkeep = std::move (upkeep); }
    /** The attached upkeep, or nullptr. */
    FactoryFolderUpkeep* getFactoryUpkeep() const noexcept { return factoryUpkeep.get(); }
    /** Told by the upkeep as more factory files exist and when a pass ends: the list is read
        again when next asked for, and version() moves. */
    void factoryFilesChanged();

    /** [any] Moves (relaxed) with every change listed above; lock-free, so an edit on any
        thread moves it without posting a message. */
    std::uint32_t version() const noexcept { return changes.load (std::memory_order_relaxed); }

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;

    /** The patch tree of a preset's state element; invalid unless the element is a patch
        state ("PARAMS", any letter case), so a foreign tree never replaces the patch. */
    juce::ValueTree patchTreeFromXml (const juce::XmlElement& xml) const;
    /** The processor's snapshot of the patch (pending documents and clip edits in), without
        UI-only properties. */
    juce::ValueTree copySound();
    /** Moves a renamed file's stars from its old key to its new one and saves. */
    void moveRating (const juce::File& from, const juce::File& to);
    /** Sets the modified flag without moving version(). */
    void setModified (bool isNowModified) noexcept { modified.store (isNowModified); }
    /** Runs a function while changes of the live state are not taken for edits. */
    template <typename Function>
    void guarded (Function&& function);
    /** [any] Moves version(). */
    void announceChange() noexcept { changes.fetch_add (1, std::memory_order_relaxed); }
    std::atomic<std::uint32_t> changes { 0 };

    TavrinAudioProcessor& processor;
    std::vector<PresetEntry> presets;
    bool scanned = false;
    std::map<juce::String, int> ratings;
    std::vector<juce::ValueTree> history;
    int historyIndex = -1;
    // Set by edits on whatever thread writes the live state, cleared by the message thread's
    // loads and saves and by a host restore on its own thread: atomic, as is the guard that
    // those threads read.
    std::atomic<bool> modified { false };
    std::atomic<bool> applying { false };
    std::atomic<int> restoring { 0 };
    std::unique_ptr<FactoryFolderUpkeep> factoryUpkeep;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

template <typename Function>
void PresetManager::guarded (Function&& function)
{
    const auto saved = applying.exchange (true);
    function();
    applying = saved;
}

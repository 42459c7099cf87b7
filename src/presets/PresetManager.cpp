#include "presets/PresetManager.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/preview/PreviewPlayer.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/packs/PackImport.h"

PresetManager& PresetManager::of (TavrinAudioProcessor& processor)
{
    if (auto* attached = processor.getPresetLibrary())
    {
        // Only a preset library attaches itself to a processor.
        jassert (dynamic_cast<PresetManager*> (attached) != nullptr);
        return static_cast<PresetManager&> (*attached);
    }

    auto created = std::make_unique<PresetManager> (processor);
    auto& library = *created;
    processor.attachPresetLibrary (std::move (created));
    return library;
}

PresetManager::PresetManager (TavrinAudioProcessor& p)
    : processor (p)
{
    // The processor's own handle: a state apply points it at a new tree and the listener
    // moves along with it.
    processor.patchState().addTreeListener (this);
    // A state restored before the library existed keeps its edit mark for it.
    modified = (bool) processor.patchState().getProperty (PresetLibraryLink::editedKey, false);
    loadRatings();
}

PresetManager::~PresetManager()
{
    // The factory pass stops here unless another library follows it too.
    factoryUpkeep.reset();
    processor.patchState().removeTreeListener (this);
}

//==============================================================================
void PresetManager::rescan()
{
    ensureFactoryPresets (false);

    presets.clear();

    const auto root = getPresetsRoot();
    if (root.isDirectory())
    {
        // An import cut short between its renames leaves the old pack beside the new one.
        PresetPacks::finishInterruptedSwaps (PresetPacks::packsFolder());

        // Linked folders are followed, but never round a loop. Hidden folders (an import's
        // unpacking and replaced folders among them) and hidden files are not presets.
        for (const auto& item : juce::RangedDirectoryIterator (root, true, "*.tavrin",
                                                               juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                                               juce::File::FollowSymlinks::noCycles))
        {
            PresetEntry entry;
            if (readPresetFile (item.getFile(), entry))
                presets.push_back (std::move (entry));
        }
    }

    std::sort (presets.begin(), presets.end(), presetComesBefore);
    scanned = true;
    announceChange();
}

void PresetManager::ensureFactoryPresets (bool force)
{
    if (factoryUpkeep != nullptr && factoryUpkeep->ensure (force))
        scanned = false;
}

void PresetManager::factoryFilesChanged()
{
    // The list is read again when next asked for; a browser that shows it asks at once.
    scanned = false;
    announceChange();
}

const std::vector<PresetEntry>& PresetManager::getPresets()
{
    if (! scanned)
        rescan();

    return presets;
}

int PresetManager::indexOfFile (const juce::File& file) const
{
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].file == file)
            return (int) i;

    return -1;
}

bool PresetManager::readPresetFile (const juce::File& file, PresetEntry& entry,
                                    std::unique_ptr<juce::XmlElement>* state) const
{
    const auto root = getPresetsRoot();
    if (! parsePresetFile (file, root, entry, state))
        return false;

    entry.rating = getRating (presetFileKey (file, root));
    return true;
}

//==============================================================================
bool PresetManager::loadPreset (const juce::File& file)
{
    PresetEntry entry;
    std::unique_ptr<juce::XmlElement> xml;
    if (! readPresetFile (file, entry, &xml) || xml == nullptr)
        return false;

    const auto tree = patchTreeFromXml (*xml);
    if (! tree.isValid())
        return false;

    PresetInfo info;
    info.name = entry.name;
    info.author = entry.author;
    info.category = entry.category;
    info.description = entry.description;
    info.tags = entry.tags;
    info.notes = entry.notes;
    info.authorLocked = entry.authorLocked;
    applySound (tree, info, file);

    ++loadCount;
    setModified (false);
    pushHistory();
    announceChange();

    if (autoPlayPreviews)
        requestPreview();

    return true;
}

bool PresetManager::loadRandom (const std::vector<int>& indices)
{
    if (indices.empty())
        return false;

    const auto& list = getPresets();
    const auto pick = indices[(size_t) juce::Random::getSystemRandom().nextInt ((int) indices.size())];
    if (! juce::isPositiveAndBelow (pick, (int) list.size()))
        return false;

    return loadPreset (list[(size_t) pick].file);
}

bool PresetManager::stepPreset (int delta, const std::vector<int>& indices)
{
    const auto& list = getPresets();
    if (indices.empty() || list.empty())
        return false;

    const auto count = (int) indices.size();
    const auto current = indexOfFile (getCurrentPresetFile());

    int position = -1;
    if (current >= 0)
        for (int i = 0; i < count; ++i)
            if (indices[(size_t) i] == current)
                position = i;

    int target = 0;
    if (position >= 0)
        target = (((position + delta) % count) + count) % count;
    else
        target = delta < 0 ? count - 1 : 0;

    const auto index = indices[(size_t) target];
    if (! juce::isPositiveAndBelow (index, (int) list.size()))
        return false;

    return loadPreset (list[(size_t) index].file);
}

void PresetManager::revertToSaved()
{
    const auto file = getCurrentPresetFile();
    if (file.existsAsFile())
        loadPreset (file);
    else
        initSound (true);
}

//==============================================================================
void PresetManager::initSound (bool countLoad)
{
    auto initial = processor.defaultState();
    stripUiProperties (initial);

    applySound (initial, { "Init" }, {});

    if (countLoad)
        ++loadCount;

    setModified (false);
    pushHistory();
    announceChange();
}

//==============================================================================
PresetInfo PresetManager::getCurrentInfo() const
{
    PresetInfo info;
    processor.patchState().readTree ([&] (const juce::ValueTree& live)
    {
        info.name = live.getProperty ("presetName", "Init").toString();
        info.author = live.getProperty ("presetAuthor").toString();
        info.category = live.getProperty ("presetCategory").toString();
        info.description = live.getProperty ("presetDesc").toString();
        info.tags = live.getProperty ("presetTags").toString();
        info.notes = live.getProperty ("presetNotes").toString();
        info.authorLocked = (bool) live.getProperty ("presetAuthorLock", false);
    });
    return info;
}

juce::File PresetManager::getCurrentPresetFile() const
{
    // Waits for a host's restore: a save in place must go to the file of the sound it saves.
    const auto path = processor.patchState().readTree ([] (const juce::ValueTree& live) { return live.getProperty ("presetFile").toString(); });
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void PresetManager::setCurrentInfo (const PresetInfo& info, const juce::File& file)
{
    guarded ([&]
    {
        processor.patchState().edit ([&] (juce::ValueTree& live)
        {
            writePresetKeys (live, info);
            live.setProperty ("presetFile", file == juce::File() ? juce::String() : file.getFullPathName(), nullptr);
        });
    });
}

void PresetManager::applySound (const juce::ValueTree& state, const PresetInfo& info, const juce::File& file)
{
    // One hold of the state's lock for the sound and the keys that name it: a host saving
    // on its own thread stores the new sound with its own file or the old one with the old.
    processor.patchState().edit ([&] (juce::ValueTree&)
    {
        applySnapshot (state);
        setCurrentInfo (info, file);
    });
}

void PresetManager::applySnapshot (const juce::ValueTree& state)
{
    guarded ([&]
    {
        processor.applyState (state, true);
        // Parameters the apply set are flushed into the tree now, so that the flush does not
        // later pass for an edit.
        processor.apvts.copyState();
    });
}

void PresetManager::hostRestoreFinished() noexcept
{
    modified = (bool) processor.patchState().getProperty (PresetLibraryLink::editedKey, false);
    ++restoreCount;
    ++loadCount;
    --restoring;
}

void PresetManager::markModified()
{
    // A host restore's changes (on whatever thread it runs) are no edits.
    if (applying.load() || restoring.load() > 0)
        return;

    // Only the thread that sets the flag announces it, once per clean state.
    if (! modified.exchange (true))
        announceChange();
}

void PresetManager::requestPreview()
{
    processor.getPreviewPlayer().requestAudition (juce::jlimit (0, 2, previewClip));
}

juce::ValueTree PresetManager::patchTreeFromXml (const juce::XmlElement& xml) const
{
    const auto type = processor.patchState().treeType();
    if (! xml.getTagName().equalsIgnoreCase (type.toString()))
        return {};

    auto tree = juce::ValueTree::fromXml (xml);
    if (tree.isValid() && tree.getType() != type)
    {
        juce::ValueTree renamed (type);
        renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
        tree = renamed;
    }
    return tree;
}

juce::ValueTree PresetManager::copySound()
{
    auto copy = processor.snapshotState();
    stripUiProperties (copy);
    return copy;
}

//==============================================================================
void PresetManager::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    const auto name = property.toString();
    if (! isUiOnlyProperty (name) && ! isPresetProperty (name))
        markModified();
}

void PresetManager::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)
{
    markModified();
}

void PresetManager::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)
{
    markModified();
}

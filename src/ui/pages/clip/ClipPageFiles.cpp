// ClipPage: the CLIP, PATTERN and BANK menus, stepping with their arrows, the load choosers
// and loading clips, MIDI files, patterns and clip banks into the processor.

#include "ui/pages/clip/ClipPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/arp/ArpFactory.h"
#include "sequencer/arp/ArpFiles.h"
#include "sequencer/clip/FactoryClips.h"
#include "sequencer/clip/MidiClipImport.h"
#include "ui/Prompts.h"
#include "ui/pages/arp/ArpBankFiles.h"
#include "ui/pages/arp/ArpMenus.h"
#include "ui/pages/clip/ClipMenus.h"
#include "ui/pages/clip/ClipPageWidgets.h"
#include "ui/pages/clip/ClipUserFiles.h"

namespace
{
    using SafePage = juce::Component::SafePointer<ClipPage>;

    // Keeps the order of FactoryClips::all(), so a position in this list is also the index of the
    // clip to build. stepClip depends on that when it turns a cycle position back into a clip.
    juce::StringArray factoryClipNames()
    {
        juce::StringArray names;
        for (const auto& item : FactoryClips::all())
            names.add (item.name);
        return names;
    }

    // Keeps the order of ArpAdv::factoryPatterns(), which lets stepPattern use a cycle position
    // directly as an index into that collection.
    juce::StringArray factoryPatternNames()
    {
        juce::StringArray names;
        for (const auto& entry : ArpAdv::factoryPatterns())
            names.add (entry.name);
        return names;
    }

    juce::StringArray factoryBankNames()
    {
        juce::StringArray names;
        for (const auto& bank : FactoryClips::banks())
            names.add (bank.name);
        return names;
    }

    /** The entry one step in direction from the current name in the cycle of factory
        names followed by user files; -1 when the cycle is empty. */
    int cycleTarget (const juce::String& current, const juce::StringArray& factoryNames,
                     const juce::Array<juce::File>& userFiles, int direction)
    {
        // The current entry is looked up by name, so the callers need no record of which entry was
        // loaded last.
        const auto position = ArpBankFiles::position (current, factoryNames, ClipUserFiles::namesOf (userFiles));
        return ArpBankFiles::stepTarget (position, factoryNames.size() + userFiles.size(), direction);
    }
}

//==============================================================================
void ClipPage::showClipMenu()
{
    juce::StringArray categories, names;
    for (const auto& item : FactoryClips::all())
    {
        categories.add (item.category);
        names.add (item.name);
    }

    // This list is read once and travels with the callback, because a user entry comes back as an
    // offset into it. Listing the folder again on the answer could shift the offsets if a file
    // came or went while the menu was open.
    auto files = ClipUserFiles::list (ClipUserFiles::clips());
    auto menu = ClipMenus::clipMenu (categories, names, ClipUserFiles::namesOf (files));
    ArpMenus::show (std::move (menu), clipBox.get(),
                    [safe = SafePage (this), files = std::move (files)] (int result)
                    {
                        // The answer can arrive after the page has been deleted. The SafePointer
                        // is null by then and the choice is dropped.
                        if (safe != nullptr)
                            safe->handleClipMenu (result, files);
                    });
}

// Turns a menu id into an action: fixed commands first, then offsets from factoryBaseId, then
// offsets from userBaseId. userFiles must be the list the menu was built from. An id that fits no
// range does nothing.
void ClipPage::handleClipMenu (int result, const juce::Array<juce::File>& userFiles)
{
    const auto& factory = FactoryClips::all();
    if (result == ClipMenus::loadClipId)
        openLoadChooser();
    else if (result == ClipMenus::saveClipId)
        saveClip();
    else if (result == ClipMenus::renameClipId)
        renameClip (processor.clipBank().selectedClipIndex());
    else if (result >= ClipMenus::factoryBaseId && result - ClipMenus::factoryBaseId < (int) factory.size())
        loadClip (factory[(size_t) (result - ClipMenus::factoryBaseId)].build());
    else if (result >= ClipMenus::userBaseId && result - ClipMenus::userBaseId < userFiles.size())
        (void) importClipFile (userFiles[result - ClipMenus::userBaseId]);
}

void ClipPage::stepClip (int direction)
{
    const auto& factory = FactoryClips::all();
    const auto files = ClipUserFiles::list (ClipUserFiles::clips());
    const auto target = cycleTarget (editClip.name, factoryClipNames(), files, direction);
    if (target < 0)
        return;

    // Targets below the factory count are factory clips and the rest are user files. With 10
    // factory clips, target 9 builds the last of them and target 11 imports files[1].
    if (target < (int) factory.size())
        loadClip (factory[(size_t) target].build());
    else
        (void) importClipFile (files[target - (int) factory.size()]);
}

// Puts the clip into the selected slot of the processor's bank. The bank is written before the
// refresh, so the page is brought up to date with the new clip already in place, and the piano
// roll is fitted last.
void ClipPage::loadClip (const ClipAdv::Clip& clip)
{
    processor.clipBank().setClip (processor.clipBank().selectedClipIndex(), clip, true);
    refresh (true);
    pianoRoll.fitView();
}

// Reads a clip or MIDI file into the selected slot and returns an empty string on success,
// otherwise the error text. The file is read into a local clip, so a failed read leaves the slot
// as it was.
juce::String ClipPage::importClipFile (const juce::File& file)
{
    ClipAdv::Clip clip;
    if (auto error = MidiClipImport::readClipOrMidiFile (file, clip); error.isNotEmpty())
        return error;

    loadClip (clip);
    return {};
}

//==============================================================================
void ClipPage::showPatternMenu()
{
    // The same snapshot rule as in showClipMenu applies: the files shown and the files later
    // indexed are one list.
    auto files = ClipUserFiles::list (ClipUserFiles::patterns());
    auto menu = ClipMenus::patternMenu (editClip.name, factoryPatternNames(), ClipUserFiles::namesOf (files));
    ArpMenus::show (std::move (menu), patternBox.get(),
                    [safe = SafePage (this), files = std::move (files)] (int result)
                    {
                        if (safe != nullptr)
                            safe->handlePatternMenu (result, files);
                    });
}

void ClipPage::handlePatternMenu (int result, const juce::Array<juce::File>& userFiles)
{
    const auto& factory = ArpAdv::factoryPatterns();
    if (result == ClipMenus::initPatternId)
    {
        installPattern (ArpAdv::initPattern());
    }
    else if (result == ClipMenus::loadPatternId)
    {
        openLoadChooser();
    }
    else if (result == ClipMenus::savePatternId)
    {
        savePattern();
    }
    else if (result == ClipMenus::renamePatternId)
    {
        renamePattern();
    }
    else if (result == ClipMenus::showPatternsFolderId)
    {
        // The folder may not exist before the first save, so it is created on demand. It is
        // revealed only if it is there or could be made.
        const auto folder = patternsFolder();
        if (folder.isDirectory() || folder.createDirectory().wasOk())
            folder.revealToUser();
    }
    else if (result >= ClipMenus::factoryBaseId && result - ClipMenus::factoryBaseId < (int) factory.size())
    {
        installPattern (factory[(size_t) (result - ClipMenus::factoryBaseId)].build());
    }
    else if (result >= ClipMenus::userBaseId && result - ClipMenus::userBaseId < userFiles.size())
    {
        (void) loadPatternFile (userFiles[result - ClipMenus::userBaseId], true);
    }
}

// Steps from the name of the edited pattern through factory patterns and then user files, decoding
// the target as stepClip does. A user file is loaded under its file name, because the next step
// searches for its starting place by name.
void ClipPage::stepPattern (int direction)
{
    const auto& factory = ArpAdv::factoryPatterns();
    const auto files = ClipUserFiles::list (ClipUserFiles::patterns());
    const auto target = cycleTarget (editClip.name, factoryPatternNames(), files, direction);
    if (target < 0)
        return;

    if (target < (int) factory.size())
        installPattern (factory[(size_t) target].build());
    else
        (void) loadPatternFile (files[target - (int) factory.size()], true);
}

// Loads a pattern file into the selected arp slot and returns an empty string on success,
// otherwise an error text. The menu and the arrows pass nameFromFile as true, while the load
// chooser passes false and so keeps the name stored in the file, unless that name is empty.
juce::String ClipPage::loadPatternFile (const juce::File& file, bool nameFromFile)
{
    if (! MidiClipImport::isRegularFile (file))
        return "Could not open the file " + file.getFileName();

    ArpAdv::Pattern pattern;
    if (auto error = ArpAdv::readPatternFile (file, pattern); error.isNotEmpty())
        return error;

    if (nameFromFile || pattern.name.isEmpty())
        pattern.name = file.getFileNameWithoutExtension();
    installPattern (std::move (pattern));
    return {};
}

// The common end of loading, stepping, choosing Init and saving a pattern. It takes the pattern by
// value so that it can clear the changed mark without touching the caller's copy.
void ClipPage::installPattern (ArpAdv::Pattern pattern)
{
    pattern.changed = false;
    // The selected slot is clamped before use, so a selection of -1, for example, would write slot
    // 0 instead of indexing outside the slots.
    processor.arpSlotBank().setPattern (juce::jlimit (0, ArpAdv::numSlots - 1, processor.arpSlotBank().selectedSlot()), pattern, true);
    refresh (true);
    pianoRoll.fitView();
}

//==============================================================================
void ClipPage::showBankMenu()
{
    auto files = ClipUserFiles::list (ClipUserFiles::banks());
    // The bank name can carry a mark that is not part of the name proper. It is taken off here so
    // that the menu gets a name comparable with the plain factory and file names.
    auto menu = ClipMenus::bankMenu (ClipUserFiles::withoutMark (processor.clipBank().bankName()), factoryBankNames(),
                                     ClipUserFiles::namesOf (files));
    ArpMenus::show (std::move (menu), bankBox.get(),
                    [safe = SafePage (this), files = std::move (files)] (int result)
                    {
                        if (safe != nullptr)
                            safe->handleBankMenu (result, files);
                    });
}

void ClipPage::handleBankMenu (int result, const juce::Array<juce::File>& userFiles)
{
    if (result == ClipMenus::initBankId)
    {
        processor.clipBank().resetClipBank();
    }
    else if (result == ClipMenus::saveBankId)
    {
        saveBank();
    }
    else if (result == ClipMenus::showBanksFolderId)
    {
        const auto folder = clipBanksFolder();
        if (folder.isDirectory() || folder.createDirectory().wasOk())
            folder.revealToUser();
    }
    else if (result >= ClipMenus::factoryBaseId && result < ClipMenus::userBaseId)
    {
        // The branch bounds the id only by userBaseId. loadFactoryBank checks the index against
        // the number of banks itself.
        loadFactoryBank (result - ClipMenus::factoryBaseId);
    }
    else if (result >= ClipMenus::userBaseId && result - ClipMenus::userBaseId < userFiles.size())
    {
        (void) loadBankFile (userFiles[result - ClipMenus::userBaseId]);
    }

    // Every answer, a dismissal too, shows the bank as it now stands.
    refresh (true);
    pianoRoll.fitView();
}

void ClipPage::stepBank (int direction)
{
    const auto& factory = FactoryClips::banks();
    const auto files = ClipUserFiles::list (ClipUserFiles::banks());
    // The mark has to come off before the search, since a marked name would not equal any plain
    // entry in the cycle and the step would lose its starting place.
    const auto target = cycleTarget (ClipUserFiles::withoutMark (processor.clipBank().bankName()), factoryBankNames(), files,
                                     direction);
    if (target >= 0 && target < (int) factory.size())
        loadFactoryBank (target);
    else if (target >= 0)
        (void) loadBankFile (files[target - (int) factory.size()]);

    // loadFactoryBank and loadBankFile change only the processor's bank, so the page is refreshed
    // here, once for both paths. It also runs when the cycle is empty and nothing was loaded.
    refresh (true);
    pianoRoll.fitView();
}

// Loads a factory bank by index and ignores an index outside the list. It leaves the page alone:
// handleBankMenu and stepBank do the refresh afterwards.
void ClipPage::loadFactoryBank (int index)
{
    const auto& banks = FactoryClips::banks();
    if (! juce::isPositiveAndBelow (index, (int) banks.size()))
        return;
    const auto& bank = banks[(size_t) index];
    processor.clipBank().loadClipBank (FactoryClips::bankTree (bank), bank.name);
}

juce::String ClipPage::loadBankFile (const juce::File& file)
{
    if (! MidiClipImport::isRegularFile (file))
        return "Could not open the file " + file.getFileName();
    return processor.clipBank().loadClipBankFile (file);
}

//==============================================================================
void ClipPage::openLoadChooser()
{
    // The mode decides title, start folder and file filter together. Clip mode also offers MIDI
    // files, because importClipFile reads both kinds.
    auto request = patternMode ? Prompts::ChooserRequest { "Load Pattern", patternsFolder(), "*.tavrinpattern" }
                               : Prompts::ChooserRequest { "Load Clip", clipsFolder(), "*.tavrinclip;*.mid;*.midi" };
    // A JUCE file chooser shown asynchronously has to outlive the call that opens it, so the
    // request points at the page's own fileChooser member and not at a local.
    request.keeper = &fileChooser;
    Prompts::choose (request, [safe = SafePage (this)] (const juce::File& file)
                     {
                         if (safe != nullptr)
                             safe->loadChosenFile (file);
                     });
}

void ClipPage::loadChosenFile (const juce::File& file)
{
    // A cancelled chooser yields an empty File, which ends here together with a path that no
    // longer names an existing file.
    if (file == juce::File() || ! file.existsAsFile())
        return;

    if (patternMode)
        (void) loadPatternFile (file, false);
    else
        (void) importClipFile (file);
}

// ArpPanel: the bank menu, stepping through banks, and saving and loading bank files.

#include "ui/pages/arp/ArpPanel.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "sequencer/arp/ArpFactory.h"
#include "ui/pages/arp/ArpBankFiles.h"
#include "ui/pages/arp/ArpMenuBox.h"
#include "ui/pages/arp/ArpMenus.h"
#include "ui/pages/arp/ArpPrompts.h"

namespace
{
    const char* const saveTitle = "Save Arp Bank";
    // saveBank() compares the bank's name with this one to tell whether the bank has a name of its
    // own yet.
    const char* const initBankName = "Init";

    // The order is that of factoryBanks(), so a place in this list is also the index
    // loadFactoryBank() takes.
    juce::StringArray factoryNames()
    {
        juce::StringArray names;
        for (const auto& bank : ArpAdv::factoryBanks())
            names.add (bank.name);
        return names;
    }
}

// The file list is read once and travels with the callback, so a chosen id indexes the same files
// the menu showed, even if the folder changes while it is open. The panel may be gone when the
// answer comes, hence the safe pointer.
void ArpPanel::showBankMenu()
{
    const auto files = ArpBankFiles::list();
    const auto current = ArpBankFiles::withoutMark (processor.arpSlotBank().bankName());
    ArpMenus::show (ArpMenus::bankMenu (current, factoryNames(), ArpBankFiles::namesOf (files)), bankBox.get(),
                    [safe = juce::Component::SafePointer<ArpPanel> (this), files] (int result)
                    {
                        if (safe != nullptr)
                            safe->handleBankMenu (result, files);
                    });
}

// Ids come in ranges: factory banks from factoryBaseId up to userBaseId, files from userBaseId on,
// and the id less its base is the index. A result that fits no branch, such as a file index past
// the end of the list, does nothing.
void ArpPanel::handleBankMenu (int result, const juce::Array<juce::File>& files)
{
    if (result == ArpMenus::initBankId)
    {
        processor.arpSlotBank().resetBank();
    }
    else if (result == ArpMenus::saveBankId)
    {
        saveBank();
    }
    else if (result == ArpMenus::revealFolderId)
    {
        const auto dir = ArpBankFiles::folder();
        // The folder may not exist yet, so it is created on demand and revealed only once it is
        // there.
        if (dir.isDirectory() || dir.createDirectory().wasOk())
            dir.revealToUser();
    }
    else if (result >= ArpMenus::factoryBaseId && result < ArpMenus::userBaseId)
    {
        loadFactoryBank (result - ArpMenus::factoryBaseId);
    }
    else if (result >= ArpMenus::userBaseId && result - ArpMenus::userBaseId < files.size())
    {
        // A bank picked by hand reports why it failed to load, whereas stepBank() moves on
        // silently.
        if (const auto error = loadBankFile (files[result - ArpMenus::userBaseId]); error.isNotEmpty())
            ArpPrompts::warn ("Arp Bank", error);
    }
}

// Factory banks and files form one list, the factory banks first. With 3 factory banks and 2 files
// n is 5, and target 4 means files[1].
void ArpPanel::stepBank (int direction)
{
    const auto& factory = ArpAdv::factoryBanks();
    const auto files = ArpBankFiles::list();
    const int numFactory = (int) factory.size();
    const int n = numFactory + files.size();

    const auto current = ArpBankFiles::withoutMark (processor.arpSlotBank().bankName());
    int target = ArpBankFiles::stepTarget (ArpBankFiles::position (current, factoryNames(), ArpBankFiles::namesOf (files)),
                                           n, direction);

    // A file that cannot be read is passed over in the same direction; the factory banks
    // always load, so this ends within one round.
    const int onward = direction > 0 ? 1 : -1;
    // A negative target means there is nowhere to go and leaves the bank as it is.
    for (int tries = 0; tries < n && target >= 0; ++tries)
    {
        if (target < numFactory)
        {
            loadFactoryBank (target);
            return;
        }
        if (loadBankFile (files[target - numFactory]).isEmpty())
            return;
        // The search goes on from the entry that failed, not from the current bank, and by single
        // steps whatever the size of direction.
        target = ArpBankFiles::stepTarget (target, n, onward);
    }
}

void ArpPanel::loadFactoryBank (int index)
{
    const auto& banks = ArpAdv::factoryBanks();
    // Needed for menu ids between the last factory bank and userBaseId, which handleBankMenu()
    // passes on without checking them against the number of banks.
    if (! juce::isPositiveAndBelow (index, (int) banks.size()))
        return;
    const auto& bank = banks[(size_t) index];
    processor.arpSlotBank().loadBank (ArpAdv::factoryBankTree (bank), bank.name);
}

// An empty result means the bank was loaded; any other text is the error, which the caller may
// show or drop.
juce::String ArpPanel::loadBankFile (const juce::File& file)
{
    return processor.arpSlotBank().loadBankFile (file);
}

//==============================================================================
void ArpPanel::saveBank()
{
    const auto current = ArpBankFiles::withoutMark (processor.arpSlotBank().bankName());
    // A bank still called "Init" is offered under a different name, so that confirming the prompt
    // unchanged does not save a file called Init.
    const ArpPrompts::NameRequest request { saveTitle, "Name of the bank (its 12 slots):",
                                            current == initBankName ? juce::String ("My Arp Bank") : current, "Save" };
    ArpPrompts::askName (request, this,
                         [safe = juce::Component::SafePointer<ArpPanel> (this)] (int result, const juce::String& text)
                         {
                             if (safe != nullptr && result == 1)
                                 safe->saveBankAs (text);
                         });
}

// A free name is written at once, a taken one only after a confirmation. That answer arrives after
// this method has returned, so it carries its own copies of target and name.
void ArpPanel::saveBankAs (const juce::String& typedName)
{
    const auto name = ArpBankFiles::legalName (typedName);
    const auto target = ArpBankFiles::fileFor (name);
    // A name that comes back empty, or one that gives no file, ends the save without a message.
    if (name.isEmpty() || target == juce::File())
        return;

    if (! target.existsAsFile())
    {
        writeBankFile (target, name);
        return;
    }

    ArpPrompts::confirm (saveTitle, "\"" + name + "\" already exists. Replace it?", "Replace",
                         [safe = juce::Component::SafePointer<ArpPanel> (this), target, name] (bool replace)
                         {
                             if (safe != nullptr && replace)
                                 safe->writeBankFile (target, name);
                         });
}

// The file is written before the bank is touched, so a failed write leaves the bank under its old
// name. The error is shown here already, so callers need not report it again.
juce::String ArpPanel::writeBankFile (const juce::File& file, const juce::String& name)
{
    if (auto error = ArpBankFiles::write (file, processor.arpSlotBank().saveBank()); error.isNotEmpty())
    {
        ArpPrompts::warn (saveTitle, error);
        return error;
    }
    // The bank gets its own state back together with the new name, which is how the name of the
    // saved file reaches it.
    processor.arpSlotBank().loadBank (processor.arpSlotBank().saveBank(), name);
    return {};
}

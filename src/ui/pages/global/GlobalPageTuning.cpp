/*
 * Runs the tuning menu from opening to result. showTuningMenu() builds it from the processor's
 * current state and passes the answer to applyTuningChoice(), which changes the tuning state or
 * opens the file chooser; a chosen file arrives in tuningFileChosen(). The page keeps no tuning of
 * its own here: it changes the processor and then calls refresh().
 */
#include "ui/pages/global/GlobalPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "platform/PresetFolders.h"
#include "plugin/settings/TuningState.h"
#include "ui/Prompts.h"

namespace
{
    // Numbering starts at 1 because a JUCE menu reports 0 when it is dismissed.
    enum TuningMenuId { loadId = 1, clearId, mtsId, noteOnId };
}

juce::PopupMenu GlobalPage::buildTuningMenu (bool libraryPresent, bool mtsOn, bool noteOnOnly,
                                             const juce::String& tuningName)
{
    juce::PopupMenu menu;
    menu.addItem (loadId, "Load Tuning (.tun / .scl)...");
    menu.addItem (clearId, "Clear Tuning", tuningName.isNotEmpty());
    menu.addSeparator();
    menu.addItem (mtsId, libraryPresent ? "Enable MTS-ESP" : "Enable MTS-ESP  (not installed)",
                  libraryPresent, mtsOn);
    // The tick follows noteOnOnly even while the item is disabled, so the stored choice stays
    // visible with MTS-ESP off.
    menu.addItem (noteOnId, "MTS-ESP Note-On Only", libraryPresent && mtsOn, noteOnOnly);
    return menu;
}

void GlobalPage::showTuningMenu()
{
    auto menu = buildTuningMenu (processor.getTuningState().getMtsClient().isLoaded(), processor.getTuningState().isMtsEnabled(),
                                 processor.getTuningState().isMtsNoteOnOnly(), processor.getTuningState().getTuningName());
    // The page can be deleted while the menu is open; the SafePointer then turns null and the
    // answer is dropped.
    juce::Component::SafePointer<GlobalPage> page (this);
    Prompts::showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&tuningButton),
                       [page] (int result) {
                           if (page != nullptr)
                               page->applyTuningChoice (result);
                       });
}

void GlobalPage::applyTuningChoice (int result)
{
    switch (result)
    {
        case loadId:
        {
            const auto folder = getPresetsRoot().getChildFile ("Tunings");
            // Creates the folder on first use so that the chooser has a place to start; an
            // existing folder is left as it is.
            folder.createDirectory();
            launchTuningChooser (folder);
            break;
        }
        case clearId:  processor.getTuningState().clear(); break;
        // Flips the state as it is now, not as it was when the menu was built.
        case mtsId:    processor.getTuningState().setMtsEnabled (! processor.getTuningState().isMtsEnabled()); break;
        case noteOnId: processor.getTuningState().setMtsNoteOnOnly (! processor.getTuningState().isMtsNoteOnOnly()); break;
        default: break;
    }
    refresh();
}

void GlobalPage::launchTuningChooser (const juce::File& startFolder)
{
    juce::Component::SafePointer<GlobalPage> page (this);
    Prompts::choose ({ "Load tuning", startFolder, "*.tun;*.scl" },
                     [page] (const juce::File& file) {
                         if (page != nullptr)
                             page->tuningFileChosen (file);
                     });
}

void GlobalPage::tuningFileChosen (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return;

    // A failed load still reaches refresh(), so after the warning the controls show whatever
    // tuning the processor holds.
    if (const auto error = processor.loadTuningFile (file); error.isNotEmpty())
        warn ("Tuning", error);
    refresh();
}

void GlobalPage::warn (const juce::String& title, const juce::String& text)
{
    Prompts::warn (title, text);
}

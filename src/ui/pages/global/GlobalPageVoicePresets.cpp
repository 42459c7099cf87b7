/*
 * Offers the voice-control presets and saves new ones. A menu choice becomes a complete VoiceCtl,
 * from the factory list or a user file, and goes to the engine settings in one call; saving takes
 * the opposite way, from the engine settings through a name prompt to a file. In both directions
 * the file work is done first, so an error leaves the processor's settings as they were.
 */
#include "plugin/settings/EngineSettings.h"
#include "ui/pages/global/GlobalPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "presets/VoiceControlPresets.h"
#include "ui/Prompts.h"

namespace
{
    // The id ranges must not meet: factory presets count up from 1 and have to stay below 900,
    // while user files start at 1000 and have no upper limit.
    constexpr int saveAsId = 900;
    constexpr int openFolderId = 901;
    constexpr int firstUserId = 1000;
}

juce::PopupMenu GlobalPage::buildVoicePresetMenu (const juce::Array<juce::File>& userFiles)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("FACTORY");
    const auto& factory = VoiceControlPresets::factory();
    for (size_t i = 0; i < factory.size(); ++i)
        menu.addItem ((int) i + 1, factory[i].name);

    menu.addSeparator();
    menu.addSectionHeader ("USER");
    if (userFiles.isEmpty())
        menu.addItem (-1, "(none saved yet)", false);
    // The id carries the index into userFiles, so the third file gets 1002 and
    // applyVoicePresetChoice() reads entry 2.
    for (int i = 0; i < userFiles.size(); ++i)
        menu.addItem (firstUserId + i, userFiles[i].getFileNameWithoutExtension());

    menu.addSeparator();
    menu.addItem (saveAsId, "Save as...");
    menu.addItem (openFolderId, "Open folder");
    return menu;
}

void GlobalPage::showVoicePresetMenu()
{
    // The callback keeps its own copy of this list, so an id still means the same file if the
    // folder changes while the menu is open.
    const auto files = VoiceControlPresets::listUserFiles();
    juce::Component::SafePointer<GlobalPage> page (this);
    Prompts::showMenu (buildVoicePresetMenu (files),
        juce::PopupMenu::Options().withTargetComponent (&voicePresetButton),
        [page, files] (int result) {
            if (page != nullptr)
                page->applyVoicePresetChoice (result, files);
        });
}

void GlobalPage::applyVoicePresetChoice (int result, const juce::Array<juce::File>& userFiles)
{
    const auto factoryCount = (int) VoiceControlPresets::factory().size();

    if (result == saveAsId)
    {
        saveVoicePreset();
        return;
    }

    if (result == openFolderId)
    {
        const auto folder = VoiceControlPresets::folder();
        // Makes sure there is a folder to show even before a preset has been saved.
        folder.createDirectory();
        Prompts::openFolder (folder);
        return;
    }

    // Filled locally first, so a file that fails to read cannot leave half its values in the
    // processor.
    VoiceCtl settings;
    if (result >= 1 && result <= factoryCount)
    {
        settings = VoiceControlPresets::makeFactory (result - 1);
    }
    else if (result >= firstUserId && result - firstUserId < userFiles.size())
    {
        if (const auto error = VoiceControlPresets::readFile (userFiles[result - firstUserId], settings);
            error.isNotEmpty())
        {
            warn ("Voice Control", error);
            return;
        }
    }
    else
    {
        // Reached by a dismissed menu (0) and by ids outside the known ranges, such as 1005 with
        // three user files.
        return;
    }

    processor.getEngineSettings().setVoiceControl (settings);
    refresh();
}

void GlobalPage::saveVoicePreset()
{
    juce::Component::SafePointer<GlobalPage> page (this);
    Prompts::askText ({ "Save Voice Control", "Name:",
                        { { "name", VoiceControlPresets::proposedSaveName (processor.getEngineSettings().getVoiceControl()), {} } }, "Save", "Cancel", this },
                      [page] (int result, const juce::StringArray& texts) {
                          // StringArray returns an empty string for a missing index, so an answer
                          // without texts ends as a blank name and saves nothing.
                          if (page != nullptr)
                              page->finishSaveVoicePreset (result, texts[0]);
                      });
}

void GlobalPage::finishSaveVoicePreset (int result, const juce::String& typedName)
{
    // Trimming comes before the test, so a name of spaces counts as blank.
    const auto name = typedName.trim();
    if (result != 1 || name.isEmpty())
        return;

    // This is a copy: the new name reaches the processor only after the file has been written.
    auto settings = processor.getEngineSettings().getVoiceControl();
    settings.setName (name);

    const auto file = VoiceControlPresets::fileForName (name);
    if (const auto error = VoiceControlPresets::writeFile (settings, file); error.isNotEmpty())
    {
        warn ("Voice Control", error);
        return;
    }

    processor.getEngineSettings().setVoiceControl (settings);
    refresh();
}

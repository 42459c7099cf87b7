#include "ui/pages/global/GlobalPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "presets/VoiceControlPresets.h"

namespace
{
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
    for (int i = 0; i < userFiles.size(); ++i)
        menu.addItem (firstUserId + i, userFiles[i].getFileNameWithoutExtension());

    menu.addSeparator();
    menu.addItem (saveAsId, "Save as...");
    menu.addItem (openFolderId, "Open folder");
    return menu;
}

void GlobalPage::showVoicePresetMenu()
{
    const auto files = VoiceControlPresets::listUserFiles();
    juce::Component::SafePointer<GlobalPage> page (this);
    buildVoicePresetMenu (files).showMenuAsync (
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
        folder.createDirectory();
        if (revealFolder)
            revealFolder (folder);
        else
            folder.startAsProcess();
        return;
    }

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
        return;
    }

    processor.setVoiceControl (settings);
    changeListenerCallback (nullptr);
}

void GlobalPage::saveVoicePreset()
{
    auto* dialog = new juce::AlertWindow ("Save Voice Control", "Name:", juce::MessageBoxIconType::NoIcon, this);
    dialog->addTextEditor ("name", VoiceControlPresets::proposedSaveName (processor.getVoiceControl()));
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<GlobalPage> page (this);
    juce::Component::SafePointer<juce::AlertWindow> window (dialog);
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([page, window] (int result) {
                                 if (page != nullptr && window != nullptr)
                                     page->finishSaveVoicePreset (result, window->getTextEditorContents ("name"));
                             }),
                             true);
}

void GlobalPage::finishSaveVoicePreset (int result, const juce::String& typedName)
{
    const auto name = typedName.trim();
    if (result != 1 || name.isEmpty())
        return;

    auto settings = processor.getVoiceControl();
    settings.setName (name);

    const auto file = VoiceControlPresets::fileForName (name);
    if (const auto error = VoiceControlPresets::writeFile (settings, file); error.isNotEmpty())
    {
        warn ("Voice Control", error);
        return;
    }

    processor.setVoiceControl (settings);
    changeListenerCallback (nullptr);
}

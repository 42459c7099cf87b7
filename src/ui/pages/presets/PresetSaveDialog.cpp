#include "ui/pages/presets/PresetSaveDialog.h"

#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetCategories.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "ui/Prompts.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/presets/ProcessorGuard.h"

namespace PresetSaveDialog
{
Fields initialFields (const PresetInfo& current)
{
    Fields f;
    f.name = current.name == "Init" ? juce::String() : current.name;
    f.author = current.author;
    f.category = current.category.isEmpty() ? juce::String ("Synth") : current.category;
    f.tags = current.tags;
    f.description = current.description;
    return f;
}

juce::String authorLabel (bool locked)
{
    return locked ? "Author (locked by the pack):" : "Author:";
}

Request makeRequest (const Fields& fields, const PresetInfo& current)
{
    Request r;
    r.info.name = fields.name.trim();
    if (r.info.name.isEmpty())
        r.info.name = "Untitled";

    r.info.authorLocked = current.authorLocked;
    r.info.author = current.authorLocked ? current.author : fields.author.trim();
    r.info.category = fields.category;
    r.info.tags = fields.tags.trim();
    r.info.description = fields.description.trim();
    r.info.notes = current.notes;

    r.target = makeUserPresetFile (r.info.name, r.info.category);
    return r;
}

juce::String replaceQuestion (const juce::String& name)
{
    return "\"" + name + "\" already exists. Replace it?";
}

bool needsReplace (const Request& request)
{
    return request.target.existsAsFile();
}

bool save (PresetManager& manager, const Request& request)
{
    return manager.saveCurrentAs (request.target, request.info);
}

std::unique_ptr<juce::AlertWindow> createWindow (const PresetInfo& current, juce::Component* associated)
{
    const auto fields = initialFields (current);
    // Centred on the owner's window: centred on the preset bar itself, a strip at the top of
    // the editor, the dialog was pushed up to the screen's edge over the window's title bar.
    auto* centreOn = associated != nullptr ? associated->getTopLevelComponent() : nullptr;
    auto window = std::make_unique<juce::AlertWindow> (title, "Saved in Documents / Tavrin / Presets / User",
                                                       juce::MessageBoxIconType::NoIcon, centreOn);
    if (associated != nullptr)
        window->setLookAndFeel (&associated->getLookAndFeel());

    window->addTextEditor ("name", fields.name, "Preset name:");
    window->addTextEditor ("author", fields.author, authorLabel (current.authorLocked));
    if (current.authorLocked)
        window->getTextEditor ("author")->setReadOnly (true);

    const auto categories = presetCategories();
    window->addComboBox ("category", categories, "Category:");
    auto* box = window->getComboBoxComponent ("category");
    if (const auto index = categories.indexOf (fields.category); index >= 0)
        box->setSelectedItemIndex (index, juce::dontSendNotification);
    else
        box->setText (fields.category, juce::dontSendNotification);

    window->addTextEditor ("tags", fields.tags, "Tags (comma separated):");
    window->addTextEditor ("desc", fields.description, "Description:");

    // The fields in the theme's screen colour with an outline: in the dialog's own colour
    // they were invisible.
    for (const auto* name : { "name", "author", "tags", "desc" })
        if (auto* field = window->getTextEditor (name))
        {
            field->setColour (juce::TextEditor::backgroundColourId, themeFieldColour());
            field->setColour (juce::TextEditor::outlineColourId, juce::Colour (UiColours::whiteAt51));
            field->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (UiColours::accentAt178));
            field->setColour (juce::TextEditor::textColourId, juce::Colour (UiColours::whiteAt230));
            // A one-line field shows where its caret is: at the start, a long text reads from
            // its beginning rather than its end.
            field->setCaretPosition (0);
        }

    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The alert window puts its buttons first in the focus order, so the keyboard went to
    // "Save", where typing does nothing. In the same rank as the buttons the fields come
    // first, top to bottom: the name field takes the focus when the dialog does (also when
    // the window manager gives the window its focus later), and Tab walks down the fields.
    for (const auto* name : { "name", "author", "tags", "desc" })
        if (auto* field = window->getTextEditor (name))
            field->setExplicitFocusOrder (1);
    box->setExplicitFocusOrder (1);
    return window;
}

Fields readFields (juce::AlertWindow& window)
{
    Fields f;
    f.name = window.getTextEditorContents ("name");
    f.author = window.getTextEditorContents ("author");
    if (auto* box = window.getComboBoxComponent ("category"))
        f.category = box->getText();
    f.tags = window.getTextEditorContents ("tags");
    f.description = window.getTextEditorContents ("desc");
    return f;
}

void handleResult (TavrinAudioProcessor& processor, int result, const Fields& fields, const PresetInfo& current,
                   juce::Component* owner)
{
    if (result != 1)
        return;

    const auto request = makeRequest (fields, current);
    auto& manager = PresetManager::of (processor);

    if (! needsReplace (request))
    {
        save (manager, request);
        return;
    }

    const ProcessorGuard guard (processor, owner);
    Prompts::ask ({ juce::MessageBoxIconType::QuestionIcon, title, replaceQuestion (request.info.name), "Replace", "Cancel", nullptr },
                  [guard, request] (bool replace)
                  {
                      if (auto* p = guard.get(); p != nullptr && replace)
                          save (PresetManager::of (*p), request);
                  });
}

void show (TavrinAudioProcessor& processor, juce::Component* associated)
{
    const auto current = PresetManager::of (processor).getCurrentInfo();
    const ProcessorGuard guard (processor, associated);
    Prompts::showForm (createWindow (current, associated),
                       [guard, current] (int result, juce::AlertWindow& window)
                       {
                           if (auto* p = guard.get(); p != nullptr)
                               handleResult (*p, result, readFields (window), current, guard.owner());
                       });
}
}

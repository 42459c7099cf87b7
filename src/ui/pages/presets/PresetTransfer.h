#include "ui/Prompts.h"
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/*  The main menu's preset import and export: one preset file into User/Imported, a preset
    pack, a zip archive or a folder of presets into the library, and the current sound out to
    a preset file anywhere.

    The choose... functions open the file chooser; the others are its completions, which a
    test may call directly. Before an import replaces a different user preset the user is
    asked; failed copies and writes are reported. Windows go through Prompts.
    Message thread only. A pending chooser or question may outlive the editor: given the
    editor's component that opened it (owner, parent), its answer does nothing once that
    component has gone, since the processor may have gone with it.
*/
namespace PresetTransfer
{
    /** "Import preset": one "*.tavrin" file. */
    void chooseFileToImport (TavrinAudioProcessor& processor, juce::Component* owner);
    /** Copies a preset file into User/Imported (asking before a different file of that
        name is replaced), rescans and loads the copy; a file already there is loaded as it
        is. A missing file or a folder does nothing; a failed copy is reported and loads
        nothing. */
    void importPresetFileToUser (TavrinAudioProcessor& processor, const juce::File& chosen, juce::Component* owner = nullptr);

    /** "Import preset pack (.TavrinPack, a .zip or a folder)". */
    void choosePackToImport (TavrinAudioProcessor& processor, juce::Component* parent);
    /** A ".TavrinPack" is installed as a pack and its details shown; a zip archive's or a
        folder's presets are placed in User/<name> (asking before different presets are
        replaced) and the count is reported. */
    void importPackArchiveOrFolder (TavrinAudioProcessor& processor, const juce::File& chosen, juce::Component* parent);
    /** The report after an archive or folder import into User/<folderName>. */
    juce::String importSummary (int count, const juce::String& folderName);

    /** "Export preset", proposing proposedExportFile. */
    void chooseExportTarget (TavrinAudioProcessor& processor, juce::Component* owner);
    /** The file named after a preset, its name made legal (or "Untitled") + ".tavrin", on the
        desktop, or in the home folder when there is no desktop folder. */
    juce::File proposedExportFile (const juce::String& presetName);
    /** Writes the current sound with its metadata, without UI-only properties, to the file
        with its extension made ".tavrin". The current file, the modified flag and the list
        stay as they are. False, after reporting, when the file could not be written. */
    bool exportCurrentSound (TavrinAudioProcessor& processor, const juce::File& chosen);
}

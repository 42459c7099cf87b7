#pragma once

#include "ui/packs/ArtworkBox.h"
#include "ui/packs/LockButton.h"
#include "ui/packs/PackDialogs.h"

#include <vector>

namespace PresetPacks
{
    /** Where a user turns a preset folder into a pack: name, author (lockable), address,
        description, artwork and the option to reset switched-off oscillators, then a save
        chooser, the export and its details. Lives in its own dialog. [message] */
    class ExportPanel : public juce::Component
    {
    public:
        ExportPanel (const juce::File& folder, juce::Component* parent);

        /** The pack the fields describe; counts and time stay 0. */
        PackInfo collectInfo() const;

        /** Asks where to save the archive, then exports (the "Export Pack..." click). */
        void chooseFile();

        void paint (juce::Graphics& g) override;
        void resized() override;

        const juce::File folder;
        juce::Component::SafePointer<juce::Component> parent;

        juce::TextEditor nameField, authorField, urlField, descriptionField;
        LockButton lockButton;
        ArtworkBox artworkBox;
        juce::ToggleButton initToggle { "Init disabled oscillators" };
        juce::TextButton exportButton { "Export Pack..." };
        juce::TextButton cancelButton { "Cancel" };

        /** The field labels drawn by paint, placed by the layout. */
        std::vector<std::pair<juce::String, juce::Rectangle<int>>> labels;

        const int presetCount;

        /** "n presets in " + the folder below the presets root. */
        const juce::String& getSubtitle() const noexcept { return subtitle; }

    private:
        void exportTo (juce::File target, const PackInfo& info);

        juce::String subtitle;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportPanel)
    };

    /** [message] Opens the export panel for a folder in a dialog "Create and Export Pack". */
    void showExportDialog (const juce::File& folder, juce::Component* parent);
}

/*
 * Gathers a pack's details in a form and exports a preset folder with them. The Export button runs
 * chooseFile, which takes a snapshot through collectInfo and asks for a target; exportTo then
 * writes the pack and replaces this panel with the details dialog. A failed export leaves the
 * panel open with its fields intact. resized also records the label positions that paint draws, so
 * it has to run before the first paint, which setSize in the constructor ensures.
 */
#include "ui/packs/ExportPanel.h"

#include "platform/PresetFolders.h"
#include "presets/packs/PackExport.h"
#include "ui/Prompts.h"
#include "ui/look/FontShim.h"
#include "ui/look/UiColours.h"

namespace PresetPacks
{
    ExportPanel::ExportPanel (const juce::File& presetFolder, juce::Component* parentToUse)
        : folder (presetFolder), parent (parentToUse), presetCount (countPresetFiles (presetFolder))
    {
        for (auto* field : { &nameField, &authorField, &urlField, &descriptionField })
        {
            styleTextEditor (*field);
            addAndMakeVisible (*field);
        }
        descriptionField.setMultiLine (true);
        descriptionField.setReturnKeyStartsNewLine (true);

        // The false stops the field from sending a change message for text the user didn't type.
        nameField.setText (folder.getFileName(), false);
        authorField.setText (authorsByUse (folder)[0], false);
        urlField.setTextToShowWhenEmpty ("https://", juce::Colour (UiColours::whiteAt76));
        descriptionField.setTextToShowWhenEmpty ("What the pack is about, styles, how to use the macros...", juce::Colour (UiColours::whiteAt76));

        lockButton.setTooltip ("Lock author: people who load these presets cannot change their author");
        lockButton.setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (lockButton);
        addAndMakeVisible (artworkBox);

        initToggle.setTooltip ("Oscillators (and the noise) that are switched off go back to their defaults, so the pack carries no unused samples");
        initToggle.setColour (juce::ToggleButton::textColourId, juce::Colour (UiColours::whiteAt217));
        initToggle.setColour (juce::ToggleButton::tickColourId, PackColours::accent);
        initToggle.setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (initToggle);

        styleButton (exportButton, true);
        exportButton.onClick = [this] { chooseFile(); };
        styleButton (cancelButton, false);
        cancelButton.onClick = [this] { closeDialog (*this); };
        addAndMakeVisible (exportButton);
        addAndMakeVisible (cancelButton);
        // With no presets in the folder there is nothing to export, so the button stays disabled
        // for the panel's lifetime.
        exportButton.setEnabled (presetCount > 0);

        // Backslashes become slashes so the subtitle shows a path the same way on Windows as
        // elsewhere.
        const auto relative = folder.getRelativePathFrom (getPresetsRoot()).replaceCharacter ('\\', '/');
        subtitle = juce::String (presetCount) + (presetCount == 1 ? " preset in " : " presets in ") + relative;

        setSize (480, 690);
    }

    PackInfo ExportPanel::collectInfo() const
    {
        PackInfo info;
        info.name = nameField.getText().trim();
        // A name of nothing but spaces is empty after trim, and the folder's name takes its place,
        // so the suggested file name has something to start from.
        if (info.name.isEmpty())
            info.name = folder.getFileName();
        info.author = authorField.getText().trim();
        info.url = urlField.getText().trim();
        info.description = descriptionField.getText().trim();
        // A lock without an author would protect nothing, so an empty author field switches it off
        // whatever the button shows.
        info.authorLocked = lockButton.getToggleState() && info.author.isNotEmpty();
        info.initDisabledOscillators = initToggle.getToggleState();
        info.artwork = artworkBox.artwork;
        return info;
    }

    void ExportPanel::chooseFile()
    {
        // Taken before the chooser opens: the callback carries this copy, so the exported details
        // are the ones that gave the suggested file name.
        const auto info = collectInfo();
        const auto start = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                               .getChildFile (juce::File::createLegalFileName (info.name) + packExtension);
        juce::Component::SafePointer<ExportPanel> self (this);
        Prompts::choose ({ "Export preset pack", start, juce::String ("*") + packExtension, Prompts::ChooserMode::save },
                         [self, info] (const juce::File& chosen)
                         {
                             // A cancelled chooser hands back an empty File, and the panel may be
                             // gone by then; either way nothing is exported.
                             if (self != nullptr && chosen != juce::File())
                                 self->exportTo (chosen, info);
                         });
    }

    void ExportPanel::exportTo (juce::File target, const PackInfo& info)
    {
        if (! target.hasFileExtension (packExtension))
            target = target.withFileExtension (packExtension);

        const auto result = exportPack (folder, target, info);
        // Copied to a local now, because parent is a member and can't be read once the panel has
        // closed.
        auto* owner = parent.getComponent();

        if (! result.ok)
        {
            Prompts::warn ("Export Pack", result.message);
            return;
        }

        // A copy completed with what only the export knows, the counts of presets and samples, so
        // the details dialog needn't read the pack back.
        auto shown = info;
        shown.presetCount = result.presetCount;
        shown.sampleCount = result.sampleCount;
        shown.createdMs = juce::Time::currentTimeMillis();
        shown.artwork = renderArtwork (info.artwork);

        auto message = juce::String (result.presetCount) + " presets, " + juce::String (result.sampleCount) + " samples inside ("
                     + sizeText (result.bytes) + ")";
        if (! result.missing.isEmpty())
            message << "\nNot found on this computer (left out): " << result.missing.joinIntoString (", ");

        // Closing deletes this panel: nothing of it is touched afterwards.
        closeDialog (*this);
        // Everything passed here is a local of this function, which is why the call still works
        // after the panel is gone.
        showDetailsDialog (shown, target, "Pack Exported", message, owner);
    }

    void ExportPanel::resized()
    {
        // resized runs on each size change and place appends, so without this the labels would
        // pile up and be drawn at old positions too.
        labels.clear();
        auto area = getLocalBounds().reduced (20);
        area.removeFromTop (48);

        // Cuts one labelled row off the top of area: 18 for the label, 3 between, the field, then
        // 8 below, so a field of 28 uses 57. Because area shrinks with each call, the order of the
        // calls is the order on screen.
        const auto place = [&] (const juce::String& label, int height)
        {
            labels.emplace_back (label, area.removeFromTop (18));
            area.removeFromTop (3);
            const auto row = area.removeFromTop (height);
            area.removeFromTop (8);
            return row;
        };

        nameField.setBounds (place ("PACK NAME", 28));
        auto authorRow = place ("AUTHOR", 28);
        lockButton.setBounds (authorRow.removeFromRight (28));
        authorRow.removeFromRight (6);
        authorField.setBounds (authorRow);
        urlField.setBounds (place ("URL", 28));
        descriptionField.setBounds (place ("DESCRIPTION", 76));
        // At the default 480 x 690 the width is 440 and the height 440 * 216 / 436 = 217, rounded
        // down. The toggle then covers y 590 to 616, clear of the buttons that start at 638.
        artworkBox.setBounds (place ("PACK ARTWORK  (" + juce::String (artworkWidth) + " x " + juce::String (artworkHeight) + ")",
                                     area.getWidth() * 216 / 436));
        initToggle.setBounds (area.removeFromTop (26));

        // Measured from the bottom edge and not from area, so the buttons stay put whatever the
        // rows above use.
        auto buttons = getLocalBounds().reduced (20).removeFromBottom (32);
        exportButton.setBounds (buttons.removeFromRight (150));
        buttons.removeFromRight (10);
        cancelButton.setBounds (buttons.removeFromRight (100));
    }

    void ExportPanel::paint (juce::Graphics& g)
    {
        g.fillAll (PackColours::background);
        const auto w = getWidth();

        g.setColour (PackColours::text);
        g.setFont (juce::FontOptions (17.0f).withStyle ("Bold"));
        g.drawText ("CREATE AND EXPORT PACK", juce::Rectangle<int> (20, 14, juce::jmax (0, w - 40), 24), juce::Justification::centredLeft, true);

        g.setColour (PackColours::muted);
        g.setFont (juce::FontOptions (12.0f));
        g.drawText (subtitle, juce::Rectangle<int> (20, 38, juce::jmax (0, w - 40), 18), juce::Justification::centredLeft, true);

        g.setFont (juce::FontOptions (11.0f).withStyle ("Bold"));
        for (const auto& [text, box] : labels)
            g.drawText (text, box, juce::Justification::bottomLeft, true);
    }

    void showExportDialog (const juce::File& folder, juce::Component* parent)
    {
        // The dialog takes ownership of the new panel, so no pointer to it is kept here.
        showDialog (std::make_unique<ExportPanel> (folder, parent), "Create and Export Pack", parent);
    }
}

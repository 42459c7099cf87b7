#pragma once

#include "presets/packs/PackFormat.h"
#include "ui/look/UiColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/*  The shared pieces of the pack windows: their colours, the dialog window, button and
    field styling, the padlock, the details dialog and the import flow. Each window is a
    modal, self-deleting dialog that owns its panel.

    Choosers, dialogs and warnings go through Prompts, so that tests without a display can
    drive the flows.
*/
namespace PresetPacks
{
    /** Colours of the pack panels. */
    namespace PackColours
    {
        inline const juce::Colour background { UiColours::packBackground };
        inline const juce::Colour well { UiColours::packWell };
        inline const juce::Colour muted { UiColours::packMuted };
        inline const juce::Colour secondary { UiColours::packSecondary };
        inline const juce::Colour text { UiColours::white };
        inline const juce::Colour accent { UiColours::accent };
        inline const juce::Colour accent2 { UiColours::pink };
    }

    /** [message] Opens a modal dialog window owning the panel, centred on parent (or the
        screen), closed by escape, in the panels' background colour; returns at once. */
    void showDialog (std::unique_ptr<juce::Component> panel, const juce::String& title, juce::Component* parent);

    /** [message] Ends the dialog window that holds the panel, which deletes both; nothing
        happens outside a dialog. */
    void closeDialog (juce::Component& panel);

    /** [message] Primary (cyan) or secondary (grey) button colours. */
    void styleButton (juce::TextButton& button, bool primary);

    /** [message] The colours and font of a pack text field. */
    void styleTextEditor (juce::TextEditor& editor);

    /** [message] Draws the padlock icon into area. */
    void drawPadlock (juce::Graphics& g, juce::Rectangle<float> area, bool locked, juce::Colour colour);

    /** [any] Where a pack's address may lead: the address itself when it names http or
        https, "https://" + address when it has no scheme, and an empty URL for any other
        scheme (file:, custom handlers), which the panels then show as plain text. */
    juce::URL linkTarget (const juce::String& address);

    /** [message] Shows the details of a pack in a dialog under title. */
    void showDetailsDialog (const PackInfo& info, const juce::File& folder, const juce::String& title,
                            const juce::String& message, juce::Component* parent);

    /** [message] Asks for a pack, installs it, runs onImported and shows its details; a
        failure shows a warning. A cancelled chooser does nothing. */
    void chooseAndImport (std::function<void()> onImported, juce::Component* parent);
}

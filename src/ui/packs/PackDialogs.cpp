/*
 * Gives the pack panels a common window, a common look and the import flow. An import runs as a
 * chain of callbacks: the chooser hands over a file, the background import reports a result, and
 * that leads either to a warning or to the caller's callback followed by the details dialog. What
 * a later step needs therefore travels in the lambda captures. Addresses pass through a filter
 * that turns schemes other than http and https into an empty URL.
 */
#include "ui/packs/PackDialogs.h"

#include "presets/packs/PackImport.h"
#include "ui/Prompts.h"
#include "ui/look/FontShim.h"
#include "ui/look/UiColours.h"
#include "ui/packs/DetailsPanel.h"

namespace PresetPacks
{
    void showDialog (std::unique_ptr<juce::Component> panel, const juce::String& title, juce::Component* parent)
    {
        Prompts::showDialog ({ std::move (panel), title, parent, PackColours::background });
    }

    void closeDialog (juce::Component& panel)
    {
        // The window is found by walking up the parents, so the panel may sit at any depth inside
        // it.
        if (auto* window = panel.findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (0);
    }

    void styleButton (juce::TextButton& button, bool primary)
    {
        button.setColour (juce::TextButton::buttonColourId, primary ? juce::Colour (UiColours::accentAt217) : PackColours::secondary);
        button.setColour (juce::TextButton::textColourOffId, primary ? juce::Colour (UiColours::black) : juce::Colour (UiColours::whiteAt217));
    }

    void styleTextEditor (juce::TextEditor& editor)
    {
        editor.setColour (juce::TextEditor::backgroundColourId, PackColours::well);
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (UiColours::whiteAt26));
        editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (UiColours::accentAt178));
        editor.setColour (juce::TextEditor::textColourId, juce::Colour (UiColours::whiteAt230));
        editor.setFont (juce::FontOptions (14.0f));
    }

    void drawPadlock (juce::Graphics& g, juce::Rectangle<float> area, bool locked, juce::Colour colour)
    {
        const auto s = juce::jmin (area.getWidth(), area.getHeight());
        const auto cx = area.getCentreX();
        const auto cy = area.getCentreY();
        // All sizes scale with the shorter side s. At s = 100 the body is 62 by 44 with its top 6
        // above the centre, and the shackle's arc peaks 30 above that, which keeps the icon
        // roughly centred in the area.
        const auto body = juce::Rectangle<float> (0.62f * s, 0.44f * s).withCentre ({ cx, cy + 0.16f * s });
        g.setColour (colour);
        g.fillRoundedRectangle (body, 0.06f * s);

        // The open state lifts the left leg off the body, the right one stays hinged.
        const auto top = body.getY();
        const auto r = 0.2f * s;
        const auto leftEnd = locked ? top : top - 0.12f * s;
        juce::Path shackle;
        shackle.startNewSubPath (cx - r, leftEnd);
        shackle.lineTo (cx - r, top - 0.1f * s);
        // Angles count clockwise from twelve o'clock, so this runs from the left leg over the top
        // to the right one. It continues the current sub-path, which makes the shackle a single
        // stroke.
        shackle.addCentredArc (cx, top - 0.1f * s, r, r, 0.0f, -juce::MathConstants<float>::halfPi,
                               juce::MathConstants<float>::halfPi);
        shackle.lineTo (cx + r, top);
        g.strokePath (shackle, juce::PathStrokeType (0.08f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    juce::URL linkTarget (const juce::String& address)
    {
        const auto trimmed = address.trim();
        if (trimmed.isEmpty())
            return {};

        if (! trimmed.contains ("://"))
        {
            // "mailto:x" or "javascript:x" would not be an address of a web page either.
            // A colon followed by digits is a port ("example.org:8080/x").
            const auto head = trimmed.upToFirstOccurrenceOf (":", false, false);
            const auto rest = trimmed.fromFirstOccurrenceOf (":", false, false);
            const auto port = rest.initialSectionContainingOnly ("0123456789");
            const auto isPort = port.isNotEmpty() && (rest.length() == port.length() || rest[port.length()] == '/');
            const auto hasScheme = trimmed.containsChar (':') && ! isPort && head.isNotEmpty()
                                && head.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-");
            return hasScheme ? juce::URL() : juce::URL ("https://" + trimmed);
        }

        const auto scheme = trimmed.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
        return scheme == "http" || scheme == "https" ? juce::URL (trimmed) : juce::URL();
    }

    void showDetailsDialog (const PackInfo& info, const juce::File& folder, const juce::String& title,
                            const juce::String& message, juce::Component* parent)
    {
        showDialog (std::make_unique<DetailsPanel> (info, folder, title, message), title, parent);
    }

    void chooseAndImport (std::function<void()> onImported, juce::Component* parent)
    {
        // The parent may be deleted while the chooser is open or the import runs; the pointer then
        // yields null instead of dangling.
        juce::Component::SafePointer<juce::Component> weakParent (parent);
        Prompts::choose ({ "Import preset pack", {}, juce::String ("*") + packExtension },
                         [onImported = std::move (onImported), weakParent] (const juce::File& file)
                         {
                             if (! file.existsAsFile())
                                 return;

                             // Off the message thread: a large pack must not freeze the editor.
                             importPackInBackground (file, [onImported, weakParent] (const ImportResult& result)
                             {
                                 if (! result.ok)
                                 {
                                     Prompts::warn ("Import Preset Pack", result.message);
                                     return;
                                 }

                                 // Runs before the details open, so the caller has already reacted
                                 // to the new pack when they appear. An empty callback is allowed.
                                 if (onImported)
                                     onImported();
                                 showDetailsDialog (result.info, result.folder, "Pack Imported",
                                                    juce::String (result.presetCount) + " presets, " + juce::String (result.sampleCount) + " samples",
                                                    weakParent.getComponent());
                             });
                         });
    }
}

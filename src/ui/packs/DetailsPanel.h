#pragma once

#include "ui/packs/PackDialogs.h"

namespace PresetPacks
{
    /** One pack's details: artwork (or a gradient with its name), name, author, address,
        description, a note and where it lives, with "Show Location" and "OK". Shown in its
        own dialog after an export or import and for an installed pack. [message] */
    class DetailsPanel : public juce::Component
    {
    public:
        DetailsPanel (const PackInfo& info, const juce::File& folder, const juce::String& title, const juce::String& message);

        void paint (juce::Graphics& g) override;
        void resized() override;

        const PackInfo info;
        const juce::File folder;
        const juce::String title;
        const juce::String message;

        juce::HyperlinkButton link;          ///< shown only for an http or https address
        juce::TextButton showLocation { "Show Location" };
        juce::TextButton ok { "OK" };

        /** True when the address is shown as plain text because it leads nowhere safe. */
        bool addressIsPlainText() const noexcept { return info.url.isNotEmpty() && ! link.isVisible(); }

    private:
        juce::Rectangle<int> linkRow;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetailsPanel)
    };
}

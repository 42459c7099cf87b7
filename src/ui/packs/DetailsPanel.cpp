/*
 * Shows one pack's details as a fixed column of painted text, with real components only for the
 * link and the two buttons. The constructor decides whether the address becomes a live link, and
 * its visibility then tells paint whether to draw the address as plain text. resized and paint
 * work out the same column separately, so their heights must be changed together.
 */
#include "ui/packs/DetailsPanel.h"

#include "ui/Prompts.h"
#include "ui/look/FontShim.h"
#include "ui/look/UiColours.h"

namespace PresetPacks
{
    namespace
    {
        juce::Font plain (float height) { return juce::FontOptions (height); }
        juce::Font bold (float height) { return juce::FontOptions (height).withStyle ("Bold"); }
    }

    DetailsPanel::DetailsPanel (const PackInfo& packInfo, const juce::File& packFolder, const juce::String& heading,
                                const juce::String& note)
        : info (packInfo), folder (packFolder), title (heading), message (note),
          // The address is given at construction: assigning a URL later copies its empty post
          // data block with memcpy from a null pointer inside JUCE 7.0.5.
          link ({}, linkTarget (packInfo.url))
    {
        styleButton (showLocation, false);
        showLocation.onClick = [this] { Prompts::reveal (folder); };
        styleButton (ok, true);
        ok.onClick = [this] { closeDialog (*this); };
        addAndMakeVisible (showLocation);
        addAndMakeVisible (ok);

        // An empty target means the address can't be opened. The link is then never added or made
        // visible, which is the state addressIsPlainText tests.
        if (const auto target = linkTarget (info.url); ! target.isEmpty())
        {
            link.setButtonText (info.url);
            link.setFont (plain (13.0f), false, juce::Justification::centredLeft);
            link.setColour (juce::HyperlinkButton::textColourId, PackColours::accent);
            addAndMakeVisible (link);
        }

        // Comes last because setSize calls resized, which places the link and buttons set up
        // above.
        setSize (476, 560);
    }

    void DetailsPanel::resized()
    {
        const auto w = getWidth();
        const auto h = getHeight();
        const auto innerW = juce::jmax (0, w - 40);
        const auto innerH = juce::jmax (0, h - 40);
        // The 80 is the sum of the rows that paint takes besides the artwork before the address:
        // 16 + 6 + 12 + 26 + 20. At 476 x 560 the artwork is 436 * 216 / 436 = 216 high, so c is
        // 296 and the link starts at y = 316, exactly where paint reserves its row.
        const auto c = juce::jmin (innerH, innerW * 216 / 436 + 80);
        linkRow = { 14, 20 + c, juce::jmin (innerW, 360), juce::jmax (0, juce::jmin (innerH - c, 22)) };
        link.setBounds (linkRow);

        auto buttons = getLocalBounds().reduced (20);
        buttons = buttons.removeFromBottom (32);
        ok.setBounds (buttons.removeFromRight (100));
        buttons.removeFromRight (10);
        showLocation.setBounds (buttons.removeFromRight (140));
    }

    void DetailsPanel::paint (juce::Graphics& g)
    {
        g.fillAll (PackColours::background);
        auto area = getLocalBounds().reduced (20);

        g.setColour (PackColours::muted);
        g.setFont (bold (11.0f));
        g.drawText (title.toUpperCase(), area.removeFromTop (16), juce::Justification::centredLeft, true);
        area.removeFromTop (6);

        // Multiply before dividing: in integers 216 / 436 alone is 0 and would flatten the artwork
        // to nothing.
        const auto art = area.removeFromTop (area.getWidth() * 216 / 436).toFloat();
        g.setColour (PackColours::well);
        g.fillRoundedRectangle (art, 5.0f);
        if (info.artwork.isValid())
        {
            g.drawImage (info.artwork, art, juce::RectanglePlacement::centred);
        }
        else
        {
            g.setGradientFill ({ PackColours::accent.withAlpha ((juce::uint8) 89), art.getTopLeft(),
                                 PackColours::accent2.withAlpha ((juce::uint8) 89), art.getBottomRight(), false });
            g.fillRoundedRectangle (art, 5.0f);
            g.setColour (juce::Colour (UiColours::whiteAt217));
            g.setFont (bold (26.0f));
            g.drawFittedText (info.name, art.reduced (20.0f).toNearestInt(), juce::Justification::centred, 2);
        }
        area.removeFromTop (12);

        g.setColour (PackColours::text);
        g.setFont (bold (19.0f));
        g.drawText (info.name, area.removeFromTop (26), juce::Justification::centredLeft, true);

        auto authorRow = area.removeFromTop (20);
        if (info.authorLocked)
        {
            // The padlock covers x 21 to 35, and the author's text then starts at 40, after the 20
            // pixels removed below.
            drawPadlock (g, juce::Rectangle<int> (21, authorRow.getY() + 1, 14, juce::jmax (0, authorRow.getHeight() - 2)).toFloat(),
                         true, PackColours::accent);
            authorRow.removeFromLeft (16 + 4);
        }
        g.setColour (juce::Colour (UiColours::whiteAt191));
        g.setFont (plain (13.5f));
        g.drawText (info.author.isEmpty() ? juce::String ("(no author)") : "by " + info.author, authorRow,
                    juce::Justification::centredLeft, true);

        if (info.url.isNotEmpty())
        {
            // The row is taken even when the link is live, because the link component sits over it
            // and paints itself.
            const auto row = area.removeFromTop (22);
            if (addressIsPlainText())
            {
                // An address of another scheme is shown, never opened.
                g.setColour (PackColours::muted);
                g.setFont (plain (13.0f));
                g.drawText (info.url, row, juce::Justification::centredLeft, true);
            }
        }
        area.removeFromTop (6);

        // The 118 pixels hold the note (40), the location (34), a gap of 12 and the button row
        // (32). At the default size they start at y = 422, and the description gets what is left
        // above: 78 pixels with an address, 100 without. jmin keeps a small panel from asking for
        // more than it has.
        auto bottom = area.removeFromBottom (juce::jmin (area.getHeight(), 118));
        g.setColour (juce::Colour (UiColours::whiteAt204));
        g.setFont (plain (13.0f));
        g.drawFittedText (info.description.isEmpty() ? juce::String ("No description.") : info.description, area,
                          juce::Justification::topLeft, 8);

        g.setColour (PackColours::muted);
        g.setFont (plain (12.0f));
        g.drawFittedText (message, bottom.removeFromTop (juce::jmin (bottom.getHeight(), 40)), juce::Justification::topLeft, 3);
        g.drawFittedText ("Location: " + folder.getFullPathName(), bottom.removeFromTop (34), juce::Justification::topLeft, 2);
    }
}

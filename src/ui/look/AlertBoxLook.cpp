/*
 * Paints an alert window back to front: outline and background, then an icon if the alert has a
 * type, then the laid-out text. The icon branch also sets how far the text moves right, so it has
 * to run before the text is placed. The box and text colours come from the alert itself, those of
 * the icon from UiColours.
 */
#include "ui/look/AlertBoxLook.h"

#include "ui/look/UiColours.h"

void AlertBoxLook::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                 juce::TextLayout& textLayout)
{
    // JUCE's box, outline, colours and text placement; only the icon moves inside the
    // 80 px column that the alert window leaves free for it left of the text.
    constexpr auto cornerSize = 4.0f;
    constexpr auto iconColumn = 80;

    // Stroked 2 px wide along the very edge, so only its inner pixel falls inside the box. The
    // fill below starts 1 px in and leaves that pixel showing.
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);

    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    auto iconSpaceUsed = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        // Level with the title (its text starts 30 px down), clear of the buttons below.
        const auto buttonsTop = bounds.getBottom() - getAlertWindowButtonHeight() - 10;
        // At most 56 px, less in a low box so that the icon ends above the buttons, and 0 without
        // room. With buttonsTop at 149 there are 123 px, so 56; at 60 there are 34.
        const auto iconSize = juce::jlimit (0, 56, juce::jmin (iconColumn - 20, buttonsTop - 26));
        const juce::Rectangle<int> iconRect (bounds.getX() + (iconColumn - iconSize) / 2 + 2, 26, iconSize, iconSize);

        juce::Path icon;
        juce::juce_wchar character = '!';
        juce::Colour colour;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            const auto r = iconRect.toFloat();
            icon.addTriangle (r.getCentreX(), r.getY(), r.getRight(), r.getBottom(), r.getX(), r.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
            colour = juce::Colour (UiColours::alertWarningIcon);
        }
        else
        {
            colour = juce::Colour (UiColours::alertQuestionIconAt102);
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconRect.toFloat());
        }

        // The warning sign's mark sits low in the triangle, where it is widest.
        const auto markArea = alert.getAlertType() == juce::MessageBoxIconType::WarningIcon
                                  ? iconRect.toFloat().withTrimmedTop (0.25f * (float) iconSize)
                                  : iconRect.toFloat();
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (juce::Font (0.9f * markArea.getHeight(), juce::Font::bold), juce::String::charToString (character),
                              markArea.getX(), markArea.getY(), markArea.getWidth(), markArea.getHeight(),
                              juce::Justification::centred, 1);
        glyphs.createPath (icon);

        // Even-odd filling turns the mark, added to the same path as the shape around it, into a
        // hole through which the background shows.
        icon.setUsingNonZeroWinding (false);
        g.setColour (colour);
        g.fillPath (icon);

        iconSpaceUsed = iconColumn;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    const juce::Rectangle<int> textBounds (bounds.getX() + iconSpaceUsed, 30, bounds.getWidth(),
                                           bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw (g, textBounds.toFloat());
}

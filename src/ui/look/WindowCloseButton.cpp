/*
 * Paints a title-bar close button in the colours of the window around it. Each paint looks those
 * colours up again through the parent components and stores nothing, so after a theme change a
 * repaint is enough. The bar colour goes down first, then the hover square, then the cross.
 */
#include "ui/look/WindowCloseButton.h"

namespace
{
    juce::LookAndFeel_V4::ColourScheme schemeOf (const juce::Component& c)
    {
        if (auto* window = c.findParentComponentOfClass<juce::ResizableWindow>())
            if (auto* v4 = dynamic_cast<juce::LookAndFeel_V4*> (&window->getLookAndFeel()))
                return v4->getCurrentColourScheme();
        return juce::LookAndFeel_V4::getDarkColourScheme();
    }
}

WindowCloseButton::WindowCloseButton() : juce::Button ("close")
{
}

juce::Colour WindowCloseButton::barColour() const
{
    return schemeOf (*this).getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground);
}

juce::Colour WindowCloseButton::textColour() const
{
    // The colour the title bar writes the window's name in.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        if (window->isColourSpecified (juce::DocumentWindow::textColourId)
            || window->getLookAndFeel().isColourSpecified (juce::DocumentWindow::textColourId))
            return window->findColour (juce::DocumentWindow::textColourId);
    // Reached when there is no DocumentWindow above, or when neither it nor its look-and-feel sets
    // a title text colour.
    return schemeOf (*this).getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText);
}

juce::Colour WindowCloseButton::crossColour (juce::Colour text, bool highlighted)
{
    return text.withMultipliedAlpha (highlighted ? 1.0f : 0.9f);
}

void WindowCloseButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.fillAll (barColour());
    if (highlighted)
    {
        g.setColour (juce::Colour (hoverRed));
        g.fillAll();
    }

    auto cross = crossColour (textColour(), highlighted);
    // The factors multiply: a pressed, highlighted cross ends at 1.0 x 0.6 = 60 % and a disabled
    // idle one at 0.9 x 0.6 = 54 %.
    if (! isEnabled() || down)
        cross = cross.withMultipliedAlpha (0.6f);

    // The stock cross: two bars 0.15 of its size thick, in a centred square 0.4 of the
    // bar's height.
    juce::Path shape;
    shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.15f);
    shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, 0.15f);
    // At a height of 30 the centred square is 30 x 30 and loses 9 on each side, leaving 12 x 12,
    // whatever the button's width.
    const auto square = juce::Justification (juce::Justification::centred)
                            .appliedToRectangle (juce::Rectangle<int> (getHeight(), getHeight()), getLocalBounds())
                            .toFloat()
                            .reduced ((float) getHeight() * 0.3f);
    g.setColour (cross);
    g.fillPath (shape, shape.getTransformToScaleToFit (square, true));
}

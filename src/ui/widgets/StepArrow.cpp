/*
 * Paints an arrow button in the look of the current theme, chosen anew at each paint. Two themes
 * hand the whole drawing to shared helpers, the modern one draws a bare arrow, and what remains
 * falls through to the embossed key. All of them receive the same direction and colour, and the
 * hover and pressed states change only the drawing.
 */
#include "ui/widgets/StepArrow.h"

#include "ui/look/HardwareControls.h"
#include "ui/look/RetroControls.h"
#include "ui/look/Textures.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

StepArrow::StepArrow (const juce::String& name, float dir, juce::Colour c)
    : juce::Button (name), direction (dir), colour (c)
{
}

void StepArrow::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // One pixel less than the component, with the box starting at 0.5, keeps a one-pixel outline
    // inside the bounds; the clamp stops tiny sizes from going negative.
    const float W = juce::jmax ((float) getWidth() - 1.0f, 0.0f);
    const float H = juce::jmax ((float) getHeight() - 1.0f, 0.0f);
    const juce::Rectangle<float> box (0.5f, 0.5f, W, H);

    if (currentTheme == Theme::retroRed)
    {
        drawRetroArrowButton (g, box, direction, colour, highlighted, down);
        return;
    }
    if (currentTheme == Theme::studioHardware2)
    {
        drawHardwareArrowButton (g, box, direction, colour, highlighted, down);
        return;
    }

    if (currentTheme == Theme::modernBlue)
    {
        const float ah = 0.6f * H;
        const float aw = juce::jmin (8.0f, W / 2.0f);
        const float x = (W - aw) / 2.0f + 0.5f;
        const float y = (H - ah) / 2.0f + 0.5f + (down ? 0.5f : 0.0f);
        g.setColour (colour.withAlpha (highlighted ? 1.0f : 0.8f));
        g.fillPath (makeStepArrowPath ({ x, y, aw, ah }, direction));
        return;
    }

    // Theme 1: an embossed key.
    const float c = juce::jmin (0.3f * H, 3.0f);
    // The key is 1.5 shorter than the box so that it can move down by 1 when pressed. At a height
    // of 20, H is 19 and t is 17.5: the key spans 0.5 to 18 at rest and 1.5 to 19 when down.
    const float t = juce::jmax (H - 1.5f, 0.0f);
    const float y0 = down ? 1.5f : 0.5f;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.fillRoundedRectangle ({ 0.5f, 1.5f, W, H }, c);

    const juce::Rectangle<float> key (0.5f, y0, W, t);
    g.setGradientFill (juce::ColourGradient (juce::Colour (highlighted ? UiColours::stepKeyHighlighted : UiColours::stepKey), 0.0f, key.getY(),
                                             juce::Colour (UiColours::cellFill), 0.0f, key.getBottom(), false));
    g.fillRoundedRectangle (key, c);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x24));
    g.drawLine (c + 0.5f, y0 + 0.7f, W + 0.5f - c, y0 + 0.7f, 1.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (key, c, 0.8f);

    const float aw = juce::jmin (7.0f, 0.4f * W);
    const float ah = 0.52f * t;
    const auto arrow = makeStepArrowPath ({ (W - aw) / 2.0f + 0.5f, (t - ah) / 2.0f + y0, aw, ah }, direction);
    // The wide translucent stroke goes first, so the solid arrow lies on top and only a soft rim
    // shows around it.
    g.setColour (colour.withAlpha (highlighted ? 0.45f : 0.3f));
    g.strokePath (arrow, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colour.brighter (highlighted ? 0.4f : 0.15f));
    g.fillPath (arrow);
}

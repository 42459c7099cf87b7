/*
 * Paints the note from ellipses and rectangles whose sizes derive from one length s, so the symbol
 * scales with the button; the stems' and beam's thickness stays fixed.
 */
#include "ui/pages/mod/NoteToggle.h"
#include "ui/look/UiColours.h"

NoteToggle::NoteToggle (int k, juce::Colour c) : juce::Button (k == 1 ? "DOT" : "TRIP"), kind (k), colour (c)
{
    setButtonText (getName());
    setClickingTogglesState (true);
}

void NoteToggle::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const juce::Rectangle<float> f (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0));
    g.setColour (juce::Colour (UiColours::well));
    g.fillRoundedRectangle (f, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (highlighted ? 0.25f : 0.12f));
    g.drawRoundedRectangle (f, 4.0f, 1.0f);

    auto symbol = getToggleState() ? colour : juce::Colour (UiColours::whiteAt89);
    if (! isEnabled())
        symbol = symbol.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (symbol.getAlpha() * 0.4f)));
    g.setColour (symbol);

    const auto W = f.getWidth(), H = f.getHeight();
    // The symbol fills a centred square of 72 % of the shorter side: a 21 px button has a 20 px
    // frame, so s is 14.4, left 3.3 and base about 17.4.
    const auto s = juce::jmin (W, H) * 0.72f;
    const auto hw = s * 0.3f, hh = s * 0.22f;
    const auto left = W * 0.5f + 0.5f - s * 0.5f;
    const auto base = H * 0.5f + 0.5f - s * 0.5f + s - s * 0.02f;
    const auto sl = s * 0.62f;
    const auto st = base - hh * 0.5f - sl;
    const auto note = [&] (float x)
    {
        g.fillEllipse (x, base - hh, hw, hh);
        g.fillRect (x + hw - 1.4f, st, 1.4f, sl);
    };

    if (kind == 1)
    {
        // The head sits left of centre to leave room for the dot.
        const auto x = left + s * 0.5f - hw * 0.8f;
        note (x);
        g.fillEllipse (x + hw + s * 0.1f, base - hh * 0.75f, s * 0.12f, s * 0.12f);
        return;
    }

    const auto x1 = left + s * 0.08f, x2 = left + s * 0.56f;
    note (x1);
    note (x2);
    // The beam runs from the left edge of the first stem to the right edge of the second, x2 + hw,
    // so no stem sticks out at the corners.
    g.fillRect (x1 + hw - 1.4f, st, x2 - x1 + 1.4f, 2.2f);
    g.setFont (juce::Font (s * 0.36f, juce::Font::bold));
    g.drawText ("3", juce::Rectangle<float> (x1, st - s * 0.36f, x2 - x1 + hw, s * 0.34f), juce::Justification::centred, false);
}

/*
 * Creates eight knob and chip pairs, bound to the parameters "macro1" to "macro8", and arranges
 * them in a grid under a painted title. Knob i and chip i carry the same modulation source, and
 * resized() relies on both arrays having the same length and order.
 */
#include "ui/panels/MacroPanel.h"

#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModSourceChip.h"
#include "ui/look/PanelOcclusion.h"

namespace
{
    const juce::Colour macroPink (UiColours::macroPink);
}

MacroPanel::MacroPanel (TavrinAudioProcessor& processor)
{
    PanelOcclusion::markSectionPanel (*this);
    for (int i = 0; i < 8; ++i)
    {
        auto* knob = knobs.add (new Knob (processor, "macro" + juce::String (i + 1), juce::String (i + 1), macroPink));
        knob->makeCompact();
        knob->setDragSource (macroSource (i));
        addAndMakeVisible (knob);

        auto* chip = chips.add (new ModSourceChip (&processor, macroSource (i), true));
        addAndMakeVisible (chip);
    }
}

// Defined here because the header only forward-declares Knob and ModSourceChip, and the arrays
// need the complete types to delete their elements.
MacroPanel::~MacroPanel() = default;

void MacroPanel::paint (juce::Graphics& g)
{
    const auto W = getWidth(), H = getHeight();
    drawSectionPanel (g, getLocalBounds(), macroPink, {}, 12);
    // On the red panel of theme 2 the pink title would vanish: it takes the theme's text
    // colour there, and starts clear of the corner screw.
    const auto retro = currentTheme == Theme::retroRed;
    const auto x = retro ? 12 : 8;
    g.setColour (retro ? findColour (juce::Label::textColourId).withAlpha (1.0f) : macroPink);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText ("MACROS", juce::Rectangle<int> (x, 3, juce::jmax (0, W - 2 * x), juce::jmin (14, juce::jmax (0, H - 6))),
                juce::Justification::centredLeft, true);
}

void MacroPanel::resized()
{
    const auto h = juce::jmax (0, getHeight() - 4);
    const auto th = juce::jmin (14, h);
    const auto cw = juce::jmax (0, getWidth() - 8) / 4;
    // The rows share the height left under the title strip. For 208 × 104: h = 100, th = 14, cw =
    // 50, rh = 43 and chh = 15, so the knobs are 28 px high at y = 16 and 59, with their chips at
    // y = 44 and 87.
    const auto rh = (h - th) / 2;
    const auto chh = juce::jmin (15, rh);
    for (int i = 0; i < knobs.size(); ++i)
    {
        const auto row = i / 4, column = i % 4;
        const auto y = th + 2 + row * rh;
        knobs[i]->setBounds (column * cw + 4, y, cw, juce::jmax (0, rh - chh));
        chips[i]->setBounds (column * cw + 6, y + rh - chh, juce::jmax (0, cw - 4), juce::jmax (0, chh));
    }
}

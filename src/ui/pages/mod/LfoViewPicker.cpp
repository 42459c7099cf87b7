/*
 * Shows five view values as a row of cells and stores the clicked one in the patch state under a
 * key per LFO. The value is read back from there on painting, so the picker keeps no copy.
 */
#include "ui/pages/mod/LfoViewPicker.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/UiColours.h"
#include "ui/widgets/EditorModSources.h"

LfoViewPicker::LfoViewPicker (TavrinAudioProcessor* p) : processor (p) {}

int LfoViewPicker::value() const
{
    // 8 stands in both without a processor and for a patch that has no stored view.
    if (processor == nullptr)
        return 8;
    const auto v = processor->patchState().getProperty ("lfoView" + juce::String (lfoIndex), {});
    return v.isVoid() ? 8 : (int) v;
}

void LfoViewPicker::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto cw = (w - 42) / 5;
    const auto v = value();
    g.setFont (juce::Font (10.5f, juce::Font::bold));
    g.setColour (juce::Colour (UiColours::whiteAt140));
    g.drawText ("VIEW:", juce::Rectangle<int> (0, 0, 40, h), juce::Justification::centredRight, false);
    if (cw <= 0)
        return;
    for (int i = 0; i < 5; ++i)
    {
        g.setColour (values[i] == v ? modSourceColour (lfoIndex) : juce::Colour (UiColours::whiteAt89));
        g.drawText (juce::String (values[i]), juce::Rectangle<int> (42 + i * cw, 0, cw, h), juce::Justification::centred, false);
    }
}

void LfoViewPicker::mouseDown (const juce::MouseEvent& e)
{
    // Must match the layout in paint: a width of 242 gives cells of 40 px starting at 42.
    const auto cw = (getWidth() - 42) / 5;
    const auto x = e.getPosition().x, y = e.getPosition().y;
    if (processor == nullptr || cw <= 0 || y < 0 || y >= getHeight())
        return;
    for (int i = 0; i < 5; ++i)
    {
        if (x >= 42 + i * cw && x < 42 + (i + 1) * cw)
        {
            processor->patchState().setProperty ("lfoView" + juce::String (lfoIndex), values[i]);
            repaint();
            // Called after the property is set, so a listener that reads value() gets the new
            // view.
            if (onChange != nullptr)
                onChange();
            return;
        }
    }
}

/*
 * Lays out and paints a strip of four parameter controls and a button. The constructor styles and
 * fills the controls first and then attaches them to the processor's parameter state, which from
 * then on carries values both ways. resized() leaves a gap before each control, and paint() writes
 * the captions into those gaps from the controls' current bounds, so the two methods have to agree
 * on the widths.
 */
#include "ui/panels/KeyboardBar.h"

#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

namespace
{
    const juce::Colour barAccent (UiColours::accent);

    void styleBarSlider (juce::Slider& slider, juce::Colour accent)
    {
        // The text box is made afresh on every style or colour change: once, after the colours.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 60, 18);
        slider.setSliderStyle (juce::Slider::LinearBar);
        slider.setColour (juce::Slider::trackColourId, accent.withAlpha ((juce::uint8) 0x59));
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        slider.setColour (juce::Slider::backgroundColourId, currentPalette.control);
        slider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 60, 18);
    }

    void addChoices (juce::ComboBox& box, juce::RangedAudioParameter* parameter)
    {
        // The cast also covers a null parameter: the box then simply stays empty. Item ids start
        // at 1 because a ComboBox reserves 0 for "nothing selected".
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            box.addItemList (choice->choices, 1);
    }
}

KeyboardBar::KeyboardBar (TavrinAudioProcessor& p) : processor (p)
{
    oscMapButton.setTooltip ("OSC MAP: the key and velocity range of each oscillator and of the ARP");

    for (auto* slider : { &transposeSlider, &swingSlider })
    {
        styleBarSlider (*slider, barAccent);
        addAndMakeVisible (*slider);
    }
    transposeSlider.setTooltip ("Transpose every note (semitones)");
    swingSlider.setTooltip ("Swing of the arpeggiator / sequencer");

    auto& state = processor.apvts;
    transposeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, ParamIds::transpose.getParamID(), transposeSlider);
    swingAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, ParamIds::seqSwing.getParamID(), swingSlider);

    // The lists must be filled before the attachments below are made: a ComboBoxAttachment selects
    // the current item as soon as it is built, and works out the item's index from the number of
    // items in the box.
    addChoices (keyBox, state.getParameter (ParamIds::scaleKey.getParamID()));
    addChoices (scaleBox, state.getParameter (ParamIds::scaleType.getParamID()));
    keyBox.setTooltip ("Key (root note) of the scale");
    scaleBox.setTooltip ("Scale: notes outside it move to the nearest note of the scale");
    addAndMakeVisible (keyBox);
    addAndMakeVisible (scaleBox);

    addAndMakeVisible (oscMapButton);
    oscMapButton.onClick = [this]
    {
        // Tested at click time, so the owner may set or replace the callback at any moment after
        // construction.
        if (onOscMap)
            onOscMap();
    };

    keyAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, ParamIds::scaleKey.getParamID(), keyBox);
    scaleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, ParamIds::scaleType.getParamID(), scaleBox);
}

// Members are destroyed in reverse order of declaration, so the attachments stop listening to the
// sliders and boxes before those go away. Keep them declared after the controls.
KeyboardBar::~KeyboardBar() = default;

void KeyboardBar::paint (juce::Graphics& g)
{
    const auto W = getWidth(), H = getHeight();
    if (currentTheme == Theme::modernBlue)
    {
        g.setColour (currentPalette.panel);
        g.fillRect (getLocalBounds());
    }
    else
    {
        drawScreen (g, juce::Rectangle<float> (1.0f, 1.0f, (float) juce::jmax (0, W - 2), (float) juce::jmax (0, H - 2)), 3.0f);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    const std::pair<juce::Component*, const char*> labels[] = {
        { &transposeSlider, "TRANSPOSE" }, { &keyBox, "KEY" }, { &scaleBox, "SCALE" }, { &swingSlider, "SWING" }
    };
    // Each caption is 66 px wide and ends 4 px before its control: with the transpose slider at x
    // = 76 it spans 6 to 72. It fits the 72 px that resized() leaves free there.
    for (const auto& [control, text] : labels)
        g.drawText (text, juce::Rectangle<int> (control->getX() - 70, control->getY(), 66, control->getHeight()),
                    juce::Justification::centredRight, true);
}

void KeyboardBar::resized()
{
    const juce::Rectangle<int> work (4, 1, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 2));
    auto rest = work;
    // Cuts the next piece off the left of what remains, limited to what is left, so in a narrow
    // bar the last controls shrink to zero width instead of running past the edge.
    auto take = [&rest] (int width) { return rest.removeFromLeft (juce::jmin (width, rest.getWidth())); };

    take (72);
    transposeSlider.setBounds (take (70));
    take (10);
    take (72);
    keyBox.setBounds (take (64));
    take (10);
    take (72);
    scaleBox.setBounds (take (150));
    take (10);
    take (72);
    swingSlider.setBounds (take (80));

    // Placed from the right edge of the whole work area, not from the rest. The swing slider ends
    // at x = 686 and the button starts at the width minus 90, so they stay apart from a bar width
    // of 776 px.
    oscMapButton.setBounds (work.withLeft (work.getRight() - juce::jmin (86, work.getWidth())));
}

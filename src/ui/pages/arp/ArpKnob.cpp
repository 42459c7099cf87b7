/*
 * Sets up a rotary slider and shares its mouse events with the modulation hook. Right clicks are
 * offered to the extended menu, then the hook, then onRightClick; what remains goes to
 * juce::Slider.
 */
#include "ui/pages/arp/ArpKnob.h"

#include "ui/pages/arp/ArpColours.h"
#include "ui/widgets/SliderPrefs.h"

ArpPanel::ArpKnob::ArpKnob (double minimum, double maximum, double step, double value)
    : ArpModHook (static_cast<juce::Component&> (*this))
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The range must precede the value: setValue clips to the current range, which is 0 to 10 in a
    // new Slider.
    setRange (minimum, maximum, step);
    setValue (value, juce::dontSendNotification);
    // The starting value is also the reset value, for a double click or an Alt-click.
    setDoubleClickReturnValue (true, value, juce::ModifierKeys::altModifier);
    setColour (juce::Slider::rotarySliderFillColourId, ArpColours::accent);
    applySliderPrefs (*this);
}

void ArpPanel::ArpKnob::mouseDown (const juce::MouseEvent& e)
{
    // This test must come first, because hookMouseDown declines right clicks when addMenuItems is
    // set.
    if (e.mods.isPopupMenu() && addMenuItems)
    {
        showModulationMenu();
        return;
    }
    if (hookMouseDown (e))
        return;
    if (e.mods.isPopupMenu() && onRightClick)
    {
        onRightClick();
        return;
    }
    juce::Slider::mouseDown (e);
}

void ArpPanel::ArpKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (hookMouseDrag (e) || e.mods.isPopupMenu() || ! isEnabled())
        return;
    juce::Slider::mouseDrag (e);
}

void ArpPanel::ArpKnob::mouseUp (const juce::MouseEvent& e)
{
    if (hookMouseUp (e) || e.mods.isPopupMenu())
        return;
    juce::Slider::mouseUp (e);
}

void ArpPanel::ArpKnob::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
    paintMark (g);
}

juce::String ArpPanel::ArpKnob::getTextFromValue (double value)
{
    if (formatValue)
        if (auto text = formatValue (value); text.isNotEmpty())
            return text;
    return juce::String (juce::roundToInt (value));
}

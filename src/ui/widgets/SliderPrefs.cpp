#include "ui/widgets/SliderPrefs.h"

#include "platform/GlobalPrefs.h"
#include "ui/widgets/Knob.h"

void applySliderPrefs (juce::Slider& slider)
{
    const auto& prefs = GlobalPrefs::get();
    auto& properties = slider.getProperties();

    slider.setScrollWheelEnabled (prefs.prefWheel);

    // The default is remembered while double-click-to-default is on, so that switching the
    // preference off and on again any number of times restores the same value.
    if (slider.isDoubleClickReturnEnabled())
        properties.set ("dcDefault", slider.getDoubleClickReturnValue());

    const auto resets = ! prefs.prefDblType2 && properties.contains ("dcDefault");
    slider.setDoubleClickReturnValue (resets, slider.getDoubleClickReturnValue(), juce::ModifierKeys::altModifier);

    if (dynamic_cast<Knob*> (slider.getParentComponent()) != nullptr)
    {
        const auto compact = (bool) properties.getWithDefault ("compactKnob", false);
        slider.setPopupDisplayEnabled (compact || prefs.prefValueTips, prefs.prefValueTips, nullptr, 2000);
    }
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** [message] Applies the user preferences to one slider: whether the mouse wheel moves it
    ("prefWheel"), whether a double click or an Alt-click returns it to its default (only
    while "prefDblType2" is off, and only for sliders that have a default, remembered in the
    property "dcDefault") and, for the slider of a Knob, when its value pop-up shows (while
    dragged for compact knobs or with "prefValueTips", while hovered with "prefValueTips").
    Every widget that owns a slider calls it once the slider is set up; the editor calls it
    again for every slider when the preferences change. Applying it twice equals once. */
void applySliderPrefs (juce::Slider& slider);

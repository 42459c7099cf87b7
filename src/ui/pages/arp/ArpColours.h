#pragma once

#include <juce_graphics/juce_graphics.h>
#include "ui/look/UiColours.h"

/** The arpeggiator panel's accent and the shade arithmetic its widgets draw with. */
namespace ArpColours
{
    /** The arpeggiator purple: panel accent, knob fill, fields and arrows. */
    inline const juce::Colour accent { UiColours::arpPurple };

    /** c with each of red, green and blue moved the fraction f of the way to 255
        (255 - (255 - v) * (1 - f), truncated); alpha kept. */
    juce::Colour lighten (juce::Colour c, float f);
}

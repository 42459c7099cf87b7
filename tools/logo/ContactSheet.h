#pragma once

#include <juce_graphics/juce_graphics.h>

/** A review sheet showing every themed painter and the embedded logo, at scale 1.0 on the
    left and 1.5 on the right. Needs the GUI library initialised (fonts). */
namespace ContactSheet
{
juce::Image render();
} // namespace ContactSheet

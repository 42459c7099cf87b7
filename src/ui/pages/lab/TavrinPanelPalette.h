#pragma once

#include <juce_graphics/juce_graphics.h>
#include "ui/look/UiColours.h"

/** The sound cloner panel's own colours, shared by its logic and its drawing. */
namespace TavrinPalette
{
    inline const juce::Colour textWhite { UiColours::white };
    inline const juce::Colour scanBlack { UiColours::black };
    inline const juce::Colour cyanAccent { UiColours::labCyan };
    inline const juce::Colour violetAccent { UiColours::labViolet };
    inline const juce::Colour pinkAccent { UiColours::labPink };
    /** The CLONE prism's colour at low scores and its label. */
    inline const juce::Colour clonePink { UiColours::labClonePink };
}

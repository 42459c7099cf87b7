#pragma once

#include <juce_graphics/juce_graphics.h>

/** The sound cloner panel's own colours, shared by its logic and its drawing. */
namespace TavrinPalette
{
    inline const juce::Colour textWhite { 0xffffffff };
    inline const juce::Colour scanBlack { 0xff000000 };
    inline const juce::Colour cyanAccent { 0xff3de8e0 };
    inline const juce::Colour violetAccent { 0xff9b6bff };
    inline const juce::Colour pinkAccent { 0xffff5fa8 };
    /** The CLONE prism's colour at low scores and its label. */
    inline const juce::Colour clonePink { 0xffff9fd8 };
}

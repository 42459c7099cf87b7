#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Reads pixels back from the X display: what is on screen in an area, child windows and
    pop-ups included, the way a screenshot sees it. A hosted VST3 view is the plug-in's own
    X window, so painting into an offscreen image would miss it. [message]
*/
namespace ScreenCapture
{
    /** True when an X display can be opened ($DISPLAY set and reachable). */
    bool hasDisplay();

    /** The size of the default screen in physical pixels, empty without a display. */
    juce::Rectangle<int> screenArea();

    /** The pixels of area (physical screen coordinates) as an opaque ARGB image; an invalid
        image when there is no display or the area is not on the screen. */
    juce::Image grab (juce::Rectangle<int> area);

    /** True when a capture shows nothing painted: every pixel the same as in before (the
        same area captured before the window appeared), or every pixel black. */
    bool isBlank (const juce::Image& image, const juce::Image& before);
}

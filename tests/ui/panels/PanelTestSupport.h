#pragma once

#include "ui/look/ThemeState.h"
#include "ui/look/ThemeTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

/** A synthetic mouse event on c at position, pressed at downPosition. */
inline juce::MouseEvent panelMouse (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downPosition, now, clicks, position != downPosition);
}

inline juce::MouseEvent panelMouse (juce::Component& c, juce::Point<float> position)
{
    return panelMouse (c, position, position);
}

/** Press at from, drag to each point in turn, release at the last. */
inline void panelDrag (juce::Component& c, juce::Point<float> from, std::initializer_list<juce::Point<float>> to,
                       juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    c.mouseDown (panelMouse (c, from, from, mods));
    auto last = from;
    for (auto p : to)
    {
        c.mouseDrag (panelMouse (c, p, from, mods));
        last = p;
    }
    c.mouseUp (panelMouse (c, last, from, mods));
}

/** Runs the message loop for ms milliseconds (timers fire). */
inline void runMessages (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** Paints c headless in each theme at the given scale, saves each picture as
    snapshots/panels/<name>-t<theme>[@scale].png beside the test binary and returns them. */
inline std::vector<juce::Image> snapshotThemes (juce::Component& c, const juce::String& name, float scale = 1.0f)
{
    std::vector<juce::Image> images;
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getChildFile ("snapshots/panels");
    folder.createDirectory();
    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        c.sendLookAndFeelChange();
        auto image = c.createComponentSnapshot (c.getLocalBounds(), true, scale);
        const auto file = folder.getChildFile (name + "-t" + juce::String (t) + (scale != 1.0f ? "@" + juce::String (scale) : juce::String()) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        images.push_back (image);
    }
    return images;
}

/** True when some pixel of the image differs from its top-left pixel. */
inline bool hasContent (const juce::Image& image)
{
    const auto first = image.getPixelAt (0, 0);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != first)
                return true;
    return false;
}

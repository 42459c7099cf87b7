#pragma once

#include "platform/GlobalPrefs.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A synthetic mouse event on a component, positions in its local coordinates. */
inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = {},
                                      juce::Point<float> downPosition = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downPosition, now, clicks, position != downPosition);
}

/** Sets the preference switches for one test and puts them back afterwards (memory only). */
struct ScopedPrefsValues
{
    explicit ScopedPrefsValues (GlobalPrefs::Values v) : saved (GlobalPrefs::get()) { GlobalPrefs::set (v); }
    ~ScopedPrefsValues() { GlobalPrefs::set (saved); }
    GlobalPrefs::Values saved;
};

/** The folder where the widget tests leave their per-theme images for a look. */
inline juce::File widgetShotFolder()
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavrin-widget-shots");
    dir.createDirectory();
    return dir;
}

inline void saveShot (const juce::Image& image, const juce::String& name)
{
    auto file = widgetShotFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

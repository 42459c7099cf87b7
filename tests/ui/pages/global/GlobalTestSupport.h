#pragma once

#include "engine/voice/VoiceCtl.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedSettingsFile.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/pages/global/GlobalPage.h"

#include <gtest/gtest.h>

/** A GLOBAL page on its own processor at the editor's page size, with preferences in a
    fresh folder of the test's name and the given theme. */
struct GlobalPageFixture
{
    explicit GlobalPageFixture (const juce::String& name, int theme = 3) : settings (name), scopedTheme (theme)
    {
        page.setSize (1580, 706);
    }

    /** A left click at a point of a child, in the child's coordinates. */
    static void click (juce::Component& c, juce::Point<float> at)
    {
        c.mouseDown (GuiTest::mouse (c, at, at));
        c.mouseUp (GuiTest::mouse (c, at, at));
    }

    ScopedSettingsFile settings;
    ScopedTheme scopedTheme;
    TavrinAudioProcessor processor;
    GlobalPage page { processor };
};

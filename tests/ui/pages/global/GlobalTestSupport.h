#pragma once

#include "content/MtsClient.h"
#include "engine/voice/VoiceCtl.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedSettingsFile.h"
#include "support/TestPrompts.h"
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

/** A GLOBAL page whose preferences and Documents both lie in fresh folders of the test's
    name, on a processor with the given microtuning client (the platform's own when null).
    Warnings, folder reveals and tuning choosers are recorded instead of shown. */
struct GlobalContentFixture
{
    explicit GlobalContentFixture (const juce::String& name, std::unique_ptr<MtsClient> client = nullptr)
        : settings (name),
          documents (pointDocumentsAt (TestFolders::root().getChildFile ("documents").getChildFile (name), settings)),
          processor (std::move (client))
    {
        page.setSize (1580, 706);
        prompts.onMessage = [this] (const Prompts::Message& m) { warnings.add (m.title + ": " + m.text); };
        prompts.onLaunch = [this] (const juce::StringArray& command) { revealed.add (command[command.size() - 1]); return true; };
        prompts.onChooser = [this] (const Prompts::ChooserRequest& r, Prompts::ChooserDone) { chooserFolders.add (r.start.getFullPathName()); };
    }

    static juce::File pointDocumentsAt (const juce::File& folder, const ScopedSettingsFile& prefs)
    {
        folder.deleteRecursively();
        folder.createDirectory();
        UserFolders::setOverrides (folder, prefs.folder);
        return folder;
    }

    ScopedSettingsFile settings;
    ScopedTheme scopedTheme { 3 };
    juce::File documents;
    TavrinAudioProcessor processor;
    GlobalPage page { processor };
    juce::StringArray warnings, revealed, chooserFolders;
    TestPrompts prompts;
};

/** One row of a pop-up menu as a test sees it. */
struct MenuRow
{
    int id = 0;
    juce::String text;
    bool enabled = false, ticked = false, header = false, separator = false;
};

inline std::vector<MenuRow> menuRows (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSectionHeader, item.isSeparator });
    }
    return rows;
}

#pragma once

#include "fx/FxRackLayout.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "support/GuiTestSupport.h"
#include "support/FxRackStateAccess.h"
#include "ui/widgets/ModulationView.h"

#include <gtest/gtest.h>

/** One processor shared by a suite's tests (building one takes a while); every test starts
    with three empty racks and no preset names. */
struct FxFixture : ::testing::Test
{
    static void SetUpTestSuite() { shared() = std::make_unique<TavrinAudioProcessor>(); }
    static void TearDownTestSuite() { shared().reset(); }

    static std::unique_ptr<TavrinAudioProcessor>& shared()
    {
        static std::unique_ptr<TavrinAudioProcessor> p;
        return p;
    }

    void SetUp() override
    {
        for (int rack = 0; rack < 3; ++rack)
        {
            processor().fxRackState().setFxRack (rack, {});
            processor().apvts.state.removeProperty ("fxRackPreset" + juce::String (rack), nullptr);
        }
        processor().apvts.state.removeProperty ("fxRack", nullptr);
        settle();
    }

    TavrinAudioProcessor& processor() { return *shared(); }

    /** Sets a rack from a layout text. */
    void setRack (int rack, const juce::String& layout) { processor().fxRackState().setFxRack (rack, Fx::rackFromString (layout)); }

    juce::String rackText (int rack) { return Fx::rackToString (processor().fxRackState().getFxRack (rack)); }

    /** Runs posted calls and the editor's poll of the patch's version. */
    void settle()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        ModulationView::pollPatch (processor());
    }
};

namespace FxTest
{
/** A menu's top level as texts: separators "-", headers "#text", disabled "[text]", ticked
    "text*", sub-menus "text>". */
inline juce::StringArray menuTexts (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            out.add ("-");
        else if (item.isSectionHeader)
            out.add ("#" + item.text);
        else if (item.subMenu != nullptr)
            out.add (item.text + ">");
        else
            out.add ((item.isEnabled ? item.text : "[" + item.text + "]") + (item.isTicked ? "*" : ""));
    }
    return out;
}

/** The sub-menu of a menu's top level with that text, or null. */
inline const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu != nullptr)
            return it.getItem().subMenu.get();
    return nullptr;
}
}

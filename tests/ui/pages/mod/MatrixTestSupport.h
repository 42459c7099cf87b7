#pragma once

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/racks/FxRackState.h"
#include "support/GuiTestSupport.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/widgets/ModulationView.h"

#include <gtest/gtest.h>

/** One processor shared by a suite's tests (building one takes a while), with helpers to
    walk menus and find destinations. Tests that change it put it back. */
struct MatrixFixture : ::testing::Test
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
        processor().modMatrix().replaceSlotsQuietly ({});
        processor().modMatrix().publish();
        for (int bus = 0; bus < 3; ++bus)
            processor().fxRackState().setFxRack (bus, {});
        processor().setEnvelopeCount (4);
        processor().setLfoCount (4);
        deliverChange();
    }

    TavrinAudioProcessor& processor() { return *shared(); }

    int dest (const juce::String& id)
    {
        const auto d = processor().modMatrix().findDestination (id);
        EXPECT_GE (d, 0) << id;
        return d;
    }

    /** The index of the destination with exactly this parameter name, -1 when none. */
    int destNamed (const juce::String& name)
    {
        const auto& list = processor().modMatrix().destinations();
        for (size_t j = 0; j < list.size(); ++j)
            if (list[j].name == name)
                return (int) j;
        ADD_FAILURE() << "no destination named " << name;
        return -1;
    }

    /** Runs the editor's poll of the patch's version at once: the lists and the widgets
        that show modulations catch up. */
    void deliverChange() { ModulationView::pollPatch (processor()); }
};

/** The texts of a menu's top level; separators as "-", disabled items in brackets "[..]". */
inline juce::StringArray topTexts (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        out.add (item.isSeparator ? juce::String ("-") : (item.isEnabled ? item.text : "[" + item.text + "]"));
    }
    return out;
}

/** The sub-menu reached by a path of item texts, nullptr when one is missing. */
inline const juce::PopupMenu* subMenuAt (const juce::PopupMenu& menu, const juce::StringArray& path)
{
    const auto* current = &menu;
    for (const auto& step : path)
    {
        const juce::PopupMenu* next = nullptr;
        for (juce::PopupMenu::MenuItemIterator it (*current); it.next();)
            if (it.getItem().text == step && it.getItem().subMenu != nullptr)
                next = it.getItem().subMenu.get();
        if (next == nullptr)
            return nullptr;
        current = next;
    }
    return current;
}

/** The first item anywhere in the menu (depth first) with this id, nullptr when none. */
inline const juce::PopupMenu::Item* itemWithId (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id && it.getItem().subMenu == nullptr)
            return &it.getItem();
    return nullptr;
}

#pragma once

#include "plugin/TavrinAudioProcessor.h"
#include "platform/GlobalPrefs.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/TestPrompts.h"
#include "ui/widgets/ModMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <optional>

/** Catches the menus controls open, in place of showing them (no display needed). */
struct MenuCatcher
{
    MenuCatcher()
    {
        caught().reset();
        prompts.onMenu = [] (juce::PopupMenu menu, const juce::PopupMenu::Options&, Prompts::MenuHandler handler)
        { caught() = ModMenu::Built { std::move (menu), std::move (handler) }; };
    }
    ~MenuCatcher() { caught().reset(); }

    static std::optional<ModMenu::Built>& caught()
    {
        static std::optional<ModMenu::Built> menu;
        return menu;
    }

    TestPrompts prompts;

    MenuCatcher (const MenuCatcher&) = delete;
    MenuCatcher& operator= (const MenuCatcher&) = delete;
};

/** Sets preference switches for one test and puts the previous ones back. */
struct ScopedPrefs
{
    explicit ScopedPrefs (GlobalPrefs::Values values) { GlobalPrefs::set (values); }
    ~ScopedPrefs() { GlobalPrefs::set (saved); }
    GlobalPrefs::Values saved = GlobalPrefs::get();

    ScopedPrefs (const ScopedPrefs&) = delete;
    ScopedPrefs& operator= (const ScopedPrefs&) = delete;
};

/** A processor for widget tests, with small helpers for its slot list. */
struct WidgetFixture : ::testing::Test
{
    std::unique_ptr<TavrinAudioProcessor> processor = std::make_unique<TavrinAudioProcessor>();

    int dest (const char* id) const
    {
        const auto d = processor->modMatrix().findDestination (id);
        EXPECT_GE (d, 0) << id;
        return d;
    }

    void addSlot (int source, const char* id, float amount)
    {
        ASSERT_TRUE (processor->modMatrix().addSlot (source, dest (id), amount)) << source << " -> " << id;
    }

    void setParameter (const juce::String& id, float plainValue)
    {
        auto* p = processor->apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }
};

/** A synthetic mouse event on component c (positions in c's coordinates). */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downPosition, now, clicks, position != downPosition);
}

inline juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

/** The item of a menu's top level with this text, or nullptr. */
inline const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

/** The texts of a menu's top level, separators as "-". */
inline juce::StringArray menuTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().isSeparator ? juce::String ("-") : it.getItem().text);
    return texts;
}

#pragma once

#include "factory/FactoryMultisamples.h"
#include "factory/FactorySamples.h"
#include "plugin/TavrinAudioProcessor.h"
#include "platform/PresetFolders.h"
#include "plugin/content/OscContentState.h"
#include "support/ScopedContentRoot.h"
#include "support/TestPrompts.h"
#include "ui/pages/osc/OscPanel.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <cmath>

namespace OscContentTest
{
/** A mono 16-bit WAV of a naive sawtooth at hz, seconds long at 44100 Hz. */
inline void writeSaw (const juce::File& file, double hz, double seconds)
{
    std::vector<float> samples ((size_t) (seconds * 44100.0));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto phase = std::fmod ((double) i * hz / 44100.0, 1.0);
        samples[i] = (float) (0.8 * (2.0 * phase - 1.0));
    }
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (FactorySamples::writeWav (file, samples, false)) << file.getFullPathName();
}

/** The factory samples and multisamples as short tones under current markers, so that the
    installers find nothing to render. */
inline void installTinyFactoryContent()
{
    for (const auto& def : FactorySamples::allEntries())
        writeSaw (FactorySamples::fileFor (def), 220.0, 0.05);
    FactorySamples::folder().getChildFile (".version").replaceWithText (FactorySamples::currentVersion);

    for (const auto& name : FactoryMultisamples::names())
    {
        const auto sfz = FactoryMultisamples::sfzFile (name);
        writeSaw (sfz.getSiblingFile ("C3.wav"), 261.6, 0.05);
        sfz.replaceWithText ("<region> sample=C3.wav lokey=0 hikey=127 pitch_keycenter=60\n");
    }
    FactoryMultisamples::folder().getChildFile (".version").replaceWithText (FactoryMultisamples::currentVersion);
}

/** Every command the file browser would have run, in place of running it. */
struct LauncherCatcher
{
    LauncherCatcher()
    {
        prompts.onLaunch = [this] (const juce::StringArray& command)
        {
            commands.push_back (command);
            return true;
        };
    }

    std::vector<juce::StringArray> commands;
    TestPrompts prompts;

    LauncherCatcher (const LauncherCatcher&) = delete;
    LauncherCatcher& operator= (const LauncherCatcher&) = delete;
};

/** A processor, a content root of its own, caught menus and errors, and OSC A's panel. */
struct ContentFixture : WidgetFixture
{
    explicit ContentFixture (const juce::String& name) : root ("osc-content", name)
    {
        errorPrompts.onMessage = [this] (const Prompts::Message& m) { errors.add (m.text); };
    }

    OscPanel& makePanel (int osc = 0)
    {
        panel = std::make_unique<OscPanel> (*processor, osc);
        panel->setBounds (0, 0, 368, 708);
        return *panel;
    }

    juce::File contentFile (const juce::String& relative) const
    {
        return getPresetsRoot().getChildFile (relative);
    }

    float value (const juce::String& id) const { return getParameterValue (processor->apvts, id); }

    juce::String sampleName() const
    {
        const auto sample = processor->oscillatorContent().getSample (0);
        return sample == nullptr ? juce::String() : sample->name;
    }

    /** The menu the panel presented last; fails the test when there is none. */
    juce::PopupMenu caughtMenu() const
    {
        EXPECT_TRUE (MenuCatcher::caught().has_value());
        return MenuCatcher::caught().has_value() ? MenuCatcher::caught()->menu : juce::PopupMenu();
    }

    void choose (int result) const
    {
        ASSERT_TRUE (MenuCatcher::caught().has_value());
        auto handler = MenuCatcher::caught()->handleResult;
        handler (result);
    }

    ScopedContentRoot root;
    MenuCatcher menus;
    juce::StringArray errors;
    TestPrompts errorPrompts;
    std::unique_ptr<OscPanel> panel;
};

/** An item (not a sub-menu) with this id anywhere in the menu, or nullptr. */
inline const juce::PopupMenu::Item* itemWithId (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id && it.getItem().subMenu == nullptr)
            return &it.getItem();
    return nullptr;
}
} // namespace OscContentTest

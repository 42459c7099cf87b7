#pragma once

#include "presets/packs/PackFixtures.h"
#include "support/TestPrompts.h"
#include "ui/packs/PackDialogs.h"

/** Replaces the choosers, dialogs and warnings of the pack windows for one test: the chooser
    answers with a prepared file (a default File for cancel), dialogs and warnings are kept
    for inspection. */
struct ScopedPackPresenters
{
    juce::File answer;
    int choosersOpened = 0;
    Prompts::ChooserRequest lastRequest;
    std::vector<std::pair<juce::String, std::unique_ptr<juce::Component>>> dialogs;
    std::vector<std::pair<juce::String, juce::String>> warnings;

    ScopedPackPresenters()
    {
        prompts.onChooser = [this] (const Prompts::ChooserRequest& request, Prompts::ChooserDone done)
        {
            ++choosersOpened;
            lastRequest = request;
            done (answer);
        };
        prompts.onDialog = [this] (Prompts::DialogRequest request) { dialogs.emplace_back (request.title, std::move (request.content)); };
        prompts.onMessage = [this] (const Prompts::Message& message) { warnings.emplace_back (message.title, message.text); };
    }

    TestPrompts prompts;
};

/** Where the tests leave pictures of the panels for a person to look at. */
inline juce::File packSnapshotFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("snapshots/packs");
}

inline juce::Image snapshot (juce::Component& c, const juce::String& name)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    const auto file = packSnapshotFolder().getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}

#pragma once

#include "platform/FileBrowser.h"
#include "presets/packs/PackFixtures.h"
#include "ui/packs/PackDialogs.h"

/** Replaces the choosers, dialogs and warnings of the pack windows for one test: the chooser
    answers with a prepared file (a default File for cancel), dialogs and warnings are kept
    for inspection. */
struct ScopedPackPresenters
{
    juce::File answer;
    int choosersOpened = 0;
    PresetPacks::ChooserRequest lastRequest;
    std::vector<std::pair<juce::String, std::unique_ptr<juce::Component>>> dialogs;
    std::vector<std::pair<juce::String, juce::String>> warnings;

    ScopedPackPresenters()
    {
        PresetPacks::setChooserPresenter ([this] (const PresetPacks::ChooserRequest& request, std::function<void (const juce::File&)> done)
                                          {
                                              ++choosersOpened;
                                              lastRequest = request;
                                              done (answer);
                                          });
        PresetPacks::setDialogPresenter ([this] (std::unique_ptr<juce::Component> panel, const juce::String& title, juce::Component*)
                                         { dialogs.emplace_back (title, std::move (panel)); });
        PresetPacks::setWarningPresenter ([this] (const juce::String& title, const juce::String& message)
                                          { warnings.emplace_back (title, message); });
    }

    ~ScopedPackPresenters()
    {
        PresetPacks::setChooserPresenter ({});
        PresetPacks::setDialogPresenter ({});
        PresetPacks::setWarningPresenter ({});
    }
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

// OscPanel: what the oscillator plays. The name label's source menu, the load menus, the
// arrows through the factory content, factory loading with each entry's settings, the file
// dialogs and the error box. Every load is the processor's and runs here, synchronously.

#include "params/ParamSuffix.h"
#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscPanel.h"

#include "content/SampleToWavetable.h"
#include "engine/tables/WavetableNames.h"
#include "factory/FactoryInstaller.h"
#include "factory/FactoryMultisamples.h"
#include "factory/FactorySamples.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/Prompts.h"
#include "ui/pages/osc/ContentStepping.h"
#include "ui/pages/osc/OscLoadMenu.h"
#include "ui/pages/osc/OscSourceMenu.h"
#include "ui/pages/osc/WaveImportOverlay.h"
#include "ui/widgets/ModMenu.h"

namespace
{
/** The current sample's name and file path, empty when there is none. */
std::pair<juce::String, juce::String> sampleNameAndPath (const TavrinAudioProcessor& processor, int osc)
{
    // The sample is fetched once, so the null check and both reads concern the same object.
    // Callers get two empty strings when the oscillator has no sample.
    const auto sample = processor.oscillatorContent().getSample (osc);
    return sample == nullptr ? std::pair<juce::String, juce::String>() : std::pair { sample->name, sample->path };
}

// Empty when no multisample is loaded. The load menu gets it as the current name, and the arrows
// look it up among the factory names.
juce::String multisampleName (const TavrinAudioProcessor& processor, int osc)
{
    const auto multi = processor.oscillatorContent().getMulti (osc);
    return multi == nullptr ? juce::String() : multi->name;
}

/** A stored sample path as a file, or none when it is not an absolute path. */
juce::File fileFromPath (const juce::String& path)
{
    // A juce::File must be built from an absolute path, so a relative or empty one becomes the
    // empty File that callers test for. An oscillator without a sample ends up here with an empty
    // path and takes the same way out.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// Keeps the order of the entries, so a position found in the names can be used directly as the
// index loadFactoryEntry expects.
juce::StringArray entryNames (const std::vector<FactorySamples::Entry>& entries)
{
    juce::StringArray names;
    for (const auto& entry : entries)
        names.add (entry.name);
    return names;
}
} // namespace

//==============================================================================
juce::PopupMenu OscPanel::buildSourceMenu() const
{
    const auto [name, path] = sampleNameAndPath (processor, oscIndex);

    OscSourceMenu::Inputs inputs;
    // Type 4 is Spectral. handleSourceMenuResult passes the same type to loadFactoryEntry, so an
    // item's number refers to the same list.
    inputs.entries = FactorySamples::entriesOfType (4);
    inputs.currentName = name;
    inputs.sampleLoaded = processor.oscillatorContent().getSample (oscIndex) != nullptr;
    // Separate from sampleLoaded, because a sample can be loaded while its file is gone or its
    // path is not absolute.
    inputs.sampleFileExists = fileFromPath (path).existsAsFile();
    inputs.wavetables = wavetableChoiceNames();
    // Cuts the choice names down to the factory tables. The count reaches past the end, which
    // removeRange clamps, so everything from numFactoryWavetables on goes.
    inputs.wavetables.removeRange (numFactoryWavetables, inputs.wavetables.size());
    inputs.methods = tableConversionMethodNames();
    return OscSourceMenu::build (inputs);
}

void OscPanel::showSourceMenu()
{
    if (sourceType() != 4)
    {
        loadClicked();
        return;
    }

    // The menu answers later, when the panel may already be destroyed. The SafePointer is then
    // null and the choice is dropped; a result of 0 means the menu was dismissed.
    juce::Component::SafePointer<OscPanel> self (this);
    ModMenu::showAsync ({ buildSourceMenu(), [self] (int result)
                          {
                              if (self != nullptr && result > 0)
                                  self->handleSourceMenuResult (result);
                          } },
                        &sourceLabel);
}

void OscPanel::handleSourceMenuResult (int result)
{
    using namespace OscSourceMenu;
    // The jobs below capture these locals. Holding the processor by reference is fine because
    // runContentJob calls the job before it returns.
    const auto osc = oscIndex;
    auto& p = processor;

    // Ids come in ranges, and subtracting a range's start gives the index within it: result 3
    // loads entry 2, and a result equal to wavetableBase converts table 0. An id outside the
    // ranges and the single actions does nothing.
    if (result >= 1 && result <= lastEntryId)
        loadFactoryEntry (4, result - 1);
    else if (result >= wavetableBase && result <= lastWavetableId)
        runContentJob ([&p, osc, table = result - wavetableBase] { return p.oscillatorContent().spectralTableFromWavetable (osc, table); });
    else if (result >= convertBase && result <= lastConvertId)
        runContentJob ([&p, osc, method = result - convertBase] { return p.oscillatorContent().convertSampleToTable (osc, method); });
    else if (result == showInFolderId || result == reloadId)
    {
        // The path is read at the moment of the choice, so showing or reloading applies to the
        // sample loaded now, even if it changed while the menu was open.
        const auto file = fileFromPath (sampleNameAndPath (processor, oscIndex).second);
        if (file == juce::File())
            return;
        if (result == showInFolderId)
            Prompts::reveal (file);
        else
            runContentJob ([&p, osc, file] { return p.oscillatorContent().loadOscillatorFile (osc, file); });
    }
    else if (result == loadSampleId)
        chooseFile();
    else if (result == importPictureId)
        choosePicture();
}

//==============================================================================
void OscPanel::loadClicked()
{
    const auto type = juce::roundToInt (parameterValue (ParamSuffix::Osc::type));
    // Types 1 to 4 have a menu of factory content. Type 0, the wavetable oscillator, goes straight
    // to the file dialog.
    if (type < 1 || type > 4)
    {
        chooseFile();
        return;
    }

    juce::Component::SafePointer<OscPanel> self (this);
    if (type == 2)
    {
        // Multisamples have their own list and installer, so this branch fixes type 2 in its
        // callback, unlike the one below, which asks for the type again.
        const auto names = FactoryMultisamples::names();
        ModMenu::showAsync ({ OscLoadMenu::forMultisamples (names, multisampleName (processor, oscIndex)),
                              [self, count = names.size()] (int result)
                              {
                                  if (self != nullptr && result > 0)
                                      self->handleLoadMenuResult (2, result, count);
                              } },
                            &loadButton);
        return;
    }

    const auto entries = FactorySamples::entriesOfType (type);
    ModMenu::showAsync ({ OscLoadMenu::forSamples (entries, sampleNameAndPath (processor, oscIndex).first),
                          [self, count = (int) entries.size()] (int result)
                          {
                              // The entry list is the type's at the moment of the choice.
                              if (self != nullptr && result > 0)
                                  self->handleLoadMenuResult (self->sourceType(), result, count);
                          } },
                        &loadButton);
}

// entryCount is the length of the list the menu was built from. The type may have changed since
// then, so loadFactoryEntry checks the index again against its own list.
void OscPanel::handleLoadMenuResult (int type, int result, int entryCount)
{
    if (result == OscLoadMenu::loadOwnId)
        chooseFile();
    else if (result == OscLoadMenu::openFolderId)
    {
        // The folder opens with the factory files in it.
        const auto folder = type == 2 ? FactoryMultisamples::folder() : FactorySamples::folder();
        // The failed flag is ignored: after an install error the box has been requested and the
        // folder still opens. The callback captures the folder by value and needs nothing from the
        // panel.
        whenFactoryContentInstalled (type == 2, [folder] (bool) { Prompts::openFolder (folder); });
    }
    else if (result >= 1 && result <= entryCount)
        loadFactoryEntry (type, result - 1);
}

//==============================================================================
void OscPanel::stepContent (int delta)
{
    const auto type = sourceType();

    if (type == 0)
    {
        const auto ids = tableBox.selectableIds();
        // A current id that is not among the selectable ones gives position -1, which stands for
        // "unlisted" in the step.
        const auto found = std::find (ids.begin(), ids.end(), tableBox.getSelectedId());
        const auto position = found == ids.end() ? -1 : (int) std::distance (ids.begin(), found);
        const auto next = ContentStepping::step ((int) ids.size(), position, delta);
        // The synchronous notification lets the listeners of tableBox handle the step like a pick
        // from the menu, before this call returns.
        if (next >= 0)
            tableBox.setSelectedId (ids[(size_t) next], juce::sendNotificationSync);
        return;
    }

    // The current content is identified by its name, so a user's own file with an unknown name
    // counts as unlisted. The result indexes the same list that loadFactoryEntry fetches again.
    const auto next = type == 2 ? ContentStepping::stepByName (FactoryMultisamples::names(), multisampleName (processor, oscIndex), delta)
                                : ContentStepping::stepByName (entryNames (FactorySamples::entriesOfType (type)),
                                                               sampleNameAndPath (processor, oscIndex).first, delta);
    if (next >= 0)
        loadFactoryEntry (type, next);
}

void OscPanel::loadFactoryEntry (int type, int index)
{
    if (type == 2)
    {
        const auto names = FactoryMultisamples::names();
        // Checked before anything is requested, so a bad index does not start an installation.
        if (index < 0 || index >= names.size())
            return;
        const auto file = FactoryMultisamples::sfzFile (names[index]);
        // Capturing the bare this is allowed here because whenFactoryContentInstalled checks its
        // SafePointer before it calls the callback.
        whenFactoryContentInstalled (true, [this, file] (bool failed)
        {
            // Gives up only when the install failed and this file is missing too, since its error
            // has already been reported. A failed pass may still have left this file in place, and
            // then it loads.
            if (! (failed && ! file.existsAsFile()))
                runContentJob ([this, file] { return processor.oscillatorContent().loadOscillatorFile (oscIndex, file); });
        });
        return;
    }

    const auto entries = FactorySamples::entriesOfType (type);
    if (index < 0 || index >= (int) entries.size())
        return;
    // The entry is copied into the callback, because the local list is gone by the time a
    // background installation finishes.
    whenFactoryContentInstalled (false, [this, entry = entries[(size_t) index]] (bool failed)
    {
        if (! (failed && ! FactorySamples::fileFor (entry).existsAsFile()))
            loadSampleEntry (entry);
    });
}

void OscPanel::whenFactoryContentInstalled (bool multisamples, std::function<void (bool failed)> then)
{
    // A first request renders for seconds: on a worker thread, while the button says so.
    // The panel holds the installer; when it goes first, the rendering stops.
    juce::Component::SafePointer<OscPanel> self (this);
    // Wraps the caller's callback: first the panel check, then the button text, then the error
    // box, and last the callback itself with the failure flag.
    auto done = [self, then = std::move (then)] (const juce::String& failure)
    {
        if (self == nullptr)
            return;
        self->loadButton.setButtonText ("Load...");
        then (self->reportInstallFailure (failure));
    };

    // Samples and multisamples have a holder each, so a request for one kind does not let go of
    // the other's installer.
    auto& held = multisamples ? multisampleInstaller : sampleInstaller;
    auto installer = multisamples ? FactoryInstaller::requestMultisamples (std::move (done))
                                  : FactoryInstaller::requestSamples (std::move (done));
    // A null installer means there is nothing to wait for, so the button keeps its text. Otherwise
    // the text stays changed until done sets it back.
    if (installer != nullptr)
    {
        loadButton.setButtonText ("Installing...");
        held = std::move (installer);
    }
}

void OscPanel::loadSampleEntry (const FactorySamples::Entry& entry)
{
    // The file comes first and the settings follow only on success, so a failed load does not put
    // this entry's settings on the previous sound.
    const auto error = processor.oscillatorContent().loadOscillatorFile (oscIndex, FactorySamples::fileFor (entry));
    if (error.isNotEmpty())
    {
        reportError (error);
        return;
    }

    for (const auto& setting : entry.settings)
        setPlainValue (setting.key, setting.value);
    updateVisibility();
}

void OscPanel::runContentJob (const std::function<juce::String()>& job)
{
    // An empty text means success. The refresh below runs in both cases, so the panel shows
    // whatever the processor holds after the job.
    if (const auto error = job(); error.isNotEmpty())
        reportError (error);
    updateVisibility();
}

bool OscPanel::reportInstallFailure (const juce::String& text)
{
    // The installers return a text only for the pass that failed, so it is shown once.
    if (text.isEmpty())
        return false;
    reportError (text);
    // The returned flag becomes the failed argument of the callback given to
    // whenFactoryContentInstalled.
    return true;
}

void OscPanel::reportError (const juce::String& text)
{
    Prompts::warn ("Tavrin", text);
}

//==============================================================================
std::pair<juce::String, juce::String> OscPanel::chooserTitleAndPatterns (int type)
{
    if (type == 0)
        return { "Import wavetable (WAV)", "*.wav;*.aif;*.aiff;*.flac;*.ogg" };
    // Only the multisample type offers sfz files; types 1, 3 and 4 share the plain audio patterns
    // below.
    if (type == 2)
        return { "Load sample", "*.sfz;*.wav;*.aif;*.aiff;*.flac;*.ogg" };
    return { "Load sample", "*.wav;*.aif;*.aiff;*.flac;*.ogg" };
}

void OscPanel::chooseFile()
{
    const auto [title, patterns] = chooserTitleAndPatterns (sourceType());
    juce::Component::SafePointer<OscPanel> self (this);
    // The dialog is asynchronous and has to outlive this call, so the panel's fileChooser member
    // holds it. choosePicture uses the same member.
    Prompts::choose ({ title, juce::File(), patterns, Prompts::ChooserMode::openFile, &fileChooser },
                     [self] (const juce::File& file)
                              {
                                  // An empty file means the dialog was cancelled.
                                  if (self == nullptr || file == juce::File())
                                      return;
                                  auto* panel = self.getComponent();
                                  panel->runContentJob ([panel, file] { return panel->processor.oscillatorContent().loadOscillatorFile (panel->oscIndex, file); });
                              });
}

void OscPanel::choosePicture()
{
    juce::Component::SafePointer<OscPanel> self (this);
    Prompts::choose ({ "Import a picture as a spectrogram", juce::File(), "*.png;*.jpg;*.jpeg;*.gif", Prompts::ChooserMode::openFile,
                       &fileChooser },
                     [self] (const juce::File& file)
                              {
                                  // Testing for an existing file covers a cancelled dialog as
                                  // well, since an empty File does not exist.
                                  if (self == nullptr || ! file.existsAsFile())
                                      return;
                                  auto* panel = self.getComponent();
                                  panel->runContentJob ([panel, file] { return panel->processor.oscillatorContent().importPictureAsSpectralTable (panel->oscIndex, file); });
                              });
}

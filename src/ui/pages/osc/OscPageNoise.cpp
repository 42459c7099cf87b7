/*
 * Connects the noise section of the OSC page to the sounds it can play. A noise is picked by a
 * menu result, by an arrow step through one flat list, or as an audio file from the dialog or a
 * drop. Samples go through oscillatorContent(), while plain types are written as parameters
 * together with the on switch. The menu and the dialog answer through callbacks, which hold a
 * SafePointer and do nothing once the page is gone. A choice ends in relayout(), since the name
 * and the sample controls depend on it.
 */
#include "plugin/content/OscContentState.h"
#include "params/ParamIds.h"
#include "ui/pages/osc/OscPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/ParamChoices.h"
#include "ui/Prompts.h"
#include "ui/pages/osc/NoiseButtons.h"
#include "ui/pages/osc/NoiseMenu.h"
#include "ui/widgets/ModMenu.h"

// The noise source's choices: the name shown, the menu, the arrows, the file dialog and
// file drops on the NOISE section.

namespace
{
    constexpr int oscPageNoiseSampleType = 5;
    const char* const noisePatterns = "*.wav;*.aif;*.aiff;*.flac;*.ogg";
}

juce::String OscPage::noiseDisplayName() const
{
    const auto type = (int) parameter (ParamIds::noiseType.getParamID());
    if (type == oscPageNoiseSampleType)
    {
        const auto noise = processor.oscillatorContent().getNoiseSource();
        return noise != nullptr && noise->name.isNotEmpty() ? processor.oscillatorContent().getNoiseName() : juce::String ("Custom");
    }
    // Types outside 0 to 12 give an empty name instead of reading past the list.
    return juce::isPositiveAndBelow (type, 13) ? noiseTypeNames()[type] : juce::String();
}

juce::PopupMenu OscPage::buildNoiseMenu (juce::Array<juce::File>& files) const
{
    // Menu ids refer to positions in this list, so the same list must reach
    // handleNoiseMenuResult(); reading the folder again could shift them.
    files = NoiseMenu::userFiles (NoiseMenu::noisesFolder());
    return NoiseMenu::build ({ (int) parameter (ParamIds::noiseType.getParamID()), noiseDisplayName() }, files, processor.oscillatorContent().hasNoiseSample(),
                             processor.oscillatorContent().hasEmbeddedNoise());
}

void OscPage::showNoiseMenu()
{
    // The list is shared with the callback because the menu answers after this function has
    // returned.
    auto files = std::make_shared<juce::Array<juce::File>>();
    auto menu = buildNoiseMenu (*files);
    juce::Component::SafePointer<OscPage> self (this);
    ModMenu::showAsync ({ std::move (menu), [self, files] (int result)
                          {
                              if (self != nullptr && result > 0)
                                  self->handleNoiseMenuResult (result, *files);
                          } },
                        noiseNameBox.get());
}

void OscPage::handleNoiseMenuResult (int result, const juce::Array<juce::File>& files)
{
    if (result <= 0)
        return;

    if (result == NoiseMenu::showInFolderId)
    {
        const auto file = processor.oscillatorContent().getNoiseFile();
        if (file == juce::File() || ! file.existsAsFile())
        {
            // With no file on disk to reveal, the noises folder is opened instead, created first
            // if it is missing.
            const auto folder = NoiseMenu::noisesFolder();
            folder.createDirectory();
            Prompts::openFolder (folder);
        }
        else
        {
            Prompts::reveal (file);
        }
    }
    else if (result == NoiseMenu::loadSampleId)
    {
        loadNoise();
    }
    else if (result == NoiseMenu::embedId)
    {
        processor.oscillatorContent().setNoiseEmbed (! processor.oscillatorContent().hasEmbeddedNoise());
    }
    else if (result >= NoiseMenu::fileBase)
    {
        // The bases are tested from the highest down, so an id falls to the first base it reaches.
        // With files starting at 3000, id 3002 loads files[2]; the range test skips an id past the
        // list.
        if (juce::isPositiveAndBelow (result - NoiseMenu::fileBase, files.size()))
            processor.oscillatorContent().loadNoiseFile (files[result - NoiseMenu::fileBase]);
    }
    else if (result >= NoiseMenu::libraryBase)
    {
        processor.oscillatorContent().selectFactoryNoise (result - NoiseMenu::libraryBase);
    }
    else if (result >= NoiseMenu::typeBase)
    {
        writeParameter (processor.apvts, ParamIds::noiseType.getParamID(), (float) (result - NoiseMenu::typeBase));
        writeParameter (processor.apvts, ParamIds::noiseOn.getParamID(), 1.0f);
    }

    relayout();
}

void OscPage::buildNoiseList (int direction)
{
    const auto files = NoiseMenu::userFiles (NoiseMenu::noisesFolder());
    const auto list = NoiseMenu::flatList (files.size());
    // The entry's index fits files because the flat list was made from this list's size. A
    // negative target leaves the noise as it is.
    const auto target = NoiseMenu::step (list, { (int) parameter (ParamIds::noiseType.getParamID()), noiseDisplayName() }, files, direction);
    if (target < 0)
        return;

    const auto& entry = list[(size_t) target];
    switch (entry.kind)
    {
        case NoiseMenu::Entry::Kind::library: processor.oscillatorContent().selectFactoryNoise (entry.index); break;
        case NoiseMenu::Entry::Kind::file: processor.oscillatorContent().loadNoiseFile (files[entry.index]); break;
        case NoiseMenu::Entry::Kind::type:
            writeParameter (processor.apvts, ParamIds::noiseType.getParamID(), (float) entry.index);
            writeParameter (processor.apvts, ParamIds::noiseOn.getParamID(), 1.0f);
            break;
    }
    relayout();
}

void OscPage::loadNoise()
{
    juce::Component::SafePointer<OscPage> self (this);
    Prompts::choose ({ "Load a noise / texture sample", juce::File(), noisePatterns, Prompts::ChooserMode::openFile, &noiseChooser },
                     [self] (const juce::File& file)
                     {
                         // An empty File means that no file was chosen.
                         if (self == nullptr || file == juce::File())
                             return;
                         self->applyFileDrop (file);
                     });
}

void OscPage::applyFileDrop (const juce::File& file)
{
    // loadNoiseFile() reports by text: an empty string counts as success.
    if (const auto error = processor.oscillatorContent().loadNoiseFile (file); error.isNotEmpty())
    {
        Prompts::warn ("Tavrin", error);
    }
    relayout();
}

//==============================================================================
bool OscPage::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The pointer position is not known here, so the whole page accepts the drag and
    // filesDropped() checks for NOISE.
    return files.size() == 1 && juce::File (files[0]).hasFileExtension ("wav;aif;aiff;flac;ogg;mp3");
}

void OscPage::fileDragMove (const juce::StringArray&, int x, int y)
{
    // Repaints when the pointer crosses the edge of NOISE, not on each move.
    const auto over = sections[noiseSection].area.contains (x, y);
    if (over != fileDragOver)
    {
        fileDragOver = over;
        repaint();
    }
}

void OscPage::fileDragExit (const juce::StringArray&)
{
    if (fileDragOver)
    {
        fileDragOver = false;
        repaint();
    }
}

void OscPage::filesDropped (const juce::StringArray& files, int x, int y)
{
    // Clears fileDragOver first, so it is also reset when the drop lands outside NOISE.
    fileDragExit (files);
    if (files.isEmpty() || ! sections[noiseSection].area.contains (x, y))
        return;
    applyFileDrop (juce::File (files[0]));
}

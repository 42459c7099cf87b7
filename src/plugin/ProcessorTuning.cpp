#include "plugin/TavrinAudioProcessor.h"

#include "content/TuningFiles.h"
#include "platform/SafeFile.h"

// Tunings: a loaded AnaMark or Scala file is kept as its whole text in the patch, and the
// global-settings step turns it into the table the voices read. An external microtuning
// master, while enabled and present, replaces that table block by block.

juce::String TavrinAudioProcessor::loadTuningFile (const juce::File& file)
{
    // Tuning files are a few kilobytes; anything far larger is not one.
    constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;
    // Only a regular file: a FIFO or device chosen as the file is refused at once.
    juce::String text;
    SafeFile::readText (file, maxFileBytes, text);
    const auto scala = file.getFileExtension().equalsIgnoreCase (".scl");

    std::array<float, 128> scratch {};
    const auto parsed = scala ? parseSclFile (text, scratch) : parseTunFile (text, scratch);
    if (! parsed)
        return "Could not read the tuning file: " + tuningFileName (file.getFullPathName());

    {
        const juce::ScopedLock lock (stateLock);
        auto& state = apvts.state;
        state.setProperty ("glbTuningScl", scala, nullptr);
        state.setProperty ("glbTuningName", tuningDisplayName (file.getFullPathName()), nullptr);
        state.setProperty ("glbTuning", text, nullptr);
    }

    applyGlobalSettings();
    return {};
}

juce::String TavrinAudioProcessor::getTuningName() const
{
    if (tuningTableIndex.load() < 0)
        return {};
    return apvts.state.getProperty ("glbTuningName").toString();
}

void TavrinAudioProcessor::clearTuning()
{
    {
        const juce::ScopedLock lock (stateLock);
        for (auto* key : { "glbTuning", "glbTuningName", "glbTuningScl" })
            apvts.state.removeProperty (key, nullptr);
    }
    tuningTableIndex.store (-1);
}

void TavrinAudioProcessor::setMtsEnabled (bool enabled)
{
    const auto active = enabled && mtsClient.isLoaded();
    glbMts.store (active);

    if (active)
        mtsClient.registerClient();
    else
        mtsClient.deregister();

    // An absent key already reads as off; writing it only on a change keeps a restored
    // patch saving the same chunk it was restored from.
    if ((bool) apvts.state.getProperty ("glbMts", false) != enabled)
    {
        const juce::ScopedLock lock (stateLock);
        apvts.state.setProperty ("glbMts", enabled, nullptr);
    }
}

void TavrinAudioProcessor::setMtsNoteOnOnly (bool on)
{
    glbMtsNoteOn.store (on);
    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty ("glbMtsNoteOn", on, nullptr);
}

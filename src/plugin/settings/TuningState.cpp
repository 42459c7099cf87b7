#include "plugin/settings/TuningState.h"

#include "content/TuningFiles.h"
#include "platform/SafeFile.h"

TuningState::TuningState (juce::AudioProcessorValueTreeState& state, PatchState& sharedState,
                          std::unique_ptr<MtsClient> microtuningClient)
    : apvts (state),
      patchState (sharedState),
      ownedMtsClient (microtuningClient != nullptr ? std::move (microtuningClient) : std::make_unique<MtsClient>()),
      mtsClient (*ownedMtsClient)
{
}

juce::String TuningState::loadFile (const juce::File& file)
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

    const auto lock = patchState.hold();
    patchState.setProperty ("glbTuningScl", scala);
    patchState.setProperty ("glbTuningName", tuningDisplayName (file.getFullPathName()));
    patchState.setProperty ("glbTuning", text);
    return {};
}

juce::String TuningState::getTuningName() const
{
    if (tuningTableIndex.load() < 0)
        return {};
    return patchState.getProperty ("glbTuningName", {}).toString();
}

void TuningState::clear()
{
    {
        const auto lock = patchState.hold();
        for (auto* key : { "glbTuning", "glbTuningName", "glbTuningScl" })
            patchState.removeProperty (key);
    }
    tuningTableIndex.store (-1);
}

void TuningState::restore()
{
    const auto& state = apvts.state;

    // Parsed into the table the voices do not read, then switched to at once.
    const auto tuning = state.getProperty ("glbTuning").toString();
    if (tuning.isEmpty())
    {
        tuningTableIndex.store (-1);
        return;
    }

    const auto current = tuningTableIndex.load();
    const auto target = current == 0 ? 1 : 0;
    tuningReader.waitFor (current);

    auto& out = tuningTables[(size_t) target];
    const auto parsed = (bool) state.getProperty ("glbTuningScl", false) ? parseSclFile (tuning, out)
                                                                        : parseTunFile (tuning, out);
    tuningTableIndex.store (parsed ? target : -1);
}

const float* TuningState::getActiveTable() const noexcept
{
    const auto index = tuningTableIndex.load();
    return index >= 0 ? tuningTables[(size_t) index].data() : nullptr;
}

//==============================================================================
void TuningState::setMtsEnabled (bool enabled)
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
        const auto lock = patchState.hold();
        patchState.setProperty ("glbMts", enabled);
    }
}

void TuningState::setMtsNoteOnOnly (bool on)
{
    glbMtsNoteOn.store (on);
    const auto lock = patchState.hold();
    patchState.setProperty ("glbMtsNoteOn", on);
}

void TuningState::applyGlobals()
{
    setMtsEnabled ((bool) apvts.state.getProperty ("glbMts", false));
    glbMtsNoteOn.store ((bool) apvts.state.getProperty ("glbMtsNoteOn", false));
}

//==============================================================================
void TuningState::publish (EngineState& engine, double a4Hz) noexcept
{
    // A microtuning master, while enabled and present, tunes the voices from A4 = 440 Hz;
    // otherwise the loaded tuning (if any) from the engine's A4.
    const auto useMts = glbMts.load (std::memory_order_relaxed) && mtsClient.getTuningOffsets (mtsTuning);
    const auto tuning = tuningTableIndex.load (std::memory_order_seq_cst);
    tuningReader.acknowledge (tuning);
    if (useMts)
    {
        engine.tuningTable = mtsTuning.data();
        engine.a4Hz = 440.0;
    }
    else
    {
        engine.tuningTable = tuning >= 0 ? tuningTables[(size_t) tuning].data() : nullptr;
        engine.a4Hz = a4Hz;
    }
    engine.retuneAtNoteOnOnly = useMts && glbMtsNoteOn.load (std::memory_order_relaxed);
}

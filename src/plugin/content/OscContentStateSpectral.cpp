#include "plugin/content/OscContentState.h"

#include "content/SpectralTables.h"
#include "engine/tables/BuiltinTables.h"
#include "platform/PresetFolders.h"

// Spectral source sounds: a picture or a factory wavetable turned into audio, written as a
// WAV file below the presets folder and loaded into the oscillator by its type.

namespace
{
    /** folder/base.wav, or the first of "base (2).wav", "base (3).wav" ... that no file or
        folder uses yet. */
    juce::File unusedWavName (const juce::File& folder, const juce::String& base)
    {
        auto file = folder.getChildFile (base + ".wav");
        for (int n = 2; file.exists() && n < 100000; ++n)
            file = folder.getChildFile (base + " (" + juce::String (n) + ").wav");

        return file.exists() ? file.getNonexistentSibling (true) : file;
    }
}

juce::String OscContentState::importPictureAsSpectralTable (int oscillator, const juce::File& pictureFile)
{
    juce::Image picture;
    if (const auto error = SpectralTables::loadPicture (pictureFile, picture); error.isNotEmpty())
        return error;

    const auto buffer = SpectralTables::pictureToSpectralAudio (picture, SpectralTables::resultRateHz);

    // The picture's name may already be taken by an earlier import or by a file of the
    // user's own: a new name is chosen rather than overwriting it.
    auto baseName = pictureFile.getFileNameWithoutExtension().trim();
    if (baseName.isEmpty())
        baseName = "Picture";

    const auto folder = getPresetsRoot().getChildFile ("Spectral").getChildFile ("Images");
    const auto target = unusedWavName (folder, baseName);

    if (const auto error = SpectralTables::writeTableWav (target, buffer, SpectralTables::resultRateHz); error.isNotEmpty())
        return error;

    return loadOscillatorFile (oscillator, target);
}

juce::String OscContentState::spectralTableFromWavetable (int oscillator, int factoryTable)
{
    const auto tables = builtinTables != nullptr ? builtinTables : BuiltinTables::getShared();
    if (tables == nullptr || factoryTable < 0 || factoryTable >= tables->size())
        return "No such wavetable.";

    const auto& table = tables->getTable (factoryTable);
    const auto buffer = SpectralTables::wavetableSweepAudio (table);

    auto fileName = juce::File::createLegalFileName (table.getName()).trim();
    if (fileName.isEmpty())
        fileName = "Wavetable";

    // Files of this folder are ours: converting the same table again replaces its file.
    const auto target = getPresetsRoot().getChildFile ("Spectral").getChildFile ("From Wavetables")
                            .getChildFile (fileName + ".wav");

    if (const auto error = SpectralTables::writeTableWav (target, buffer, SpectralTables::resultRateHz); error.isNotEmpty())
        return error;

    return loadOscillatorFile (oscillator, target);
}

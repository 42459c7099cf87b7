/*
 * Checks how pictures and factory wavetables are turned into sample files and loaded into an
 * oscillator. Each test first clears the output folder, then calls the content state and compares
 * both the returned text, which is empty on success, and the files on disk. The two conversions
 * treat an existing file differently: a picture import picks the next free numbered name, while a
 * wavetable conversion writes over its earlier result.
 */
#include "content/ContentFixtures.h"
#include "content/UserTable.h"
#include "engine/tables/BuiltinTables.h"
#include "engine/tables/SampleData.h"
#include "engine/tables/Wavetable.h"
#include "plugin/TavrinAudioProcessor.h"
#include "platform/PresetFolders.h"
#include "plugin/content/OscContentState.h"

#include <gtest/gtest.h>

namespace spectralSourcesTest
{

namespace
{
    // Takes the value in the parameter's own units and converts it to the 0 to 1 range that the
    // host-facing setter expects.
    void setRaw (TavrinAudioProcessor& p, const juce::String& id, float plain)
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    /** The content folders below the test run's presets root, emptied. */
    juce::File freshSpectralFolder()
    {
        // The path itself is removed and not created again, which lets the tests assert that a
        // refused conversion leaves no folder behind.
        auto folder = getPresetsRoot().getChildFile ("Spectral");
        folder.deleteRecursively();
        folder.deleteFile();
        return folder;
    }

    // Red rises with x and blue with y while green stays at 0.5, so the picture varies along both
    // axes.
    juce::File gradientPng (const juce::File& file, int width, int height)
    {
        juce::Image picture (juce::Image::RGB, width, height, true);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                picture.setPixelAt (x, y, juce::Colour::fromFloatRGBA ((float) x / (float) width, 0.5f, (float) y / (float) height, 1.0f));

        // A JUCE file output stream appends to an existing file, so a picture left by an earlier
        // run has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (picture, out);
        return file;
    }
}

TEST (SpectralSources, PictureImportsNeverOverwriteAFile)
{
    const auto images = freshSpectralFolder().getChildFile ("Images");
    const auto picture = gradientPng (ContentFixtures::folder ("spectral-import").getChildFile ("Sunset.png"), 20, 16);

    // A file of the user's own already carries the picture's name.
    const auto users = images.getChildFile ("Sunset.wav");
    ASSERT_TRUE (images.createDirectory());
    ASSERT_TRUE (users.replaceWithText ("the user's own file"));

    TavrinAudioProcessor p;
    setRaw (p, "osc3Type", 4);

    ASSERT_EQ (p.oscillatorContent().importPictureAsSpectralTable (2, picture), "");
    const auto first = images.getChildFile ("Sunset (2).wav");
    ASSERT_TRUE (first.existsAsFile());
    // Stops the test here on null, since the next lines dereference the sample.
    ASSERT_NE (p.oscillatorContent().getSample (2), nullptr);
    EXPECT_EQ (p.oscillatorContent().getSample (2)->path, first.getFullPathName());
    // The length follows the picture's width: 20 columns of 512 samples plus 3584 make 13824. The
    // height of 16 does not enter into it.
    EXPECT_EQ (p.oscillatorContent().getSample (2)->left.size(), (size_t) (20 * 512 + 3584));
    EXPECT_EQ (p.oscillatorContent().getSample (2)->sampleRate, 44100.0);

    const auto firstSize = first.getSize();
    // Sunset.wav and Sunset (2).wav are both taken by now, so the same picture has to land in
    // number 3.
    ASSERT_EQ (p.oscillatorContent().importPictureAsSpectralTable (2, picture), "");
    EXPECT_EQ (p.oscillatorContent().getSample (2)->path, images.getChildFile ("Sunset (3).wav").getFullPathName());

    EXPECT_EQ (users.loadFileAsString(), "the user's own file");
    EXPECT_EQ (first.getSize(), firstSize);
}

TEST (SpectralSources, PictureFailuresLeaveTheOscillatorAlone)
{
    auto spectral = freshSpectralFolder();
    const auto dir = ContentFixtures::folder ("spectral-import-fail");
    const auto garbage = dir.getChildFile ("noise.png");
    ASSERT_TRUE (garbage.replaceWithText ("not a picture"));
    const auto picture = gradientPng (dir.getChildFile ("Dawn.png"), 4, 4);

    TavrinAudioProcessor p;
    setRaw (p, "osc1Type", 1);

    EXPECT_EQ (p.oscillatorContent().importPictureAsSpectralTable (0, garbage), "Could not read the picture noise.png");
    EXPECT_FALSE (spectral.exists()) << "nothing is written for an unreadable picture";

    // The content folder cannot be made: a file stands where it belongs.
    ASSERT_TRUE (spectral.getParentDirectory().createDirectory());
    ASSERT_TRUE (spectral.replaceWithText ("in the way"));
    const auto target = spectral.getChildFile ("Images").getChildFile ("Dawn.wav");
    EXPECT_EQ (p.oscillatorContent().importPictureAsSpectralTable (0, picture), "Could not write " + target.getFullPathName());
    // Neither the unreadable picture nor the failed write may leave a sample in the oscillator.
    EXPECT_EQ (p.oscillatorContent().getSample (0), nullptr);
    // Takes the blocking file away again, so that the folder can be created by whatever runs next.
    spectral.deleteFile();
}

TEST (SpectralSources, FactoryTablesBecomeSweepsThatReplaceTheirFile)
{
    const auto folder = freshSpectralFolder().getChildFile ("From Wavetables");
    TavrinAudioProcessor p;
    setRaw (p, "osc2Type", 1);

    // Tries both sides of the valid range: -1 lies below it, 46 and 1000 above it. The refusal
    // must come before anything is written, as the folder check below shows.
    for (const auto bad : { -1, 46, 1000 })
        EXPECT_EQ (p.oscillatorContent().spectralTableFromWavetable (1, bad), "No such wavetable.") << bad;
    EXPECT_FALSE (folder.exists());

    const auto name = BuiltinTables::getShared()->getTable (7).getName();
    // A table's display name may hold characters that a file name cannot, so the expected path
    // goes through JUCE's name cleaning.
    const auto target = folder.getChildFile (juce::File::createLegalFileName (name) + ".wav");

    // The second round meets the file of the first. Path, length and a file count of 1 must come
    // out the same, where a picture import would have added a numbered copy.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ (p.oscillatorContent().spectralTableFromWavetable (1, 7), "") << round;
        ASSERT_NE (p.oscillatorContent().getSample (1), nullptr);
        EXPECT_EQ (p.oscillatorContent().getSample (1)->path, target.getFullPathName());
        EXPECT_EQ (p.oscillatorContent().getSample (1)->left.size(), 132300u);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "the second conversion replaces the first";
    }

    // A wavetable oscillator reads the same file as a table.
    setRaw (p, "osc3Type", 0);
    ASSERT_EQ (p.oscillatorContent().spectralTableFromWavetable (2, 7), "");
    ASSERT_NE (p.oscillatorContent().getUserTable (2), nullptr);
    EXPECT_EQ (p.oscillatorContent().getUserTable (2)->sourcePath, target.getFullPathName());
}

} // namespace spectralSourcesTest

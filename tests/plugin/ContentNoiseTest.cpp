/*
 * Checks the noise source through its three origins: the built-in library, an audio file and a
 * drawn cycle. Choosing one sets the source, its state properties and, for library noises, the
 * noise switches. Several tests save the state and restore it into a second processor, which shows
 * what survives without the first one. The properties of one origin must not remain when another
 * takes over, since a restore would then find two.
 */
#include "content/ContentFixtures.h"
#include "content/Base64Block.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/NoiseCycle.h"
#include "plugin/content/OscContentState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace contentNoiseTest
{

namespace
{
    float raw (TavrinAudioProcessor& p, const juce::String& id)
    {
        return p.apvts.getRawParameterValue (id)->load();
    }

    NoiseCycle::Ptr noiseOf (TavrinAudioProcessor& p)
    {
        return p.oscillatorContent().getNoiseSource();
    }

    // Returns the noise properties present in the state, in the fixed order of this list.
    // Comparing the result with a single key therefore also proves that the other five are absent.
    juce::StringArray noiseKeys (TavrinAudioProcessor& p)
    {
        juce::StringArray keys;
        for (auto key : { "noiseFactory", "noiseFile", "noiseCustom", "noiseEmbedData", "noiseEmbedRate", "noiseEmbedName" })
            if (p.apvts.state.hasProperty (key))
                keys.add (key);
        return keys;
    }
}

TEST (ContentNoise, LibraryNoisesSetTheirOneShotFlag)
{
    TavrinAudioProcessor p;
    // Both indices lie outside the library, above and below; they must leave no source and no
    // property behind.
    p.oscillatorContent().selectFactoryNoise (20);
    p.oscillatorContent().selectFactoryNoise (-1);
    EXPECT_EQ (noiseOf (p), nullptr);
    EXPECT_TRUE (noiseKeys (p).isEmpty());

    p.oscillatorContent().selectFactoryNoise (2); // "Click"
    EXPECT_EQ (p.oscillatorContent().getNoiseName(), "Click");
    EXPECT_TRUE (p.oscillatorContent().isNoiseSample());
    // A click plays once while a hiss has to loop, so selecting a library noise sets this switch
    // in both directions: 1 here, and back to 0 for the hiss below.
    EXPECT_EQ (raw (p, "noiseOneShot"), 1.0f);
    EXPECT_EQ (raw (p, "noiseType"), 5.0f);
    EXPECT_EQ (raw (p, "noiseOn"), 1.0f);

    p.oscillatorContent().selectFactoryNoise (16); // "Tape Hiss"
    EXPECT_EQ (p.oscillatorContent().getNoiseName(), "Tape Hiss");
    EXPECT_EQ (raw (p, "noiseOneShot"), 0.0f);
    EXPECT_EQ (noiseKeys (p), juce::StringArray ("noiseFactory"));
}

TEST (ContentNoise, NoiseFilesArePeakNormalisedAndEmbedded)
{
    const auto dir = ContentFixtures::folder ("noise-files");
    const auto half = dir.getChildFile ("half.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (half, { ContentFixtures::sine (48000, 100.0, 48000.0, 0.5f) }, 48000.0, 24));
    const auto silent = dir.getChildFile ("silent.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (silent, { std::vector<float> (100, 0.0f) }, 44100.0));
    const auto tiny = dir.getChildFile ("tiny.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (tiny, { std::vector<float> (8, 0.3f) }, 44100.0));

    TavrinAudioProcessor p;
    // Eight samples are too few for a noise, although the file itself is valid audio; the 100
    // silent samples below are accepted.
    EXPECT_EQ (p.oscillatorContent().loadNoiseFile (tiny), "Could not read tiny.wav");
    EXPECT_EQ (noiseOf (p), nullptr);

    EXPECT_EQ (p.oscillatorContent().loadNoiseFile (silent), "");
    // Silence has a peak of zero. Scaling by 1 / peak would fill the buffer with NaN, so the
    // samples must stay as they are.
    EXPECT_EQ (noiseOf (p)->samples, std::vector<float> (100, 0.0f));

    // Embedding is switched on before the load, so the load itself has to store the audio in the
    // state.
    p.oscillatorContent().setNoiseEmbed (true);
    EXPECT_EQ (p.oscillatorContent().loadNoiseFile (half), "");
    const auto overview = p.oscillatorContent().getNoiseOverview (8);
    ASSERT_EQ (overview.size(), 8u);
    // The file peaks at 0.5, so normalising doubles it to 1.
    EXPECT_NEAR (*std::max_element (overview.begin(), overview.end()), 1.0f, 1.0e-6f);
    EXPECT_EQ (p.oscillatorContent().getNoiseName(), "half");

    juce::MemoryBlock embedded;
    ASSERT_TRUE (Base64Block::decode (p.apvts.state.getProperty ("noiseEmbedData").toString(), embedded, 1u << 24));
    // 48000 samples in 96000 bytes means two bytes each: the 24-bit file is embedded as 16-bit
    // audio.
    EXPECT_EQ (embedded.getSize(), 96000u);
    EXPECT_EQ ((double) p.apvts.state.getProperty ("noiseEmbedRate"), 48000.0);

    // The file is gone: the state still plays its embedded audio under its name.
    juce::MemoryBlock chunk;
    // The state is taken before the file is deleted, so the second processor can only get the
    // audio from the embedded data.
    p.getStateInformation (chunk);
    half.deleteFile();
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (noiseOf (restored), nullptr);
    EXPECT_EQ (restored.oscillatorContent().getNoiseName(), "half");
    EXPECT_EQ (noiseOf (restored)->samples.size(), 48000u);
    EXPECT_EQ (noiseOf (restored)->sampleRate, 48000.0);

    // Switching embedding off removes the data, rate and name and keeps the path, so the state
    // depends on the file again.
    p.oscillatorContent().setNoiseEmbed (false);
    EXPECT_EQ (noiseKeys (p), juce::StringArray ("noiseFile"));
}

TEST (ContentNoise, EmbeddedNoiseWithoutNameOrRateGetsDefaults)
{
    TavrinAudioProcessor source;
    auto state = source.apvts.copyState();
    state.setProperty ("noiseFile", "/nowhere/noise.wav", nullptr);
    // 64 bytes give 32 samples at two bytes each. No embedded name is set, and the name must not
    // be taken from the file path either.
    state.setProperty ("noiseEmbedData", Base64Block::encode (std::vector<char> (64, 1).data(), 64), nullptr);

    // A void value stands for a missing property. NaN needs its own case because a test such as
    // rate <= 0 is false for it and would let it through.
    for (const auto& rate : { juce::var(), juce::var (0.0), juce::var (std::numeric_limits<double>::quiet_NaN()) })
    {
        if (rate.isVoid())
            state.removeProperty ("noiseEmbedRate", nullptr);
        else
            state.setProperty ("noiseEmbedRate", rate, nullptr);

        TavrinAudioProcessor p;
        p.applyState (state, false);
        ASSERT_NE (noiseOf (p), nullptr);
        EXPECT_EQ (p.oscillatorContent().getNoiseName(), "Embedded");
        EXPECT_EQ (noiseOf (p)->sampleRate, 44100.0);
        EXPECT_EQ (noiseOf (p)->samples.size(), 32u);
    }
}

TEST (ContentNoise, ACycleReplacesTheLibraryNoiseAndComesBack)
{
    TavrinAudioProcessor p;
    p.oscillatorContent().selectFactoryNoise (0);
    p.oscillatorContent().setNoiseCycle ({ 0.0f, 0.25f, 0.0f }, true);
    EXPECT_EQ (p.oscillatorContent().getNoiseName(), "808 Transient") << "fewer than 4 samples are ignored";

    p.oscillatorContent().setNoiseCycle ({ 0.0f, 0.25f, 0.0f, -0.5f }, true);
    // The cycle's key has replaced "noiseFactory", so a restore cannot bring back the library
    // noise.
    EXPECT_EQ (noiseKeys (p), juce::StringArray ("noiseCustom"));
    EXPECT_FALSE (p.oscillatorContent().isNoiseSample());
    EXPECT_TRUE (p.oscillatorContent().getNoiseOverview (4).empty()) << "no overview of a cycle";

    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (noiseOf (restored), nullptr);
    EXPECT_TRUE (noiseOf (restored)->cycle);
    // The peak of the cycle is 0.5, so it comes back doubled: 0.25 becomes 0.5 and -0.5 becomes
    // -1.
    EXPECT_EQ (noiseOf (restored)->samples, (std::vector<float> { 0.0f, 0.5f, 0.0f, -1.0f }));
    EXPECT_EQ (raw (restored, "noiseType"), raw (p, "noiseType"));
}

TEST (ContentNoise, RestoringALibraryNoiseKeepsTheStatesSwitches)
{
    TavrinAudioProcessor source;
    source.oscillatorContent().selectFactoryNoise (2);
    // Selecting the click turned both switches on; they are turned off by hand here. A restore
    // that simply selected the noise again would switch them back on and lose the user's setting.
    source.apvts.getParameter ("noiseOn")->setValueNotifyingHost (0.0f);
    source.apvts.getParameter ("noiseOneShot")->setValueNotifyingHost (0.0f);

    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);
    TavrinAudioProcessor p;
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (p.oscillatorContent().getNoiseName(), "Click");
    EXPECT_EQ (raw (p, "noiseOn"), 0.0f);
    EXPECT_EQ (raw (p, "noiseOneShot"), 0.0f);
}

} // namespace contentNoiseTest

/*
 * Installs the factory samples and multisamples, then loads some of them into a processor as an
 * instrument would. The first part counts files, checks the version markers and repeats the
 * install to see that nothing is rewritten. The second plays an SFZ instrument and measures pitch
 * and loudness; the third loads a loop and applies its listed settings. Both later parts need the
 * files installed by the first.
 */
#include "content/SampleToWavetable.h"
#include "engine/tables/SampleData.h"
#include "factory/FactoryMultisamples.h"
#include "factory/FactorySamples.h"
#include "plugin/TavrinSynth.h"
#include "plugin/content/OscContentState.h"
#include "support/ProcessorRender.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

namespace factoryContentEndToEndTest
{

namespace
{
    // The first count covers dir itself. The directory search is recursive but each count is not,
    // so a file in a nested folder is counted once.
    int countFiles (const juce::File& dir, const char* pattern)
    {
        return dir.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, pattern)
             + [&] {
                   int n = 0;
                   for (const auto& sub : dir.findChildFiles (juce::File::findDirectories, true))
                       n += sub.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, pattern);
                   return n;
               }();
    }

    // Takes a value in the parameter's own units and normalises it for the host call. A failed
    // ASSERT leaves only this helper, so the calling test carries on.
    void setPlain (TavrinAudioProcessor& p, const juce::String& id, float value)
    {
        auto* parameter = p.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Plays one note of the loaded multisample and returns its pitch in Hz and its peak. */
    std::pair<double, double> playNote (ProcessorRender::Rig& rig, int key, int velocity)
    {
        // Channel 0 means all channels, and false cuts the notes without a release. The render
        // that follows lets remaining sound die away before the next note is measured.
        rig.p.getSynth().allNotesOff (0, false);
        rig.render (4096);
        const auto out = rig.render (24000, ProcessorRender::noteOn (key, velocity));
        const auto start = (size_t) 4800, count = (size_t) 16384;
        // The pitch window skips the attack and ends at sample 21184, inside the 24000 rendered.
        // detectPitch gives a period in samples; without a positive one the returned frequency is
        // 0, which the caller must rule out before taking a logarithm.
        const auto period = detectPitch (out.data() + start, (int) count, ProcessorRender::rate);
        float peak = 0;
        for (auto s : out)
            peak = std::max (peak, std::abs (s));
        return { period > 0 ? ProcessorRender::rate / period : 0.0, (double) peak };
    }
}

TEST (FactoryContentEndToEnd, InstalledContentLoadsAndPlays)
{
    ScopedContentRoot root ("factory-content", "end-to-end");

    FactorySamples::ensureInstalled();
    const auto samples = FactorySamples::folder();
    EXPECT_EQ (samples.getChildFile (".version").loadFileAsString(), "2");
    EXPECT_EQ (countFiles (samples, "*.wav"), 105);

    FactoryMultisamples::ensureInstalled();
    const auto multis = FactoryMultisamples::folder();
    EXPECT_EQ (multis.getChildFile (".version").loadFileAsString(), "1");
    EXPECT_EQ (multis.getNumberOfChildFiles (juce::File::findDirectories), 8);
    for (const auto& name : FactoryMultisamples::names())
        EXPECT_TRUE (FactoryMultisamples::sfzFile (name).existsAsFile()) << name;

    // Later calls write nothing.
    const auto stamp = samples.getChildFile (".version").getLastModificationTime();
    const auto bassStamp = FactoryMultisamples::sfzFile ("Synth Bass").getLastModificationTime();
    // Without a pause, a rewrite could land on the same file time and go unnoticed.
    juce::Thread::sleep (20);
    FactorySamples::ensureInstalled();
    FactoryMultisamples::ensureInstalled();
    EXPECT_EQ (samples.getChildFile (".version").getLastModificationTime(), stamp);
    EXPECT_EQ (FactoryMultisamples::sfzFile ("Synth Bass").getLastModificationTime(), bassStamp);

    // The electric piano through the SFZ loader: each key at its own pitch, the hard layer louder.
    ProcessorRender::Rig rig;
    setPlain (rig.p, "osc1Type", 2.0f);
    ASSERT_EQ (rig.p.oscillatorContent().loadSfz (0, FactoryMultisamples::sfzFile ("E.Piano Suitcase")), "");
    for (auto key : { 40, 47, 60 })
    {
        const auto soft = playNote (rig, key, 40);
        const auto hard = playNote (rig, key, 110);
        // Equal temperament from A4 = key 69: key 60 gives 440 * 2^(-9/12), about 261.63 Hz. The 5
        // cents allowed below are then about 0.76 Hz either way.
        const auto expectedHz = 440.0 * std::pow (2.0, (key - 69) / 12.0);
        for (const auto& played : { soft, hard })
        {
            ASSERT_GT (played.first, 0.0) << key;
            EXPECT_NEAR (1200.0 * std::log2 (played.first / expectedHz), 0.0, 5.0) << "key " << key << " (cents)";
        }
        EXPECT_GT (hard.second, soft.second) << "key " << key;
    }

    // A loop loads through its file and its settings make the oscillator loop.
    const auto entries = FactorySamples::entriesOfType (1);
    // The iterator points into entries, so entries must stay alive and unchanged while dembow is
    // used.
    const auto dembow = std::find_if (entries.begin(), entries.end(), [] (const auto& e) { return e.name == "Dembow 95 BPM"; });
    ASSERT_NE (dembow, entries.end());
    TavrinAudioProcessor p;
    ASSERT_EQ (p.oscillatorContent().loadSampleWithType (0, FactorySamples::fileFor (*dembow), 1), "");
    // Sets a known mode first, so that the mode read below reflects the entry's settings and not
    // whatever loading left behind.
    setPlain (p, "osc1SmpLoopMode", 0.0f);
    for (const auto& s : dembow->settings)
        p.setOscParameter (0, s.key, s.value);
    EXPECT_EQ (p.apvts.getParameter ("osc1SmpLoopMode")->getCurrentValueAsText(), "Fwd Loop");
    ASSERT_NE (p.oscillatorContent().getSample (0), nullptr);
    // Eight beats at 95 BPM last 8 * 60 / 95 = 5.0526 s, which is 222821 samples at 44100 Hz.
    EXPECT_EQ (p.oscillatorContent().getSample (0)->left.size(), 222821u);
}

} // namespace factoryContentEndToEndTest

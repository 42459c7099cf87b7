/*
 * Builds the sounds of extraLibrary() and checks their parameters, modulation slots, effect rack
 * and output. A test finds a definition by name or walks the list, passes it to a rig's build(),
 * then reads the rig's processor through value(), rack() or modMatrix(). Several tests reuse one
 * rig for many sounds, so their expectations also require that build() lets nothing from the
 * previous sound show through. The last test goes further and runs the processor to measure its
 * audio.
 */
#include "engine/tables/SampleData.h"
#include "engine/voice/SynthVoice.h"
#include "factory/FactoryExtraLibrary.h"
#include "factory/FactorySoundList.h"
#include "plugin/TavrinSynth.h"
#include "plugin/mod/ModMatrixState.h"

#include "factory/RecipeRig.h"

#include <cmath>
#include <set>

namespace factoryExtraLibraryTest
{

using RecipeRig::find;

TEST (FactoryExtraLibrary, FmThenAnalogThenSequencesInTheirFolders)
{
    const auto list = extraLibrary();
    ASSERT_EQ (list.size(), 72u);

    const std::set<juce::String> arpeggios { "SQ - DX Arp Bells", "SQ - Juno Arp Up", "SQ - Arp Glass" };
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& def = list[i];
        // The list is three consecutive blocks: 45 DX, 19 AN and 8 SQ sounds, 72 in all. Adding a
        // sound to one block moves the limits here as well as the fixed indices checked after the
        // loop.
        const auto [prefix, folder] = i < 45 ? std::pair ("DX - ", "DX FM")
                                    : i < 64 ? std::pair ("AN - ", "Analog")
                                             : std::pair ("SQ - ", "Sequences");
        EXPECT_TRUE (juce::String (def.name).startsWith (prefix)) << i << " " << def.name;
        EXPECT_STREQ (def.folder, folder) << def.name;
        EXPECT_FALSE (juce::String (def.category).isEmpty()) << def.name;
        EXPECT_FALSE (juce::String (def.description).isEmpty()) << def.name;
        EXPECT_FALSE (juce::String (def.tags).isEmpty()) << def.name;
        EXPECT_TRUE (def.build != nullptr) << def.name;
        if (i >= 64)
        {
            EXPECT_STREQ (def.category, arpeggios.count (def.name) > 0 ? "Arpeggio" : "Seq") << def.name;
        }
    }

    EXPECT_STREQ (list[0].name, "DX - E.Piano Classic");
    EXPECT_STREQ (list[44].name, "DX - Laser FM");
    EXPECT_STREQ (list[45].name, "AN - Minimoog Bass");
    EXPECT_STREQ (list[63].name, "AN - String Machine");
    EXPECT_STREQ (list[64].name, "SQ - Berlin School");
    EXPECT_STREQ (list[71].name, "SQ - Arp Glass");

    // Every sound of both lists gets a file of its own.
    const auto first = library();
    // Keyed by folder and legal file name, because two different names can become the same once
    // illegal characters are removed. insert() reports false for a repeat, which names the
    // clashing sound. The total of 112 leaves 40 sounds for library().
    std::set<juce::String> files;
    for (const auto* l : { &first, &list })
        for (const auto& def : *l)
            EXPECT_TRUE (files.insert (juce::String (def.folder) + "/" + juce::File::createLegalFileName (def.name)).second) << def.name;
    EXPECT_EQ (files.size(), 112u);
}

TEST (FactoryExtraLibrary, TwoCallsBuildIdenticalPatches)
{
    const auto a = extraLibrary();
    const auto b = extraLibrary();
    ASSERT_EQ (a.size(), b.size());

    // Two processors with the same history, one per list.
    RecipeRig::Rig first, second;
    // Both rigs build the same sounds in the same order, so a difference points to the two lists
    // or to a build that is not repeatable, not to earlier state.
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_STREQ (a[i].name, b[i].name);
        EXPECT_STREQ (a[i].description, b[i].description);
        EXPECT_STREQ (a[i].tags, b[i].tags);

        first.build (a[i]);
        second.build (b[i]);
        // Checked apart from the state comparison, since a NaN present in both processors would be
        // written as the same text and compare equal.
        for (auto* parameter : first.p.getParameters())
            ASSERT_TRUE (std::isfinite (parameter->getValue())) << a[i].name;
        EXPECT_EQ (first.p.apvts.copyState().toXmlString(), second.p.apvts.copyState().toXmlString()) << a[i].name;
    }
}

TEST (FactoryExtraLibrary, EveryIdTheRecipesNameExists)
{
    // The builder skips unknown ids silently, so a renamed parameter would quietly change
    // a factory sound.
    TavrinAudioProcessor p;
    // The list is kept by hand: an id that a recipe starts to use is covered only once it is added
    // here.
    for (const auto* id : { "fmAmount", "osc2Fine", "osc3Coarse", "env2H", "env3A", "env3H", "env3D", "env3S",
                            "env3R", "voiceMono", "voiceLegato", "portaTime", "lfo1Delay", "lfo1Rise", "lfo2Rate",
                            "subOn", "subLevel", "seqMode", "seqRate", "seqGate", "seqSteps", "arpDir", "arpOct",
                            "fxChorMix", "fxChorDepth", "fxChorRate", "fxDistMode", "fxDistDrive", "fxDistMix",
                            "fxRevMix", "fxRevSize", "fxDlyMix", "fxPhasMix" })
        EXPECT_NE (p.apvts.getParameter (id), nullptr) << id;

    // Modulation destinations are looked up separately from parameters, so an id can exist as one
    // and not the other. A found destination has an index of 0 or more.
    for (const auto* id : { "fmAmount", "osc3Level", "osc1Pan", "osc1Level", "osc1Coarse", "osc1Fine", "osc1Pos",
                            "fltCutoff", "fltReso", "fltEnvAmt" })
        EXPECT_GE (p.modMatrix().findDestination (id), 0) << id;
}

TEST (FactoryExtraLibrary, ModulationSlotsInStepOrder)
{
    struct Row { int source; const char* destination; float amount; };
    // A null macroName1 becomes an empty juce::String, which equals the text of a property that
    // was never set. Such a case therefore also checks that no macro name remains from the sound
    // built before it.
    struct Case { const char* name; std::vector<Row> slots; const char* macroName1; };
    const Case cases[] = {
        { "DX - E.Piano Classic", { { 16, "fmAmount", 0.28f }, { 32, "fmAmount", 0.15f }, { 17, "osc3Level", 0.22f },
                                    { 36, "fmAmount", 0.3f } }, "Tine" },
        { "DX - Suitcase FM", { { 16, "fmAmount", 0.2f }, { 32, "fmAmount", 0.15f }, { 17, "osc3Level", 0.12f },
                                { 0, "osc1Pan", 0.35f }, { 0, "osc1Level", -0.2f } }, nullptr },
        { "DX - FM Organ", {}, nullptr },
        { "DX - Perc Organ", { { 17, "osc3Level", 0.25f } }, nullptr },
        { "DX - Choir Vox", { { 17, "osc3Level", 0.12f }, { 1, "fmAmount", 0.06f } }, nullptr },
        { "DX - Sweep Lead", { { 32, "fmAmount", 0.1f }, { 1, "fmAmount", 0.3f }, { 36, "fmAmount", 0.4f } }, "Depth" },
        { "DX - Trumpet Lead", { { 16, "fmAmount", 0.3f }, { 32, "fmAmount", 0.2f }, { 0, "osc1Fine", 0.05f } }, nullptr },
        { "DX - Laser FM", { { 16, "osc1Coarse", 0.3f } }, nullptr },
        { "AN - Minimoog Bass", { { 36, "fltCutoff", 0.4f } }, "Cutoff" },
        { "AN - TB Acid", { { 32, "fltEnvAmt", 0.2f }, { 36, "fltReso", 0.2f } }, "Squelch" },
        { "AN - Sync Lead", { { 16, "osc1Pos", 0.6f } }, nullptr },
        { "SQ - Berlin School", { { 0, "fltCutoff", 0.3f } }, nullptr },
        { "SQ - Octave Bass Sequence", {}, nullptr },
    };

    const auto list = extraLibrary();
    RecipeRig::Rig rig;
    for (const auto& c : cases)
    {
        rig.build (find (list, c.name));
        const auto& slots = rig.p.modMatrix().slots();
        // Has to be an ASSERT: the loop indexes both lists by the same i, and a longer slot list
        // would read past the expected one.
        ASSERT_EQ (slots.size(), c.slots.size()) << c.name;
        for (size_t i = 0; i < slots.size(); ++i)
        {
            EXPECT_EQ (slots[i].source, c.slots[i].source) << c.name << " slot " << i;
            // Slots store a destination as an index, so the expected id is resolved through the
            // same processor. The table then does not depend on the order in which destinations
            // are registered.
            EXPECT_EQ (slots[i].dest, rig.p.modMatrix().findDestination (c.slots[i].destination)) << c.name << " slot " << i;
            EXPECT_FLOAT_EQ (slots[i].amount, c.slots[i].amount) << c.name << " slot " << i;
        }
        EXPECT_EQ (rig.p.apvts.state.getProperty ("macroName1").toString(), juce::String (c.macroName1)) << c.name;
    }

    // The organ sets envelope 2 though nothing reads it.
    rig.build (find (list, "DX - FM Organ"));
    EXPECT_NEAR (rig.value ("env2A"), 0.0f, 1.0e-4f);
    EXPECT_NEAR (rig.value ("env2D"), 0.1f, 1.0e-3f);
    EXPECT_NEAR (rig.value ("env2S"), 1.0f, 1.0e-4f);
    EXPECT_NEAR (rig.value ("env2R"), 0.1f, 1.0e-3f);

    rig.build (find (list, "AN - TB Acid"));
    EXPECT_EQ (rig.value ("voiceMono"), 1.0f);
    EXPECT_EQ (rig.value ("voiceLegato"), 1.0f);
    EXPECT_NEAR (rig.value ("portaTime"), 0.05f, 1.0e-3f);
}

TEST (FactoryExtraLibrary, TuningsKeepTheirFractions)
{
    struct Case { const char* name; const char* id; float value; };
    // Several of these tunings are not whole numbers. The tolerance of 0.01 is tight enough to
    // catch a parameter that snaps to whole steps: 45.688 would become 46, off by 0.312.
    const Case cases[] = {
        { "DX - Church Bell", "osc1Coarse", -12.0f },   { "DX - Church Bell", "osc2Coarse", -6.175f },
        { "DX - Music Box", "osc1Coarse", 12.0f },      { "DX - Music Box", "osc2Coarse", 45.688f },
        { "DX - Tubular Bells", "osc2Coarse", 21.688f }, { "DX - Slap Bass", "osc1Coarse", -12.0f },
        { "DX - Slap Bass", "osc3Coarse", 19.020f },    { "DX - E.Piano Classic", "osc3Coarse", 45.688f },
        { "AN - Moog Lead", "osc2Fine", 8.0f },         { "AN - Prophet Brass", "osc2Fine", -7.0f },
        { "AN - OB Stab", "osc2Semi", 7.0f },           { "AN - Minimoog Bass", "osc2Oct", -2.0f },
    };

    const auto list = extraLibrary();
    RecipeRig::Rig rig;
    for (const auto& c : cases)
    {
        rig.build (find (list, c.name));
        EXPECT_NEAR (rig.value (c.id), c.value, 0.01f) << c.name << " " << c.id;
    }
}

TEST (FactoryExtraLibrary, SoundsWithoutEffectsKeepTheResetRack)
{
    const std::set<juce::String> plain {
        "DX - Toy Piano", "DX - Solid Bass", "DX - Slap Bass", "DX - Lately Bass", "DX - Wood Bass",
        "DX - Synth Bass FM", "DX - Rubber Bass", "DX - Clavinet", "DX - Perc Organ", "DX - Sweep Lead",
        "DX - Laser FM", "AN - Minimoog Bass", "AN - Analog Sub", "AN - Pulse Bass", "AN - Fifth Lead",
        "AN - Sync Lead", "AN - Hollow Square Bass", "SQ - Octave Bass Sequence",
    };

    RecipeRig::Rig rig;
    // Takes the baseline from the initial state itself, before any sound is built, so it cannot
    // contain a recipe's effects.
    rig.p.applyState (rig.initial, false);
    const auto resetRack = rig.rack();
    const auto resetLayout = rig.p.apvts.state.getProperty ("fxLayout").toString();

    int unchanged = 0;
    for (const auto& def : extraLibrary())
    {
        rig.build (def);
        const auto same = rig.rack() == resetRack;
        // Tests both directions: a listed sound that gains an effect fails, and so does an
        // unlisted one that loses its effects. The rack is printed to show which units are
        // present.
        EXPECT_EQ (same, plain.count (def.name) > 0) << def.name << ": " << rig.rack().joinIntoString (" ");
        if (same)
        {
            ++unchanged;
            EXPECT_EQ (rig.p.apvts.state.getProperty ("fxLayout").toString(), resetLayout) << def.name;
        }
    }
    // Catches a name in the set that matches no sound, for example after a rename, which the loop
    // alone would not notice.
    EXPECT_EQ (unchanged, (int) plain.size());

    // Effects go into the rack in the order the recipe names them.
    rig.build (find (extraLibrary(), "DX - E.Piano Classic"));
    const auto units = rig.rack();
    EXPECT_LT (units.indexOf ("3:0"), units.indexOf ("8:0")) << units.joinIntoString (" ");
    // indexOf() gives -1 for a missing unit, so the order check alone would pass if 3:0 were
    // absent. With both checks holding, 8:0 must be present too, since its index is greater than
    // one that is at least 0.
    EXPECT_GE (units.indexOf ("3:0"), 0);
    EXPECT_NEAR (rig.value ("fxChorMix"), 0.25f, 1.0e-3f);
    EXPECT_NEAR (rig.value ("fxRevMix"), 0.15f, 1.0e-3f);
}

TEST (FactoryExtraLibrary, FmStringsCarriesNoDc)
{
    // A held C major chord and its release tail, with the voices' start phases drawn from
    // a few fixed seeds: the mean of the output stays 40 dB under its RMS.
    for (const auto seed : { 1, 2, 3 })
    {
        // A new rig for each seed keeps voices and effect tails of the previous run out of the
        // sums.
        RecipeRig::Rig rig;
        rig.build (find (extraLibrary(), "DX - FM Strings"));
        rig.p.prepareToPlay (48000.0, 512);
        // Runs after prepareToPlay and before the first block, so the seeds are in place when the
        // notes start. Each voice gets its own: seed 2 gives voice 3 the value 203. Runs share no
        // seed while there are fewer than 100 voices.
        for (int v = 0; v < rig.p.getSynth().getNumVoices(); ++v)
            if (auto* voice = dynamic_cast<SynthVoice*> (rig.p.getSynth().getVoice (v)))
                voice->setRandomSeed (seed * 100 + v);

        // Integer division drops the partial block: 562 blocks of 512 samples are just under 6 s
        // at 48000 Hz, and the keys are released at block 281, just under 3 s in. About half of
        // the measurement is therefore release tail.
        constexpr int blocks = 6 * 48000 / 512, releaseBlock = 3 * 48000 / 512;
        double sum[2] {}, squares[2] {};
        juce::AudioBuffer<float> buffer (2, 512);
        for (int b = 0; b < blocks; ++b)
        {
            // A new buffer for each block means the notes are sent once, at the first sample of
            // block 0, and released once, at the first sample of releaseBlock.
            juce::MidiBuffer midi;
            for (const auto key : { 60, 64, 67 })
            {
                if (b == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
                if (b == releaseBlock)
                    midi.addEvent (juce::MidiMessage::noteOff (1, key), 0);
            }
            // processBlock works in place, so the output of the previous block must not be left
            // there as input.
            buffer.clear();
            rig.p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                {
                    // Summed in double, because a small mean is sought among 287744 samples per
                    // channel and float rounding could add an offset of its own.
                    const auto x = (double) buffer.getSample (ch, i);
                    sum[ch] += x;
                    squares[ch] += x * x;
                }
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto n = (double) blocks * 512;
            const auto mean = std::abs (sum[ch] / n), rms = std::sqrt (squares[ch] / n);
            // Silence would have no DC either, and would divide by zero below, so the chord must
            // be audible first.
            ASSERT_GT (rms, 0.01) << "seed " << seed;
            // -40 dB means a mean below 1% of the RMS: a mean of 0.0005 against an RMS of 0.1
            // gives about -46 dB and passes. The added 1.0e-12 keeps the logarithm finite when the
            // mean is exactly 0. Channels are judged separately, so opposite offsets cannot
            // cancel.
            EXPECT_LT (20.0 * std::log10 (mean / rms + 1.0e-12), -40.0) << "seed " << seed << ", channel " << ch;
        }
    }
}

} // namespace factoryExtraLibraryTest

/*
 * Holds one preset to the same structural check in two forms: the state tree built in code and the
 * XML document embedded in the binary. The embedded form is then applied to a processor and played
 * from a single note. The helpers read the document into a tree and look up values in it, so that
 * an absent part shows up as a failed expectation.
 */
#include "presets/FullySound.h"

#include "content/TableDocument.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/ProcessorRender.h"
#include "support/SignalMeasures.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace fullySoundTest
{

namespace
{
    /** The embedded document's patch, PARAMS, as a tree. */
    juce::ValueTree embeddedPatch (juce::String& rootName, juce::String& rootCategory)
    {
        // An unreadable document or a different root tag returns an invalid tree with both strings
        // untouched. If only PARAMS is absent, the name and category are already filled in but the
        // tree is still invalid.
        const auto root = juce::parseXML (juce::String::fromUTF8 (BinaryData::Fully_tavrin, BinaryData::Fully_tavrinSize));
        if (root == nullptr || ! root->hasTagName ("TavrinPreset"))
            return {};
        rootName = root->getStringAttribute ("name");
        rootCategory = root->getStringAttribute ("category");
        auto* patch = root->getChildByName ("PARAMS");
        return patch == nullptr ? juce::ValueTree() : juce::ValueTree::fromXml (*patch);
    }

    juce::String paramValue (const juce::ValueTree& patch, const char* id)
    {
        for (const auto& child : patch)
            if (child.hasType ("PARAM") && child.getProperty ("id").toString() == id)
                return child.getProperty ("value").toString();
        // Read as a number this text gives 0, so an absent parameter fails the comparisons below,
        // which expect 46, 1, 2 and 16.
        return "missing";
    }

    /** What makes the patch the sequence sound: fails the test where it falls short. */
    void expectFullyStructure (const juce::ValueTree& patch)
    {
        // A fatal assertion leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE (patch.hasType ("PARAMS"));

        std::vector<std::vector<float>> frames;
        juce::String tableName;
        EXPECT_TRUE (decodeTableDocument (patch.getProperty ("osc1TableDoc").toString(), frames, tableName));
        EXPECT_EQ ((int) frames.size(), FullySound::tableFrames);
        EXPECT_EQ (tableName, "Fully Formant");
        EXPECT_EQ (patch.getProperty ("osc1TableFile").toString(), "");
        EXPECT_EQ (paramValue (patch, "osc1Table").getFloatValue(), 46.0f) << "the user table";

        const auto shapes = patch.getChildWithName ("LFOSHAPES");
        EXPECT_TRUE (shapes.hasProperty ("lfo1"));
        EXPECT_TRUE (shapes.hasProperty ("lfo2"));
        EXPECT_TRUE (shapes.hasProperty ("path3"));
        // The exact count makes an extra shape fail even when the three expected ones are there.
        EXPECT_EQ (shapes.getNumProperties(), 3);

        const auto mods = patch.getChildWithName ("MODS");
        EXPECT_EQ (mods.getNumChildren(), 3);
        EXPECT_EQ (paramValue (patch, "lfo3Type").getFloatValue(), 1.0f) << "LFO 3 travels its path";

        // Without a SEQSTEPS child the property reads as empty text, which splits into no tokens
        // and fails the count.
        const auto steps = juce::StringArray::fromTokens (patch.getChildWithName ("SEQSTEPS").getProperty ("steps").toString(), ";", "");
        EXPECT_EQ (steps.size(), 16);
        EXPECT_EQ (paramValue (patch, "seqMode").getFloatValue(), 2.0f);
        EXPECT_EQ (paramValue (patch, "seqSteps").getFloatValue(), 16.0f);

        const auto clips = patch.getChildWithName ("CLIPADV");
        EXPECT_EQ (clips.getProperty ("bank").toString(), "Init*");
        EXPECT_EQ (clips.getNumChildren(), 12);
        int notes = 0;
        // The first clip must hold exactly one note and the other eleven none. The failure message
        // counts clips from 1.
        for (const auto& child : clips.getChild (0))
            notes += child.hasType ("N") ? 1 : 0;
        EXPECT_EQ (notes, 1);
        for (int i = 1; i < clips.getNumChildren(); ++i)
            EXPECT_FALSE (clips.getChild (i).getChildWithName ("N").isValid()) << "clip " << i + 1;

        const auto units = juce::StringArray::fromTokens (patch.getProperty ("fxLayout").toString(), ";", "");
        EXPECT_EQ (units.size(), 6) << patch.getProperty ("fxLayout").toString();
    }
}

TEST (FullySound, BuiltPatchHasItsParts)
{
    const auto patch = FullySound::state();
    expectFullyStructure (patch);
    EXPECT_FALSE (patch.hasProperty ("presetFile"));
}

TEST (FullySound, EmbeddedDocumentIsTheSequenceSound)
{
    juce::String name, category;
    const auto patch = embeddedPatch (name, category);
    EXPECT_EQ (name, "Fully");
    EXPECT_EQ (category, "Seq");
    EXPECT_EQ (patch.getProperty ("presetName").toString(), "Fully");
    expectFullyStructure (patch);
}

TEST (FullySound, EmbeddedPatchPlaysItsSequenceFromOneKey)
{
    juce::String name, category;
    const auto patch = embeddedPatch (name, category);
    ASSERT_TRUE (patch.isValid());

    ProcessorRender::Rig rig;
    rig.p.applyState (patch, true);
    // The rig gets one note-on for the whole two seconds, so the ten or more onsets required below
    // have to come from the patch's sequence and not from repeated keys.
    const auto samples = rig.render ((int) (2.0 * ProcessorRender::rate), ProcessorRender::noteOn (48, 100));

    float peak = 0.0f;
    for (const auto s : samples)
    {
        ASSERT_TRUE (std::isfinite (s));
        peak = juce::jmax (peak, std::abs (s));
    }
    // -30 dB is a peak of about 0.032, so the accepted range runs from there up to 2.0, about +6
    // dB.
    EXPECT_GT (juce::Decibels::gainToDecibels (peak), -30.0f);
    EXPECT_LT (peak, 2.0f);
    EXPECT_GE (SignalMeasures::onsetTimes (samples, ProcessorRender::rate).size(), 10u);
}

} // namespace fullySoundTest

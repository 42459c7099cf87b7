/*
 * Checks that effect rack presets keep their layout, values and name when they are applied to a
 * processor, written to XML files and read back. The fixture keeps one TavrinAudioProcessor alive
 * for the suite, so SetUp empties racks 0 to 2 before a test begins and the tests may run in any
 * order. Test files go below fxPresetsFolder(), with a ScopedContentRoot in place for the running
 * test. Results are read from the rack state, the parameter tree, the saved XML and the current
 * preset name, so a test can tell a changed sound from a changed label.
 */
#include "plugin/racks/FxRackState.h"
#include "presets/FxRackPresets.h"

#include "fx/FxParamId.h"
#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fxRackPresetsTest
{

namespace
{
    /** One processor for the suite (building one takes a while); each test empties its racks. */
    struct FxRackPresetsTest : ::testing::Test
    {
        static void SetUpTestSuite() { shared() = std::make_unique<TavrinAudioProcessor>(); }
        static void TearDownTestSuite() { shared().reset(); }

        // The static sits inside a function, so the class needs no separate definition for it. It
        // is returned by reference because the suite set-up assigns the pointer and the tear-down
        // resets it.
        static std::unique_ptr<TavrinAudioProcessor>& shared()
        {
            static std::unique_ptr<TavrinAudioProcessor> p;
            return p;
        }

        // GoogleTest calls this after the fixture is constructed, so the content root member
        // already exists when the racks are emptied.
        void SetUp() override
        {
            for (int rack = 0; rack < 3; ++rack)
                initFxRack (processor(), rack);
        }

        // Valid only between SetUpTestSuite and TearDownTestSuite, because the pointer is null
        // outside that span.
        TavrinAudioProcessor& processor() { return *shared(); }

        // Gives the parameter in its own units: getValue() is normalised to 0..1 and the range
        // maps it back. An unknown id records a failure and yields 0, so the test goes on instead
        // of dereferencing null.
        float value (const juce::String& id)
        {
            auto* parameter = processor().apvts.getParameter (id);
            EXPECT_NE (parameter, nullptr) << id;
            if (parameter == nullptr)
                return 0.0f;
            return parameter->convertFrom0to1 (parameter->getValue());
        }

        // Makes the parent folder first, since replaceWithText does not create missing folders. It
        // returns the file so the call can be used inside an initialiser.
        static juce::File writeText (const juce::File& file, const juce::String& text)
        {
            file.getParentDirectory().createDirectory();
            EXPECT_TRUE (file.replaceWithText (text));
            return file;
        }

        // Constructed with the fixture object while a test is running, which is what makes
        // current_test_info() non-null here.
        ScopedContentRoot root { "FxRackPresets", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    };
}

TEST_F (FxRackPresetsTest, FactoryListNamesOnlyRealEffectsAndParameters)
{
    const auto& presets = factoryFxRackPresets();
    // An assertion rather than an expectation, because indexes 0 and 13 are read straight after
    // it.
    ASSERT_EQ (presets.size(), 14u);
    EXPECT_EQ (presets[0].name, "Boost");
    EXPECT_EQ (presets[13].name, "Big Room");

    for (const auto& preset : presets)
    {
        EXPECT_TRUE (fxRackPresetGroups().contains (preset.group)) << preset.name;
        // The layout survives normalisation whole, and every key names a parameter.
        EXPECT_EQ (Fx::rackToString (Fx::rackFromString (preset.layout)), preset.layout) << preset.name;
        // Keys have the form "Eq:0.LowFreq" and carry no rack, so the rack is passed beside them.
        // Only rack 0 is looked up here.
        for (const auto& [key, v] : preset.values)
            EXPECT_NE (findFxPresetParameter (processor(), 0, key), nullptr) << preset.name << " " << key;
    }
}

TEST_F (FxRackPresetsTest, EmptyRackWritesLayoutAndNoValues)
{
    const auto file = fxPresetsFolder().getChildFile ("Empty.tavrinfx");
    ASSERT_TRUE (writeFxRackPreset (processor(), 1, file));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TavrinFxRack");
    // getStringAttribute also gives an empty string for an attribute that is absent, so its
    // presence has to be tested separately.
    EXPECT_TRUE (xml->hasAttribute ("layout"));
    EXPECT_EQ (xml->getStringAttribute ("layout"), "");
    EXPECT_EQ (xml->getNumChildElements(), 0);
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));

    // Read back onto a full rack: empties it, the name comes from the file.
    applyFactoryFxRackPreset (processor(), 1, factoryFxRackPresets()[0]);
    ASSERT_TRUE (readFxRackPreset (processor(), 1, file));
    EXPECT_TRUE (processor().fxRackState().getFxRack (1).empty());
    EXPECT_EQ (currentFxRackPresetName (processor(), 1), "Empty");
}

TEST_F (FxRackPresetsTest, OneEqWritesOnFirstThenRegistryOrderOnce)
{
    // The 2 is the same index used for Fx::registry()[2] below, and the layout text spells this
    // unit "Eq:0".
    ASSERT_EQ (processor().fxRackState().addFxUnit (0, 2, -1, 0).type, 2);
    // setValueNotifyingHost expects a normalised value, so 90 goes through the parameter's range
    // first. The file is later expected to hold "90.0", the plain value and not the normalised
    // one.
    processor().apvts.getParameter ("fxEqLowFreq")->setValueNotifyingHost (
        processor().apvts.getParameter ("fxEqLowFreq")->convertTo0to1 (90.0f));

    // The folder "sub" is not created here, so a successful write means writeFxRackPreset made it.
    // The listing at the end must then find the file below the top folder.
    const auto file = fxPresetsFolder().getChildFile ("sub").getChildFile ("Eq.tavrinfx");
    ASSERT_TRUE (writeFxRackPreset (processor(), 0, file));
    EXPECT_EQ (currentFxRackPresetName (processor(), 0), "Eq");

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("layout"), "Eq:0");

    juce::StringArray ids;
    for (auto* p : xml->getChildIterator())
        ids.add (p->getStringAttribute ("id"));

    // The expected ids come from the registry, so a parameter added there is covered without
    // editing the test. Comparing whole arrays catches a wrong order, a missing id and a repeated
    // one alike.
    juce::StringArray expected { "Eq:0.On" };
    for (const auto& info : Fx::registry()[2].params)
        expected.add ("Eq:0." + info.id);
    EXPECT_EQ (ids, expected);

    const auto* lowFreq = xml->getChildByAttribute ("id", "Eq:0.LowFreq");
    ASSERT_NE (lowFreq, nullptr);
    EXPECT_EQ (lowFreq->getStringAttribute ("v"), "90.0");

    EXPECT_EQ (listFxRackPresetFiles(), juce::Array<juce::File> { file });
}

TEST_F (FxRackPresetsTest, ReadingTakesAnyRootCaseTheFileNameAndSkipsNonFiniteValues)
{
    // One file gathers the odd inputs: a root tag in mixed case, a name attribute that differs
    // from the file name, a lower-case p element, a value that is not a number, one too large for
    // a double, an unknown effect, an id without a parameter part and an element without an id.
    // Only Mix carries a value that can be used, and the rest must not make the read fail.
    const auto file = writeText (fxPresetsFolder().getChildFile ("Renamed.tavrinfx"),
                                 "<tavrinFXrack name=\"Old Name\" layout=\"Dly:0;Rev:0\">"
                                 "<p id=\"Dly:0.Mix\" v=\"0.5\"/>"
                                 "<P id=\"Dly:0.Feedback\" v=\"nan\"/>"
                                 "<P id=\"Rev:0.Size\" v=\"1e999\"/>"
                                 "<P id=\"Bogus:0.Mix\" v=\"1\"/><P id=\"Rev:0\" v=\"1\"/><P v=\"2\"/>"
                                 "</tavrinFXrack>");

    ASSERT_TRUE (readFxRackPreset (processor(), 2, file));
    EXPECT_EQ (Fx::rackToString (processor().fxRackState().getFxRack (2)), "Dly:0;Rev:0");
    EXPECT_EQ (currentFxRackPresetName (processor(), 2), "Renamed");
    // The id prefix follows the rack: "fx" for rack 0, "fb1" for rack 1 and "fb2" for rack 2.
    EXPECT_FLOAT_EQ (value ("fb2DlyMix"), 0.5f);
    EXPECT_TRUE (std::isfinite (value ("fb2DlyFeedback")));
    EXPECT_NEAR (value ("fb2DlyFeedback"), 0.4f, 1.0e-4f); // the default, after the reset
    EXPECT_NEAR (value ("fb2RevSize"), 0.6f, 1.0e-4f);
    // The read went to rack 2, so rack 0 must still be as SetUp left it.
    EXPECT_TRUE (processor().fxRackState().getFxRack (0).empty());
}

TEST_F (FxRackPresetsTest, FilesThatAreNoRackPresetsChangeNothing)
{
    // Fills the rack and gives it a name first. On an empty rack, a failed read that cleared
    // everything would go unnoticed.
    applyFactoryFxRackPreset (processor(), 0, factoryFxRackPresets()[3]);
    const auto before = Fx::rackToString (processor().fxRackState().getFxRack (0));

    const auto folder = fxPresetsFolder();
    // Three ways to fail: no such file, text that does not parse, and well-formed XML with another
    // root tag. The last has a layout attribute that could be read, so the root tag alone must
    // rule it out.
    const juce::File files[] {
        folder.getChildFile ("missing.tavrinfx"),
        writeText (folder.getChildFile ("text.tavrinfx"), "not xml at all <"),
        writeText (folder.getChildFile ("other.tavrinfx"), "<TavrinPreset layout=\"Dist:0\"/>"),
    };
    for (const auto& file : files)
        EXPECT_FALSE (readFxRackPreset (processor(), 0, file)) << file.getFileName();

    EXPECT_EQ (Fx::rackToString (processor().fxRackState().getFxRack (0)), before);
    EXPECT_EQ (currentFxRackPresetName (processor(), 0), "Dynamics");
}

TEST_F (FxRackPresetsTest, MigrationDerivesCurrentNames)
{
    // Holds an effect type, the values stored for one unit of it, and the pairs the migration must
    // append, in order. An empty derived list means the migration adds nothing.
    struct Case
    {
        int type;
        FxPresetValues group, derived;
    };
    // The expected Q for cuts of 200 and 250. The 1.5 is 300 / 200, because the row treats the
    // upper cut as 300, which is 1.5 times the lower one. That gives (0.585 - 0.3) / 9.7, about
    // 0.029, and a frequency of sqrt(200 * 300), about 245.
    const auto q = (float) ((std::log2 (1.5) - 0.3) / 9.7);
    // In the first row Offset 0.5 becomes a MulR of 1.5, Div is copied to DivR, and both Link and
    // Offset end at 0. The fourth row already has MulR, which marks it as current, so nothing is
    // derived. For type 1, AType 7 gives Type 11 and -2 gives 4, which fits raising negatives to 0
    // and then adding 4.
    const Case cases[] {
        { 7, { { "Offset", 0.5f }, { "Div", 8.0f } },
          { { "Link", 0.0f }, { "DivR", 8.0f }, { "TimeR", 375.0f }, { "MulR", 1.5f }, { "Offset", 0.0f } } },
        { 7, { { "Offset", 0.0f } }, { { "Offset", 0.0f } } },
        { 7, { { "LowCut", 200.0f }, { "HighCut", 250.0f } }, { { "Freq", std::sqrt (200.0f * 300.0f) }, { "Q", q } } },
        { 7, { { "Offset", 0.5f }, { "MulR", 1.0f } }, {} },
        { 1, { { "AType", 7.0f } }, { { "Type", 11.0f } } },
        { 1, { { "AType", -2.0f } }, { { "Type", 4.0f } } },
        { 0, { { "Mode", 1.0f } }, { { "FiltMode", 2.0f }, { "FiltType", 0.0f }, { "Freq", 12000.0f }, { "Q", 0.7f } } },
        { 6, { { "Mix", 0.5f } }, { { "HypUnison", 0.0f } } },
        { 8, { { "Diffusion", 0.3f } }, { { "Diff2", 0.3f } } },
        { 9, { { "Ratio", 3.0f } }, {} },
    };

    for (const auto& c : cases)
    {
        FxPresetValues out;
        migrateFxParamName (c.type, c.group, out);
        // Stops here if the sizes differ, because the loop uses one index for both lists.
        ASSERT_EQ (out.size(), c.derived.size()) << "type " << c.type;
        for (size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ (out[i].first, c.derived[i].first) << "type " << c.type;
            EXPECT_NEAR (out[i].second, c.derived[i].second, 1.0e-4f) << out[i].first;
        }
    }
}

TEST_F (FxRackPresetsTest, MigrationReachesFilesAndFactoryPresets)
{
    // Link is stored as 1 but expected to read 0 afterwards, so a derived value must win over the
    // stored one.
    const auto file = writeText (fxPresetsFolder().getChildFile ("Old Delay.tavrinfx"),
                                 "<TavrinFxRack layout=\"Dly:0\"><P id=\"Dly:0.Offset\" v=\"0.5\"/>"
                                 "<P id=\"Dly:0.Div\" v=\"8\"/><P id=\"Dly:0.Link\" v=\"1\"/></TavrinFxRack>");
    ASSERT_TRUE (readFxRackPreset (processor(), 0, file));
    EXPECT_NEAR (value ("fxDlyMulR"), 1.5f, 1.0e-4f);
    EXPECT_NEAR (value ("fxDlyDivR"), 8.0f, 1.0e-4f);
    // The tolerance is wider than for its neighbours because a value of this size loses more when
    // it passes through the normalised float range.
    EXPECT_NEAR (value ("fxDlyTimeR"), 375.0f, 1.0e-2f);
    EXPECT_NEAR (value ("fxDlyLink"), 0.0f, 1.0e-4f);
    EXPECT_NEAR (value ("fxDlyOffset"), 0.0f, 1.0e-4f);

    // Checks the name before using the preset, so a reordered factory list fails here and not in
    // the value checks below.
    const auto& lofi = factoryFxRackPresets()[10];
    ASSERT_EQ (lofi.name, "Lo-Fi Tape");
    applyFactoryFxRackPreset (processor(), 1, lofi);
    EXPECT_NEAR (value ("fb1FltType"), 4.0f, 1.0e-4f);
    // FiltMode 2 and a frequency of 12000 are what the migration table expects for type 0 with
    // Mode 1, so factory presets go through the same step as files.
    EXPECT_NEAR (value ("fb1DistFiltMode"), 2.0f, 1.0e-4f);
    EXPECT_NEAR (value ("fb1DistFreq"), 12000.0f, 1.0f);
    EXPECT_EQ (currentFxRackPresetName (processor(), 1), "Lo-Fi Tape");
}

TEST_F (FxRackPresetsTest, StoredOffKeepsTheEffectSwitchedOffAndInitSwitchesAllOff)
{
    // Only the chorus has a stored On value. The limiter has none and must come up switched on, as
    // being in the layout is enough.
    applyFxRackPreset (processor(), 0, "Chor:0;Lim:0", { { "Chor:0.On", 0.0f } }, "Mine");
    EXPECT_EQ (Fx::rackToString (processor().fxRackState().getFxRack (0)), "Chor:0;Lim:0");
    EXPECT_EQ (value ("fxChorOn"), 0.0f);
    EXPECT_EQ (value ("fxLimOn"), 1.0f);

    initFxRack (processor(), 0);
    EXPECT_TRUE (processor().fxRackState().getFxRack (0).empty());
    // The limiter is the telling one, since it was on before the call while the chorus was already
    // off.
    EXPECT_EQ (value ("fxLimOn"), 0.0f);
    EXPECT_EQ (currentFxRackPresetName (processor(), 0), "");
}

TEST_F (FxRackPresetsTest, BusTwoRoundTripsThroughAFileAndThePatch)
{
    // Rack 0 gets its own layout and name as a bystander. Both are compared at the end to show
    // that work on rack 2 did not spill over.
    applyFxRackPreset (processor(), 0, "Rev:0", {}, "Main Verb");
    const auto mainLayout = processor().apvts.state.getProperty ("fxLayout").toString();

    const auto& ott = factoryFxRackPresets()[4];
    ASSERT_EQ (ott.name, "OTT");
    applyFactoryFxRackPreset (processor(), 2, ott);

    // The whole "fb2" family as it stands, then through a file and an empty rack.
    std::map<juce::String, float> before;
    // The host's list holds the base parameter type, so the cast is needed to reach paramID.
    // Values are kept normalised, which lets the later comparison skip any unit conversion.
    for (auto* parameter : processor().getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged && ranged->paramID.startsWith ("fb2"))
            before[ranged->paramID] = ranged->getValue();
    const auto layout = processor().apvts.state.getProperty ("fxLayout2").toString();
    EXPECT_EQ (layout, ott.layout);

    const auto file = fxPresetsFolder().getChildFile ("Squash.tavrinfx");
    ASSERT_TRUE (writeFxRackPreset (processor(), 2, file));
    // Empties the rack between write and read. Without this the old values would still be in place
    // and the read could do nothing and pass.
    initFxRack (processor(), 2);
    EXPECT_EQ (processor().apvts.state.getProperty ("fxLayout2").toString(), "");
    ASSERT_TRUE (readFxRackPreset (processor(), 2, file));

    EXPECT_EQ (processor().apvts.state.getProperty ("fxLayout2").toString(), layout);
    for (const auto& [id, v] : before)
        EXPECT_FLOAT_EQ (processor().apvts.getParameter (id)->getValue(), v) << id;

    juce::MemoryBlock chunk;
    // Takes the path a host uses to save a session. The name for rack 2 must be "Squash", from the
    // file, and no longer "OTT", from the factory preset it began with.
    processor().getStateInformation (chunk);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("fxRackPreset2"), "Squash");
    EXPECT_EQ (xml->getStringAttribute ("fxRackPreset0"), "Main Verb");
    EXPECT_EQ (processor().apvts.state.getProperty ("fxLayout").toString(), mainLayout);
}

TEST_F (FxRackPresetsTest, AWriteThatFailsKeepsTheName)
{
    applyFxRackPreset (processor(), 0, "Rev:0", {}, "Kept");
    // A plain file where the folder should be: the folder cannot be made.
    const auto blocker = writeText (fxPresetsFolder().getChildFile ("blocked"), "x");
    // A successful write renames the rack after the file, so the name shows whether the failed one
    // stopped in time.
    EXPECT_FALSE (writeFxRackPreset (processor(), 0, blocker.getChildFile ("New.tavrinfx")));
    EXPECT_EQ (currentFxRackPresetName (processor(), 0), "Kept");
}

} // namespace fxRackPresetsTest

/*
 * Checks the preset lists that effect types offer against the processor's real parameters, and the
 * table that says which parameters a reverb type uses. Presets are lists of suffix and value
 * pairs; a suffix becomes a full parameter id for bus 0, instance 0 before it is looked up.
 */
#include "ui/pages/fx/FxModulePresets.h"

#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

namespace fxModulePresetsTest
{

TEST (FxModulePresets, ListsAndTheirParametersExist)
{
    EXPECT_EQ (fxTypePresets (8).size(), 10u);
    EXPECT_EQ (fxTypePresets (7).size(), 8u);
    // Types without presets give an empty list, and so do the numbers -1 and 17.
    for (const auto type : { -1, 0, 6, 9, 16, 17 })
        EXPECT_TRUE (fxTypePresets (type).empty()) << type;

    EXPECT_EQ (fxTypePresets (8).front().name, "Small Room");
    EXPECT_EQ (fxTypePresets (8).back().name, "Ambient Wash");
    EXPECT_EQ (fxTypePresets (7)[2].name, "Slapback");

    // Every named parameter is a real parameter of the unit, and every value lies in its range.
    TavrinAudioProcessor processor;
    for (const auto type : { 7, 8 })
        for (const auto& preset : fxTypePresets (type))
        {
            EXPECT_EQ (preset.values.size(), 12u) << preset.name;
            for (const auto& [suffix, value] : preset.values)
            {
                auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.apvts.getParameter (Fx::paramId (type, suffix, 0, 0)));
                ASSERT_NE (p, nullptr) << preset.name << " " << suffix;
                // A JUCE range excludes its end in contains, so a preset that sets a parameter to
                // its maximum needs the second comparison.
                EXPECT_TRUE (p->getNormalisableRange().getRange().contains (value) || value == p->getNormalisableRange().end)
                    << preset.name << " " << suffix << " " << value;
            }
        }

    // Slapback sets a time; the synced presets set a division instead.
    const auto& slap = fxTypePresets (7)[2].values;
    // Compared by position: reordering the pairs in a preset breaks these checks even if the
    // values stay the same.
    EXPECT_EQ (slap[1], std::make_pair (juce::String ("Sync"), 0.0f));
    EXPECT_EQ (slap[2], std::make_pair (juce::String ("Time"), 95.0f));
    EXPECT_EQ (fxTypePresets (7)[1].values[2], std::make_pair (juce::String ("Div"), 13.0f));
}

TEST (FxModulePresets, ReverbSetsClampTheirAlgorithm)
{
    struct Case
    {
        int type;
        const char* suffix;
        bool used;
    };
    // The types -1 and 9 must still get the answers of a real type. Names are matched by exact
    // case, so "size" is not taken for "Size".
    const Case cases[] {
        { 4, "Size", true },   { 4, "PreDelay", false }, { 6, "Diff2", true },    { 7, "Shape", true },
        { 0, "Shape", false }, { -1, "Diffusion", true }, { -1, "ModRate", false }, { 9, "Feedback", true },
        { 9, "Decay", false }, { 8, "size", false },    { 2, "LowCut", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (reverbParamsForType (c.type, c.suffix), c.used) << c.type << " " << c.suffix;
}

} // namespace fxModulePresetsTest

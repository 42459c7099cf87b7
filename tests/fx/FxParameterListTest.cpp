// Every effect parameter the host sees, pinned line by line: id, name, kind, range, default
// and the text of three positions. The expectation file holds the main rack's first
// instance; every other rack and instance must repeat it under its own prefix.

#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "plugin/params/LayoutHolder.h"
#include "plugin/params/ParameterLayout.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
    juce::String numberText (double x)
    {
        // Nine significant digits tell any two different floats apart, so even a tiny change of a
        // range or default changes the line.
        char buffer[40];
        std::snprintf (buffer, sizeof (buffer), "%.9g", x);
        return buffer;
    }

    /** One parameter as a line, with its id and name given without the unit prefix. */
    juce::String describeFxParameter (juce::RangedAudioParameter& p, const juce::String& idPrefix,
                                      const juce::String& namePrefix)
    {
        const auto id = p.getParameterID();
        const auto name = p.getName (256);
        const auto& range = p.getNormalisableRange();
        const char* kind = dynamic_cast<juce::AudioParameterChoice*> (&p) != nullptr ? "choice"
                         : dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr   ? "switch"
                                                                                     : "float";
        juce::String line;
        // A part that lacks its prefix is written whole behind a "!", so a wrongly named parameter
        // cannot match its expected line by chance.
        line << (id.startsWith (idPrefix) ? id.substring (idPrefix.length()) : "!" + id) << " | "
             << (name.startsWith (namePrefix) ? name.substring (namePrefix.length()) : "!" + name) << " | "
             << kind << " | " << numberText (range.start) << " .. " << numberText (range.end)
             << " step " << numberText (range.interval) << " skew " << numberText (range.skew)
             << (range.symmetricSkew ? " symmetric" : "") << " | default " << numberText (p.getDefaultValue())
             << " = " << numberText (p.convertFrom0to1 (p.getDefaultValue())) << " | steps " << p.getNumSteps()
             << " | label \"" << p.getLabel() << "\" | version " << p.getVersionHint() << " | texts";

        // The two ends show the limits, and 0.37 lies off the centre, so a changed curve or
        // rounding is likely to show in the middle text.
        for (const auto position : { 0.0f, 0.37f, 1.0f })
            line << " \"" << p.getText (position, 256) << "\"";

        return line;
    }

    juce::StringArray expectedFxParameterLines()
    {
        const auto file = juce::File (TAVRIN_SOURCE_DIR).getChildFile ("tests/fx/fixtures/fx-parameters.txt");
        juce::StringArray lines;
        // A file that cannot be read loads as an empty string and gives no lines, which the count
        // in the test then reports.
        lines.addLines (file.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }
}

TEST (FxParameterList, EveryRackAndInstanceListsTheSameParametersAsTheExpectation)
{
    // The expectation's lines, grouped by the "[type] " that starts each.
    std::array<juce::StringArray, Fx::numTypes> expected;
    int lines = 0;
    for (const auto& line : expectedFxParameterLines())
    {
        // "[7] Mix | ..." gives type 7. Text without a number reads as 0, so such a line lands in
        // type 0 and fails there, because each described line starts with its own "[type] ".
        const auto type = line.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false).getIntValue();
        ASSERT_TRUE (juce::isPositiveAndBelow (type, Fx::numTypes)) << line;
        expected[(size_t) type].add (line);
        ++lines;
    }
    // One line for each parameter of the 17 types in one instance. Without this count a shortened
    // file would surface later as confusing mismatches.
    ASSERT_EQ (lines, 190) << "tests/fx/fixtures/fx-parameters.txt";

    LayoutHolder holder (makeParameterLayout());
    const auto& all = holder.getParameters();
    // Runs through the whole layout without a reset, so the three loops must nest in the layout's
    // own order: rack, then instance, then type.
    int index = numInstrumentParameters;

    for (int rack = 0; rack < Fx::numRacks; ++rack)
        for (int instance = 0; instance < Fx::numInstances; ++instance)
            for (int type = 0; type < Fx::numTypes; ++type)
            {
                if (! Fx::hasInstance (type, instance))
                    continue;

                // An empty suffix leaves the bare id prefix, such as "fb1x2Dist" for type 0 in
                // rack 1, instance 2.
                const auto idPrefix = Fx::paramId (type, {}, rack, instance);
                const auto namePrefix = Fx::unitNamePrefix (type, rack, instance);

                // The expected lines drive the loop. A parameter added to or missing from the
                // layout shifts the index, and the lines after it mismatch too.
                for (const auto& line : expected[(size_t) type])
                {
                    ASSERT_LT (index, all.size());
                    auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[index++]);
                    ASSERT_NE (p, nullptr);
                    EXPECT_EQ ("[" + juce::String (type) + "] " + describeFxParameter (*p, idPrefix, namePrefix), line)
                        << idPrefix;
                }
            }

    // Catches parameters left over after the last expected line.
    EXPECT_EQ (index, all.size());
}

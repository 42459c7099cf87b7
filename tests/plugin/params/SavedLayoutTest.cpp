// The instrument's parameters as the layout of 2026-12 made them, pinned in two files:
// fixtures/instrument-parameters.txt holds every instrument parameter's id, name, kind,
// range, default and three texts, and fixtures/saved-state.xml a patch saved then, in which
// every instrument parameter stands away from its default. A changed id, name, range or
// default, or a saved patch that no longer loads to the same values, fails here.
// TAVRIN_WRITE_LAYOUT_FIXTURES=1 writes both files anew (only for a deliberate layout change).

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/LayoutHolder.h"
#include "plugin/params/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace savedLayoutTest
{

namespace
{
    // The path starts at TAVRIN_SOURCE_DIR, so a writing run replaces the fixtures in the source
    // tree itself, where the next plain run reads them.
    juce::File fixture (const char* name)
    {
        return juce::File (TAVRIN_SOURCE_DIR).getChildFile ("tests/plugin/params/fixtures").getChildFile (name);
    }

    // Only the variable's presence counts: setting it to 0 still turns writing on.
    bool writingFixtures() { return std::getenv ("TAVRIN_WRITE_LAYOUT_FIXTURES") != nullptr; }

    juce::String numberText (double x)
    {
        char buffer[40];
        // Nine significant digits are enough to tell any two floats apart, so a float range or
        // default that changes at all changes its text.
        std::snprintf (buffer, sizeof (buffer), "%.9g", x);
        return buffer;
    }

    juce::String describe (juce::RangedAudioParameter& p)
    {
        const auto& range = p.getNormalisableRange();
        // Choice, bool and int parameters are sibling classes, so at most one cast succeeds;
        // whatever matches none of them is written as "float".
        const char* kind = dynamic_cast<juce::AudioParameterChoice*> (&p) != nullptr ? "choice"
                         : dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr   ? "switch"
                         : dynamic_cast<juce::AudioParameterInt*> (&p) != nullptr    ? "int"
                                                                                     : "float";
        juce::String line;
        // The default appears twice, first normalised to 0..1 and then in plain units, so a change
        // of range or skew shows even where the normalised default stays put.
        line << p.getParameterID() << " | " << p.getName (256) << " | " << kind << " | " << numberText (range.start)
             << " .. " << numberText (range.end) << " step " << numberText (range.interval) << " skew "
             << numberText (range.skew) << (range.symmetricSkew ? " symmetric" : "") << " | default "
             << numberText (p.getDefaultValue()) << " = " << numberText (p.convertFrom0to1 (p.getDefaultValue()))
             << " | steps " << p.getNumSteps() << " | label \"" << p.getLabel() << "\" | version "
             << p.getVersionHint() << " | texts";

        // Both ends and one point between them: the inner text also shifts when the skew or the
        // rounding of the text changes.
        for (const auto position : { 0.0f, 0.37f, 1.0f })
            line << " \"" << p.getText (position, 256) << "\"";

        return line;
    }

    juce::StringArray instrumentLines()
    {
        LayoutHolder holder (createParameterLayout());
        juce::StringArray lines;

        for (auto* p : holder.getParameters())
            lines.add (describe (*dynamic_cast<juce::RangedAudioParameter*> (p)));

        return lines;
    }

    /** A normalised position away from the default for the parameter at `index`. */
    float savedPosition (int index, float defaultPosition)
    {
        // Golden-ratio steps spread the positions without repeating a pattern: index 0 gives
        // 0.137, index 1 gives 0.755 and index 2 wraps from 1.373 to 0.373.
        const auto golden = std::fmod (0.137f + 0.618034f * (float) index, 1.0f);
        // A position within 0.05 of the default is mirrored: with a default of 0.75, index 1 moves
        // from 0.755 to 0.245.
        return std::abs (golden - defaultPosition) < 0.05f ? 1.0f - golden : golden;
    }
}

TEST (SavedLayout, EveryInstrumentParameterKeepsItsIdNameRangeAndDefault)
{
    const auto lines = instrumentLines();
    ASSERT_EQ (lines.size(), numInstrumentParameters);
    const auto file = fixture ("instrument-parameters.txt");

    // A writing run goes on to compare against what it has just written, so it also proves that
    // the lines survive the trip through the file.
    if (writingFixtures())
        ASSERT_TRUE (file.replaceWithText (lines.joinIntoString ("\n") + "\n"));

    juce::StringArray expected;
    expected.addLines (file.loadFileAsString());
    expected.removeEmptyStrings();
    // A file that cannot be read loads as an empty string, so it stops here with its path instead
    // of failing once per parameter.
    ASSERT_EQ (expected.size(), lines.size()) << file.getFullPathName();

    // Lines are matched by position, so inserting or reordering a parameter fails even when every
    // description is unchanged.
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ (lines[i], expected[i]) << "parameter " << i;
}

TEST (SavedLayout, APatchSavedByTheOldLayoutLoadsToTheSameValues)
{
    const auto file = fixture ("saved-state.xml");

    if (writingFixtures())
    {
        TavrinAudioProcessor writer;
        const auto& all = writer.getParameters();
        // The instrument's parameters must come first in the processor's list: the loop takes the
        // leading numInstrumentParameters, and the filter below relies on the same indices.
        for (int i = 0; i < numInstrumentParameters; ++i)
        {
            auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (all[i]);
            const auto standing = parameter.getDefaultValue();
            const auto plainDefault = parameter.convertFrom0to1 (standing);
            parameter.setValueNotifyingHost (savedPosition (i, standing));
            // The raw value is in plain units and already snapped to the range. A switch that is
            // off by default and gets 0.373 snaps back to 0, equals its default and is therefore
            // sent to the far end, 1.
            if (writer.apvts.getRawParameterValue (parameter.getParameterID())->load() == plainDefault)
                parameter.setValueNotifyingHost (standing < 0.5f ? 1.0f : 0.0f); // a switch or a short list
        }

        juce::MemoryBlock block;
        writer.getStateInformation (block);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (xml, nullptr);

        // Only the instrument parameters' entries: the rest of the patch is other tests' business.
        auto saved = juce::ValueTree::fromXml (*xml);
        // Counting down keeps the indices still to be visited valid after a removal.
        for (int c = saved.getNumChildren(); --c >= 0;)
        {
            const auto child = saved.getChild (c);
            const auto id = child.getProperty ("id").toString();
            const auto* parameter = writer.apvts.getParameter (id);
            // An entry without a known parameter id gets -1, which the range check below rejects
            // together with parameters past the instrument's.
            const auto index = parameter != nullptr ? parameter->getParameterIndex() : -1;
            if (! child.hasType ("PARAM") || ! juce::isPositiveAndBelow (index, numInstrumentParameters))
                saved.removeChild (c, nullptr);
        }
        ASSERT_TRUE (file.replaceWithText (saved.toXmlString()));
    }

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr) << file.getFullPathName();
    // Checked before loading, since the loop below visits only entries the file has and would not
    // notice a missing one.
    ASSERT_EQ (xml->getNumChildElements(), numInstrumentParameters);

    TavrinAudioProcessor p;
    juce::MemoryBlock block;
    // The XML is packed back into the binary form a host hands over, so the load takes the
    // ordinary restore path into a fresh processor.
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    p.setStateInformation (block.getData(), (int) block.getSize());

    int moved = 0;
    for (const auto* entry : xml->getChildIterator())
    {
        const auto id = entry->getStringAttribute ("id");
        auto* parameter = p.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        const auto value = (float) entry->getDoubleAttribute ("value");
        const auto loaded = p.apvts.getRawParameterValue (id)->load();
        // The tolerance is absolute up to 1 and relative above it: 0.000001 for a value of 0.5,
        // 0.012 for one of 12000.
        EXPECT_NEAR (loaded, value, 1.0e-6f * std::max (1.0f, std::abs (value))) << id;
        // A saved value equal to its default would pass the check above even if the load had
        // skipped it, so each one must also differ from the default.
        moved += loaded != parameter->convertFrom0to1 (parameter->getDefaultValue()) ? 1 : 0;
    }
    EXPECT_EQ (moved, numInstrumentParameters) << "every saved value stands away from its default";
}

} // namespace savedLayoutTest

/*
 * Saves one effect rack as an XML preset and applies presets to a rack, whether they come from a
 * file or from the factory set. Saving walks the rack's slots and writes the plain value of each
 * listed parameter the processor has. Loading parses the document into a layout text and key/value
 * pairs. applyFxRackPreset then serves every source: it resets the effects, groups the pairs by
 * slot, migrates old names, sets the parameters and only then replaces the rack. An out-of-range
 * rack index acts on the nearest rack.
 */
#include "presets/FxRackPresets.h"

#include "fx/FxParamId.h"
#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"
#include "platform/XmlDepth.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "plugin/state/FxParameterMigration.h"
#include "platform/PresetFolders.h"

#include <cmath>

namespace
{
    constexpr const char* rootTag = "TavrinFxRack";

    /** Larger preset files are not read: a full rack with every value is a few dozen KB. */
    constexpr juce::int64 fxRackPresetsMaxFileBytes = 4 * 1024 * 1024;

    int fxRackPresetsClampRack (int rack) noexcept
    {
        return juce::jlimit (0, Fx::numRacks - 1, rack);
    }

    /** One effect's values: (parameter suffix, value), each suffix once, first-seen order. */
    struct Group
    {
        juce::String slotText;
        FxPresetValues pairs;

        // A repeated suffix overwrites the value in place, so the last value wins while the pair
        // keeps its first position.
        void put (const juce::String& param, float value)
        {
            for (auto& pair : pairs)
            {
                if (pair.first == param)
                {
                    pair.second = value;
                    return;
                }
            }
            pairs.emplace_back (param, value);
        }
    };

    std::vector<Group> groupBySlot (const FxPresetValues& values)
    {
        std::vector<Group> groups;
        for (const auto& [key, value] : values)
        {
            // Only the first dot splits the key: "Eq:0.On" gives slot "Eq:0" and parameter "On". A
            // key without a dot gets an empty parameter name, which applyFxRackPreset skips.
            const auto dot = key.indexOfChar ('.');
            const auto slotText = dot < 0 ? key : key.substring (0, dot);
            const auto param = dot < 0 ? juce::String() : key.substring (dot + 1);

            auto it = std::find_if (groups.begin(), groups.end(), [&] (const Group& g) { return g.slotText == slotText; });
            if (it == groups.end())
                it = groups.insert (groups.end(), Group { slotText, {} });
            it->put (param, value);
        }
        return groups;
    }

    /** The plain value a parameter holds: normalised value clamped, converted and snapped. */
    float plainValue (const juce::RangedAudioParameter& parameter)
    {
        // Clamping comes first because the conversion expects a normalised value from 0 to 1;
        // snapping afterwards puts the result on a step the range allows.
        const auto& range = parameter.getNormalisableRange();
        return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue())));
    }
}

//==============================================================================
juce::Identifier fxRackPresetKey (int rack)
{
    return juce::Identifier ("fxRackPreset" + juce::String (fxRackPresetsClampRack (rack)));
}

juce::String currentFxRackPresetName (const TavrinAudioProcessor& processor, int rack)
{
    return processor.patchState().getProperty (fxRackPresetKey (rack), {}).toString();
}

juce::File fxPresetsFolder()
{
    return getPresetsRoot().getChildFile ("FX Presets");
}

juce::Array<juce::File> listFxRackPresetFiles()
{
    const auto folder = fxPresetsFolder();
    if (! folder.isDirectory())
        return {};

    auto files = folder.findChildFiles (juce::File::findFiles, true, "*.tavrinfx");
    // The folder search promises no particular order, so sorting is what keeps the list stable
    // between calls.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

juce::String fxSlotText (Fx::Slot slot)
{
    // The type indexes the registry below, so an unknown type must be turned away first; it yields
    // an empty text.
    if (! juce::isPositiveAndBelow (slot.type, Fx::numTypes))
        return {};
    return Fx::registry()[(size_t) slot.type].shortId + ":" + juce::String (slot.instance);
}

//==============================================================================
bool writeFxRackPreset (TavrinAudioProcessor& processor, int rack, const juce::File& file)
{
    const auto r = fxRackPresetsClampRack (rack);
    const auto& units = processor.fxRackState().getFxRack (r);

    juce::XmlElement root (rootTag);
    root.setAttribute ("name", file.getFileNameWithoutExtension());
    root.setAttribute ("layout", Fx::rackToString (units));

    for (const auto slot : Fx::flattenRack (units))
    {
        if (! juce::isPositiveAndBelow (slot.type, Fx::numTypes))
            continue;

        // "On" is seeded by hand so that it comes first, and the duplicate check keeps it from
        // being written twice should the registry list it as well.
        juce::StringArray names { "On" };
        for (const auto& info : Fx::registry()[(size_t) slot.type].params)
            names.addIfNotAlreadyThere (info.id);

        const auto slotText = fxSlotText (slot);
        for (const auto& name : names)
        {
            // The list comes from the registry, so a name for which the processor has no parameter
            // is left out of the file.
            if (auto* parameter = processor.apvts.getParameter (Fx::paramId (slot.type, name, r, slot.instance)))
            {
                auto* child = root.createNewChildElement ("P");
                child->setAttribute ("id", slotText + "." + name);
                child->setAttribute ("v", (double) plainValue (*parameter));
            }
        }
    }

    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;
    if (! root.writeTo (file))
        return false;

    // Recorded only after the file has been written, so a failed save leaves the rack under its
    // previous preset name.
    processor.patchState().setProperty (fxRackPresetKey (r), file.getFileNameWithoutExtension());
    return true;
}

std::optional<std::pair<juce::String, FxPresetValues>> parseFxRackPreset (const juce::XmlElement& root)
{
    if (! root.getTagName().equalsIgnoreCase (rootTag))
        return std::nullopt;

    FxPresetValues values;
    for (auto* child : root.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("P"))
            continue;

        // NaN would pass the range's snapping and reach the parameter; an infinity is no
        // value a user meant either.
        const auto value = (float) child->getDoubleAttribute ("v", 0.0);
        // The test runs on the float, so a number that fits a double but not a float, such as
        // 1e300, is dropped as an infinity.
        if (! std::isfinite (value))
            continue;

        values.emplace_back (child->getStringAttribute ("id"), value);
    }
    return std::make_pair (root.getStringAttribute ("layout"), std::move (values));
}

bool readFxRackPreset (TavrinAudioProcessor& processor, int rack, const juce::File& file)
{
    // A regular file of bounded size, nested no deeper than our documents go.
    const auto xml = XmlDepth::parseFile (file, fxRackPresetsMaxFileBytes);
    if (xml == nullptr)
        return false;

    // Parsing finishes before the processor is touched, which is why each failure above and below
    // this line leaves the rack as it was.
    const auto contents = parseFxRackPreset (*xml);
    if (! contents)
        return false;

    applyFxRackPreset (processor, rack, contents->first, contents->second, file.getFileNameWithoutExtension());
    return true;
}

void applyFxRackPreset (TavrinAudioProcessor& processor, int rack, const juce::String& layoutText,
                        const FxPresetValues& values, const juce::String& name)
{
    const auto r = fxRackPresetsClampRack (rack);
    const auto units = Fx::rackFromString (layoutText);

    // Resetting comes before any value is set: a parameter the preset does not mention then takes
    // its default instead of keeping a value from the previous sound.
    for (const auto slot : Fx::flattenRack (units))
        processor.fxRackState().resetFxUnitParameters (r, slot);

    for (auto& group : groupBySlot (values))
    {
        const auto slot = Fx::slotFromString (group.slotText);
        if (slot.type < 0)
            continue;

        // Derived values are collected apart from the group, so the migration reads stored values
        // only and never its own results. They are merged afterwards, and a derived value replaces
        // a stored one with the same suffix.
        FxPresetValues derived;
        migrateFxParamName (slot.type, group.pairs, derived);
        for (const auto& [param, value] : derived)
            group.put (param, value);

        for (const auto& [param, value] : group.pairs)
        {
            // The parser has already dropped values that are not finite, but factory presets and
            // other direct callers do not pass through it.
            if (param.isEmpty() || ! std::isfinite (value))
                continue;

            if (auto* parameter = processor.apvts.getParameter (Fx::paramId (slot.type, param, r, slot.instance)))
            {
                // Stored values are plain, while the host interface takes normalised ones. In a
                // range of 0 to 10 without its own snapping function, a stored 12 is snapped to 10
                // and sent as 1.0.
                const auto& range = parameter->getNormalisableRange();
                parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
            }
        }
    }

    // The rack is replaced after the values are set, so the new layout is not published while its
    // parameters still await the preset's values.
    processor.fxRackState().setFxRack (r, units);

    processor.patchState().setProperty (fxRackPresetKey (r), name);
}

void applyFactoryFxRackPreset (TavrinAudioProcessor& processor, int rack, const FxRackPreset& preset)
{
    applyFxRackPreset (processor, rack, preset.layout, preset.values, preset.name);
}

void initFxRack (TavrinAudioProcessor& processor, int rack)
{
    // With an empty layout and no values both loops have nothing to do, leaving only the
    // replacement of the rack and the clearing of the name.
    applyFxRackPreset (processor, rack, {}, {}, {});
}

void migrateFxParamName (int type, const FxPresetValues& group, FxPresetValues& out)
{
    // Both callbacks hold references to this call's arguments, so they must not be kept beyond it.
    // The getter returns nothing for a missing suffix, which lets the migration tell an absent
    // value from a stored 0.
    const FxParamGetter get = [&group] (const juce::String& suffix) -> std::optional<float>
    {
        for (const auto& [param, value] : group)
            if (param == suffix)
                return value;
        return std::nullopt;
    };

    const FxParamSetter set = [&out] (const juce::String& suffix, float value)
    {
        // Setting a suffix again overwrites its earlier result instead of adding a second pair.
        for (auto& pair : out)
        {
            if (pair.first == suffix)
            {
                pair.second = value;
                return;
            }
        }
        out.emplace_back (suffix, value);
    };

    migrateFxParameterNames (type, get, set);
}

juce::RangedAudioParameter* findFxPresetParameter (TavrinAudioProcessor& processor, int rack, const juce::String& key)
{
    // Splits at the first dot just as groupBySlot does, so a key names the same parameter here as
    // when a preset is applied. No migration runs here, so an older parameter name is looked up as
    // it stands.
    const auto dot = key.indexOfChar ('.');
    if (dot < 0)
        return nullptr;

    const auto slot = Fx::slotFromString (key.substring (0, dot));
    const auto param = key.substring (dot + 1);
    if (slot.type < 0 || param.isEmpty())
        return nullptr;

    return processor.apvts.getParameter (Fx::paramId (slot.type, param, fxRackPresetsClampRack (rack), slot.instance));
}

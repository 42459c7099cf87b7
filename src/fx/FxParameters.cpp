/*
 * Fills the host's parameter layout from the registry. addParameters walks the racks, instances
 * and types, and for each unit that can exist addUnit hands the rows to the builder for their
 * kind. The builders take ids and names from the FxUnitScope they are given, so a row itself knows
 * nothing of rack or instance.
 */
#include "fx/FxParameters.h"

#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "params/ParamFormat.h"
#include "params/ParamIds.h"

namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    /** The unit whose parameters are being added: its ids and names. */
    struct FxUnitScope
    {
        // Filled by position as { type, rack, instance }; all three are ints, so reordering the
        // fields would mix them up without a build error.
        int type = 0;
        int rack = 0;
        int instance = 0;

        juce::ParameterID id (const juce::String& suffix) const
        {
            return { Fx::paramId (type, suffix, rack, instance), parameterVersionHint };
        }

        juce::String name (const juce::String& label) const
        {
            return Fx::unitNamePrefix (type, rack, instance) + label;
        }
    };

    juce::NormalisableRange<float> rangeOf (const Fx::UnitParam& p)
    {
        switch (p.mapping)
        {
            case Fx::ParamMapping::centred:
            {
                // The centre must lie strictly between start and end, because the skew is computed
                // from the logarithm of its proportion. It lands at normalised 0.5.
                juce::NormalisableRange<float> range (p.start, p.end);
                range.setSkewForCentre (p.centre);
                return range;
            }
            case Fx::ParamMapping::wholeNumbers:  return { p.start, p.end, 1.0f };
            case Fx::ParamMapping::cubicShift:    return fxShiftRange();
            case Fx::ParamMapping::linear:        break;
        }

        return { p.start, p.end };
    }

    void addFxFloat (Layout& layout, const FxUnitScope& unit, const Fx::UnitParam& p)
    {
        const auto attributes = p.format != nullptr ? p.format() : juce::AudioParameterFloatAttributes();
        layout.add (std::make_unique<juce::AudioParameterFloat> (unit.id (p.suffix), unit.name (p.nameLabel),
                                                                 rangeOf (p), p.defaultValue, attributes));
    }

    void addFxChoice (Layout& layout, const FxUnitScope& unit, const Fx::UnitParam& p)
    {
        jassert (p.choices != nullptr);
        const auto names = p.choices != nullptr ? p.choices() : juce::StringArray();
        // The default is an index kept as a float, so it is rounded to an int: 6.0 picks the
        // seventh name.
        layout.add (std::make_unique<juce::AudioParameterChoice> (unit.id (p.suffix), unit.name (p.nameLabel),
                                                                  names, juce::roundToInt (p.defaultValue)));
    }

    void addFxSwitch (Layout& layout, const FxUnitScope& unit, const Fx::UnitParam& p)
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (unit.id (p.suffix), unit.name (p.nameLabel),
                                                                p.defaultValue > 0.5f));
    }

    void addUnit (Layout& layout, const FxUnitScope& unit)
    {
        for (const auto& p : Fx::registry()[(size_t) unit.type].unitParams)
        {
            switch (p.kind)
            {
                case Fx::ParamKind::continuous: addFxFloat (layout, unit, p); break;
                case Fx::ParamKind::choice:     addFxChoice (layout, unit, p); break;
                case Fx::ParamKind::toggle:     addFxSwitch (layout, unit, p); break;
            }
        }
    }
}

void Fx::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    // Type is the innermost loop, so a rack's instance 0 gets all its types before instance 1
    // begins. Changing the nesting would reorder the host's parameter list.
    for (int rack = 0; rack < numRacks; ++rack)
        for (int instance = 0; instance < numInstances; ++instance)
            for (int type = 0; type < numTypes; ++type)
                if (hasInstance (type, instance))
                    addUnit (layout, { type, rack, instance });
}

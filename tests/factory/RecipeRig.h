#pragma once

#include "factory/FactorySoundBuilder.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"

#include <gtest/gtest.h>

#include <vector>

/*  Running factory recipes in tests the way the library writer does: one processor,
    reset to its initial patch before each recipe.
*/
namespace RecipeRig
{
    /** The sound of that name in list; fails the test and gives the first entry when it
        is missing. */
    inline const Def& find (const std::vector<Def>& list, const juce::String& name)
    {
        for (const auto& def : list)
            if (name == def.name)
                return def;
        ADD_FAILURE() << "no sound " << name;
        return list.front();
    }

    struct Rig
    {
        Rig() : initial (p.apvts.copyState()) {}

        /** Resets the processor to its initial patch and runs the recipe. */
        void build (const Def& def)
        {
            p.applyState (initial, false);
            B b { &p };
            def.build (b);
        }

        /** A parameter's value in its own units; fails the test for an unknown id. */
        float value (const juce::String& id)
        {
            auto* parameter = p.apvts.getParameter (id);
            EXPECT_NE (parameter, nullptr) << id;
            return parameter == nullptr ? 0.0f : parameter->convertFrom0to1 (parameter->getValue());
        }

        /** The main rack's units as "type:instance" in rack order. */
        juce::StringArray rack() const
        {
            juce::StringArray units;
            for (const auto& unit : p.fxRackState().getFxRack (0))
                units.add (juce::String (unit.slot.type) + ":" + juce::String (unit.slot.instance));
            return units;
        }

        TavrinAudioProcessor p;
        juce::ValueTree initial;
    };
}

/*
 * Supplies the built-in rack presets and the group names they are sorted under. A preset pairs a
 * layout text, which decides the units and their order, with a list of values addressed to slots
 * of that layout. Both tables are built inside their accessor on the first call and handed out by
 * const reference, so callers share one copy and can keep the reference. Nothing here parses a
 * layout or checks a key; the strings are plain data until a preset is applied.
 */
#include "fx/FxRackPreset.h"

// The preset table repeats these names as plain strings and nothing compares the two, so a renamed
// group has to be changed in both places.
const juce::StringArray& fxRackPresetGroups()
{
    // A local static is built when first asked for, which keeps it independent of the order in
    // which global objects of other source files are initialised. That first call allocates.
    static const juce::StringArray groups { "Mixing", "Multiband", "Creative", "Space" };
    // The values in the table below are floats whatever the parameter is, so a choice is written
    // as its index: "Rev:0.Type" at 1.0 picks the second reverb type. "Dly:0.Div" at 13.0 is
    // likewise an index into the tempo divisions, not a length in beats.
    return groups;
}

// Presets of one group stand together, in the order of the group list. When adding one, keep each
// value key on a slot its layout contains, and give each slot only once: "OTT" needs Comp:0,
// Comp:1 and Comp:2 for its three bands, which uses up the compressor instances of a rack. An
// empty lane is written as nothing before or after the "|": "SpMS:0{|Chor:0,Dim:0}" leaves the mid
// lane without effects and runs chorus, then dimension, on the side lane. Switches are stored as
// 1.0 for on.
const std::vector<FxRackPreset>& factoryFxRackPresets()
{
    // Values written under older parameter names ("Mode" of the distortion without its
    // filter, the filter's "AType") go through the same migration as user files.
    // clang-format off
    static const std::vector<FxRackPreset> presets {
        { "Boost", "Mixing", "Eq:0;Comp:0;Lim:0",
          { { "Eq:0.LowFreq", 90.0f }, { "Eq:0.LowGain", 3.0f }, { "Eq:0.MidFreq", 400.0f }, { "Eq:0.MidGain", -1.5f },
            { "Eq:0.HighFreq", 7000.0f }, { "Eq:0.HighGain", 3.5f }, { "Comp:0.Thresh", -20.0f }, { "Comp:0.Ratio", 3.0f },
            { "Comp:0.Attack", 10.0f }, { "Comp:0.Release", 150.0f }, { "Comp:0.Makeup", 4.0f }, { "Lim:0.Thresh", -1.5f } } },

        { "Processing", "Mixing", "Util:0;Eq:0;Comp:0;Lim:0",
          { { "Util:0.HPF", 30.0f }, { "Util:0.MonoBass", 1.0f }, { "Util:0.BassFreq", 120.0f }, { "Eq:0.MidFreq", 300.0f },
            { "Eq:0.MidGain", -2.0f }, { "Eq:0.MidQ", 1.2f }, { "Eq:0.HighGain", 2.0f }, { "Comp:0.Thresh", -18.0f },
            { "Comp:0.Ratio", 2.5f }, { "Comp:0.Attack", 20.0f }, { "Comp:0.Release", 200.0f }, { "Comp:0.Makeup", 3.0f },
            { "Lim:0.Thresh", -1.0f } } },

        { "Clean Up", "Mixing", "Util:0;Eq:0",
          { { "Util:0.HPF", 35.0f }, { "Util:0.LPF", 18000.0f }, { "Util:0.MonoBass", 1.0f }, { "Util:0.BassFreq", 150.0f },
            { "Eq:0.MidFreq", 350.0f }, { "Eq:0.MidGain", -2.5f }, { "Eq:0.MidQ", 1.2f } } },

        { "Dynamics", "Mixing", "Comp:0;Lim:0",
          { { "Comp:0.Thresh", -24.0f }, { "Comp:0.Ratio", 4.0f }, { "Comp:0.Attack", 15.0f }, { "Comp:0.Release", 200.0f },
            { "Comp:0.Makeup", 6.0f }, { "Comp:0.Mix", 0.8f }, { "Lim:0.Thresh", -1.0f } } },

        { "OTT", "Multiband", "SpLMH:0{Comp:0|Comp:1|Comp:2};Util:0",
          { { "SpLMH:0.Low", 120.0f }, { "SpLMH:0.High", 2500.0f },
            { "Comp:0.Thresh", -32.0f }, { "Comp:0.Ratio", 10.0f }, { "Comp:0.Attack", 6.0f }, { "Comp:0.Release", 140.0f }, { "Comp:0.Makeup", 10.0f },
            { "Comp:1.Thresh", -32.0f }, { "Comp:1.Ratio", 10.0f }, { "Comp:1.Attack", 3.0f }, { "Comp:1.Release", 90.0f }, { "Comp:1.Makeup", 9.0f },
            { "Comp:2.Thresh", -34.0f }, { "Comp:2.Ratio", 12.0f }, { "Comp:2.Attack", 1.0f }, { "Comp:2.Release", 60.0f }, { "Comp:2.Makeup", 11.0f },
            { "Util:0.Gain", -3.0f } } },

        { "Triple Thread", "Multiband", "SpLMH:0{Dist:0|Dist:1|Dist:2};Eq:0",
          { { "SpLMH:0.Low", 180.0f }, { "SpLMH:0.High", 3000.0f },
            { "Dist:0.Mode", 0.0f }, { "Dist:0.Drive", 0.35f }, { "Dist:0.Mix", 0.6f }, { "Dist:0.Tone", 6000.0f },
            { "Dist:1.Mode", 1.0f }, { "Dist:1.Drive", 0.5f }, { "Dist:1.Mix", 0.7f },
            { "Dist:2.Mode", 2.0f }, { "Dist:2.Drive", 0.4f }, { "Dist:2.Mix", 0.5f },
            { "Eq:0.HighGain", -2.0f }, { "Eq:0.LowGain", 1.5f } } },

        { "Split Crunch", "Multiband", "SpLH:0{Comp:0|Dist:0,Chor:0}",
          { { "SpLH:0.Freq", 250.0f }, { "Comp:0.Thresh", -20.0f }, { "Comp:0.Ratio", 4.0f }, { "Comp:0.Makeup", 3.0f },
            { "Dist:0.Mode", 1.0f }, { "Dist:0.Drive", 0.55f }, { "Dist:0.Mix", 0.7f }, { "Chor:0.Mix", 0.3f } } },

        { "Wide Stereo", "Multiband", "SpMS:0{|Chor:0,Dim:0};Util:0",
          { { "Chor:0.Depth", 0.6f }, { "Chor:0.Mix", 0.5f }, { "Dim:0.Size", 0.6f }, { "Dim:0.Mix", 0.6f },
            { "Util:0.MonoBass", 1.0f }, { "Util:0.Width", 1.3f } } },

        { "Mid/Side Verb", "Multiband", "SpMS:0{Eq:0|Rev:0}",
          { { "Eq:0.HighGain", 1.5f }, { "Rev:0.Type", 1.0f }, { "Rev:0.Size", 0.7f }, { "Rev:0.Decay", 2.8f },
            { "Rev:0.Mix", 0.55f }, { "Rev:0.Width", 1.0f } } },

        { "Dirty Drum", "Creative", "Dist:0;Eq:0;Comp:0;Rev:0",
          { { "Dist:0.Mode", 3.0f }, { "Dist:0.Drive", 0.45f }, { "Dist:0.Tone", 7000.0f }, { "Dist:0.Mix", 0.6f },
            { "Eq:0.LowFreq", 80.0f }, { "Eq:0.LowGain", 4.0f }, { "Eq:0.MidFreq", 500.0f }, { "Eq:0.MidGain", -3.0f },
            { "Comp:0.Thresh", -18.0f }, { "Comp:0.Ratio", 6.0f }, { "Comp:0.Attack", 3.0f }, { "Comp:0.Release", 80.0f },
            { "Comp:0.Makeup", 6.0f }, { "Rev:0.Type", 0.0f }, { "Rev:0.Size", 0.25f }, { "Rev:0.Decay", 0.6f },
            { "Rev:0.Mix", 0.15f } } },

        { "Lo-Fi Tape", "Creative", "Dist:0;Flt:0;Chor:0;Util:0",
          { { "Dist:0.Mode", 5.0f }, { "Dist:0.Drive", 0.45f }, { "Dist:0.Mix", 0.5f }, { "Flt:0.AType", 0.0f },
            { "Flt:0.ACut", 4500.0f }, { "Flt:0.ARes", 0.15f }, { "Chor:0.Rate", 0.4f }, { "Chor:0.Depth", 0.35f },
            { "Chor:0.Mix", 0.35f }, { "Util:0.Width", 0.7f } } },

        { "Bode Shimmer", "Creative", "Bode:0;Rev:0",
          { { "Bode:0.Shift", 7.0f }, { "Bode:0.Spread", 1.0f }, { "Bode:0.Feedback", 0.3f }, { "Bode:0.Mix", 0.4f },
            { "Rev:0.Type", 2.0f }, { "Rev:0.Size", 0.7f }, { "Rev:0.Decay", 3.5f }, { "Rev:0.Mix", 0.35f } } },

        { "Space Echo", "Space", "Dly:0;Rev:0",
          { { "Dly:0.Mode", 1.0f }, { "Dly:0.Sync", 1.0f }, { "Dly:0.Div", 13.0f }, { "Dly:0.Feedback", 0.45f },
            { "Dly:0.Mix", 0.28f }, { "Rev:0.Type", 1.0f }, { "Rev:0.Size", 0.7f }, { "Rev:0.Decay", 3.0f },
            { "Rev:0.Mix", 0.25f } } },

        { "Big Room", "Space", "Rev:0;Comp:0",
          { { "Rev:0.Type", 1.0f }, { "Rev:0.Size", 0.9f }, { "Rev:0.Decay", 4.5f }, { "Rev:0.PreDelay", 20.0f },
            { "Rev:0.Mix", 0.35f }, { "Comp:0.Thresh", -16.0f }, { "Comp:0.Ratio", 2.0f }, { "Comp:0.Makeup", 2.0f } } },
    };
    // clang-format on
    return presets;
}

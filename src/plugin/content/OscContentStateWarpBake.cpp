#include "plugin/content/OscContentState.h"

#include "engine/tables/WarpModeNames.h"
#include "engine/tables/WarpParams.h"
#include "engine/tables/WarpProcessing.h"
#include "engine/VoiceParamRefs.h"
#include "engine/tables/Wavetable.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"

#include <cmath>

// Baking an oscillator's two warps into a user wavetable: the frame the oscillator plays is
// rendered through both warps at 256 amounts, and the sweep becomes the new table's frame
// axis, so the oscillator sounds as before with its warps switched off.

namespace
{
    constexpr int bakedFrames = 256;
    constexpr int oscContentStateWarpBakeFrameSize = Wavetable::frameSize;

    /** The frame a table position 0..1 selects among count frames: rounded to nearest,
        ties to even, kept inside the table. */
    size_t frameAtPosition (size_t count, float position01) noexcept
    {
        const auto rounded = std::nearbyint ((double) (count - 1) * (double) position01);
        return rounded < 0.0 ? 0 : (size_t) juce::jmin (rounded, (double) (count - 1));
    }

    /** What one bake reads: the source frame, the other oscillator's frame (the warp
        source of the modes that take one) and the two warp slots. */
    struct BakeInput
    {
        const std::vector<float>& source;
        const std::vector<float>& other;
        int mode1, mode2;
        bool classic;
        const float* remapTable;
    };

    /** The source frame read at a phase 0..1 by linear interpolation, wrapping at the end. */
    float readFrame (const std::vector<float>& frame, double phase01) noexcept
    {
        const auto x = phase01 * oscContentStateWarpBakeFrameSize;
        const auto i = juce::jlimit (0, oscContentStateWarpBakeFrameSize - 1, (int) x);
        const auto i2 = (i + 1) % oscContentStateWarpBakeFrameSize;
        return frame[(size_t) i] + (frame[(size_t) i2] - frame[(size_t) i]) * (float) (x - i);
    }

    /** One output frame at warp amount a (0..1) for both slots into out (frameSize floats).
        The frame is rendered twice from fresh warp states and only the second pass is kept,
        so stateful warps (filters, Downsample, the shapers) start it already settled. */
    void bakeFrame (const BakeInput& in, float amount, float* out) noexcept
    {
        const auto params1 = makeWarpParams (in.mode1, amount, in.classic);
        const auto params2 = makeWarpParams (in.mode2, amount, in.classic);
        WarpState state1, state2;

        for (int pass = 0; pass < 2; ++pass)
        {
            for (int k = 0; k < oscContentStateWarpBakeFrameSize; ++k)
            {
                WarpContext context;
                context.phase = (double) k / oscContentStateWarpBakeFrameSize;
                context.source = in.other[(size_t) k];
                context.mute = false;
                context.remapTable = in.remapTable;

                auto phase = context.phase;
                if (in.mode1 != 0)
                    phase = applyPhaseWarp (in.mode1, params1, phase, context);
                if (in.mode2 != 0)
                    phase = applyPhaseWarp (in.mode2, params2, phase, context);

                auto sample = context.mute ? 0.0f : readFrame (in.source, phase);

                if (in.mode1 != 0)
                    sample = applyWaveWarp (in.mode1, params1, sample, state1, context);
                if (in.mode2 != 0)
                    sample = applyWaveWarp (in.mode2, params2, sample, state2, context);

                if (pass == 1)
                    out[k] = sample;
            }
        }
    }

    void setNormalised (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value01)
    {
        if (auto* parameter = state.getParameter (id))
            parameter->setValueNotifyingHost (value01);
    }
}

juce::String OscContentState::renderWarpsToTable (int oscillator, bool classic, const float* remapTable)
{
    const auto osc = juce::jlimit (0, 2, oscillator);
    const auto label = "Osc " + juce::String::charToString ((juce::juce_wchar) ('A' + osc));
    const auto& refs = voiceParamRefs.osc[(size_t) osc];

    if (ParamRead::index (refs.type) != 0)
        return label + " is not a wavetable oscillator.";

    const auto mode1 = juce::jlimit (0, numWarpModes - 1, ParamRead::index (refs.warp1Mode));
    const auto mode2 = juce::jlimit (0, numWarpModes - 1, ParamRead::index (refs.warp2Mode));
    if (mode1 == 0 && mode2 == 0)
        return label + " has no warp to render.";

    const auto frames = getTableFrames (osc);
    if (frames.empty())
        return label + " has no wavetable.";

    // Everything the bake reads is taken before anything changes.
    const auto position = refs.pos.raw();
    const auto oldAmount = mode1 != 0 ? refs.warp1Amt.raw() : refs.warp2Amt.raw();
    const auto& source = frames[frameAtPosition (frames.size(), position)];

    // The other oscillator's frame is taken at this oscillator's position.
    const auto otherFrames = getTableFrames (osc == 0 ? 1 : 0);
    const auto& other = otherFrames.empty() ? source : otherFrames[frameAtPosition (otherFrames.size(), position)];

    const BakeInput input { source, other, mode1, mode2, classic, remapTable };
    std::vector<std::vector<float>> baked ((size_t) bakedFrames, std::vector<float> ((size_t) oscContentStateWarpBakeFrameSize));
    for (int j = 0; j < bakedFrames; ++j)
        bakeFrame (input, (float) j / (float) (bakedFrames - 1), baked[(size_t) j].data());

    const auto modeName = warpModeNames (osc)[mode1 != 0 ? mode1 : mode2];
    installUserTable (osc, baked, getTableName (osc) + " (" + modeName + " warp)", false);

    setNormalised (apvts, oscId (osc, ParamSuffix::Osc::warp1Mode), 0.0f);
    setNormalised (apvts, oscId (osc, ParamSuffix::Osc::warp2Mode), 0.0f);

    if (auto* pos = apvts.getParameter (oscId (osc, ParamSuffix::Osc::pos)))
        pos->setValueNotifyingHost (pos->convertTo0to1 (oldAmount));  // snaps to the range first

    return {};
}

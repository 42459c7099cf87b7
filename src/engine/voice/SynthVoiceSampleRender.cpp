#include "engine/voice/SynthVoice.h"

#include "engine/EngineState.h"
#include "engine/osc/SamplePlayer.h"
#include "engine/osc/UnisonBassFilter.h"
#include "engine/tables/SampleData.h"
#include "engine/tables/WarpParams.h"

// The voice side of the oscillators that play imported audio in the time domain: Sample and
// Multisample through the unison sample player, Granular through the grain engine and the
// warps on its output.

void SynthVoice::startSampleSource (int oscIndex) noexcept
{
    auto& o = osc[(size_t) oscIndex];
    auto& state = sampleSources[(size_t) oscIndex];
    if (o.grainsTouched)
    {
        state.start();
        o.grainsTouched = false;
    }

    // A note on an idle voice starts from silence; a stolen or retriggered one carries on.
    if (o.reset)
    {
        if (o.outputWarpsTouched)
        {
            state.outputWarps.clear();
            o.outputWarpsTouched = false;
        }
        o.bass = {};
    }
}

void SynthVoice::renderSampleSource (int oscIndex, const OscRenderSettings& s, float amount1, float amount2,
                                     float source1, float source2, float& left, float& right) noexcept
{
    auto& o = osc[(size_t) oscIndex];
    left = right = 0.0f;

    if (s.sample == nullptr || s.type == OscRenderSettings::typeSpectral)
    {
        o.lastOutput = 0.0f;
        return;
    }

    // The table position glides on, though only the spectral oscillator reads it.
    if (o.position.remaining > 0)
    {
        --o.position.remaining;
        o.position.current = o.position.remaining == 0 ? o.position.target : o.position.current + o.position.step;
    }

    const auto classic = engine.classic;
    const auto warps = makeSlotWarps (s.warp1Mode, s.warp2Mode, amount1, amount2, source1, source2, classic);

    if (s.type == OscRenderSettings::typeGranular)
    {
        auto& state = sampleSources[(size_t) oscIndex];
        o.grainsTouched = o.outputWarpsTouched = true;
        state.granular.render (s, sampleRate, random, o.playhead[0], left, right);
        state.outputWarps.process (s, warps, sampleRate, classic, o.playhead[0] / (double) s.sample->left.size(),
                                   o.warpState, left, right);
    }
    else
    {
        o.unisonStateStale = true;
        const auto centre = SamplePlayer::renderSampleVoices (o, s, warps, left, right);
        if (s.bassFilter)
            UnisonBassFilter::process (s, o.bass, centre, left, right);
    }

    o.lastOutput = 0.5f * (left + right);
}

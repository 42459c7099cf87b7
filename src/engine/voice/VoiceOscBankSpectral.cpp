#include "engine/voice/VoiceOscBank.h"

#include "engine/EngineState.h"
#include "engine/VoiceParamRefs.h"
#include "engine/tables/SampleData.h"
#include "engine/tables/WarpParams.h"

#include <cmath>

// The spectral oscillator: the note start of its resynthesis state, the
// per-sample read of its output, and the warps that act on that output.

namespace
{
    inline void stepPositionSmoother (VoiceOscillator::Smoother& s) noexcept
    {
        if (s.remaining > 0)
        {
            --s.remaining;
            s.current = s.remaining == 0 ? s.target : s.current + s.step;
        }
    }
}

void VoiceOscBank::renderSpectralSample (int oscIndex, const OscRenderSettings& s, float amount1, float amount2,
                                       float source1, float source2, float& left, float& right) noexcept
{
    const auto i = (size_t) oscIndex;
    auto& o = osc[i];

    if (s.sample == nullptr)
    {
        left = right = 0.0f;
        o.lastOutput = 0.0f;
        return;
    }

    const auto& data = *s.sample;
    auto& sp = spectral[i];

    // Note start has started the resynthesis of an oscillator that was Spectral then; one
    // that turned Spectral during the note starts it with its first sample.
    if (sp.startedNote != noteStamp)
    {
        sp.startedNote = noteStamp;
        sp.startNote (random, s.voices, modulated (params.osc[i].uniStart), data.mid.frameCount);
    }

    stepPositionSmoother (o.position);

    const auto out = sp.renderSample (s, data, sampleRate, spectralTransform(), amount1, amount2, source1, source2);
    left = out.left;
    right = out.right;
    o.playhead[0] = sp.playhead();

    const auto classic = engine.classic;
    const auto warps = makeSlotWarps (s.warp1Mode, s.warp2Mode, amount1, amount2, source1, source2, classic);

    const auto length = (double) data.left.size();
    o.outputWarpsTouched = true;
    sampleSources[i].outputWarps.process (s, warps, sampleRate, classic, length > 0.0 ? sp.playhead() / length : 0.0,
                                          o.warpState, left, right);

    o.lastOutput = 0.5f * (left + right);
}

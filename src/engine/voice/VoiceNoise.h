#pragma once

#include "engine/ParamRef.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>

struct EngineState;
struct VoiceParamRefs;

/** The noise source of one voice (twelve generated noise types and the noise sample) and
    its geiger source of random clicks. Owned by its SynthVoice, built with the voice's
    parameter cache and engine state, which it only reads; used on the audio thread only,
    and never allocates.

    The voice starts it with each note (start), sets it up once per sub-block (setup) and
    renders it span by span inside the mix, sample by sample (renderSpan, over renderNoise
    and renderGeiger), at the gain and pan the mixer gives; its routing is the mixer's. Both render functions draw on random numbers the voice shares with its other
    parts, passed in by reference: the noise on the voice's 48-bit generator, the clicks on
    its 32-bit xorshift state.

    What it keeps across sub-blocks: the running state of the generated types (filters,
    comb and Wind sweep), the position through the noise sample and whether a one-shot
    sample has played out (until the next start), and the geiger's countdown to the next
    click and the click still ringing. The settings are read again at every set-up, except
    that silent noise and geiger stay silent without a read while the voice's mix plan holds
    (same call, a modulation step that changed nothing, the same switches and key map) and
    the noise strip's level ramp stands at its target; a new call of the voice's render, a
    moved input, a level ramp on its way or a click still ringing makes it read them again.
*/
class VoiceNoise
{
public:
    /** One stereo sample of a source, before its level and pan. */
    struct StereoSample
    {
        float left = 0.0f, right = 0.0f;
    };

    /** What the set-up asks of the voice that plays the source, only for the settings the
        sub-block needs. */
    class VoiceReads
    {
    public:
        /** [audio] A parameter's value through the voice's modulation sums. */
        virtual float modulated (const ParamRef& ref) const noexcept = 0;
        /** [audio] The frequency in Hz of the voice's note with the noise key map's transpose. */
        virtual double keyFrequencyHz() const noexcept = 0;

    protected:
        ~VoiceReads() = default;
    };

    /** What the set-up takes from the voice besides the parameters. */
    struct SetupInputs
    {
        uint32_t serial = 0;          ///< the voice's set-up serial: one per call of its render
        bool mixKept = false;         ///< the voice's mix plan holds since its last sub-block
        float levelTarget = 0.0f;     ///< the noise strip's level target
        float rememberedLevel = 0.0f; ///< ... and the level its ramp stands at
        bool silenced = false;        ///< the noise strip is muted or soloed out
        bool keyEnabled = true;       ///< the note lies in the noise key map
        bool keyWarpOut = false;      ///< the noise key map feeds the warps even outside it
        double sampleRate = 44100.0;
    };

    /** A source that reads the voice's parameter cache and engine state, both of which
        must outlive it. */
    VoiceNoise (const VoiceParamRefs& parameters, const EngineState& engineState) noexcept
        : params (parameters), engine (engineState)
    {
    }

    //==============================================================================
    // Life-cycle and set-up

    /** [audio] The note start: clears the noise and geiger state, puts the noise sample at
        sampleStart01 (0..1) and the first click firstClickSamples away. */
    void start (double sampleStart01, double firstClickSamples) noexcept;

    /** [audio] Reads the noise and geiger parameters for a sub-block, or keeps the last
        set-up while it is silent and nothing it reads moved (see the class comment). */
    void setup (const SetupInputs& in, const VoiceReads& voice) noexcept
    {
        // Silent noise and geiger stay so while the plan holds: their switches, the key map
        // and the modulation are as before, and the level ramp has reached its target.
        sampleRate = in.sampleRate;
        const auto kept = in.mixKept && setupSerial == in.serial && ! settings.active && settings.geigerLevel <= 0.0f
                          && geigerEnvelope <= 0.0001f && in.rememberedLevel == in.levelTarget;
        setupSerial = in.serial;
        if (! kept)
            readSettings (in, voice);
    }

    /** [audio] For the voice's plain path: the next start clears the channels as if the
        noise had played since the last one. */
    void markTouched() noexcept { touched = true; }

    //==============================================================================
    // Processing

    /** [audio] One stereo sample of the noise source, before its level and pan; draws on
        the voice's generator. Only while noiseActive. */
    StereoSample renderNoise (juce::Random& random) noexcept;

    /** [audio] One stereo sample of the clicks with their pan and loudness, before the
        noise strip's level: envelope is the amplitude envelope of the sample, which the
        clicks follow with the strip's Env switch; draws on xorshift. Only while clicksSound. */
    StereoSample renderGeiger (float envelope, uint32_t& xorshift) noexcept;

    /** [audio] What a span of the noise and clicks rendered (see renderSpan). */
    struct SpanSounds
    {
        bool noise = false, clicks = false;
    };

    /** [audio] The noise and the clicks over first..end, sample by sample together, as both
        draw on the voice's random numbers (the noise on random, the clicks on xorshift): the
        noise at gain (i), its level, and pan into (noiseL, noiseR), the mean of its last
        sample into lastOutput; the clicks, under the amplitude envelope w, into (clickL,
        clickR), zero where none rings. Which of the two were rendered. */
    template <typename Gain>
    [[gnu::always_inline]] SpanSounds renderSpan (juce::Random& random, uint32_t& xorshift, Gain&& gain, float panLeft,
                                                  float panRight, const float* w, float* noiseL, float* noiseR, float* clickL,
                                                  float* clickR, float& lastOutput, int first, int end) noexcept
    {
        SpanSounds made;
        if (! (noiseActive() || clicksSound()))
            return made;

        for (int i = first; i < end; ++i)
        {
            if (noiseActive())
            {
                const auto s = renderNoise (random);
                lastOutput = 0.5f * (s.left + s.right);
                const auto g = gain (i);
                noiseL[i] = s.left * g * panLeft;
                noiseR[i] = s.right * g * panRight;
            }

            clickL[i] = clickR[i] = 0.0f;
            if (clicksSound())
            {
                const auto click = renderGeiger (w[i], xorshift);
                clickL[i] = click.left;
                clickR[i] = click.right;
                made.clicks = true;
            }
        }
        made.noise = noiseActive();
        return made;
    }

    //==============================================================================
    // Getters

    /** [audio] The noise source renders this sub-block. */
    bool noiseActive() const noexcept { return settings.active; }
    /** [audio] The geiger makes new clicks this sub-block, or one still rings. */
    bool clicksSound() const noexcept { return settings.geigerLevel > 0.0f || geigerEnvelope > 0.0001f; }
    /** [audio] A one-shot noise sample has played out since the note start. */
    bool finished() const noexcept { return playedOut; }
    /** [audio] The position 0..1 through the noise sample. */
    double samplePosition01() const noexcept { return position; }
    /** [audio] The clicks since the note start. */
    int clicks() const noexcept { return geigerClicks; }

    /** [audio] Asks the cache for what a note start writes. Changes nothing. */
    void prefetchNoteStart() const noexcept;
    /** [audio] Asks the cache for the settings and the channels' first line, which the
        first sub-block after a note start reads. Changes nothing. */
    void prefetchFirstRender() const noexcept;

private:
    /** The running state of one channel of the generated noise types. */
    struct Channel
    {
        std::array<float, 7> pink {};
        float brown = 0.0f, colour = 0.0f, crackle = 0.0f;
        float held = 0.0f, holdPhase = 0.0f;                    ///< Digital
        float previous = 0.0f, beforePrevious = 0.0f;           ///< Blue and Violet
        float hiss = 0.0f, click = 0.0f;                        ///< Vinyl, and Rain's hiss
        float band1 = 0.0f, band2 = 0.0f;                       ///< Wind's band-pass integrators
        float dropPhase = 0.0f, dropIncrement = 0.0f, dropAmplitude = 0.0f;  ///< Rain
        float low1 = 0.0f, low2 = 0.0f;                         ///< the noise low-pass integrators
        std::array<float, 1024> comb {};                        ///< Metallic
    };

    /** What the noise and geiger sources take from the parameters, once per sub-block. */
    struct Settings
    {
        bool active = false;                ///< the noise source renders this sub-block
        int type = 0;                       ///< 0..12, "White" .. "Metallic"
        float stereo = 1.0f;                ///< 0 mono .. 1 independent channels
        float color = 1.0f, colorCoefficient = 1.0f, colorRate = 1.0f;
        bool oneShot = false, cycle = false;
        bool lowPassOn = false;
        float lowA1 = 0.0f, lowA2 = 0.0f, lowA3 = 0.0f;

        float geigerLevel = 0.0f;           ///< 0 = no new clicks
        float geigerCount = 0.0f;           ///< clicks per second
        float geigerPan = 0.0f, geigerStereo = 0.0f;
        float geigerDecay = 0.0f, geigerToneWeight = 0.0f, geigerLoudness = 0.0f;
        double geigerDeadSamples = 0.0;
        bool geigerFollowsEnv = true;       ///< the noise strip's Env switch
    };

    /** [audio] The set-up's reads of the parameters. */
    void readSettings (const SetupInputs& in, const VoiceReads& voice) noexcept;

    static constexpr int sampleType = 5;     ///< the noise type that plays the noise sample
    static constexpr int metallicType = 12;  ///< the noise type with the comb

    /** [audio] One sample of the noise sample, or silence when there is none to play. */
    StereoSample playSample() noexcept;

    /** [audio] A new click: its level, pan and tone, and the countdown to the next one. */
    void startClick (uint32_t& xorshift) noexcept;

    /** A uniform draw in 0..1 from a 32-bit xorshift state. */
    static float xorshiftUnit (uint32_t& s) noexcept
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (float) (s >> 8) * (1.0f / 16777216.0f);
    }

    /** [audio] One sample of one side (channel 0 or 1) of a generated noise type. */
    float noiseSample (juce::Random& random, int side, int type, float colorCoefficient, float colorRate, float color) noexcept;

    Settings settings;
    std::array<Channel, 2> channels {};
    bool touched = false;                   ///< renderNoise ran since the channels were last cleared
    int combWrite = 0;
    double windPhase = 0.0;                 ///< 0..1, the Wind sweep
    double position = 0.0;                  ///< 0..1 through the noise sample
    double increment = 0.0;                 ///< per output sample
    bool playedOut = false;                 ///< a one-shot noise sample has played out

    double geigerCountdown = 0.0;           ///< samples to the next click
    float geigerEnvelope = 0.0f, geigerAmplitude = 0.0f;
    float geigerLeft = 0.0f, geigerRight = 0.0f;
    float geigerPhase = 0.0f, geigerIncrement = 0.0f;   ///< click tone, radians
    int geigerClicks = 0;                   ///< clicks since the note started

    double sampleRate = 44100.0;            ///< the rate of the last set-up
    uint32_t setupSerial = 0;               ///< the voice's set-up serial of the last set-up, kept or read

    const VoiceParamRefs& params;
    const EngineState& engine;

    JUCE_DECLARE_NON_COPYABLE (VoiceNoise)
};

//==============================================================================
// The per-sample renders, here so that the render core's sample loop takes them in; the
// generated types, the noise sample's read and a new click are calls into the .cpp.

inline VoiceNoise::StereoSample VoiceNoise::renderNoise (juce::Random& random) noexcept
{
    touched = true;
    const auto& s = settings;
    StereoSample out;

    if (s.type == sampleType)
    {
        out = playSample();
    }
    else
    {
        const auto u = noiseSample (random, 0, s.type, s.colorCoefficient, s.colorRate, s.color);
        const auto v = noiseSample (random, 1, s.type, s.colorCoefficient, s.colorRate, s.color);
        const auto m = 0.5f * (u + v);
        out = { m + s.stereo * (u - m), m + s.stereo * (v - m) };

        if (s.type == metallicType)
            combWrite = (combWrite + 1) & 1023;
    }

    if (s.lowPassOn)
    {
        auto lowPass = [&s] (Channel& c, float x)
        {
            const auto t = x - c.low2;
            const auto b = s.lowA1 * c.low1 + s.lowA2 * t;
            const auto l = c.low2 + s.lowA2 * c.low1 + s.lowA3 * t;
            c.low1 = 2.0f * b - c.low1;
            c.low2 = 2.0f * l - c.low2;
            return l;
        };
        out.left = lowPass (channels[0], out.left);
        out.right = lowPass (channels[1], out.right);
    }

    return out;
}

inline VoiceNoise::StereoSample VoiceNoise::renderGeiger (float envelope, uint32_t& xorshift) noexcept
{
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    const auto& s = settings;

    geigerCountdown -= 1.0;
    if (geigerCountdown <= 0.0 && s.geigerLevel > 0.0f)
        startClick (xorshift);

    const auto u = xorshiftUnit (xorshift);
    const auto x = (std::sin (geigerPhase) * s.geigerToneWeight + (2.0f * u - 1.0f) * 0.75f) * geigerEnvelope * geigerAmplitude;
    geigerPhase += geigerIncrement;
    if (geigerPhase > twoPi)
        geigerPhase -= twoPi;
    geigerEnvelope *= s.geigerDecay;

    const auto click = x * (s.geigerFollowsEnv ? envelope : 1.0f) * s.geigerLoudness;
    return { click * geigerLeft, click * geigerRight };
}

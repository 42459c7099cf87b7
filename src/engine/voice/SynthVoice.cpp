#include "engine/voice/SynthVoice.h"
#include "engine/voice/VoiceArena.h"
#include "engine/voice/PhaseGrid.h"

#include "engine/CachePrefetch.h"
#include "engine/CpuFeatures.h"
#include "engine/EngineState.h"
#include "engine/ModDestination.h"
#include "engine/NoteExpression.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/ModShape.h"
#include "engine/tables/MultiData.h"
#include "engine/tables/SampleData.h"
#include "engine/voice/InlineDraws.h"
#include "engine/voice/SynthSound.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

namespace
{
    // Shared by every processor instance in the process: the note stamps order the notes of
    // one processor's voices, whatever the other processors play.
    std::atomic<int64_t> noteCounter { 0 };

    // The notes a voice without its processor's count (EngineState::notesStarted) started:
    // a voice on its own in a test rig.
    int64_t ownNotesStarted = 0;

    constexpr float synthVoiceMaxUnitFloat = 0.99999988f;

    float synthVoiceUnitFloat (juce::Random& r) noexcept { return juce::jmin (r.nextFloat(), synthVoiceMaxUnitFloat); }

    double synthVoiceFrac (double x) noexcept
    {
        const auto f = x - std::floor (x);
        return f >= 1.0 ? 0.0 : f;
    }
}

SynthVoice::SynthVoice (const VoiceParamRefs& p, const EngineState& e)
    : filters (p, e), oscBank (p, e, matrix, random, { noiseOutput, mixer.subOutput, filters.lastOutputs() }), noise (p, e),
      params (p), engine (e)
{
    mixer.prepare (44100.0);
    // A fixed seed until the processor gives each voice its own (at prepare and at each
    // state load): a render never depends on the clock.
    setRandomSeed (defaultRandomSeed);
}

SynthVoice::~SynthVoice() = default;

namespace
{
    // Each voice's memory starts with a line that says where it came from: what delete does
    // with it.
    constexpr size_t voiceTagBytes = 64;
    constexpr uint64_t voiceFromHeap = 0x7061656865636976ull, voiceInArena = 0x616e657261636976ull;

    void* taggedVoice (void* block, uint64_t tag) noexcept
    {
        *static_cast<uint64_t*> (block) = tag;
        return static_cast<char*> (block) + voiceTagBytes;
    }
}

void* SynthVoice::operator new (size_t bytes)
{
    return taggedVoice (::operator new (bytes + voiceTagBytes), voiceFromHeap);
}

void* SynthVoice::operator new (size_t bytes, VoiceArena& arena)
{
    if (auto* slot = arena.take (bytes + voiceTagBytes))
        return taggedVoice (slot, voiceInArena);
    return SynthVoice::operator new (bytes);
}

void SynthVoice::operator delete (void* p) noexcept
{
    if (p == nullptr)
        return;
    auto* block = static_cast<char*> (p) - voiceTagBytes;
    if (*reinterpret_cast<const uint64_t*> (block) == voiceFromHeap)
        ::operator delete (block);
}

void SynthVoice::operator delete (void* p, VoiceArena&) noexcept
{
    SynthVoice::operator delete (p);
}

size_t SynthVoice::arenaSlotBytes() noexcept
{
    return sizeof (SynthVoice) + voiceTagBytes;
}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return playsSound (sound);
}

bool SynthVoice::playsSound (const juce::SynthesiserSound* sound) noexcept
{
    // The exact type is one comparison, and only another type pays for the cast.
    if (sound != nullptr && typeid (*sound) == typeid (SynthSound))
        return true;
    return dynamic_cast<const SynthSound*> (sound) != nullptr;
}

void SynthVoice::prepare (double newSampleRate)
{
    Decimator::prepareTables();
    sampleRate = newSampleRate;

    envelopes.prepare (newSampleRate);
    mixer.prepare (newSampleRate);

    filters.prepare (newSampleRate);

    oscBank.prepare (newSampleRate);
}

//==============================================================================
float SynthVoice::curveVelocity (float v) const noexcept
{
    v = juce::jlimit (0.0f, 1.0f, v);

    if (const auto* table = engine.velocityCurve)
    {
        const auto x = 128.0f * v;
        const auto i = juce::jmin ((int) std::floor (x), 127);
        v = table[i] + (table[i + 1] - table[i]) * (x - (float) i);
    }

    return shapeCurve (v, -params.veloCurve.raw());
}

void SynthVoice::startNote (int midiNote, float newVelocity, juce::SynthesiserSound*, int pitchWheel)
{
    played.velocity = newVelocity;
    played.note = midiNote;
    released = false;

    // The plain path skips no reset: all the state a note start clears counts as touched.
    if (VoicePath::plain) [[unlikely]]
        markAllTouched();

    // The voice's generator (seeded by setRandomSeed) stirs the clicks' and the noise
    // start's state: a render from the same seeds repeats them.
    const auto entropy = (uint32_t) random.nextInt();
    const auto h = (uint32_t) midiNote * 0x9E37u + entropy * 0x9E3779B1u;
    auto s = h == xorshift ? 0x9E3779B9u : (xorshift ^ h);
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    xorshift = s;
    const auto firstClickSamples = (double) (s >> 8) * (1.0 / 16777216.0) * 0.05 * getSampleRate();

    played.curvedVelocity = curveVelocity (newVelocity);
    modulation.startGlide (params, engine, played.note);

    played.channel = 1;
    for (int c = 1; c <= 16; ++c)
        if (isPlayingChannel (c))
        {
            played.channel = c;
            break;
        }

    mixer.restartOutputGain();
    played.releaseVelocity = 0.0f;
    modulation.startControllers (engine, played.channel);

    pitchWheelMoved (pitchWheel);
    sampleRate = getSampleRate();

    // One locked add per note for the stamp; the column goes round with the count of the
    // processor's notes, which restarts with its seeds.
    noteStamp = ++noteCounter;
    auto& notesStarted = engine.notesStarted != nullptr ? *engine.notesStarted : ownNotesStarted;
    const auto column = (int) (notesStarted++ & 7);
    std::array<float, 4> spreadRandoms;
    for (auto& q : spreadRandoms)
        q = synthVoiceUnitFloat (random) * 2.0f - 1.0f;
    modulation.startVoiceCtl (column, spreadRandoms);

    played.keyCurveValue = keyCurve ((float) midiNote);
    applyVoiceCtl();

    if (! envelopes.ampRunning())
    {
        oscBank.startFromSilence();

        filters.startFromIdle (ParamRead::on (params.fltOn));
        mixer.restDcBlockers();
    }

    modulation.startClock (synthVoiceUnitFloat (random));

    InlineDraws lfoDraws (random);
    VoiceLfos::Seeds lfoSeeds;
    for (auto& seed : lfoSeeds)
        seed = (uint32_t) lfoDraws.nextInt();
    lfoDraws.release();
    lfos.startNote (params, engine, lfoSeeds);

    // The envelopes no slot reads and that start from silence only log their attack: the
    // modulation step below starts the log with them.
    envelopes.startModEnvelopes (engine, modulation.sources());

    mixer.unprimeRamps();
    // Only the destinations the matrix wrote last are non-zero: clearing them clears the
    // sums and the mask without sweeping all of them (most of a voice's note-start cost).
    matrix.clear();
    updateModulation (0, blockStart);

    oscBank.start (played.note, played.velocity, noteStamp);

    mixer.restartSub();
    noiseOutput = 0.0f;
    const auto hasNoiseSample = engine.noiseSamples != nullptr && engine.noiseLength > 0 && ! engine.noiseIsCycle;
    const auto noiseStart = hasNoiseSample ? synthVoiceFrac (random.nextDouble() * modulatedValue (params.noiseRand) + modulatedValue (params.noiseStart))
                                           : 0.0;
    noise.start (noiseStart, firstClickSamples);

    updateEnvelopeSettings();

    envelopes.startAmp (engine.envelopeOptionB[0]);
    fadeOutCounter = -1;
    tailCounter = -1;
    quietSamples = 0;

    filters.envelopeOn();

    oscBank.clearZoneEnvelopes();
}

void SynthVoice::markAllTouched() noexcept
{
    noise.markTouched();
    oscBank.markTouched();
    filters.markTouched();
    matrix.clearEverySum();
}

void SynthVoice::prefetchNoteStart() const noexcept
{
    // The base class's note (its first line, and its last fields on the line before the
    // voice's own), the voice's note, its modulation state with the sources, the envelopes
    // and LFOs and the first words of the modulation mask, then the modulation sums and the
    // key map: the state every note start rewrites.
    CachePrefetch::bytes (this, 1);
    CachePrefetch::span (reinterpret_cast<const char*> (&fadeOutCounter) - 1, &envelopes);
    envelopes.prefetchNoteStart (engine);
    CachePrefetch::span (&envelopes + 1, &lfos);
    lfos.prefetchNoteStart();
    matrix.prefetchNoteStart();
    // The key map, up to the stages that follow it, which ask for their own.
    CachePrefetch::span (&matrix + 1, &filters);
    oscBank.prefetchNoteStart();

    // The noise and geiger start and the generator; the envelope settings and the ramps'
    // flags.
    noise.prefetchNoteStart();
    CachePrefetch::span (&noise + 1, reinterpret_cast<const char*> (this) + sizeof (SynthVoice));
    filters.prefetchNoteStart();
    mixer.prefetchNoteStart();
}

void SynthVoice::prefetchFirstRender() const noexcept
{
    // What the first block after a note start reads and writes beyond what the note start
    // touched: the oscillators' settings, their unison memos and ring primes, the read-outs
    // and the scope's next samples (while a read-out wants them), the noise settings, the
    // filters' cutoff ramps and history, the mixer's kept reads and memos, and the fade-in's
    // gains.
    oscBank.prefetchFirstRender();

    mixer.prefetchFirstRender();
    CachePrefetch::object (readOut.filterPeaks);
    CachePrefetch::object (noiseOutput);

    noise.prefetchFirstRender();

    filters.prefetchFirstRender();
    envelopes.prefetchFirstRender();
}

//==============================================================================
void SynthVoice::stopNote (float newVelocity, bool allowTailOff)
{
    catchUpSkippedEnvelopes();
    played.releaseVelocity = juce::jlimit (0.0f, 1.0f, newVelocity);

    if (! allowTailOff)
    {
        envelopes.cut();
        filters.envelopeCut();
        oscBank.cutZoneEnvelopes();
        tailCounter = -1;
        clearCurrentNote();
        return;
    }

    envelopes.release();
    filters.envelopeOff();

    oscBank.releaseZoneEnvelopes();

    released = true;
}

void SynthVoice::legatoNote (int midiNote, float newVelocity, bool glide, bool retrigger) noexcept
{
    catchUpSkippedEnvelopes();
    played.note = midiNote;
    played.curvedVelocity = curveVelocity (newVelocity);

    modulation.legatoGlide (params, midiNote, glide);

    played.releaseVelocity = 0.0f;

    if (retrigger || released)
    {
        modulation.restartClock();
        lfos.restartTriggered (params, random);

        envelopes.retrigger();
        filters.envelopeOn();
        fadeOutCounter = -1;
        tailCounter = -1;
    }
    else
    {
        envelopes.retriggerLegato (engine.envelopeOptionA);
    }

    released = false;
}

//==============================================================================
void SynthVoice::pitchWheelMoved (int value)
{
    modulation.pitchWheelMoved (params, engine, played.channel, value);
}

void SynthVoice::controllerMoved (int controller, int value)
{
    if (controller == 74)
        modulation.slideMoved ((float) value / 127.0f);
}

void SynthVoice::aftertouchChanged (int value)
{
    modulation.pressureMoved ((float) value / 127.0f);
}

void SynthVoice::channelPressureChanged (int value)
{
    aftertouchChanged (value);
}

float SynthVoice::currentPitchOffset() const noexcept
{
    return modulation.pitchOffset (engine);
}

float SynthVoice::keyCurve (float x) const noexcept
{
    const auto* t = engine.tuningTable;
    if (t == nullptr)
        return 0.0f;

    const auto a = juce::jlimit (0.0f, 127.0f, x);
    const auto i = (int) std::floor (a);
    return t[i] + (t[juce::jmin (i + 1, 127)] - t[i]) * (a - (float) i);
}

double SynthVoice::pitchToFrequency (float offset) const noexcept
{
    const auto glidePitch = modulation.glidePitch();
    const auto tuning = engine.retuneAtNoteOnOnly ? played.keyCurveValue : keyCurve (glidePitch);
    return engine.a4Hz * std::exp2 ((offset + glidePitch + currentPitchOffset() + tuning - 69.0) / 12.0);
}

VoiceOscBank::SetupInputs SynthVoice::oscInputs (std::array<float, 3> fmDepths) const noexcept
{
    VoiceOscBank::SetupInputs in;
    in.serial = setupSerial;
    const auto& ctl = modulation.ctlOffsets();
    in.modulationKept = modulation.kept();
    in.sampleRate = sampleRate;
    in.note = played.note;
    in.velocity = played.velocity;
    in.curvedVelocity = played.curvedVelocity;
    in.released = released;
    in.glidePitch = modulation.glidePitch();
    in.pitchOffset = currentPitchOffset();
    in.tuning = engine.retuneAtNoteOnOnly ? played.keyCurveValue : keyCurve (in.glidePitch);
    in.noteStamp = noteStamp;
    in.keyEnabled = keyMap.enabled;
    in.keyWarpOut = keyMap.warpOut;
    in.ctlTargets = ctl.targets;
    in.keyTranspose = keyMap.transpose;
    in.ctlPan = ctl.pan;
    in.ctlPitch = ctl.pitch;
    in.fmDepths = fmDepths;
    return in;
}

double SynthVoice::pitchToFrequency (float offset, PitchMemo& memo) const noexcept
{
    const auto glidePitch = modulation.glidePitch();
    const auto tuning = engine.retuneAtNoteOnOnly ? played.keyCurveValue : keyCurve (glidePitch);
    return engine.a4Hz * memo ((offset + glidePitch + currentPitchOffset() + tuning - 69.0) / 12.0, [] (double x) { return std::exp2 (x); });
}

float SynthVoice::applyModulation (float x, int d) const noexcept
{
    return matrix.applySum (x, d, engine);
}

//==============================================================================
// The envelope settings of the render's sub-block, from what the modulation step left.
void SynthVoice::readEnvelopeSettings() noexcept
{
    // The same settings again would leave the amplitude settings and the filter envelope as
    // they are: its rates come out the same, and a state they could move on from has moved.
    // The filter envelope's are read with the amplitude settings, kept with them.
    const auto ctlEnvTime = modulation.ctlOffsets().envTime;
    const auto envModRatio = modulation.envModRatio();
    if (! envelopes.setupAmp (envelopeInputs (ctlEnvTime * envModRatio), modulation.kept()))
        return;

    const auto a = ctlEnvTime * envModRatio;
    juce::ADSR::Parameters adsr;
    adsr.attack = juce::jmax (0.0f, modulatedValue (params.fltA) * a);
    adsr.decay = juce::jmax (0.0f, modulatedValue (params.fltD) * a);
    adsr.sustain = juce::jlimit (0.0f, 1.0f, modulatedValue (params.fltS));
    adsr.release = juce::jmax (0.0f, modulatedValue (params.fltR) * a);
    filters.setEnvelopeSettings (adsr);
}

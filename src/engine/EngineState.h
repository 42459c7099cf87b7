#pragma once

#include "engine/mod/ChaosAttractor.h"
#include "engine/mod/EnvelopeSettings.h"
#include "engine/mod/ModSlot.h"

#include <array>
#include <cstdint>
#include <vector>

class SpectralTransform;

class BuiltinTables;
class Wavetable;
class SampleData;
class MultiData;
class ShapeTable;
class LfoPathTable;
class VoiceCtl;
struct DrawSvfNode;
struct ModDestination;
struct NoteExpression;

/** The block's shared conditions, handed by the processor to all 64 voices.

    The processor owns exactly one; the block processing refreshes it before the voices
    render, the synthesiser writes the glide fields when it starts a note, and the voices
    only read it (but for the note count it points at). Every pointer in it stays valid for
    at least the block. [audio]
*/
struct EngineState
{
    static constexpr int numOscillators = 3;
    static constexpr int numLfos = 15;
    static constexpr int numEnvelopes = 15;
    static constexpr int numMacros = 8;
    static constexpr int numChannels = 16;
    static constexpr int maxSlicePoints = 128;

    /** The audio copy of one oscillator's slice settings. */
    struct SliceTable
    {
        int mode = 0;
        int playMode = 0;
        int rootNote = 60;
        int pointCount = 0;
        std::array<float, maxSlicePoints> points {};
    };

    const BuiltinTables* builtinTables = nullptr;
    std::array<const Wavetable*, numOscillators> userTables {};
    std::array<const SampleData*, numOscillators> samples {};
    std::array<SliceTable, numOscillators> slices {};
    std::array<const MultiData*, numOscillators> multis {};
    const std::vector<ModDestination>* modDestinations = nullptr;
    std::array<int, numMacros> macroDestinations { -1, -1, -1, -1, -1, -1, -1, -1 };

    std::array<const DrawSvfNode*, 2> drawSvfNodes {};
    int drawSvfVersion = 0;

    std::array<Mod::Slot, Mod::maxSlots> modSlots {};
    int modSlotCount = 0;

    const ShapeTable* lfoShapeTables = nullptr;
    const LfoPathTable* lfoPathTables = nullptr;

    /** The spectral oscillators' transform engine, shared by every voice of the engine:
        voices render one after another on the audio thread and each transform's result is
        read before the next one runs. Null gives each voice its own, built with it. */
    SpectralTransform* spectralTransform = nullptr;

    // The shared LFO clocks, per LFO, at the start of the block. The free clock runs on
    // by itself (or follows the host's song position); the mono clock restarts at the
    // first key of a block and is what mono and sequencer-following LFOs play.
    std::array<ChaosAttractor, numLfos> freeAttractors {};  ///< free clock's attractor
    std::array<ChaosAttractor, numLfos> monoAttractors {};  ///< mono clock's attractor
    std::array<int, numLfos> chaosSeeds {};                 ///< stamp of the mono attractor's last reset
    std::array<int64_t, numLfos> chaosVersions {};          ///< changes whenever both attractors are re-published

    int64_t blockCounter = 0;

    std::array<double, numLfos> freePhase {};       ///< 0..1
    std::array<double, numLfos> freeRateHz {};
    std::array<double, numLfos> monoPhase {};       ///< cycles since the last key; negative before it
    std::array<double, numLfos> monoRateHz {};
    std::array<double, numLfos> freeUnwrapped {};   ///< cycles run by the free clock, below 1e9
    std::array<uint32_t, numLfos> monoSeed {};      ///< sample-and-hold seed, one step per key

    double timeSinceLastKeySeconds = 0.0;   ///< the mono clock's time; negative before the key
    bool sequencerOn = false;

    const float* noiseSamples = nullptr;
    int noiseLength = 0;
    double noiseSampleRate = 44100.0;
    bool noiseIsCycle = true;

    std::array<bool, numLfos> lfoInUse {};

    double tempoBpm = 120.0;

    /** The 15 envelopes' settings as the parameters give them for this block, worked out
        once for all voices after the block's parameter values are taken, at the tempo
        beside them. A voice whose matrix modulates nothing reads its envelopes here instead
        of reading 10 parameters each. */
    std::array<EnvelopeSettings, numEnvelopes> envelopeSettings {};
    double envelopeSettingsTempo = -1.0;
    /** Goes up whenever envelopeSettings change (whoever writes them counts it): a voice
        that checked its logged envelope steps against one count needs no new check while
        the count stays. */
    uint32_t envelopeSettingsCount = 0;

    float modWheel = 0.0f;
    float aftertouch = 0.0f;
    float sequencerStepMod = 0.0f;

    int oversampling = 2;
    bool classic = false;
    bool noSmoothing = false;

    double a4Hz = 440.0;
    float envScale = 1.0f;
    float lfoRateScale = 1.0f;
    bool lfoRateAsRatio = false;

    const VoiceCtl* voiceControl = nullptr;
    /** The notes the voices started since the processor last seeded them (at prepare and at
        each state load): each note start takes the count as its column of the voice control
        and adds one, the voices' one write through this state. Null for voices on their own,
        which count for themselves. */
    int64_t* notesStarted = nullptr;

    bool retuneAtNoteOnOnly = false;
    bool mpeBendX = true;
    bool mpeOn = false;
    float mpeBendRange = 48.0f;

    std::array<float, numMacros> clipMacros { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };

    const NoteExpression* noteExpressions = nullptr; ///< 16 entries, one per channel
    int noteExpressionMode = 0;
    float globalBendSemitones = 0.0f;

    std::array<float, numChannels> slide {};
    std::array<float, numChannels> pressure {};

    const float* tuningTable = nullptr;

    const float* velocityCurve = nullptr;
    const float* noteCurve = nullptr;
    std::array<const float*, numOscillators> spectralFilters {};
    std::array<const float*, numOscillators> remapTables {};

    float* bus1Left = nullptr;
    float* bus1Right = nullptr;
    float* bus2Left = nullptr;
    float* bus2Right = nullptr;
    float* directLeft = nullptr;
    float* directRight = nullptr;

    int glideFromNote = -1;
    bool glide = false;

    std::array<bool, numEnvelopes> envelopeOptionA {};
    std::array<bool, numEnvelopes> envelopeOptionB {};
};

#pragma once

#include "plugin/state/PatchPart.h"
#include "plugin/state/PatchState.h"
#include "engine/EngineState.h"
#include "engine/voice/VoiceCtl.h"
#include "plugin/rt/SpinFlag.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The engine's settings that are not host parameters: quality, A4, the classic and
    no-smoothing switches, the LFO rate option, MPE and note expression, the 15 envelope
    option masks and the voice-control record; and the two time scales the block reads.

    Each setting lives as an atomic the block reads and as a property of the patch state,
    written by the same setter. Properties beginning with "glb" survive preset loads
    (applyGlobals reads them back); restore() reads the engine options.
*/
class EngineSettings : public PatchPart
{
public:
    //==============================================================================
    // The part of the patch (PatchPart)
    void restorePart() override;

    /** The state tree and the lock that guards it against a host saving on its own thread. */
    EngineSettings (juce::AudioProcessorValueTreeState& state, PatchState& sharedState);

    //==============================================================================
    // Setters: each stores its clamped value into its atomic and then the state. [message]
    void setMpeEnabled (bool on);
    /** Clamped to 1..96 semitones. */
    void setMpeBendRange (int semitones);
    /** Clamped to 0..3. */
    void setNoteExpressionMode (int mode);
    /** Clamped to 0..2. */
    void setQuality (int quality);
    /** Clamped to 400..480 Hz; 440 Hz when not finite. */
    void setA4 (double hz);
    void setClassicMode (bool on);
    void setNoSmoothing (bool on);
    void setLfoRateOption (bool on);
    /** [message] Sets the parameter "lfoScale" to the scale clamped to 0.1..10. */
    void setLfoScale (float scale);
    /** [message] Hands the voices a voice-control record and stores its text under "voiceCtl". */
    void setVoiceControl (const VoiceCtl& record);
    /** [message] The stored voice-control record, the default one when none is stored. */
    VoiceCtl getVoiceControl() const;

    /** [message] Sets or clears bit (taken modulo 32) of envelope index's (0..14) option
        mask and stores "env<n>Opts" while the mask is not 0; other indices are ignored. */
    void setEnvelopeOption (int envelope, int bit, bool on);
    /** [any] True when the index is 0..14 and the bit (modulo 32) is set. */
    bool hasEnvelopeOption (int envelope, int bit) const noexcept;
    /** [message] Reads the 15 option masks from the state. */
    void restoreEnvelopeOptions();

    /** [message] Reads the engine options and the voice control from the state, moving the
        time scales older patches kept as properties into their parameters. */
    void restore();
    /** [message] Reads MPE, its bend range and the note-expression mode from the state. */
    void applyGlobals();

    //==============================================================================
    // Getters. [any]
    int getQuality() const noexcept { return engQuality.load(); }
    double getA4() const noexcept { return engA4.load(); }
    bool isClassicMode() const noexcept { return engClassic.load (std::memory_order_relaxed); }
    bool isNoSmoothing() const noexcept { return engNoSmooth.load(); }
    /** True while LFO rates are shown and snapped as ratios. */
    bool isLfoRateOption() const noexcept { return engLfoRate.load(); }
    bool isMpeEnabled() const noexcept { return glbMpe.load (std::memory_order_relaxed); }
    int getMpeBendRange() const noexcept { return glbMpeRange.load(); }
    int getNoteExpressionMode() const noexcept { return glbNoteExp.load(); }
    /** The LFO time scale the last block used (a ratio while the rate option is on). */
    float getLfoScale() const noexcept { return lfoScaleValue.load (std::memory_order_relaxed); }

    //==============================================================================
    /** [audio] Keeps the block's envelope and LFO time scales. */
    void setBlockScales (float envScale, float lfoScale) noexcept;
    /** [audio] Writes the settings into what the voices read this block: the envelope
        options, MPE, quality, the switches, the time scales and the voice control (taken
        when one try of its flag succeeds, else last block's copy). */
    void publish (EngineState& engine) noexcept;

private:
    juce::AudioProcessorValueTreeState& apvts;
    PatchState& patchState;

    std::array<std::atomic<int>, 15> envelopeOptions {};

    std::atomic<bool> glbMpe { false };
    std::atomic<int> glbMpeRange { 48 };
    std::atomic<int> glbNoteExp { 0 };

    std::atomic<int> engQuality { 1 };
    std::atomic<double> engA4 { 440.0 };
    std::atomic<bool> engClassic { false }, engNoSmooth { false }, engLfoRate { false };
    std::atomic<float> envScaleValue { 1.0f }, lfoScaleValue { 1.0f };

    VoiceCtl voiceControl, voiceControlAudio;
    SpinFlag voiceControlFlag;
    std::atomic<bool> voiceControlSet { false };

    /** Lets a test store a value no setter would, to see its readers clamp it. */
    friend struct EngineSettingsAccess;

    JUCE_DECLARE_NON_COPYABLE (EngineSettings)
};

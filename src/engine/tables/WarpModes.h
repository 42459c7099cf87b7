#pragma once

#include <array>

/*  The catalogue of the 99 warp modes of an oscillator's two warp slots.

    A mode's number is the stored value of the "Warp1Mode" and "Warp2Mode" parameters, so it
    doubles as its stable id. Each row says which stage carries the mode out and, for modes
    that read a modulation source, which source its name shows. The display names, the
    shaper set and the dispatch tests are all derived from this one table.
*/

/** Mode numbers the processing code names. */
namespace WarpMode
{
inline constexpr int off = 0;
inline constexpr int sync = 1;
inline constexpr int syncWindow = 2;
inline constexpr int bendUp = 3;
inline constexpr int bendDown = 4;
inline constexpr int bendUpDown = 5;
inline constexpr int pwm = 6;
inline constexpr int asymUp = 7;
inline constexpr int asymDown = 8;
inline constexpr int flip = 9;
inline constexpr int mirror = 10;
inline constexpr int quantize = 11;
inline constexpr int pdOtherOsc = 12;
inline constexpr int amOtherOsc = 13;
inline constexpr int rmOtherOsc = 14;
inline constexpr int softClip = 15;
inline constexpr int rectify = 16;
inline constexpr int sineFold = 17;
inline constexpr int downsample = 18;
inline constexpr int bitcrush = 19;
inline constexpr int lowPass = 20;
inline constexpr int highPass = 21;
inline constexpr int asymUpDown = 22;
inline constexpr int remap1 = 23;
inline constexpr int remap4 = 26;
inline constexpr int oddEven = 27;
inline constexpr int tube = 28;
inline constexpr int hardClip = 29;
inline constexpr int diode1 = 30;
inline constexpr int diode2 = 31;
inline constexpr int linearFold = 32;
inline constexpr int zeroSquare = 33;
inline constexpr int asym = 34;
inline constexpr int sineShaper = 35;
inline constexpr int stompBox = 36;
inline constexpr int tapeSat = 37;
inline constexpr int softSat = 38;
inline constexpr int fmFirst = 39;   ///< FM (source 0) .. FM (source 5): 39..44
inline constexpr int pdFirst = 45;   ///< PD (source 0) .. PD (Self): 45..51
inline constexpr int amFirst = 52;   ///< 52..57
inline constexpr int rmFirst = 58;   ///< 58..63
inline constexpr int mirrorInv = 64;
inline constexpr int spectralFirst = 65; ///< the 22 spectral modes: 65..86
inline constexpr int maskFirst = 87;     ///< 87..92
inline constexpr int vocFirst = 93;      ///< 93..98
inline constexpr int count = 99;

inline constexpr int numSources = 7;     ///< two other oscillators, noise, sub, two filters, self
} // namespace WarpMode

/** Which code carries a warp mode out. */
enum class WarpStage
{
    none,              ///< "Off"
    phase,             ///< bends the phase before the table read
    wave,              ///< reshapes the sample after the table read
    phaseAndWave,      ///< both of the above
    render,            ///< the oscillator render itself (FM, Odd/Even)
    spectral,          ///< the spectral oscillator only
    renderAndSpectral  ///< the oscillator render and the spectral oscillator (Mask, Voc)
};

/** One row of the warp mode catalogue. */
struct WarpModeInfo
{
    int mode = 0;
    const char* name = "";            ///< full name, or the prefix for a source mode
    int source = -1;                  ///< source index shown in the name ("FM (B)"), -1 for none
    const char* genericName = nullptr; ///< name in the oscillator-independent list, when it differs
    WarpStage stage = WarpStage::none;
    bool shaper = false;              ///< a waveshaper with loudness tables and anti-aliasing
};

namespace WarpModes
{
/** All 99 rows in mode order. [any] */
const std::array<WarpModeInfo, WarpMode::count>& catalogue() noexcept;

/** The row of a mode; the mode is clamped to 0..98. [any] */
const WarpModeInfo& info (int mode) noexcept;

/** True for the 13 waveshaper modes (15, 17 and 28..38). [any] */
bool isShaper (int mode) noexcept;

/** True when `applyPhaseWarp` changes the phase for this mode. [any] */
bool bendsPhase (int mode) noexcept;

/** True when `applyWaveWarp` changes the sample for this mode. [any] */
bool shapesWave (int mode) noexcept;
} // namespace WarpModes

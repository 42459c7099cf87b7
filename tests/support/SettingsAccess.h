#pragma once

#include "plugin/settings/EngineSettings.h"
#include "plugin/settings/MidiMapState.h"
#include "plugin/settings/TuningState.h"

/** The settings owners' internals, for tests that put a value in place no service would
    (an out-of-range quality, a mapping without a file, a table without a tuning file). */
struct EngineSettingsAccess
{
    static std::atomic<int>& quality (EngineSettings& s) noexcept { return s.engQuality; }
    static bool hasVoiceControl (const EngineSettings& s) noexcept { return s.voiceControlSet.load(); }
};

struct TuningStateAccess
{
    static std::array<float, 128>& table (TuningState& t, int half) noexcept { return t.tuningTables[(size_t) half]; }
    static std::atomic<int>& tableIndex (TuningState& t) noexcept { return t.tuningTableIndex; }
};

struct MidiMapStateAccess
{
    static std::atomic<int>& entry (MidiMapState& m, int cc) noexcept { return m.ccMap[(size_t) cc]; }
    static std::atomic<int>& learnTarget (MidiMapState& m) noexcept { return m.midiLearnTarget; }
    static std::atomic<bool>& learnedMark (MidiMapState& m) noexcept { return m.midiMapDirty; }
};

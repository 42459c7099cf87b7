#pragma once

#include <array>
#include <cstdint>

struct EngineMonitor;

/** What a voice's read-outs keep between blocks: what its monitor slot last showed, whether
    it has something new to show, and the filters' peaks since the read-outs last took them.
    A plain value the voice owns; the voice's render and the processor's read-outs, both on
    the audio thread, read and write it. */
struct VoiceReadOut
{
    bool shownSilent = false;  ///< the read-outs of this voice's slot last showed it silent
    /** Per oscillator i, bit i: the slot's playhead, zone and grains last showed nothing; bit
        3 + i: its grains did. Valid for shownSlot of shownMonitor only. */
    uint8_t shownBlank = 0;
    int shownSlot = -1;
    const EngineMonitor* shownMonitor = nullptr;
    /** Whether the read-outs have something of this voice to show: set by every render and
        kept while the voice sounds; cleared by the read-outs that show it silent, which then
        pass over it until it renders again. True at first, so that every slot is read once. */
    bool pending = true;
    std::array<float, 2> filterPeaks {};  ///< the voice filters' peak levels, taken (and zeroed) by the read-outs
};

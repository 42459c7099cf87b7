#pragma once

#include "sequencer/arp/ArpPattern.h"
#include "sequencer/arp/ArpRates.h"

/** The settings of the arpeggiator's slots, their per-block modulation and their "SLOT"
    tree form. Plain values: the bank's owner edits them on the message thread, the engine
    works on its own copy.
*/
namespace ArpAdv
{
    /** The settings of one slot; the comments give the range a "SLOT" reader keeps. */
    struct SlotParams
    {
        int shape = 0;             ///< mode 0..18 (18 "Pattern")
        bool bpm = true;           ///< rate is a rate-table row (true) or hz (false)
        int rate = defaultRate;    ///< 0..26
        float hz = 10.0f;          ///< 1..10000 steps per second
        bool trip = false;         ///< triplet rows allowed
        bool dot = false;          ///< dotted rows allowed
        int rshape = 0;            ///< range shape 0..17: order of the transposed rows
        int shift = 0;             ///< semitones between rows, -48..48
        int range = 0;             ///< extra rows, 0..16
        bool latch = false;
        bool thru = false;
        int offset = 0;            ///< -12..12
        int repeats = 0;           ///< cycles before stopping, 0 forever, 0..128
        float gate = 1.0f;         ///< 0..2
        float chance = 1.0f;       ///< as stored
        bool pre = false;          ///< a skipped step keeps its place
        bool rtLaunch = true;
        bool rtRate = false;
        bool rtNote = false;
        bool rtFirst = false;
        int rtRateIdx = 2;         ///< 0..8, into legacyRateBeats
        bool velOn = false;
        bool velRetrig = false;
        float velDecay = 0.5f;     ///< as stored
        float velTarget = 0.0f;    ///< fraction of 127, as stored
        int transp = 0;            ///< -48..48

        /** [any] Length of the rate row in beats. */
        double stepBeats() const noexcept;
        /** [any] Moves a row that trip and dot forbid to the nearest allowed one. */
        void snapRate() noexcept;
        /** [message] Name of the slot's mode. */
        juce::String modeName() const;

        bool operator== (const SlotParams&) const = default;
    };

    /** The 12 slots' settings. */
    struct Bank
    {
        std::array<SlotParams, numSlots> slots {};

        /** [any] Every slot back to the defaults. */
        void initDefaults() noexcept { slots.fill (SlotParams {}); }

        SlotParams& operator[] (int i) noexcept { return slots[(size_t) juce::jlimit (0, numSlots - 1, i)]; }
        const SlotParams& operator[] (int i) const noexcept { return slots[(size_t) juce::jlimit (0, numSlots - 1, i)]; }

        bool operator== (const Bank&) const = default;
    };

    /** The 13 modulation values (each -1..1) applied to the current slot every block. */
    struct SlotMods
    {
        float latch = 0, thru = 0, shape = 0, rate = 0, rshape = 0, shift = 0, range = 0,
              offset = 0, repeats = 0, gate = 0, chance = 0, decay = 0, target = 0;
    };

    /** [audio] The settings with the modulation applied (the stored settings stay). */
    SlotParams applySlotModulation (const SlotParams& slot, const SlotMods& mods) noexcept;

    /** [message] Writes the slot's 27 properties (name first) into an existing tree. */
    void slotToTree (const SlotParams& slot, const juce::String& name, juce::ValueTree& tree);

    /** [message] Reads a slot's settings; never fails, the type is not checked. */
    SlotParams slotFromTree (const juce::ValueTree& tree);

    /** [message] A property as int, float or bool, or the fallback when absent. */
    int getIntProperty (const juce::ValueTree& tree, const char* name, int fallback);
    float getFloatProperty (const juce::ValueTree& tree, const char* name, float fallback);
    bool getBoolProperty (const juce::ValueTree& tree, const char* name, bool fallback);
}

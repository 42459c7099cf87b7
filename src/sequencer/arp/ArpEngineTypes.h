#pragma once

#include "engine/NoteExpression.h"
#include "sequencer/arp/ArpOrder.h"
#include "sequencer/arp/ArpSlots.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** The records the arpeggiator engine reads per block, keeps and publishes. */
namespace ArpAdv
{
    /** The host transport one block of the arpeggiator sees. */
    struct Transport
    {
        double bpm = 120.0;
        double ppqPosition = 0.0;   ///< beats at the block start
        bool isPlaying = false;
        double swing = 0.0;         ///< 0..0.75, shared with the step sequencer
    };

    /** The per-block switches of the arpeggiator. */
    struct EngineInput
    {
        bool on = false;
        int launchQuant = defaultLaunchQuant;   ///< into launchQuantBeats
        SlotMods mods;
    };

    /** One MIDI channel's expression output: active, slide, gain, X, Y, Z. */
    using ChannelOutput = NoteExpression;

    /** A (note, velocity) pair of the held and latched lists. */
    struct HeldNote
    {
        int note = 0;
        int velocity = 0;
    };

    /** A fixed-capacity list of held notes in arrival order. */
    struct NoteList
    {
        std::array<HeldNote, maxHeldNotes> items {};
        int size = 0;

        void clear() noexcept { size = 0; }
        const HeldNote& operator[] (int i) const noexcept { return items[(size_t) i]; }
        const HeldNote* begin() const noexcept { return items.data(); }
        const HeldNote* end() const noexcept { return items.data() + size; }
    };

    /** [any] Updates the velocity of the entry with this note, else appends it while the list
        has fewer than 64 entries, else ignores it. */
    void addOrUpdateHeldNote (NoteList& list, int note, int velocity) noexcept;

    /** A note the engine started and will end. */
    struct SoundingNote
    {
        int note = 0;
        int channel = 1;
        juce::int64 offTime = 0;
        int row = -1000;   ///< pattern row - 60, or -1000 for classic notes
    };

    /** A strummed note waiting for its start. */
    struct StrumNote
    {
        int note = 0, velocity = 0;
        double length = 0.0;   ///< samples
        juce::int64 start = 0;
        int row = 0;
    };

    /** What the engine shows the editor; every field is an atomic of its own. */
    struct Status
    {
        std::array<std::atomic<uint32_t>, 4> sounding {};
        std::atomic<int> currentSlot { 0 }, pendingSlot { -1 };
        std::atomic<bool> playing { false };

        static constexpr int ringSize = 96;
        struct RingEntry
        {
            std::atomic<int> note { -1 }, velocity { 0 };
            std::atomic<float> start { -100.0f }, length { 0.0f };
        };
        std::array<RingEntry, ringSize> ring;
        std::atomic<int> ringIndex { 0 };

        std::atomic<double> engineTime { 0.0 };
        std::atomic<double> patternPlayhead { -1.0 };
        std::atomic<juce::int64> rowLights { 0 };
        std::array<std::atomic<uint32_t>, 4> heldKeys {};
    };
}

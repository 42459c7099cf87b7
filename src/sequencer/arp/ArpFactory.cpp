/*
 * Turns small recipes into ready-made arpeggiator content. Pattern recipes either fill a 4-beat
 * grid through sixteenths, fed by an offset and a velocity function, or place their steps by hand,
 * and some then set play modes or add control-row notes. Bank recipes mostly compute a slot's
 * settings from its index and write just the fields they need, so they rely on starting from
 * default slots. The two lists hold the recipes as callables: a pattern or bank is built when its
 * entry's build runs, and factoryBankTree does that for a bank and converts the result to a value
 * tree.
 */
#include "sequencer/arp/ArpFactory.h"

namespace ArpAdv
{
    namespace
    {
        /** One sixteenth-note step for i = 0..15, at 0.25 i, on the offset offsetOf (i). */
        Pattern sixteenths (const juce::String& name, double lengthBeats, const std::function<int (int)>& offsetOf,
                            const std::function<float (int)>& velocityOf)
        {
            // Sixteen steps 0.25 beats apart fill the 4 beats exactly: i = 5 starts at 1.25, i =
            // 15 at 3.75. A lengthBeats below 0.25 leaves a gap before the next step.
            auto pattern = makePattern (name, 4.0);
            for (int i = 0; i < 16; ++i)
                addPatternSteps (pattern, { { 0.25 * i, offsetOf (i) } }, lengthBeats, velocityOf (i));
            return pattern;
        }

        /** An offset list repeated by i mod its size. */
        std::function<int (int)> cycle (std::vector<int> offsets)
        {
            // The list must not be empty, because its size is the divisor. The lambda owns the
            // moved list, so it stays valid after this call returns. With 4 offsets, i = 6 picks
            // entry 2.
            return [offsets = std::move (offsets)] (int i) { return offsets[(size_t) i % offsets.size()]; };
        }

        std::function<float (int)> constant (float velocity)
        {
            return [velocity] (int) { return velocity; };
        }

        //==============================================================================
        Pattern wideLeaps()
        {
            // Beat 2.0 is listed twice, with offsets 8 and 4, so two steps start together there.
            // Negative offsets go below the base row: -5 becomes row 55.
            auto pattern = makePattern ("Wide Leaps", 4.0);
            addPatternSteps (pattern, { { 0.0, -5 }, { 0.5, -2 }, { 1.0, 3 }, { 1.5, 7 }, { 2.0, 8 }, { 2.0, 4 }, { 2.5, 4 }, { 3.0, 5 }, { 3.5, 7 } },
                             0.25, 100.0f);
            return pattern;
        }

        Pattern bassPulse()
        {
            auto pattern = sixteenths ("Bass Pulse", 0.18, cycle ({ 0, 0, -3, 0, 0, 3, 0, -3 }),
                                       [] (int i) { return i % 4 == 0 ? 120.0f : 80.0f; });
            // This overload takes the row first and an end beat, not a length. Each accent is 0.25
            // beats long and covers one sixteenth, i = 0 and i = 8.
            pattern.addNote (accentRow, 0.0, 0.25, 100.0f);
            pattern.addNote (accentRow, 2.0, 2.25, 100.0f);
            return pattern;
        }

        Pattern tranceGate()
        {
            auto pattern = makePattern ("Trance Gate", 4.0);
            // Mode 2 sets only bit 1, every held note at once, so all steps can stay on offset 0
            // and the pattern is made by rhythm alone.
            pattern.stepMode = 2;
            std::vector<std::pair<double, int>> steps;
            for (const auto t : { 0.0, 0.5, 0.75, 1.25, 1.5, 2.0, 2.5, 2.75, 3.25, 3.5 })
                steps.push_back ({ t, 0 });
            addPatternSteps (pattern, steps, 0.2, 100.0f);
            for (int beat = 0; beat < 4; ++beat)
                pattern.addNote (accentRow, beat, beat + 0.25, 100.0f);
            return pattern;
        }

        Pattern strumChords()
        {
            auto pattern = makePattern ("Strum Chords", 8.0);
            pattern.stepMode = 2;
            // Steps 2 beats apart that last 1.75 leave a quarter-beat gap before the next chord.
            // The strum note below spans all 8 beats and so lies over each of the four steps.
            addPatternSteps (pattern, { { 0.0, 0 }, { 2.0, 1 }, { 4.0, -1 }, { 6.0, 0 } }, 1.75, 100.0f);
            pattern.addNote (strumRow, 0.0, 8.0, 100.0f);
            return pattern;
        }

        Pattern tripletRoll()
        {
            auto pattern = makePattern ("Triplet Roll", 2.0);
            // Twelve steps of 1/6 beat fill the 2 beats. For i = 7 the start is 7/6, the offset 1
            // and the velocity 80; offset 0 comes every half beat with 110.
            for (int i = 0; i < 12; ++i)
                addPatternSteps (pattern, { { i / 6.0, i % 3 } }, 1.0 / 6.0, i % 3 == 0 ? 110.0f : 80.0f);
            return pattern;
        }

        //==============================================================================
        // Bank recipes: slot i is slot number i + 1.

        void basics (Bank& bank, juce::StringArray&)
        {
            // The shape numbers skip 7, 9, 12 and 14 to 16, so they are listed rather than
            // computed from i.
            constexpr std::array<int, numSlots> shapes { 0, 1, 2, 3, 4, 5, 6, 8, 10, 11, 13, 17 };
            for (int i = 0; i < numSlots; ++i)
                bank[i].shape = shapes[(size_t) i];
        }

        void octaves (Bank& bank, juce::StringArray&)
        {
            for (int i = 0; i < numSlots; ++i)
            {
                auto& s = bank[i];
                // The different periods keep the slots distinct. For i = 7: 7 % 6 = 1 gives shape
                // 0, odd gives rshape 2, range is 1 + 1 = 2, and the second half shifts by -12.
                s.shape = (i % 6) < 3 ? 0 : 2;
                s.rshape = i % 2 == 0 ? 0 : 2;
                s.range = 1 + i % 3;
                s.shift = i < 6 ? 12 : -12;
            }
        }

        void gatedChords (Bank& bank, juce::StringArray&)
        {
            constexpr std::array<float, numSlots> gates { 0.5f, 0.3f, 0.7f, 0.9f, 0.5f, 0.2f, 0.5f, 1.0f, 0.25f, 0.6f, 0.4f, 0.8f };
            constexpr std::array<int, numSlots> noteValues { 5, 6, 6, 5, 4, 6, 7, 6, 5, 6, 6, 7 };

            for (int i = 0; i < numSlots; ++i)
            {
                auto& s = bank[i];
                s.shape = chordMode;
                s.gate = gates[(size_t) i];
                s.chance = i < 8 ? 1.0f : 0.75f;
                s.dot = i == 3 || i == 9;
                s.trip = i == 6;

                // The factor 0.25 turns beats into bars of four beats. The triplet and dotted
                // factors go in before the rate lookup, so dot and trip must be set first: slot i
                // = 3 looks up 1.5 times its plain length, i = 6 two thirds.
                const auto bars = legacyRateBeats[(size_t) noteValues[(size_t) i]] * (s.trip ? 2.0 / 3.0 : 1.0)
                                  * (s.dot ? 1.5 : 1.0) * 0.25;
                s.rate = nearestRate (bars, true, true);
            }
        }

        void randomFun (Bank& bank, juce::StringArray&)
        {
            // The lookup can give a negative index. The assertion catches that in debug builds,
            // while the test in the loop makes release builds use defaultRate instead.
            const auto thirtySecond = findRateByName ("1/32");
            jassert (thirtySecond >= 0);

            for (int i = 0; i < numSlots; ++i)
            {
                auto& s = bank[i];
                s.shape = firstRandomMode + i % 4;
                // One step ahead of shape in the same cycle of four, so the two always differ: i =
                // 3 gives firstRandomMode + 3 and firstRandomMode + 0.
                s.rshape = firstRandomMode + (i + 1) % 4;
                s.shift = 12;
                s.range = 1 + i % 2;
                s.chance = 0.6f + 0.1f * (float) (i % 4);
                s.rate = i % 3 == 0 && thirtySecond >= 0 ? thirtySecond : defaultRate;
            }
        }

        void trancePlucks (Bank& bank, juce::StringArray&)
        {
            for (int i = 0; i < numSlots; ++i)
            {
                auto& s = bank[i];
                s.shape = i % 2 == 0 ? 0 : 2;
                s.shift = 12;
                s.range = 1 + i % 3;
                s.gate = 0.45f;
                s.velOn = true;
                s.velRetrig = true;
                s.velDecay = 0.4f;
                s.velTarget = 0.35f;
                // Written to all slots, although rtRate is switched on only from i = 6 upwards.
                s.rtRateIdx = 3;
                s.rtRate = i >= 6;
                s.trip = i == 5 || i == 11;
            }
        }
    }

    //==============================================================================
    const std::vector<FactoryPattern>& factoryPatterns()
    {
        // Each name appears here and again inside its recipe; change both together, or the listed
        // name and the built pattern's name drift apart.
        static const std::vector<FactoryPattern> list {
            { "Init", initPattern },
            { "Up Down 8", [] { return sixteenths ("Up Down 8", 0.25, cycle ({ 0, 1, 2, 3, 4, 3, 2, 1 }), constant (100.0f)); } },
            { "Alberti", [] { return sixteenths ("Alberti", 0.25, cycle ({ 0, 2, 1, 2 }), [] (int i) { return i % 4 == 0 ? 115.0f : 85.0f; }); } },
            { "Wide Leaps", wideLeaps },
            { "Broken Octaves", [] { return sixteenths ("Broken Octaves", 0.2, cycle ({ 0, 3, 1, 4, 2, 5, 1, 4 }), constant (100.0f)); } },
            { "Bass Pulse", bassPulse },
            { "Trance Gate", tranceGate },
            { "Strum Chords", strumChords },
            { "Ghost Steps", []
              {
                  auto pattern = sixteenths ("Ghost Steps", 0.25, cycle ({ 0, 4, 1, 5, 2, 6, 3, 7 }), constant (100.0f));
                  pattern.wrap = 1;
                  return pattern;
              } },
            { "Triplet Roll", tripletRoll },
            { "Cascade Down", []
              {
                  auto pattern = sixteenths ("Cascade Down", 0.25, [] (int i) { return i % 8; }, constant (100.0f));
                  pattern.mode = 1;
                  return pattern;
              } },
            { "Random Steps", []
              {
                  // As 5 and 8 share no factor, each run of eight steps visits every offset from
                  // -2 to 5 once: -2, 3, 0, 5, 2, -1, 4, 1. The notes are therefore the same on
                  // every build.
                  auto pattern = sixteenths ("Random Steps", 0.25, [] (int i) { return (5 * i) % 8 - 2; }, constant (100.0f));
                  pattern.mode = 3;
                  pattern.time = 3;
                  return pattern;
              } },
        };

        return list;
    }

    const std::vector<FactoryBank>& factoryBanks()
    {
        static const std::vector<FactoryBank> list {
            { "Basics", basics },
            { "Octaves", octaves },
            { "Gated Chords", gatedChords },
            { "Random Fun", randomFun },
            { "Trance Plucks", trancePlucks },
        };

        return list;
    }

    juce::ValueTree factoryBankTree (const FactoryBank& bank)
    {
        // A fresh bank per call, so fields the recipe leaves alone hold their defaults and nothing
        // carries over from an earlier bank.
        Bank slots;
        juce::StringArray names;
        bank.build (slots, names);

        // The recipes leave the names alone; a name list they did fill is kept, padded to
        // one name per slot.
        while (names.size() < numSlots)
            names.add ({});

        juce::ValueTree tree ("TavrinArpBank");
        for (int i = 0; i < numSlots; ++i)
        {
            // A value tree is a handle to shared data, so what slotToTree writes into slot is what
            // the appended child holds. Children are added in slot order; null means no undo step.
            juce::ValueTree slot ("SLOT");
            slotToTree (slots[i], names[i], slot);
            tree.appendChild (slot, nullptr);
        }
        return tree;
    }
}

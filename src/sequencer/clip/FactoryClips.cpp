/*
 * Holds the built-in clips as code and groups them into banks. recipes() pairs a category and a
 * name with a function that composes the clip, and all() turns these into a cached list whose
 * build functions also sort the notes. find() looks a clip up by name and builds a new one, and
 * bankTree() does so for each slot of a bank before passing the clips to ClipAdv::bankToTree.
 * Names are the only link between banks and catalogue, so they must match exactly. Times are in
 * beats, four to a bar, and pitches are MIDI note numbers.
 */
#include "sequencer/clip/FactoryClips.h"

#include "sequencer/clip/ClipBankState.h"

namespace FactoryClips
{
    namespace
    {
        using ClipAdv::Clip;
        using ClipAdv::makeClip;
        using Chord = std::vector<int>;

        // Percussion notes of the General MIDI drum map.
        constexpr int kick = 36, snare = 38, clap = 39, closedHat = 42, openHat = 46;

        // The shared triads all lie between notes 56 and 67. The inversions keep the voices close
        // together: moving from cMaj to gOverB shifts them by 1, 2 and 0 semitones.
        Chord cMaj()      { return { 60, 64, 67 }; }
        Chord gOverB()    { return { 59, 62, 67 }; }
        Chord aMin()      { return { 57, 60, 64 }; }
        Chord fOverA()    { return { 57, 60, 65 }; }
        Chord eMinOverB() { return { 59, 64, 67 }; }
        Chord eOverGs()   { return { 56, 59, 64 }; }

        /** One chord per bar, each starting on its bar and lasting lengthBeats. */
        Clip chordPerBar (const char* name, const std::vector<Chord>& chords, double lengthBeats, float velocity)
        {
            // The number of chords sets the number of bars, so four chords give 16 beats. A length
            // of 4.0 makes neighbouring chords meet, while 3.75 leaves a quarter-beat gap before
            // the next bar.
            auto clip = makeClip (name, (int) chords.size());
            for (size_t k = 0; k < chords.size(); ++k)
                clip.addStrum (4.0 * (double) k, lengthBeats, chords[k], velocity, 0.0);
            return clip;
        }

        // Each triple is start, length and pitch, the pitch being a whole number held as a double
        // because the three share one array. All notes get the same velocity. Rests need no entry:
        // a start later than the previous end leaves one.
        Clip listClip (const char* name, int bars, const std::vector<std::array<double, 3>>& triples, float velocity)
        {
            auto clip = makeClip (name, bars);
            clip.addNotes (triples, velocity);
            return clip;
        }

        /** Sixteen notes: note i at stepBeats * i, its pitch the i-th entry of pitches. */
        Clip sixteenNotes (const char* name, int bars, double stepBeats, double lengthBeats, const std::array<int, 16>& pitches,
                           const std::function<float (int)>& velocityOf)
        {
            // The bar count is passed separately and has to suit the step: sixteen steps of 0.5
            // fill two bars, sixteen of 1.0 fill four. The pitch list must be complete, because
            // std::array sets entries left out to 0, which would play as note 0.
            auto clip = makeClip (name, bars);
            for (int i = 0; i < 16; ++i)
                clip.addNote (stepBeats * i, lengthBeats, pitches[(size_t) i], velocityOf (i));
            return clip;
        }

        // On a quarter-beat grid this accents the start of each beat: indices 0, 4, 8 and 12 of a
        // bar. On a half-beat grid the accent falls on every second beat.
        float accentEvery4 (int i, float accent, float other) { return i % 4 == 0 ? accent : other; }
        // On a half-beat grid the even indices are the beats and the odd ones the offbeats between
        // them.
        float evenOdd (int i, float even, float odd) { return i % 2 == 0 ? even : odd; }

        //==============================================================================
        Clip houseStabs()
        {
            auto clip = makeClip ("House Stabs", 2);
            // The added 0.5 puts each stab halfway through a beat, from 0.5 to 7.5. Four stabs
            // fill a bar, so i < 4 selects the first bar's chord.
            for (int i = 0; i < 8; ++i)
                clip.addStrum (i + 0.5, 0.25, i < 4 ? Chord { 60, 63, 67, 70 } : Chord { 58, 63, 65, 70 }, 104.0f, 0.0);
            return clip;
        }

        // Repeats one chord per bar on sixteen quarter-beat steps. Each lasts 0.19 of its 0.25
        // beats, and the remaining 0.06 is the silence that makes the gate audible. Step i = 5 of
        // bar k = 2 starts at 8 + 1.25 = 9.25.
        Clip tranceGate()
        {
            auto clip = makeClip ("Trance Gate", 4);
            const std::vector<Chord> chords { aMin(), fOverA(), cMaj(), gOverB() };
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < 16; ++i)
                    clip.addStrum (4.0 * k + 0.25 * i, 0.19, chords[(size_t) k], accentEvery4 (i, 110.0f, 88.0f), 0.0);
            return clip;
        }

        // The first three bars share one rhythm, and the last bar holds a single chord.
        Clip neoSoulNinths()
        {
            auto clip = makeClip ("Neo Soul 9ths", 4);
            const std::vector<Chord> chords { { 53, 57, 60, 64, 67 }, { 52, 55, 59, 62, 66 }, { 50, 53, 57, 60, 64 } };
            for (int k = 0; k < 3; ++k)
            {
                clip.addStrum (4.0 * k, 1.75, chords[(size_t) k], 96.0f, 0.0);
                // The second hit lasts 1.5 beats from 2.5 and so ends exactly on the next bar
                // line.
                clip.addStrum (4.0 * k + 2.5, 1.5, chords[(size_t) k], 80.0f, 0.0);
            }
            // Kept out of the loop because it fills the whole bar, from beat 12 to the clip's end
            // at 16.
            clip.addStrum (12.0, 4.0, { 48, 52, 55, 59, 62 }, 96.0f, 0.0);
            return clip;
        }

        // Plays one five-stroke bar pattern over four chords. The pattern is independent of the
        // chord size, which alternates between five and six notes.
        Clip strumPop()
        {
            auto clip = makeClip ("Strum Pop", 4);
            const std::vector<Chord> chords { { 48, 52, 55, 60, 64 }, { 43, 47, 50, 55, 59, 67 },
                                              { 45, 52, 57, 60, 64 }, { 41, 48, 53, 57, 60, 65 } };
            struct Stroke { double at, length; float velocity; double spread; };
            // Start times are relative to the bar. The two strokes at 1.5 and 3.5 are softer and
            // use a smaller spread than the other three.
            constexpr std::array<Stroke, 5> strokes { { { 0.0, 1.0, 100.0f, 0.02 }, { 1.5, 0.5, 74.0f, 0.015 }, { 2.0, 1.0, 96.0f, 0.02 },
                                                        { 3.0, 0.5, 90.0f, 0.02 }, { 3.5, 0.5, 72.0f, 0.015 } } };
            for (int k = 0; k < 4; ++k)
                for (const auto& s : strokes)
                    clip.addStrum (4.0 * k + s.at, s.length, chords[(size_t) k], s.velocity, s.spread);
            return clip;
        }

        // Alternates a bass note on each beat with a treble note half a beat later, over eight
        // beats. The two arrays run in parallel, one entry per beat, and the bass moves from 48/55
        // to 43/50 at the second bar.
        Clip folkPicking()
        {
            auto clip = makeClip ("Folk Picking", 2);
            constexpr std::array<int, 8> bass { 48, 55, 48, 55, 43, 50, 43, 50 };
            constexpr std::array<int, 8> treble { 64, 67, 64, 72, 62, 67, 62, 71 };
            for (int i = 0; i < 8; ++i)
            {
                // At 0.9 beats the bass note still sounds when the treble enters at 0.5, so the
                // two overlap.
                clip.addNote (i, 0.9, bass[(size_t) i], 96.0f);
                clip.addNote (i + 0.5, 0.45, treble[(size_t) i], 78.0f);
            }
            return clip;
        }

        // Two strokes per bar: one from 0 to 2, then a softer one from 2.5 to the bar line. The
        // spread of 0.03 is larger than any in strumPop.
        Clip balladStrum()
        {
            auto clip = makeClip ("Ballad Strum", 4);
            const std::vector<Chord> chords { { 45, 52, 57, 60, 64 }, { 41, 48, 53, 57, 60 }, { 48, 52, 55, 60, 64 }, { 43, 47, 50, 55, 59 } };
            for (int k = 0; k < 4; ++k)
            {
                clip.addStrum (4.0 * k, 2.0, chords[(size_t) k], 92.0f, 0.03);
                clip.addStrum (4.0 * k + 2.5, 1.5, chords[(size_t) k], 76.0f, 0.03);
            }
            return clip;
        }

        // Repeats one chord at a free list of start times. The bar count is not derived from that
        // list, so the caller must choose one that covers the last start plus the length: Brass
        // Stabs ends at 6.5 + 0.35 = 6.85, within its two bars.
        Clip chordAt (const char* name, int bars, const Chord& chord, std::initializer_list<double> starts, double lengthBeats,
                      float velocity, double spread)
        {
            auto clip = makeClip (name, bars);
            for (const auto t : starts)
                clip.addStrum (t, lengthBeats, chord, velocity, spread);
            return clip;
        }

        //==============================================================================
        Clip fourOnTheFloor()
        {
            auto clip = makeClip ("Four On The Floor", 1);
            // Kick on each beat, open hat halfway to the next.
            for (int j = 0; j < 4; ++j)
            {
                clip.addNote (j, 0.25, kick, 120.0f);
                clip.addNote (j + 0.5, 0.25, openHat, 90.0f);
            }
            // This loop begins again at beat 0 after notes up to 3.5 were added, so the notes are
            // not appended in time order; all() sorts them afterwards. The closed hat also sounds
            // on the offbeats, together with the open one.
            for (int k = 0; k < 8; ++k)
                clip.addNote (0.5 * k, 0.125, closedHat, 70.0f);
            clip.addNote (1.0, 0.25, clap, 110.0f);
            clip.addNote (3.0, 0.25, clap, 110.0f);
            return clip;
        }

        // Lays down each drum in its own loop, so the append order is by instrument and not by
        // time.
        Clip hipHopBeat()
        {
            auto clip = makeClip ("Hip Hop Beat", 2);
            // The second bar is not a copy of the first: relative to its bar line it has kicks at
            // 0, 0.75, 1.5 and 2.75, against 0, 0.75 and 2.5.
            for (const auto t : { 0.0, 0.75, 2.5, 4.0, 4.75, 5.5, 6.75 })
                clip.addNote (t, 0.25, kick, 118.0f);
            for (const auto t : { 1.0, 3.0, 5.0, 7.0 })
                clip.addNote (t, 0.25, snare, 112.0f);
            // Sixteen half-beat steps cover both bars, louder on the beat than between beats.
            for (int i = 0; i < 16; ++i)
                clip.addNote (0.5 * i, 0.2, closedHat, evenOdd (i, 84.0f, 64.0f));
            return clip;
        }

        // Sparse kicks and claps under a steady quarter-beat hi-hat, with a fast roll near the end
        // of each bar.
        Clip trapHats()
        {
            auto clip = makeClip ("Trap Hats", 2);
            clip.addNote (0.0, 0.5, kick, 120.0f);
            clip.addNote (2.75, 0.5, kick, 110.0f);
            clip.addNote (4.5, 0.5, kick, 116.0f);
            clip.addNote (2.0, 0.25, clap, 112.0f);
            clip.addNote (6.0, 0.25, clap, 112.0f);
            for (int i = 0; i < 32; ++i)
            {
                // Steps 14 and 30 lie at beats 3.5 and 7.5. A roll takes the place of the single
                // hat there, so the loop yields 30 + 8 = 38 hats.
                if (i == 14 || i == 30)
                {
                    // Four notes of 0.0625 beats fill the quarter-beat step exactly and grow
                    // louder: 70, 78, 86, 94. The last one of the first roll starts at 3.5 +
                    // 0.1875 = 3.6875.
                    for (int j = 0; j < 4; ++j)
                        clip.addNote (0.25 * i + 0.0625 * j, 0.0625, closedHat, 70.0f + 8.0f * (float) j);
                }
                else
                {
                    clip.addNote (0.25 * i, 0.125, closedHat, evenOdd (i, 90.0f, 66.0f));
                }
            }
            return clip;
        }

        // Kick and snare follow irregular lists of starts, while the hats keep a plain half-beat
        // grid.
        Clip breakbeat()
        {
            auto clip = makeClip ("Breakbeat", 2);
            for (const auto t : { 0.0, 2.5, 4.0, 4.5, 6.75 })
                clip.addNote (t, 0.25, kick, 118.0f);
            // The exact comparison holds because t comes unchanged from the same literal in the
            // list. It makes that one extra snare hit quieter than those on the beats.
            for (const auto t : { 1.0, 3.0, 3.75, 5.0, 7.0 })
                clip.addNote (t, 0.25, snare, t == 3.75 ? 80.0f : 112.0f);
            // The last step, at beat 7.5, opens the hat to lead back into the start when the clip
            // loops.
            for (int i = 0; i < 16; ++i)
                clip.addNote (0.5 * i, 0.2, i == 15 ? openHat : closedHat, 78.0f);
            return clip;
        }

        Clip rockBeat()
        {
            auto clip = makeClip ("Rock Beat", 1);
            clip.addNote (0.0, 0.25, kick, 120.0f);
            clip.addNote (2.0, 0.25, kick, 118.0f);
            // This offbeat kick is softer, so the kick on beat 2 remains the stronger of the pair.
            clip.addNote (2.5, 0.25, kick, 100.0f);
            clip.addNote (1.0, 0.25, snare, 116.0f);
            clip.addNote (3.0, 0.25, snare, 116.0f);
            for (int i = 0; i < 8; ++i)
                clip.addNote (0.5 * i, 0.25, closedHat, evenOdd (i, 92.0f, 72.0f));
            return clip;
        }

        //==============================================================================
        Clip rootEighths()
        {
            auto clip = makeClip ("Root Eighths", 4);
            // One root per bar, C, G, A and F, which are the roots of the chords in "Pop
            // I-V-vi-IV", so the two clips fit together.
            constexpr std::array<int, 4> roots { 36, 43, 45, 41 };
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 8; ++j)
                    clip.addNote (4.0 * k + 0.5 * j, 0.42, roots[(size_t) k], evenOdd (j, 104.0f, 88.0f));
            return clip;
        }

        // The root changes from 33 to 38 at the second bar, and odd steps play it an octave
        // higher: step 9 gives 38 + 12 = 50.
        Clip discoOctaves()
        {
            auto clip = makeClip ("Disco Octaves", 2);
            for (int i = 0; i < 16; ++i)
                clip.addNote (0.5 * i, 0.3, (i < 8 ? 33 : 38) + (i % 2 == 1 ? 12 : 0), evenOdd (i, 104.0f, 92.0f));
            return clip;
        }

        // The hits follow one another without gaps, at 0, 1.5, 2.5, 4, 5.5 and 6.5, with the last
        // ending at beat 8. Changing one length opens a gap or an overlap unless its neighbour
        // moves too.
        Clip powerChords()
        {
            auto clip = makeClip ("Power Chords", 2);
            struct Hit { double at, length; int root; };
            constexpr std::array<Hit, 6> hits { { { 0.0, 1.5, 40 }, { 1.5, 1.0, 43 }, { 2.5, 1.5, 45 },
                                                  { 4.0, 1.5, 40 }, { 5.5, 1.0, 48 }, { 6.5, 1.5, 47 } } };
            for (const auto& h : hits)
                clip.addStrum (h.at, h.length, { h.root, h.root + 7, h.root + 12 }, 110.0f, 0.01);
            return clip;
        }

        // Root and fifth on each quarter-beat step, held for 0.16 of 0.25 beats to keep them
        // short, with the accent on each beat.
        Clip palmMuteChug()
        {
            auto clip = makeClip ("Palm Mute Chug", 1);
            for (int i = 0; i < 16; ++i)
                clip.addStrum (0.25 * i, 0.16, { 40, 47 }, accentEvery4 (i, 118.0f, 90.0f), 0.0);
            return clip;
        }

        // Uses two hits per bar; the second ends at 3.5, which leaves half a beat of silence
        // before the next chord.
        Clip epComping()
        {
            auto clip = makeClip ("EP Comping", 4);
            const std::vector<Chord> chords { { 52, 59, 62, 67 }, { 50, 57, 60, 65 }, { 48, 55, 59, 64 }, { 50, 57, 60, 64 } };
            for (int k = 0; k < 4; ++k)
            {
                clip.addStrum (4.0 * k, 1.5, chords[(size_t) k], 90.0f, 0.0);
                clip.addStrum (4.0 * k + 2.5, 1.0, chords[(size_t) k], 76.0f, 0.0);
            }
            return clip;
        }

        // Written out hit by hit because the chord changes within the bar. The second bar repeats
        // the first one's rhythm four beats later: 0, 1.5, 2.75 become 4, 5.5, 6.75. The last hit
        // ends exactly at beat 8.
        Clip neoSoulKeys()
        {
            auto clip = makeClip ("Neo Soul Keys", 2);
            clip.addStrum (0.0, 0.75, { 57, 60, 64, 67 }, 88.0f, 0.0);
            clip.addStrum (1.5, 0.5, { 57, 60, 64, 67 }, 70.0f, 0.0);
            clip.addStrum (2.75, 1.25, { 55, 59, 62, 65 }, 84.0f, 0.0);
            clip.addStrum (4.0, 0.75, { 53, 57, 60, 64 }, 88.0f, 0.0);
            clip.addStrum (5.5, 0.5, { 53, 57, 60, 64 }, 70.0f, 0.0);
            clip.addStrum (6.75, 1.25, { 52, 55, 59, 62 }, 84.0f, 0.0);
            return clip;
        }

        // Eight short chords per bar, so i < 8 picks the first bar's triad. Each is held for 0.2
        // of a 0.5 step.
        Clip staccatoStrings()
        {
            auto clip = makeClip ("Staccato Strings", 2);
            for (int i = 0; i < 16; ++i)
                clip.addStrum (0.5 * i, 0.2, i < 8 ? aMin() : fOverA(), evenOdd (i, 104.0f, 84.0f), 0.0);
            return clip;
        }

        // Starts half a beat after each beat, leaving the beat itself free for a kick. The pitch
        // drops from 33 to 29 at the second bar.
        Clip offbeatBass()
        {
            auto clip = makeClip ("Offbeat Bass", 2);
            for (int i = 0; i < 8; ++i)
                clip.addNote (i + 0.5, 0.4, i < 4 ? 33 : 29, 108.0f);
            return clip;
        }

        // Thirty-two quarter-beat steps make two bars; the pitch changes at step 16, and the first
        // step of each beat is accented.
        Clip sixteenthPulse()
        {
            auto clip = makeClip ("16th Pulse", 2);
            for (int i = 0; i < 32; ++i)
                clip.addNote (0.25 * i, 0.2, i < 16 ? 33 : 31, accentEvery4 (i, 116.0f, 92.0f));
            return clip;
        }

        // The low note falls on the beat and its upper octave on the offbeat, all at one velocity,
        // so only the pitch gives the pulse.
        Clip octaveBounce()
        {
            auto clip = makeClip ("Octave Bounce", 1);
            for (int i = 0; i < 8; ++i)
                clip.addNote (0.5 * i, 0.4, i % 2 == 0 ? 36 : 48, 104.0f);
            return clip;
        }

        // Each note lasts its full bar and ends where the next begins, so the line has no rests.
        Clip longReese()
        {
            auto clip = makeClip ("Long Reese", 4);
            constexpr std::array<int, 4> roots { 33, 29, 36, 31 };
            for (int k = 0; k < 4; ++k)
                clip.addNote (4.0 * k, 4.0, roots[(size_t) k], 100.0f);
            return clip;
        }

        //==============================================================================
        /** The recipes in catalogue order. Each appends its notes exactly in the order
            written; the catalogue sorts the result (see all()). */
        std::vector<std::tuple<const char*, const char*, std::function<Clip()>>> recipes()
        {
            // Starts and lengths for the triplets of "Fanfare". Beats 0 and 2 are each split in
            // three, so the second group starts at 2, 7/3 and 8/3.
            constexpr double third = 1.0 / 3.0, twoThirds = 2.0 / 3.0, sevenThirds = 7.0 / 3.0, eightThirds = 8.0 / 3.0;

            // Nothing is composed here; the functions only run when a clip is built. Each name
            // appears twice, once as the key that find() compares and once inside the clip, and
            // both must be changed together.
            return {
                { "Chords", "Pop I-V-vi-IV", [] { return chordPerBar ("Pop I-V-vi-IV", { cMaj(), gOverB(), aMin(), fOverA() }, 4.0, 96.0f); } },
                { "Chords", "Sad vi-IV-I-V", [] { return chordPerBar ("Sad vi-IV-I-V", { aMin(), fOverA(), cMaj(), gOverB() }, 4.0, 96.0f); } },
                { "Chords", "Jazz ii-V-I", []
                  {
                      // Built by hand because its last chord lasts two bars, from beat 8 to 16,
                      // which chordPerBar cannot express.
                      auto clip = makeClip ("Jazz ii-V-I", 4);
                      clip.addStrum (0.0, 4.0, { 50, 60, 65, 69 }, 96.0f, 0.0);
                      clip.addStrum (4.0, 4.0, { 43, 59, 65, 69 }, 96.0f, 0.0);
                      clip.addStrum (8.0, 8.0, { 48, 59, 64, 67 }, 96.0f, 0.0);
                      return clip;
                  } },
                { "Chords", "Minor i-VI-III-VII", [] { return chordPerBar ("Minor i-VI-III-VII", { { 60, 63, 67 }, { 60, 63, 68 }, { 58, 63, 67 }, { 58, 62, 65 } }, 4.0, 96.0f); } },
                { "Chords", "Andalusian", [] { return chordPerBar ("Andalusian", { aMin(), gOverB(), fOverA(), eOverGs() }, 4.0, 96.0f); } },
                { "Chords", "House Stabs", houseStabs },
                { "Chords", "Trance Gate", tranceGate },
                { "Chords", "Neo Soul 9ths", neoSoulNinths },

                { "Melodies", "Pop Hook", [] { return listClip ("Pop Hook", 2, { { 0, 0.5, 72 }, { 0.5, 0.5, 74 }, { 1, 1, 76 }, { 2, 0.5, 74 }, { 2.5, 0.5, 72 }, { 3, 1, 67 },
                                                                                { 4, 0.5, 69 }, { 4.5, 0.5, 72 }, { 5, 1, 74 }, { 6, 0.5, 72 }, { 6.5, 0.5, 71 }, { 7, 1, 72 } }, 100.0f); } },
                { "Melodies", "Minor Melody", [] { return listClip ("Minor Melody", 2, { { 0, 1, 69 }, { 1, 0.5, 72 }, { 1.5, 0.5, 71 }, { 2, 1, 69 }, { 3, 1, 64 }, { 4, 0.75, 65 },
                                                                                        { 4.75, 0.25, 67 }, { 5, 1, 69 }, { 6, 0.5, 67 }, { 6.5, 0.5, 65 }, { 7, 1, 64 } }, 100.0f); } },
                { "Melodies", "Pentatonic Riff", [] { return listClip ("Pentatonic Riff", 1, { { 0, 0.25, 69 }, { 0.5, 0.25, 72 }, { 0.75, 0.25, 74 }, { 1.5, 0.25, 76 },
                                                                                              { 2, 0.5, 74 }, { 2.5, 0.25, 72 }, { 3, 0.5, 69 }, { 3.5, 0.5, 67 } }, 100.0f); } },
                { "Melodies", "Arp Melody", [] { return sixteenNotes ("Arp Melody", 2, 0.5, 0.45, { 69, 72, 76, 72, 69, 72, 76, 79, 65, 69, 72, 69, 67, 71, 74, 71 },
                                                                      [] (int i) { return evenOdd (i, 104.0f, 86.0f); }); } },
                { "Melodies", "Call & Response", [] { return listClip ("Call & Response", 2, { { 0, 0.5, 67 }, { 0.5, 0.5, 69 }, { 1, 0.5, 72 }, { 1.5, 1.5, 74 },
                                                                                              { 4, 0.5, 74 }, { 4.5, 0.5, 72 }, { 5, 0.5, 69 }, { 5.5, 1.5, 67 } }, 100.0f); } },

                { "Acoustic Guitar", "Strum Pop", strumPop },
                { "Acoustic Guitar", "Folk Picking", folkPicking },
                { "Acoustic Guitar", "Ballad Strum", balladStrum },

                { "Brass", "Brass Stabs", [] { return chordAt ("Brass Stabs", 2, { 60, 64, 67, 72 }, { 0.0, 1.5, 3.0, 4.0, 5.5, 6.5 }, 0.35, 112.0f, 0.0); } },
                { "Brass", "Fanfare", [=] { return listClip ("Fanfare", 2, { { 0, third, 67 }, { third, third, 67 }, { twoThirds, third, 67 }, { 1, 1, 72 }, { 2, third, 72 },
                                                                            { sevenThirds, third, 74 }, { eightThirds, third, 76 }, { 3, 2, 79 }, { 5, 1, 76 }, { 6, 2, 72 } }, 110.0f); } },
                { "Brass", "Swells", [] { return chordPerBar ("Swells", { cMaj(), aMin(), fOverA(), gOverB() }, 3.75, 70.0f); } },

                { "Choir", "Choir Pads", []
                  {
                      auto clip = makeClip ("Choir Pads", 8);
                      const std::vector<Chord> chords { { 57, 64, 69, 72 }, { 53, 60, 65, 69 }, { 48, 55, 64, 67 }, { 55, 62, 67, 71 } };
                      for (int k = 0; k < 4; ++k)
                          clip.addStrum (8.0 * k, 8.0, chords[(size_t) k], 80.0f, 0.0);
                      return clip;
                  } },
                { "Choir", "Ooh Chords", [] { return chordPerBar ("Ooh Chords", { aMin(), eMinOverB(), fOverA(), cMaj() }, 4.0, 76.0f); } },

                { "Drums", "Four On The Floor", fourOnTheFloor },
                { "Drums", "Hip Hop Beat", hipHopBeat },
                { "Drums", "Trap Hats", trapHats },
                { "Drums", "Breakbeat", breakbeat },
                { "Drums", "Rock Beat", rockBeat },

                { "Electric Bass", "Root Eighths", rootEighths },
                { "Electric Bass", "Walking Bass", [] { return sixteenNotes ("Walking Bass", 4, 1.0, 0.9, { 38, 41, 45, 48, 43, 47, 50, 49, 36, 40, 43, 45, 47, 45, 43, 42 },
                                                                            [] (int) { return 98.0f; }); } },
                { "Electric Bass", "Funk Bass", [] { return listClip ("Funk Bass", 2, { { 0, 0.25, 40 }, { 0.75, 0.25, 52 }, { 1, 0.25, 40 }, { 1.5, 0.25, 43 }, { 2, 0.25, 45 },
                                                                                      { 2.75, 0.25, 40 }, { 3.25, 0.25, 50 }, { 3.5, 0.5, 52 }, { 4, 0.25, 40 }, { 4.75, 0.25, 52 },
                                                                                      { 5, 0.5, 43 }, { 6, 0.25, 45 }, { 6.5, 0.25, 47 }, { 7, 0.25, 48 }, { 7.5, 0.5, 47 } }, 108.0f); } },
                { "Electric Bass", "Disco Octaves", discoOctaves },

                { "Electric Guitar", "Power Chords", powerChords },
                { "Electric Guitar", "Palm Mute Chug", palmMuteChug },
                { "Electric Guitar", "Funk Chops", [] { return chordAt ("Funk Chops", 1, { 62, 65, 69, 72 }, { 0.25, 0.75, 1.5, 2.25, 2.75, 3.5 }, 0.12, 100.0f, 0.008); } },

                { "Electric Piano", "EP Comping", epComping },
                { "Electric Piano", "Rhodes Ballad", [] { return chordPerBar ("Rhodes Ballad", { { 48, 55, 64, 67, 71 }, { 45, 55, 60, 64, 67 }, { 41, 53, 57, 64, 69 }, { 43, 53, 59, 62, 65 } }, 4.0, 84.0f); } },
                { "Electric Piano", "Neo Soul Keys", neoSoulKeys },

                { "Lead", "Synth Hook", [] { return listClip ("Synth Hook", 2, { { 0, 0.5, 76 }, { 0.5, 0.25, 79 }, { 0.75, 0.75, 81 }, { 1.5, 0.5, 79 }, { 2, 0.5, 76 }, { 2.5, 0.5, 74 },
                                                                                { 3, 1, 76 }, { 4, 0.5, 76 }, { 4.5, 0.25, 79 }, { 4.75, 0.75, 81 }, { 5.5, 0.5, 84 }, { 6, 2, 83 } }, 108.0f); } },
                { "Lead", "Trance Lead", [] { return sixteenNotes ("Trance Lead", 2, 0.5, 0.4, { 81, 81, 76, 81, 84, 83, 81, 76, 77, 77, 72, 77, 81, 79, 77, 76 },
                                                                  [] (int i) { return accentEvery4 (i, 112.0f, 94.0f); }); } },
                { "Lead", "Retro Lead", [] { return listClip ("Retro Lead", 2, { { 0, 0.75, 72 }, { 0.75, 0.75, 74 }, { 1.5, 0.5, 76 }, { 2, 1.5, 79 }, { 3.5, 0.5, 77 },
                                                                                { 4, 0.75, 76 }, { 4.75, 0.75, 74 }, { 5.5, 0.5, 72 }, { 6, 2, 74 } }, 104.0f); } },

                { "Strings", "String Pads", [] { return chordPerBar ("String Pads", { { 45, 57, 64, 69, 72 }, { 41, 57, 65, 69, 72 }, { 48, 55, 64, 67, 72 }, { 43, 55, 62, 67, 71 } }, 4.0, 78.0f); } },
                { "Strings", "Staccato Strings", staccatoStrings },
                { "Strings", "Pizzicato", [] { return sixteenNotes ("Pizzicato", 2, 0.5, 0.15, { 57, 64, 69, 64, 60, 64, 69, 72, 53, 60, 65, 60, 55, 62, 67, 71 },
                                                                [] (int) { return 96.0f; }); } },

                { "Synth Bass", "Offbeat Bass", offbeatBass },
                { "Synth Bass", "16th Pulse", sixteenthPulse },
                { "Synth Bass", "Octave Bounce", octaveBounce },
                { "Synth Bass", "Long Reese", longReese },

                { "Woodwinds", "Flute Melody", [] { return listClip ("Flute Melody", 2, { { 0, 1, 79 }, { 1, 0.5, 81 }, { 1.5, 0.5, 79 }, { 2, 1, 76 }, { 3, 1, 74 },
                                                                                        { 4, 0.5, 76 }, { 4.5, 0.5, 79 }, { 5, 1, 81 }, { 6, 2, 84 } }, 92.0f); } },
                { "Woodwinds", "Clarinet Line", [] { return listClip ("Clarinet Line", 2, { { 0, 0.5, 62 }, { 0.5, 0.5, 65 }, { 1, 0.5, 69 }, { 1.5, 0.5, 67 }, { 2, 1, 65 }, { 3, 1, 62 },
                                                                                          { 4, 0.5, 60 }, { 4.5, 0.5, 64 }, { 5, 0.5, 67 }, { 5.5, 0.5, 65 }, { 6, 2, 64 } }, 88.0f); } },
            };
        }
    }

    //==============================================================================
    const std::vector<Item>& all()
    {
        // Filled at the first call, which C++ makes thread-safe, and kept until the program ends,
        // so references to the list stay valid.
        static const std::vector<Item> items = []
        {
            std::vector<Item> list;
            // The temporary vector from recipes() lives only as long as this loop. The build
            // function therefore holds its own copy of the recipe rather than a reference.
            for (auto& [category, name, recipe] : recipes())
            {
                // The clip player finds a clip's notes by binary search over their starts, so
                // a clip leaves the catalogue in clip order, however its recipe appended them.
                list.push_back ({ category, name, [build = recipe]
                                  {
                                      // Each call composes a new clip, so a caller may change the
                                      // result without affecting the catalogue.
                                      auto clip = build();
                                      clip.sortNotes();
                                      return clip;
                                  } });
            }
            return list;
        }();

        return items;
    }

    ClipAdv::Clip find (const juce::String& name)
    {
        // A plain search in catalogue order that composes only the clip it finds. The cost lies in
        // comparing names, which is small for a list of this size.
        for (const auto& item : all())
            if (item.name == name)
                return item.build();

        // An unknown name is not reported as an error: the caller receives a default clip. A
        // misspelt name in banks() would therefore show up only as a default clip in its slot.
        return {};
    }

    const std::vector<Bank>& banks()
    {
        // Every bank lists twelve names, and the position in the list is the slot number. A clip
        // may appear in several banks, because only its name is stored here and each use builds
        // its own copy.
        static const std::vector<Bank> list {
            { "Starter Kit", { "Pop I-V-vi-IV", "Root Eighths", "Pop Hook", "Four On The Floor", "String Pads", "Synth Hook",
                               "EP Comping", "Offbeat Bass", "Strum Pop", "Hip Hop Beat", "Brass Stabs", "Flute Melody" } },
            { "Chord Progressions", { "Pop I-V-vi-IV", "Sad vi-IV-I-V", "Jazz ii-V-I", "Minor i-VI-III-VII", "Andalusian", "House Stabs",
                                      "Trance Gate", "Neo Soul 9ths", "Choir Pads", "Rhodes Ballad", "String Pads", "Swells" } },
            { "Melodies & Leads", { "Pop Hook", "Minor Melody", "Pentatonic Riff", "Arp Melody", "Call & Response", "Synth Hook",
                                    "Trance Lead", "Retro Lead", "Flute Melody", "Clarinet Line", "Fanfare", "Pizzicato" } },
            { "Bass Lines", { "Root Eighths", "Walking Bass", "Funk Bass", "Disco Octaves", "Offbeat Bass", "16th Pulse",
                              "Octave Bounce", "Long Reese", "Power Chords", "Palm Mute Chug", "", "" } },
            { "Drum Grooves", { "Four On The Floor", "Hip Hop Beat", "Trap Hats", "Breakbeat", "Rock Beat", "", "", "", "", "", "", "" } },
        };

        return list;
    }

    juce::ValueTree bankTree (const Bank& bank)
    {
        // The size of ClipArray decides how many names are read, so a bank's list must have at
        // least that many entries. Names without a match still fill their slots, with default
        // clips.
        ClipAdv::ClipArray clips;
        for (size_t i = 0; i < clips.size(); ++i)
            clips[i] = find (bank.clips[i]);

        return ClipAdv::bankToTree (clips);
    }
}

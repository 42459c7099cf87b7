/*
 * Builds a fresh list of drum records, each pairing a name, folder and sampler settings with a
 * function that renders the audio later. Building the list renders nothing. make fills the shared
 * fields; oneShot and loop add their folder root and settings, and voice wraps a numbered voice as
 * a one-shot. nonTonal then appends one-shots, drum loops and percussion loops in that order. The
 * generators own copies of what they need, so a record stays usable after the functions that built
 * it have returned.
 */
#include "factory/NonTonalSamples.h"

#include "factory/DrumLoop.h"
#include "factory/DrumVoices.h"

namespace FactorySamples
{
namespace
{
    // Both roots end in a slash because the group name is appended directly: "Non-Tonal/Digital
    // Drums/" plus "Kicks" gives "Non-Tonal/Digital Drums/Kicks".
    constexpr const char* drums = "Non-Tonal/Digital Drums/";
    constexpr const char* loops = "Non-Tonal/Digital Loops/";

    std::vector<Setting> oneShotSettings() { return { { "SmpLoopMode", 0.0f }, { "SmpStart", 0.0f } }; }

    std::vector<Setting> loopSettings()
    {
        // The loop points are fractions of the sample, so 0 and 1 fit a loop of any tempo or
        // length. The crossfade is 0 so that the end of the pattern is not blended into its first
        // hit.
        return { { "SmpLoopMode", 1.0f }, { "SmpStart", 0.0f }, { "SmpLoopStart", 0.0f },
                 { "SmpLoopEnd", 1.0f }, { "SmpXFade", 0.0f } };
    }

    // Fills what one-shots and loops share. settings and generate come by value and are moved into
    // the record, so a caller can hand over temporaries without copying them.
    Def make (const char* name, const juce::String& folder, std::vector<Setting> settings,
              std::function<std::vector<float>()> generate)
    {
        Def def;
        def.name = name;
        def.folder = folder;
        def.type = 1;
        def.settings = std::move (settings);
        def.seconds = 0.0;
        def.generate = std::move (generate);
        return def;
    }

    Def oneShot (const char* name, const char* group, std::function<std::vector<float>()> generate)
    {
        // The first operand has to be a juce::String, because two plain character pointers cannot
        // be added.
        return make (name, juce::String (drums) + group, oneShotSettings(), std::move (generate));
    }

    Def voice (const char* name, const char* group, int number)
    {
        // number is captured by value: the lambda runs after this function has returned, when the
        // parameter no longer exists.
        return oneShot (name, group, [number] { return DrumVoices::renderDrumVoice (number); });
    }

    Def loop (const char* name, const char* group, double bpm, double swing, std::vector<DrumLoopRow> rows)
    {
        // The recipe is assembled here and copied into the lambda with its rows, so each call
        // renders from the same unchanged data and two loops share nothing.
        DrumLoopRecipe recipe { bpm, 4, swing, std::move (rows) };
        return make (name, juce::String (loops) + group, loopSettings(), [recipe] { return DrumLoop::renderDrumLoop (recipe); });
    }

    // Covers the numbers 0 to 35 of renderDrumVoice exactly once each, 36 entries, and adds 11
    // variants that call a render function with their own parameters, 47 in total. The list
    // follows the folders, not the numbers, so 35 stands between 21 and 22, and 17 before 16.
    void addOneShots (std::vector<Def>& list)
    {
        const auto* kicks = "Kicks";
        list.push_back (voice ("Kick 808 Long", kicks, 0));
        list.push_back (oneShot ("Kick 808 Short", kicks, [] { return DrumVoices::renderKick (150, 46, 0.03, 0.25, 0.01, 0.3, 1.4, 0.7); }));
        list.push_back (voice ("Kick Punch", kicks, 1));
        list.push_back (voice ("Kick House", kicks, 2));
        list.push_back (voice ("Kick Boom Bap", kicks, 3));
        list.push_back (voice ("Kick Trap Distorted", kicks, 4));
        list.push_back (voice ("Kick Techno", kicks, 5));
        list.push_back (oneShot ("Kick Reggaeton", kicks, [] { return DrumVoices::renderKick (190, 52, 0.03, 0.28, 0.01, 0.7, 2.0, 0.6); }));
        list.push_back (oneShot ("Kick Deep", kicks, [] { return DrumVoices::renderKick (120, 40, 0.05, 0.6, 0.03, 0.2, 1.2, 1.2); }));
        list.push_back (oneShot ("Kick Click", kicks, [] { return DrumVoices::renderKick (300, 60, 0.015, 0.12, 0, 1.0, 2.0, 0.35); }));

        const auto* snares = "Snares";
        list.push_back (voice ("Snare Trap", snares, 6));
        list.push_back (voice ("Snare 909", snares, 7));
        list.push_back (voice ("Snare Reggaeton", snares, 8));
        list.push_back (voice ("Snare Lo-Fi", snares, 9));
        list.push_back (voice ("Snare Rim Crack", snares, 10));
        list.push_back (oneShot ("Snare Fat", snares, [] { return DrumVoices::renderSnare (170, 280, 0.09, 0.22, 2800, 0.7, 0.6, 1.8, 0.6); }));
        list.push_back (oneShot ("Snare Brush", snares, [] { return DrumVoices::renderSnare (200, 300, 0.02, 0.2, 3000, 0.5, 0.95, 1.0, 0.5); }));

        const auto* claps = "Claps";
        list.push_back (voice ("Clap", claps, 11));
        list.push_back (voice ("Clap Big", claps, 12));
        list.push_back (oneShot ("Clap Tight", claps, [] { return DrumVoices::renderClap (2, 0.008, 0.07, 1600, 1.8, 0.3, 3); }));
        list.push_back (voice ("Snap", claps, 13));

        const auto* hats = "Hats & Cymbals";
        list.push_back (voice ("Hat Closed", hats, 14));
        list.push_back (voice ("Hat Tick", hats, 15));
        list.push_back (voice ("Hat Pedal", hats, 17));
        list.push_back (voice ("Hat Open", hats, 16));
        list.push_back (oneShot ("Hat Open Long", hats, [] { return DrumVoices::renderHat (0.7, 0.95, 1.6, 0.35, 4); }));
        list.push_back (voice ("Crash", hats, 18));
        list.push_back (voice ("Ride", hats, 19));
        list.push_back (oneShot ("Ride Bell", hats, [] { return DrumVoices::renderRide (1.0, 1.2, 6); }));

        const auto* perc = "Percussion";
        list.push_back (voice ("Cowbell 808", perc, 20));
        list.push_back (voice ("Clave", perc, 21));
        list.push_back (voice ("Woodblock", perc, 35));
        list.push_back (voice ("Rim", perc, 22));
        list.push_back (voice ("Tom Low", perc, 23));
        list.push_back (voice ("Tom Mid", perc, 24));
        list.push_back (voice ("Tom High", perc, 25));
        list.push_back (voice ("Shaker", perc, 26));
        list.push_back (voice ("Tambourine", perc, 27));
        list.push_back (oneShot ("Perc Click", perc, [] { return DrumVoices::renderPercTone (3500, 0.008, 0.08); }));

        const auto* latin = "Latin";
        list.push_back (voice ("Bongo High", latin, 28));
        list.push_back (voice ("Bongo Low", latin, 29));
        list.push_back (voice ("Conga High", latin, 30));
        list.push_back (voice ("Conga Low", latin, 31));
        list.push_back (voice ("Conga Slap", latin, 32));
        list.push_back (voice ("Timbale", latin, 33));
        list.push_back (voice ("Guiro", latin, 34));
        list.push_back (oneShot ("Cabasa", latin, [] { return DrumVoices::renderShaker (0.005, 0.12, 6000, 0, 0.4, 8); }));
    }

    // Each row pairs a number with a step pattern. The numbers stay within 0 to 35, the range that
    // addOneShots passes to renderDrumVoice, and they fit the names there: 8, Snare Reggaeton,
    // occurs in Dembow, Perreo and Moombahton. The patterns use X, x, o and a dot. The BPM is
    // written twice, in the name and as an argument, and the two have to be changed together.
    void addDrumLoops (std::vector<Def>& list)
    {
        const auto* g = "Drum Loops";
        // The second row repeats eight characters with hits at 3 and 6, against the first row's 0
        // and 4. Counted from 0 the accents fall 3, 3 and 2 characters apart, the dembow figure.
        list.push_back (loop ("Dembow 95 BPM", g, 95, 0, {
            { 1, "X...X...X...X...X...X...X...X..." },
            { 8, "...X..X....X..X....X..X....X..X." },
            { 14, "x.o.x.o.x.o.x.o.x.o.x.o.x.o.x.oo" } }));
        list.push_back (loop ("Perreo 98 BPM", g, 98, 0, {
            { 1, "X...X...X...X...X...X...X...X..." },
            { 8, "...X..X....X..X....X..X....X..X." },
            { 11, "............o...............x..." },
            { 26, "oxoxoxoxoxoxoxoxoxoxoxoxoxoxoxox" },
            { 16, "..............................x." } }));
        list.push_back (loop ("Reggaeton Old School 92 BPM", g, 92, 0, {
            { 2, "X...X...X...X...X...X...X...X..." },
            { 10, "...X..X....X..X....X..X....X..X." },
            { 14, "o.x.o.x.o.x.o.x.o.x.o.x.o.x.o.x." },
            { 33, "..........................x.xXX." } }));
        // Rows 6 and 11 hit at 8 and 24, half as often as the 4, 12, 20 and 28 of House, which
        // gives a half-time feel: 140 BPM is felt as 70. The row ending in 8 is 64 characters long
        // instead of 32, and 64 / 8 = 8 just as 48 / 6 = 8 in the rows ending in 6; keep that
        // ratio when editing such a row.
        list.push_back (loop ("Trap 140 BPM", g, 140, 0, {
            { 4, "X......X..X.....X.......X..X...." },
            { 6, "........X...............X......." },
            { 11, "........x...............x......." },
            { 14, "x.x.x.x.x.x.x.x.x.x.x.x.xoxoxoxox.x.x.x.x.x.xoxox.x.x.x.x...xxxx", 8 },
            { 16, "..............x................." } }));
        // Two rows with different numbers at their end, 8 and 6, run side by side here: 64 and 48
        // characters cover the same stretch, so 8 characters of one take the time of 6 of the
        // other, straight rolls against triplets.
        list.push_back (loop ("Trap Rolls 150 BPM", g, 150, 0, {
            { 4, "X.........X.X...X.......X......." },
            { 6, "........X...............X......." },
            { 15, "x.x.x.x.x.x.x.x.xxxxxxxxx.x.x.x.x.x.x.x.x.x.x.x.xoxoxoxoxxxxxxxx", 8 },
            { 14, "x.xx.xx.xx.xx.xx.xxxxxxxx.xx.xx.xx.xx.x.x.xxxxxx", 6 } }));
        list.push_back (loop ("Drill 142 BPM", g, 142, 0, {
            { 4, "X.....X...X.....X.......X.X....." },
            { 6, "........X.....X.........X......." },
            { 14, "x..x.xx..x..x..xx.x..x.xx..x.xx..x..x..xx.x..x.x", 6 },
            { 22, "......o...............o........." } }));
        // The number after the tempo is the swing. Zero in the straight styles, it is 0.22 here
        // and reaches its largest value in this list, 0.3, in Lo-Fi. The patterns themselves stay
        // on the plain grid, so the shift comes from the renderer.
        list.push_back (loop ("Boom Bap 90 BPM", g, 90, 0.22, {
            { 3, "X......X..X.......X.....X.X....." },
            { 7, "....X.......X.......X.......X..." },
            { 14, "x.o.x.o.x.o.x.o.x.o.x.o.x.o.x.xo" },
            { 16, "..............x................." } }));
        list.push_back (loop ("Lo-Fi 80 BPM", g, 80, 0.3, {
            { 3, "X........X......X.......X.X....." },
            { 9, "....X.......X.......X.......X..." },
            { 17, "o.o.o.o.o.o.o.o.o.o.o.o.o.o.o.oo" },
            { 26, "..o...o...o...o...o...o...o...o." } }));
        list.push_back (loop ("House 124 BPM", g, 124, 0, {
            { 2, "X...X...X...X...X...X...X...X..." },
            { 11, "....X.......X.......X.......X..." },
            { 16, "..x...x...x...x...x...x...x...x." },
            { 14, "o.o.o.o.o.o.o.o.o.o.o.o.o.o.o.o." } }));
        list.push_back (loop ("Tech House 126 BPM", g, 126, 0, {
            { 2, "X...X...X...X...X...X...X...X..." },
            { 11, "....X.......X.......X.......X..." },
            { 14, "oxoxoxoxoxoxoxoxoxoxoxoxoxoxoxox" },
            { 16, "..x...x...x...x...x...x...x...x." },
            { 22, "......x.....x..x......x.....x.x." },
            { 26, "oooooooooooooooooooooooooooooooo" } }));
        list.push_back (loop ("Techno 130 BPM", g, 130, 0, {
            { 5, "X...X...X...X...X...X...X...X..." },
            { 16, "..x...x...x...x...x...x...x...x." },
            { 19, "x.o.x.o.x.o.x.o.x.o.x.o.x.o.x.o." },
            { 22, "...x..x....x.......x..x....x..x." },
            { 11, "....................X.......X..." } }));
        list.push_back (loop ("Afrobeat 105 BPM", g, 105, 0.08, {
            { 1, "X..X......X..X..X..X......X....." },
            { 22, "....X..X....X..x....X..X....X..x" },
            { 26, "XoxoXoxoXoxoXoxoXoxoXoxoXoxoXoxo" },
            { 31, "......x.......X.......x.....X.X." },
            { 20, "X.X..X.X.X..X.X.X.X..X.X.X..X.X." } }));
        list.push_back (loop ("Amapiano 112 BPM", g, 112, 0.1, {
            { 2, "X...X...X...X...X...X...X...X..." },
            { 26, "oxooxoxooxoooxoxoxooxoxooxoooxox" },
            { 22, "..x..x.x...x..x...x..x.x...x..xx" },
            { 11, "....o.......o.......o.......o..." },
            { 35, "...........x...............x.x.." } }));
        list.push_back (loop ("Dancehall 100 BPM", g, 100, 0, {
            { 1, "X..X....X..X....X..X....X..X...." },
            { 22, "....X.......X.......X.......X..." },
            { 11, "....x.......x.......x.......x..." },
            { 14, "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x." } }));
        list.push_back (loop ("Moombahton 108 BPM", g, 108, 0, {
            { 1, "X...X...X...X...X...X...X...X..." },
            { 8, "...X..X....X..X....X..X....X..X." },
            { 14, "oxoxoxoxoxoxoxoxoxoxoxoxoxoxoxox" },
            { 16, "..x...x...x...x...x...x...x...x." },
            { 23, "............................xxX." } }));
        list.push_back (loop ("Pop 110 BPM", g, 110, 0, {
            { 1, "X.......X.X.....X.......X.X....." },
            { 7, "....X.......X.......X.......X..." },
            { 14, "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x." },
            { 18, "X..............................." } }));
        list.push_back (loop ("Funk 100 BPM", g, 100, 0.1, {
            { 1, "X..X......X..X..X..X......X..X.." },
            { 7, "....X..o.o..X..o....X..o.o..X..o" },
            { 14, "XoxoXoxoXoxoXoxoXoxoXoxoXoxoXoxo" },
            { 16, "..............x...............x." } }));
        list.push_back (loop ("Breakbeat 130 BPM", g, 130, 0, {
            { 1, "X.........X.....X.X.......X....." },
            { 7, "....X..o.o..X.......X..o.o..X..." },
            { 14, "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x." },
            { 19, "..............................x." } }));
        list.push_back (loop ("Drum & Bass 172 BPM", g, 172, 0, {
            { 1, "X.........X.....X.........X..X.." },
            { 7, "....X.......X.......X.......X..o" },
            { 14, "x.xox.x.x.xox.x.x.xox.x.x.xox.xo" },
            { 19, "x...x...x...x...x...x...x...x..." } }));
        // The first row keeps the 3, 3, 2 spacing for 24 characters (0, 3, 6, 8, 11, 14 and on)
        // and then switches to hits at 24, 26, 28 and 30, a drive into the repeat.
        list.push_back (loop ("Jersey Club 140 BPM", g, 140, 0, {
            { 0, "X..X..X.X..X..X.X..X..X.X.X.X.X." },
            { 11, "....X.......X.......X.......X..." },
            { 13, "..x.......x.......x.......x....." },
            { 14, "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x." } }));
    }

    // Uses the same recipe form as addDrumLoops but only numbers from 20 up, without the kicks and
    // snares of 0 to 10, so a percussion loop can be laid over a drum loop without doubling its
    // kick or snare.
    void addPercLoops (std::vector<Def>& list)
    {
        const auto* g = "Perc Loops";
        list.push_back (loop ("Bongo Groove 100 BPM", g, 100, 0.05, {
            { 28, "X.xox.x.X.xox.x.X.xox.x.X.xox.xx" },
            { 29, "...x.......x..x....x.......x..x." } }));
        list.push_back (loop ("Conga Tumbao 110 BPM", g, 110, 0, {
            { 32, "....X.......X.......X.......X..." },
            { 30, "o.o...o.o.o...o.o.o...o.o.o...o." },
            { 31, "......X......X.X.......X.....X.X" } }));
        list.push_back (loop ("Shaker 16ths 100 BPM", g, 100, 0.08, {
            { 26, "XoxoXoxoXoxoXoxoXoxoXoxoXoxoXoxo" } }));
        // Hits at 0, 6, 12, 20 and 24 are the 3-2 son clave at double length: 0, 3, 6, 10 and 12
        // of a 16-step bar, times two. Cowbell Salsa repeats this row.
        list.push_back (loop ("Clave Son 105 BPM", g, 105, 0, {
            { 21, "X.....X.....X.......X...X......." },
            { 26, "oooooooooooooooooooooooooooooooo" } }));
        list.push_back (loop ("Cowbell Salsa 105 BPM", g, 105, 0, {
            { 20, "X.x.X.xxX.x.X.x.X.x.X.xxX.x.X.x." },
            { 21, "X.....X.....X.......X...X......." } }));
        list.push_back (loop ("Latin Perc 95 BPM", g, 95, 0, {
            { 28, "X.x.x.x.X.x.x.xxX.x.x.x.X.x.x.xx" },
            { 29, "...x.......x.......x.......x...." },
            { 34, "X.......X.......X.......X......." },
            { 21, "....X.......X.......X.......X..." },
            { 26, "o.o.o.o.o.o.o.o.o.o.o.o.o.o.o.o." } }));
        list.push_back (loop ("Afro Perc 105 BPM", g, 105, 0.08, {
            { 30, "X..x..X...X..x..X..x..X...X..x.." },
            { 31, "...X.......X.......X.......X...X" },
            { 26, "XoxoXoxoXoxoXoxoXoxoXoxoXoxoXoxo" },
            { 20, "X.X..X.X.X..X.X.X.X..X.X.X..X.X." } }));
        list.push_back (loop ("Tambourine 120 BPM", g, 120, 0.05, {
            { 27, "o.x.o.X.o.x.o.X.o.x.o.X.o.x.o.X." },
            { 26, "oxoxoxoxoxoxoxoxoxoxoxoxoxoxoxox" } }));
        list.push_back (loop ("Guiro Merengue 130 BPM", g, 130, 0, {
            { 34, "X...X...X...X...X...X...X...X..." },
            { 26, "..xx..xx..xx..xx..xx..xx..xx..xx" },
            { 24, "X.......X..x..X.X.......X..x..XX" } }));
        list.push_back (loop ("Timbal Fill 120 BPM", g, 120, 0, {
            { 33, "x.x.x.x.x.x.x.x.x.x.xx.x.x.xxXXX" },
            { 20, "X...X...X...X...X...X...X......." },
            { 25, "........................x.x....." } }));
        // The rows for 23, 24 and 25 never mark the same position: 0, 8, 16, 24, 27 against 3, 10,
        // 19, 26, 29 and 6, 12, 14, 22, 28, 30, 31. They read as one line passed between the toms,
        // so check the other two before adding a mark.
        list.push_back (loop ("Trap Toms 140 BPM", g, 140, 0, {
            { 23, "X.......X.......X.......X..x...." },
            { 24, "...x......x........x......x..x.." },
            { 25, "......x.....x.x.......x.....x.xx" },
            { 22, "..x.......x.......x.......x....." } }));
        list.push_back (loop ("Reggaeton Perc 95 BPM", g, 95, 0, {
            { 33, "...x..x....x..x....x..x....x..x." },
            { 22, "X.......X.......X.......X......." },
            { 26, "oxoxoxoxoxoxoxoxoxoxoxoxoxoxoxox" },
            { 28, "..........................x.xx.." } }));
    }
}

std::vector<Def> nonTonal()
{
    std::vector<Def> list;
    // 47 one-shots, 20 drum loops and 12 percussion loops make 79. The number only saves
    // reallocations while the list grows; a record more or less would still work, but keep it in
    // step with the lists.
    list.reserve (79);
    addOneShots (list);
    addDrumLoops (list);
    addPercLoops (list);
    return list;
}
}

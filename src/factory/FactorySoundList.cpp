/*
 * Holds the factory sounds as data: six group functions each return a vector of Def, and library()
 * joins them into one list. Building the list configures nothing; a sound takes effect when its
 * recipe is called with a B, whose processor then receives the parameter writes, modulation slots
 * and effect units. A recipe writes just the settings it cares about and inherits the rest, so it
 * counts on a processor that was reset beforehand. The lambdas capture nothing and share no state,
 * which lets different recipes run at the same time on different processors.
 */
#include "factory/FactorySoundList.h"

#include "fx/FxParamNames.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"

/*  Table indices used below (the factory wavetable list): 0 Basic Shapes (sine, triangle at
    1/3, saw at 2/3, square at 1), 1 Pulse Width, 4 Sync Sweep, 6 Digital Steps, 9 Organ,
    13 Chip, 14 Growl, 15 Random Spectra, 17 Saturate, 18 Comb, 20 Analog Saw, 21 Analog
    Square, 24 Tri to Saw, 28 PWM Saw, 31 FM 1:1, 32 FM 1:2, 33 FM 1:3 Bell, 35 FM Bass,
    36 Even Harmonics, 39 Spectral Bands, 41 Octaves, 43 Vowels Female, 44 Choir, 45 Talk Box.

    Matrix sources: 0 LFO 1, 1 LFO 2, 16 Env 2. LFO shapes: 0 Sine, 1 Triangle, 2 Saw Up,
    10 Random Smooth, 17 Trance Gate. LFO divisions: 1 "4 bars", 2 "2 bars", 3 "1 bar",
    5 "1/4", 6 "1/8"; modes 0 Trigger, 1 Free, 2 Envelope.
*/
namespace
{
    // Matrix source numbers for mod(), separate from the LFO indices that lfoShape(), lfoRate()
    // and lfoSync() take. The two agree for LFO 1 (0 and 0) and LFO 2 (1 and 1), but envelope 2 is
    // source 16, so a source cannot be derived by counting modulators.
    constexpr int factorySoundListLfo1 = 0, factorySoundListLfo2 = 1, factorySoundListEnv2 = 16;
    // Choice indices for the type argument of filter(); they must follow the order of the filter
    // type list, since the number itself is what gets written.
    constexpr int factorySoundListLowPass = 0, factorySoundListHighPass = 1;
    // Mode indices for the last argument of lfoRate() and lfoSync(). The recipes use Free except
    // for the delayed vibrato of the chip lead (Trigger) and the riser (Envelope).
    constexpr int lfoTrigger = 0, factorySoundListLfoFree = 1, lfoEnvelope = 2;

    // The name doubles as a file name inside the folder, so it must be unique there and free of
    // path characters: the wobble is called "1-8" in its name while its description can say "1/8".
    std::vector<Def> basses()
    {
        // Each entry is aggregate-initialised in the field order of Def, so the five texts must
        // stay in the order name, folder, category, description, tags. They are all const char*,
        // and the compiler would accept two of them swapped.
        return {
            { "BA - Reese Classic", "Bass", "Bass",
              "Two detuned analog saws, warm low pass. Macro 1 opens the filter.", "Reese, Dark, Wide",
              [] (B& b) {
                  // Arguments are index, table, position, level, octave, semitone. Table 20 at 0.7
                  // with level 0.8 forms the main layer; the second oscillator repeats the table
                  // one octave down at 0.55, with fewer unison voices.
                  b.osc (0, 20, 0.7f, 0.8f, 0, 0);
                  b.unison (0, 4, 0.35f, 0.75f, 1.0f);
                  b.osc (1, 20, 0.7f, 0.55f, -1, 0);
                  b.unison (1, 2, 0.2f, 0.75f, 1.0f);
                  // The envelope amount is 0, so the four envelope values after it do not move the
                  // cutoff, which rests at 900 Hz. The same 0.002, 0.3, 0, 0.2 tail recurs
                  // wherever a recipe wants a static filter.
                  b.filter (factorySoundListLowPass, 900.0f, 0.2f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
                  b.env1 (0.005f, 0.3f, 1.0f, 0.15f);
                  // Effects are found by short id, and an unknown id is ignored without an error.
                  // A misspelling here would leave the sound without its chorus and give no other
                  // sign.
                  b.fx ("Chor", { { "Mix", 0.2f } });
                  // The macro adds a modulation slot on top of the 900 Hz written above, so the
                  // base cutoff and the macro amount have to be judged together when either is
                  // changed.
                  b.macro (0, "Cutoff", ParamIds::fltCutoff.getParamID(), 0.5f);
              } },
            { "BA - Sub Sine", "Bass", "Bass",
              "Clean sine sub with a touch of compression.", "Sub, Clean, Deep",
              [] (B& b) {
                  // Position 0 of table 0 is the pure sine, and octave -1 puts it below the played
                  // key. The sub oscillator set up next is a separate source with its own switch,
                  // shape and level.
                  b.osc (0, 0, 0.0f, 0.85f, -1, 0);
                  b.set (ParamIds::subOn.getParamID(), 1.0f);
                  b.set (ParamIds::subShape.getParamID(), 0.0f);
                  b.set (ParamIds::subLevel.getParamID(), 0.5f);
                  b.env1 (0.003f, 0.3f, 1.0f, 0.1f);
                  b.fx ("Comp", { { "Mix", 1.0f } });
              } },
            { "BA - Wobble 1-8", "Bass", "Modulated Bass",
              "Growl wavetable with a 1/8 LFO on cutoff and position. Macro 1 = wobble depth.",
              "Wobble, Dubstep, Growl",
              [] (B& b) {
                  b.osc (0, 14, 0.3f, 0.8f, 0, 0);
                  b.osc (1, 35, 0.4f, 0.5f, -1, 0);
                  b.filter (factorySoundListLowPass, 420.0f, 0.45f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
                  b.set (ParamIds::fltDrive.getParamID(), 0.3f);
                  // Shape, timing and routing are three separate steps on the same LFO. Index 0
                  // here has to match the source used in the mod() calls, or the slots would
                  // follow an LFO this recipe never set up.
                  b.lfoShape (0, 0);
                  // Division 6 is "1/8", which at 120 BPM is a cycle of 0.25 s.
                  b.lfoSync (0, 6, factorySoundListLfoFree);
                  b.mod (factorySoundListLfo1, ParamIds::fltCutoff.getParamID(), 0.6f);
                  // The same LFO drives the cutoff and the table position, so both movements stay
                  // in step. oscId() takes the 0-based index and yields the 1-based id, here that
                  // of oscillator 1.
                  b.mod (factorySoundListLfo1, oscId (0, ParamSuffix::Osc::pos), 0.4f);
                  b.fx ("Dist", { { "Drive", 0.35f }, { "Mix", 0.45f } });
                  b.macro (0, "Wobble", ParamIds::fltCutoff.getParamID(), 0.3f);
              } },
            { "BA - Acid Line", "Bass", "Bass",
              "Resonant saw with a snappy filter envelope.", "Acid, 303, Squelch",
              [] (B& b) {
                  // Position 0.6667 is the saw in the Basic Shapes table, whose four shapes sit at
                  // 0, 1/3, 2/3 and 1. Rounding it to 0.7 would blend in some of the square.
                  b.osc (0, 0, 0.6667f, 0.8f, 0, 0);
                  // The squelch comes from here: envelope amount 0.6 opens the filter from 280 Hz,
                  // and with sustain 0 it falls back within the 0.25 s decay. The amplitude
                  // envelope holds at sustain 1, so it does not hide that fall.
                  b.filter (factorySoundListLowPass, 280.0f, 0.75f, 0.6f, 0.001f, 0.25f, 0.0f, 0.1f);
                  b.env1 (0.002f, 0.4f, 1.0f, 0.08f);
                  // This writes the glide time alone. The recipe does not call monoGlide(), so the
                  // play mode stays as the processor had it.
                  b.set (ParamIds::portaTime.getParamID(), 0.06f);
                  b.fx ("Dist", { { "Drive", 0.25f }, { "Mix", 0.3f } });
                  b.macro (0, "Squelch", ParamIds::fltReso.getParamID(), 0.25f);
              } },
            { "BA - Hoover", "Bass", "Hoover",
              "PWM saws, wide unison and a pitch dip.", "Hoover, Rave, Classic",
              [] (B& b) {
                  b.osc (0, 28, 0.6f, 0.8f, 0, 0);
                  b.unison (0, 8, 0.45f, 0.85f, 1.0f);
                  b.osc (1, 28, 0.8f, 0.5f, -1, 0);
                  b.unison (1, 4, 0.3f, 0.75f, 1.0f);
                  // Zero attack and zero sustain turn envelope 2 into a one-shot: it starts at its
                  // peak and is back at 0 after 0.18 s.
                  b.env2 (0.0f, 0.18f, 0.0f, 0.1f);
                  // The negative amount makes each note start below pitch and rise to it as
                  // envelope 2 decays. Both oscillators get the same -0.06; different amounts
                  // would break their octave spacing during the dip.
                  b.mod (factorySoundListEnv2, oscId (0, ParamSuffix::Osc::coarse), -0.06f);
                  b.mod (factorySoundListEnv2, oscId (1, ParamSuffix::Osc::coarse), -0.06f);
                  b.env1 (0.01f, 0.4f, 1.0f, 0.2f);
                  b.fx ("Chor", { { "Mix", 0.3f } });
              } },
            { "BA - FM Growl", "Bass", "Modulated Bass",
              "FM 1:2 table moved by an LFO; Macro 1 = growl.", "FM, Growl, Aggressive",
              [] (B& b) {
                  b.osc (0, 32, 0.6f, 0.8f, -1, 0);
                  b.set (oscId (0, ParamSuffix::Osc::warp1Mode), 1.0f);
                  // The Growl macro below targets this same warp amount, so 0.2 is its starting
                  // point and lowering it also changes what the macro reaches.
                  b.set (oscId (0, ParamSuffix::Osc::warp1Amt), 0.2f);
                  b.lfoShape (1, 1);
                  // This recipe works with LFO index 1 and therefore routes from the LFO 2 source.
                  // Division 5 is "1/4", or 0.5 s per cycle at 120 BPM.
                  b.lfoSync (1, 5, factorySoundListLfoFree);
                  b.mod (factorySoundListLfo2, oscId (0, ParamSuffix::Osc::pos), 0.35f);
                  b.filter (factorySoundListLowPass, 1500.0f, 0.2f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
                  b.fx ("Dist", { { "Drive", 0.4f }, { "Mix", 0.5f } });
                  b.macro (0, "Growl", oscId (0, ParamSuffix::Osc::warp1Amt), 0.6f);
              } },
            { "BA - Pluck Bass", "Bass", "Bass", "Short punchy saw bass.", "Pluck, Short, Funk",
              [] (B& b) {
                  b.osc (0, 20, 0.8f, 0.8f, -1, 0);
                  // Sustain 0.1 leaves the filter slightly above its 350 Hz base after the 0.2 s
                  // decay, while the amplitude envelope falls to silence in 0.3 s even if the key
                  // is held.
                  b.filter (factorySoundListLowPass, 350.0f, 0.3f, 0.55f, 0.001f, 0.2f, 0.1f, 0.1f);
                  b.env1 (0.001f, 0.3f, 0.0f, 0.12f);
              } },
            { "BA - Square Sub", "Bass", "Bass", "Warm square with a sine sub.", "Square, Sub, Warm",
              [] (B& b) {
                  b.osc (0, 21, 0.75f, 0.7f, -1, 0);
                  b.set (ParamIds::subOn.getParamID(), 1.0f);
                  b.set (ParamIds::subLevel.getParamID(), 0.5f);
                  b.filter (factorySoundListLowPass, 1200.0f, 0.1f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
                  b.env1 (0.003f, 0.3f, 1.0f, 0.1f);
              } },
        };
    }

    std::vector<Def> leads()
    {
        return {
            { "LD - Supersaw", "Lead", "Lead",
              "Huge 9-voice saw stack with reverb and delay.", "Supersaw, Trance, Wide",
              [] (B& b) {
                  b.osc (0, 20, 0.85f, 0.8f, 0, 0);
                  b.unison (0, 9, 0.4f, 0.8f, 1.0f);
                  b.osc (1, 20, 0.85f, 0.4f, 1, 0);
                  b.unison (1, 5, 0.3f, 0.75f, 1.0f);
                  b.env1 (0.01f, 0.3f, 1.0f, 0.3f);
                  b.fx ("Rev", { { "Mix", 0.25f }, { "Size", 0.6f } });
                  // fx() appends a missing unit at the end of the rack, so the call order sets the
                  // chain for newly added units: reverb and then delay here, but delay and then
                  // reverb in the soft sine lead.
                  b.fx ("Dly", { { "Mix", 0.2f } });
                  // The macro reaches the first oscillator's detune only; the octave layer keeps
                  // its fixed 0.3.
                  b.macro (0, "Detune", oscId (0, ParamSuffix::Osc::uniDetune), 0.4f);
              } },
            { "LD - Sync Lead", "Lead", "Lead",
              "Hard-sync sweep; Macro 1 sweeps the sync.", "Sync, Bright, Classic",
              [] (B& b) {
                  b.osc (0, 4, 0.3f, 0.8f, 0, 0);
                  b.env1 (0.005f, 0.3f, 1.0f, 0.2f);
                  b.env2 (0.0f, 0.6f, 0.2f, 0.3f);
                  // Envelope 2 sustains at 0.2, so the sweep settles a little above position 0.3
                  // instead of returning to it. The Sync macro adds a second slot on the same
                  // position, and the two contributions stack.
                  b.mod (factorySoundListEnv2, oscId (0, ParamSuffix::Osc::pos), 0.5f);
                  b.fx ("Dly", { { "Mix", 0.2f } });
                  b.macro (0, "Sync", oscId (0, ParamSuffix::Osc::pos), 0.6f);
              } },
            { "LD - Chip Lead", "Lead", "Lead",
              "8-bit square with delayed vibrato and glide.", "Chiptune, 8bit, Retro",
              [] (B& b) {
                  b.osc (0, 13, 0.5f, 0.8f, 0, 0);
                  b.set (ParamIds::portaTime.getParamID(), 0.05f);
                  b.lfoShape (0, 0);
                  // The rate is in hertz and does not follow the tempo: 5.5 Hz is a cycle of about
                  // 0.18 s.
                  b.lfoRate (0, 5.5f, lfoTrigger);
                  // The vibrato waits 0.3 s and then fades in over another 0.3 s, reaching full
                  // depth after 0.6 s, so short notes stay straight.
                  b.set (lfoId (0, ParamSuffix::Lfo::delay), 0.3f);
                  b.set (lfoId (0, ParamSuffix::Lfo::rise), 0.3f);
                  b.mod (factorySoundListLfo1, oscId (0, ParamSuffix::Osc::fine), 0.06f);
                  b.env1 (0.002f, 0.2f, 1.0f, 0.1f);
              } },
            { "LD - Talk Box", "Lead", "Vox",
              "Vowel table swept by an LFO: a talking lead.", "Vowel, Talk, Funky",
              [] (B& b) {
                  b.osc (0, 45, 0.2f, 0.8f, 0, 0);
                  b.lfoShape (0, 1);
                  b.lfoSync (0, 5, factorySoundListLfoFree);
                  b.mod (factorySoundListLfo1, oscId (0, ParamSuffix::Osc::pos), 0.8f);
                  b.env1 (0.01f, 0.3f, 1.0f, 0.25f);
                  b.fx ("Rev", { { "Mix", 0.2f } });
              } },
            { "LD - Screamer", "Lead", "Lead",
              "Saturated table into distortion.", "Distorted, Aggressive, Rock",
              [] (B& b) {
                  b.osc (0, 17, 0.8f, 0.8f, 0, 0);
                  b.unison (0, 3, 0.15f, 0.75f, 1.0f);
                  b.fx ("Dist", { { "Drive", 0.6f }, { "Mix", 0.7f } });
                  // filter() writes parameters and adds no rack unit, so calling it after fx()
                  // does not place it behind the distortion. The signal order is not decided by
                  // the order of these two calls.
                  b.filter (factorySoundListLowPass, 4000.0f, 0.3f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
                  b.env1 (0.005f, 0.3f, 1.0f, 0.2f);
              } },
            { "LD - Soft Sine", "Lead", "Lead",
              "Gentle sine with an octave triangle and delay.", "Soft, Sine, Smooth",
              [] (B& b) {
                  b.osc (0, 0, 0.0f, 0.8f, 0, 0);
                  // Position 0.3333 is the triangle of the Basic Shapes table, played an octave up
                  // at level 0.25 under the sine's 0.8.
                  b.osc (1, 0, 0.3333f, 0.25f, 1, 0);
                  b.env1 (0.03f, 0.3f, 1.0f, 0.4f);
                  b.fx ("Dly", { { "Mix", 0.3f } });
                  b.fx ("Rev", { { "Mix", 0.2f } });
              } },
        };
    }

    std::vector<Def> pads()
    {
        return {
            { "PD - Warm Strings", "Pad", "String",
              "Slow analog strings with chorus and a big hall.", "Strings, Warm, Slow",
              [] (B& b) {
                  b.osc (0, 20, 0.6f, 0.8f, 0, 0);
                  b.unison (0, 7, 0.3f, 0.75f, 1.0f);
                  b.osc (1, 24, 0.3f, 0.4f, 1, 0);
                  b.filter (factorySoundListLowPass, 2500.0f, 0.1f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
                  b.env1 (0.8f, 0.5f, 1.0f, 1.5f);
                  b.fx ("Chor", { { "Mix", 0.35f } });
                  b.fx ("Rev", { { "Mix", 0.4f }, { "Size", 0.8f } });
              } },
            { "PD - Choir Air", "Pad", "Choir",
              "Choir table drifting slowly, with a breath of pink noise.", "Choir, Air, Vocal",
              [] (B& b) {
                  b.osc (0, 44, 0.3f, 0.8f, 0, 0);
                  b.unison (0, 4, 0.2f, 0.75f, 1.0f);
                  b.lfoShape (0, 0);
                  // At 0.1 Hz one drift cycle takes 10 s, whatever the tempo.
                  b.lfoRate (0, 0.1f, factorySoundListLfoFree);
                  b.mod (factorySoundListLfo1, oscId (0, ParamSuffix::Osc::pos), 0.5f);
                  // The noise source needs its switch as well as its level. The type is a choice
                  // index passed as a float, here 1 for the pink noise named in the description,
                  // and the cutoff is in hertz.
                  b.set (ParamIds::noiseOn.getParamID(), 1.0f);
                  b.set (ParamIds::noiseType.getParamID(), 1.0f);
                  b.set (ParamIds::noiseLevel.getParamID(), 0.08f);
                  b.set (ParamIds::noiseCutoff.getParamID(), 6000.0f);
                  b.env1 (1.2f, 0.5f, 1.0f, 2.0f);
                  b.fx ("Rev", { { "Mix", 0.5f }, { "Size", 0.85f } });
              } },
            { "PD - Glass Pad", "Pad", "Pad",
              "Even harmonics with a soft FM bell on top.", "Glass, Bright, Airy",
              [] (B& b) {
                  b.osc (0, 36, 0.5f, 0.8f, 0, 0);
                  b.osc (1, 33, 0.3f, 0.3f, 1, 0);
                  b.env1 (0.6f, 0.5f, 1.0f, 2.0f);
                  b.fx ("Dly", { { "Mix", 0.25f } });
                  b.fx ("Rev", { { "Mix", 0.45f }, { "Size", 0.8f } });
              } },
            { "PD - Evolving Spectra", "Pad", "Soundscape",
              "Random spectra moving over a bar; spectral bands underneath.", "Evolving, Ambient, Motion",
              [] (B& b) {
                  b.osc (0, 15, 0.0f, 0.8f, 0, 0);
                  b.lfoShape (0, 1);
                  b.lfoSync (0, 3, factorySoundListLfoFree);
                  b.mod (factorySoundListLfo1, oscId (0, ParamSuffix::Osc::pos), 0.9f);
                  b.osc (1, 39, 0.5f, 0.4f, 0, 0);
                  // Shape 10 is one of the random presets, which differ on each call, so running
                  // this recipe twice gives two different LFO curves. Its output cannot be
                  // compared bit for bit between runs.
                  b.lfoShape (1, 10);
                  // The second layer takes its own LFO at "2 bars" against "1 bar" for the first,
                  // so the two table movements do not run in parallel.
                  b.lfoSync (1, 2, factorySoundListLfoFree);
                  b.mod (factorySoundListLfo2, oscId (1, ParamSuffix::Osc::pos), 0.6f);
                  b.env1 (1.0f, 0.5f, 1.0f, 2.5f);
                  b.fx ("Rev", { { "Mix", 0.5f } });
              } },
            { "PD - Dark Drone", "Pad", "Soundscape",
              "Comb table an octave down, low pass breathing slowly, brown noise.", "Dark, Drone, Cinematic",
              [] (B& b) {
                  b.osc (0, 18, 0.4f, 0.8f, -1, 0);
                  b.filter (factorySoundListLowPass, 600.0f, 0.3f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
                  b.lfoShape (0, 0);
                  // 0.07 Hz is one breath in about 14 s, far longer than the 2 s attack, so the
                  // cutoff is still moving well after the drone has faded in.
                  b.lfoRate (0, 0.07f, factorySoundListLfoFree);
                  b.mod (factorySoundListLfo1, ParamIds::fltCutoff.getParamID(), 0.3f);
                  b.set (ParamIds::noiseOn.getParamID(), 1.0f);
                  // Noise type 2 is the brown noise of the description. The index depends on the
                  // order of the noise type list, so a change there would silently alter this
                  // sound.
                  b.set (ParamIds::noiseType.getParamID(), 2.0f);
                  b.set (ParamIds::noiseLevel.getParamID(), 0.1f);
                  b.env1 (2.0f, 0.5f, 1.0f, 3.0f);
                  b.fx ("Rev", { { "Mix", 0.5f }, { "Size", 0.9f } });
              } },
            { "PD - Vowel Pad", "Pad", "Pad", "Female vowels morphing slowly.", "Vowel, Soft, Vocal",
              [] (B& b) {
                  b.osc (0, 43, 0.0f, 0.8f, 0, 0);
                  b.unison (0, 5, 0.2f, 0.75f, 1.0f);
                  b.lfoShape (0, 1);
                  // Division 1 is "4 bars", which in 4/4 at 120 BPM is 8 s for one pass through
                  // the vowels.
                  b.lfoSync (0, 1, factorySoundListLfoFree);
                  b.mod (factorySoundListLfo1, oscId (0, ParamSuffix::Osc::pos), 1.0f);
                  b.env1 (0.8f, 0.5f, 1.0f, 1.8f);
                  b.fx ("Chor", { { "Mix", 0.3f } });
                  b.fx ("Rev", { { "Mix", 0.4f } });
              } },
        };
    }

    std::vector<Def> plucksAndKeys()
    {
        return {
            { "PL - Basic Pluck", "Pluck", "Pluck",
              "Classic saw pluck with filter envelope, delay and reverb.", "Pluck, House, Short",
              [] (B& b) {
                  b.osc (0, 0, 0.6667f, 0.8f, 0, 0);
                  b.unison (0, 3, 0.15f, 0.75f, 1.0f);
                  // The filter decays in 0.3 s and the amplitude in 0.4 s, both to sustain 0, so
                  // the tone darkens before it fades. The harp keeps the same relation with 0.8 s
                  // and 1.2 s.
                  b.filter (factorySoundListLowPass, 300.0f, 0.25f, 0.7f, 0.001f, 0.3f, 0.0f, 0.2f);
                  b.env1 (0.001f, 0.4f, 0.0f, 0.3f);
                  b.fx ("Dly", { { "Mix", 0.25f } });
                  b.fx ("Rev", { { "Mix", 0.2f } });
              } },
            { "PL - Bell", "Pluck", "Bell", "FM bell with a long decay.", "Bell, FM, Bright",
              [] (B& b) {
                  b.osc (0, 33, 0.5f, 0.8f, 0, 0);
                  // With sustain 0 a held key still dies out after the 1.6 s decay; the 1 s
                  // release shapes notes that are let go earlier.
                  b.env1 (0.001f, 1.6f, 0.0f, 1.0f);
                  b.fx ("Rev", { { "Mix", 0.3f } });
              } },
            { "PL - Marimba", "Pluck", "Mallet",
              "Sine with an octave of harmonics, short decay.", "Mallet, Wood, Percussive",
              [] (B& b) {
                  b.osc (0, 0, 0.0f, 0.8f, 0, 0);
                  b.osc (1, 41, 0.4f, 0.3f, 1, 0);
                  b.env1 (0.001f, 0.35f, 0.0f, 0.2f);
                  b.fx ("Rev", { { "Mix", 0.15f } });
              } },
            { "PL - Harp", "Pluck", "Pluck",
              "Soft saw harp with a gentle filter decay.", "Harp, Soft, Gentle",
              [] (B& b) {
                  b.osc (0, 20, 0.5f, 0.8f, 0, 0);
                  b.filter (factorySoundListLowPass, 800.0f, 0.1f, 0.5f, 0.001f, 0.8f, 0.0f, 0.5f);
                  b.env1 (0.001f, 1.2f, 0.0f, 0.8f);
                  b.fx ("Rev", { { "Mix", 0.35f } });
              } },
            { "PL - Digital Pluck", "Pluck", "Pluck",
              "Stepped digital table, very short.", "Digital, Lo-fi, Short",
              [] (B& b) {
                  b.osc (0, 6, 0.5f, 0.8f, 0, 0);
                  b.env1 (0.001f, 0.25f, 0.0f, 0.15f);
                  b.fx ("Dly", { { "Mix", 0.3f } });
              } },
            { "KY - E.Piano", "Keys", "Elec.Piano", "FM electric piano with chorus.", "Rhodes, FM, Soft",
              [] (B& b) {
                  b.osc (0, 31, 0.25f, 0.8f, 0, 0);
                  b.osc (1, 0, 0.0f, 0.2f, 1, 0);
                  b.env1 (0.002f, 1.2f, 0.3f, 0.4f);
                  b.fx ("Chor", { { "Mix", 0.3f } });
                  // Bark moves the position within the FM table from its base of 0.25, changing
                  // the timbre of the first oscillator while the sine an octave above stays the
                  // same.
                  b.macro (0, "Bark", oscId (0, ParamSuffix::Osc::pos), 0.4f);
              } },
            { "KY - Organ", "Keys", "Organ", "Drawbar organ with a phaser spin.", "Organ, Drawbar, Vintage",
              [] (B& b) {
                  b.osc (0, 9, 0.6f, 0.8f, 0, 0);
                  b.env1 (0.002f, 0.1f, 1.0f, 0.05f);
                  b.fx ("Phas", { { "Mix", 0.3f } });
              } },
            { "KY - Clavi", "Keys", "Keyboard",
              "Narrow pulse with a quick filter decay.", "Clavinet, Funk, Bright",
              [] (B& b) {
                  b.osc (0, 1, 0.7f, 0.8f, 0, 0);
                  b.filter (factorySoundListLowPass, 1500.0f, 0.25f, 0.4f, 0.001f, 0.2f, 0.2f, 0.1f);
                  b.env1 (0.001f, 0.5f, 0.2f, 0.1f);
              } },
            { "KY - Soft Piano", "Keys", "Piano",
              "Mellow piano-like tone with reverb.", "Piano, Soft, Mellow",
              [] (B& b) {
                  b.osc (0, 24, 0.2f, 0.8f, 0, 0);
                  b.osc (1, 0, 0.0f, 0.3f, 1, 0);
                  b.env1 (0.002f, 2.0f, 0.1f, 0.5f);
                  // Sustain 0.2 keeps part of the envelope's opening on held notes. The 1 s filter
                  // decay ends halfway through the 2 s amplitude decay, so the second half fades
                  // without getting darker.
                  b.filter (factorySoundListLowPass, 3000.0f, 0.1f, 0.3f, 0.001f, 1.0f, 0.2f, 0.4f);
                  b.fx ("Rev", { { "Mix", 0.25f } });
              } },
        };
    }

    std::vector<Def> sequencesAndEffects()
    {
        return {
            { "SQ - Trance Gate", "Seq", "Seq",
              "Supersaw gated by a 1-bar trance pattern.", "Gate, Trance, Rhythmic",
              [] (B& b) {
                  // Silent at rest: only the gate LFO opens the oscillator.
                  b.osc (0, 20, 0.85f, 0.0f, 0, 0);
                  b.unison (0, 7, 0.35f, 0.75f, 1.0f);
                  b.lfoShape (0, 17);
                  b.lfoSync (0, 3, factorySoundListLfoFree);
                  // This slot supplies all of the oscillator's level, so shape, division and
                  // routing must stay together: without the slot the sound is silent, and with a
                  // base level above 0 the gate would no longer close fully.
                  b.mod (factorySoundListLfo1, oscId (0, ParamSuffix::Osc::level), 0.85f);
                  b.env1 (0.01f, 0.3f, 1.0f, 0.3f);
                  b.fx ("Rev", { { "Mix", 0.3f } });
              } },
            { "SQ - Arp Pluck", "Seq", "Arpeggio",
              "Plucky saw through the arpeggiator (hold a chord).", "Arp, Pluck, Bright",
              [] (B& b) {
                  b.osc (0, 0, 0.6667f, 0.8f, 0, 0);
                  b.filter (factorySoundListLowPass, 500.0f, 0.3f, 0.6f, 0.001f, 0.2f, 0.0f, 0.1f);
                  b.env1 (0.001f, 0.25f, 0.0f, 0.2f);
                  // seqMode 1 selects the arpeggiator for this sound and 2 the step sequencer for
                  // the step bass; both use the same seqRate value.
                  b.set (ParamIds::seqMode.getParamID(), 1.0f);
                  b.set (ParamIds::seqRate.getParamID(), 7.0f);
                  b.fx ("Dly", { { "Mix", 0.25f } });
              } },
            { "SQ - Step Bass", "Seq", "Seq",
              "Sequencer bass line (hold one key).", "Sequencer, Bass, Groove",
              [] (B& b) {
                  b.osc (0, 20, 0.8f, 0.8f, -1, 0);
                  b.filter (factorySoundListLowPass, 400.0f, 0.4f, 0.5f, 0.001f, 0.2f, 0.0f, 0.1f);
                  b.env1 (0.001f, 0.2f, 0.4f, 0.1f);
                  // The recipe selects the sequencer but writes no steps, so the pattern is
                  // whatever the processor holds when the recipe runs.
                  b.set (ParamIds::seqMode.getParamID(), 2.0f);
                  b.set (ParamIds::seqRate.getParamID(), 7.0f);
              } },
            { "FX - Riser", "FX", "SFX",
              "Noise and saw rising over 4 bars (Envelope LFO).", "Riser, Build-up, Transition",
              [] (B& b) {
                  b.osc (0, 20, 0.8f, 0.5f, 0, 0);
                  b.set (ParamIds::noiseOn.getParamID(), 1.0f);
                  b.set (ParamIds::noiseLevel.getParamID(), 0.4f);
                  b.filter (factorySoundListHighPass, 200.0f, 0.3f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
                  b.lfoShape (0, 2);
                  // Saw Up in Envelope mode over "4 bars" gives the long climb, 8 s in 4/4 at 120
                  // BPM. A looping mode would drop back to the bottom and start again.
                  b.lfoSync (0, 1, lfoEnvelope);
                  // The high-pass cutoff and the oscillator pitch share one LFO, so they rise
                  // together and reach the top at the same moment.
                  b.mod (factorySoundListLfo1, ParamIds::fltCutoff.getParamID(), 0.8f);
                  b.mod (factorySoundListLfo1, oscId (0, ParamSuffix::Osc::coarse), 0.12f);
                  b.env1 (0.5f, 0.5f, 1.0f, 1.0f);
                  b.fx ("Rev", { { "Mix", 0.4f } });
              } },
            { "FX - Wind", "FX", "Soundscape",
              "Wind noise, darkened, with a slow filter.", "Wind, Nature, Ambient",
              [] (B& b) {
                  // This recipe never calls osc(), so it switches the first oscillator off itself;
                  // otherwise one left on by the reset would sound along with the noise.
                  b.set (oscId (0, ParamSuffix::Osc::on), 0.0f);
                  b.set (ParamIds::noiseOn.getParamID(), 1.0f);
                  b.set (ParamIds::noiseType.getParamID(), 10.0f);
                  b.set (ParamIds::noiseLevel.getParamID(), 0.8f);
                  b.set (ParamIds::noiseColor.getParamID(), 0.4f);
                  b.env1 (1.5f, 0.5f, 1.0f, 2.0f);
                  b.fx ("Rev", { { "Mix", 0.4f } });
              } },
            { "FX - Rain Ambience", "FX", "Soundscape",
              "Rain over a quiet vowel pad.", "Rain, Ambient, Calm",
              [] (B& b) {
                  b.osc (0, 43, 0.3f, 0.3f, 0, 0);
                  b.set (ParamIds::noiseOn.getParamID(), 1.0f);
                  b.set (ParamIds::noiseType.getParamID(), 11.0f);
                  b.set (ParamIds::noiseLevel.getParamID(), 0.6f);
                  b.env1 (1.0f, 0.5f, 1.0f, 2.0f);
                  b.fx ("Rev", { { "Mix", 0.45f } });
              } },
            { "FX - Laser Zap", "FX", "SFX", "Fast pitch drop on a sine.", "Laser, Zap, Retro",
              [] (B& b) {
                  b.osc (0, 0, 0.0f, 0.8f, 1, 0);
                  b.env2 (0.0f, 0.15f, 0.0f, 0.1f);
                  // The positive amount is the mirror of the hoover's dip: the note starts high
                  // and falls to its pitch in 0.15 s. The 0.3 s amplitude decay is longer, so the
                  // whole drop is heard.
                  b.mod (factorySoundListEnv2, oscId (0, ParamSuffix::Osc::coarse), 0.35f);
                  b.env1 (0.001f, 0.3f, 0.0f, 0.1f);
              } },
        };
    }

    std::vector<Def> synthsAndTemplate()
    {
        return {
            { "SY - Brass Stab", "Synth", "Brass", "Saws with a brassy filter swell.", "Brass, Stab, Retro",
              [] (B& b) {
                  b.osc (0, 20, 0.75f, 0.8f, 0, 0);
                  b.unison (0, 3, 0.15f, 0.75f, 1.0f);
                  b.filter (factorySoundListLowPass, 700.0f, 0.15f, 0.45f, 0.05f, 0.3f, 0.6f, 0.2f);
                  b.env1 (0.03f, 0.3f, 0.8f, 0.25f);
              } },
            { "SY - Chord Stab", "Synth", "Chord",
              "A minor chord on one key: Osc A root, Osc B fifth, Osc C third.", "Chord, Stab, House",
              [] (B& b) {
                  b.osc (0, 20, 0.7f, 0.8f, 0, 0);
                  // The last argument is the semitone offset: with key 60 the three oscillators
                  // play 60, 67 and 63, that is root, fifth and minor third. Changing the 3 on the
                  // third oscillator to 4 would make the chord major.
                  b.osc (1, 20, 0.7f, 0.6f, 0, 7);
                  b.osc (2, 20, 0.7f, 0.6f, 0, 3);
                  b.filter (factorySoundListLowPass, 1200.0f, 0.2f, 0.4f, 0.001f, 0.3f, 0.0f, 0.2f);
                  b.env1 (0.001f, 0.45f, 0.0f, 0.3f);
                  b.fx ("Rev", { { "Mix", 0.3f } });
                  b.fx ("Dly", { { "Mix", 0.15f } });
              } },
            { "SY - 808 Boom", "Synth", "808",
              "Sine boom with a pitch drop and saturation.", "808, Hip-Hop, Trap",
              [] (B& b) {
                  b.osc (0, 0, 0.0f, 0.85f, -1, 0);
                  b.env2 (0.0f, 0.08f, 0.0f, 0.05f);
                  // The drop is over after 0.08 s while the sine rings for up to 1.5 s, so the
                  // pitch movement is heard as the attack and the tail stays on the note.
                  b.mod (factorySoundListEnv2, oscId (0, ParamSuffix::Osc::coarse), 0.12f);
                  b.env1 (0.001f, 1.5f, 0.0f, 0.3f);
                  b.fx ("Dist", { { "Drive", 0.3f }, { "Mix", 0.35f } });
              } },
            { "TP - Init Template", "Template", "Template",
              "A clean start with the macros already mapped: Cutoff, Resonance, Reverb, Delay.",
              "Template, Init, Macros",
              [] (B& b) {
                  b.osc (0, 0, 0.6667f, 0.8f, 0, 0);
                  b.filter (factorySoundListLowPass, 8000.0f, 0.1f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
                  // Both units sit in the rack at mix 0, so the Reverb and Delay macros
                  // have something to open.
                  b.fx ("Rev", { { "Mix", 0.0f } });
                  b.fx ("Dly", { { "Mix", 0.0f } });
                  // The amount is negative because the filter starts nearly open at 8000 Hz:
                  // turning the macro up closes it. The other three macros raise their targets.
                  b.macro (0, "Cutoff", ParamIds::fltCutoff.getParamID(), -0.6f);
                  b.macro (1, "Resonance", ParamIds::fltReso.getParamID(), 0.6f);
                  // The id is built from the effect's parameter type instead of a literal such as
                  // "fxRevMix", so a wrong parameter name fails to compile instead of being
                  // skipped at run time.
                  b.macro (2, "Reverb", Fx::paramId<FxParam::Reverb> (FxParam::Reverb::mix), 0.5f);
                  b.macro (3, "Delay", Fx::paramId<FxParam::Delay> (FxParam::Delay::mix), 0.4f);
              } },
        };
    }
}

// Returns the sounds in group order and, within a group, in the order written above. Every call
// builds the whole list again, so a caller that needs it repeatedly should keep the result.
std::vector<Def> library()
{
    std::vector<Def> all;
    // 8 + 6 + 6 + 9 + 7 + 4 = 40 sounds, so the vector is filled without reallocating. The number
    // is only a capacity: adding a sound without raising it costs a reallocation but loses
    // nothing.
    all.reserve (40);
    // The braces form an initializer_list, so all six groups are built before the first pass and
    // stay alive until the loop ends. Its elements are const, so insert() copies each Def, and
    // auto&& does not turn this into a move.
    for (auto&& group : { basses(), leads(), pads(), plucksAndKeys(), sequencesAndEffects(), synthsAndTemplate() })
        all.insert (all.end(), group.begin(), group.end());
    return all;
}

/*
 * Builds the subtractive sounds as one literal table. Each entry holds its texts and a recipe, a
 * lambda without captures that sets up one patch through its argument b. A recipe sets its
 * oscillators first, then the filter where it has one and envelope 1, and adds modulation, macros
 * or effects as needed. Entries share only the constants, so one recipe can be edited without
 * touching the others, while the order of the entries is the order of the returned list.
 */
#include "factory/FactoryAnalogList.h"

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"

/*  Table indices used below (the factory wavetable list): 0 Basic Shapes (sine at 0, saw at
    2/3), 4 Sync Sweep, 9 Organ, 20 Analog Saw, 21 Analog Square, 25 Warm Pulse, 28 PWM Saw.
    Every unison here has blend 0.75 and width 1; every filter is the low pass.

    Matrix sources: 0 LFO 1, 16 Env 2, 32 Velocity. LFO shapes: 0 Sine, 1 Triangle.
*/
namespace
{
    // These are matrix source numbers, passed as plain ints to b.mod. The compiler cannot tell
    // them from a shape or an LFO index, so a mix-up would go unnoticed.
    constexpr int lfo1 = 0, env2 = 16, velocity = 32;
    constexpr int sine = 0, triangle = 1;
    constexpr int lfoFree = 1;
    constexpr int factoryAnalogListLowPass = 0;
}

std::vector<Def> analogSoundList()
{
    // The vector is filled from an initializer list, whose elements are const, so each entry is
    // copied into it rather than moved.
    return {
        { "AN - Minimoog Bass", "Analog", "Bass",
          "Fat mono bass: saw + square an octave down, punchy filter.",
          "Analog, Moog, Bass, Mono",
          [] (B& b) {
              // The saw sits at octave -1 and the square below at -2, which gives the octave
              // between them that the description names.
              b.osc (0, 20, 0.5f, 0.8f, -1, 0);
              b.osc (1, 21, 0.5f, 0.6f, -2, 0);
              b.filter (factoryAnalogListLowPass, 300.0f, 0.35f, 0.55f, 0.001f, 0.25f, 0.15f, 0.1f);
              b.env1 (0.001f, 0.3f, 0.9f, 0.08f);
              b.monoGlide (0.03f);
              // Macro indices count from 0, so this is the first macro. It is tied to the cutoff
              // by parameter ID, with a depth of 0.4.
              b.macro (0, "Cutoff", ParamIds::fltCutoff.getParamID(), 0.4f);
          } },
        { "AN - Moog Lead", "Analog", "Lead",
          "Two slightly detuned saws, smooth glide.",
          "Analog, Moog, Lead",
          [] (B& b) {
              b.osc (0, 20, 0.5f, 0.8f, 0, 0);
              b.osc (1, 20, 0.5f, 0.6f, 0, 0);
              // Only the second oscillator is shifted, so the first stays on pitch and the pair
              // beats against each other.
              b.set (oscId (1, ParamSuffix::Osc::fine), 8.0f);
              b.filter (factoryAnalogListLowPass, 1800.0f, 0.3f, 0.35f, 0.005f, 0.4f, 0.5f, 0.2f);
              b.env1 (0.005f, 0.2f, 0.9f, 0.15f);
              b.monoGlide (0.08f);
              b.fx ("Dly", { { "Mix", 0.15f } });
          } },
        { "AN - Juno Strings", "Analog", "String",
          "PWM string ensemble with the classic chorus.",
          "Analog, Juno, Strings",
          [] (B& b) {
              b.osc (0, 28, 0.5f, 0.8f, 0, 0);
              b.unison (0, 4, 0.2f, 0.75f, 1.0f);
              b.filter (factoryAnalogListLowPass, 3500.0f, 0.1f, 0.1f, 0.5f, 1.0f, 0.8f, 1.0f);
              b.env1 (0.4f, 0.5f, 0.9f, 1.2f);
              b.lfoShape (0, sine);
              b.lfoRate (0, 0.3f, lfoFree);
              // The LFO moves the position in the PWM table away from its base of 0.5, which is
              // what varies the pulse width. Without this route the table would stand still.
              b.mod (lfo1, oscId (0, ParamSuffix::Osc::pos), 0.2f);
              // Effect and field names are plain strings, so a misspelling compiles without
              // complaint.
              b.fx ("Chor", { { "Rate", 0.5f }, { "Depth", 0.6f }, { "Mix", 0.45f } });
          } },
        { "AN - Juno Pad", "Analog", "Pad",
          "Warm pulse pad, slow filter bloom.",
          "Analog, Juno, Pad",
          [] (B& b) {
              b.osc (0, 25, 0.5f, 0.8f, 0, 0);
              b.unison (0, 3, 0.15f, 0.75f, 1.0f);
              b.filter (factoryAnalogListLowPass, 2000.0f, 0.15f, 0.2f, 1.0f, 1.0f, 0.6f, 1.5f);
              b.env1 (1.0f, 1.0f, 0.8f, 2.0f);
              b.fx ("Chor", { { "Mix", 0.5f } });
              b.fx ("Rev", { { "Mix", 0.35f } });
          } },
        { "AN - Prophet Brass", "Analog", "Brass",
          "Detuned saw brass with a filter swell.",
          "Analog, Prophet, Brass",
          [] (B& b) {
              b.osc (0, 20, 0.5f, 0.8f, 0, 0);
              b.unison (0, 2, 0.1f, 0.75f, 1.0f);
              b.osc (1, 20, 0.5f, 0.6f, 0, 0);
              // The second saw is tuned down and gets no unison of its own, so it stays a single
              // voice beside the spread pair.
              b.set (oscId (1, ParamSuffix::Osc::fine), -7.0f);
              b.filter (factoryAnalogListLowPass, 700.0f, 0.2f, 0.55f, 0.08f, 0.5f, 0.5f, 0.3f);
              b.env1 (0.04f, 0.4f, 0.85f, 0.25f);
              b.fx ("Rev", { { "Mix", 0.2f } });
          } },
        { "AN - Jupiter Pad", "Analog", "Pad",
          "Lush, wide saw pad.",
          "Analog, Jupiter, Pad",
          [] (B& b) {
              b.osc (0, 20, 0.5f, 0.7f, 0, 0);
              b.unison (0, 4, 0.25f, 0.75f, 1.0f);
              b.osc (1, 20, 0.5f, 0.5f, 0, 0);
              b.unison (1, 2, 0.15f, 0.75f, 1.0f);
              b.filter (factoryAnalogListLowPass, 2500.0f, 0.15f, 0.15f, 1.5f, 1.0f, 0.8f, 2.0f);
              // The amplitude and the filter both take 1.5 s to open, so the pad gets louder and
              // brighter together.
              b.env1 (1.5f, 1.0f, 0.8f, 2.5f);
              b.fx ("Chor", { { "Mix", 0.3f } });
              b.fx ("Rev", { { "Mix", 0.45f } });
          } },
        { "AN - OB Stab", "Analog", "Hit/Stab",
          "Brassy saw stab with a fifth.",
          "Analog, Oberheim, Stab",
          [] (B& b) {
              b.osc (0, 20, 0.5f, 0.8f, 0, 0);
              b.unison (0, 3, 0.2f, 0.75f, 1.0f);
              // The last argument is in semitones: 7 is a fifth, a frequency ratio of about 1.498.
              b.osc (1, 20, 0.5f, 0.5f, 0, 7);
              b.filter (factoryAnalogListLowPass, 1500.0f, 0.2f, 0.5f, 0.001f, 0.25f, 0.2f, 0.2f);
              b.env1 (0.002f, 0.4f, 0.3f, 0.2f);
              b.fx ("Rev", { { "Mix", 0.3f } });
          } },
        { "AN - TB Acid", "Analog", "Bass",
          "Squelchy acid line: resonance, accent and slides (Macro 1 = squelch).",
          "Analog, 303, Acid",
          [] (B& b) {
              // Position 0.6667 selects the saw in Basic Shapes; the same table at 0 would give a
              // sine.
              b.osc (0, 0, 0.6667f, 0.8f, 0, 0);
              // The filter envelope has no sustain, so on each note the cutoff springs up and
              // falls back to 220 Hz within its 0.2 s decay.
              b.filter (factoryAnalogListLowPass, 220.0f, 0.8f, 0.65f, 0.001f, 0.2f, 0.0f, 0.1f);
              b.env1 (0.002f, 0.3f, 0.8f, 0.05f);
              b.monoGlide (0.05f);
              // Velocity adds to the envelope amount of 0.65, so harder notes open the filter
              // further. This is the accent.
              b.mod (velocity, ParamIds::fltEnvAmt.getParamID(), 0.2f);
              // The base resonance of 0.8 and the macro depth of 0.2 add up to 1.0; raising either
              // one takes the sum past 1.
              b.macro (0, "Squelch", ParamIds::fltReso.getParamID(), 0.2f);
              b.fx ("Dist", { { "Drive", 0.3f }, { "Mix", 0.35f } });
          } },
        { "AN - Analog Sub", "Analog", "Bass",
          "Pure deep sub.",
          "Analog, Sub",
          [] (B& b) {
              b.osc (0, 0, 0.0f, 0.85f, -1, 0);
              // With a sustain of 1 the decay time has nothing to fall to, so the level stays full
              // until release.
              b.env1 (0.002f, 0.2f, 1.0f, 0.1f);
              // Switches are parameters too, set with 1.0 for on. The sub level only matters
              // together with this line.
              b.set (ParamIds::subOn.getParamID(), 1.0f);
              b.set (ParamIds::subLevel.getParamID(), 0.4f);
          } },
        { "AN - Pulse Bass", "Analog", "Bass",
          "Hollow pulse bass with a filter pluck.",
          "Analog, Pulse, Bass",
          [] (B& b) {
              b.osc (0, 25, 0.5f, 0.8f, -1, 0);
              b.filter (factoryAnalogListLowPass, 600.0f, 0.25f, 0.4f, 0.001f, 0.2f, 0.2f, 0.1f);
              b.env1 (0.001f, 0.4f, 0.7f, 0.1f);
          } },
        { "AN - Poly Saw Pad", "Analog", "Pad",
          "Classic big poly saw pad.",
          "Analog, Pad, Saw",
          [] (B& b) {
              b.osc (0, 0, 0.6667f, 0.7f, 0, 0);
              // Six voices are the largest unison in this list, standing in for a second
              // oscillator.
              b.unison (0, 6, 0.3f, 0.75f, 1.0f);
              b.filter (factoryAnalogListLowPass, 1800.0f, 0.15f, 0.2f, 0.6f, 1.0f, 0.8f, 1.5f);
              b.env1 (0.5f, 1.0f, 0.8f, 1.5f);
              b.fx ("Chor", { { "Mix", 0.3f } });
              b.fx ("Rev", { { "Mix", 0.4f } });
          } },
        { "AN - Warm Keys", "Analog", "Keyboard",
          "Soft square keys with a filter decay.",
          "Analog, Keys",
          [] (B& b) {
              b.osc (0, 21, 0.5f, 0.8f, 0, 0);
              b.filter (factoryAnalogListLowPass, 2500.0f, 0.1f, 0.4f, 0.002f, 0.6f, 0.2f, 0.4f);
              b.env1 (0.002f, 1.5f, 0.4f, 0.4f);
              b.fx ("Chor", { { "Mix", 0.25f } });
          } },
        { "AN - Analog Pluck", "Analog", "Pluck",
          "Snappy saw pluck with echoes.",
          "Analog, Pluck",
          [] (B& b) {
              b.osc (0, 20, 0.5f, 0.8f, 0, 0);
              b.filter (factoryAnalogListLowPass, 400.0f, 0.2f, 0.7f, 0.001f, 0.18f, 0.0f, 0.2f);
              // No sustain: a held note dies away by itself after its 0.5 s decay. The filter
              // closes faster, in 0.18 s, so the brightness goes first.
              b.env1 (0.001f, 0.5f, 0.0f, 0.25f);
              b.fx ("Dly", { { "Mix", 0.25f } });
              b.fx ("Rev", { { "Mix", 0.2f } });
          } },
        { "AN - Vintage Organ", "Analog", "Organ",
          "Combo organ with a fast rotor chorus.",
          "Analog, Organ",
          [] (B& b) {
              // The organ has no filter call; its tone comes from the table, and the movement from
              // the fast chorus below.
              b.osc (0, 9, 0.5f, 0.8f, 0, 0);
              b.env1 (0.005f, 0.1f, 1.0f, 0.05f);
              b.fx ("Chor", { { "Rate", 5.0f }, { "Depth", 0.3f }, { "Mix", 0.35f } });
          } },
        { "AN - Fifth Lead", "Analog", "Lead",
          "Saw lead with a parallel fifth.",
          "Analog, Lead, Fifth",
          [] (B& b) {
              b.osc (0, 20, 0.5f, 0.8f, 0, 0);
              b.osc (1, 20, 0.5f, 0.5f, 0, 7);
              b.filter (factoryAnalogListLowPass, 2500.0f, 0.25f, 0.3f, 0.005f, 0.4f, 0.6f, 0.2f);
              b.env1 (0.005f, 0.2f, 0.9f, 0.2f);
              // Both oscillators belong to the same note, so the fifth stays parallel during a
              // glide.
              b.monoGlide (0.06f);
          } },
        { "AN - PWM Pad", "Analog", "Pad",
          "Slowly breathing pulse-width pad.",
          "Analog, PWM, Pad",
          [] (B& b) {
              b.osc (0, 28, 0.3f, 0.8f, 0, 0);
              b.unison (0, 3, 0.15f, 0.75f, 1.0f);
              // The envelope amount is 0, so the cutoff stays at 3000 Hz and the four envelope
              // values after it have no effect on the sound. The movement comes from the LFO
              // instead.
              b.filter (factoryAnalogListLowPass, 3000.0f, 0.1f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
              b.env1 (0.8f, 1.0f, 0.8f, 1.5f);
              b.lfoShape (0, triangle);
              b.lfoRate (0, 0.25f, lfoFree);
              b.mod (lfo1, oscId (0, ParamSuffix::Osc::pos), 0.5f);
              b.fx ("Chor", { { "Mix", 0.3f } });
              b.fx ("Rev", { { "Mix", 0.3f } });
          } },
        { "AN - Sync Lead", "Analog", "Lead",
          "Screaming sync sweep on every note.",
          "Analog, Sync, Lead",
          [] (B& b) {
              b.osc (0, 4, 0.2f, 0.8f, 0, 0);
              b.filter (factoryAnalogListLowPass, 4000.0f, 0.1f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
              b.env1 (0.003f, 0.2f, 0.9f, 0.2f);
              // Envelope 2 is shaped here because the route below uses it as its source; no other
              // sound in this list uses it.
              b.env2 (0.0f, 0.5f, 0.3f, 0.3f);
              // The sweep starts from position 0.2 with a depth of 0.6, so it peaks at 0.8. At the
              // sustain of 0.3 it rests near 0.2 + 0.3 * 0.6 = 0.38.
              b.mod (env2, oscId (0, ParamSuffix::Osc::pos), 0.6f);
              b.monoGlide (0.03f);
          } },
        { "AN - Hollow Square Bass", "Analog", "Bass",
          "Round square-wave bass.",
          "Analog, Bass, Square",
          [] (B& b) {
              b.osc (0, 21, 0.5f, 0.8f, -1, 0);
              b.filter (factoryAnalogListLowPass, 900.0f, 0.3f, 0.3f, 0.001f, 0.3f, 0.3f, 0.1f);
              b.env1 (0.001f, 0.5f, 0.6f, 0.1f);
          } },
        { "AN - String Machine", "Analog", "String",
          "70s string machine ensemble.",
          "Analog, Strings, Vintage",
          [] (B& b) {
              b.osc (0, 0, 0.6667f, 0.7f, 0, 0);
              b.unison (0, 5, 0.3f, 0.75f, 1.0f);
              b.filter (factoryAnalogListLowPass, 4000.0f, 0.1f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
              b.env1 (0.3f, 0.5f, 0.9f, 1.0f);
              // The ensemble effect rests on this chorus, which has the highest mix in the list;
              // the phaser adds a slower colour on top.
              b.fx ("Chor", { { "Mix", 0.6f }, { "Depth", 0.7f } });
              b.fx ("Phas", { { "Mix", 0.25f } });
          } },
    };
}

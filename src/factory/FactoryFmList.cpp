/*
 * Builds the FM sounds as one literal table of texts and recipes, each recipe a lambda without
 * captures. Brightness and loudness run on separate envelopes: envelope 2 scales the FM depth,
 * envelope 1 the level of the note. The way their times compare gives a sound its character. A
 * short envelope 2 under a long envelope 1 makes a bright strike on a plain body, and a slow
 * envelope 2 makes the tone open up. The order of the entries is the order of the returned list.
 */
#include "factory/FactoryFmList.h"

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"

/*  Every recipe starts with b.fm: oscillator 1 is the sine carrier, oscillator 2 the sine
    modulator at level 0, heard only through "fmAmount"; envelope 2 and velocity add to the
    amount. b.partial puts an enveloped sine on oscillator 3 (the tine of the pianos, the
    click of the organ). Arguments:
      fm (mod ratio, amount, env amount, env 2 attack, decay, sustain, release, velocity
          amount, carrier ratio)
      partial (ratio above the note, peak level, decay, sustain)

    Matrix sources: 0 LFO 1, 1 LFO 2, 16 Env 2. LFO shapes: 0 Sine, 1 Triangle.
*/
namespace
{
    // Matrix sources for the first argument of b.mod. b.lfoShape and b.lfoRate take an LFO index
    // counted from 0 instead, so LFO 2 is shaped with index 1 and routed with lfo2.
    constexpr int factoryFmListLfo1 = 0, lfo2 = 1, factoryFmListEnv2 = 16;
    constexpr int factoryFmListSine = 0, factoryFmListTriangle = 1;
    constexpr int factoryFmListLfoFree = 1;
    constexpr int factoryFmListLowPass = 0;
}

std::vector<Def> fmSoundList()
{
    // As the entries come from an initializer list, whose elements are const, each one is copied
    // into the vector.
    return {
        { "DX - E.Piano Classic", "DX FM", "Elec.Piano",
          "The 80s FM electric piano: a 1:1 stack whose brightness fades, plus the 14:1 tine.",
          "DX7, FM, EP, 80s",
          [] (B& b) {
              // The depth starts at 0.04 + 0.28 = 0.32 and falls over 1.2 s towards 0.04 + 0.15 *
              // 0.28 = 0.082. Full velocity adds up to 0.15 on top.
              b.fm (1.0f, 0.04f, 0.28f, 0.0f, 1.2f, 0.15f, 0.6f, 0.15f, 1.0f);
              // The tine has no sustain and is gone after its 0.25 s decay, long before the body
              // with its 3.5 s.
              b.partial (14.0f, 0.22f, 0.25f, 0.0f);
              b.env1 (0.002f, 3.5f, 0.0f, 0.6f);
              // The macro is tied to fmAmount, so it brightens the 1:1 pair. The level of the 14:1
              // partial is not touched by it.
              b.macro (0, "Tine", ParamIds::fmAmount.getParamID(), 0.3f);
              b.fx ("Chor", { { "Mix", 0.25f } });
              b.fx ("Rev", { { "Mix", 0.15f } });
          } },
        { "DX - E.Piano Ballad", "DX FM", "Elec.Piano",
          "Soft and wide FM piano for ballads, lush chorus and room.",
          "DX7, FM, EP, Soft",
          [] (B& b) {
              b.fm (1.0f, 0.02f, 0.18f, 0.0f, 1.6f, 0.1f, 0.8f, 0.1f, 1.0f);
              b.partial (14.0f, 0.12f, 0.3f, 0.0f);
              b.env1 (0.003f, 4.5f, 0.0f, 0.9f);
              b.fx ("Chor", { { "Mix", 0.4f }, { "Depth", 0.6f } });
              b.fx ("Rev", { { "Mix", 0.3f }, { "Size", 0.7f } });
          } },
        { "DX - Tine Piano Bright", "DX FM", "Elec.Piano",
          "Hard-hitting bell tines: play it hard for the bark.",
          "DX7, FM, EP, Bright",
          [] (B& b) {
              // The strong velocity share makes the bark: a soft strike starts near 0.06 + 0.4 =
              // 0.46, a full one near 0.71.
              b.fm (1.0f, 0.06f, 0.4f, 0.0f, 0.9f, 0.2f, 0.5f, 0.25f, 1.0f);
              b.partial (14.0f, 0.35f, 0.2f, 0.0f);
              b.env1 (0.001f, 3.0f, 0.0f, 0.5f);
              b.fx ("Chor", { { "Mix", 0.2f } });
          } },
        { "DX - Suitcase FM", "DX FM", "Elec.Piano",
          "Mellow FM piano with stereo tremolo.",
          "DX7, FM, EP, Tremolo",
          [] (B& b) {
              b.fm (1.0f, 0.03f, 0.2f, 0.0f, 1.4f, 0.1f, 0.6f, 0.15f, 1.0f);
              b.partial (7.0f, 0.12f, 0.3f, 0.0f);
              b.env1 (0.003f, 4.0f, 0.0f, 0.7f);
              b.lfoShape (0, factoryFmListSine);
              b.lfoRate (0, 4.5f, factoryFmListLfoFree);
              // Pan and level follow the same LFO, so the dip in volume always falls at the same
              // point of the stereo swing. Both routes reach oscillator 1 only, which leaves the
              // partial on oscillator 3 in place.
              b.mod (factoryFmListLfo1, oscId (0, ParamSuffix::Osc::pan), 0.35f);
              b.mod (factoryFmListLfo1, oscId (0, ParamSuffix::Osc::level), -0.2f);
              b.fx ("Rev", { { "Mix", 0.2f } });
          } },
        { "DX - Wurly FM", "DX FM", "Elec.Piano",
          "Reedy FM electric piano with a little tube grit.",
          "DX7, FM, EP, Reed",
          [] (B& b) {
              // Without a partial the reedy tone comes from the FM depth alone. It settles at 0.08
              // + 0.25 * 0.3 = 0.155, higher than in the softer pianos, and the sustain of
              // envelope 1 keeps a held note sounding.
              b.fm (1.0f, 0.08f, 0.3f, 0.0f, 0.6f, 0.25f, 0.4f, 0.3f, 1.0f);
              b.env1 (0.002f, 2.5f, 0.2f, 0.4f);
              b.fx ("Dist", { { "Mode", 0.0f }, { "Drive", 0.2f }, { "Mix", 0.3f } });
              b.fx ("Chor", { { "Mix", 0.15f } });
          } },
        { "DX - Electric Grand", "DX FM", "Piano",
          "FM grand: a woody 1:1 body with an octave partial and a long decay.",
          "DX7, FM, Piano",
          [] (B& b) {
              b.fm (1.0f, 0.05f, 0.25f, 0.0f, 0.8f, 0.15f, 0.5f, 0.2f, 1.0f);
              // The partial lies one octave up and decays over 1.5 s, so it colours the note for
              // longer than the tines of the electric pianos do.
              b.partial (2.0f, 0.2f, 1.5f, 0.0f);
              b.env1 (0.001f, 5.0f, 0.0f, 0.6f);
              b.fx ("Rev", { { "Mix", 0.2f }, { "Size", 0.6f } });
          } },
        { "DX - 80s Power Piano", "DX FM", "Elec.Piano",
          "Big detuned FM piano for power ballads.",
          "DX7, FM, EP, 80s, Wide",
          [] (B& b) {
              b.fm (1.0f, 0.1f, 0.45f, 0.0f, 1.0f, 0.2f, 0.5f, 0.2f, 1.0f);
              b.partial (14.0f, 0.3f, 0.15f, 0.0f);
              b.env1 (0.001f, 3.0f, 0.1f, 0.6f);
              // The unison is on oscillator 1, the carrier. The 14:1 partial is not widened by
              // this call.
              b.unison (0, 2, 0.08f, 0.75f, 1.0f);
              b.fx ("Chor", { { "Mix", 0.35f } });
              b.fx ("Rev", { { "Mix", 0.25f } });
          } },
        { "DX - Tubular Bells", "DX FM", "Bell",
          "Inharmonic 3.5:1 FM bell with a long ring.",
          "DX7, FM, Bell, Tubular",
          [] (B& b) {
              // A ratio of 3.5 puts the first sidebands at 2.5 and 4.5 times the carrier. They are
              // not whole multiples of it, which is why the tone rings like metal.
              b.fm (3.5f, 0.1f, 0.3f, 0.0f, 3.0f, 0.2f, 2.0f, 0.1f, 1.0f);
              b.env1 (0.001f, 6.0f, 0.0f, 3.0f);
              b.fx ("Rev", { { "Mix", 0.3f } });
          } },
        { "DX - Glass Bells", "DX FM", "Bell",
          "Bright glassy bells (1.41:1).",
          "DX7, FM, Bell, Glass",
          [] (B& b) {
              // The first sidebands fall at 0.41 and 2.41 times the carrier. The sustain of 0
              // takes the depth back to 0.06, so the ring ends purer than it starts.
              b.fm (1.41f, 0.06f, 0.3f, 0.0f, 2.0f, 0.0f, 1.5f, 0.1f, 1.0f);
              b.env1 (0.001f, 4.0f, 0.0f, 2.0f);
              b.fx ("Rev", { { "Mix", 0.35f } });
          } },
        { "DX - Celesta", "DX FM", "Mallet",
          "Sweet celesta: a 4:1 strike that fades quickly.",
          "DX7, FM, Mallet, Celesta",
          [] (B& b) {
              // The last argument sets the carrier to twice the note, so the sound lies an octave
              // above the key played.
              b.fm (4.0f, 0.03f, 0.2f, 0.0f, 0.4f, 0.0f, 0.3f, 0.1f, 2.0f);
              b.env1 (0.001f, 1.8f, 0.0f, 0.5f);
              b.fx ("Rev", { { "Mix", 0.25f } });
          } },
        { "DX - Music Box", "DX FM", "Mallet",
          "Tiny comb tines (7:1), an octave up.",
          "DX7, FM, Music Box",
          [] (B& b) {
              b.fm (7.0f, 0.02f, 0.15f, 0.0f, 0.3f, 0.0f, 0.3f, 0.05f, 2.0f);
              b.env1 (0.001f, 2.2f, 0.0f, 0.6f);
              b.fx ("Rev", { { "Mix", 0.3f } });
          } },
        { "DX - Vibraphone", "DX FM", "Mallet",
          "Soft 4:1 mallet with the motor tremolo.",
          "DX7, FM, Vibes",
          [] (B& b) {
              b.fm (4.0f, 0.02f, 0.12f, 0.0f, 0.3f, 0.0f, 0.3f, 0.08f, 1.0f);
              b.env1 (0.001f, 3.0f, 0.0f, 0.8f);
              b.lfoShape (0, factoryFmListSine);
              b.lfoRate (0, 5.0f, factoryFmListLfoFree);
              // The tremolo moves the carrier's level and not the FM depth, so the loudness pulses
              // while the brightness follows its own decay.
              b.mod (factoryFmListLfo1, oscId (0, ParamSuffix::Osc::level), -0.3f);
              b.fx ("Rev", { { "Mix", 0.25f } });
          } },
        { "DX - Marimba", "DX FM", "Mallet",
          "Woody marimba: the brightness is only in the strike.",
          "DX7, FM, Marimba",
          [] (B& b) {
              // The depth drops from 0.4 to 0.05 within 0.12 s, a fifth of the 0.6 s that the note
              // itself takes to fade.
              b.fm (4.0f, 0.05f, 0.35f, 0.0f, 0.12f, 0.0f, 0.1f, 0.12f, 1.0f);
              b.env1 (0.001f, 0.6f, 0.0f, 0.2f);
              b.fx ("Rev", { { "Mix", 0.15f } });
          } },
        { "DX - Kalimba", "DX FM", "Mallet",
          "Thumb piano pluck (6:1).",
          "DX7, FM, Kalimba",
          [] (B& b) {
              b.fm (6.0f, 0.03f, 0.3f, 0.0f, 0.08f, 0.0f, 0.1f, 0.1f, 1.0f);
              b.env1 (0.001f, 0.8f, 0.0f, 0.3f);
              b.fx ("Rev", { { "Mix", 0.2f } });
          } },
        { "DX - Toy Piano", "DX FM", "Mallet",
          "Plinky toy piano (5:1).",
          "DX7, FM, Toy",
          [] (B& b) {
              // This recipe sets no effects.
              b.fm (5.0f, 0.05f, 0.3f, 0.0f, 0.25f, 0.0f, 0.2f, 0.1f, 1.0f);
              b.env1 (0.001f, 1.2f, 0.0f, 0.3f);
          } },
        { "DX - Crystal Bell", "DX FM", "Bell",
          "Long crystal bell (2.76:1) in a big space.",
          "DX7, FM, Bell, Ambient",
          [] (B& b) {
              b.fm (2.76f, 0.08f, 0.25f, 0.0f, 2.0f, 0.1f, 2.0f, 0.1f, 1.0f);
              b.env1 (0.001f, 5.0f, 0.0f, 2.5f);
              b.fx ("Dly", { { "Mix", 0.2f } });
              b.fx ("Rev", { { "Mix", 0.45f }, { "Size", 0.8f } });
          } },
        { "DX - Church Bell", "DX FM", "Bell",
          "Deep inharmonic bell, an octave down.",
          "DX7, FM, Bell, Dark",
          [] (B& b) {
              // A carrier ratio of 0.5 sounds an octave below the key. The brightness takes 4 s to
              // fade and the level 8 s, so the second half of the ring is much darker.
              b.fm (1.4f, 0.12f, 0.3f, 0.0f, 4.0f, 0.0f, 3.0f, 0.1f, 0.5f);
              b.env1 (0.001f, 8.0f, 0.0f, 4.0f);
              b.fx ("Rev", { { "Mix", 0.5f }, { "Size", 0.85f } });
          } },
        { "DX - Steel Drum", "DX FM", "Mallet",
          "Caribbean steel pan (3:2).",
          "DX7, FM, Steel Drum",
          [] (B& b) {
              // At 3:2 the first sidebands are 0.5 and 2.5 times the carrier, all multiples of
              // half the note, so the pitch stays clear.
              b.fm (1.5f, 0.06f, 0.3f, 0.0f, 0.3f, 0.05f, 0.2f, 0.12f, 1.0f);
              b.env1 (0.001f, 0.9f, 0.0f, 0.3f);
              b.fx ("Rev", { { "Mix", 0.2f } });
          } },
        { "DX - Solid Bass", "DX FM", "Bass",
          "The punchy FM bass: the attack snaps, the body stays round.",
          "DX7, FM, Bass",
          [] (B& b) {
              // The snap is the fall from 0.06 + 0.4 = 0.46 to 0.06 + 0.1 * 0.4 = 0.1 in 0.35 s.
              // Like the other basses in this list, it has its carrier at 0.5, an octave down.
              b.fm (1.0f, 0.06f, 0.4f, 0.0f, 0.35f, 0.1f, 0.2f, 0.2f, 0.5f);
              b.env1 (0.001f, 1.5f, 0.5f, 0.1f);
          } },
        { "DX - Slap Bass", "DX FM", "Bass",
          "Slap-style FM bass with a sharp pop.",
          "DX7, FM, Bass, Slap",
          [] (B& b) {
              // At full velocity the strike reaches 0.1 + 0.6 + 0.3 = 1.0; raising any of the
              // three takes the sum beyond 1.
              b.fm (1.0f, 0.1f, 0.6f, 0.0f, 0.08f, 0.1f, 0.1f, 0.3f, 0.5f);
              // The partial counts from the note and not from the carrier: 3 times the note is 6
              // times this carrier. Its 0.06 s decay makes the pop.
              b.partial (3.0f, 0.2f, 0.06f, 0.0f);
              b.env1 (0.001f, 0.9f, 0.3f, 0.1f);
          } },
        { "DX - Lately Bass", "DX FM", "Bass",
          "Funky mono FM bass with a quick glide.",
          "DX7, FM, Bass, Funk",
          [] (B& b) {
              b.fm (1.0f, 0.15f, 0.3f, 0.0f, 0.2f, 0.1f, 0.1f, 0.2f, 0.5f);
              b.env1 (0.001f, 1.0f, 0.6f, 0.08f);
              b.monoGlide (0.02f);
          } },
        { "DX - Wood Bass", "DX FM", "Bass",
          "Round upright-like FM bass.",
          "DX7, FM, Bass, Upright",
          [] (B& b) {
              // With a base of 0.02 and no envelope 2 sustain, little more than a sine is left
              // once the 0.15 s strike has passed.
              b.fm (1.0f, 0.02f, 0.2f, 0.0f, 0.15f, 0.0f, 0.1f, 0.1f, 0.5f);
              b.env1 (0.002f, 0.8f, 0.3f, 0.2f);
          } },
        { "DX - Synth Bass FM", "DX FM", "Bass",
          "Hollow 2:1 FM bass through a low pass.",
          "DX7, FM, Bass, Synth",
          [] (B& b) {
              b.fm (2.0f, 0.12f, 0.4f, 0.0f, 0.25f, 0.1f, 0.1f, 0.15f, 0.5f);
              b.env1 (0.001f, 0.6f, 0.7f, 0.1f);
              // The only filter call in this list. Its envelope amount is 0, so the low pass stays
              // at 2000 Hz and the remaining envelope values have no audible effect; the movement
              // comes from the FM depth.
              b.filter (factoryFmListLowPass, 2000.0f, 0.15f, 0.0f, 0.002f, 0.3f, 0.0f, 0.2f);
          } },
        { "DX - Rubber Bass", "DX FM", "Bass",
          "Bouncy sub-harmonic FM bass (1:2).",
          "DX7, FM, Bass, Rubber",
          [] (B& b) {
              b.fm (0.5f, 0.2f, 0.2f, 0.0f, 0.3f, 0.2f, 0.1f, 0.1f, 0.5f);
              b.env1 (0.001f, 0.5f, 0.8f, 0.1f);
          } },
        { "DX - Brass Section", "DX FM", "Brass",
          "The FM brass: the brightness swells in with the attack.",
          "DX7, FM, Brass, 80s",
          [] (B& b) {
              // Envelope 2 takes 0.08 s to rise and envelope 1 only 0.05 s, so the brightness
              // peaks after the loudness. That lag gives the brass its swell, and the other brass
              // sounds keep the same relation.
              b.fm (1.0f, 0.05f, 0.35f, 0.08f, 0.5f, 0.6f, 0.3f, 0.2f, 1.0f);
              b.env1 (0.05f, 0.4f, 0.85f, 0.25f);
              b.unison (0, 2, 0.1f, 0.75f, 1.0f);
              b.fx ("Chor", { { "Mix", 0.2f } });
              b.fx ("Rev", { { "Mix", 0.2f } });
          } },
        { "DX - Soft Horns", "DX FM", "Brass",
          "Mellow horns, slow bloom.",
          "DX7, FM, Brass, Soft",
          [] (B& b) {
              b.fm (1.0f, 0.02f, 0.2f, 0.15f, 0.6f, 0.5f, 0.4f, 0.12f, 1.0f);
              b.env1 (0.12f, 0.5f, 0.8f, 0.4f);
              b.fx ("Rev", { { "Mix", 0.25f } });
          } },
        { "DX - Brass Stab 80s", "DX FM", "Hit/Stab",
          "Short bright brass hit.",
          "DX7, FM, Brass, Stab",
          [] (B& b) {
              b.fm (1.0f, 0.1f, 0.4f, 0.01f, 0.2f, 0.3f, 0.15f, 0.2f, 1.0f);
              b.env1 (0.005f, 0.3f, 0.5f, 0.15f);
              b.unison (0, 2, 0.12f, 0.75f, 1.0f);
              b.fx ("Rev", { { "Mix", 0.25f } });
          } },
        { "DX - Trumpet Lead", "DX FM", "Lead",
          "Expressive mono trumpet with delayed vibrato.",
          "DX7, FM, Brass, Lead",
          [] (B& b) {
              b.fm (1.0f, 0.06f, 0.3f, 0.06f, 0.4f, 0.7f, 0.2f, 0.2f, 1.0f);
              b.env1 (0.03f, 0.3f, 0.9f, 0.2f);
              b.monoGlide (0.05f);
              // The last value delays the vibrato, so short notes stay straight and held ones
              // begin to move.
              b.vibrato (5.5f, 0.05f, 0.3f);
              b.fx ("Rev", { { "Mix", 0.2f } });
          } },
        { "DX - Clavinet", "DX FM", "Keyboard",
          "Funky FM clav (3:1, sharp decay).",
          "DX7, FM, Clav, Funk",
          [] (B& b) {
              // A release of 0.05 s on both envelopes cuts the note off as the key comes up, which
              // suits tight rhythmic playing.
              b.fm (3.0f, 0.08f, 0.35f, 0.0f, 0.25f, 0.1f, 0.05f, 0.2f, 1.0f);
              b.env1 (0.001f, 0.8f, 0.3f, 0.05f);
          } },
        { "DX - Harpsichord", "DX FM", "Keyboard",
          "Baroque FM harpsichord with a plucked partial.",
          "DX7, FM, Harpsichord",
          [] (B& b) {
              b.fm (3.0f, 0.1f, 0.3f, 0.0f, 0.5f, 0.1f, 0.3f, 0.1f, 1.0f);
              b.partial (4.0f, 0.1f, 0.4f, 0.0f);
              b.env1 (0.001f, 1.6f, 0.0f, 0.4f);
              b.fx ("Rev", { { "Mix", 0.2f } });
          } },
        { "DX - Koto", "DX FM", "Pluck",
          "Japanese koto (3:2) with a gentle bend.",
          "DX7, FM, Koto",
          [] (B& b) {
              b.fm (1.5f, 0.08f, 0.4f, 0.0f, 0.3f, 0.05f, 0.3f, 0.15f, 1.0f);
              b.env1 (0.001f, 1.4f, 0.0f, 0.4f);
              b.vibrato (4.0f, 0.03f, 0.4f);
              b.fx ("Rev", { { "Mix", 0.25f } });
          } },
        { "DX - FM Harp", "DX FM", "Pluck",
          "Clean FM harp with a long tail.",
          "DX7, FM, Harp",
          [] (B& b) {
              b.fm (2.0f, 0.02f, 0.2f, 0.0f, 0.4f, 0.0f, 0.4f, 0.1f, 1.0f);
              // The long release matters as much as the decay: letting go early still leaves a
              // tail of up to 1.5 s.
              b.env1 (0.001f, 2.5f, 0.0f, 1.5f);
              b.fx ("Rev", { { "Mix", 0.35f } });
          } },
        { "DX - Nylon Guitar", "DX FM", "Guitar",
          "FM nylon-string guitar.",
          "DX7, FM, Guitar",
          [] (B& b) {
              b.fm (3.0f, 0.05f, 0.3f, 0.0f, 0.15f, 0.05f, 0.1f, 0.15f, 1.0f);
              b.env1 (0.001f, 1.6f, 0.0f, 0.3f);
              b.fx ("Rev", { { "Mix", 0.2f } });
          } },
        { "DX - Pluck Synth", "DX FM", "Pluck",
          "Short digital pluck with echoes.",
          "DX7, FM, Pluck",
          [] (B& b) {
              b.fm (2.0f, 0.05f, 0.4f, 0.0f, 0.12f, 0.0f, 0.1f, 0.15f, 1.0f);
              b.env1 (0.001f, 0.6f, 0.0f, 0.2f);
              b.fx ("Dly", { { "Mix", 0.2f } });
          } },
        { "DX - FM Organ", "DX FM", "Organ",
          "Steady 2:1 organ with a 4' partial.",
          "DX7, FM, Organ",
          [] (B& b) {
              // The envelope amount and the velocity amount are both 0, so the depth stays at 0.08
              // for the whole note and for any strike. The envelope 2 times have no effect here.
              b.fm (2.0f, 0.08f, 0.0f, 0.0f, 0.1f, 1.0f, 0.1f, 0.0f, 1.0f);
              b.env1 (0.005f, 0.1f, 1.0f, 0.05f);
              // Oscillator 3 is set directly with the sine table, one octave up at level 0.15. It
              // lasts as long as the note, where b.partial would give it a decay of its own.
              b.osc (2, 0, 0.0f, 0.15f, 1, 0);
              b.fx ("Chor", { { "Rate", 5.0f }, { "Depth", 0.3f }, { "Mix", 0.3f } });
          } },
        { "DX - Perc Organ", "DX FM", "Organ",
          "FM organ with a percussive 3rd-harmonic click.",
          "DX7, FM, Organ, Perc",
          [] (B& b) {
              b.fm (2.0f, 0.08f, 0.0f, 0.0f, 0.1f, 1.0f, 0.1f, 0.0f, 1.0f);
              // The click decays to silence in 0.25 s while envelope 1 holds the organ tone at
              // full level.
              b.partial (3.0f, 0.25f, 0.25f, 0.0f);
              b.env1 (0.003f, 0.1f, 1.0f, 0.06f);
          } },
        { "DX - FM Strings", "DX FM", "String",
          "Smooth FM ensemble strings.",
          "DX7, FM, Strings",
          [] (B& b) {
              // The depth only moves between 0.06 and 0.11 and rises more slowly than the level,
              // so the strings stay even instead of swelling like brass.
              b.fm (1.0f, 0.06f, 0.05f, 0.8f, 0.5f, 0.9f, 1.0f, 0.05f, 1.0f);
              b.env1 (0.6f, 0.5f, 0.9f, 1.2f);
              b.unison (0, 4, 0.2f, 0.75f, 1.0f);
              b.fx ("Chor", { { "Mix", 0.35f } });
              b.fx ("Rev", { { "Mix", 0.35f } });
          } },
        { "DX - Glass Pad", "DX FM", "Pad",
          "Airy 3:1 glass pad.",
          "DX7, FM, Pad, Glass",
          [] (B& b) {
              // The depth climbs to 0.17 over 1.5 s, after the level has peaked at 1.2 s, then
              // settles at 0.02 + 0.5 * 0.15 = 0.095.
              b.fm (3.0f, 0.02f, 0.15f, 1.5f, 2.0f, 0.5f, 2.0f, 0.05f, 1.0f);
              b.env1 (1.2f, 1.0f, 0.8f, 2.0f);
              b.unison (0, 3, 0.15f, 0.75f, 1.0f);
              b.fx ("Rev", { { "Mix", 0.45f }, { "Size", 0.8f } });
          } },
        { "DX - Choir Vox", "DX FM", "Choir",
          "FM choir 'aah' with a slowly moving brightness.",
          "DX7, FM, Choir",
          [] (B& b) {
              b.fm (1.0f, 0.03f, 0.0f, 0.0f, 0.1f, 1.0f, 0.5f, 0.0f, 1.0f);
              // The only partial in this list with a sustain. It has to last through held notes as
              // part of the vowel, rather than mark the attack.
              b.partial (3.0f, 0.12f, 2.0f, 0.6f);
              b.env1 (0.4f, 0.5f, 0.9f, 1.0f);
              b.lfoShape (1, factoryFmListSine);
              b.lfoRate (1, 0.4f, factoryFmListLfoFree);
              // Envelope 2 and velocity have no share in the depth here, so this slow route is the
              // only thing that moves the brightness.
              b.mod (lfo2, ParamIds::fmAmount.getParamID(), 0.06f);
              b.unison (0, 3, 0.12f, 0.75f, 1.0f);
              b.fx ("Chor", { { "Mix", 0.4f } });
              b.fx ("Rev", { { "Mix", 0.4f } });
          } },
        { "DX - Space Bell Pad", "DX FM", "Pad",
          "Bell pad that blooms into a big space.",
          "DX7, FM, Pad, Bell, Ambient",
          [] (B& b) {
              // Here the depth peaks after 1 s while the level is still rising until 1.5 s, so the
              // bell colour is already softening when the pad is loudest.
              b.fm (3.5f, 0.05f, 0.2f, 1.0f, 2.0f, 0.4f, 2.0f, 0.05f, 1.0f);
              b.env1 (1.5f, 2.0f, 0.6f, 3.0f);
              b.fx ("Dly", { { "Mix", 0.3f } });
              b.fx ("Rev", { { "Mix", 0.6f }, { "Size", 0.9f } });
          } },
        { "DX - FM Flute", "DX FM", "Woodwind",
          "Breathy FM flute with vibrato.",
          "DX7, FM, Flute",
          [] (B& b) {
              // The depth peaks at 0.07, so the tone stays close to a sine with a slight edge at
              // the start.
              b.fm (1.0f, 0.01f, 0.06f, 0.08f, 0.2f, 0.4f, 0.2f, 0.05f, 1.0f);
              b.env1 (0.06f, 0.2f, 0.9f, 0.2f);
              b.monoGlide (0.04f);
              b.vibrato (5.0f, 0.04f, 0.4f);
              b.fx ("Rev", { { "Mix", 0.3f } });
          } },
        { "DX - Square-ish Lead", "DX FM", "Lead",
          "Hollow 2:1 FM lead (odd harmonics).",
          "DX7, FM, Lead",
          [] (B& b) {
              // At 2:1 the sidebands fall on 1, 3, 5 and so on times the carrier. Only odd
              // harmonics appear, as in a square wave; another ratio would lose the hollow tone.
              b.fm (2.0f, 0.12f, 0.1f, 0.0f, 0.3f, 0.8f, 0.2f, 0.1f, 1.0f);
              b.env1 (0.005f, 0.2f, 0.9f, 0.2f);
              b.monoGlide (0.04f);
              b.fx ("Dly", { { "Mix", 0.2f } });
          } },
        { "DX - Sweep Lead", "DX FM", "Lead",
          "FM lead whose depth sweeps with an LFO (Macro 1 = depth).",
          "DX7, FM, Lead, Sweep",
          [] (B& b) {
              b.fm (1.0f, 0.05f, 0.0f, 0.0f, 0.3f, 1.0f, 0.2f, 0.1f, 1.0f);
              b.env1 (0.005f, 0.2f, 0.9f, 0.2f);
              b.lfoShape (1, factoryFmListTriangle);
              b.lfoRate (1, 0.5f, factoryFmListLfoFree);
              // The LFO does the sweeping, since the envelope amount in b.fm is 0.
              b.mod (lfo2, ParamIds::fmAmount.getParamID(), 0.3f);
              b.monoGlide (0.03f);
              // The macro feeds the same parameter as the LFO, so it shifts the range in which the
              // sweep moves and leaves the sweep's width alone.
              b.macro (0, "Depth", ParamIds::fmAmount.getParamID(), 0.4f);
          } },
        { "DX - Metal Hit", "DX FM", "SFX",
          "Clangy inharmonic metal strike.",
          "DX7, FM, Metal, FX",
          [] (B& b) {
              // The depth starts at 0.8 and falls to 0.3, not to near 0, so the clang keeps its
              // inharmonic partials until the note has faded.
              b.fm (1.414f, 0.3f, 0.5f, 0.0f, 0.4f, 0.0f, 0.4f, 0.1f, 1.0f);
              b.env1 (0.001f, 1.2f, 0.0f, 0.8f);
              b.fx ("Rev", { { "Mix", 0.4f } });
          } },
        { "DX - Laser FM", "DX FM", "SFX",
          "Falling FM zap.",
          "DX7, FM, Laser, FX",
          [] (B& b) {
              // The envelope amount is 0, so the depth stays at 0.4. The envelope 2 times still
              // matter, because the route below uses that envelope for the pitch.
              b.fm (0.5f, 0.4f, 0.0f, 0.0f, 0.2f, 0.0f, 0.1f, 0.0f, 1.0f);
              b.env1 (0.001f, 0.4f, 0.0f, 0.2f);
              // Envelope 2 starts at its peak and falls to 0 in 0.2 s, so the coarse tuning begins
              // high and drops to the base pitch. This fall is the zap.
              b.mod (factoryFmListEnv2, oscId (0, ParamSuffix::Osc::coarse), 0.3f);
          } },
    };
}

/*
 * Builds the list of self-playing sounds, each a record of texts plus a recipe that programs one
 * patch through a B. Nothing is applied while the list is built: a recipe runs when a caller hands
 * it a B, whose helpers turn its numbers into parameters, modulation slots, effects and step data.
 * A recipe writes only what it names, so a setting it leaves out keeps the value the patch already
 * has. The recipes capture nothing and share just the constants below.
 */
#include "factory/FactorySequenceList.h"

#include "params/ParamIds.h"

/*  The sound first (an FM pair or a wavetable through the low pass), then its amplitude
    envelope, then how it plays: "seqMode" 2 runs the 16-step pattern of b.steps from one
    held key, 1 arpeggiates the held keys; "seqRate" 7 is 1/16. A rest step is off at
    pitch 0. Table indices: 0 Basic Shapes (saw at 2/3), 20 Analog Saw, 25 Warm Pulse.
*/
namespace
{
    // Modulation source 0 follows the LFO of index 0, so it has to agree with the index given to
    // lfoShape and lfoRate; otherwise the slot would read an LFO the recipe never set.
    constexpr int factorySequenceListLfo1 = 0;
    constexpr int factorySequenceListSine = 0;
    constexpr int factorySequenceListLfoFree = 1;
    constexpr int factorySequenceListLowPass = 0;
    // Must equal the rest value inside B::steps, which compares with its own copy. Any other
    // number below -24 would be limited to -24 and played as a low note.
    constexpr int rest = -99;
    constexpr float stepVelocity = 0.8f;
    constexpr float arpeggiator = 1.0f, sequencer = 2.0f;
    constexpr float sixteenth = 7.0f;
    constexpr float upDown = 2.0f;
}

std::vector<Def> sequenceSoundList()
{
    return {
        { "SQ - Berlin School", "Sequences", "Seq",
          "Hypnotic 16-step analog sequence with a slow filter drift.",
          "Sequence, Analog, Berlin",
          [] (B& b) {
              b.osc (0, 20, 0.5f, 0.8f, 0, 0);
              // With sustain 0 and a 0.15 s decay the filter envelope opens the cutoff at the
              // start of a note and lets it fall back towards 600 Hz, where the slow LFO moves it.
              b.filter (factorySequenceListLowPass, 600.0f, 0.4f, 0.4f, 0.001f, 0.15f, 0.0f, 0.1f);
              b.lfoShape (0, factorySequenceListSine);
              // 0.1 Hz is a cycle of 10 s. Sixteen 1/16 steps last 2 s at 120 BPM, so one drift
              // spans five rounds of the pattern.
              b.lfoRate (0, 0.1f, factorySequenceListLfoFree);
              b.mod (factorySequenceListLfo1, ParamIds::fltCutoff.getParamID(), 0.3f);
              b.env1 (0.001f, 0.2f, 0.6f, 0.1f);
              b.set (ParamIds::seqMode.getParamID(), sequencer);
              b.set (ParamIds::seqRate.getParamID(), sixteenth);
              b.steps ({ 0, 12, 7, 0, 10, 12, 3, 7, 0, 12, 7, 15, 10, 12, 3, 7 }, stepVelocity);
              b.fx ("Dly", { { "Mix", 0.3f } });
          } },
        { "SQ - Acid Run", "Sequences", "Seq",
          "303-style acid sequence.",
          "Sequence, Acid, 303",
          [] (B& b) {
              b.osc (0, 0, 0.6667f, 0.8f, 0, 0);
              b.filter (factorySequenceListLowPass, 250.0f, 0.8f, 0.6f, 0.001f, 0.2f, 0.0f, 0.1f);
              b.env1 (0.002f, 0.3f, 0.8f, 0.05f);
              b.set (ParamIds::seqMode.getParamID(), sequencer);
              b.set (ParamIds::seqRate.getParamID(), sixteenth);
              // The only recipe here that sets the gate; the other sequences play with the gate
              // the patch already holds.
              b.set (ParamIds::seqGate.getParamID(), 0.5f);
              b.steps ({ 0, 0, 12, 0, 3, 0, 15, 10, 0, 12, 0, 7, 0, 5, 0, 3 }, stepVelocity);
              b.fx ("Dist", { { "Drive", 0.3f }, { "Mix", 0.3f } });
          } },
        { "SQ - DX Arp Bells", "Sequences", "Arpeggio",
          "Celesta FM through a two-octave arpeggio.",
          "Arp, DX7, FM, Bell",
          [] (B& b) {
              // Carrier ratio 2 puts the carrier 12 semitones up. The modulator ratio counts from
              // the carrier, so it runs at 4 * 2 = 8 times the key, 36 semitones up.
              b.fm (4.0f, 0.03f, 0.2f, 0.0f, 0.4f, 0.0f, 0.3f, 0.1f, 2.0f);
              b.env1 (0.001f, 1.2f, 0.0f, 0.4f);
              b.set (ParamIds::seqMode.getParamID(), arpeggiator);
              b.set (ParamIds::seqRate.getParamID(), sixteenth);
              b.set (ParamIds::arpOct.getParamID(), 2.0f);
              b.fx ("Dly", { { "Mix", 0.3f } });
              b.fx ("Rev", { { "Mix", 0.3f } });
          } },
        { "SQ - FM Pluck Sequence", "Sequences", "Seq",
          "FM pluck melody on 16 steps.",
          "Sequence, FM, Pluck",
          [] (B& b) {
              b.fm (2.0f, 0.05f, 0.4f, 0.0f, 0.12f, 0.0f, 0.1f, 0.15f, 1.0f);
              b.env1 (0.001f, 0.5f, 0.0f, 0.2f);
              b.set (ParamIds::seqMode.getParamID(), sequencer);
              b.set (ParamIds::seqRate.getParamID(), sixteenth);
              // The eighth step is silent. 24 is the highest pitch B::steps stores, so a larger
              // number would end up as 24 too.
              b.steps ({ 0, 7, 12, 19, 12, 7, 0, rest, 0, 7, 12, 19, 24, 19, 12, 7 }, stepVelocity);
              b.fx ("Dly", { { "Mix", 0.25f } });
          } },
        { "SQ - Juno Arp Up", "Sequences", "Arpeggio",
          "Pulse arp going up three octaves, with chorus.",
          "Arp, Juno, Analog",
          [] (B& b) {
              b.osc (0, 25, 0.5f, 0.8f, 0, 0);
              b.filter (factorySequenceListLowPass, 2500.0f, 0.2f, 0.3f, 0.001f, 0.2f, 0.2f, 0.1f);
              b.env1 (0.001f, 0.3f, 0.5f, 0.1f);
              b.set (ParamIds::seqMode.getParamID(), arpeggiator);
              b.set (ParamIds::seqRate.getParamID(), sixteenth);
              b.set (ParamIds::arpOct.getParamID(), 3.0f);
              b.fx ("Chor", { { "Mix", 0.4f } });
          } },
        { "SQ - Octave Bass Sequence", "Sequences", "Seq",
          "Driving octave bass line.",
          "Sequence, Bass, Octave",
          [] (B& b) {
              // Octave -1 places a step of 0 an octave below the held key, so the 12s in the
              // pattern land on the key itself.
              b.osc (0, 20, 0.5f, 0.8f, -1, 0);
              b.filter (factorySequenceListLowPass, 500.0f, 0.3f, 0.4f, 0.001f, 0.15f, 0.1f, 0.1f);
              b.env1 (0.001f, 0.2f, 0.7f, 0.05f);
              b.set (ParamIds::seqMode.getParamID(), sequencer);
              b.set (ParamIds::seqRate.getParamID(), sixteenth);
              b.steps ({ 0, 12, 0, 12, 0, 12, 0, 12, 3, 15, 3, 15, 5, 17, 5, 17 }, stepVelocity);
          } },
        { "SQ - Marimba Pattern", "Sequences", "Seq",
          "FM marimba groove.",
          "Sequence, FM, Marimba",
          [] (B& b) {
              b.fm (4.0f, 0.05f, 0.35f, 0.0f, 0.12f, 0.0f, 0.1f, 0.12f, 1.0f);
              b.env1 (0.001f, 0.6f, 0.0f, 0.2f);
              b.set (ParamIds::seqMode.getParamID(), sequencer);
              b.set (ParamIds::seqRate.getParamID(), sixteenth);
              // Rests on steps 2, 5 and 10 still take up their time; dropping them would shorten
              // the pattern to 13 steps.
              b.steps ({ 0, rest, 7, 12, rest, 7, 15, 12, 0, rest, 7, 12, 19, 17, 15, 12 }, stepVelocity);
              b.fx ("Rev", { { "Mix", 0.2f } });
          } },
        { "SQ - Arp Glass", "Sequences", "Arpeggio",
          "Glass bells arpeggio, up and down.",
          "Arp, FM, Glass",
          [] (B& b) {
              // 1.41 is not a whole ratio: the modulator is asked for about 5.95 semitones above
              // the carrier, which gives the inharmonic partials of a glass tone.
              b.fm (1.41f, 0.05f, 0.25f, 0.0f, 1.0f, 0.0f, 0.8f, 0.1f, 1.0f);
              // The 0.8 s release equals that of the FM envelope above, so brightness and level
              // fade together once a key is let go.
              b.env1 (0.001f, 1.5f, 0.0f, 0.8f);
              b.set (ParamIds::seqMode.getParamID(), arpeggiator);
              b.set (ParamIds::seqRate.getParamID(), sixteenth);
              b.set (ParamIds::arpDir.getParamID(), upDown);
              b.set (ParamIds::arpOct.getParamID(), 2.0f);
              b.fx ("Dly", { { "Mix", 0.25f } });
              b.fx ("Rev", { { "Mix", 0.35f } });
          } },
    };
}

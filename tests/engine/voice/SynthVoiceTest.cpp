#include "OscTestRig.h"
#include "VoiceModulationAccess.h"

#include <gtest/gtest.h>

namespace synthVoiceTest
{

using namespace OscTest;

TEST (SynthVoice, NoteStartDrawsTheOscillatorPhasesAsTheGeneratorDoes)
{
    // Each oscillator takes sixteen phase draws, then sixteen for its playheads (only passed
    // over for a wavetable), from the voice's generator, in turn: the draws must be the
    // generator's own sequence and leave it where sixteen single draws would. Whatever the
    // note start drew before, the state behind the second phase draw is found from its 32
    // bits and the 16 low bits it hides, and every later phase is checked against it.
    for (const juce::int64 seed : { 1LL, 0x123456789abLL, 0xfffffffffffLL })
    {
        Rig rig;
        rig.voice->setRandomSeed (seed);
        rig.voice->startNote (60, 1.0f, nullptr, 0);

        const auto& first = rig.voice->oscBank.oscillator (0).phase;
        const auto high = (juce::int64) std::llround (first[1] * 4294967296.0);
        int matches = 0;
        for (juce::int64 low = 0; low < 65536; ++low)
        {
            juce::Random r ((high << 16) | low);
            bool same = true;
            for (size_t i = 0; i < (size_t) VoiceOscBank::numOscillators && same; ++i)
            {
                const auto& phase = rig.voice->oscBank.oscillator (i).phase;
                for (size_t k = i == 0 ? 2 : 1; k < phase.size() && same; ++k)
                    same = r.nextDouble() == phase[k];
                for (int skipped = 0; skipped < 17; ++skipped) // the playheads, the next phase 0
                    r.nextDouble();
            }
            matches += same ? 1 : 0;
        }
        EXPECT_EQ (matches, 1) << "seed " << seed;
    }
}

TEST (SynthVoice, AStruckAgainVoiceStartsItsLfosAttractorAfresh)
{
    // A per-voice chaos LFO set up by the last note must start over at the next one, as on
    // a voice that never played.
    constexpr double dt = 32.0 / rate;
    const auto playFor = [] (SynthVoice& v, double seconds)
    {
        for (auto t = 0.0; t + 0.5 * dt < seconds; t += dt)
        {
            v.updateLfos (dt, 0);
            v.lfos.markStepped();
            VoiceModulationAccess::timeSinceStart (v.modulation) += dt;
        }
    };
    const auto chaosLfo = [] (Rig& rig)
    {
        auto& lfo = rig.refs.lfo[0];
        for (auto* v : { &lfo.host, &lfo.trip, &lfo.dot, &lfo.sync, &lfo.div, &lfo.mode, &lfo.seq,
                         &lfo.mono, &lfo.dir, &lfo.axis, &lfo.start })
            *v = rig.make (0.0f);
        for (auto* r : { &lfo.beat, &lfo.phase, &lfo.rise, &lfo.delay, &lfo.riseB, &lfo.delayB, &lfo.smooth })
            r->value = rig.make (0.0f);
        lfo.type = rig.make (2.0f); // Lorenz, per voice and retriggered
        lfo.rate.value = rig.make (3.0f);
        lfo.chaos.value = rig.make (0.4f);
        rig.refs.lfoScale.value = rig.make (1.0f);
        rig.engine.lfoInUse[0] = true;
    };

    Rig played, fresh;
    chaosLfo (played);
    chaosLfo (fresh);

    played.voice->startNote (60, 1.0f, nullptr, 0);
    playFor (*played.voice, 0.3);
    played.voice->startNote (62, 1.0f, nullptr, 0);
    fresh.voice->startNote (62, 1.0f, nullptr, 0);
    playFor (*played.voice, 0.1);
    playFor (*fresh.voice, 0.1);

    const auto& a = played.voice->lfos.attractor (0);
    const auto& b = fresh.voice->lfos.attractor (0);
    EXPECT_EQ (a.mode, b.mode);
    EXPECT_EQ (a.x, b.x);
    EXPECT_EQ (a.y, b.y);
}

}


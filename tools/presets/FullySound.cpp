#include "presets/FullySound.h"

#include "engine/mod/LfoPath.h"
#include "engine/mod/ShapePoint.h"
#include "factory/FactorySoundBuilder.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/content/OscContentState.h"
#include "plugin/mod/LfoShapeState.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "sequencer/step/StepSequencer.h"

#include <cmath>

namespace
{
    constexpr float fullySoundTwoPi = juce::MathConstants<float>::twoPi;
    constexpr int numHarmonics = 80;
    constexpr int fullySoundLfo1 = 0, fullySoundLfo2 = 1, lfo3 = 2;
    constexpr int fullySoundLfoFree = 1;
    constexpr int pathMode = 1;                // the LFO type choice "Path"
    constexpr int fullySoundLowPass = 0;
    constexpr int fullySoundSequencer = 2, fullySoundSixteenth = 7;
    constexpr int divisionTwoBars = 2, divisionQuarter = 5;

    /** One frame of the drawn table: a bright harmonic series whose formant peak climbs
        from the low harmonics (frame 0) to the upper ones (the last frame), the even
        harmonics fading in along the way. Phases alternate so the frames stay round. */
    std::vector<float> drawFrame (int frame)
    {
        const auto t = (float) frame / (float) (FullySound::tableFrames - 1);
        const auto peak = 1.5f + 22.0f * t * t;
        const auto width = 2.0f + 6.0f * t;
        const auto evenLevel = 0.15f + 0.85f * t;

        std::vector<float> amplitude ((size_t) numHarmonics + 1, 0.0f);
        for (int h = 1; h <= numHarmonics; ++h)
        {
            const auto distance = ((float) h - peak) / width;
            const auto formant = std::exp (-0.5f * distance * distance);
            const auto slope = 1.0f / (float) h;
            amplitude[(size_t) h] = (0.35f * slope + formant * slope * peak * 0.6f) * (h % 2 == 0 ? evenLevel : 1.0f);
        }

        std::vector<float> samples ((size_t) FullySound::frameSize, 0.0f);
        for (int i = 0; i < FullySound::frameSize; ++i)
        {
            const auto phase = fullySoundTwoPi * (float) i / (float) FullySound::frameSize;
            double sum = 0.0;
            for (int h = 1; h <= numHarmonics; ++h)
                sum += amplitude[(size_t) h] * std::sin ((float) h * phase + (h % 4 == 3 ? 0.5f * juce::MathConstants<float>::pi : 0.0f));
            samples[(size_t) i] = (float) sum;
        }

        float largest = 0.0f;
        for (const auto s : samples)
            largest = juce::jmax (largest, std::abs (s));
        if (largest > 0.0f)
            for (auto& s : samples)
                s *= 0.95f / largest;
        return samples;
    }

    std::vector<std::vector<float>> drawTable()
    {
        std::vector<std::vector<float>> frames;
        frames.reserve ((size_t) FullySound::tableFrames);
        for (int f = 0; f < FullySound::tableFrames; ++f)
            frames.push_back (drawFrame (f));
        return frames;
    }

    /** LFO 1: a slow rise with a bent top, a quick fall and a short dip before the lap
        ends; it walks the table position over two bars. */
    std::vector<Mod::ShapePoint> riseAndFall()
    {
        return { { 0.0f, 0.0f, 0.45f }, { 0.55f, 0.85f, -0.3f }, { 0.7f, 1.0f, 0.0f },
                 { 0.82f, 0.2f, 0.25f }, { 0.9f, 0.35f, 0.0f }, { 1.0f, 0.0f, 0.0f } };
    }

    /** LFO 2: four stepped levels a beat long, the filter's accent pattern. */
    std::vector<Mod::ShapePoint> accentSteps()
    {
        return { { 0.0f, 1.0f, 0.0f }, { 0.24f, 1.0f, 0.0f }, { 0.25f, 0.3f, 0.0f }, { 0.49f, 0.3f, 0.0f },
                 { 0.5f, 0.7f, 0.0f }, { 0.74f, 0.7f, 0.0f }, { 0.75f, 0.1f, 0.0f }, { 1.0f, 0.1f, 0.0f } };
    }

    /** LFO 3: a tilted figure eight, travelled as a path; it swings oscillator 1 across
        the stereo field. */
    LfoPath figureEight()
    {
        LfoPath path;
        constexpr int points = 10;
        for (int i = 0; i < points; ++i)
        {
            const auto a = fullySoundTwoPi * (float) i / (float) points;
            path.points.push_back ({ 0.5f + 0.4f * std::sin (a), 0.5f + 0.3f * std::sin (2.0f * a) + 0.05f * std::cos (a) });
        }
        return path;
    }

    /** The 16 steps: pitch in semitones and velocity; a rest is off. */
    struct Step { bool on; int pitch; float velocity; };
    constexpr Step pattern[16] = {
        { true, 0, 1.0f },   { true, 12, 0.7f }, { true, 7, 0.75f },  { true, 3, 0.8f },
        { true, 0, 0.9f },   { true, 10, 0.7f }, { false, 0, 0.8f },  { true, 15, 0.85f },
        { true, 0, 1.0f },   { true, 12, 0.7f }, { true, 7, 0.75f },  { true, 5, 0.8f },
        { true, -2, 0.95f }, { true, 10, 0.7f }, { true, 14, 0.8f },  { true, 12, 0.75f },
    };

    /** The first clip: the root held for a bar, so a launched clip plays the sequence. */
    ClipAdv::Clip rootClip()
    {
        ClipAdv::Clip clip;
        clip.name = "Root";
        ClipAdv::Note note;
        note.start = 0.0;
        note.length = 4.0;
        note.pitch = 48;
        clip.notes.push_back (note);
        return clip;
    }
}

void FullySound::build (TavrinAudioProcessor& processor)
{
    const B b { &processor };

    // A drawn table with a saw an octave down under it.
    processor.oscillatorContent().installUserTable (0, drawTable(), "Fully Formant", false);
    b.set ("osc1Pos", 0.15f);
    b.set ("osc1Level", 0.75f);
    b.unison (0, 3, 0.12f, 0.7f, 0.8f);
    b.osc (1, 0, 0.6667f, 0.3f, -1, 0);

    b.filter (fullySoundLowPass, 1400.0f, 0.35f, 0.35f, 0.001f, 0.18f, 0.1f, 0.12f);
    b.env1 (0.002f, 0.25f, 0.5f, 0.15f);

    // Three modulation rows: a drawn LFO on the table position, a drawn LFO on the
    // cutoff and a drawn path on the pan.
    processor.lfoShapes().setShape (fullySoundLfo1, riseAndFall());
    b.lfoSync (fullySoundLfo1, divisionTwoBars, fullySoundLfoFree);
    b.mod (fullySoundLfo1, "osc1Pos", 0.5f);

    processor.lfoShapes().setShape (fullySoundLfo2, accentSteps());
    b.lfoSync (fullySoundLfo2, divisionQuarter, fullySoundLfoFree);
    b.mod (fullySoundLfo2, "fltCutoff", 0.25f);

    processor.lfoShapes().setPath (lfo3, figureEight());
    b.set ("lfo3Type", (float) pathMode);
    b.lfoRate (lfo3, 0.2f, fullySoundLfoFree);
    b.mod (lfo3, "osc1Pan", 0.3f);

    // The sequence, played from one held key.
    auto& steps = processor.getStepSequencer().steps;
    for (size_t i = 0; i < steps.size() && i < std::size (pattern); ++i)
    {
        steps[i].on.exchange (pattern[i].on ? 1 : 0);
        steps[i].pitch.exchange (pattern[i].on ? pattern[i].pitch : 0);
        steps[i].velocity.exchange (pattern[i].velocity);
        steps[i].modulation.exchange ((float) i / 15.0f);
    }
    processor.storeSeqSteps();
    b.set ("seqMode", (float) fullySoundSequencer);
    b.set ("seqRate", (float) fullySoundSixteenth);
    b.set ("seqSteps", 16.0f);
    b.set ("seqGate", 0.55f);

    processor.clipBank().setClip (0, rootClip(), true);

    b.fx ("Dist", { { "Drive", 0.15f }, { "Mix", 0.2f } });
    b.fx ("Eq", {});
    b.fx ("Chor", { { "Mix", 0.25f } });
    b.fx ("Dly", { { "Mix", 0.25f }, { "Feedback", 0.35f } });
    b.fx ("Rev", { { "Mix", 0.2f }, { "Size", 0.6f } });
    b.fx ("Lim", {});

    processor.oscillatorContent().storeTableDocuments();
}

juce::ValueTree FullySound::state()
{
    TavrinAudioProcessor processor;
    build (processor);
    auto tree = processor.apvts.copyState();
    stripUiProperties (tree);
    return tree;
}

bool FullySound::write (const juce::File& file)
{
    PresetInfo info;
    info.name = name;
    info.author = "Tavrin";
    info.category = category;
    return writePresetFile (file, state(), info);
}

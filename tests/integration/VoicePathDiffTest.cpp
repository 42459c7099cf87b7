#include "engine/VoicePath.h"
#include "engine/voice/SynthVoice.h"
#include "factory/FactoryExtraLibrary.h"
#include "factory/FactorySoundBuilder.h"
#include "factory/FactorySoundList.h"
#include "engine/tables/SampleData.h"
#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"
#include "plugin/content/OscContentState.h"
#include "plugin/settings/EngineSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace voicePathDiffTest
{

// The voices' shortcuts (set-ups kept across sub-blocks, logged envelopes, memos, skipped
// resets, single passes) must sound as the plain computation does. A seeded host plays
// random automation over the whole parameter layout, notes, pedal, bend, wheel, pressure,
// quality changes, sound loads and host state restores (many of them under held notes and
// running ramps); each render of the fast path must stay within -100 dB of the plain
// path's peak. Each seed plays in one of the host's ways of timing its MIDI (a block ended
// at every event, or fixed blocks with each event at its own offset). A seed that fails is
// shrunk to the fewest events that still fail, printed as a case for the regression list
// below.
//
// TAVRIN_DIFF_SEEDS sets the number of seeds (200 by default), TAVRIN_DIFF_FIRST_SEED the
// first one ("time": a first seed drawn from the clock, printed before the run, far above
// the fixed ones; TAVRIN_DIFF_SLICE=k then starts k runs of TAVRIN_DIFF_SEEDS further on, so
// that runs started together part), TAVRIN_DIFF_MAX_FAILURES the failing seeds shrunk before
// the run stops (3); TAVRIN_DIFF_SHRINK=0 reports a failing seed's figure without shrinking
// it.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int maxBlock = 512;
    constexpr int renderLength = 19200;  ///< 0.4 s
    constexpr double toleranceDb = -100.0;

    int envInt (const char* name, int fallback)
    {
        const auto* v = std::getenv (name);
        return v != nullptr && *v != 0 ? std::atoi (v) : fallback;
    }

    /** The first seed of a run: TAVRIN_DIFF_FIRST_SEED, or with "time" one drawn from the
        clock: each second of three years has a range of 10^6 seeds of its own above 10^6
        (the fixed runs stay below). */
    long long firstSeed (int count)
    {
        const auto* v = std::getenv ("TAVRIN_DIFF_FIRST_SEED");
        if (v == nullptr || *v == 0)
            return 1;
        if (std::string (v) != "time")
            return std::atoll (v);
        const auto second = juce::Time::currentTimeMillis() / 1000;
        return 1000000 + (second % 100000000) * 1000000 + (long long) envInt ("TAVRIN_DIFF_SLICE", 0) * count;
    }

    enum class Kind
    {
        param,      ///< id to value (0..1) at `at`
        ramp,       ///< id from `from` to value over `length` samples, a step every 64
        noteOn,     ///< note `number` at velocity `value` (0..1)
        noteOff,    ///< note `number`
        sustain,    ///< pedal down when value >= 0.5
        bend,       ///< pitch wheel at `number` (0..16383)
        wheel,      ///< mod wheel at `number`
        pressure,   ///< channel pressure at `number`
        quality,    ///< engine quality `number`
        sound,      ///< loads sound `number` of the sound list
        restore,    ///< restores sound `number` as a host does, from its saved chunk
        block       ///< the host's blocks are `number` samples long from here on
    };

    struct Event
    {
        int at;
        Kind kind;
        const char* id = "";
        float value = 0.0f;
        int number = 0;
        float from = 0.0f;
        int length = 0;
    };

    /** A sound a seed may load: its state, and the chunk a host saved of it. */
    struct Sound
    {
        juce::ValueTree state;
        juce::MemoryBlock chunk;
    };

    /** The sounds a seed may load between its notes and under them: factory sounds of every
        kind. */
    const std::vector<Sound>& sounds()
    {
        static const std::vector<Sound> list = []
        {
            auto defs = library();
            for (auto& d : extraLibrary())
                defs.push_back (d);
            std::vector<Sound> out;
            TavrinAudioProcessor p;
            const auto initial = p.apvts.copyState();
            // Every 23rd sound: some of each folder, in a few seconds of building.
            for (size_t i = 0; i < defs.size(); i += 23)
            {
                p.applyState (initial, false);
                B b { &p };
                defs[i].build (b);
                Sound sound { p.apvts.copyState(), {} };
                p.getStateInformation (sound.chunk);
                out.push_back (std::move (sound));
            }
            return out;
        }();
        return list;
    }

    /** The automatable parameters of a processor's layout, by id; made once. */
    const std::vector<std::string>& parameterIds()
    {
        static const std::vector<std::string> ids = []
        {
            std::vector<std::string> out;
            TavrinAudioProcessor p;
            for (auto* param : p.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
                    out.push_back (ranged->getParameterID().toStdString());
            return out;
        }();
        return ids;
    }

    /** A seed's events, ordered by time. */
    std::vector<Event> makeEvents (long long seed)
    {
        juce::Random r (seed * 7919 + 17);
        const auto& ids = parameterIds();
        std::vector<Event> events;

        auto anyId = [&] { return ids[(size_t) r.nextInt ((int) ids.size())].c_str(); };
        auto at = [&] { return r.nextInt (renderLength); };

        // The voice settings each seed leans on: 1 to 8 voices (steals), mono and legato with
        // glide in some seeds.
        events.push_back ({ 0, Kind::param, "polyVoices", (float) r.nextInt (8) / 63.0f });
        if (r.nextBool())
        {
            events.push_back ({ 0, Kind::param, "voiceMono", 1.0f });
            events.push_back ({ 0, Kind::param, "voiceLegato", r.nextBool() ? 1.0f : 0.0f });
            events.push_back ({ 0, Kind::param, "portaTime", r.nextFloat() * 0.3f });
        }
        if (r.nextInt (3) == 0)
            events.push_back ({ 0, Kind::sound, "", 0.0f, r.nextInt ((int) sounds().size()) });
        events.push_back ({ 0, Kind::block, "", 0.0f, 1 + r.nextInt (maxBlock) });

        // Jumps and ramps of any parameter of the layout (instrument and effects), at any
        // sample.
        const auto jumps = 4 + r.nextInt (20);
        for (int i = 0; i < jumps; ++i)
            events.push_back ({ at(), Kind::param, anyId(), r.nextFloat() });
        const auto ramps = r.nextInt (6);
        for (int i = 0; i < ramps; ++i)
            events.push_back ({ at(), Kind::ramp, anyId(), r.nextFloat(), 0, r.nextFloat(), 64 * (1 + r.nextInt (60)) });

        // Notes, beyond the polyphony.
        const auto notes = 2 + r.nextInt (14);
        for (int i = 0; i < notes; ++i)
        {
            const auto start = r.nextInt (renderLength * 3 / 4);
            const auto key = 36 + r.nextInt (48);
            events.push_back ({ start, Kind::noteOn, "", (float) (1 + r.nextInt (127)) / 127.0f, key });
            if (r.nextInt (4) != 0)
                events.push_back ({ juce::jmin (renderLength - 1, start + 1 + r.nextInt (renderLength / 2)), Kind::noteOff, "", 0.0f, key });
        }

        // Controllers.
        const auto controls = r.nextInt (8);
        for (int i = 0; i < controls; ++i)
        {
            switch (r.nextInt (7))
            {
                case 0: events.push_back ({ at(), Kind::sustain, "", r.nextBool() ? 1.0f : 0.0f }); break;
                case 1: events.push_back ({ at(), Kind::bend, "", 0.0f, r.nextInt (16384) }); break;
                case 2: events.push_back ({ at(), Kind::wheel, "", 0.0f, r.nextInt (128) }); break;
                case 3: events.push_back ({ at(), Kind::pressure, "", 0.0f, r.nextInt (128) }); break;
                case 4: events.push_back ({ at(), Kind::quality, "", 0.0f, r.nextInt (3) }); break;
                case 5: events.push_back ({ at(), Kind::param, "polyVoices", (float) r.nextInt (8) / 63.0f }); break;
                default: events.push_back ({ at(), Kind::block, "", 0.0f, 1 + r.nextInt (maxBlock) }); break;
            }
        }

        // A sound load halfway through, between notes or under them.
        if (r.nextInt (4) == 0)
            events.push_back ({ renderLength / 2, Kind::sound, "", 0.0f, r.nextInt ((int) sounds().size()) });

        // Sound loads and host restores under held notes and running ramps: at least a tenth
        // of the events.
        std::vector<std::pair<int, int>> spans;  // where a note is held or a ramp runs
        for (const auto& e : events)
        {
            if (e.kind == Kind::ramp)
                spans.emplace_back (e.at, juce::jmin (renderLength, e.at + e.length));
            if (e.kind != Kind::noteOn)
                continue;
            auto end = renderLength;
            for (const auto& off : events)
                if (off.kind == Kind::noteOff && off.number == e.number && off.at > e.at)
                    end = juce::jmin (end, off.at);
            spans.emplace_back (e.at, end);
        }
        const auto loads = ((int) events.size() + 8) / 9;
        for (int i = 0; i < loads; ++i)
        {
            const auto [from, to] = spans[(size_t) r.nextInt ((int) spans.size())];
            events.push_back ({ from + r.nextInt (juce::jmax (1, to - from)), r.nextBool() ? Kind::sound : Kind::restore, "", 0.0f,
                                r.nextInt ((int) sounds().size()) });
        }

        std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.at < b.at; });
        return events;
    }

    /** How the host delivers its MIDI. */
    enum class Midi
    {
        atBlockStarts,  ///< a block ends before each event: every event at sample 0 of a block
        insideBlocks    ///< blocks of the host's size, each MIDI event at its own offset in one
    };

    /** The modes, by name: the table the random runs go round. */
    struct Mode
    {
        const char* name;
        Midi midi;
    };
    constexpr Mode modes[] = { { "MIDI at block starts", Midi::atBlockStarts }, { "MIDI inside blocks", Midi::insideBlocks } };

    /** A change of rounding size to a render: the rate scaled, the automation's values moved
        by one unit in the last place. */
    struct Nudge
    {
        double rateScale = 1.0;
        bool values = false;
    };

    /** One render of the events on a processor, both channels one after the other. */
    std::vector<float> render (TavrinAudioProcessor& processor, const std::vector<Event>& events, Midi midiMode = Midi::atBlockStarts,
                               Nudge nudge = {})
    {
        auto* p = &processor;
        // Rendered as a host's offline bounce: a Convolve unit the automation switches on
        // then starts its response at its due sample however long the build takes.
        p->setNonRealtime (true);
        p->prepareToPlay (rate * nudge.rateScale, maxBlock);

        auto seedVoices = [&]
        {
            auto& synth = p->getSynth();
            for (int v = 0; v < synth.getNumVoices(); ++v)
                if (auto* voice = dynamic_cast<SynthVoice*> (synth.getVoice (v)))
                    voice->setRandomSeed (1000 + v);
        };
        seedVoices();

        auto setParam = [&] (const char* id, float v)
        {
            if (auto* param = p->apvts.getParameter (id))
            {
                if (nudge.values)
                    v = std::nextafter (v, 2.0f);
                param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, v));
            }
        };

        // The ramps' steps as jumps of their own, in time order with the rest.
        std::vector<Event> steps;
        for (const auto& e : events)
        {
            if (e.kind != Kind::ramp)
            {
                steps.push_back (e);
                continue;
            }
            for (int t = 0; t <= e.length; t += 64)
                steps.push_back ({ e.at + t, Kind::param, e.id, e.from + (e.value - e.from) * (float) t / (float) juce::jmax (1, e.length) });
        }
        std::stable_sort (steps.begin(), steps.end(), [] (const Event& a, const Event& b) { return a.at < b.at; });

        // A MIDI event into the block at `offset`; false for the host's other changes.
        juce::MidiBuffer midi;
        auto addMidi = [&midi] (const Event& e, int offset)
        {
            switch (e.kind)
            {
                case Kind::noteOn: midi.addEvent (juce::MidiMessage::noteOn (1, e.number, e.value), offset); return true;
                case Kind::noteOff: midi.addEvent (juce::MidiMessage::noteOff (1, e.number), offset); return true;
                case Kind::sustain: midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, e.value >= 0.5f ? 127 : 0), offset); return true;
                case Kind::bend: midi.addEvent (juce::MidiMessage::pitchWheel (1, e.number), offset); return true;
                case Kind::wheel: midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, e.number), offset); return true;
                case Kind::pressure: midi.addEvent (juce::MidiMessage::channelPressureChange (1, e.number), offset); return true;
                case Kind::param: case Kind::ramp: case Kind::quality: case Kind::sound: case Kind::restore: case Kind::block: return false;
            }
            return false;
        };

        std::vector<float> left, right;
        left.reserve (renderLength);
        right.reserve (renderLength);
        juce::AudioBuffer<float> buffer (2, maxBlock);
        auto hostBlock = maxBlock;
        size_t next = 0;     // the next step (all of them, at block starts)
        size_t nextMidi = 0; // the next MIDI step, inside blocks
        int done = 0;
        while (done < renderLength)
        {
            // What comes at this sample: the host's changes before the block, and the MIDI
            // with it (at block starts).
            midi.clear();
            for (; next < steps.size() && steps[next].at <= done; ++next)
            {
                const auto& e = steps[next];
                if (midiMode == Midi::atBlockStarts && addMidi (e, 0))
                    continue;
                switch (e.kind)
                {
                    case Kind::param: setParam (e.id, e.value); break;
                    case Kind::quality: p->getEngineSettings().setQuality (e.number); break;
                    case Kind::sound: p->applyState (sounds()[(size_t) e.number % sounds().size()].state, false); break;
                    case Kind::restore:
                    {
                        const auto& chunk = sounds()[(size_t) e.number % sounds().size()].chunk;
                        p->setStateInformation (chunk.getData(), (int) chunk.getSize());
                        break;
                    }
                    case Kind::block: hostBlock = juce::jlimit (1, maxBlock, e.number); break;
                    case Kind::ramp: case Kind::noteOn: case Kind::noteOff: case Kind::sustain: case Kind::bend: case Kind::wheel:
                    case Kind::pressure: break;
                }
            }

            auto length = juce::jmin (hostBlock, renderLength - done);
            if (midiMode == Midi::atBlockStarts)
            {
                if (next < steps.size())
                    length = juce::jmin (length, steps[next].at - done);
            }
            else
            {
                // The host's other changes wait for the block start at or after them; the
                // block's MIDI lands where it falls.
                for (; nextMidi < steps.size() && steps[nextMidi].at < done + length; ++nextMidi)
                    addMidi (steps[nextMidi], juce::jmax (0, steps[nextMidi].at - done));
            }
            length = juce::jmax (1, length);
            buffer.setSize (2, length, false, false, true);
            buffer.clear();
            p->processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
            right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + length);
            done += length;
        }

        left.insert (left.end(), right.begin(), right.end());
        return left;
    }

    /** One render of the events on a fresh processor. */
    std::vector<float> render (const std::vector<Event>& events, bool plain, Midi midiMode = Midi::atBlockStarts, Nudge nudge = {})
    {
        const VoicePath::ScopedPlain path (plain);
        TavrinAudioProcessor p;
        return render (p, events, midiMode, nudge);
    }

    struct Outcome
    {
        bool same = true;
        double peak = 0.0, worst = 0.0;  ///< the plain render's peak, the largest difference
        int at = -1;                     ///< where the largest difference is
        int unpredictableFrom = -1;      ///< where the plain render parts from itself under a nudge, -1 if it does not
        bool finitenessParts = false;    ///< one render has a sample that is not finite where the other's is
    };

    double toleranceOf (double peak) { return peak * std::pow (10.0, toleranceDb / 20.0); }

    Outcome differenceOf (const std::vector<float>& fast, const std::vector<float>& plain)
    {
        Outcome o;
        for (size_t i = 0; i < plain.size(); ++i)
        {
            const auto a = (double) fast[i], b = (double) plain[i];
            if (! std::isfinite (a) || ! std::isfinite (b))
            {
                o.finitenessParts = o.finitenessParts || std::isfinite (a) != std::isfinite (b);
                continue;
            }
            o.peak = std::max (o.peak, std::abs (b));
            const auto d = std::abs (a - b);
            if (d > o.worst)
            {
                o.worst = d;
                o.at = (int) i;
            }
        }
        o.same = ! o.finitenessParts && o.worst <= toleranceOf (o.peak);
        return o;
    }

    /** The first sample where two renders (both channels one after the other) part by more
        than the tolerance of `peak`, either channel; renderLength where they never do. */
    int firstParting (const std::vector<float>& a, const std::vector<float>& b, double peak)
    {
        const auto limit = toleranceOf (peak);
        for (int t = 0; t < renderLength; ++t)
            for (const auto i : { (size_t) t, (size_t) (t + renderLength) })
                if (std::isfinite (a[i]) && std::isfinite (b[i]) && std::abs ((double) a[i] - (double) b[i]) > limit)
                    return t;
        return renderLength;
    }

    // A patch can make more of a difference of rounding size than the tolerance: two
    // oscillators that modulate each other's frequency (FM A > B with B > A) are a loop that
    // can grow a difference of 1e-8 e-fold every few tens of samples until the renders have
    // nothing in common. The fast path rounds some reads and sums otherwise than the plain one
    // by design (fused runs, sums in vector lanes), so such a stretch of a render cannot hold
    // it to the plain one's samples, and neither could any other computation than the plain
    // one itself: the plain render parts from itself there when its rate or its automation
    // moves by a unit in the last place. A difference from the fast path counts only where it
    // starts more than chaosLeadSamples before the first such parting: the loop's growth
    // makes up a few orders of magnitude between the nudges' first differences and the fast
    // path's in a few hundred samples (in the found case the nudged renders part 15 samples
    // before the fast one).
    constexpr int chaosLeadSamples = 1024;

    Outcome compare (const std::vector<Event>& events, Midi midiMode = Midi::atBlockStarts)
    {
        const auto fast = render (events, false, midiMode), plain = render (events, true, midiMode);
        auto o = differenceOf (fast, plain);
        if (o.same || o.finitenessParts)
            return o;

        auto horizon = renderLength;
        for (const auto nudge : { Nudge { 1.0 + 1.0e-9, false }, Nudge { 1.0, true } })
            horizon = std::min (horizon, firstParting (render (events, true, midiMode, nudge), plain, o.peak));
        if (horizon < renderLength)
        {
            o.unpredictableFrom = horizon;
            o.same = firstParting (fast, plain, o.peak) >= horizon - chaosLeadSamples;
        }
        return o;
    }

    bool fails (const std::vector<Event>& events, Midi midiMode) { return ! compare (events, midiMode).same; }

    /** The fewest events that still fail: halves, then quarters and so on, then one by one,
        while dropping them keeps the failure. */
    std::vector<Event> shrink (std::vector<Event> events, Midi midiMode)
    {
        for (auto chunk = (int) events.size() / 2; chunk >= 1; chunk /= 2)
        {
            for (size_t start = 0; start < events.size();)
            {
                auto trial = events;
                const auto end = std::min (events.size(), start + (size_t) chunk);
                trial.erase (trial.begin() + (std::ptrdiff_t) start, trial.begin() + (std::ptrdiff_t) end);
                if (! trial.empty() && fails (trial, midiMode))
                    events = std::move (trial);
                else
                    start += (size_t) chunk;
            }
        }
        return events;
    }

    const char* kindName (Kind k)
    {
        switch (k)
        {
            case Kind::param: return "param";
            case Kind::ramp: return "ramp";
            case Kind::noteOn: return "noteOn";
            case Kind::noteOff: return "noteOff";
            case Kind::sustain: return "sustain";
            case Kind::bend: return "bend";
            case Kind::wheel: return "wheel";
            case Kind::pressure: return "pressure";
            case Kind::quality: return "quality";
            case Kind::sound: return "sound";
            case Kind::restore: return "restore";
            case Kind::block: return "block";
        }
        return "?";
    }

    std::string describe (const std::vector<Event>& events)
    {
        std::string s;
        char line[256];
        for (const auto& e : events)
        {
            std::snprintf (line, sizeof line, "    { %d, Kind::%s, \"%s\", %.9gf, %d, %.9gf, %d },\n", e.at, kindName (e.kind), e.id,
                           (double) e.value, e.number, (double) e.from, e.length);
            s += line;
        }
        return s;
    }

    std::string report (const std::vector<Event>& events, Midi midiMode = Midi::atBlockStarts)
    {
        const auto o = compare (events, midiMode);
        char head[256];
        const auto db = o.worst > 0.0 && o.peak > 0.0 ? 20.0 * std::log10 (o.worst / o.peak) : 0.0;
        std::snprintf (head, sizeof head, "difference %.1f dB of the peak %.4g at sample %d (%s)%s, the plain render parts from itself at %d\n",
                       db, o.peak, o.at % renderLength, o.at >= renderLength ? "right" : "left",
                       midiMode == Midi::insideBlocks ? ", MIDI inside blocks (Midi::insideBlocks)" : "", o.unpredictableFrom);
        return head + describe (events);
    }


    //==============================================================================
    // Cases the random runs found, shrunk.
    struct Regression
    {
        const char* name;
        std::vector<Event> events;
        Midi midi = Midi::atBlockStarts;
    };

    const std::vector<Regression>& regressions()
    {
        static const std::vector<Regression> cases {
            // A held single voice keeps its decimators' centre histories ahead of the rings;
            // more unison voices (or a sound with them) rebuild the rings from those
            // histories, with the gains of the voice that made them.
            { "UnisonVoicesAddedUnderAHeldNote", {
                { 100, Kind::noteOn, "", 0.5f, 64 },
                { 9600, Kind::param, "osc1UniVoices", 0.2f },
            } },
            { "SoundLoadUnderAHeldNote", {
                { 5037, Kind::noteOn, "", 0.456692904f, 64 },
                { 9600, Kind::sound, "", 0.0f, 2 },
            } },
            // A single voice's eight-point read at one-sample host blocks: the reads written as
            // the scalar read (a group that wraps round the level, a run's last points) must
            // round product by product as the per-sample render does, not fused (-97.9 dB).
            { "SingleVoiceReadsRoundAsThePerSampleRender", {
                { 0, Kind::sound, "", 0.0f, 2 },
                { 0, Kind::block, "", 0.0f, 1 },
                { 214, Kind::noteOn, "", 0.543307066f, 76 },
                { 442, Kind::noteOn, "", 0.244094491f, 38 },
                { 571, Kind::noteOn, "", 0.393700778f, 53 },
                { 1076, Kind::noteOn, "", 0.448818892f, 75 },
                { 1915, Kind::noteOn, "", 0.677165329f, 69 },
                { 2309, Kind::noteOff, "", 0.0f, 53 },
                { 6525, Kind::noteOn, "", 0.724409461f, 68 },
                { 6817, Kind::noteOn, "", 0.913385808f, 83 },
                { 8392, Kind::noteOff, "", 0.0f, 76 },
                { 9600, Kind::sound, "", 0.0f, 1 },
                { 10847, Kind::param, "polyVoices", 0.095238097f },
                { 11127, Kind::noteOn, "", 0.0314960629f, 80 },
                { 11877, Kind::noteOn, "", 0.330708653f, 43 },
            } },
            // A cross-fading unison stack, rendered voice by voice with fused products in
            // blocks: the per-sample render must read and sum it as that render does, not as
            // the eight-lane render does (-97.7 dB).
            { "UnisonStackSumsAsTheEightLaneRender", {
                { 0, Kind::sound, "", 0.0f, 3 },
                { 1701, Kind::noteOn, "", 0.338582665f, 63 },
                { 1781, Kind::noteOn, "", 0.251968503f, 73 },
                { 3352, Kind::param, "env1A", 0.836540282f },
                { 4685, Kind::noteOn, "", 0.0944881886f, 82 },
                { 8232, Kind::quality, "", 0.0f, 0 },
                { 9600, Kind::sound, "", 0.0f, 0 },
                { 12917, Kind::noteOn, "", 0.913385808f, 82 },
            } },
            // A held four-voice stack, a restore that leaves a single voice for 11 samples
            // and one that brings the stack back: the single voice's centre histories hold
            // the stack's frames too, and only the frames the single voice made go back into
            // the rings, whose own frames keep the stack's sums (-45.5 dB).
            { "UnisonStackBackAfterAShortSingleVoice", {
                { 10402, Kind::restore, "", 0.0f, 0 },
                { 10897, Kind::noteOn, "", 0.275590539f, 57 },
                { 19187, Kind::restore, "", 0.0f, 1 },
                { 19198, Kind::restore, "", 0.0f, 0 },
            } },
            // A single voice's later decimator stages wait for a quality that runs them,
            // primed then from the note start's reads: their rings take the note start's
            // gains, not those of the voice's sound when the quality rises (a pan moved, a
            // restore between) (-51.7 dB).
            { "QualityRaisedAfterAPanAndARestore", {
                { 6682, Kind::noteOn, "", 0.425196856f, 79 },
                { 8231, Kind::restore, "", 0.0f, 4 },
                { 8619, Kind::param, "osc1Pan", 0.282784224f },
                { 18106, Kind::restore, "", 0.0f, 0 },
                { 18198, Kind::quality, "", 0.0f, 2 },
            }, Midi::insideBlocks },
            // FM B > A stopped by a restore under a held note: the FM input glides to 0
            // across the next sample, so A renders that sample as the per-sample render does
            // before its blocks take over (-36.9 dB).
            { "FmStoppedByARestoreUnderAHeldNote", {
                { 0, Kind::sound, "", 0.0f, 0 },
                { 836, Kind::param, "fmAmount", 0.533831656f },
                { 1015, Kind::noteOn, "", 0.496062994f, 55 },
                { 1296, Kind::restore, "", 0.0f, 0 },
            } },
            // A held single voice rendered in blocks keeps only the centre channel of its
            // decimators' newest frames, the rings' other channels made from it by the
            // voice's gains when something reads them. Under a pan ramp the gains move every
            // step: a restore whose sound reads the rings must find each frame with the gains
            // it was made with, as the per-sample render made it, not the newest (-58.0 dB).
            { "PanRampThenARestoreReadingTheRings", {
                { 12241, Kind::noteOn, "", 0.677165329f, 59 },
                { 12812, Kind::ramp, "osc1Pan", 0.444624782f, 0, 0.847352028f, 1024 },
                { 13013, Kind::restore, "", 0.0f, 2 },
            } },
            // A note started on a four-voice stack at twice the rate, a restore to a single
            // voice, then a quality that runs the 4:2 stage, primed from the note start's
            // stack: 18 samples later a sound load (its own quality back to twice the rate)
            // brings a stack back, which reads the last ring's other channels. The 4:2
            // stage's first outputs came from the stack's frames; the single voice must hand
            // them on as the per-sample render made them, all four channels, not as its
            // centre scaled (-42.6 dB).
            { "QualityRaisedABlockBeforeASoundLoad", {
                { 6489, Kind::restore, "", 0.0f, 0 },
                { 10017, Kind::noteOn, "", 0.299212605f, 62 },
                { 10167, Kind::restore, "", 0.0f, 4 },
                { 11942, Kind::quality, "", 0.0f, 2 },
                { 11960, Kind::sound, "", 0.0f, 0 },
            } },
            // A held note of Osc A alone, rendered in blocks with their fused reads (-138 dB
            // of the peak from the plain render, in its decimators' last frames), into a sound
            // whose Osc B modulates A (FM B > A) while the ramp's next step, 18 samples after
            // the load, has A modulate B: a loop that grows a difference e-fold about every
            // 22 samples, from those last frames' roundings (-137 dB at sample 9650) as from
            // a nudge of the plain render's automation by one unit in the last place (-132
            // dB there). The fast render parts from the plain one at sample 9763, the nudged
            // plain renders at 9748 and 9776 (the fast one, nudged, from itself at 9747), all
            // up to +4 dB of the peak, the four differences growing alike from the first
            // ramp step after the load. Nothing else the load meets differs: with the ramp
            // ended before the load the difference after it stays that of the last frames
            // (-142 dB). Compared up to where the plain render parts from itself.
            { "SoundLoadUnderAnFmRamp", {
                { 8274, Kind::ramp, "fmAB", 0.262335926f, 0, 0.623299599f, 3072 },
                { 9203, Kind::noteOn, "", 0.354330719f, 50, 0.0f, 0 },
                { 9600, Kind::sound, "", 0.0f, 3, 0.0f, 0 },
            } },
        };
        return cases;
    }
}

TEST (VoicePathDiff, RandomAutomationSoundsAsThePlainPath)
{
    const auto count = envInt ("TAVRIN_DIFF_SEEDS", 200);
    const auto first = firstSeed (count);
    const auto maxFailures = envInt ("TAVRIN_DIFF_MAX_FAILURES", 3);
    const auto shrinking = envInt ("TAVRIN_DIFF_SHRINK", 1) != 0;
    // Printed first, so that a failure of a run that drew its seeds runs again by them.
    std::printf ("VoicePathDiff: seeds %lld to %lld (TAVRIN_DIFF_FIRST_SEED=%lld TAVRIN_DIFF_SEEDS=%d runs them again)\n", first,
                 first + count - 1, first, count);
    std::fflush (stdout);
    int failed = 0;
    for (auto seed = first; seed < first + count; ++seed)
    {
        // The seeds go round the modes.
        const auto& mode = modes[(size_t) (seed % (long long) std::size (modes))];
        const auto events = makeEvents (seed);
        const auto o = compare (events, mode.midi);
        if (o.same)
            continue;
        ++failed;
        const auto db = 20.0 * std::log10 (o.worst / std::max (o.peak, 1.0e-30));
        ADD_FAILURE() << "seed " << seed << " (" << mode.name << "): " << db << " dB of the peak " << o.peak << " at sample " << o.at
                      << (shrinking ? ", shrunk to:\n" + report (shrink (events, mode.midi), mode.midi) : std::string());
        if (failed >= maxFailures)
            break;
    }
}

TEST (VoicePathDiff, FoundCases)
{
    for (const auto& c : regressions())
    {
        const auto o = compare (c.events, c.midi);
        EXPECT_TRUE (o.same) << c.name << ": " << report (c.events, c.midi);
    }
}

// A held note played on the steady single-voice run, then a phase warp whose output jumps
// where the phase crosses a quarter of the cycle (Remap 4): the run must leave the phase
// where the per-sample render leaves it, or the jump falls a sub-sample apart (-83 dB when
// the run moved its phase eight steps at a time in plain doubles).
TEST (VoicePathDiff, RemapWarpChosenUnderAHeldNote)
{
    const std::vector<Event> events {
        { 3193, Kind::noteOn, "", 0.629921257f, 69 },
        { 4882, Kind::param, "osc1Warp1Mode", 0.267796487f },
    };
    EXPECT_TRUE (compare (events).same) << report (events);
}

// A held note whose oversampling rises mid-note: the stages it brings in start as the note
// start would have left them.
TEST (VoicePathDiff, QualityRaisedUnderAHeldNote)
{
    const std::vector<Event> events {
        { 2992, Kind::noteOn, "", 0.307086617f, 37 },
        { 5797, Kind::noteOff, "", 0.0f, 37 },
        { 7472, Kind::quality, "", 0.0f, 0 },
        { 8688, Kind::noteOn, "", 0.763779521f, 83 },
        { 9411, Kind::quality, "", 0.0f, 2 },
    };
    EXPECT_TRUE (compare (events).same) << report (events);
}

// OSC A Spectral on an analysed sample, two voices of polyphony: notes that steal voices
// whose rings and smear memory the last note wrote, the unison count raised under a held
// note (the new unison voices' phases are drawn then on the fast path, at the note start on
// the plain one) and lowered, smear switched on and off. Each render must be the plain one.
TEST (VoicePathDiff, SpectralNoteStartsAndUnisonChanges)
{
    SampleData::Ptr tone (new SampleData());
    tone->sampleRate = rate;
    tone->left.resize ((size_t) rate);
    juce::Random noise (5);
    for (size_t i = 0; i < tone->left.size(); ++i)
    {
        const auto t = (double) i / rate;
        tone->left[i] = (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t)
                                 + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 660.0 * t * (1.0 + 0.2 * t))
                                 + 0.05 * (noise.nextDouble() - 0.5));
    }
    tone->prepare (true);
    OscSources sources;
    sources.sample = tone;

    TavrinAudioProcessor layout;
    const auto value = [&layout] (const char* id, float plain)
    {
        return layout.apvts.getParameter (id)->convertTo0to1 (plain);
    };
    const auto voices = [&value] (int n) { return value ("osc1UniVoices", (float) n); };
    const std::vector<Event> events {
        { 0, Kind::param, "osc1Type", value ("osc1Type", 4.0f) },
        { 0, Kind::param, "polyVoices", value ("polyVoices", 2.0f) },
        { 0, Kind::param, "osc1UniStart", 0.6f },
        { 0, Kind::param, "osc1Warp2Amt", 0.8f },
        { 16, Kind::noteOn, "", 0.8f, 57 },
        { 1500, Kind::param, "osc1Warp2Mode", value ("osc1Warp2Mode", 66.0f) },
        { 2600, Kind::param, "osc1UniVoices", voices (5) },
        { 4100, Kind::noteOn, "", 0.7f, 64 },
        { 5300, Kind::noteOn, "", 0.9f, 60 },
        { 7000, Kind::param, "osc1UniVoices", voices (2) },
        { 8000, Kind::noteOff, "", 0.0f, 57 },
        { 8000, Kind::noteOff, "", 0.0f, 64 },
        { 8000, Kind::noteOff, "", 0.0f, 60 },
        { 9500, Kind::param, "osc1Warp2Mode", 0.0f },
        { 10000, Kind::noteOn, "", 0.6f, 62 },
        { 11000, Kind::param, "osc1UniVoices", voices (16) },
        { 13000, Kind::noteOn, "", 0.5f, 69 },
        { 14500, Kind::noteOn, "", 0.5f, 71 },
        { 16000, Kind::param, "osc1UniVoices", voices (1) },
    };

    for (const auto midi : { Midi::atBlockStarts, Midi::insideBlocks })
    {
        auto renderPath = [&] (bool plain)
        {
            const VoicePath::ScopedPlain path (plain);
            TavrinAudioProcessor p;
            p.oscillatorContent().setOscSources (0, sources);
            return render (p, events, midi);
        };
        const auto fast = renderPath (false), plain = renderPath (true);
        const auto o = differenceOf (fast, plain);
        EXPECT_GT (o.peak, 0.01) << "the Spectral oscillator sounds";
        EXPECT_TRUE (o.same) << 20.0 * std::log10 (o.worst / juce::jmax (o.peak, 1.0e-30)) << " dB at " << o.at;
    }
}

// Every factory sound: a chord struck, held and released, and a note struck again, through
// both paths. Where they are not byte-identical, the oscillators' single passes add the
// table reads and the decimators' taps in other orders (in vector lanes) than a sample at
// a time does, and the LFOs nothing reads sum their time per call, not per sub-block.
TEST (VoicePathDiff, FactorySoundsSoundAsThePlainPath)
{
    auto defs = library();
    for (auto& d : extraLibrary())
        defs.push_back (d);

    const std::vector<Event> chord {
        { 0, Kind::noteOn, "", 0.8f, 48 }, { 0, Kind::noteOn, "", 0.6f, 55 }, { 0, Kind::noteOn, "", 0.7f, 64 },
        { 9000, Kind::noteOff, "", 0.0f, 48 }, { 9000, Kind::noteOff, "", 0.0f, 55 }, { 9000, Kind::noteOff, "", 0.0f, 64 },
        { 12000, Kind::noteOn, "", 1.0f, 60 }, { 16000, Kind::noteOff, "", 0.0f, 60 },
    };

    TavrinAudioProcessor builder;
    const auto initial = builder.apvts.copyState();
    int identical = 0, compared = 0;
    double worstDb = -400.0;
    for (size_t i = 0; i < defs.size(); ++i)
    {
        builder.applyState (initial, false);
        B b { &builder };
        defs[i].build (b);
        const auto state = builder.apvts.copyState();

        auto renderSound = [&] (bool plain)
        {
            const VoicePath::ScopedPlain path (plain);
            TavrinAudioProcessor p;
            p.applyState (state, false);
            return render (p, chord);
        };
        const auto fast = renderSound (false), plain = renderSound (true);
        ++compared;
        if (fast == plain)
        {
            ++identical;
            continue;
        }
        const auto o = differenceOf (fast, plain);
        worstDb = std::max (worstDb, 20.0 * std::log10 (o.worst / juce::jmax (o.peak, 1.0e-30) + 1.0e-30));
        EXPECT_TRUE (o.same) << defs[i].name << ": " << 20.0 * std::log10 (o.worst / juce::jmax (o.peak, 1.0e-30)) << " dB at " << o.at;
    }
    std::printf ("%d of %d factory sounds byte-identical on both paths, the others within %.1f dB\n", identical, compared, worstDb);
}

} // namespace voicePathDiffTest

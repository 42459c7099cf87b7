/*
 * Synthesises a fixed table of instruments as mono WAV notes, maps them in SFZ text and keeps the
 * set on disk current. ensureInstalled has writeInstrument redo each folder: forEachZone and
 * layersOf list the notes, renderNote renders them in parallel through renderRecipe, and the files
 * follow in zone order. sfzText walks the same zones and takes its names from the same wavName,
 * which keeps map and samples matched. The order on disk carries meaning: WAV files, then the SFZ
 * file, and the marker after the last instrument.
 */
#include "factory/FactoryMultisamples.h"

#include "factory/FactoryParallel.h"
#include "factory/FactoryUpkeepFailures.h"
#include "factory/VersionMarker.h"
#include "factory/FactoryWavFile.h"
#include "factory/HarmonicSum.h"
#include "platform/PresetFolders.h"

#include <cmath>
#include <mutex>

namespace FactoryMultisamples
{
namespace
{
    // The fade in renderNote is a plain count of samples, so it lasts 60 ms only at this rate.
    constexpr double rateHz = 44100.0;
    constexpr double twoPi = 6.283185307179586476925286766559;
    constexpr double pi = twoPi / 2.0;

    // floor keeps the result in 0..1 below zero too: 3.25 gives 0.25 and -0.25 gives 0.75.
    double frac (double x) { return x - std::floor (x); }

    juce::File versionFile() { return folder().getChildFile (".version"); }

    bool versionIsCurrent()
    {
        const auto marker = versionFile();
        return VersionMarker::holds (marker, currentVersion);
    }

    /** Both keyboard instruments: a phase-modulated sine with a decaying tine partial. */
    double electricPiano (int instrument, bool hard, double f0, double t)
    {
        const auto w = twoPi * f0;
        // Low notes ring longer: 2.4 s at 220 Hz, about 1.48 s at 880 Hz; 55 Hz would give 3.9 s
        // and is held at 3.
        const auto decayTime = juce::jlimit (0.5, 3.0, 2.4 * std::pow (220.0 / f0, 0.35));
        const auto first = instrument == 0;
        const auto h = first ? (hard ? 2.6 : 1.1) : (hard ? 4.2 : 2.0);
        // The modulation depth decays, so a note starts bright and mellows: a hard note of
        // instrument 0 goes from 2.85 towards 0.25.
        const auto index = h * std::exp (-(first ? 3.0 : 4.5) * t) + (first ? 0.25 : 0.45);
        const auto carrier = std::sin (w * t + index * std::sin (w * t));
        // The tine is left out before it nears half the sample rate: key 82 (932 Hz) keeps it, key
        // 88 would put it at 18459 Hz and goes without.
        const auto tine = 14.0 * f0 < 18000.0
                              ? (first ? 0.12 : 0.22) * (hard ? 1.6 : 1.0) * std::sin (14.0 * w * t) * std::exp (-28.0 * t)
                              : 0.0;
        return (1.0 - std::exp (-600.0 * t)) * std::exp (-t / decayTime) * (carrier + tine);
    }

    struct Partial { double ratio, amplitude, decayTime; };

    // Partials from 19 kHz up are skipped, as those above 22050 Hz would fold back as false tones:
    // at key 108 (4186 Hz) the bell's ratio 5.4 would land on 22604 Hz.
    double partialSum (const Partial* partials, int count, double f0, double t)
    {
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            if (partials[i].ratio * f0 < 19000.0)
                sum += std::sin (partials[i].ratio * twoPi * f0 * t) * partials[i].amplitude * std::exp (-t / partials[i].decayTime);
        return sum;
    }

    // A Karplus-Strong string: one period of noise goes round a loop that averages neighbouring
    // slots, so high partials die first. The seed depends on the note alone, so a note renders the
    // same samples every time.
    void renderPluck (std::vector<float>& out, int key, int instrument, bool hard, double f0)
    {
        // A whole number of slots, so the pitch is rounded: 65.41 Hz gives 674 slots, 2093 Hz
        // gives 21.
        const auto period = std::max (2, (int) std::llround (rateHz / f0));
        juce::Random random (key * 31 + instrument * 7 + (hard ? 1 : 0));
        std::vector<float> line ((size_t) period);
        const auto k = hard ? 0.7f : 0.35f;
        float s = 0.0f;
        for (auto& slot : line)
        {
            s += (2.0f * random.nextFloat() - 1.0f - s) * k;
            slot = s;
        }
        // The 0.5 turns the sum of two slots into their average; the rest is the loss per round,
        // about 0.995 at 65 Hz and 0.986 from 1000 Hz up. Staying under 0.5 is what makes the loop
        // die away.
        const auto damping = (float) ((0.996 - juce::jlimit (0.0, 0.01, f0 / 100000.0)) * 0.5);
        size_t g = 0;
        for (auto& sample : out)
        {
            sample = line[g];
            line[g] = (line[g] + line[(g + 1) % line.size()]) * damping;
            g = (g + 1) % line.size();
        }
    }

    // Calls perSample once per sample in time order; the recipes that keep a filter state in s
    // rely on that.
    void renderWith (std::vector<float>& out, const std::function<double (double)>& perSample)
    {
        for (size_t j = 0; j < out.size(); ++j)
            out[j] = (float) perSample ((double) j / rateHz);
    }

    // The case numbers are positions in the instruments() table, and an index outside 0..6 gets
    // the last recipe. Levels may differ between recipes because renderNote scales the result.
    void renderRecipe (std::vector<float>& out, int instrument, int key, bool hard, double f0)
    {
        const auto w = twoPi * f0;
        switch (instrument)
        {
            case 0:
            case 1:
                renderWith (out, [=] (double t) { return electricPiano (instrument, hard, f0, t); });
                break;
            case 2:
            {
                static constexpr Partial bell[] = { { 1, 1, 3 }, { 2.76, 0.6, 2 }, { 5.4, 0.4, 1.2 },
                                                    { 8.93, 0.25, 0.8 }, { 13.34, 0.15, 0.5 } };
                renderWith (out, [=] (double t) { return (1.0 - std::exp (-900.0 * t)) * partialSum (bell, 5, f0, t); });
                break;
            }
            case 3:
                renderPluck (out, key, instrument, hard, f0);
                break;
            case 4:
                renderWith (out, [=] (double t) {
                    static constexpr double harmonics[] = { 1, 2, 3, 4, 6, 8 };
                    static constexpr double amps[] = { 1, 0.8, 0.5, 0.4, 0.25, 0.2 };
                    double sum = 0.0;
                    for (int i = 0; i < 6; ++i)
                        if (harmonics[i] * f0 < 19000.0)
                            sum += amps[i] * std::sin (harmonics[i] * w * t);
                    return (1.0 - std::exp (-300.0 * t)) * sum;
                });
                break;
            case 5:
            {
                // Low-pass coefficient for a cutoff of six times the pitch, held at 6 kHz from
                // 1000 Hz up.
                const auto a = 1.0 - std::exp (-twoPi * std::min (6.0 * f0, 6000.0) / rateHz);
                float s = 0.0f;
                renderWith (out, [&] (double t) {
                    double sum = 0.0;
                    // Offsets in semitones, which make the three saws beat slowly: 440 Hz becomes
                    // about 436.96, 440 and 442.80 Hz.
                    for (auto d : { -0.12, 0.0, 0.11 })
                    {
                        const auto f = f0 * std::pow (2.0, d / 12.0);
                        sum += bandlimitedSaw (frac (f * t), f);
                    }
                    s += (float) ((sum - s) * a);
                    return (1.0 - std::exp (-3.0 * t)) * s;
                });
                break;
            }
            case 6:
            {
                const auto m = hard ? 14.0 : 7.0;
                float s = 0.0f;
                renderWith (out, [&] (double t) {
                    // The sine is multiplied by pi, not twoPi, so it sounds an octave below the
                    // saw.
                    const auto x = bandlimitedSaw (frac (f0 * t), f0) + 0.6 * std::sin (pi * f0 * t);
                    // The filter closes during the note: a hard one starts at 15.5 times the
                    // pitch, a soft one at 8.5, and both fall towards 1.5.
                    const auto cutoff = std::min (16000.0, (std::exp (-6.0 * t) * m + 1.5) * f0);
                    s += (float) ((x - s) * (1.0 - std::exp (-twoPi * cutoff / rateHz)));
                    return (1.0 - std::exp (-800.0 * t)) * (0.45 * std::exp (-2.0 * t) + 0.55) * s;
                });
                break;
            }
            default:
            {
                // The partials' decay times are written in the table as multiples of r.
                const auto r = std::sqrt (440.0 / f0);
                // Not static like the bell table, because r depends on the note: at 110 Hz r is 2
                // and the first partial's decay time 1.2 s.
                const Partial marimba[] = { { 1, 1, 0.6 * r }, { 3.93, 0.35, 0.15 * r }, { 9.2, 0.1, 0.05 * r } };
                renderWith (out, [&] (double t) { return (1.0 - std::exp (-1500.0 * t)) * partialSum (marimba, 3, f0, t); });
                break;
            }
        }
    }

    juce::String wavName (const Instrument& instrument, int key, const char* layerSuffix)
    {
        // Dots in the instrument name are dropped here only: key 28 of E.Piano Suitcase gives
        // "EPiano Suitcase E0 soft.wav", while its folder and SFZ file keep the dot.
        return juce::String (instrument.name).removeCharacters (".") + " " + noteName (key) + layerSuffix + ".wav";
    }

    struct Layer { const char* suffix; bool hard; int lovel, hivel; };

    // The two velocity ranges meet at 79 and 80, so each velocity plays one layer. The -1 bounds
    // of a single layer are not written, as sfzText prints velocities for two layers only.
    std::vector<Layer> layersOf (const Instrument& instrument)
    {
        if (instrument.twoLayers)
            return { { " soft", false, 0, 79 }, { " hard", true, 80, 127 } };
        return { { "", true, -1, -1 } };
    }

    /** Calls visit (key, lokey, hikey) for every zone of an instrument in key order. */
    void forEachZone (const Instrument& in, const std::function<void (int, int, int)>& visit)
    {
        for (int key = in.lowKey; key <= in.highKey; key += in.step)
        {
            // Neighbouring zones must meet exactly, for odd steps too: with step 5, key 40 covers
            // 0..42 and key 45 covers 43..47. The outer zones stretch to 0 and 127, so no key is
            // left silent.
            const auto lokey = key == in.lowKey ? 0 : key - in.step / 2;
            const auto hikey = key + in.step < in.highKey + 1 ? key + (in.step - in.step / 2) - 1 : 127;
            visit (key, lokey, hikey);
        }
    }
}

//==============================================================================
const std::vector<Instrument>& instruments()
{
    // A row's position selects its recipe, so reordering rows changes their sound. An edited row
    // or recipe reaches a complete installed set only with a new currentVersion.
    static const std::vector<Instrument> table {
        { "E.Piano Suitcase", 28, 100, 6, true, 2.6 },
        { "Tine Keys", 28, 100, 6, true, 2.4 },
        { "Glass Bell", 48, 108, 6, false, 3.0 },
        { "Nylon Pluck", 36, 96, 6, true, 2.2 },
        { "Drawbar Organ", 24, 96, 6, false, 2.5 },
        { "Warm Pad", 24, 96, 6, false, 3.0 },
        { "Synth Bass", 24, 72, 4, true, 1.6 },
        { "Marimba", 40, 100, 5, false, 1.6 },
    };
    return table;
}

juce::StringArray names()
{
    juce::StringArray result;
    for (const auto& in : instruments())
        result.add (in.name);
    return result;
}

juce::File folder() { return getPresetsRoot().getChildFile ("Multisamples"); }

juce::File sfzFile (const juce::String& name)
{
    return folder().getChildFile (name).getChildFile (name + ".sfz");
}

juce::String noteName (int key)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The clamp keeps the table index valid for a negative key; the ends are "C-2" and "G8".
    const auto k = juce::jlimit (0, 127, key);
    return juce::String (names[k % 12]) + juce::String (k / 12 - 2);
}

double keyToHz (int key) { return 440.0 * std::pow (2.0, (key - 69) / 12.0); }

double bandlimitedSaw (double phase01, double frequencyHz)
{
    // Partials stop at 16 kHz or at 24 of them, with at least one left: 440 Hz gets 24, 2093 Hz
    // gets 7.
    const auto partials = juce::jlimit (1, 24, (int) (16000.0 / std::max (frequencyHz, 1.0)));
    return 0.55 * harmonicSawSum (phase01, partials);
}

std::vector<float> renderNote (int instrument, int key, bool hard, double seconds)
{
    std::vector<float> out (seconds > 0.0 ? (size_t) (seconds * rateHz) : 0);
    renderRecipe (out, instrument, key, hard, keyToHz (key));

    // Starts above 0 so that a silent note is not divided by zero.
    float peak = 1.0e-6f;
    for (auto s : out)
        peak = std::max (peak, std::abs (s));

    const auto twoLayers = instrument >= 0 && instrument < (int) instruments().size()
                        && instruments()[(size_t) instrument].twoLayers;
    const auto target = twoLayers && ! hard ? 0.6 : 0.8;
    // Signed, because n - 2646 is negative for a note shorter than the fade. Such a note fades
    // from its first sample: 1323 samples start at half gain.
    const auto n = (long) out.size();
    for (long j = 0; j < n; ++j)
    {
        auto gain = target / peak;
        if (j > n - 2646)
            gain *= (double) (n - j) / 2646.0;
        out[(size_t) j] = (float) (out[(size_t) j] * gain);
    }
    return out;
}

bool writeWav (const juce::File& file, const std::vector<float>& samples)
{
    return FactoryWavFile::writeMono16 (file, samples.data(), (int) samples.size());
}

// The index must be a valid one; writeInstrument checks its own first. The first Marimba line
// reads "<region> sample=Marimba E1.wav lokey=0 hikey=42 pitch_keycenter=40".
juce::String sfzText (int index)
{
    const auto& in = instruments()[(size_t) index];
    juce::String text = "// " + juce::String (in.name) + " - Tavrin factory multisample (synthesised)\n";
    forEachZone (in, [&] (int key, int lokey, int hikey) {
        for (const auto& layer : layersOf (in))
        {
            text << "<region> sample=" << wavName (in, key, layer.suffix) << " lokey=" << lokey << " hikey=" << hikey
                 << " pitch_keycenter=" << key;
            if (in.twoLayers)
                text << " lovel=" << layer.lovel << " hivel=" << layer.hivel;
            text << "\n";
        }
    });
    return text;
}

bool writeInstrument (int index, const std::atomic<bool>* stop)
{
    if (index < 0 || index >= (int) instruments().size())
        return false;

    const auto& in = instruments()[(size_t) index];
    const auto dir = folder().getChildFile (in.name);
    // The old SFZ file goes with the folder, so a run cut short leaves the instrument missing for
    // isInstalled.
    dir.deleteRecursively();
    auto ok = dir.createDirectory().wasOk();

    struct Zone { int key; Layer layer; };
    std::vector<Zone> zones;
    forEachZone (in, [&] (int key, int, int) {
        for (const auto& layer : layersOf (in))
            zones.push_back ({ key, layer });
    });

    // The notes render side by side; the files are written here, in zone order.
    std::vector<std::vector<float>> notes (zones.size());
    // stop has to stay true once set: skipped notes are empty, and the check after the loop is
    // what keeps them from being written.
    const auto stopped = [stop] { return stop != nullptr && stop->load(); };
    FactoryParallel::forEach ((int) zones.size(), [&] (int z)
    {
        // Each job fills its own slot of a vector sized beforehand, so the threads need no lock.
        const auto& zone = zones[(size_t) z];
        if (! stopped())
            notes[(size_t) z] = renderNote (index, zone.key, zone.layer.hard, in.seconds);
    });

    // Without its SFZ file the instrument counts as missing and is written again.
    if (stopped())
        return false;

    for (size_t z = 0; z < zones.size(); ++z)
        ok = writeWav (dir.getChildFile (wavName (in, zones[z].key, zones[z].layer.suffix)), notes[z]) && ok;

    // Written even after a failed WAV; the false result then makes ensureInstalled withhold the
    // marker.
    return dir.getChildFile (juce::String (in.name) + ".sfz").replaceWithText (sfzText (index), false, false, "\r\n") && ok;
}

bool isInstalled()
{
    const auto& table = instruments();
    return versionIsCurrent()
        && std::all_of (table.begin(), table.end(), [] (const Instrument& in) { return sfzFile (in.name).existsAsFile(); });
}

juce::String ensureInstalled()
{
    return ensureInstalled ([] (int index) { return writeInstrument (index); });
}

juce::String ensureInstalled (const std::atomic<bool>& stop)
{
    // stop works on two levels: the writer skips the notes left, and the pass ends before the next
    // instrument.
    return ensureInstalled ([&stop] (int index) { return writeInstrument (index, &stop); }, &stop);
}

juce::String ensureInstalled (const std::function<bool (int)>& writeOne, const std::atomic<bool>* stop)
{
    // One pass at a time in the process: a second one waits, then finds the files there.
    static std::mutex passLock;
    const std::lock_guard<std::mutex> pass (passLock);
    const auto stopped = [stop] { return stop != nullptr && stop->load(); };

    if (isInstalled())
        return {};

    // A pass that failed here before (a full or read-only disk) is not repeated until the
    // next start: each would render about 345 s of audio again.
    const auto multisamples = folder();
    if (FactoryUpkeepFailures::hasFailed (multisamples))
        return {};

    multisamples.createDirectory();
    bool complete = true;
    for (int i = 0; i < (int) instruments().size(); ++i)
    {
        // The call stands left of &&, so the instruments after a failed one are still written.
        complete = writeOne (i) && complete;

        // A stopped pass leaves no marker and records no failure: the next request redoes it.
        if (stopped())
            return {};
    }

    // Without the marker the next start redoes the whole pass, so a failed zone is not
    // left silent for good.
    if (complete && versionFile().replaceWithText (currentVersion, false, false, "\r\n"))
        return {};

    // A current marker can still be here when the pass ran for a missing SFZ file. Kept, it would
    // let isInstalled accept a set with a failed WAV.
    versionFile().deleteFile();
    // The text goes to the caller, which shows it; nobody else needs to.
    const auto text = FactoryUpkeepFailures::record (multisamples, "factory multisamples");
    FactoryUpkeepFailures::takeReport (multisamples);
    return text;
}
}

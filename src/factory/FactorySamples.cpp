#include "factory/FactorySamples.h"

#include "factory/FactoryParallel.h"
#include "factory/FactoryUpkeepFailures.h"
#include "factory/VersionMarker.h"
#include "factory/FactoryWavFile.h"
#include "factory/NonTonalSamples.h"
#include "factory/TonalSamples.h"
#include "platform/PresetFolders.h"

#include <cmath>
#include <mutex>

namespace FactorySamples
{
namespace
{
    bool isNonTonal (const Entry& entry) { return entry.folder.startsWith ("Non-Tonal/"); }

    juce::File versionFile() { return folder().getChildFile (".version"); }

    bool versionIsCurrent()
    {
        const auto marker = versionFile();
        return VersionMarker::holds (marker, currentVersion);
    }
}

const std::vector<Def>& allEntries()
{
    static const std::vector<Def> list = [] {
        auto l = tonalLibrary();
        for (auto& def : nonTonal())
            l.push_back (std::move (def));
        return l;
    }();
    return list;
}

std::vector<Entry> entriesOfType (int type)
{
    std::vector<Entry> result;
    for (const auto& def : allEntries())
        if (def.type == type)
            result.push_back (static_cast<const Entry&> (def));
    return result;
}

juce::String typeFolder (int type)
{
    return type == 3 ? "Granular" : type == 4 ? "Spectral" : "Sample";
}

juce::File folder()
{
    return getPresetsRoot().getChildFile ("Samples");
}

juce::File fileFor (const Entry& entry)
{
    // Names and folders come from the code's own lists, never from outside, so the
    // relative path cannot leave the samples folder.
    const auto sub = isNonTonal (entry) ? entry.folder : typeFolder (entry.type);
    return folder().getChildFile (sub).getChildFile (entry.name + ".wav");
}

bool isInstalled()
{
    const auto& definitions = allEntries();
    return versionIsCurrent() && std::all_of (definitions.begin(), definitions.end(),
                                              [] (const Def& d) { return fileFor (d).existsAsFile(); });
}

juce::String ensureInstalled()
{
    return ensureInstalled (allEntries());
}

juce::String ensureInstalled (const std::vector<Def>& definitions, const std::atomic<bool>* stop)
{
    // One pass at a time in the process: a second one waits, then finds the files there.
    static std::mutex passLock;
    const std::lock_guard<std::mutex> pass (passLock);
    const auto stopped = [stop] { return stop != nullptr && stop->load(); };

    const auto current = versionIsCurrent();
    const auto allPresent = current && std::all_of (definitions.begin(), definitions.end(),
                                                    [] (const Def& d) { return fileFor (d).existsAsFile(); });
    if (allPresent)
        return {};

    // A pass that failed here before (a full or read-only disk) is not repeated until the
    // next start: it would render the whole library again on every request.
    const auto samples = folder();
    if (FactoryUpkeepFailures::hasFailed (samples))
        return {};

    std::vector<const Def*> needed;
    for (const auto& def : definitions)
        if (! current || ! fileFor (def).existsAsFile())
            needed.push_back (&def);

    // The generators run side by side, a batch at a time; the files are written here, in
    // list order. A file that fails stays missing.
    bool complete = true;
    const auto batchSize = 4 * FactoryParallel::threadCount();
    for (size_t first = 0; first < needed.size(); first += (size_t) batchSize)
    {
        const auto count = juce::jmin ((int) (needed.size() - first), batchSize);
        std::vector<std::vector<float>> rendered ((size_t) count);
        FactoryParallel::forEach (count, [&] (int i)
        {
            const auto& def = *needed[first + (size_t) i];
            if (def.generate && ! stopped())
                rendered[(size_t) i] = def.generate();
        });

        // A stopped pass leaves the files written so far and no marker: the next request
        // renders the rest. It is no failure.
        if (stopped())
            return {};

        for (int i = 0; i < count; ++i)
        {
            const auto& def = *needed[first + (size_t) i];
            const auto fadeTail = def.folder.indexOf ("Loops") < 0;
            complete = writeWav (fileFor (def), std::move (rendered[(size_t) i]), fadeTail) && complete;
        }
    }

    samples.createDirectory();
    complete = versionFile().replaceWithText (currentVersion, false, false, "\r\n") && complete;
    if (complete)
        return {};

    // The text goes to the caller, which shows it; nobody else needs to.
    const auto text = FactoryUpkeepFailures::record (samples, "factory samples");
    FactoryUpkeepFailures::takeReport (samples);
    return text;
}

bool writeWav (const juce::File& file, std::vector<float> samples, bool fadeTail)
{
    const auto n = samples.size();
    float peak = 1.0e-6f;
    for (auto s : samples)
        peak = std::max (peak, std::abs (s));

    const auto fade = fadeTail ? std::min (n / 4, (size_t) 1323) : (size_t) 0;
    const auto scale = 0.85 / peak;
    for (size_t i = 0; i < n; ++i)
    {
        const auto gain = fade > 0 && i + fade > n ? (double) (n - i) / (double) fade : 1.0;
        samples[i] = (float) (samples[i] * gain * scale);
    }

    return FactoryWavFile::writeMono16 (file, samples.data(), (int) n);
}
}

#include "platform/UserFolders.h"
#include "platform/PresetFolders.h"
#include "presets/packs/PackImport.h"
#include "presets/packs/PackZipWriter.h"

#include <benchmark/benchmark.h>

#include <map>

namespace packImportBench
{

// Import of packs made of many tiny entries, the shape where a cost paid per entry shows:
// presets of a few hundred bytes in banks of 100, each naming one of a handful of samples
// through a "pack:" reference. The argument is the number of entries; the time per entry
// stays flat when the import is linear.
//
// Release build on a shared 15-core machine with an ext4 temporary folder, wall time:
//   entries        1,000     5,000    20,008     65,535
//   synced each    4.1 s     6.1 s     50 s      (over 3 min, stopped)
//   one sync       0.13 s    0.36 s    1.3 s      4.2 s    (about 65 us an entry)
// Each file was synced to disk as it was written, and each relinked preset was written
// twice (a temporary file, synced, then renamed over it); now each file is written once
// and the volume is synced once before the swap.
namespace
{
    constexpr int sampleEntries = 8;

    /** A Documents root of its own, with the archives built once per entry count. */
    struct Packs
    {
        juce::File documents = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                   .getChildFile ("tavrin-bench-pack-import-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
        std::map<int, juce::File> archives;

        Packs()
        {
            documents.createDirectory();
            UserFolders::setOverrides (documents, documents);
        }

        ~Packs()
        {
            UserFolders::setOverrides ({}, {});
            documents.deleteRecursively();
        }

        const juce::File& archive (int entries)
        {
            auto& file = archives[entries];
            if (file != juce::File())
                return file;

            const auto now = juce::Time::getCurrentTime();
            const auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };

            PackZipWriter writer;
            writer.addData (text ("<TavrinPack version=\"1\" name=\"Tiny " + juce::String (entries) + "\"/>"), 6, "pack.xml", now);
            for (int s = 0; s < sampleEntries; ++s)
                writer.addData (text ("RIFF" + juce::String (s)), 6, "Samples/s" + juce::String (s) + ".wav", now);
            for (int i = 0; i < entries - sampleEntries - 1; ++i)
                writer.addData (text ("<TavrinPreset version=\"1\" name=\"P" + juce::String (i) + "\"><PARAMS osc1SampleFile=\"pack:Samples/s"
                                      + juce::String (i % sampleEntries) + ".wav\"><PARAM id=\"ampLevel\" value=\"0.5\"/></PARAMS></TavrinPreset>"),
                                6, "Presets/Bank" + juce::String (i / 100) + "/P" + juce::String (i) + ".tavrin", now);

            file = documents.getChildFile ("tiny" + juce::String (entries) + ".TavrinPack");
            juce::FileOutputStream out (file);
            if (! out.openedOk() || ! writer.writeTo (out))
                file = juce::File();
            return file;
        }
    };

    Packs& packs()
    {
        static Packs shared;
        return shared;
    }
}

static void PackImportTinyEntries (benchmark::State& state)
{
    const auto entries = (int) state.range (0);
    const auto archive = packs().archive (entries);
    if (archive == juce::File())
    {
        state.SkipWithError ("could not write the archive");
        return;
    }

    double microseconds = 0.0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = PresetPacks::importPack (archive);
        microseconds += (juce::Time::getMillisecondCounterHiRes() - start) * 1000.0;
        if (! result.ok)
            state.SkipWithError (result.message.toRawUTF8());
    }

    state.counters["entries"] = entries;
    state.counters["archiveMB"] = (double) archive.getSize() / 1048576.0;
    state.counters["usPerEntry"] = microseconds / (double) state.iterations() / entries;
}
BENCHMARK (PackImportTinyEntries)->Arg (1000)->Arg (5000)->Arg (20008)->Arg (65535)
    ->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

} // namespace packImportBench

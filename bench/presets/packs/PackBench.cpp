/*
 * Times the export of a large preset library to a pack and the import of that pack, with
 * throughput and peak memory for each. Both benchmarks share one Library, built on disk at the
 * first call of library() and deleted at program exit. The export leaves its archive there and the
 * import reads it, writing one first if there is none. Building the library stays outside the
 * timed loops.
 */
#include "platform/ProcessMemory.h"
#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/packs/PackExport.h"
#include "presets/packs/PackImport.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace packBench
{

// Export and import of a large library: presetCount presets sharing sampleCount sample files
// of random bytes (deflate cannot shrink them, like real recordings). The total sample size
// is TAVRIN_PACK_BENCH_MB megabytes (default 128; the release check runs 1024).
namespace
{
    constexpr int presetCount = 500;
    constexpr int sampleCount = 50;

    // Text that is not a number reads as 0, and the lower limit turns that, like zero or a
    // negative value, into 1 MB.
    juce::int64 sampleMegabytes()
    {
        const auto text = juce::SystemStats::getEnvironmentVariable ("TAVRIN_PACK_BENCH_MB", "128");
        return juce::jmax ((juce::int64) 1, text.getLargeIntValue());
    }

    /** A library in a temporary Documents root, built once per run. */
    struct Library
    {
        juce::File documents = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                   .getChildFile ("tavrin-bench-packs-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
        juce::File folder;
        juce::File archive;
        juce::int64 presetTextBytes = 0;
        juce::int64 sampleBytes = 0;

        Library()
        {
            documents.createDirectory();
            UserFolders::setOverrides (documents, documents);
            folder = getPresetsRoot().getChildFile ("User/Big");
            archive = documents.getChildFile ("big.TavrinPack");

            // The default of 128 MB gives 134,217,728 / 50 = 2,684,354 bytes a file. The division
            // drops 28 bytes, so sampleBytes adds up what is really written.
            const auto bytesPerSample = sampleMegabytes() * 1024 * 1024 / sampleCount;
            juce::Random random (3);
            juce::HeapBlock<char> block (1 << 20);
            juce::Array<juce::File> samples;
            for (int s = 0; s < sampleCount; ++s)
            {
                const auto file = documents.getChildFile ("Media/s" + juce::String (s) + ".wav");
                file.getParentDirectory().createDirectory();
                juce::FileOutputStream out (file);
                // Writes whole 1 MiB blocks and then the rest: 2,684,354 bytes go out as two full
                // blocks and 587,202 bytes. The block is refilled each time, because repeated
                // content could be compressed.
                for (juce::int64 left = bytesPerSample; left > 0; left -= (1 << 20))
                {
                    random.fillBitsRandomly (block.getData(), 1 << 20);
                    out.write (block.getData(), (size_t) juce::jmin (left, (juce::int64) (1 << 20)));
                }
                samples.add (file);
                sampleBytes += bytesPerSample;
            }

            // Needed only for its default state; it is gone when the constructor returns, before
            // anything is timed.
            TavrinAudioProcessor p;
            auto state = p.apvts.copyState();
            stripUiProperties (state);
            for (int i = 0; i < presetCount; ++i)
            {
                // With 500 presets and 50 samples, each sample is named by ten presets: P3, P53,
                // P103 and so on all point to s3.wav. The pack therefore meets many references to
                // the same file.
                state.setProperty ("osc1SampleFile", samples[i % sampleCount].getFullPathName(), nullptr);
                // Banks hold 100 presets each, from P0 to P99 in Bank0 up to P400 to P499 in
                // Bank4.
                const auto file = folder.getChildFile ("Bank" + juce::String (i / 100) + "/P" + juce::String (i) + ".tavrin");
                PresetInfo info;
                info.name = "P" + juce::String (i);
                writePresetFile (file, state, info);
                presetTextBytes += file.getSize();
            }
        }

        ~Library()
        {
            UserFolders::setOverrides ({}, {});
            documents.deleteRecursively();
        }
    };

    // The local static is built on first use, so a run whose filter leaves out both benchmarks
    // writes no sample files. The folder overrides then stay in force until exit.
    Library& library()
    {
        static Library shared;
        return shared;
    }

    PresetPacks::PackInfo bigPack()
    {
        PresetPacks::PackInfo info;
        info.name = "Big";
        return info;
    }

    // before is the resident size in bytes read just after the peak was reset, so peakGrowthMB is
    // the extra memory one run needed. Throughput counts uncompressed input, samples plus preset
    // text: 128 MB and 2 MB in 0.5 s give 260 MB/s.
    void setCounters (benchmark::State& state, const Library& lib, juce::int64 before, double seconds)
    {
        state.counters["presets"] = presetCount;
        state.counters["sampleMB"] = (double) lib.sampleBytes / 1048576.0;
        state.counters["presetTextMB"] = (double) lib.presetTextBytes / 1048576.0;
        state.counters["peakGrowthMB"] = (double) (ProcessMemory::peakResidentBytes() - before) / 1048576.0;
        state.counters["peakMB"] = (double) ProcessMemory::peakResidentBytes() / 1048576.0;
        state.counters["MBperSecond"] = (double) (lib.sampleBytes + lib.presetTextBytes) / 1048576.0 / seconds;
    }
}

static void PackExportLibrary (benchmark::State& state)
{
    auto& lib = library();
    for (auto _ : state)
    {
        // The peak is reset before the baseline is read; otherwise the memory used to build the
        // library, or by an earlier benchmark, could count as this run's peak.
        ProcessMemory::resetPeak();
        const auto before = ProcessMemory::residentBytes();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = PresetPacks::exportPack (lib.folder, lib.archive, bigPack());
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        // SkipWithError marks the run as failed but does not leave the loop body, so the counters
        // are still set.
        if (! result.ok)
            state.SkipWithError (result.message.toRawUTF8());
        setCounters (state, lib, before, seconds);
    }
}
// Real time is reported because much of the work is file access, and CPU time leaves out waiting
// for the disk.
BENCHMARK (PackExportLibrary)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

static void PackImportLibrary (benchmark::State& state)
{
    auto& lib = library();
    // Benchmarks run in the order they are registered, so the export has normally written the
    // archive by now. A filter that selects only the import gets here without one.
    if (! lib.archive.existsAsFile())
        PresetPacks::exportPack (lib.folder, lib.archive, bigPack());

    for (auto _ : state)
    {
        ProcessMemory::resetPeak();
        const auto before = ProcessMemory::residentBytes();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = PresetPacks::importPack (lib.archive);
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        if (! result.ok)
            state.SkipWithError (result.message.toRawUTF8());
        setCounters (state, lib, before, seconds);
    }
}
BENCHMARK (PackImportLibrary)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

} // namespace packBench

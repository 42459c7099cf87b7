#include "engine/tables/BuiltinTables.h"
#include "engine/tables/BuiltinTablesFile.h"
#include "engine/tables/FactoryWavetables.h"

#include "TableTestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <thread>

namespace builtinTablesTest
{

TEST (BuiltinTables, OneSetForTheProcessEachTableBuiltOnceWhenFirstAsked)
{
    // Processors may be built on several threads at once: all get the same set.
    std::vector<std::shared_ptr<BuiltinTables>> held (4);
    {
        std::vector<std::thread> threads;
        for (auto& slot : held)
            threads.emplace_back ([&slot] { slot = BuiltinTables::getShared(); });
        for (auto& t : threads)
            t.join();
    }
    for (const auto& h : held)
        EXPECT_EQ (h.get(), held[0].get());

    // Freed by no holder: a set asked for after every holder let go is the same set.
    const auto* address = held[0].get();
    held.clear();
    const auto shared = BuiltinTables::getShared();
    EXPECT_EQ (shared.get(), address);
    const auto& tables = *shared;
    ASSERT_EQ (tables.size(), 46);

    // Threads asking for the same table at once share one build; the audio thread's look-up
    // finds it only once built.
    int index = 0;
    while (index < tables.size() && tables.isBuilt (index))
        ++index;
    if (index < tables.size())
    {
        EXPECT_EQ (tables.findTable (index), nullptr);
        const auto before = BuiltinTables::buildCount();
        std::vector<const Wavetable*> got (4);
        std::vector<std::thread> threads;
        for (auto& slot : got)
            threads.emplace_back ([&slot, &tables, index] { slot = &tables.getTable (index); });
        for (auto& t : threads)
            t.join();
        for (const auto* g : got)
            EXPECT_EQ (g, got[0]);
        EXPECT_EQ (BuiltinTables::buildCount(), before + 1);
        EXPECT_EQ (tables.findTable (index), got[0]);
    }

    // Content of every table, each built at most once in the process.
    const auto& catalogue = factoryWavetableCatalogue();
    for (int t = 0; t < tables.size(); ++t)
    {
        const auto& table = tables.getTable (t);
        EXPECT_EQ (table.getName(), catalogue[(size_t) t].name);
        ASSERT_EQ (table.getFrameCount(), 64);
        EXPECT_TRUE (TableTest::allFinite (table.getLevels().data(), (int) table.getLevels().size())) << t;

        // Every frame is normalised on its own; a silent frame stays silent (the last
        // frame of "Digital Harsh" samples its sine only at zeros).
        for (const auto f : { 0, 31, 63 })
        {
            const auto peak = TableTest::peakOf (table.getLevel (f, 0), 2048);
            if (peak > 1.0e-5)
                EXPECT_NEAR (peak, 1.0, 1.0e-5) << table.getName() << " frame " << f;
            else
                EXPECT_TRUE (t == 30 && f == 63) << table.getName() << " frame " << f << " is silent";
        }
    }

    const auto built = BuiltinTables::buildCount();
    EXPECT_LE (built, 46);
    EXPECT_EQ (&tables.getTable (99), &tables.getTable (45));
    EXPECT_EQ (&tables.getTable (-1), &tables.getTable (0));
    EXPECT_EQ (tables.findTable (99), &tables.getTable (45));
    EXPECT_EQ (BuiltinTables::buildCount(), built) << "a built table is never built again";

    // The seeded tables come out the same in every build.
    for (const auto seeded : { 15, 42 })
    {
        const auto& entry = factoryWavetableCatalogue()[(size_t) seeded];
        std::vector<std::vector<float>> frames (64, std::vector<float> (2048));
        for (int f = 0; f < 64; ++f)
            entry.generate ((float) f / 63.0f, frames[(size_t) f].data(), 2048);

        const Wavetable fresh (entry.name, frames, false);
        EXPECT_EQ (fresh.getLevels(), tables.getTable (seeded).getLevels()) << entry.name;
    }
}

TEST (BuiltinTables, BuildAllBuildsEveryTableOnceWhoeverAsksAtTheSameTime)
{
    // Two processors preparing at once while a third thread asks for one table: every table
    // is built exactly once, and both calls return with the set complete.
    const BuiltinTables tables;
    const auto before = BuiltinTables::buildCount();
    EXPECT_FALSE (tables.isComplete());

    std::vector<std::thread> threads;
    std::array<bool, 2> completeOnReturn {};
    for (auto& complete : completeOnReturn)
        threads.emplace_back ([&tables, &complete]
        {
            tables.buildAll();
            complete = tables.isComplete();
            for (int t = 0; t < tables.size(); ++t)
                complete = complete && tables.isBuilt (t);
        });
    threads.emplace_back ([&tables] { tables.getTable (30); });
    for (auto& t : threads)
        t.join();

    EXPECT_TRUE (completeOnReturn[0]);
    EXPECT_TRUE (completeOnReturn[1]);
    EXPECT_EQ (BuiltinTables::buildCount(), before + tables.size());

    tables.buildAll();
    EXPECT_EQ (BuiltinTables::buildCount(), before + tables.size()) << "a complete set builds nothing";
}

// The tables kept in a file between processes (BuiltinTablesFile). These come after the
// tests above, which count the builds of the process from its start.

namespace
{
    struct Folder
    {
        juce::TemporaryFile temp { "tables" };
        Folder() { temp.getFile().createDirectory(); }
        ~Folder() { temp.getFile().deleteRecursively(); }
        juce::File file() const { return temp.getFile().getChildFile ("Factory.tables"); }
    };

    /** True when every table of b holds a's values bit for bit. */
    bool sameTables (const BuiltinTables& a, const BuiltinTables& b)
    {
        for (int t = 0; t < a.size(); ++t)
        {
            const auto& x = a.getTable (t);
            const auto& y = b.getTable (t);
            // Bytes, not floats: a NaN would compare unequal to itself.
            if (x.getName() != y.getName() || x.getFrameCount() != y.getFrameCount()
                || x.getLevels().size() != y.getLevels().size() || x.getFrames().size() != y.getFrames().size()
                || std::memcmp (x.getLevels().data(), y.getLevels().data(), x.getLevels().size() * sizeof (float)) != 0
                || std::memcmp (x.getFrames().data(), y.getFrames().data(), x.getFrames().size() * sizeof (float)) != 0)
                return false;
        }
        return true;
    }

    /** A set built without a file: what every set must hold. */
    const BuiltinTables& reference()
    {
        static const BuiltinTables tables;
        tables.buildAll();
        return tables;
    }

    BuiltinTablesFile::TableViews viewsOf (const BuiltinTables& tables)
    {
        BuiltinTablesFile::TableViews views {};
        for (int t = 0; t < tables.size(); ++t)
            views[(size_t) t] = &tables.getTable (t);
        return views;
    }
}

TEST (BuiltinTablesFile, ASecondSetReadsWhatTheFirstWroteTheSameBitForBit)
{
    const Folder folder;
    const BuiltinTables first (folder.file(), "build a");
    first.buildAll();
    EXPECT_FALSE (first.cameFromFile());
    ASSERT_TRUE (folder.file().existsAsFile());
    EXPECT_TRUE (sameTables (reference(), first));

    const auto built = BuiltinTables::buildCount();
    const BuiltinTables second (folder.file(), "build a");
    second.buildAll();
    EXPECT_TRUE (second.cameFromFile());
    EXPECT_TRUE (second.isComplete());
    EXPECT_EQ (BuiltinTables::buildCount(), built) << "a set read from its file builds nothing";
    EXPECT_TRUE (sameTables (reference(), second));

    // A table asked for before the set is complete (a state restored before prepare) stays
    // the one built; the file gives the others.
    const BuiltinTables third (folder.file(), "build a");
    const auto* early = &third.getTable (7);
    third.buildAll();
    EXPECT_TRUE (third.cameFromFile());
    EXPECT_EQ (&third.getTable (7), early);
    EXPECT_TRUE (sameTables (reference(), third));
}

TEST (BuiltinTablesFile, AFileThatFailsACheckIsBuiltAgainAndWrittenAnew)
{
    using Spoil = std::function<void (const juce::File&)>;
    const auto flipByteAt = [] (juce::int64 fromEnd)
    {
        return [fromEnd] (const juce::File& f)
        {
            juce::MemoryBlock data;
            ASSERT_TRUE (f.loadFileAsData (data));
            static_cast<char*> (data.getData())[data.getSize() - (size_t) fromEnd] ^= 0x10;
            ASSERT_TRUE (f.replaceWithData (data.getData(), data.getSize()));
        };
    };

    const std::vector<std::pair<const char*, Spoil>> cases {
        { "written by another build", [] (const juce::File& f)
          {
              const BuiltinTables other (f, "build b");
              other.buildAll();
          } },
        { "a value changed", flipByteAt (1000) },
        { "a byte of the header changed", [] (const juce::File& f)
          {
              juce::MemoryBlock data;
              ASSERT_TRUE (f.loadFileAsData (data));
              static_cast<char*> (data.getData())[12] ^= 0x01; // the table count
              ASSERT_TRUE (f.replaceWithData (data.getData(), data.getSize()));
          } },
        { "cut short", [] (const juce::File& f)
          {
              juce::MemoryBlock data;
              ASSERT_TRUE (f.loadFileAsData (data));
              ASSERT_TRUE (f.replaceWithData (data.getData(), data.getSize() - 4));
          } },
        { "empty", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithData (nullptr, 0)); } },
        { "a folder", [] (const juce::File& f) { ASSERT_TRUE (f.deleteFile() && f.createDirectory()); } },
        // Values another FFT or another processor would give, in a file whose checksum holds.
        { "other values, checksum right", [] (const juce::File& f)
          {
              const auto& ref = reference();
              std::vector<std::unique_ptr<Wavetable>> changed;
              BuiltinTablesFile::TableViews views {};
              for (int t = 0; t < ref.size(); ++t)
              {
                  auto levels = ref.getTable (t).getLevels();
                  auto frames = ref.getTable (t).getFrames();
                  if (t == 17)
                      for (auto& v : levels)
                          v = std::nextafter (v, 2.0f);
                  changed.push_back (std::make_unique<Wavetable> ("x", std::move (levels), std::move (frames)));
                  views[(size_t) t] = changed.back().get();
              }
              ASSERT_TRUE (BuiltinTablesFile::write (f, "build a", views));
          } },
    };

    for (const auto& [name, spoil] : cases)
    {
        SCOPED_TRACE (name);
        const Folder folder;
        ASSERT_TRUE (BuiltinTablesFile::write (folder.file(), "build a", viewsOf (reference())));
        spoil (folder.file());

        const auto built = BuiltinTables::buildCount();
        const BuiltinTables tables (folder.file(), "build a");
        tables.buildAll();
        EXPECT_FALSE (tables.cameFromFile());
        EXPECT_EQ (BuiltinTables::buildCount(), built + tables.size());
        EXPECT_TRUE (sameTables (reference(), tables));

        if (std::string (name) != "a folder")
        {
            const BuiltinTables again (folder.file(), "build a");
            again.buildAll();
            EXPECT_TRUE (again.cameFromFile()) << "the build wrote the file again";
        }
    }
}

TEST (BuiltinTablesFile, TheFolderKeepsTheFourFilesLastUsed)
{
    // The process's folder, inside the test's own Documents folder.
    const auto cache = BuiltinTablesFile::folder();
    cache.deleteRecursively();
    ASSERT_TRUE (cache.createDirectory());

    const auto now = juce::Time::getCurrentTime();
    const auto make = [&] (const juce::String& name, int minutesAgo)
    {
        const auto f = cache.getChildFile (name);
        f.replaceWithText ("old");
        f.setLastModificationTime (now - juce::RelativeTime::minutes (minutesAgo));
        return f;
    };
    const std::vector<juce::File> older { make ("a.tables", 50), make ("b.tables", 40), make ("c.tables", 30),
                                          make ("d.tables", 20), make ("e.tables", 10) };
    const auto otherFile = make ("notes.txt", 90);
    const auto writing = make (".f_temp1.tables", 5);   // another process writing now
    const auto leftOver = make (".g_temp2.tables", 600); // a writer that died

    const auto file = BuiltinTablesFile::fileFor ("build new");
    EXPECT_EQ (file.getParentDirectory(), cache);
    ASSERT_TRUE (BuiltinTablesFile::write (file, "build new", viewsOf (reference())));

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (older[0].existsAsFile());
    EXPECT_FALSE (older[1].existsAsFile());
    for (size_t i = 2; i < older.size(); ++i)
        EXPECT_TRUE (older[i].existsAsFile()) << i;
    EXPECT_TRUE (otherFile.existsAsFile());
    EXPECT_TRUE (writing.existsAsFile());
    EXPECT_FALSE (leftOver.existsAsFile());

    // A file read is marked as used: the next clean-up keeps it over newer ones.
    BuiltinTablesFile::touch (older[2]);
    ASSERT_TRUE (BuiltinTablesFile::write (BuiltinTablesFile::fileFor ("build newer"), "build newer", viewsOf (reference())));
    EXPECT_TRUE (older[2].existsAsFile());
    EXPECT_FALSE (older[3].existsAsFile());
    cache.deleteRecursively();
}

} // namespace builtinTablesTest

#include "engine/tables/BuiltinTables.h"
#include "engine/tables/FactoryWavetables.h"

#include "TableTestHelpers.h"

#include <gtest/gtest.h>

#include <array>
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

} // namespace builtinTablesTest

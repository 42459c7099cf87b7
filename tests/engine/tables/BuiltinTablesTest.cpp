#include "engine/tables/BuiltinTables.h"
#include "engine/tables/FactoryWavetables.h"

#include "TableTestHelpers.h"

#include <gtest/gtest.h>

#include <thread>

TEST (BuiltinTables, OneSharedSetFreedWithTheLastHolderAndRebuilt)
{
    std::weak_ptr<BuiltinTables> watch;
    {
        // Processors may be built on several threads at once: all get the same set.
        std::vector<std::shared_ptr<BuiltinTables>> held (4);
        std::vector<std::thread> threads;
        for (auto& slot : held)
            threads.emplace_back ([&slot] { slot = BuiltinTables::getShared(); });
        for (auto& t : threads)
            t.join();

        for (const auto& h : held)
            EXPECT_EQ (h.get(), held[0].get());

        EXPECT_EQ (BuiltinTables::getShared().get(), held[0].get());
        watch = held[0];

        // Content of the shared set, checked here so the set is built only twice per run.
        const auto& tables = *held[0];
        const auto& catalogue = factoryWavetableCatalogue();
        ASSERT_EQ (tables.size(), 46);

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

        EXPECT_EQ (&tables.getTable (99), &tables.getTable (45));
        EXPECT_EQ (&tables.getTable (-1), &tables.getTable (0));
    }

    EXPECT_TRUE (watch.expired());

    const auto rebuilt = BuiltinTables::getShared();
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_EQ (rebuilt->size(), 46);

    // The seeded tables come out the same in every build.
    for (const auto index : { 15, 42 })
    {
        const auto& entry = factoryWavetableCatalogue()[(size_t) index];
        std::vector<std::vector<float>> frames (64, std::vector<float> (2048));
        for (int f = 0; f < 64; ++f)
            entry.generate ((float) f / 63.0f, frames[(size_t) f].data(), 2048);

        const Wavetable fresh (entry.name, frames, false);
        EXPECT_EQ (fresh.getLevels(), rebuilt->getTable (index).getLevels()) << entry.name;
    }
}

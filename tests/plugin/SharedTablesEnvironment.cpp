#include "engine/tables/BuiltinTables.h"

#include <gtest/gtest.h>

namespace sharedTablesEnvironment
{

namespace
{
    /** Keeps the shared factory tables alive for the whole test run, so each test that
        builds a processor does not build them again. */
    class SharedTablesEnvironment : public testing::Environment
    {
    public:
        void SetUp() override    { tables = BuiltinTables::getShared(); }
        void TearDown() override { tables.reset(); }

    private:
        std::shared_ptr<BuiltinTables> tables;
    };

    [[maybe_unused]] auto* const environment = testing::AddGlobalTestEnvironment (new SharedTablesEnvironment());
}

} // namespace sharedTablesEnvironment

/*
 * Runs the renaming of old effect parameters on plain maps, one table row per old set, and
 * compares the whole resulting map. The migration reaches storage only through a read and a write
 * callback, so no processor or tree is needed here. Each result is migrated a second time and must
 * stay as it is.
 */
#include "plugin/state/FxParameterMigration.h"

#include <gtest/gtest.h>

#include <map>

namespace fxParameterMigrationTest
{

namespace
{
    using Values = std::map<juce::String, float>;

    // The map is taken by value, so a case's input stays intact; both callbacks work on this copy,
    // and a later read sees earlier writes.
    Values migrate (int type, Values stored)
    {
        migrateFxParameterNames (
            type,
            [&] (const juce::String& s) -> std::optional<float>
            {
                // A missing name gives nullopt, which the migration can tell from a stored 0.
                const auto it = stored.find (s);
                return it != stored.end() ? std::optional<float> (it->second) : std::nullopt;
            },
            [&] (const juce::String& s, float v) { stored[s] = v; });
        return stored;
    }
}

TEST (FxParameterMigration, OldParameterSetsBecomeCurrentOnes)
{
    struct Case { const char* name; int type; Values before; Values expected; };
    // With LowCut 1000 alone, 8000 stands in as the upper edge: Freq is the geometric mean, about
    // 2828, and Q is (log2 (8) - 0.3) / 9.7, about 0.278. HighCut 1200 is too close, so the upper
    // edge becomes 1500 and Freq about 1225.
    const Case cases[] = {
        { "distortion without tone", 0, { { "Mode", 1 } },
          { { "Mode", 1 }, { "FiltMode", 2 }, { "FiltType", 0 }, { "Freq", 12000 }, { "Q", 0.7f } } },
        { "filter type above range", 1, { { "AType", 7 } }, { { "AType", 7 }, { "Type", 11 } } },
        { "filter type below range", 1, { { "AType", -2 } }, { { "AType", -2 }, { "Type", 4 } } },
        { "dimension", 6, { { "Mix", 0.5f } }, { { "Mix", 0.5f }, { "HypUnison", 0 } } },
        { "delay low cut only", 7, { { "LowCut", 1000 } },
          { { "LowCut", 1000 }, { "Freq", std::sqrt (8000.0f * 1000.0f) }, { "Q", (3.0f - 0.3f) / 9.7f } } },
        { "delay band narrower than 1.5", 7, { { "LowCut", 1000 }, { "HighCut", 1200 } },
          { { "LowCut", 1000 }, { "HighCut", 1200 }, { "Freq", std::sqrt (1500.0f * 1000.0f) }, { "Q", (std::log2 (1.5f) - 0.3f) / 9.7f } } },
        { "delay tiny offset", 7, { { "Offset", 0.00005f } }, { { "Offset", 0 } } },
        { "delay offset", 7, { { "Offset", 0.5f }, { "Time", 200 } },
          { { "Offset", 0 }, { "Time", 200 }, { "Link", 0 }, { "DivR", 6 }, { "TimeR", 200 }, { "MulR", 1.5f } } },
        { "reverb current", 8, { { "Diffusion", 0.3f }, { "Diff2", 0.9f } }, { { "Diffusion", 0.3f }, { "Diff2", 0.9f } } },
        { "reverb old", 8, { { "Diffusion", 0.3f } }, { { "Diffusion", 0.3f }, { "Diff2", 0.3f } } },
        { "chorus untouched", 3, { { "Rate", 2 } }, { { "Rate", 2 } } },
    };

    for (const auto& c : cases)
    {
        const auto after = migrate (c.type, c.before);
        // The loop below looks only at expected names, so the size check is what catches an extra
        // one.
        ASSERT_EQ (after.size(), c.expected.size()) << c.name;
        for (const auto& [key, value] : c.expected)
            EXPECT_NEAR (after.at (key), value, 1e-3f) << c.name << " " << key;

        EXPECT_EQ (migrate (c.type, after), after) << c.name << ": migrating twice changes nothing";
    }
}

TEST (FxParameterMigration, CorruptDelayCutOffsGiveFiniteValues)
{
    // The usual formula would take log2 of 0 / -50, which is minus infinity. Only finiteness is
    // required, but both names must have been written, since at() throws otherwise.
    const auto after = migrate (7, { { "LowCut", -50 }, { "HighCut", 0 } });
    EXPECT_TRUE (std::isfinite (after.at ("Freq")));
    EXPECT_TRUE (std::isfinite (after.at ("Q")));
}

} // namespace fxParameterMigrationTest

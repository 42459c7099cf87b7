// A parameter's id is spelt in one place: the instrument's fixed ids are the constants of
// params/ParamIds.h, a family's id is its builder (oscId, envId, ...) over a suffix of
// params/ParamSuffix.h, and an effect parameter's id is Fx::paramId over the names of
// fx/FxParamNames.h (made from the lists of fx/FxParamTable.h). Everything else names a
// parameter through them, so a misspelt name does not build; a string literal equal to any
// id of the host's layout anywhere else in src/ fails here.

#include "plugin/params/LayoutHolder.h"
#include "plugin/params/ParameterLayout.h"
#include "support/SourceScan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace parameterIdLiteralsTest
{

namespace
{
    /** The files that spell the ids: the constants and the builders. */
    bool spellsTheIds (const juce::String& path)
    {
        return path == "params/ParamIds.h" || path == "params/ParamIds.cpp" || path == "params/ParamSuffix.h";
    }

    std::set<std::string> layoutIds (juce::AudioProcessorValueTreeState::ParameterLayout layout)
    {
        LayoutHolder holder (std::move (layout));
        std::set<std::string> ids;
        for (auto* p : holder.getParameters())
            ids.insert (dynamic_cast<juce::AudioProcessorParameterWithID&> (*p).getParameterID().toStdString());
        return ids;
    }

    /** Each string literal of code that equals one of ids, as (offset, text). */
    std::vector<std::pair<size_t, std::string>> idLiterals (const std::string& code, const std::set<std::string>& ids)
    {
        std::vector<std::pair<size_t, std::string>> found;
        for (auto open = code.find ('"'); open != std::string::npos; open = code.find ('"', open + 1))
        {
            if (open > 0 && code[open - 1] == '\'')
                continue; // '"'
            auto close = open + 1;
            while (close < code.size() && code[close] != '"')
                close += code[close] == '\\' ? 2u : 1u;
            if (close >= code.size())
                break;
            auto text = code.substr (open + 1, close - open - 1);
            if (ids.count (text) != 0)
                found.emplace_back (open, std::move (text));
            open = close;
        }
        return found;
    }
}

TEST (ParameterIdLiterals, NoSourceButTheConstantsSpellsAParameterId)
{
    const auto ids = layoutIds (makeParameterLayout());
    ASSERT_EQ ((int) layoutIds (createParameterLayout()).size(), numInstrumentParameters);
    ASSERT_GT ((int) ids.size(), numInstrumentParameters + 1000); // the effect racks' parameters too

    const auto all = SourceScan::sources (juce::File (TAVRIN_SOURCE_DIR).getChildFile ("src"));
    ASSERT_GT (all.size(), 100u);

    for (const auto& source : all)
    {
        if (spellsTheIds (source.path))
            continue;
        for (const auto& [offset, text] : idLiterals (source.code, ids))
            ADD_FAILURE() << source.path << ":" << SourceScan::lineOf (source.code, offset) << " spells the parameter id \""
                          << text << "\": name it through params/ParamIds.h (its constant or its family's builder) or, "
                             "for an effect parameter, Fx::paramId over fx/FxParamNames.h";
    }
}

TEST (ParameterIdLiterals, TheScanFindsWhatItLooksFor)
{
    const std::set<std::string> ids { "osc1Level", "fltCutoff" };
    const auto code = SourceScan::withoutComments ("a = get (\"osc1Level\");\n"
                                                   "// get (\"fltCutoff\") in a comment\n"
                                                   "/* \"fltCutoff\"\n   again */ b = '\"'; c = \"fltCutoff\";\n"
                                                   "d = \"osc1Level2\"; e = \"osc\" \"1Level\";\n");
    const auto found = idLiterals (code, ids);
    ASSERT_EQ (found.size(), 2u);
    EXPECT_EQ (found[0].second, "osc1Level");
    EXPECT_EQ (SourceScan::lineOf (code, found[0].first), 1);
    EXPECT_EQ (found[1].second, "fltCutoff");
    EXPECT_EQ (SourceScan::lineOf (code, found[1].first), 4);
}

} // namespace parameterIdLiteralsTest

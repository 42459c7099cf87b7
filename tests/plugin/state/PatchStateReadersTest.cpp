#include "support/SourceScan.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace patchStateReadersTest
{

// The live tree belongs to the owners in src/plugin: a host's restore on its own thread
// replaces it under the state's lock. Everything else reads it through the processor's and
// the owners' functions, never through the parameters' tree handle, and names no key an
// owner keeps: the owner reads its own keys, under its lock.

namespace
{
    juce::File sourceRoot() { return juce::File (TAVRIN_SOURCE_DIR).getChildFile ("src"); }

    struct Source
    {
        juce::String path;
        std::string code;
        bool owner = false;
    };

    std::vector<Source> sources()
    {
        std::vector<Source> all;
        for (auto& [path, code] : SourceScan::sources (sourceRoot()))
            all.push_back ({ path, std::move (code), path.startsWith ("plugin/") });
        return all;
    }

    /** The parameters' tree handle (apvts.state, or state.state on the parameters). */
    const std::regex& treeHandle()
    {
        static const std::regex r ("\\b(apvts|state)\\s*(\\.|->)\\s*state\\b");
        return r;
    }

    /** A key read or written by name through the patch state; group 2 is the key. */
    const std::regex& keyByName()
    {
        static const std::regex r ("\\b(patchState\\s*\\(\\s*\\)\\s*(?:\\.|->)\\s*(?:getProperty|setProperty))\\s*\\(\\s*\"([A-Za-z][A-Za-z0-9_]*)\"");
        return r;
    }

    using SourceScan::lineOf;
}

TEST (PatchStateReaders, NoFileOutsideTheOwnersReadsTheLiveTreeOrAnOwnersKeyByName)
{
    const auto all = sources();
    ASSERT_GT (all.size(), 100u) << sourceRoot().getFullPathName();

    // Every name src/plugin spells as a literal: an owner's key is among them.
    std::set<std::string> ownerNames;
    for (const auto& source : all)
    {
        if (! source.owner)
            continue;
        const auto& code = source.code;
        for (auto open = code.find ('"'); open != std::string::npos; open = code.find ('"', open + 1))
        {
            if (open > 0 && code[open - 1] == '\'')
                continue; // '"'
            auto close = open + 1;
            while (close < code.size() && code[close] != '"')
                close += code[close] == '\\' ? 2 : 1;
            if (close >= code.size())
                break;
            const auto name = code.substr (open + 1, close - open - 1);
            const auto isName = name.size() >= 3 && std::isalpha ((unsigned char) name[0])
                             && std::all_of (name.begin(), name.end(), [] (char c) { return std::isalnum ((unsigned char) c) || c == '_'; });
            if (isName)
                ownerNames.insert (name);
            open = close;
        }
    }
    ASSERT_TRUE (ownerNames.count ("noiseFile") == 1 && ownerNames.count ("glbTuningName") == 1);

    const auto& handle = treeHandle();
    const auto& byName = keyByName();
    for (const auto& source : all)
    {
        if (source.owner || (source.code.find ("state") == std::string::npos && source.code.find ("patchState") == std::string::npos))
            continue;

        for (std::sregex_iterator it (source.code.begin(), source.code.end(), handle), end; it != end; ++it)
            ADD_FAILURE() << source.path << ":" << lineOf (source.code, (size_t) it->position())
                          << " reads the live tree beside its lock: " << it->str();

        for (std::sregex_iterator it (source.code.begin(), source.code.end(), byName), end; it != end; ++it)
            if (ownerNames.count ((*it)[2].str()) != 0)
                ADD_FAILURE() << source.path << ":" << lineOf (source.code, (size_t) it->position())
                              << " names an owner's key \"" << (*it)[2].str() << "\": ask the owner";
    }
}

TEST (PatchStateReaders, TheScanFindsWhatItLooksFor)
{
    // The patterns above on lines of the kind they must catch, and not on their look-alikes.
    const auto code = SourceScan::withoutComments ("a = processor.apvts.state.getProperty (\"x\");\n"
                                       "// apvts.state in a comment\n"
                                       "b = state.state.getProperty (k);\n"
                                       "c = \"apvts.state\";\n"
                                       "d = processor.patchState().getProperty (\"noiseFile\", {});\n");
    const auto count = [&] (const std::regex& r)
    {
        return (int) std::distance (std::sregex_iterator (code.begin(), code.end(), r), std::sregex_iterator());
    };
    EXPECT_EQ (count (treeHandle()), 3); // the literal "apvts.state" counts too: the scan errs on the safe side
    EXPECT_EQ (count (keyByName()), 1);
}

} // namespace patchStateReadersTest

#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <string>
#include <vector>

/*  Reading the project's own sources for the tests that scan them: each file's text with
    its comments blanked out and its string literals kept, so that a pattern finds code,
    not prose about it.
*/
namespace SourceScan
{
    /** A source file's text with its comments blanked out (string literals kept; the lines
        keep their numbers). */
    inline std::string withoutComments (const juce::String& text)
    {
        std::string out;
        const auto s = text.toStdString();
        out.reserve (s.size());
        for (size_t i = 0; i < s.size(); ++i)
        {
            if (s[i] == '\'' && i + 2 < s.size())
            {
                // A character literal, '"' among them.
                const auto end = s.find ('\'', i + (s[i + 1] == '\\' ? 3 : 2));
                const auto stop = end == std::string::npos ? s.size() - 1 : end;
                out.append (s, i, stop - i + 1);
                i = stop;
            }
            else if (s[i] == '"')
            {
                const auto start = i++;
                while (i < s.size() && s[i] != '"')
                    i += s[i] == '\\' ? 2u : 1u;
                out.append (s, start, i - start + 1);
            }
            else if (s.compare (i, 2, "//") == 0)
            {
                while (i < s.size() && s[i] != '\n')
                    ++i;
                out += '\n';
            }
            else if (s.compare (i, 2, "/*") == 0)
            {
                const auto end = s.find ("*/", i + 2);
                const auto stop = end == std::string::npos ? s.size() : end + 2;
                out.append ((size_t) std::count (s.begin() + (long) i, s.begin() + (long) stop, '\n'), '\n');
                i = stop - 1;
                out += ' ';
            }
            else
            {
                out += s[i];
            }
        }
        return out;
    }

    struct Source
    {
        juce::String path; ///< relative to the root, with forward slashes
        std::string code;  ///< the text without comments
    };

    /** Every .cpp and .h under root, without their comments. */
    inline std::vector<Source> sources (const juce::File& root)
    {
        std::vector<Source> all;
        for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*.cpp;*.h"))
            all.push_back ({ file.getRelativePathFrom (root).replaceCharacter ('\\', '/'),
                             withoutComments (file.loadFileAsString()) });
        return all;
    }

    /** The line of a text's offset, from 1. */
    inline int lineOf (const std::string& text, size_t offset)
    {
        return 1 + (int) std::count (text.begin(), text.begin() + (long) offset, '\n');
    }
}

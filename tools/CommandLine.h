#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <optional>

/** Small helpers shared by tavrin_host's command-line parsers. [message] */
namespace CommandLine
{
    /** A path as given on the command line, relative to the working directory. */
    inline juce::File resolvePath (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    /** The whole text as a finite number, or nothing when any of it is not part of one. */
    inline std::optional<double> parseNumber (const juce::String& text)
    {
        const auto str = text.trim().toStdString();

        if (str.empty())
            return std::nullopt;

        char* end = nullptr;
        const auto value = std::strtod (str.c_str(), &end);

        if (end != str.c_str() + str.size() || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }
}

#pragma once

#include <juce_core/juce_core.h>

#include <fstream>
#include <string>

/** This process's memory as the kernel counts it (Linux /proc/self/status); 0 where that page
    cannot be read. For the tests and benchmarks that measure resident size. [any thread] */
namespace ProcessMemory
{
    /** One "kB" field of /proc/self/status, such as "VmRSS:". */
    inline juce::int64 statusKilobytes (const std::string& key)
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        while (std::getline (status, line))
            if (line.rfind (key, 0) == 0)
                return juce::String (line.substr (key.size())).trim().getLargeIntValue();
        return 0;
    }

    /** Resident size now (VmRSS), in bytes. */
    inline juce::int64 residentBytes() { return statusKilobytes ("VmRSS:") * 1024; }

    /** The resident peak since the process started or the last resetPeak() (VmHWM), in bytes. */
    inline juce::int64 peakResidentBytes() { return statusKilobytes ("VmHWM:") * 1024; }

    /** Starts a new resident peak from the present size. */
    inline void resetPeak() { std::ofstream ("/proc/self/clear_refs") << "5"; }
}

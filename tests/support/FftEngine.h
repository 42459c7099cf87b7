#pragma once

#include <dlfcn.h>

/** Which transform this process's FFTs run on. */
namespace FftEngine
{
    /** True when the FFTs run on FFTW: JUCE opens libfftw3f.so by that name when it makes a
        transform and uses its own when it cannot. */
    inline bool runsOnFftw()
    {
        static const bool found = []
        {
            auto* lib = dlopen ("libfftw3f.so", RTLD_LAZY | RTLD_LOCAL);
            const auto has = lib != nullptr && dlsym (lib, "fftwf_execute_dft_r2c") != nullptr;
            if (lib != nullptr)
                dlclose (lib);
            return has;
        }();
        return found;
    }
}

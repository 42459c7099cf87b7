// A library to preload (LD_PRELOAD) into a process so that it runs as on a machine without
// FFTW: opening libfftw3f.so fails, every other library opens as usual. Built as its own
// shared library, never linked into a test binary.

#include <dlfcn.h>

#include <cstring>

extern "C" __attribute__ ((visibility ("default"))) void* dlopen (const char* file, int mode)
{
    if (file != nullptr && std::strstr (file, "libfftw3f") != nullptr)
        return nullptr;

    using Open = void* (*) (const char*, int);
    static const auto next = reinterpret_cast<Open> (dlsym (RTLD_NEXT, "dlopen"));
    return next != nullptr ? next (file, mode) : nullptr;
}

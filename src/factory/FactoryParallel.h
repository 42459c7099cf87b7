#pragma once

#include <functional>

/*  Runs the independent jobs of a factory pass (rendering samples, building presets) on a few
    short-lived worker threads beside the calling thread, which takes jobs too and returns
    when every job is done. The jobs must share nothing but what they only read. Nothing is
    kept between calls.
*/
namespace FactoryParallel
{
    /** The number of threads a pass uses at most, the caller included: the machine's
        logical cores, at least 1 and at most 8. */
    int threadCount();

    /** Calls job (i) once for every i in 0..count - 1, in no particular order, on up to
        threadCount() threads; returns when all calls have returned. [any] Starts and
        joins threads; blocks its caller meanwhile. */
    void forEach (int count, const std::function<void (int)>& job);
}

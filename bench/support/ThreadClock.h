#pragma once

#include <ctime>

namespace BenchClock
{
    /** This thread's CPU time in seconds: on a busy machine it leaves out the time other
        work took. */
    inline double threadSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }
}

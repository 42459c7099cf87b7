#pragma once

/** The longest the message thread may be held at a time, in milliseconds, for the tests
    that time it: 250 in an optimised build. Sanitizer and unoptimised builds run the same
    work several times slower, so they get more. */
namespace MessageThreadBudget
{
#if defined (NDEBUG) && ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
    constexpr double milliseconds = 250.0;
#else
    constexpr double milliseconds = 1000.0;
#endif
}

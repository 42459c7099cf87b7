#pragma once

/*  Transcendental functions over arrays of doubles, for tables built while a process starts.
    Each is written without branches, so that the compiler runs several points at once (four
    with AVX2, two elsewhere). Every build and every processor gives the same bits, as the loops
    take only plain adds, multiplies and divides, never a fused multiply-add. They agree with
    the C library to within 3 units in the last place over the ranges stated, not bit for bit:
    made for measures that end up as floats. None allocates; `in` and `out` may be one array.
*/

#include <bit>
#include <cstdint>

namespace TableMath
{
/** `whenTrue` where `condition` holds, else `whenFalse`, chosen by bit masks: the compiler
    keeps no branch, so that loops over points stay vector loops. [any] */
inline double select (bool condition, double whenTrue, double whenFalse) noexcept
{
    const auto mask = std::uint64_t { 0 } - (std::uint64_t) condition;
    return std::bit_cast<double> ((std::bit_cast<std::uint64_t> (whenTrue) & mask) | (std::bit_cast<std::uint64_t> (whenFalse) & ~mask));
}

/** out[i] = exp (in[i]) for -700 <= in[i] <= 700. [any] */
void exps (const double* in, double* out, int count) noexcept;

/** out[i] = exp (in[i]) - 1 for -700 <= in[i] <= 0. [any] */
void expm1s (const double* in, double* out, int count) noexcept;

/** out[i] = tanh (in[i]) for any finite in[i]. [any] */
void tanhs (const double* in, double* out, int count) noexcept;

/** out[i] = atan (in[i]) for any finite in[i]. [any] */
void atans (const double* in, double* out, int count) noexcept;

/** out[i] = sin (in[i]) for |in[i]| <= 1.0e5. [any] */
void sins (const double* in, double* out, int count) noexcept;
} // namespace TableMath

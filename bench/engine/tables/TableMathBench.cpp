// Cost per point of the vector functions the shaper tables are measured with, beside the C
// library's functions over the same 2048 points (inputs as the tables meet them).

#include <benchmark/benchmark.h>

#include "engine/tables/TableMath.h"

#include <cmath>
#include <vector>

namespace tableMathBench
{

namespace
{
constexpr int points = 2048;

// Spreads the points evenly over the range at the middle of each step, so neither end is hit. From
// -7 to 0 the step is about 0.0034, and the points run from about -6.9983 to -0.0017.
std::vector<double> inputs (double low, double high)
{
    std::vector<double> x (points);
    for (int i = 0; i < points; ++i)
        x[(size_t) i] = low + (high - low) * (i + 0.5) / points;
    return x;
}

// The function is a template argument, fixed at compile time, and gets the whole array in one
// call. In C++17 noexcept is part of its type, so a function without it does not fit here.
template <void (*Function) (const double*, double*, int) noexcept>
void vectorPoints (benchmark::State& state, double low, double high)
{
    const auto x = inputs (low, high);
    std::vector<double> y (points);
    for (auto _ : state)
    {
        Function (x.data(), y.data(), points);
        benchmark::DoNotOptimize (y.data());
    }
    // Counting points rather than iterations makes the reported rate comparable with
    // libraryPoints, which counts the same way.
    state.SetItemsProcessed ((int64_t) state.iterations() * points);
}

// Calls the function once per point; the loop is part of what is timed.
template <double (*Function) (double)>
void libraryPoints (benchmark::State& state, double low, double high)
{
    const auto x = inputs (low, high);
    std::vector<double> y (points);
    for (auto _ : state)
    {
        for (int i = 0; i < points; ++i)
            y[(size_t) i] = Function (x[(size_t) i]);
        benchmark::DoNotOptimize (y.data());
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * points);
}

// The std functions are overloaded; each wrapper gives one plain double-to-double function that
// can serve as the template argument.
double libraryExp (double x) { return std::exp (x); }
double libraryExpm1 (double x) { return std::expm1 (x); }
double libraryTanh (double x) { return std::tanh (x); }
double libraryAtan (double x) { return std::atan (x); }
double librarySin (double x) { return std::sin (x); }

// The lambda runs during static initialisation, which registers the cases before the benchmarks
// are run. The bool exists only to trigger it.
const bool registered [[maybe_unused]] = []
{
    // Both cases of a pair must keep the same range, or their times no longer compare over the
    // same inputs.
    benchmark::RegisterBenchmark ("BM_TableMathExp", [] (benchmark::State& s) { vectorPoints<TableMath::exps> (s, -7.0, 0.0); });
    benchmark::RegisterBenchmark ("BM_LibraryExp", [] (benchmark::State& s) { libraryPoints<libraryExp> (s, -7.0, 0.0); });
    benchmark::RegisterBenchmark ("BM_TableMathExpm1", [] (benchmark::State& s) { vectorPoints<TableMath::expm1s> (s, -32.0, 0.0); });
    benchmark::RegisterBenchmark ("BM_LibraryExpm1", [] (benchmark::State& s) { libraryPoints<libraryExpm1> (s, -32.0, 0.0); });
    benchmark::RegisterBenchmark ("BM_TableMathTanh", [] (benchmark::State& s) { vectorPoints<TableMath::tanhs> (s, -32.0, 32.0); });
    benchmark::RegisterBenchmark ("BM_LibraryTanh", [] (benchmark::State& s) { libraryPoints<libraryTanh> (s, -32.0, 32.0); });
    benchmark::RegisterBenchmark ("BM_TableMathAtan", [] (benchmark::State& s) { vectorPoints<TableMath::atans> (s, -64.0, 64.0); });
    benchmark::RegisterBenchmark ("BM_LibraryAtan", [] (benchmark::State& s) { libraryPoints<libraryAtan> (s, -64.0, 64.0); });
    // 63 radians is about ten periods on each side of zero.
    benchmark::RegisterBenchmark ("BM_TableMathSin", [] (benchmark::State& s) { vectorPoints<TableMath::sins> (s, -63.0, 63.0); });
    benchmark::RegisterBenchmark ("BM_LibrarySin", [] (benchmark::State& s) { libraryPoints<librarySin> (s, -63.0, 63.0); });
    return true;
}();
} // namespace

} // namespace tableMathBench

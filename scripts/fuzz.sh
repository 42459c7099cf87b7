#!/usr/bin/env bash
# The long pass of our fuzz driver (tests/integration/ReaderFuzzTest.cpp) under
# AddressSanitizer and UndefinedBehaviorSanitizer: every reader the editor and the host call
# gets TAVRIN_FUZZ_INPUTS mutated inputs (5000 by default; TAVRIN_FUZZ_SEED picks another
# set). Builds tavrin_tests into build-asan/ as scripts/sanitize.sh does, prints each
# reader's inputs per second and exits non-zero on a failure or any sanitizer report. The
# input being read when a reader crashed stays in build-asan/fuzz-inputs/: turn it into a
# regression fixture.
#
# TAVRIN_SANITIZE_JOBS sets the parallel build jobs (3 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build-asan
jobs="${TAVRIN_SANITIZE_JOBS:-3}"
mkdir -p "$dir"

if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
        -DTAVRIN_SANITIZE=address,undefined -DTAVRIN_BUILD_BENCH=OFF \
     && cmake --build "$dir" -j"$jobs" --target tavrin_tests; } > "$dir/fuzz-build.log" 2>&1; then
    grep -E "error|Error" "$dir/fuzz-build.log" | head -40 || true
    echo "Sanitizer build failed; full log in $dir/fuzz-build.log" >&2
    exit 1
fi

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=0"
export HOME="$PWD/$dir/tests/home"
export TAVRIN_FUZZ_INPUTS="${TAVRIN_FUZZ_INPUTS:-5000}"
# The sanitizers make the readers five to ten times slower than the Release build, where an
# input may take 5 s before it counts as a hang (the slowest of 5,000 takes under 1 s there).
export TAVRIN_FUZZ_HANG_SECONDS="${TAVRIN_FUZZ_HANG_SECONDS:-30}"
export TAVRIN_FUZZ_DIR="$PWD/$dir/fuzz-inputs"
mkdir -p "$HOME"
rm -rf "$TAVRIN_FUZZ_DIR"

log="$dir/fuzz.log"
status=0
"$dir/tests/tavrin_tests" --gtest_brief=1 --gtest_filter='ReaderFuzz.*' > "$log" 2>&1 || status=1

grep '^\[fuzz\]' "$log" || true

reports='ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|JUCE Assertion failure|Leaked objects detected|\[  FAILED  \]|hangs|non-finite'
if grep -Eq "$reports" "$log"; then
    echo "Findings (full log in $log):" >&2
    grep -E "$reports" "$log" | sort | uniq -c | sort -rn | head -60 >&2
    status=1
fi

if [ "$status" -ne 0 ]; then
    left=$(ls "$TAVRIN_FUZZ_DIR" 2>/dev/null || true)
    [ -n "$left" ] && echo "Input(s) being read when the pass stopped, in $TAVRIN_FUZZ_DIR:" >&2 && echo "$left" >&2
    echo "Fuzz pass failed." >&2
    exit 1
fi
echo "Fuzz pass: no findings."

#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer, with JUCE's
# assertions and leak detector on, into build-asan/, and runs every test. Exits non-zero on
# any failed test and on any report: a sanitizer error, a "runtime error", a JUCE assertion
# or a leaked JUCE object.
#
#   scripts/sanitize.sh           every test, AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/sanitize.sh --tsan    ThreadSanitizer (build-tsan/), the suites that use threads:
#                                 state lock, host restores on a thread of their own (the
#                                 Lab's load count), publishing and hand-offs, previews, wavetable
#                                 documents, the shared tables, the clone workers, editor views
#                                 reading the engine's read-outs (OSC MAP live view, LFO views),
#                                 factory samples rendered on a worker, the factory preset pass,
#                                 the program name a host reads, whole-patch snapshots,
#                                 the owners' edits, the preset keys and the editor's reads
#                                 (effect display, tuning name, voicing panel) beside a
#                                 host's restores and saves, and a render on an audio thread
#                                 of its own beside a busy message thread
#   scripts/sanitize.sh --smoke   the engine tests only, one small suite: checks the set-up
#
# TAVRIN_SANITIZE_JOBS sets the parallel build jobs (3 by default). Logs go to the build
# folder (build.log, tests.log).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=asan
case "${1:-}" in
    "")      ;;
    --tsan)  mode=tsan ;;
    --smoke) mode=smoke ;;
    *)       echo "usage: $0 [--tsan | --smoke]" >&2; exit 2 ;;
esac

jobs="${TAVRIN_SANITIZE_JOBS:-3}"

if [ "$mode" = tsan ]; then
    dir=build-tsan
    sanitizers=thread
else
    dir=build-asan
    sanitizers=address,undefined
fi

# Optimised a little for the DSP tests, with debug information, and without NDEBUG so that
# JUCE_DEBUG turns jassert and the leak detector on. No benchmarks.
mkdir -p "$dir"
configure=(cmake -S . -B "$dir"
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g"
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g"
    -DTAVRIN_SANITIZE="$sanitizers"
    -DTAVRIN_BUILD_BENCH=OFF)

if [ "$mode" = smoke ]; then
    targets=(tavrin_engine_tests)
else
    targets=(tavrin_engine_tests tavrin_tests)
fi

build_args=()
for t in "${targets[@]}"; do build_args+=(--target "$t"); done

if ! { "${configure[@]}" && cmake --build "$dir" -j"$jobs" "${build_args[@]}"; } > "$dir/build.log" 2>&1; then
    grep -E "error|Error" "$dir/build.log" | head -40 || true
    tail -20 "$dir/build.log"
    echo "Sanitizer build failed; full log in $dir/build.log" >&2
    exit 1
fi

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=0"
export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1"
export HOME="$PWD/$dir/tests/home"
mkdir -p "$HOME"

log="$dir/tests.log"
: > "$log"
status=0

run() # binary, gtest filter
{
    echo "== $1 $2" | tee -a "$log"
    "$dir/tests/$1" --gtest_brief=1 --gtest_filter="$2" >> "$log" 2>&1 || status=1
}

case "$mode" in
    smoke)
        run tavrin_engine_tests 'Envelope*'
        ;;
    asan)
        run tavrin_engine_tests '*'
        # The suites ending in X11 open real windows: they need a display, as in scripts/test.sh.
        run tavrin_tests '*:-*X11.*'
        ;;
    tsan)
        run tavrin_engine_tests 'BuiltinTables*:ShapeTable*:LfoPathTable*:DoubleBankGuard*'
        run tavrin_tests 'StateChunk*:TavrinAudioProcessor*:TavrinLabPanel.*HostThread*:RealtimeHandOff*:DoubleBufferedTable*:KeepAlivePool*:SpinFlag*:CurveTables*:AcknowledgedTable*:ClipBankServices*:ClipBankSnapshot*:ConvolutionFiles*:FxConvolve*:FxShaperTables*:ModMatrix*:OutputStage*:TableDocument*:LfoRates*:CloneWorkers*:CloneSearch*:OscMapWindowTest*:OscMapWindowRender*:LfoViewsRender*:LfoAnimation*:LfoChaosView*:LfoShView*:FactoryInstaller*:OscContentTest.AFirstFactoryRequest*:FactoryContentEndToEnd*:FactoryPresetUpkeepTest.*FactoryPass*:EditorLink*:ProgramName*:CurrentSoundName*:LfoPresetWatch*:PatchSnapshot*:StateLockServices*:ArpSlotBank*:ArpProcessor*:ClipBankSwitches*:CurveState*:PreviewPlayer*:EngineSettings*:OwnerEditsBesideAHostRestore*:PresetKeysBesideAHost*:EditorReadsBesideAHostRestore*:RenderRepeat*'
        ;;
esac

reports='ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|WARNING: ThreadSanitizer|JUCE Assertion failure|Leaked objects detected|\[  FAILED  \]'
if grep -Eq "$reports" "$log"; then
    echo "Reports (full log in $log):" >&2
    grep -E "$reports" "$log" | sort | uniq -c | sort -rn | head -60 >&2
    status=1
fi

if [ "$status" -ne 0 ]; then
    echo "Sanitizer run ($mode) failed." >&2
    exit 1
fi
echo "Sanitizer run ($mode): no reports."

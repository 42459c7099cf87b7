#!/usr/bin/env bash
# Times the benchmarks of two revisions against each other with the code's layout taken out.
# Two builds of the same code can differ by 10 % or more in time only because their functions
# sit at other addresses, which is as large as the changes one wants to see. So each
# revision's tavrin_bench is linked LAYOUTS times, each with its functions and constants in
# another shuffled order, and every round runs each layout of both revisions once on each of
# the CORES, the two revisions taking turns. The table gives, per benchmark, the change
# between the revisions' layouts on average (geometric) of their fastest and of their median
# run, each with a 95 % interval, and how far one revision's layouts lie apart.
#
#   scripts/bench-compare.sh BASE NEW [FILTER]
#
# BASE and NEW are revisions, FILTER a --benchmark_filter (the voices' and the note bursts'
# benchmarks when none). The builds (Release, each function in a section of its own, linked
# with lld) and their worktrees stay in TAVRIN_COMPARE_DIR (/tmp/tavrin-compare), so a
# second comparison builds only what changed. Settings, from the environment:
#   TAVRIN_COMPARE_LAYOUTS   links of each revision (8)
#   TAVRIN_COMPARE_ROUNDS    rounds on each core (4)
#   TAVRIN_COMPARE_CORES     the cores that run, one process each at a time (the last core)
#   TAVRIN_COMPARE_COUNTER   a benchmark counter to compare instead of the time, such as
#                            median_ms, or worst/median for worst_ms over median_ms
#   TAVRIN_COMPARE_JOBS      build jobs (all cores)
# Keep other work off the chosen cores while it runs. Needs lld (Debian package "lld").
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
    echo "usage: $0 BASE NEW [FILTER]" >&2
    exit 2
fi
if ! command -v ld.lld > /dev/null; then
    echo "$0: needs lld for shuffled layouts: apt-get install lld" >&2
    exit 2
fi

filter="${3:-BM_Voices(DefaultPatch|UnisonSteady)|BM_NoteBurst}"
dir="${TAVRIN_COMPARE_DIR:-/tmp/tavrin-compare}"
layouts="${TAVRIN_COMPARE_LAYOUTS:-8}"
rounds="${TAVRIN_COMPARE_ROUNDS:-4}"
cores="${TAVRIN_COMPARE_CORES:-$(( $(nproc) - 1 ))}"
jobs="${TAVRIN_COMPARE_JOBS:-$(nproc)}"
revs=("$(git rev-parse --verify "$1^{commit}")" "$(git rev-parse --verify "$2^{commit}")")
names=(base new)

mkdir -p "$dir/bin"
rm -rf "$dir/runs"
mkdir -p "$dir/runs"

# build NAME REV: the revision's benchmarks, then LAYOUTS links of them into bin/NAME-SEED
build() {
    local name=$1 rev=$2 src="$dir/src-$1" out="$dir/build-$1"
    if [ -d "$src" ]; then
        git -C "$src" checkout -q --detach "$rev"
    else
        git worktree add -q --detach "$src" "$rev"
    fi
    echo "building $name ($(git log -1 --format='%h %s' "$rev" | cut -c1-60))"
    if ! { cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BUILD_TESTS=OFF \
               "-DCMAKE_CXX_FLAGS=-ffunction-sections -fdata-sections" \
               "-DCMAKE_C_FLAGS=-ffunction-sections -fdata-sections" \
               "-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld" \
           && cmake --build "$out" -j"$jobs" --target tavrin_bench; } > "$dir/build-$name.log" 2>&1; then
        tail -20 "$dir/build-$name.log"
        echo "$0: the build of $name failed; log in $dir/build-$name.log" >&2
        exit 1
    fi
    local link seed
    link=$(cat "$out/bench/CMakeFiles/tavrin_bench.dir/link.txt")
    for seed in $(seq 1 "$layouts"); do
        (cd "$out/bench" && eval "${link/ -o tavrin_bench / -o $dir/bin/$name-$seed }" \
            "-Wl,--shuffle-sections=.text*=$seed -Wl,--shuffle-sections=.rodata*=$seed")
    done
}

for i in 0 1; do build "${names[$i]}" "${revs[$i]}"; done
for name in "${names[@]}"; do
    if [ -z "$("$dir/bin/$name-1" --benchmark_list_tests --benchmark_filter="$filter" 2> /dev/null)" ]; then
        echo "$0: no benchmark of $name matches '$filter'" >&2
        exit 2
    fi
done

# runs CORE: ROUNDS rounds of every layout of both revisions, in another order each round
runs() {
    local core=$1 round seed first second
    for round in $(seq 1 "$rounds"); do
        for seed in $(seq 1 "$layouts" | shuf); do
            first=base second=new
            [ $(( (round + seed) % 2 )) -eq 1 ] && first=new second=base
            for name in $first $second; do
                env -i PATH=/usr/bin:/bin taskset -c "$core" "$dir/bin/$name-$seed" \
                    --benchmark_filter="$filter" --benchmark_format=json \
                    > "$dir/runs/c$core-r$round-$name-$seed.json" 2> /dev/null
            done
        done
    done
}

echo "running $rounds rounds of $layouts layouts each on cores $cores"
for core in $cores; do runs "$core" & done
wait

python3 scripts/bench-compare.py "$dir/runs" "${TAVRIN_COMPARE_COUNTER:-time}"

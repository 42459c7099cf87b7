#!/usr/bin/env bash
# Configures and builds the given targets (everything when none) in build/, Release.
# Quiet on success; on failure prints the end of the build log.
set -euo pipefail
cd "$(dirname "$0")/.."

mkdir -p build
targets=()
for t in "$@"; do targets+=(--target "$t"); done

if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j"$(nproc)" "${targets[@]}"; } > build/build.log 2>&1; then
    grep -E "error|Error" build/build.log | head -40 || true
    tail -20 build/build.log
    echo "Build failed; full log in build/build.log" >&2
    exit 1
fi

#!/usr/bin/env bash
# Builds the plug-in and the tests, then runs every test (not the sanitizer check, label
# "sanitize", which builds a sanitizer configuration of its own: see DEVELOPERS.md).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh Tavrin_VST3 tavrin_host tavrin_tests tavrin_engine_tests
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 300 -LE sanitize

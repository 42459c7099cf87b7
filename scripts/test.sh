#!/usr/bin/env bash
# Builds the plug-in and the tests, then runs every test (not the sanitizer check, label
# "sanitize", which builds a sanitizer configuration of its own, nor the long differential
# run of the voices, label "difflong": see DEVELOPERS.md).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh Tavrin_VST3 tavrin_host tavrin_tests tavrin_engine_tests
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 900 -LE "x11|sanitize|difflong"
# Tests that open real windows: a virtual display, large enough for the editor at 200 %,
# with a window manager running first.
xvfb-run -a -s "-screen 0 3840x2160x24" bash -c \
    'openbox >/dev/null 2>&1 & wm=$!; sleep 1; ctest --output-on-failure --timeout 600 -L x11; rc=$?; kill $wm; exit $rc'

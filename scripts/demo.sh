#!/usr/bin/env bash
# Builds the plug-in, the Standalone and the test host (not the tests and benchmarks),
# installs the VST3 bundle into ~/.vst3 and renders a demo phrase
# through the installed bundle with the test host.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh Tavrin_VST3 Tavrin_Standalone tavrin_host

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Tavrin.vst3"
cp -r build/Tavrin_artefacts/Release/VST3/Tavrin.vst3 "$HOME/.vst3/"

out="$PWD/build/demo/tavrin-demo.wav"
mkdir -p "$(dirname "$out")"
build/tools/tavrin_host "$HOME/.vst3/Tavrin.vst3" --out "$out"

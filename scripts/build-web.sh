#!/usr/bin/env bash
# Builds the browser build into build/web/: our page (index.html), emscripten's JS loader, the
# WebAssembly and the data file with the assets and fonts. Has Debian's emscripten installed and
# the libraries built from Debian's sources once per machine (scripts/web-deps.sh), then builds
# the game with emcmake.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's emscripten runs its JS optimiser on the system's Node, which finds acorn only here.
export NODE_PATH=/usr/share/nodejs
cache=$(./scripts/web-deps.sh)

objects=build/web-objects
# Batched sources (unity builds) keep the build short on small machines, as on the desktop.
emcmake cmake -S . -B "$objects" -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_UNITY_BUILD_BATCH_SIZE=12 -DCROWDRUNNER_WEB_CACHE="$cache" >/dev/null
cmake --build "$objects" -j"$(nproc)" --target crowdrunner

out=build/web
mkdir -p "$out"
cp app/web/index.html "$objects"/crowdrunner.{js,wasm,data} "$out/"
echo "the browser build is in $out/ ($(du -sh "$out" | cut -f1))" >&2

#!/usr/bin/env bash
# Installs what the build needs, builds the game and runs it. Arguments go to crowdrunner;
# without any, it plays the kit's sample scene headless with a scripted tap.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$(nproc)" --target crowdrunner crowdrunner-collector

if [ $# -eq 0 ]; then
  set -- --headless --scene KitDemo --seconds 3 --input "0.5:down 0.55:up 2:key:V"
fi
exec build/release/crowdrunner "$@"

#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) on the product code: every source file of platform,
# ui, kit, analytics, gameplay and app, with the headers they include. Configures build/tidy for
# it: no precompiled headers (clang cannot read GCC's) and no batched sources, so that
# compile_commands.json names each file with the flags it is built with. Exits non-zero on any
# finding. TIDY_JOBS sets the number of parallel runs (default: the processors).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake -S . -B build/tidy -DCMAKE_BUILD_TYPE=Release -DCROWDRUNNER_PRECOMPILED_HEADERS=OFF \
  -DCMAKE_UNITY_BUILD=OFF -DCROWDRUNNER_BENCH=OFF >/dev/null

root=$(pwd)
run-clang-tidy -p build/tidy -j"${TIDY_JOBS:-$(nproc)}" -quiet \
  "^${root}/(platform|ui|kit|analytics|gameplay|app)/.*\.cpp$"

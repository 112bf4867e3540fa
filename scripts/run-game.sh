#!/usr/bin/env bash
# Installs what the build needs, builds the game and runs it. Arguments go to crowdrunner;
# without any, it opens the window on the stored level, or, without a display, plays the
# stored level headless with the pointer held from 0.5 s and says why.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$(nproc)" --target crowdrunner crowdrunner-collector

# The heap on large pages where the kernel allows them: a large crowd's objects lie scattered
# over tens of megabytes, and with small pages every few of them costs a TLB miss.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"

if [ $# -eq 0 ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/crowdrunner
  fi
  echo "run-game: no display (DISPLAY and WAYLAND_DISPLAY are not set): playing the stored level headless" >&2
  set -- --headless --seconds 40 --input "0.5:down"
fi
exec build/release/crowdrunner "$@"

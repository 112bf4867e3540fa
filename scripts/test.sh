#!/usr/bin/env bash
# Installs what the build needs, builds warning-free, compiles every header on its own (so a
# missing include fails here), runs the whole test suite, then builds with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the tests again there and runs each fuzz
# target of that build for a few seconds on its seed corpus.
# Both builds batch their sources (unity builds) so that a small machine finishes quickly; the
# header check finds the missing includes that batching hides.
# The tests run under a virtual X server (Xvfb), so the window's tests have a display.
# The browser build is built too and played in Debian's headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each step says how long it took, so a slow step shows in the CI log.
step_name="install the packages"
step_start=$SECONDS
step() {
  echo "   ($step_name: $((SECONDS - step_start)) s)"
  step_name=$1
  step_start=$SECONDS
  echo "== $1"
}

./scripts/install-deps.sh

# The browser build's libraries are built from source once per machine. SDL's configure checks
# run one at a time, so they run beside the desktop build instead of before the browser build.
mkdir -p build
# In its own process group, so that a failing run stops it with everything it started; -w hands
# its exit status back to `wait`.
setsid -w ./scripts/web-deps.sh >/dev/null 2>build/web-deps.log &
web_deps=$!
prefix=$(mktemp -d)
trap 'kill -- -"$web_deps" 2>/dev/null || true; rm -rf "$prefix"' EXIT

jobs=$(nproc)
# A few of the end-to-end tests mostly wait (retry back-offs, real-time runs), so the tests run a
# little wider than the machine.
ctest_jobs=$((jobs + 2))
# A virtual X server for the window tests, big enough for the portrait window.
xvfb=(xvfb-run -a -s "-screen 0 1280x2000x24")
common=(-DCROWDRUNNER_WERROR=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12)

step "format check"
./scripts/format.sh --check

step "build"
cmake -S . -B build/test "${common[@]}" >/dev/null
cmake --build build/test -j"$jobs" --target all header_check
step "run the tests"
"${xvfb[@]}" ctest --test-dir build/test --output-on-failure -j"$ctest_jobs"

step "install, then play the installed game from another folder"
cmake --install build/test --prefix "$prefix" >/dev/null
(cd / && "$prefix/bin/crowdrunner" --headless --scene KitDemo --seconds 1 \
   --data-dir "$prefix/data" >"$prefix/summary.json")
grep -q '"scene":"KitDemo"' "$prefix/summary.json"
(cd / && "$prefix/bin/crowdrunner" --check-scenes >/dev/null)

step "the browser build"
if ! wait "$web_deps"; then
  cat build/web-deps.log >&2
  echo "building the browser build's libraries failed (scripts/web-deps.sh)" >&2
  exit 1
fi
./scripts/build-web.sh
step "play the browser build in headless Chromium with touch events"
./scripts/web-test.sh build/test/tools/collector/crowdrunner-collector

step "build under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets"
# One clang build serves the sanitized tests and the fuzz targets (libFuzzer's coverage is only
# in the layers and the targets): a second build would cost minutes on a small machine.
# Sanitized code runs several times slower, so a test may take longer before it counts as hung.
CC=clang CXX=clang++ cmake -S . -B build/sanitize -DCROWDRUNNER_FUZZ=ON -DCROWDRUNNER_BENCH=OFF \
  -DCROWDRUNNER_TEST_TIMEOUT=300 "${common[@]}" >/dev/null
cmake --build build/sanitize -j"$jobs"
step "run the tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "${xvfb[@]}" ctest --test-dir build/sanitize --output-on-failure -j"$ctest_jobs"

step "fuzz the loaders and parsers (libFuzzer, a few seconds each)"
./scripts/fuzz.sh 5 build/sanitize
step "done"
echo "   (all steps: $SECONDS s)"

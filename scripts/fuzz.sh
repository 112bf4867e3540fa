#!/usr/bin/env bash
# Runs each fuzz target (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) for a few
# seconds on its seed corpus, so that a regression of a fault they once found shows. New inputs
# go to a throw-away folder; the seeds stay as they are. A crash leaves its input under
# BUILD/crashes/<target>/ and fails the script.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [BUILD]   (default 5 s; build/fuzz)
# BUILD is a build configured with CROWDRUNNER_FUZZ=ON and clang. The default one, build/fuzz,
# is configured and its fuzz targets are built here; any other must already be built.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-5}
build=${2:-build/fuzz}

if [ "$build" = build/fuzz ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCROWDRUNNER_FUZZ=ON -DCROWDRUNNER_TESTS=OFF \
    -DCROWDRUNNER_BENCH=OFF -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12 >/dev/null
  cmake --build build/fuzz -j"$(nproc)" --target fuzz_targets
fi

# Each target with its seed folders: the project's own files.
declare -A seeds=(
  [scene_loader]="assets/scenes assets/resources tests/platform/serial/fixtures/scenes tests/platform/serial/fixtures/templates"
  [event_line]="fuzz/corpus/event_line"
  [json_writer]="fuzz/corpus/json_writer"
  [command_line]="fuzz/corpus/command_line"
  [preference_store]="fuzz/corpus/preference_store"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One target's run; its exit status goes to $work/<target>.status.
fuzz_one() {
  local target=$1
  local rc=0
  # shellcheck disable=SC2086
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$target/" \
    "$work/$target" ${seeds[$target]} >"$work/$target.log" 2>&1 || rc=$?
  echo "$rc" >"$work/$target.status"
}

# The targets run side by side, as many at once as there are processors; the reports follow
# in a fixed order once all are done.
targets=(scene_loader event_line json_writer command_line preference_store)
jobs_max=$(nproc)
echo "== fuzz ${targets[*]} for ${seconds}s each, up to $jobs_max at once"
for target in "${targets[@]}"; do
  mkdir -p "$work/$target" "$build/crashes/$target"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
  echo "== fuzz $target"
  if [ "$(cat "$work/$target.status")" != 0 ]; then
    tail -n 40 "$work/$target.log"
    echo "fuzz_$target failed; the input is under $build/crashes/$target/" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$work/$target.log" || true
  fi
done
exit $status

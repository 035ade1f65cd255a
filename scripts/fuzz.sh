#!/usr/bin/env bash
# Builds the libFuzzer programs with clang and, for each reader of outside input, replays the
# saved crash inputs, runs large inputs at the program's own size limits, then fuzzes for a
# bounded time from the seed corpus. Fails on any crash, leak, timeout or memory blow-up.
#   scripts/fuzz.sh [target ...]      targets: payload inspect records decode_image batch scan
#                                     roundtrip library_write mask_secrets
# FUZZ_SECONDS (default 60) sets the time per target; FUZZ_BUILD the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./scripts/install-deps.sh --with-tests

all_targets=(payload inspect records decode_image batch scan roundtrip library_write
  mask_secrets)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-build-fuzz}

# Longest input the fuzzer makes, per target. The program's own limits (20 MiB pictures, 5 MiB
# tables) would make each run crawl; the stress inputs below cover those sizes instead.
declare -A max_len=(
  [payload]=4096        # typed fields; the symbol text itself is capped at 1200 bytes
  [inspect]=8192        # a QR symbol holds at most 7089 characters
  [records]=65536
  [decode_image]=65536
  [batch]=65536
  [scan]=65536
  [roundtrip]=1024
  [library_write]=4096
  [mask_secrets]=1024
)
# Largest single allocation allowed, per target (default: the RSS limit). A picture decoder may
# take what the picture's own size needs, never what a chunk length claims.
declare -A malloc_limit=([decode_image]=1024)
# Seeds, where a target shares another's.
declare -A seeds_of=([roundtrip]=payload [mask_secrets]=payload)

CC=clang-16 CXX=clang++-16 cmake -S . -B "$build" -G Ninja -DQUILLFEN_FUZZ=ON \
  -DQUILLFEN_DESKTOP=OFF -DQUILLFEN_TESTS=OFF -DQUILLFEN_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 tests/fuzz/stress_inputs.py "$work/stress" "${targets[@]}"
artifacts=$root/$build/fuzz-artifacts
mkdir -p "$artifacts"

# One target: replay, stress, fuzz. Its output goes to $work/<target>.log.
run_target() {
  local target=$1 program=$root/$build/tests/fuzz/fuzz_$1
  local log=$work/$target.log
  mkdir -p "$artifacts/$target" "$work/corpus/$target"
  local common=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb="${malloc_limit[$target]:-2048}"
    -artifact_prefix="$artifacts/$target/")
  local saved=()
  mapfile -t saved < <(find "tests/fuzz/regressions/$target" -type f ! -name '.*' | sort)
  if [ ${#saved[@]} -gt 0 ]; then
    echo "-- replaying ${#saved[@]} saved inputs" >>"$log"
    "$program" "${common[@]}" "${saved[@]}" >>"$log" 2>&1 || return 1
  fi
  local stress=()
  mapfile -t stress < <(find "$work/stress/$target" -type f | sort)
  # Without input files the program would fuzz without end.
  if [ ${#stress[@]} -gt 0 ]; then
    echo "-- ${#stress[@]} large inputs" >>"$log"
    "$program" "${common[@]}" "${stress[@]}" >>"$log" 2>&1 || return 1
  fi
  local dictionary=()
  [ -f "tests/fuzz/$target.dict" ] && dictionary=(-dict="tests/fuzz/$target.dict")
  echo "-- fuzzing for ${seconds}s" >>"$log"
  "$program" "${common[@]}" "${dictionary[@]}" -max_len="${max_len[$target]}" \
    -max_total_time="$seconds" \
    -print_final_stats=1 \
    "$work/corpus/$target" "tests/fuzz/corpus/${seeds_of[$target]:-$target}" >>"$log" 2>&1 ||
    return 1
}

declare -A pids
for target in "${targets[@]}"; do
  run_target "$target" &
  pids[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$' || true)
    echo "fuzz_$target: passed, ${runs:-?} runs in ${seconds}s"
  else
    failed=1
    echo "fuzz_$target: FAILED; last lines of its log:"
    tail -n 40 "$work/$target.log"
    echo "Inputs that failed are in $artifacts/$target/; once fixed, add each to" \
      "tests/fuzz/regressions/$target/."
  fi
done
exit $failed

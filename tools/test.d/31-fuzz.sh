#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# replays every committed seed, then fuzzes each target for FUZZ_SECONDS (60 by default), all
# at once. Any crash, sanitizer report, broken property or allocation above the limit fails.
set -euo pipefail
bash tools/install-deps.sh clang libclang-rt-14-dev
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"

seconds="${FUZZ_SECONDS:-60}"
targets=(track_file fb_block fb_round_trip text values_table)
bin=build/fuzz/fuzz
work=build/fuzz/work
# The readers need no memory beyond bounded buffers, whatever a file claims; no single
# allocation may pass 16 MiB. The whole process is held to 2 GiB: AddressSanitizer's quarantine
# and shadow alone took fb_round_trip to 647 MiB within 40 s, and past 1 GiB now and then on a
# loaded machine.
limits=(-malloc_limit_mb=16 -rss_limit_mb=2048)

mkdir -p build/fuzz
for target in "${targets[@]}"; do
  seeds=(fuzz/corpus/"${target}"/*)
  if ! "$bin/kerbwise_fuzz_${target}" "${limits[@]}" "${seeds[@]}" >"build/fuzz/${target}-replay.log" 2>&1; then
    tail -n 40 "build/fuzz/${target}-replay.log"
    exit 1
  fi
  echo "--- ${target}: replayed ${#seeds[@]} seeds"
done

rm -rf "$work"
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  # New inputs go to the work folder; the committed corpus is only read.
  "$bin/kerbwise_fuzz_${target}" "$work/$target" "fuzz/corpus/$target" \
    -dict="fuzz/${target}.dict" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/${target}-" "${limits[@]}" >"$work/${target}.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "--- ${targets[$i]} found a fault:"
    grep -v '^#' "$work/${targets[$i]}.log" | tail -n 40
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/${targets[$i]}.log")
  echo "--- ${targets[$i]}: ${runs:-?} executions in ${seconds} s"
done
exit "$failed"

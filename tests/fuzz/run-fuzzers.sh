#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, one
# after the other. Exits non-zero if any target finds a crash, a hang, a memory
# blow-up or a failed check; the input that did it is kept under the work folder.
#
#   tests/fuzz/run-fuzzers.sh [seconds per target, default 60]
#
# FUZZ_BUILD_DIR chooses the build folder (default build-fuzz in the source tree).
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(fuzz_itemreader fuzz_board fuzz_records fuzz_handover fuzz_font fuzz_keydecoder)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DFUZZ=ON -DBUILD_TESTS=ON >/dev/null
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"

failed=()
for target in "${targets[@]}"; do
    name=${target#fuzz_}
    work=$build/fuzz-work/$name
    # The seeds are copied, so what the fuzzer adds never lands in the source tree.
    mkdir -p "$work/corpus" "$work/findings"
    cp -n "$root/tests/fuzz/corpus/$name/"* "$work/corpus/" 2>/dev/null || true
    echo "== $target: ${seconds}s"
    if "$build/tests/fuzz/$target" "$work/corpus" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -artifact_prefix="$work/findings/" -print_final_stats=1 >"$work/log" 2>&1; then
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
    else
        failed+=("$target")
        tail -n 40 "$work/log"
        echo "!! $target failed; inputs kept in $work/findings/"
    fi
done

if ((${#failed[@]})); then
    echo "fuzzing found problems in: ${failed[*]}"
    exit 1
fi
echo "fuzzing: no problems found"

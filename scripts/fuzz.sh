#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang 14, ASan + UBSan) and runs every target for a
# set time with its seed corpus and its past failures.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target...]   (default: every target)
#
# Inputs the fuzzer finds go to build/fuzz/corpus/<target>/ (the seeds in fuzz/corpus/ stay as they
# are); a failing input is written to build/fuzz/findings/<target>/ and its report to
# build/fuzz/logs/<target>.log. After every target ran, the script fails when any found something.
# Once the fault is mended, add the input to fuzz/regressions/<target>/: the test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
if (($#)); then
    targets=("$@")
else
    targets=()
    for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

cmake --preset fuzz
cmake --build --preset fuzz -j "${FC_FUZZ_BUILD_JOBS:-3}"

out=build/fuzz
failed=()
for target in "${targets[@]}"; do
    mkdir -p "$out/corpus/$target" "$out/findings/$target" "$out/logs"
    log="$out/logs/$target.log"
    echo "== $target: ${seconds} s"
    if "$out/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$out/findings/$target/" \
        "$out/corpus/$target" "fuzz/corpus/$target" "fuzz/regressions/$target" >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units|^Done' "$log" | tr '\n' ' '
        echo
    else
        echo "   FOUND something: see $log and $out/findings/$target/"
        failed+=("$target")
    fi
done

if ((${#failed[@]})); then
    echo "findings in: ${failed[*]}"
    exit 1
fi
echo "every target ran ${seconds} s without a finding"

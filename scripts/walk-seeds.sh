#!/usr/bin/env bash
# Runs the trading-day walks (tests/trade/trading_day_walk_test.cpp) with more seeds than the
# few the test suite runs: the seeds FIRST to FIRST+COUNT-1 of both walks (a weekday, and a
# Friday's night session into Monday), each on its own broker and day. A finding names its walk,
# seed and step; run that seed alone again with FC_WALK_SEEDS=<seed>.
#
#   scripts/walk-seeds.sh [FIRST [COUNT]]   (defaults: 1 and 10)
#   PRESET=release scripts/walk-seeds.sh    (the build to run; asan by default)
#   JOBS=2 scripts/walk-seeds.sh            (walks at once; 1 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${PRESET:-asan}
first=${1:-1}
count=${2:-10}
jobs=${JOBS:-1}
program=build/$preset/tests/trade/test_trade
cmake --build --preset "$preset" --target test_trade >/dev/null
logs=$(mktemp -d)
failed=0
run() {
    FC_WALK_SEEDS=$1 "$program" --gtest_filter='Seeds/TradingDayWalkTest.*' >"$logs/$1.log" 2>&1
}
for ((seed = first; seed < first + count; seed += jobs)); do
    pids=()
    for ((s = seed; s < seed + jobs && s < first + count; ++s)); do
        run "$s" &
        pids+=("$!:$s")
    done
    for entry in "${pids[@]}"; do
        if wait "${entry%%:*}"; then
            echo "seed ${entry#*:}: passed"
        else
            failed=1
            echo "seed ${entry#*:}: FAILED (log: $logs/${entry#*:}.log)"
            grep -E 'Failure|step [0-9]+|found:' "$logs/${entry#*:}.log" | head -20 || true
        fi
    done
done
exit $failed

#!/usr/bin/env bash
# Finds the file-local names that clash in a unity build: compiles every library and test program
# as a single batch (all its sources in one translation unit), front end only, and lists the
# errors. Two files of one folder that define the same helper in an anonymous namespace (or as a
# static) show up here whatever batch the normal build puts them in. Takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/unity-check
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFC_UNITY_BUILD=ON \
    -DFC_UNITY_BATCH_SIZE=0 -DCCACHE_PROGRAM="$PWD/cmake/syntax_only_launcher.sh" >/dev/null
mapfile -t objects < <(ninja -C "$dir" -t targets all | grep -E '\.o: CXX_COMPILER' | cut -d: -f1)
if ninja -C "$dir" -k 0 -j "${JOBS:-2}" "${objects[@]}" >"$dir/check.log" 2>&1; then
    echo "unity check: no clashes"
else
    grep -E 'error:' "$dir/check.log" | sort -u
    echo "unity check: clashes above (full log: $dir/check.log)" >&2
    exit 1
fi

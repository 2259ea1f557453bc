#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what the repository's .clang-format makes of it, or a
# tracked CMake file from what .cmake-format.py makes of it. With --fix, formats them in place
# instead. clang-format is given the C++ sources and headers only, never a CMake file.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp')
mapfile -t cmake_files < <(git ls-files 'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    cmake-format -i "${cmake_files[@]}"
    exit 0
fi
failed=0
if ! clang-format --dry-run --Werror "${files[@]}"; then
    failed=1
fi
if ! cmake-format --check "${cmake_files[@]}"; then
    failed=1
fi
if ((failed)); then
    echo "Some files are not formatted: run scripts/format-check.sh --fix" >&2
    exit 1
fi
echo "format check: ${#files[@]} C++ files and ${#cmake_files[@]} CMake files formatted"

#!/usr/bin/env bash
# Compiler launcher of scripts/unity-check.sh: checks a source without generating code and leaves
# an empty object file behind. Precompiled headers are made as usual.
out=""
prev=""
compiles=0
for arg in "$@"; do
    [ "$prev" = "-o" ] && out="$arg"
    [ "$arg" = "-c" ] && compiles=1
    prev="$arg"
done
case "$out" in *.gch) exec "$@" ;; esac
if [ "$compiles" = 1 ] && [ -n "$out" ]; then
    "$@" -fsyntax-only || exit $?
    : >"$out"
    exit 0
fi
exec "$@"

#!/usr/bin/env bash
# Fails when a screen or feature folder reaches a process-wide service directly instead of through
# the app context (shell/app_context.h): a `X::shared()` accessor, called or taken as an address
# (`&DB::shared`), spaces or not around `::`; the sockets' `Socket::market()` and
# `Socket::trade()`; the stored settings' `UserDefaults::standard()`; the providers'
# `shared…Provider()`; the shell's `Utils::`; and the holders `ShellEnv::`, `Global::`, `Env::`,
# `Pref::` and `HUD::`. It prints every offending line.
#
# Usage: check-service-access.sh [ROOT] checks ROOT/src (default: this repository's);
# scripts/check-service-access-test.sh plants each form in a scratch tree and checks it fails.
#
# Every folder of src/ is a feature folder unless it is listed below as a layer under the screens,
# so a folder a new feature adds is checked from its first file. In app/, the code that builds
# the production context (app_services.cpp, app_delegate.*) is the one place that may reach the
# process-wide instances.
set -euo pipefail
source "$(dirname "$0")/lib/source-folders.sh"
cd "${1:-$(dirname "$0")/..}"

# The layers below the screens, where the house design keeps one instance per process.
below_screens=(base charts chartstyle client db indicator_charts indicators intl log model net
    platform qtplatform shell store ui)
# Where app/ builds the production context.
context_building=(src/app/app_services.cpp src/app/app_delegate.cpp src/app/app_delegate.h)
# TEMPORARY: folders still being moved onto the app context. Remove each one as soon as its
# screens take their services from the context; the list must end empty.
in_conversion=()

sep='[[:space:]]*::[[:space:]]*'
pattern="${sep}shared\b|\bSocket${sep}(market|trade)\b|\bUserDefaults${sep}standard\b"
pattern+="|\bshared[A-Za-z]*Provider[[:space:]]*\(|\b(Utils|ShellEnv|Global|Env|Pref|HUD)${sep}"

checked=()
while IFS= read -r folder; do
    if is_listed "$(basename "$folder")" "${in_conversion[@]}"; then
        echo "service access: $folder not checked yet (still in conversion)"
        continue
    fi
    checked+=("$folder")
done < <(src_folders_except "${below_screens[@]}")

offending=$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "${checked[@]}" || true)
for file in "${context_building[@]}"; do
    offending=$(grep -v "^$file:" <<<"$offending" || true)
done

if [[ -n $offending ]]; then
    echo "$offending"
    echo "service access: screens and features reach the services above directly; take them" \
        "from the app context (shell/app_context.h) instead" >&2
    exit 1
fi
echo "service access: ${#checked[@]} screen and feature folders reach their services through" \
    "the app context"

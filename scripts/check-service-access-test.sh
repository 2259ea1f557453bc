#!/usr/bin/env bash
# Checks scripts/check-service-access.sh itself: in a scratch tree with one feature folder, a
# clean file passes, and each form of direct access planted in it must make the check fail.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/check-service-access.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

plant() {
    rm -rf "$scratch/src"
    mkdir -p "$scratch/src/feature" "$scratch/src/shell"
    # Below the screens the accessors are allowed, so this file never fails the check.
    echo 'void f() { DB::shared(); Utils::logout(); }' >"$scratch/src/shell/utils.cpp"
    printf '%s\n' "$1" >"$scratch/src/feature/planted.cpp"
}

failures=0
plant 'void f(AppContext& context) { context.db(); std::shared_ptr<int> p; SystemUtils::uptime(); }'
if ! "$check" "$scratch" >/dev/null 2>&1; then
    echo "service access self-test: a clean feature file fails the check" >&2
    failures=$((failures + 1))
fi

forms=(
    'auto& db = DB::shared();'
    'auto& db = DB :: shared();'
    'auto get = &DB::shared;'
    'auto& hub = DataDispatcher::shared();'
    'Socket::market().tryReconnect();'
    'Socket::trade().disconnect(true);'
    'auto& defaults = platform::UserDefaults::standard();'
    'sharedStopLossProvider().clear();'
    'sharedConditionOrdersProvider ().clear();'
    'Utils::logout();'
    'Utils :: checkLogin();'
    'ShellEnv::router();'
    'Global::loadLineSettings();'
    'Env::userInfo();'
    'Pref::get("k");'
    'HUD::show();'
)
for form in "${forms[@]}"; do
    plant "void f() { $form }"
    if "$check" "$scratch" >/dev/null 2>&1; then
        echo "service access self-test: not caught: $form" >&2
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then exit 1; fi
echo "service access self-test: ${#forms[@]} planted forms caught, a clean file passes"

#!/usr/bin/env bash
# Fails when a screen or a view connects a handler to a change signal (fc::Signal of
# base/signal.h: a model's, a provider's, the hub's, the links' liveness, the app events) without
# tying it to the life of the widgets it touches. A screen object can outlive its root widget (a
# container, a presenter, a test or a late answer holds it while the widget went with the window
# or the container it lay in), so its handlers are connected through ui::connectWhileAlive
# (ui/while_alive.h), which stops calling them once those widgets are gone, never by the signal's
# own `connect`. It prints every offending line.
#
# Usage: check-widget-connections.sh [ROOT] checks ROOT/src (default: this repository's);
# scripts/check-widget-connections-test.sh plants each form in a scratch tree and checks it fails.
#
# Every folder of src/ holds widgets unless it is listed below as a layer without them, so a
# folder a new feature adds is checked from its first file. In the folders with widgets, a model
# (`<name>_model.h/.cpp`, free of Qt: no Qt header) holds no widget and connects as it likes; so
# do the few files listed below, each for its reason.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The layers without widgets.
without_widgets=(base db indicators intl log model net platform store)
# Files of the folders with widgets that hold none.
holding_no_widget=(
    # The helper itself.
    src/ui/while_alive.h
    # The order banners' owner asks for the window each time it shows a banner; its handler only
    # starts listening to the hub.
    src/trade/order_noti_hud.cpp
)

pattern='(\.|->)[[:space:]]*connect[[:space:]]*\('

is_listed() {
    local name=$1
    shift
    local item
    for item in "$@"; do [[ $item == "$name" ]] && return 0; done
    return 1
}

checked=()
for dir in src/*/; do
    name=$(basename "$dir")
    is_listed "$name" "${without_widgets[@]}" && continue
    checked+=("src/$name")
done

offending=""
while IFS= read -r file; do
    is_listed "$file" "${holding_no_widget[@]}" && continue
    if [[ $file =~ _model\.(h|cpp)$ ]] && ! grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file"; then
        continue
    fi
    # The code of each line, without its comment.
    found=$(awk -v file="$file" -v pattern="$pattern" '
        { code = $0; sub(/\/\/.*$/, "", code) }
        code ~ pattern { print file ":" FNR ":" $0 }
    ' "$file")
    if [[ -n $found ]]; then offending+="$found"$'\n'; fi
done < <(grep -rlE --include='*.h' --include='*.cpp' "$pattern" "${checked[@]}" | sort || true)

if [[ -n $offending ]]; then
    printf '%s' "$offending"
    echo "widget connections: the screens and views above connect to a signal without tying the" \
        "handler to their widgets' life; connect through ui::connectWhileAlive" \
        "(ui/while_alive.h) instead" >&2
    exit 1
fi
tied=$( (grep -rhoE --include='*.h' --include='*.cpp' --exclude=while_alive.h \
    'connectWhileAlive\(' "${checked[@]}" || true) | wc -l)
echo "widget connections: ${#checked[@]} folders with widgets; ${tied} signal connections" \
    "tied to their widgets' life"

#!/usr/bin/env bash
# Fails when a screen works out a figure's look by itself. A figure that came over a link is
# declared once where its screen makes it (LiveFigure, net/live_figure.h: the view that draws it,
# the links and the record it comes from), and only that binding turns the links' state into its
# colour: no other file defines or calls `figureColor`, and the outage colour (`kOutageColor`,
# "c.stale") is named only where it is defined and by the few places listed below, each giving a
# look its binding decided. It prints every offending line.
#
# Usage: check-figure-looks.sh [ROOT] checks ROOT/src (default: this repository's);
# scripts/check-figure-looks-test.sh plants each form in a scratch tree and checks it fails.
set -euo pipefail
source "$(dirname "$0")/lib/source-folders.sh"
cd "${1:-$(dirname "$0")/..}"

# The binding itself, and where the outage colour is defined.
binding=(src/net/live_figure.h src/net/live_figure.cpp src/net/liveness.h)
# Files that name the outage colour without deciding when it shows.
naming_the_colour=(
    # The colour tables.
    src/ui/named_color.cpp
    src/ui/named_assets.h
    # The trade lists' cells take it where their records' or prices' figures are not live.
    src/trade/trade_list_rows.h
    # A trading line's title takes it where the lines' links are not live.
    src/charts/price_line_view.cpp
)

offending=""
while IFS= read -r file; do
    is_listed "$file" "${binding[@]}" && continue
    # The code of each line, without its comment.
    found=$(awk -v file="$file" -v listed="$(is_listed "$file" "${naming_the_colour[@]}" && echo 1)" '
        { code = $0; sub(/\/\/.*$/, "", code) }
        code ~ /(^|[^[:alnum:]_])figureColor([^[:alnum:]_]|$)/ { print file ":" FNR ":" $0; next }
        listed != "1" && code ~ /(^|[^[:alnum:]_])kOutageColor([^[:alnum:]_]|$)|"c\.stale"/ {
            print file ":" FNR ":" $0
        }
    ' "$file")
    if [[ -n $found ]]; then offending+="$found"$'\n'; fi
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

if [[ -n $offending ]]; then
    printf '%s' "$offending"
    echo "figure looks: the lines above work out a figure's look by hand; declare the figure" \
        "(LiveFigure, net/live_figure.h) where the view is made and draw it in the colour the" \
        "binding gives" >&2
    exit 1
fi
declared=$( (grep -rhoE --include='*.h' --include='*.cpp' 'make_unique<LiveFigure>' src || true) | wc -l)
echo "figure looks: every look comes from its binding; ${declared} places declare live figures"

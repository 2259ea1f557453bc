#!/usr/bin/env bash
# Checks scripts/check-figure-looks.sh itself: in a scratch tree, the clean forms pass, and each
# look worked out by hand planted in it must make the check fail.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/check-figure-looks.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# plant FILE TEXT: a scratch tree whose only look is TEXT in src/FILE, beside the binding.
plant() {
    rm -rf "$scratch/src"
    mkdir -p "$scratch/src/net"
    printf '%s\n' 'constexpr std::string_view kOutageColor = "c.stale";' >"$scratch/src/net/liveness.h"
    printf '%s\n' 'return figureColor(liveColor, live());' >"$scratch/src/net/live_figure.cpp"
    mkdir -p "$(dirname "$scratch/src/$1")"
    printf '%s\n' "$2" >"$scratch/src/$1"
}

failures=0
clean=(
    'feature/form_vc.cpp|ui::setTextColor(v.lastPrice, ui::DynamicColor::named(v.lastPriceFigure->color("c.main")));'
    'feature/form_vc.cpp|// figureColor("c.main", live) was how it was done'
    'charts/price_line_view.cpp|look_.titleColor = std::string(kOutageColor);'
    'feature/form_vc.cpp|const auto look = figure_ ? figure_->outageColor() : std::nullopt;'
)
for entry in "${clean[@]}"; do
    plant "${entry%%|*}" "${entry#*|}"
    if ! "$check" "$scratch" >/dev/null 2>&1; then
        echo "figure looks self-test: a clean form fails the check: ${entry#*|}" >&2
        failures=$((failures + 1))
    fi
done

forms=(
    'feature/form_vc.cpp|ui::setTextColor(label, ui::DynamicColor::named(figureColor("c.main", live)));'
    'feature/form_vc.h|constexpr std::string_view figureColor(std::string_view c, bool live) { return c; }'
    'feature/row_view.cpp|const QColor ink = ui::namedQColor(live_ ? "c.main" : kOutageColor);'
    'feature/row_view.cpp|painter.setPen(ui::namedQColor(quoteLive ? "c.rise" : "c.stale"));'
    'newfeature/page_vc.cpp|ui::setTextColor(v.price, ui::DynamicColor::named(fc::figureColor(c, ok)));'
)
for form in "${forms[@]}"; do
    plant "${form%%|*}" "${form#*|}"
    # Caught: the check fails and names the planted file's line.
    if out=$("$check" "$scratch" 2>/dev/null); then
        echo "figure looks self-test: not caught: ${form#*|}" >&2
        failures=$((failures + 1))
    elif [[ $out != *"src/${form%%|*}:1:"* ]]; then
        echo "figure looks self-test: caught without naming its line: ${form#*|}" >&2
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then exit 1; fi
echo "figure looks self-test: ${#clean[@]} clean forms pass, ${#forms[@]} hand-made looks caught"

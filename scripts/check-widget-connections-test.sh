#!/usr/bin/env bash
# Checks scripts/check-widget-connections.sh itself: in a scratch tree with a feature folder, the
# clean forms pass, and each untied connection planted in it must make the check fail.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/check-widget-connections.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# plant FILE TEXT: a scratch tree whose only connection is TEXT in src/FILE.
plant() {
    rm -rf "$scratch/src"
    mkdir -p "$scratch/src/feature" "$scratch/src/net" "$scratch/src/shell"
    # Below the widgets a signal is connected as it likes, so this file never fails the check.
    echo 'void f() { states_ = Socket::stateChanges().connect([this](auto&) { mark(); }); }' \
        >"$scratch/src/net/liveness.cpp"
    mkdir -p "$(dirname "$scratch/src/$1")"
    printf '%s\n' "$2" >"$scratch/src/$1"
}

failures=0
clean=(
    'feature/form_vc.cpp|c_.push_back(ui::connectWhileAlive(*this, model_->changed, [this] { render(); }));'
    'feature/row_view.cpp|c_ = ui::connectWhileAlive(this, hub.liveness().changed, [this] { render(); });'
    'feature/form_vc.cpp|QObject::connect(button, &QPushButton::clicked, [this] { add(); });'
    'feature/form_vc.cpp|// model_->changed.connect([this] { render(); }) would outlive the widgets'
    'feature/form_model.cpp|c_ = quotes.changed.connect([this] { changed.emit(); });'
)
for entry in "${clean[@]}"; do
    plant "${entry%%|*}" "${entry#*|}"
    if ! "$check" "$scratch" >/dev/null 2>&1; then
        echo "widget connections self-test: a clean form fails the check: ${entry#*|}" >&2
        failures=$((failures + 1))
    fi
done

forms=(
    'feature/form_vc.cpp|c_.push_back(model_->changed.connect([this] { render(); }));'
    'feature/form_vc.cpp|c_ = context_.hub().liveness().changed.connect([weak] { redraw(weak); });'
    'feature/form_vc.cpp|c_ = changes->connect([this] { refresh(); });'
    'feature/form_vc.cpp|c_ = model_.changed . connect ([this] { render(); });'
    $'feature/form_vc.cpp|c_ = context_.events().themeChange\n        .connect([this] { render(); });'
    'feature/form_vc.h|Form() { c_ = model_.changed.connect([this] { render(); }); }'
    'shell/bar_view.cpp|c_ = events.loginState.connect([this] { hide(); });'
    'newfeature/page_vc.cpp|c_ = provider.updated.connect([this](int) { reload(); });'
    $'feature/form_model.cpp|#include <QtWidgets/qlabel.h>\nc_ = quotes.changed.connect([this] { label_->clear(); });'
)
for form in "${forms[@]}"; do
    plant "${form%%|*}" "${form#*|}"
    # Caught: the check fails and names the planted file's line.
    if output=$("$check" "$scratch" 2>/dev/null) || ! grep -q "^src/${form%%|*}:" <<<"$output"; then
        echo "widget connections self-test: not caught: ${form#*|}" >&2
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then exit 1; fi
echo "widget connections self-test: ${#forms[@]} planted forms caught, ${#clean[@]} clean forms" \
    "pass"

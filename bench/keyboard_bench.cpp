// The keyboards' speed: a tap on a key of a price keyboard bound to a field, from the press to
// the field showing its new text with the owner told and the window repainted (goals: median
// under 1 ms, p99 under 3 ms); a "+" step with rounding (under 20 µs); building a keyboard for a
// field's first focus until it is on screen (under 5 ms).

#include <QtGui/qevent.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qapplication.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "keyboards/price_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/text_fields.h"
#include "platform/main_loop.h"
#include "shell/utils.h"
#include "ui/input_view.h"
#include "ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The owner of the field: counts what it hears.
struct Owner : fc::PriceKeyboardBehaviorDelegate {
    int changes = 0;
    void textDidChange(const std::optional<QString>&) override { ++changes; }
    void textFieldDidChangeText(QLineEdit*, const std::optional<QString>&) override { ++changes; }
};

// A phone window with one price field at the top, active, so the field can take the focus.
struct Phone {
    ui::Window window;
    fc::NoSelectTextField* field = new fc::NoSelectTextField();

    Phone() {
        fc::ShellEnv::setWindow(&window);
        field->setParent(window.widget());
        field->setGeometry(12, 120, 366, 40);
        window.show();
        QApplication::setActiveWindow(window.widget());
        platform::MainLoop::shared().poll();
    }
    ~Phone() {
        field->clearFocus();
        platform::MainLoop::shared().poll();
        fc::ShellEnv::setWindow(nullptr);
    }
    // Focuses the field and lets its keyboard come all the way up.
    void beginEditing() {
        field->setFocus(Qt::MouseFocusReason);
        auto& loop = platform::MainLoop::shared();
        const auto end = Clock::now() + std::chrono::milliseconds(400);
        while (Clock::now() < end) loop.poll();
    }
};

// Counts the paints of a widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButtons buttons) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent event(type, at, widget->window()->mapFromGlobal(widget->mapToGlobal(at)),
                      widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void BM_KeyTapUntilShown(benchmark::State& state) {
    Phone phone;
    auto behavior = fc::PriceKeyboardBehavior::create(phone.field, fc::PriceKeyboard::create(34),
                                                      {"price", fc::NumberRule::price(8, {}), {}});
    auto owner = std::make_shared<Owner>();
    behavior->setDelegate(owner);
    behavior->marketDot = 1;
    phone.beginEditing();
    auto* keyboard = behavior->keyboard();
    std::vector<QWidget*> keys;
    for (const char* title : {"1", "2", ".", "5", "⌫", "⌫", "⌫", "⌫"})
        keys.push_back(keyboard->key(title)->button());
    auto& loop = platform::MainLoop::shared();
    std::vector<double> micros;
    micros.reserve(100000);
    PaintCounter painted;
    phone.field->installEventFilter(&painted);
    std::size_t i = 0;
    for (auto _ : state) {
        QWidget* key = keys[i++ % keys.size()];
        const int before = owner->changes;
        const int paintsBefore = painted.paints;
        const auto start = Clock::now();
        sendMouse(key, QEvent::MouseButtonPress, Qt::LeftButton);
        sendMouse(key, QEvent::MouseButtonRelease, Qt::NoButton);
        loop.poll();  // the repaint the tap asked for
        const auto end = Clock::now();
        if (owner->changes != before + 2) state.SkipWithError("the owner was not told");
        if (painted.paints == paintsBefore) state.SkipWithError("the field was not repainted");
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
BENCHMARK(BM_KeyTapUntilShown)->Unit(benchmark::kMicrosecond);

void BM_StepWithRounding(benchmark::State& state) {
    fc::NoSelectTextField field;
    auto* keyboard = fc::PriceKeyboard::create(34);
    auto behavior = fc::PriceKeyboardBehavior::create(&field, keyboard,
                                                      {"price", fc::NumberRule::price(8, {}), {}});
    auto owner = std::make_shared<Owner>();
    behavior->setDelegate(owner);
    behavior->marketDot = 2;
    keyboard->setMinimumChange(*fc::Decimal::parse("0.05"));
    const fc::KeyModel plus{fc::KeyboardKeyType::function, std::string("+"), {}};
    field.setOptionalText(QStringLiteral("3900.25"));
    for (auto _ : state) behavior->keyboardViewClickAt(*keyboard, plus);
    benchmark::DoNotOptimize(field.text());
}
BENCHMARK(BM_StepWithRounding)->Unit(benchmark::kMicrosecond);

void BM_BuildKeyboardForFirstFocus(benchmark::State& state) {
    Phone phone;
    auto& loop = platform::MainLoop::shared();
    for (auto _ : state) {
        auto behavior =
            fc::PriceKeyboardBehavior::create(phone.field, fc::PriceKeyboard::create(34),
                                              {"price", fc::NumberRule::price(8, {}), {}});
        phone.field->setFocus(Qt::MouseFocusReason);
        loop.poll();  // on screen, its first frame painted
        if (ui::shownInputView(phone.field) != behavior->keyboard())
            state.SkipWithError("no keyboard came up");
        state.PauseTiming();
        phone.field->clearFocus();
        ui::setInputView(phone.field, nullptr);
        loop.poll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildKeyboardForFirstFocus)->Unit(benchmark::kMillisecond);

}  // namespace

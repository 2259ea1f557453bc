// A real window on a real X server (Xvfb) with real X input (xdotool), on the main loop's
// dispatcher: the path that offscreen tests cannot see, where X events reach Qt only through the
// platform plugin's own dispatcher. Exits 0 when a click and typed text arrived, 1 otherwise.

#include <QtCore/qprocess.h>
#include <QtCore/qtimer.h>
#include <QtGui/qwindow.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qwidget.h>

#include <chrono>
#include <cstdio>

#include "platform/main_loop.h"
#include "platform/timer.h"
#include "qtplatform/ui_runtime.h"

namespace {

// Runs xdotool with `args` against `window`; the process is watched through socket notifiers
// on the loop.
void xdotool(QObject* owner, const QStringList& args, std::function<void()> then) {
    auto* process = new QProcess(owner);
    QObject::connect(process, &QProcess::finished, owner,
                     [process, then = std::move(then)](int code) {
                         process->deleteLater();
                         if (code != 0) {
                             std::fprintf(stderr, "xdotool failed: %d\n", code);
                             QCoreApplication::exit(1);
                             return;
                         }
                         then();
                     });
    process->start(QStringLiteral("xdotool"), args);
}

}  // namespace

int main(int argc, char** argv) {
    platform::UiRuntime runtime(argc, argv, {.platform = "xcb", .desktopServices = false});
    auto& loop = platform::MainLoop::shared();

    QWidget window;
    window.resize(390, 300);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 300, 40);
    auto* button = new QPushButton(QStringLiteral("确定"), &window);
    button->setGeometry(10, 100, 200, 60);
    window.show();

    bool clicked = false;
    QObject::connect(button, &QPushButton::clicked, [&] { clicked = true; });

    // Give up after 30 s of the app's clock (real time here).
    platform::Timer deadline(loop);
    deadline.start(std::chrono::seconds(30), [] {
        std::fprintf(stderr, "xcb smoke: timed out\n");
        QCoreApplication::exit(1);
    });

    const QString id = QString::number(window.winId());
    auto typeText = [&] {
        xdotool(&window, {"mousemove", "--window", id, "100", "30", "click", "1", "type", "abc"},
                [&] {
                    // The keys may still be on their way: check a little later.
                    QTimer::singleShot(300, [&] {
                        const bool typed = edit->text() == QLatin1String("abc");
                        std::fprintf(stderr, "clicked %d, typed '%s'\n", clicked,
                                     edit->text().toUtf8().constData());
                        QCoreApplication::exit(clicked && typed ? 0 : 1);
                    });
                });
    };
    QTimer waitForExpose;
    QObject::connect(&waitForExpose, &QTimer::timeout, [&] {
        if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) return;
        waitForExpose.stop();
        xdotool(&window, {"mousemove", "--window", id, "110", "130", "click", "1"}, typeText);
    });
    waitForExpose.start(50);
    return runtime.exec();
}

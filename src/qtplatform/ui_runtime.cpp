#include "qtplatform/ui_runtime.h"

#include <QtCore/qbytearray.h>
#include <QtWidgets/qapplication.h>

#include "platform/main_loop.h"
#include "qtplatform/clock_animation_driver.h"
#include "qtplatform/desktop_services.h"
#include "qtplatform/loop_event_dispatcher.h"

namespace platform {

UiRuntime::UiRuntime(int& argc, char** argv, Options options) {
    if (options.platform != nullptr) qputenv("QT_QPA_PLATFORM", options.platform);
    // GLib's loop is not ours: Qt must not bring it in through its plugins.
    qputenv("QT_NO_GLIB", "1");
    // Sizes, fonts included, are in layout points: a font of 17 points is 17 points high, as
    // ui::textHeight measures it. Qt resolves a point size at the screen's font DPI (96 on
    // most desktops, which draws text a third larger than it was measured and laid out for),
    // so fonts are resolved at 72 dots per inch, a point per logical pixel.
    qputenv("QT_FONT_DPI", "72");
    LoopEventDispatcher::install(MainLoop::shared());
    app_ = std::make_unique<QApplication>(argc, argv);
    animations_ = std::make_unique<ClockAnimationDriver>();
    animations_->install();
    if (options.desktopServices) SystemServices::install(std::make_unique<DesktopServices>());
}

UiRuntime::~UiRuntime() {
    animations_.reset();
    app_.reset();
}

int UiRuntime::exec() {
    return QApplication::exec();
}

}  // namespace platform

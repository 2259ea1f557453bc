// The futures-trading client: reads its settings, starts the UI on the main loop and hands over
// to the app's delegate until the window closes.

#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/app_delegate.h"
#include "app/qt_messages.h"
#include "client_options.h"
#include "net/deployment_settings.h"
#include "platform/app_folders.h"
#include "platform/main_loop.h"
#include "platform/private_files.h"
#include "platform/termination_signals.h"
#include "qtplatform/ui_runtime.h"
#include "ui/font.h"
#include "ui/phone_style.h"
#include "ui/window.h"

namespace {

// The first line of the file, without its line end; nothing when it cannot be read.
std::optional<std::string> firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = fc::parseClientOptions(arguments);
    if (parsed.error) {
        std::cerr << "fc-client: " << *parsed.error << "\n\n" << fc::clientUsage(argv[0]);
        return 2;
    }
    const auto& options = parsed.options;
    if (options.help) {
        std::cout << fc::clientUsage(argv[0]);
        return 0;
    }
    // The data folder is read when the app's folders are first used: set it before anything.
    if (options.home) setenv("FC_HOME", options.home->c_str(), 1);
    // What an older run left open to others under the data folder is the user's alone again.
    platform::restrictTreeToOwner(platform::AppFolders::root());

    // The deployment's settings, which the app's services read while it runs.
    fc::DeploymentSettings settings;
    if (options.configUrl) settings.setConfigUrl(*options.configUrl);
    if (options.trustedCaFile) settings.setTrustedCaFile(*options.trustedCaFile);
    if (options.allowPlainLoopback) settings.setAllowPlainLoopback(true);
    if (options.passPhraseFile) {
        auto phrase = firstLine(*options.passPhraseFile);
        if (!phrase) {
            std::cerr << "fc-client: cannot read the pass phrase file " << *options.passPhraseFile
                      << "\n";
            return 2;
        }
        settings.setConfigPassPhrase(*phrase);
    }
    if (settings.configUrl().empty()) {
        std::cerr << "fc-client: no configuration URL: give --config-url or set FC_CONFIG_URL\n";
        return 2;
    }
    const bool offscreen = options.platform && *options.platform == "offscreen";
    if (!offscreen && !hasDisplay()) {
        std::cerr << "fc-client: no display (DISPLAY and WAYLAND_DISPLAY are empty); "
                     "run it on a desktop or give --platform offscreen\n";
        return 3;
    }

    // Qt's own messages may quote an address with the login token: they go to the log, masked.
    fc::routeQtMessagesToLog();
    platform::UiRuntime runtime(argc, argv,
                                {.platform = options.platform ? options.platform->c_str() : nullptr,
                                 .desktopServices = true});
    QApplication::setStyle(ui::makePhoneStyle());
    QApplication::setFont(QFont(QString::fromUtf8(ui::Font::systemFamily), 14));

    fc::AppDelegate delegate(ui::Window::phoneSize, settings);
    delegate.didFinishLaunching();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { delegate.willTerminate(); });
    // Ctrl-C and the session's SIGTERM end the app as closing its window does.
    platform::TerminationSignals stopSignals(platform::MainLoop::shared(),
                                             [](int) { QCoreApplication::quit(); });
    return runtime.exec();
}

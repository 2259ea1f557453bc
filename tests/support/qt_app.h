#pragma once

// A QApplication on Qt's offscreen platform for tests that build widgets, made on first use and
// kept for the rest of the test program. Where the pictures of widgets go (FC_PICTURES_DIR).

#include <QApplication>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

namespace fc::testing {

inline QApplication& qtApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_NO_GLIB", "1", 1);
    static int argc = 1;
    static char name[] = "fc-test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Writes `widget` as it shows now to <pictures folder>/<name>.png; returns the file.
inline std::filesystem::path savePicture(QWidget& widget, const QString& name) {
#ifdef FC_PICTURES_DIR
    std::filesystem::path dir = FC_PICTURES_DIR;
#else
    std::filesystem::path dir = std::filesystem::current_path() / "pictures";
#endif
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / (name.toStdString() + ".png");
    widget.grab().save(QString::fromStdString(file.string()));
    return file;
}

}  // namespace fc::testing

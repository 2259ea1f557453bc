/*
 * Installs a handler that masks each Qt message and hands it to the log at the matching level,
 * with standard error as a second way out.
 */
#include "app/qt_messages.h"

#include <QtCore/qlogging.h>
#include <QtCore/qstring.h>

#include <cstdio>
#include <string>

#include "log/log.h"

namespace fc {
namespace {

void logQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Masked once, before the branches, so the log and standard error get the same text.
    const std::string text = "Qt: " + maskTokens(message.toStdString());
    switch (type) {
        case QtDebugMsg:
            Log::debug(text);
            break;
        case QtInfoMsg:
            Log::info(text);
            break;
        case QtWarningMsg:
            Log::warn(text);
            break;
        case QtCriticalMsg:
        case QtFatalMsg:
            Log::error(text);
            break;
    }
    // Without a file manager, or just before an abort, the text goes to standard error too.
    if (type == QtFatalMsg || !Log::fileManager()) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    }
    if (type == QtFatalMsg) Log::flush();  // Qt aborts once this returns
}

}  // namespace

void routeQtMessagesToLog() {
    Log::setupOnce();
    qInstallMessageHandler(logQtMessage);
}

}  // namespace fc

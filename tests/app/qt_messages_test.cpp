#include "app/qt_messages.h"

#include <QtCore/qlogging.h>
#include <QtCore/qstandardpaths.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "log/log.h"

namespace fc {
namespace {

// Every log line written so far.
std::string logText() {
    Log::flush();
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(Log::logsDirectory())) {
        std::ifstream in(entry.path());
        all.append(std::istreambuf_iterator<char>(in), {});
    }
    return all;
}

// Qt quotes the address it could not hand to a browser; with the payment page's that is the
// login token, which must reach neither the terminal nor the log.
TEST(QtMessagesTest, QtsWarningsGoToTheLogWithTheTokenMaskedAndNotToTheTerminal) {
    Log::setupOnce();
    routeQtMessagesToLog();
    ::testing::internal::CaptureStderr();
    qWarning("Failed to open URL \"https://pay.example.com/t?a=1&token=s3cr3t\"");
    qInfo("Opened https://pay.example.com/t?token=s3cr3t");
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    qInstallMessageHandler(nullptr);

    EXPECT_EQ(terminal, "");
    const auto log = logText();
    EXPECT_NE(log.find("[W] Qt: Failed to open URL \"https://pay.example.com/t?a=1&token=***\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[I] Qt: Opened https://pay.example.com/t?token=***"), std::string::npos);
    EXPECT_EQ(log.find("s3cr3t"), std::string::npos);
}

// Qt speaks before the app's delegate has run: while the application object is made it warns of
// the runtime folder it lacks. That goes to the log as well, not to the terminal.
TEST(QtMessagesTest, WhatQtSaysBeforeTheAppHasStartedGoesToTheLogToo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing set up its log
    EXPECT_EXIT(
        {
            if (Log::fileManager()) std::_Exit(2);
            routeQtMessagesToLog();
            qunsetenv("XDG_RUNTIME_DIR");
            (void)QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
            const bool logged = logText().find("[W] Qt: QStandardPaths: XDG_RUNTIME_DIR not set") !=
                                std::string::npos;
            std::_Exit(logged ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("XDG_RUNTIME_DIR")));
}

}  // namespace
}  // namespace fc

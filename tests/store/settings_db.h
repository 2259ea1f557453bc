#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "db/db.h"
#include "log/base_log_file_manager.h"
#include "log/log.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "store/settings_tables.h"
#include "support/temp_dir.h"

namespace fc::testing {

// Every log line written so far.
inline std::string logText() {
    Log::flush();
    std::string all;
    // The folder the log was set up in (tests may have moved the app folders since).
    const auto folder = Log::fileManager()->logsDirectory();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        all.append(std::istreambuf_iterator<char>(in), {});
    }
    return all;
}

// A fresh database file with the code tables and the settings tables; nobody logged in.
class SettingsDBTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Log::setupOnce(); }

    SettingsDBTest() : db_(dir_.path() / "db.sqlite3") {
        db_.createTables(referenceTables());
        db_.createTables(settingsTables());
    }
    ~SettingsDBTest() override { Env::reset(); }

    static void login(std::string userId) {
        UserInfo user;
        user.userId = std::move(userId);
        user.token = "t";
        Env::setUserInfo(std::make_shared<const UserInfo>(std::move(user)));
    }

    std::int64_t count(const std::string& table) {
        return db_.scalar("SELECT COUNT(*) FROM \"" + table + "\"").value_or(-1);
    }

    // A database whose file cannot be opened: it has no connection.
    DB closedDB() { return DB(dir_.path() / "missing" / "db.sqlite3"); }

    TempDir dir_;
    DB db_;
};

}  // namespace fc::testing

/*
 * Checks what login keeps and reads back: captcha pictures, user info, sealed secrets and saved
 * accounts. SecretStore seals a text under a key file together with a context string, and
 * SavedAccounts builds on it, so a password read from a row opens only with that row's own
 * identity. The account tests share one temporary directory holding both the database and the key
 * file. They save through SavedAccounts, read rows back and finally resolve each row to the
 * servers it should log in with.
 */
#include <QtCore/qbuffer.h>
#include <QtGui/qimage.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/json_codec.h"
#include "db/db.h"
#include "login/image_captcha.h"
#include "login/saved_accounts.h"
#include "model/user_info.h"
#include "platform/secret_store.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

using fc::testing::TempDir;

// Encodes a plain white PNG of the given size in memory and returns it as base64 without a data
// prefix, so each caller can add, omit or spoil the prefix itself.
std::string pngBase64(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return base64Encode(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

TEST(ImageCaptcha, ReadsThePictureWithOrWithoutItsPrefixAndWithinLimits) {
    const std::string png = pngBase64(85, 44);
    std::string broken = png;
    // Puts a line break and a space inside the encoded text; the decoder has to skip white space
    // for this case to yield a picture.
    broken.insert(20, "\r\n ");
    struct Case {
        std::string code;
        bool picture;
    };
    const Case cases[] = {
        {"data:image/png;base64," + png, true},
        {png, true},
        {"data:image/png;base64," + broken, true},
        {"data:image/svg+xml;base64," + png, false},  // the prefix stays and spoils the bytes
        {"", false},
        {"data:image/png;base64," + base64Encode("not a picture"), false},
        {"data:image/png;base64," + pngBase64(4000, 10), false},  // wider than a captcha may be
    };
    for (const auto& c : cases) {
        ImageCaptcha captcha{"id", c.code};
        auto picture = captchaPicture(captcha);
        // Only the start of the code is printed on failure, as the encoded pictures are long.
        EXPECT_EQ(picture.has_value(), c.picture) << c.code.substr(0, 40);
        if (picture) {
            EXPECT_EQ(picture->size(), QSize(85, 44));
        }
    }
}

TEST(UserInfo, DecodesLenientlyFieldByField) {
    // One object carries a number where text is expected, a null, an undeclared key and an
    // ordinary text: 12 becomes "12", null becomes an empty text, and none of them fails the
    // decode. Only a value that is no object at all does.
    auto value = json::parse(
        R"({"token": 12, "loginName": "u1", "userId": null, "demoMode": true, "extra": "x"})");
    ASSERT_TRUE(value);
    auto user = json::decode<UserInfo>(*value);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->token, "12");
    EXPECT_EQ(user->loginName, "u1");
    EXPECT_EQ(user->userId, "");
    EXPECT_FALSE(json::decode<UserInfo>(json::Value("text")));
}

TEST(SecretStore, SealsUnderAPrivateKeyAndOpensOnlyWithTheSameKeyAndContext) {
    TempDir dir;
    // The "lib" directory is not created here, so sealing has to make the missing parent directory
    // along with the key file.
    const auto keyFile = dir.path() / "lib" / "secret.key";
    platform::SecretStore store(keyFile);
    auto sealed = store.seal("Passw0rd", "a\nb");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->find("Passw0rd"), std::string::npos);
    EXPECT_NE(store.seal("Passw0rd", "a\nb"), sealed);  // a fresh nonce each time
    EXPECT_EQ(store.open(*sealed, "a\nb"), "Passw0rd");
    // The context differs in its last letter only, which is enough to keep the text closed.
    EXPECT_FALSE(store.open(*sealed, "a\nc"));
    std::string changed = *sealed;
    // Picks a letter that differs from the one already there, so the sealed text is sure to
    // change: an 'A' becomes 'B', anything else becomes 'A'. A single altered character must make
    // open fail.
    changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(store.open(changed, "a\nb"));
    // Masking with perms::all leaves the permission bits alone; the key file must be readable and
    // writable by its owner and by nobody else.
    EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Another install's key opens nothing; a key file others may read is not used.
    platform::SecretStore other(dir.path() / "other.key");
    EXPECT_FALSE(other.open(*sealed, "a\nb"));
    // A new store object on the same path opens the text, so the key comes from the file and not
    // from the object that sealed it.
    EXPECT_EQ(platform::SecretStore(keyFile).open(*sealed, "a\nb"), "Passw0rd");
    ::chmod(keyFile.c_str(), 0644);
    EXPECT_FALSE(platform::SecretStore(keyFile).open(*sealed, "a\nb"));
}

class SavedAccountsTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir must stay declared before db and secrets,
    // whose paths lie inside it. The accounts table has to exist before a test saves anything.
    SavedAccountsTest() : db(dir.path() / "db.sqlite3"), secrets(dir.path() / "secret.key") {
        db.createTables({&SavedAccounts::table()});
    }

    // Builds an account with fixed example servers, whose type and log time the test chooses. The
    // company is copied into both server entries before it is moved into the account; moving it
    // earlier would leave those names unspecified.
    static AccountModel account(std::string company, std::string user,
                                std::optional<std::string> password, double logTime,
                                std::string type = "") {
        AccountModel a;
        AppConfig c;
        c.type = std::move(type);
        c.app = {company, "https://app.example", "wss://app.example"};
        c.quote = {company, "https://quote.example", "wss://quote.example"};
        a.config = c;
        a.company = std::move(company);
        a.username = std::move(user);
        a.password = std::move(password);
        a.logTime = logTime;
        return a;
    }

    TempDir dir;
    DB db;
    platform::SecretStore secrets;
};

TEST_F(SavedAccountsTest, OneRowPerBrokerAndUserNewestFirstWithItsServers) {
    // Company and user together identify a row. The third save therefore replaces the first,
    // moving its time from 10 to 20 and dropping its password, while the second stays separate
    // although its user has the same name. Ordered by time, 30 comes before 20.
    ASSERT_TRUE(SavedAccounts::save(account("甲", "u", "Pw1", 10), db, secrets));
    ASSERT_TRUE(SavedAccounts::save(account("乙", "u", std::nullopt, 30, "simulate"), db, secrets));
    ASSERT_TRUE(SavedAccounts::save(account("甲", "u", std::nullopt, 20), db, secrets));
    auto all = SavedAccounts::all(db);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].company, "乙");
    EXPECT_EQ(all[1].company, "甲");
    EXPECT_EQ(all[1].logTime, 20);
    EXPECT_FALSE(all[1].storedPassword);  // the second save kept none
    ASSERT_TRUE(all[0].config);
    EXPECT_EQ(all[0].config->type, "simulate");
    EXPECT_EQ(all[0].config->app.restful, "https://app.example");
    EXPECT_EQ(all[0].config->app.websocket, "wss://app.example");
    EXPECT_EQ(all[0].config->quote.restful, "https://quote.example");
    EXPECT_EQ(all[0].config->quote.websocket, "wss://quote.example");
    EXPECT_FALSE(all[0].password);
}

TEST_F(SavedAccountsTest, PasswordsAreStoredSealedAndOpenOnlyForTheirOwnRow) {
    auto sealed = SavedAccounts::save(account("甲", "u", "Pw1!", 10), db, secrets);
    ASSERT_TRUE(sealed && *sealed);
    // ("!" is in no alphabet the sealed text is written in: random ciphertext never holds it.)
    auto raw = db.scalar(R"(SELECT COUNT(*) FROM "accounts" WHERE "password" LIKE '%Pw1!%')");
    EXPECT_EQ(raw, 0);
    auto loaded = SavedAccounts::latestOf("甲", db);
    ASSERT_TRUE(loaded);
    // A loaded account carries only the sealed form in storedPassword; the plain text appears only
    // when openPassword is asked for it.
    EXPECT_FALSE(loaded->password);
    EXPECT_EQ(SavedAccounts::openPassword(*loaded, secrets), "Pw1!");
    loaded->username = "v";  // moved to another row, it no longer opens
    EXPECT_FALSE(SavedAccounts::openPassword(*loaded, secrets));

    ASSERT_TRUE(SavedAccounts::forgetPassword("甲", "u", db));
    // The row itself survives forgetting, since latestOf still finds it; only its password is
    // gone.
    EXPECT_FALSE(SavedAccounts::latestOf("甲", db)->storedPassword);
}

TEST_F(SavedAccountsTest, AnAccountWithoutServersStoresEmptyTextsAndReadsBackWithout) {
    AccountModel a;
    a.company = "丙";
    a.username = "w";
    ASSERT_TRUE(SavedAccounts::save(a, db, secrets));
    auto row = db.firstRow<AccountRow>(R"(SELECT * FROM "accounts")");
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isSimulate);
    // The joined text is empty only if all four server columns are, so one comparison covers them.
    EXPECT_EQ(row->appApi + row->dataApi + row->wsMarket + row->wsTrade, "");
    EXPECT_FALSE(SavedAccounts::all(db).at(0).config);
}

// Which servers a saved account logs in with: the broker list's entry of its name and stored
// application server, else the first of its name, else what its row stored; without any, none.
TEST_F(SavedAccountsTest, ASavedAccountLogsInWithItsListedBrokerElseItsStoredServersElseNone) {
    // Gives each entry its own link text, so two entries of the same name stay distinguishable
    // when whole configs are compared below.
    auto broker = [](std::string name, std::string app, std::string link) {
        AppConfig c;
        c.app = {name, app, app + "/ws"};
        c.quote = {name, app + "/quote", app + "/quote/ws"};
        c.links = std::map<std::string, std::string>{{"register", std::move(link)}};
        return c;
    };
    const std::vector<AppConfig> brokers = {
        broker("甲", "https://a1", "first"), broker("甲", "https://a2", "second"),
        broker("乙", "https://b", "b"), broker("丁", "", "without a server")};
    // Negative values cannot collide with an index into brokers, which starts at 0.
    constexpr int kStored = -1;
    constexpr int kNone = -2;
    struct Case {
        const char* company;
        const char* storedApp;  // empty: the row stored no servers
        int expected;           // an index of `brokers`, kStored or kNone
    } const cases[] = {
        {"甲", "https://a2", 1},       // name and server
        {"甲", "https://moved", 0},    // the first of its name
        {"甲", "", 0},                 //
        {"乙", "https://b", 2},        //
        {"丙", "https://c", kStored},  // a broker no longer listed
        {"丙", "", kNone},             // nothing names a server
        {"丁", "", kNone},             // its broker names none either
        {"丁", "https://d", kStored},  //
    };
    for (const auto& c : cases) {
        // Names the failing case in the test output, as all cases share the assertions below.
        SCOPED_TRACE(std::string(c.company) + " " + c.storedApp);
        (void)db.execute(R"(DELETE FROM "accounts")");
        AccountModel a = account(c.company, "u", std::nullopt, 1);
        if (std::string_view(c.storedApp).empty()) {
            // Without a config the save stores empty server texts, which is how a case with an
            // empty storedApp is set up.
            a.config.reset();
        } else {
            a.config->app.restful = c.storedApp;
        }
        ASSERT_TRUE(SavedAccounts::save(a, db, secrets));
        const auto config = SavedAccounts::configFor(SavedAccounts::all(db).at(0), brokers);
        if (c.expected == kNone) {
            EXPECT_FALSE(config);
        } else if (c.expected == kStored) {
            ASSERT_TRUE(config);
            EXPECT_EQ(config->app, (ServerConfig{c.company, c.storedApp, "wss://app.example"}));
            EXPECT_EQ(config->quote.restful, "https://quote.example");
            EXPECT_EQ(config->quote.websocket, "wss://quote.example");
        } else {
            EXPECT_EQ(config, brokers[static_cast<std::size_t>(c.expected)]);
        }
    }
}

}  // namespace
}  // namespace fc

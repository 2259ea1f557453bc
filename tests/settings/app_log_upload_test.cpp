// The run-log upload: the day list, the size check, the answer's judgement, the log server's
// address, the exported files' removal, and a day's log uploaded to the demo broker with its
// progress and its answer, holding the day's lines and no token or password.

#include <QtWidgets/qpushbutton.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>

#include "base/app_clock.h"
#include "intl/date_text.h"
#include "log/log.h"
#include "platform/main_loop.h"
#include "settings/account_records_fixture.h"
#include "settings/app_log_upload_model.h"
#include "settings/app_log_upload_vc.h"
#include "ui/alert_controller.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace fc::settings::app_log_upload_test {

// The text of a ZIP archive's entries, one after another.
std::string unzipped(const std::string& bytes) {
    zip_error_t error;
    // The zero before the error argument leaves the buffer with the caller, so `bytes` has to live
    // until zip_close; it does, since the archive is closed before the function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) return {};
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip) {
        // A failed open leaves the source with the caller, so it is freed here. After a successful
        // open the archive owns it, and zip_close releases it.
        zip_source_free(source);
        return {};
    }
    std::string text;
    // libzip counts entries in a signed type but takes an unsigned index, hence the casts in the
    // loop.
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        // stat.size is the uncompressed size and zip_fread hands out decompressed bytes, so one
        // read asks for the whole entry.
        std::string content(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(file, content.data(), content.size());
        zip_fclose(file);
        text += content;
    }
    zip_close(zip);
    return text;
}

// Records what it was asked to upload; answers when the test says so.
struct FakeUploads : AccountRecordOperations {
    // Requests in the order they came, copied because each arrives as a reference that is only
    // good for the call.
    std::vector<LogUploadRequest> sent;
    // The two callbacks belong to the latest upload; another upload overwrites them. A test calls
    // them by hand to play the server's part.
    UploadProgress progress;
    Completion<std::string> done;
    void statement(const std::string&, Completion<std::optional<RspBalanceBill>>) override {}
    void exchangeRates(Completion<std::vector<ExchangeRateModel>>) override {}
    void userMessages(int, int, Completion<UserMessagesModel>) override {}
    void markMessageRead(const std::string&, Completion<void>) override {}
    void uploadLog(const LogUploadRequest& request, UploadProgress p,
                   Completion<std::string> d) override {
        sent.push_back(request);
        progress = std::move(p);
        done = std::move(d);
    }
};

// Runs the model without a broker or a screen: its services are lambdas over this fixture's
// fields, and its exports are small files in a temporary folder.
class AppLogUploadModelTest : public ::testing::Test {
protected:
    // The lambdas capture the fixture and read its fields when called, so a model built from them
    // must go before the fixture does. `days` and `content` are copied into them.
    LogUploadServices services(std::vector<std::string> days, std::string content) {
        LogUploadServices s;
        s.operations = ops;
        s.logDates = [days] { return days; };
        s.exportLog = [this, content](const std::string& day) -> Result<fs::path> {
            // The counter makes two exports of the same day two files, such as "2024-05-03-1.zip"
            // and "2024-05-03-2.zip", so a test can see one removed while the other stays.
            const auto file = folder.path() / (day + "-" + std::to_string(++exports) + ".zip");
            std::ofstream(file) << content;
            // A second file beside the archive, to show that both are removed. The extension is
            // replaced on a copy, so `file` keeps its ".zip". Each stream is a temporary, closed
            // at the end of its statement, so the contents are written before the path is
            // returned.
            std::ofstream(fs::path(file).replace_extension(".log")) << content;
            return file;
        };
        s.loginName = [this] { return login; };
        s.logServer = [] { return std::optional<std::string>("https://log.example"); };
        s.platformName = "期货";
        return s;
    }
    std::shared_ptr<FakeUploads> ops = std::make_shared<FakeUploads>();
    fc::testing::TempDir folder;
    int exports = 0;
    // Empty means that nobody is logged in; it is read at each call, so a test may reset it after
    // the fixture is set up.
    std::optional<std::string> login = "trader";
};

TEST_F(AppLogUploadModelTest, DaysAreListedOnceNewestFirstWithTheNewestChosen) {
    AppLogUploadModel model(
        services({"2024-05-03", "2024-04-30", "2024-05-01", "2024-05-03"}, "x"));
    // Four days go in unsorted and three come out: the doubled 2024-05-03 is listed once, and the
    // order runs from newest to oldest.
    EXPECT_EQ(model.days(), (std::vector<std::string>{"2024-05-03", "2024-05-01", "2024-04-30"}));
    EXPECT_EQ(model.selectedIndex(), 0u);
    // select tells whether the choice changed: 0 is already chosen, 2 is new, and 3 is one past
    // the last of the three days.
    EXPECT_FALSE(model.select(0));
    EXPECT_TRUE(model.select(2));
    EXPECT_EQ(model.selectedIndex(), 2u);
    EXPECT_FALSE(model.select(3));
}

TEST_F(AppLogUploadModelTest, AnEmptyExportIsRefusedAndExportsGoWhenTheyAreDone) {
    {
        AppLogUploadModel model(services({"2024-05-03"}, ""));
        std::vector<std::string> toasts;
        auto c = model.toast.connect([&](const std::string& t) { toasts.push_back(t); });
        EXPECT_FALSE(model.prepare());
        EXPECT_EQ(toasts, std::vector<std::string>{"当天无日志"});
        // The refused export leaves neither its archive nor the ".log" beside it, even while the
        // model is still alive.
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
    AppLogUploadModel model(services({"2024-05-03"}, "PK-some-bytes"));
    auto confirmation = model.prepare();
    ASSERT_TRUE(confirmation);
    // The 13 bytes are the length of "PK-some-bytes", which the fake export writes as it is.
    EXPECT_EQ(confirmation->message, "2024-05-03 日志文件大小: 13 字节, 是否上传?");
    auto unsent = model.prepare();  // confirmed but never uploaded: goes with the model
    ASSERT_TRUE(unsent);

    std::vector<std::string> progress;
    std::optional<std::pair<bool, std::string>> finished;
    // The fake only stores the callbacks, so nothing is reported until the test calls them below.
    // They write to locals by reference, which must still be alive then.
    model.upload(
        *confirmation, [&](const std::string& t) { progress.push_back(t); },
        [&](bool ok, const std::string& t) { finished.emplace(ok, t); });
    ASSERT_EQ(ops->sent.size(), 1u);
    EXPECT_EQ(ops->sent[0].loginName, "trader");
    EXPECT_EQ(ops->sent[0].platformName, "期货");
    EXPECT_EQ(ops->sent[0].logServer, "https://log.example");
    // The percentage is cut, not rounded: 0.4567 is 45.67 percent and reads 45%, where rounding
    // would give 46%.
    ops->progress(0.4567);
    ops->progress(1);
    EXPECT_EQ(progress, (std::vector<std::string>{"上传进度:45%", "上传进度:100%"}));
    // A refusal from the server reaches the finish callback as false with the server's own
    // message.
    ops->done(Error(std::string(kServerErrorDomain), 1, "拒绝"));
    ASSERT_TRUE(finished);
    EXPECT_EQ(*finished, std::make_pair(false, std::string("拒绝")));
    // The answer ends the export even when it is a refusal: both of its files go. The unsent
    // export has its own number in the name and is untouched by that.
    EXPECT_FALSE(fs::exists(confirmation->file));
    EXPECT_FALSE(fs::exists(fs::path(confirmation->file).replace_extension(".log")));
    EXPECT_TRUE(fs::exists(unsent->file));
}

// The size in the confirmation reads in the app's language at every scale.
TEST(ByteCountTextTest, SizesAreWrittenInDecimalUnits) {
    // Units step by 1000, and the decimals grow with the unit: none for KB, so 1499 reads 1 KB and
    // 192,500 rounds up to 193 KB; one digit shows in 1.5 MB and two in 2.25 GB.
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {1, "1 字节"},  {192, "192 字节"},   {999, "999 字节"},     {1000, "1 KB"},
        {1499, "1 KB"}, {192'500, "193 KB"}, {1'500'000, "1.5 MB"}, {2'250'000'000, "2.25 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(byteCountText(bytes), text) << bytes;
}

// The missing login stops only the upload: prepare still exports the day and gives a confirmation.
TEST_F(AppLogUploadModelTest, NothingIsSentWithoutALogin) {
    login.reset();
    {
        AppLogUploadModel model(services({"2024-05-03"}, "bytes"));
        auto confirmation = model.prepare();
        ASSERT_TRUE(confirmation);
        // Both callbacks are passed empty, so this path has to manage without them.
        model.upload(*confirmation, {}, {});
        EXPECT_TRUE(ops->sent.empty());
        // The file goes as soon as the upload is refused, before the model's own end.
        EXPECT_FALSE(fs::exists(confirmation->file));
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// Both conditions are needed: a 500 with errorCode 0 fails, and so does a 200 with errorCode 1. A
// body that is not JSON fails whatever its status.
TEST(LogUploadAnswerTest, OnlyA2xxAnswerWithErrorCodeZeroSucceeds) {
    struct Case {
        unsigned status;
        std::string body;
        bool ok;
        // The message expected, on success or failure. Empty on a failing case means the message
        // is not compared, as for the HTML pages, which carry none.
        std::string text;
    };
    const std::vector<Case> cases = {
        {200, R"({"errorCode":0,"message":"ok","data":"f"})", true, "ok"},
        {200, R"({"message":"ok"})", true, "ok"},  // no errorCode counts as 0
        {200, R"({"errorCode":1,"message":"拒绝"})", false, "拒绝"},
        {500, R"({"errorCode":0,"message":"上传成功"})", false, "上传成功"},
        {413, R"({"errorCode":1,"message":"文件过大"})", false, "文件过大"},
        {502, "<html>bad gateway</html>", false, ""},
        {200, "<html>oops</html>", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto r = logUploadAnswer(HttpAnswer{c.status, c.body});
        EXPECT_EQ(bool(r), c.ok);
        if (r) {
            EXPECT_EQ(*r, c.text);
        } else if (!c.text.empty()) {
            EXPECT_EQ(r.error().message, c.text);
        }
    }
}

TEST(LogUploadUrlTest, TheLogServerMustBeHttpsOrAllowedLoopback) {
    // The slash that ends the server's address is not doubled when the path is joined.
    EXPECT_EQ(*logUploadUrl("https://log.example/", false),
              "https://log.example/uploadBehaviorLog");
    EXPECT_EQ(*logUploadUrl("http://127.0.0.1:8080", true),
              "http://127.0.0.1:8080/uploadBehaviorLog");
    // The flag is true in every refused case but the loopback one, so those are refused for the
    // address itself: plain http to another host stays refused even when loopback is allowed.
    for (const auto& [url, allow] :
         std::vector<std::pair<std::string, bool>>{{"", true},
                                                   {"http://log.example", true},
                                                   {"http://127.0.0.1:8080", false},
                                                   {"ftp://log.example", true},
                                                   {"not a url", true}}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(logUploadUrl(url, allow));
    }
}

// The app's operations, with a look at the window after each progress report.
struct WatchedUploads : AccountRecordOperations {
    // Only uploadLog is passed on to these; the other calls do nothing and never complete.
    std::shared_ptr<AccountRecordOperations> real = restAccountRecordOperations();
    std::function<void()> afterProgress;
    void statement(const std::string&, Completion<std::optional<RspBalanceBill>>) override {}
    void exchangeRates(Completion<std::vector<ExchangeRateModel>>) override {}
    void userMessages(int, int, Completion<UserMessagesModel>) override {}
    void markMessageRead(const std::string&, Completion<void>) override {}
    void uploadLog(const LogUploadRequest& request, UploadProgress progress,
                   Completion<std::string> done) override {
        // The app's progress callback runs before the hook, so the hook follows whatever the
        // report set going. The wrapper captures this object, which therefore has to outlive the
        // upload.
        real->uploadLog(
            request,
            [this, progress](double fraction) {
                progress(fraction);
                if (afterProgress) afterProgress();
            },
            std::move(done));
    }
};

class AppLogUploadScreenTest : public records_testing::AccountRecordsFixture {
protected:
    void SetUp() override {
        // The base registers the routes with the plain operations; the registration at the end
        // replaces them with the watched ones, which the screen must get for progressTexts to
        // fill.
        AccountRecordsFixture::SetUp();
        // The overlay changes on the loop, after the report.
        uploads->afterProgress = [this] {
            platform::MainLoop::shared().post([this] {
                // The overlay may be missing when the posted task runs; that is noted as "(none)"
                // instead of being read through a null pointer.
                auto* overlay = context().toasts().loadingOverlay("log");
                progressTexts.push_back(overlay ? overlay->labelText().toStdString() : "(none)");
            });
        };
        registerAccountRecordScreens(context(), uploads);
    }
    std::shared_ptr<WatchedUploads> uploads = std::make_shared<WatchedUploads>();
    std::vector<std::string> progressTexts;
};

TEST_F(AppLogUploadScreenTest, ADaysLogIsUploadedToTheBrokerWithItsProgressAndAnswer) {
    logIn();
    // The log's file was opened by the machine's clock before the fixture set the app's clock to
    // the broker's day, and tests before this one in the program took the app's clock days past
    // the machine's: a week past the machine's day, the log starts the file of that day, the
    // newest, as a day's first line does in use.
    setServerTime(DateFormatter("yyyy-MM-dd HH:mm:ss:SSS")
                      .format(std::chrono::system_clock::now() + std::chrono::hours(24 * 7)));
    // Taken from the app's clock just moved, so it names the day of the new log file and not the
    // machine's day.
    const std::string today = DateFormatter("yyyy-MM-dd").format(appNow());
    const std::string marker = "upload marker line";
    Log::info(marker);
    // Writes out what is still buffered, so that the marker is in the file before the screen
    // exports it.
    Log::flush();
    auto screen = std::dynamic_pointer_cast<AppLogUploadVC>(open(routes::AppLogUpload{}));
    ASSERT_TRUE(screen);
    ASSERT_FALSE(screen->model().days().empty());
    // The newest day is the one chosen at the start, so the test uploads today's log without
    // picking a day.
    EXPECT_EQ(screen->model().days().front(), today);
    EXPECT_TRUE(driver().shownTexts().contains("请选择发生问题当天的日志文件："));
    savePictures("log-upload");

    // This tap only exports the log and asks; the upload starts with the tap on the alert's
    // button.
    driver().tap(screen->uploadButton());
    processUntilIdle();
    EXPECT_TRUE(driver().shownTexts().contains("日志上传"));
    const auto alertTexts = driver().shownTexts().join("\n").toStdString();
    // The log's length differs from run to run, so the text is compared only up to the size.
    EXPECT_NE(alertTexts.find(today + " 日志文件大小: "), std::string::npos);
    savePictures("log-upload-alert");
    driver().tap(driver().byText(QStringLiteral("上传")));
    processUntilIdle();

    // The toast comes with the answer, so the progress texts and the broker's uploads are read
    // only after it.
    ASSERT_TRUE(waitForToast("上传成功"));
    ASSERT_FALSE(progressTexts.empty());
    EXPECT_EQ(progressTexts.back(), "上传进度:100%");
    const auto uploads = broker.transport().uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const auto& upload = uploads.front();
    EXPECT_EQ(upload.loginName, user.loginName);
    EXPECT_EQ(upload.contentType, "application/zip");
    EXPECT_TRUE(upload.fileName.starts_with(today + "-")) << upload.fileName;
    EXPECT_TRUE(upload.fileName.ends_with(".zip"));
    const std::string log = unzipped(upload.bytes);
    // An unreadable archive gives an empty text, in which no secret would be found either; finding
    // the marker gives the two absence checks below their meaning.
    EXPECT_NE(log.find(marker), std::string::npos);
    // The log never holds the session's token or the password.
    ASSERT_TRUE(Env::userInfo());
    EXPECT_EQ(log.find(Env::userInfo()->token), std::string::npos);
    EXPECT_EQ(log.find(user.password), std::string::npos);
    // The request carried neither of the REST headers.
    const auto requests = broker.transport().requests("/uploadBehaviorLog");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].header("token"));
    EXPECT_FALSE(requests[0].header("safetyType"));

    expectReadableInBothThemes([&] { open(routes::AppLogUpload{}); });
}

}  // namespace fc::settings::app_log_upload_test

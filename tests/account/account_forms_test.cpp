// The personal-information page and its two forms against the demo broker: the rows of each
// verification state, the real-name form and the bank-card form with their checks, a refusal
// and an acceptance, and what a transport failure shows.
#include <QtCore/qbuffer.h>
#include <QtGui/qimagewriter.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qtoolbutton.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "account/account_views.h"
#include "account/bind_card_vc.h"
#include "account/bind_result_vc.h"
#include "account/photo_picker.h"
#include "account/real_name_auth_vc.h"
#include "base/base64.h"
#include "net/demo_client.h"
#include "net/service_links.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

namespace fc {
namespace {

using namespace std::chrono_literals;
using testing::Driver;
using testing::processUntilIdle;

// Hands the form the photos a test prepared.
struct StubPicker : PhotoPicker {
    // Stays set after a pick, so a second tap would deliver the same photos again until the test
    // replaces the list. Set it before the tap that opens the picker.
    std::vector<QImage> next;
    int calls = 0;
    // Completes before it returns, so the form holds its photo as soon as the tap is over and the
    // test can look at the box without waiting. The screen to present on is ignored.
    void pick(ui::Screen&, Completion done) override {
        ++calls;
        done(next);
    }
};

// A 640 × 400 image in one colour with a white block. The tests compare sizes with these numbers
// and build their limits around them, so a change here has to be followed there.
QImage photo(QColor colour) {
    QImage image(640, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), colour);
    painter.fillRect(QRect(40, 40, 200, 120), Qt::white);
    return image;
}

// Moves the app clock, running Qt's timers and animations on the way.
void advanceUi(platform::Clock::duration d) {
    testing::advance(d, std::chrono::milliseconds(16));
}

// The shared state of the connection layer, fresh for each test.
boost::json::object lastBody(broker::LoopbackBroker& transport, std::string_view path) {
    // The body of the latest request to `path`. Without a request it is an empty object, which
    // member() reads as empty texts, so the expectation fails with a plain mismatch. A body that
    // is not a JSON object throws and fails the test.
    auto requests = transport.requests(path);
    if (requests.empty()) return {};
    return boost::json::parse(requests.back().body).as_object();
}

// A missing key and a value that is not a string both come back as an empty text, so a caller
// comparing with a non-empty text catches either.
std::string member(const boost::json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

// Runs the page inside a window as a logged-in demo user. The tests tap cells and buttons, then
// look at three places: the toasts on the window, the screen on top of the navigation stack and
// the requests the broker's transport recorded.
class AccountFormsTest : public testing::ScreenFixture {
protected:
    // The order matters: the account is logged in before the page is made, and the stub picker is
    // handed to the router before a test can open the real-name form.
    void SetUp() override {
        ScreenFixture::SetUp();
        broker.chooseAccount();
        const auto demo = broker.engine().demoAccounts()[0];
        auto login = testing::loginWithCaptcha(demo.loginName, demo.password);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // with a null page.
        ASSERT_TRUE(login && login->errorCode == 0);
        context().router().provide<PhotoPicker>(picker);
        page = ui::Screen::make<BindResultVC>(context());
        showStack(page);
    }

    // True once a toast (or overlay) on the window shows `text`.
    bool toastShown(std::string_view text) const {
        // Looks at the direct children of the window's widget and compares the whole label, not a
        // part of it. An overlay counts as long as it is a child, so call clearToasts() before
        // expecting the same text a second time.
        for (QObject* child : window.widget()->children()) {
            auto* o = dynamic_cast<ui::ProgressOverlay*>(child);
            if (o != nullptr &&
                o->labelText() ==
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
                return true;
        }
        return false;
    }
    // For texts that depend on the broker's answer, which arrives later. The checks a form makes
    // by itself show at once and are tested with toastShown() directly.
    bool waitForToast(std::string_view text) {
        return testing::waitUntil([&] { return toastShown(text); });
    }
    // Lets the toasts run out (2 s each).
    void clearToasts() { advanceUi(3s); }
    // Null when the stack is empty or its last screen has another type, so a comparison with
    // `page` checks both the type and the very object.
    template <class T>
    std::shared_ptr<T> top() const {
        const auto& screens = nav->screens();
        return screens.empty() ? nullptr : std::dynamic_pointer_cast<T>(screens.back());
    }
    // Row 0 is the login name, 1 the identity and 2 the bank card. The index is not checked
    // against the size.
    std::optional<std::string> rowText(int row) const {
        return page->ds()[static_cast<std::size_t>(row)].content;
    }
    // The save button sits in the navigation bar and is found by its object name. Idling
    // afterwards lets the form's own checks put up their toast before the caller looks.
    void tapSave(RealNameAuthVC& form) {
        driver().tap(form.navView()->findChild<QToolButton*>(QStringLiteral("rightButton")));
        processUntilIdle();
    }

    // The broker starts while the fixture is constructed, so it is already there when SetUp logs
    // in.
    testing::DemoBrokerThread& broker = startBroker();
    // Shared with the router: the test keeps its own handle to set the next photos and to count
    // the picks.
    std::shared_ptr<StubPicker> picker = std::make_shared<StubPicker>();
    std::shared_ptr<BindResultVC> page;
};

// One walk through both forms, since the second depends on the first: the bank-card form stays
// closed until the broker has accepted the real name.
TEST_F(AccountFormsTest, RealNameThenBankCardFromThePersonalInformationPage) {
    // The rows are filled from the broker's answer. Once row 1 has its text the whole record has
    // arrived, and the other rows can be compared without waiting.
    ASSERT_TRUE(testing::waitUntil([&] { return rowText(1) == "未实名认证"; }));
    EXPECT_EQ(rowText(0), "demo1");
    EXPECT_EQ(page->ds()[1].action, "绑定");
    EXPECT_EQ(rowText(2), "未绑定银行卡，请绑定");

    // No approved real name: no bank-card form.
    driver().tap(page->cell(2)->actionButton());
    // The tap first asks the broker about the verification state, so the refusal has to be waited
    // for.
    ASSERT_TRUE(waitForToast("你还未通过实名认证，无法进行银行卡绑定"));
    EXPECT_EQ(top<BindResultVC>(), page);
    clearToasts();

    driver().tap(page->cell(1)->actionButton());
    // Covers the slide of the push, after which the form's cells can be tapped.
    advanceUi(1s);
    auto form = top<RealNameAuthVC>();
    ASSERT_TRUE(form && form->cell0() && form->cell1());

    // The checks, in order.
    tapSave(*form);
    EXPECT_TRUE(toastShown("请输入真实姓名和身份证号"));
    driver().type(form->cell0()->realNameTF(), QStringLiteral("张三"));
    // 16 characters, which the form lets through because it only asks whether the field is empty.
    // The broker is the one to refuse this number further down.
    driver().type(form->cell0()->identityTF(), QStringLiteral("1101051949123100"));
    tapSave(*form);
    EXPECT_TRUE(toastShown("请选取身份证正面照"));
    // Prepared before the tap, because the stub answers during it.
    picker->next = {photo(Qt::darkBlue)};
    driver().tap(form->cell1()->iv0());
    EXPECT_EQ(picker->calls, 1);
    EXPECT_EQ(form->cell1()->iv0()->image().size(), QSize(640, 400));
    // With the first box filled, the same button now complains about the second photo, which shows
    // that the boxes are checked in order.
    tapSave(*form);
    EXPECT_TRUE(toastShown("请选取手持身份证正面照"));
    picker->next = {photo(Qt::darkGreen)};
    driver().tap(form->cell1()->iv1());
    clearToasts();
    testing::savePicture("account_real_name_form", window.widget());

    // A number the server refuses: its message, the inputs stay.
    tapSave(*form);
    ASSERT_TRUE(waitForToast("身份信息无效"));
    EXPECT_EQ(top<RealNameAuthVC>(), form);
    // The photo is still in its box after the refusal, so the user need not pick it again.
    EXPECT_FALSE(form->cell1()->iv1()->image().isNull());
    clearToasts();

    // Typed behind the 16 characters that stayed in the field, which makes 18:
    // "11010519491231002X". The page later shows the first 3 and the last 4 of them with 11 stars
    // between.
    driver().type(form->cell0()->identityTF(), QStringLiteral("2X"));
    tapSave(*form);
    ASSERT_TRUE(waitForToast("认证成功"));
    // The form closes by itself after an acceptance; this second covers the way back to the page.
    advanceUi(1s);
    EXPECT_EQ(top<BindResultVC>(), page);
    // The text can only come from a new record, so wait for the broker's answer. With an approved
    // name the row no longer offers an action.
    ASSERT_TRUE(testing::waitUntil([&] { return rowText(1) == "110***********002X"; }));
    EXPECT_EQ(page->ds()[1].action, "");

    // The photos went as JPEG under the JPEG prefix, without the files' metadata.
    const auto sent = lastBody(broker.transport(), "/webAdmin/systemUserRealName/addUserIdCard");
    EXPECT_EQ(member(sent, "realName"), "张三");
    for (const char* key : {"idCardFrontFile", "idCardBackFile"}) {
        const std::string uri = member(sent, key);
        // Has to be a fatal check: the prefix is 23 characters long, and substr(23) below throws
        // on a shorter text.
        ASSERT_TRUE(uri.starts_with("data:image/jpeg;base64,")) << key;
        const auto bytes = base64DecodeToString(uri.substr(23));
        ASSERT_TRUE(bytes);
        // FF D8 FF are the bytes a JPEG file starts with, so the content is JPEG and not just
        // labelled so.
        EXPECT_TRUE(bytes->starts_with("\xFF\xD8\xFF"));
    }
    clearToasts();

    // Approved: the bank-card form opens with the holder's name.
    driver().tap(page->cell(2)->actionButton());
    // The form is pushed after the broker has confirmed the approved name, not during the tap.
    ASSERT_TRUE(testing::waitUntil([&] { return top<BindCardVC>() != nullptr; }));
    advanceUi(1s);
    auto card = top<BindCardVC>();
    EXPECT_EQ(card->account, "张三");
    EXPECT_EQ(card->cell(0)->inputTF()->text(), "张三");
    testing::savePicture("account_bank_card_form", window.widget());

    driver().tap(card->saveButton());
    EXPECT_TRUE(toastShown("请输入银行卡号"));
    // Rows 1 to 5 are all blank here, yet just the first of them is named.
    EXPECT_FALSE(toastShown("请输入所属银行"));
    clearToasts();

    // Not blank, so it passes the form's own check and reaches the broker, which refuses it.
    card->cell(1)->inputTF()->setText(QStringLiteral("12ab"));
    driver().type(card->cell(2)->inputTF(), QStringLiteral("工商银行"));
    driver().type(card->cell(3)->inputTF(), QStringLiteral("浙江省"));
    driver().type(card->cell(4)->inputTF(), QStringLiteral("杭州,西湖"));
    card->cell(5)->inputTF()->setText(QStringLiteral(" 西湖支行\u3000"));
    driver().tap(card->saveButton());
    ASSERT_TRUE(waitForToast("银行卡信息无效"));
    EXPECT_EQ(top<BindCardVC>(), card);
    clearToasts();

    // Blanks around the number go, the comma inside a name cannot shift the branch parts.
    card->cell(1)->inputTF()->setText(QStringLiteral("\u3000 6222020200112233\t"));
    driver().tap(card->saveButton());
    ASSERT_TRUE(waitForToast("绑定成功"));
    const auto body = lastBody(broker.transport(), "/webAdmin/systemUserRealName/addUserBankCard");
    EXPECT_EQ(member(body, "bankCard"), "6222020200112233");
    EXPECT_EQ(member(body, "bankName"), "工商银行");
    // Province, city and branch are joined with ASCII commas. The one typed inside the city
    // becomes a full-width comma, so splitting the text gives three parts and not four.
    EXPECT_EQ(member(body, "bankBranch"), "浙江省,杭州，西湖,西湖支行");
    // The form stays for this delay after the success toast and pops only then, so the delay and
    // the slide are waited out one after the other.
    advanceUi(BindCardVC::successDelay);
    advanceUi(1s);  // the pop's slide
    EXPECT_EQ(top<BindResultVC>(), page);
    // The 16 digits show as the first 4, 8 stars and the last 4.
    ASSERT_TRUE(testing::waitUntil([&] { return rowText(2) == "6222********2233"; }));
    EXPECT_EQ(page->ds()[2].action, "");
    EXPECT_FALSE(page->cell(2)->actionButton()->isVisible());
    clearToasts();
    testing::savePicture("account_personal_info", window.widget());
}

// The personal information page with its rows, and each form as it opens.
TEST_F(AccountFormsTest, ThePagesAreReadableInBothThemes) {
    ASSERT_TRUE(testing::waitUntil([&] { return rowText(1) == "未实名认证"; }));
    expectReadableInBothThemes([&] {
        page = ui::Screen::make<BindResultVC>(context());
        showStack(page);
        // A rebuilt page starts without its record, so each rebuild waits for the rows again. A
        // failed ASSERT leaves this lambda only, not the test.
        ASSERT_TRUE(testing::waitUntil([&] { return rowText(1) == "未实名认证"; }));
    });
    // Factories and not finished screens, because a new form is made for the first look and again
    // on each rebuild.
    const std::function<std::shared_ptr<ui::Screen>()> forms[] = {
        [this] { return ui::Screen::make<RealNameAuthVC>(context()); },
        [this] { return ui::Screen::make<BindCardVC>(context()); }};
    for (const auto& make : forms) {
        pushScreen(make());
        expectReadableInBothThemes([&] {
            // Drops the previous form first, so that the rebuilt one lies directly on the page and
            // not on its predecessor.
            nav->popToRoot(false);
            pushScreen(make());
        });
        nav->popToRoot(false);
    }
}

TEST_F(AccountFormsTest, TransportFailuresOfTheFormsTellTheUser) {
    auto config = Env::account()->config;
    // A closed port on this machine: the connection fails without any answer, which is the case
    // under test.
    const std::string dead = "http://127.0.0.1:" + std::to_string(testing::closedPort());
    config->app.restful = dead;
    // The changed configuration goes into a copy of the account, which then replaces the current
    // one. Both forms are made after that.
    auto account = std::make_shared<AccountModel>(*Env::account());
    account->config = config;
    Env::setAccount(account);

    auto card = ui::Screen::make<BindCardVC>(context());
    nav->push(card, false);
    processUntilIdle();
    // Rows 1 to 5 are the ones the user fills in; row 0 holds the account name. One text does for
    // all five because the form only looks for blanks.
    for (int row = 1; row <= 5; ++row)
        card->cell(row)->inputTF()->setText(QStringLiteral("1234567890123"));
    driver().tap(card->saveButton());
    ASSERT_TRUE(waitForToast(kTransportFailureText));
    clearToasts();

    auto form = ui::Screen::make<RealNameAuthVC>(context());
    nav->push(form, false);
    processUntilIdle();
    form->cell0()->realNameTF()->setText(QStringLiteral(" "));  // a blank passes the check
    form->cell0()->identityTF()->setText(QStringLiteral("110105194912310021"));
    // pickType says which box the next result belongs to: 0 for the first, 1 for the second. The
    // test sets it by hand because it calls didPickPhotos directly, without a tap on a box.
    form->pickType = 0;
    form->didPickPhotos({photo(Qt::red)});
    form->pickType = 1;
    form->didPickPhotos({photo(Qt::blue)});
    tapSave(*form);
    ASSERT_TRUE(waitForToast(kTransportFailureText));
    // The form stays open after the failure, so the user can try again.
    EXPECT_EQ(top<RealNameAuthVC>(), form);

    // A picker result without an image clears its box.
    form->didPickPhotos({});
    // pickType is still 1 from above, so it is the second box that is emptied.
    EXPECT_TRUE(form->cell1()->iv1()->image().isNull());
}

// Checks the mapping from record to rows as a plain function, with no window and no broker.
TEST(BindResultRowsTest, RowsFollowTheVerificationRecord) {
    UserInfo user;
    user.loginName = "fallback";
    struct Case {
        const char* data;
        std::string row1;
        std::string action1;
        std::string row2;
    };
    // State 1 shows the number and ignores the reason, 0 shows the review with its reason in
    // brackets, 2 offers binding again. The state has to be a number: the text "1" is not taken as
    // approved, and the status name is shown instead. An empty status name counts as none, while a
    // record without state and name leaves the row blank.
    const std::vector<Case> cases = {
        {"null", "未实名认证", "绑定", "未绑定银行卡，请绑定"},
        {R"({"userId":7,"idCardAuditStatus":1,"idCard":"110***1","idCardAuditReason":"x",
             "bankCard":"6222****1"})",
         "110***1", "", "6222****1"},
        {R"({"userId":"u","idCardAuditStatus":0,"idCardAuditStatusName":"",
             "idCardAuditReason":"资料不清"})",
         "正在审核(资料不清)", "", "未绑定银行卡，请绑定"},
        {R"({"userId":"u","idCardAuditStatus":2})", "认证失败", "绑定", "未绑定银行卡，请绑定"},
        {R"({"userId":"u"})", "", "", "未绑定银行卡，请绑定"},
        {R"({"userId":"u","idCardAuditStatus":"1","idCardAuditStatusName":"已提交"})", "已提交", "",
         "未绑定银行卡，请绑定"},
        {R"({"userId":"u","idCardAuditStatus":5,"idCardAuditStatusName":"冻结"})", "冻结", "",
         "未绑定银行卡，请绑定"},
    };
    for (const auto& c : cases) {
        const auto rows =
            BindResultModel::rowsFor(RealNameInfo::fromJson(boost::json::parse(c.data)), &user);
        EXPECT_EQ(rows[0].content, "fallback") << c.data;
        EXPECT_EQ(rows[1].content, c.row1) << c.data;
        EXPECT_EQ(rows[1].action, c.action1) << c.data;
        EXPECT_EQ(rows[2].content, c.row2) << c.data;
        // The third row offers binding just when it shows the unbound text, which starts with this
        // character; a card number has no action.
        EXPECT_EQ(rows[2].action, c.row2.starts_with("未") ? "绑定" : "") << c.data;
    }
    // A login name in the record wins over the user's.
    EXPECT_EQ(BindResultModel::rowsFor(
                  RealNameInfo::fromJson(boost::json::parse(R"({"loginName":"own"})")), &user)[0]
                  .content,
              "own");
    // With neither a record nor a user the content is absent, which is not the same as an empty
    // text.
    EXPECT_EQ(BindResultModel::rowsFor(RealNameInfo::fromJson(nullptr), nullptr)[0].content,
              std::nullopt);
}

TEST(PhotoTest, OutsideBytesAreDecodedWithinLimitsAndSentWithoutMetadata) {
    QImage image = photo(Qt::darkCyan);
    QByteArray file;
    {
        // The inner block ends the writer and the buffer before the bytes are read.
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setText(QStringLiteral("Description"), QStringLiteral("secret-note"));
        ASSERT_TRUE(writer.write(image));
    }
    // Makes sure the note really is in the file. Otherwise its absence from the result below would
    // prove nothing.
    ASSERT_TRUE(file.contains("secret-note"));
    auto decoded = decodePhoto(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), QSize(640, 400));

    // One limit at a time. 640 is over a side of 500, and 640 × 400 is 256000 pixels against the
    // 255360 allowed, one row too many. A photo over a limit is refused, not scaled down.
    EXPECT_FALSE(decodePhoto(file, {.maxFileBytes = 100}));
    EXPECT_FALSE(decodePhoto(file, {.maxSide = 500}));
    EXPECT_FALSE(decodePhoto(file, {.maxPixels = 640 * 399}));
    EXPECT_FALSE(decodePhoto(QByteArray("not an image at all")));
    EXPECT_FALSE(decodePhoto(QByteArray()));

    const auto uri = photoDataUri(*decoded);
    ASSERT_TRUE(uri && uri->starts_with("data:image/jpeg;base64,"));
    const auto bytes = base64DecodeToString(uri->substr(23));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find("secret-note"), std::string::npos);
    // Measured on the decoded JPEG, at most 524288 bytes; the base64 text is about a third longer.
    EXPECT_LE(bytes->size(), 512u * 1024u);
    EXPECT_FALSE(photoDataUri(QImage()));
}

}  // namespace
}  // namespace fc

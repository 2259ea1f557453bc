/*
 * Builds alerts and action sheets through the factories alert(), confirm() and saveChanges(),
 * shows them over a phone-sized window and answers them by click, key or reject(). The callbacks
 * write to a log or move a counter, which tells a test what ran and in which order. An answered
 * alert is spent until showOver() is called again, so a test that reuses one shows it again before
 * the next tap. The appearance is shared by the whole process, and the fixture puts it back to
 * dark after each test.
 */
#include "ui/alert_controller.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/picture.h"
#include "ui/appearance.h"

namespace ui {
namespace {

using Style = AlertActionStyle;

// Alerts are locals of a test body, so they are destroyed before window_, which lives as long as
// the fixture.
class AlertControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        window_->resize(390, 844);
        setBackground(window_.get(), DynamicColor::named("c.bg"));
        auto* screen = new QLabel("行情", window_.get());
        screen->setGeometry(16, 47, 358, 44);  // under the status bar
        window_->show();
    }
    // Runs even when an ASSERT has ended the test early, so a light theme does not leak into the
    // next test.
    void TearDown() override { applyAppearance(Appearance::dark); }

    // The titles come in the order of actions(), which is also the order of the indexes button()
    // takes.
    static std::vector<QString> titles(const AlertController& a) {
        std::vector<QString> out;
        for (const AlertAction& action : a.actions()) out.push_back(action.title);
        return out;
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(AlertControllerTest, ActionsRunTheirCallbacksAfterClosing) {
    std::vector<std::string> log;
    // The first callback refers to sheet while sheet is still being initialised. That works
    // because it runs on a later tap, when the pointer is set. The type is written out because
    // auto cannot be deduced from an initialiser that names the variable itself.
    std::unique_ptr<AlertController> sheet = AlertController::alert(
        std::nullopt, QString("确定退出登录吗？"), AlertStyle::actionSheet, {"退出登录", "取消"},
        {Style::defaultStyle, Style::cancel},
        {[&] { log.push_back(sheet->isVisible() ? "open" : "closed"); }, nullptr});
    EXPECT_EQ(sheet->preferredStyle(), AlertStyle::actionSheet);
    EXPECT_EQ(titles(*sheet), (std::vector<QString>{"退出登录", "取消"}));
    // A title of nullopt makes no label at all, rather than an empty one.
    EXPECT_EQ(sheet->titleLabel(), nullptr);
    ASSERT_NE(sheet->messageLabel(), nullptr);

    // showOver() returns while the sheet is still open; if it waited for the answer, the click
    // below would never be reached.
    sheet->showOver(window_.get());
    EXPECT_TRUE(sheet->isVisible());
    sheet->button(1)->click();  // no callback: it only closes
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(log.empty());

    // Showing the sheet again makes it answerable again, with the same actions and callbacks.
    sheet->showOver(window_.get());
    sheet->button(0)->click();
    // "closed" is what the callback itself saw: the sheet is hidden first and the action runs
    // after that.
    EXPECT_EQ(log, std::vector<std::string>{"closed"});
    EXPECT_FALSE(sheet->isVisible());
    // An answered alert runs nothing more, whichever button a late tap reaches.
    sheet->button(0)->click();
    // click() asks whether a button is enabled, not whether it can be seen, so hiding the sheet
    // would not by itself stop these taps.
    sheet->button(1)->click();
    EXPECT_EQ(log, std::vector<std::string>{"closed"});
}

TEST_F(AlertControllerTest, ShortStyleOrCallbackListsAreAProgrammingError) {
    EXPECT_THROW(AlertController::alert("t", "m", AlertStyle::alert, {"a", "b"},
                                        {Style::defaultStyle}, {nullptr, nullptr}),
                 std::invalid_argument);
    // An action that does nothing still needs its place in the callback list, filled with nullptr;
    // the list may not simply end early.
    EXPECT_THROW(AlertController::alert("t", "m", AlertStyle::alert, {"a", "b"},
                                        {Style::defaultStyle, Style::cancel}, {nullptr}),
                 std::invalid_argument);
}

TEST_F(AlertControllerTest, ConfirmationWithAndWithoutCancel) {
    int confirmed = 0;
    auto one =
        AlertController::confirm("撤单", "确定撤单吗？", "撤单", false, [&] { ++confirmed; });
    EXPECT_EQ(titles(*one), std::vector<QString>{"撤单"});
    EXPECT_EQ(one->actions()[0].style, Style::defaultStyle);

    auto two =
        AlertController::confirm(std::nullopt, "确定下单吗？", "下单", true, [&] { ++confirmed; });
    // With a cancel action the confirming one moves to index 1, so code that taps by index has to
    // know which form it asked for.
    EXPECT_EQ(titles(*two), (std::vector<QString>{"取消", "下单"}));
    EXPECT_EQ(two->actions()[0].style, Style::cancel);
    two->showOver(window_.get());
    two->button(0)->click();
    EXPECT_EQ(confirmed, 0);
    two->showOver(window_.get());
    two->button(1)->click();
    EXPECT_EQ(confirmed, 1);
}

// reject() stands for the Escape key here. Its effect depends on the actions: a cancel action is
// tapped, a lone button is tapped, and two plain choices leave the alert open.
TEST_F(AlertControllerTest, EscapeTapsTheCancelActionOrANoticesOnlyButton) {
    int confirmed = 0;
    auto withCancel = AlertController::confirm("t", "m", "确定", true, [&] { ++confirmed; });
    withCancel->showOver(window_.get());
    withCancel->reject();
    EXPECT_FALSE(withCancel->isVisible());
    EXPECT_EQ(confirmed, 0);

    // A notice (安全提醒, 确定) has nothing to cancel: Esc closes it by its one button.
    auto notice = AlertController::confirm("安全提醒", "m", "确定", false, [&] { ++confirmed; });
    notice->showOver(window_.get());
    notice->reject();
    EXPECT_FALSE(notice->isVisible());
    // The counter is shared with the first alert, which left it at 0, so 1 means that the notice
    // ran its callback exactly once.
    EXPECT_EQ(confirmed, 1);

    // Saving counts up and discarding counts down, so either callback alone would move the counter
    // away from 0.
    int saved = 0;
    auto choice = AlertController::saveChanges(
        "是否保存修改？", [&] { ++saved; }, [&] { --saved; });
    choice->showOver(window_.get());
    choice->reject();
    EXPECT_TRUE(choice->isVisible());  // the question must be answered
    EXPECT_EQ(saved, 0);
    // Unlike reject(), close() hides the alert without needing an answer, and neither callback
    // runs.
    choice->close();  // the app may still take it away
    EXPECT_FALSE(choice->isVisible());
    EXPECT_EQ(saved, 0);
}

TEST_F(AlertControllerTest, EnterTapsTheConfirmingButtonOfAnAlert) {
    struct Case {
        const char* what;
        // Takes the log by reference because the callbacks keep referring to it. The loop below
        // declares the log before the alert, so the log is destroyed last.
        std::function<std::unique_ptr<AlertController>(std::vector<std::string>&)> make;
        std::vector<std::string> ran;  // after Enter
        bool stays;
    };
    // Taken together the cases give the rule for Enter: a cancel action is never the target, an
    // alert with two plain buttons takes the second, and an action sheet is answered only if it
    // has a single choice besides cancel.
    const std::vector<Case> cases = {
        {"confirmation",
         [](auto& log) {
             return AlertController::confirm("确认下单?", "m", "下单", true,
                                             [&log] { log.push_back("下单"); });
         },
         {"下单"},
         false},
        {"one button",
         [](auto& log) {
             return AlertController::confirm("撤单", std::nullopt, "撤单", false,
                                             [&log] { log.push_back("撤单"); });
         },
         {"撤单"},
         false},
        {"save or not",
         [](auto& log) {
             return AlertController::saveChanges(
                 "是否保存修改？", [&log] { log.push_back("保存"); },
                 [&log] { log.push_back("不保存"); });
         },
         {"保存"},
         false},
        {"cancel only",
         [](auto& log) {
             // The cancel action has a callback here, so an empty log proves that Enter did not
             // tap it.
             return AlertController::alert("t", "m", AlertStyle::alert, {"取消"}, {Style::cancel},
                                           {[&log] { log.push_back("取消"); }});
         },
         {},
         true},
        {"action sheet of one choice",
         [](auto& log) {
             // The choice stands before cancel here and after it in confirm(), so Enter cannot go
             // by position alone.
             return AlertController::alert(std::nullopt, "确定退出登录吗？",
                                           AlertStyle::actionSheet, {"退出登录", "取消"},
                                           {Style::defaultStyle, Style::cancel},
                                           {[&log] { log.push_back("退出登录"); }, nullptr});
         },
         {"退出登录"},
         false},
        {"action sheet of two choices, a menu",
         [](auto& log) {
             return AlertController::alert(
                 std::nullopt, std::nullopt, AlertStyle::actionSheet,
                 {"拍照", "从相册选择", "取消"},
                 {Style::defaultStyle, Style::defaultStyle, Style::cancel},
                 {[&log] { log.push_back("拍照"); }, [&log] { log.push_back("从相册选择"); },
                  nullptr});
         },
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        auto alert = c.make(log);
        alert->showOver(window_.get());
        // The key goes to the alert itself, not to a button that happens to have the focus.
        QTest::keyClick(alert.get(), Qt::Key_Return);
        EXPECT_EQ(log, c.ran);
        EXPECT_EQ(alert->isVisible(), c.stays);
        // An alert that stays open has shown that Enter does nothing, and the rest of the loop is
        // about alerts that close.
        if (c.stays) continue;
        // The number pad's Enter does the same.
        log.clear();
        alert->showOver(window_.get());
        // Qt has separate codes for the main Return key and the keypad's Enter, so handling one
        // does not cover the other.
        QTest::keyClick(alert.get(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(log, c.ran);
    }
}

TEST_F(AlertControllerTest, SaveChangesAsksWithoutMessage) {
    std::vector<std::string> log;
    auto alert = AlertController::saveChanges(
        "是否保存修改？", [&] { log.push_back("save"); }, [&] { log.push_back("discard"); });
    EXPECT_EQ(alert->messageLabel(), nullptr);
    EXPECT_EQ(titles(*alert), (std::vector<QString>{"不保存", "保存"}));
    // Neither button has the cancel style, which is why Escape finds nothing to tap on this
    // question.
    EXPECT_EQ(alert->actions()[0].style, Style::defaultStyle);
    EXPECT_EQ(alert->actions()[1].style, Style::defaultStyle);
    alert->showOver(window_.get());
    alert->button(0)->click();
    alert->showOver(window_.get());
    alert->button(1)->click();
    EXPECT_EQ(log, (std::vector<std::string>{"discard", "save"}));
}

// The root's children are branch and second, and branch holds deep and other. The search finishes
// branch with all it contains before it looks at second, so the deeper label wins.
TEST_F(AlertControllerTest, FindLabelSearchesDepthFirst) {
    QWidget root;
    auto* branch = new QWidget(&root);
    auto* deep = new QWidget(branch);
    auto* first = new QLabel("同名", deep);
    auto* second = new QLabel("同名", &root);  // shallower, but later in child order
    auto* other = new QLabel("别的", branch);
    EXPECT_EQ(AlertController::findLabel("同名", &root), first);
    EXPECT_EQ(AlertController::findLabel("别的", &root), other);
    // The widget the search starts from is a candidate too, not just its children.
    EXPECT_EQ(AlertController::findLabel("同名", second), second);
    EXPECT_EQ(AlertController::findLabel("没有", &root), nullptr);

    auto alert = AlertController::confirm("条件单", "触发后按市价下单", "确定", true, nullptr);
    QLabel* message = AlertController::findLabel("触发后按市价下单", alert.get());
    EXPECT_EQ(message, alert->messageLabel());
}

TEST_F(AlertControllerTest, AlertsShowLightInTheDarkTheme) {
    applyAppearance(Appearance::dark);
    auto alert = AlertController::confirm("提示", "确定平仓吗？", "平仓", true, nullptr);
    alert->showOver(window_.get());
    // grab() paints a widget together with its children, so the alert shows up in the shot because
    // it lies inside the window and is no window of its own.
    QImage shot = window_->grab().toImage();
    // Two pixels in from the label's corner lies on the background, away from the glyphs.
    QPoint inside = alert->titleLabel()->mapTo(window_.get(), QPoint(2, 2));
    EXPECT_EQ(shot.pixelColor(inside), namedQColor("c.bg", Appearance::light));
    // Guards the check above: if both themes had the same background, that one would pass without
    // proving anything.
    EXPECT_NE(shot.pixelColor(inside), namedQColor("c.bg", Appearance::dark));
    QColor title = alert->titleLabel()->palette().color(QPalette::WindowText);
    EXPECT_EQ(title, namedQColor("c.main", Appearance::light));
}

// Makes four pictures to look at, an alert and a sheet in each theme, and compares nothing itself.
TEST_F(AlertControllerTest, Pictures) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        applyAppearance(a);
        std::string suffix = a == Appearance::light ? "_light" : "_dark";
        auto alert =
            AlertController::alert("风险提示", "您的账户风险度已超过80%，请及时追加保证金或减仓。",
                                   AlertStyle::alert, {"今天不再提示", "知道了"},
                                   {Style::defaultStyle, Style::defaultStyle}, {nullptr, nullptr});
        alert->showOver(window_.get());
        fc::testing::savePicture("alert" + suffix, window_.get());
        // The sheet is shown over the same window, so an alert left open would appear in its
        // picture as well.
        alert->close();

        auto sheet = AlertController::alert(
            std::nullopt, "确定退出登录吗？", AlertStyle::actionSheet, {"退出登录", "取消"},
            {Style::destructive, Style::cancel}, {nullptr, nullptr});
        sheet->showOver(window_.get());
        fc::testing::savePicture("alert_sheet" + suffix, window_.get());
    }
}

}  // namespace
}  // namespace ui

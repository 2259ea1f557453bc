/*
 * Checks an audit that walks a widget tree and reports texts whose colour is too close to what is
 * drawn behind them. Each scenario places widgets in a small window of a known colour, shows it,
 * lets pending events run and compares the findings with the expected ones. The cases pair
 * readable with unreadable colours, so an audit that reports everything fails just as one that
 * reports nothing.
 */
#include "support/theme_audit.h"

#include <QtGui/qstandarditemmodel.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qlistview.h>
#include <QtWidgets/qpushbutton.h>
#include <gtest/gtest.h>

#include "support/ui_driver.h"

namespace fc::testing {
namespace {

// A window filled with `background` holding one widget.
struct Host {
    explicit Host(const QColor& background) {
        root.resize(300, 200);
        // Makes the root paint its palette's Window colour, set below, as the backdrop of the
        // audited texts.
        root.setAutoFillBackground(true);
        QPalette p = root.palette();
        p.setColor(QPalette::Window, background);
        root.setPalette(p);
    }
    template <class W>
    W* add(W* w) {
        // The root becomes the owner and deletes the widget with itself. The rectangle is the same
        // on each call, so a widget added later lies exactly on top of an earlier one.
        w->setParent(&root);
        w->setGeometry(20, 20, 200, 40);
        return w;
    }
    std::vector<ThemeFinding> audit() {
        // Showing the root also shows its children, except those hidden explicitly. The events
        // must run before the audit so that styles and geometry are settled.
        root.show();
        processUntilIdle();
        return auditTheme(&root);
    }
    QWidget root;
};

TEST(ThemeAuditTest, ContrastRatioFollowsRelativeLuminance) {
    // The ratio is (lighter + 0.05) / (darker + 0.05): 1.05 / 0.05 = 21 for white and black.
    // #777777 has a luminance of about 0.184, which gives 1.05 / 0.234, or about 4.48.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 0.001);
    EXPECT_NEAR(contrastRatio(QColor("#777777"), Qt::white), 4.48, 0.01);
    // A translucent ink counts as blended over what is behind it.
    EXPECT_NEAR(contrastRatio(QColor(255, 255, 255, 0), Qt::black), 1.0, 0.001);
}

// Each kind of text the screens show, drawn readably and unreadably over a dark window.
TEST(ThemeAuditTest, FindsTextsThatDoNotStandOutFromWhatIsDrawnBehindThem) {
    const QColor dark("#1b1d26");
    struct Case {
        const char* what;
        // Builds the widget only when its case runs, and the host of that case then takes
        // ownership.
        std::function<QWidget*()> make;
        bool found;
    };
    const auto label = [](const char* css) {
        auto* l = new QLabel(QStringLiteral("主力合约"));
        l->setStyleSheet(QString::fromLatin1(css));
        return l;
    };
    const auto edit = [](const char* text, const char* css) {
        auto* e = new QLineEdit(QString::fromUtf8(text));
        e->setPlaceholderText(QStringLiteral("请输入密码"));
        e->setStyleSheet(QString::fromLatin1(css));
        return e;
    };
    // The label with its own light fill is the telling case: #222 would be unreadable on the
    // window, but the fill behind it is what counts.
    const Case cases[] = {
        {"near-black label", [&] { return label("color: #222222;"); }, true},
        {"light label", [&] { return label("color: #e0e0e0;"); }, false},
        {"label on its own light fill", [&] { return label("color: #222; background: #fff;"); },
         false},
        {"dark button text",
         [] {
             auto* b = new QPushButton(QStringLiteral("登录"));
             b->setStyleSheet(QStringLiteral("color: #202020; background: transparent;"));
             return b;
         },
         true},
        {"light text of a filled field",
         [&] { return edit("abc", "background: transparent; color: #eeeeee;"); }, false},
        {"dark text of a filled field",
         [&] { return edit("abc", "background: transparent; color: #202020;"); }, true},
    };
    for (const auto& c : cases) {
        Host host(dark);
        host.add(c.make());
        const auto findings = host.audit();
        EXPECT_EQ(!findings.empty(), c.found) << c.what;
    }
}

// An empty field shows its placeholder, which is audited in its own colour; a hidden text or one
// covered by another widget is not on screen.
TEST(ThemeAuditTest, PlaceholdersCountAndHiddenOrCoveredTextsDoNot) {
    const QColor dark("#1b1d26");
    for (const QColor& placeholder : {QColor("#202020"), QColor("#a0a0a0")}) {
        Host host(dark);
        auto* e = host.add(new QLineEdit);
        e->setPlaceholderText(QStringLiteral("请输入密码"));
        e->setFrame(false);
        QPalette p = e->palette();
        // The field fills itself with Base, so this makes the colour behind the placeholder the
        // same as the window's.
        p.setColor(QPalette::Base, dark);
        p.setColor(QPalette::PlaceholderText, placeholder);
        e->setPalette(p);
        const auto findings = host.audit();
        const bool dim = placeholder == QColor("#202020");
        // Stops the test on a wrong count, because findings[0] is read below.
        ASSERT_EQ(findings.size(), dim ? 1u : 0u) << placeholder.name().toStdString();
        if (dim) {
            EXPECT_EQ(findings[0].text, QStringLiteral("placeholder: 请输入密码"));
            EXPECT_EQ(findings[0].ink, placeholder);
            EXPECT_EQ(findings[0].behind, dark);
            EXPECT_NE(describe(findings[0]).find("#202020 on #1b1d26"), std::string::npos)
                << describe(findings[0]);
        }
    }

    // Both labels use the window's own colour, so either would be reported if it counted as
    // visible. One is hidden explicitly; the other lies under a widget that shares its rectangle
    // and was added after it.
    Host host(dark);
    auto* hidden = host.add(new QLabel(QStringLiteral("隐藏")));
    hidden->setStyleSheet(QStringLiteral("color: #1b1d26;"));
    hidden->hide();
    auto* under = host.add(new QLabel(QStringLiteral("被盖住")));
    under->setStyleSheet(QStringLiteral("color: #1b1d26;"));
    auto* cover = host.add(new QWidget);
    cover->setStyleSheet(QStringLiteral("background: #ffffff;"));
    // Has the style sheet's background painted, so that the cover really hides the label.
    cover->setAttribute(Qt::WA_StyledBackground);
    EXPECT_TRUE(host.audit().empty());
}

// Views that paint their rows are audited by the pixels of each row.
TEST(ThemeAuditTest, RowsOfItemViewsAreJudgedByTheirDrawing) {
    for (const QColor& ink : {QColor("#202228"), QColor("#f0f0f0")}) {
        Host host(QColor("#1b1d26"));
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("螺纹钢2505")));
        auto* view = host.add(new QListView);
        view->setModel(&model);
        view->setFrameShape(QFrame::NoFrame);
        QPalette p = view->palette();
        p.setColor(QPalette::Base, QColor("#1b1d26"));
        p.setColor(QPalette::Text, ink);
        view->setPalette(p);
        const auto findings = host.audit();
        // The lightness of #202228 is 36 and that of #f0f0f0 is 240, so only the dark ink gives a
        // finding, one for the single row.
        EXPECT_EQ(findings.size(), ink.lightness() < 128 ? 1u : 0u) << ink.name().toStdString();
        // The view does not own the model, which is declared after the host and so destroyed
        // before the view; detaching it first keeps the two apart.
        view->setModel(nullptr);
    }
}

}  // namespace
}  // namespace fc::testing

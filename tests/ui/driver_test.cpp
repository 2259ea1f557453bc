/*
 * Checks the test driver itself on a small window with a label, an edit field, a hidden button and
 * a visible one. Lookups must skip what a person could not see, and typing and tapping must have
 * the effect they would have by hand.
 */
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qpushbutton.h>
#include <gtest/gtest.h>

#include "support/ui_driver.h"

namespace fc::testing {
namespace {

// The driver is what every screen test stands on: finding, reading and typing must be right.
TEST(DriverTest, FindsReadsAndTypesAsAPersonWould) {
    QWidget root;
    root.resize(390, 300);
    // The widgets belong to root, which deletes them when it leaves scope.
    auto* title = new QLabel(QStringLiteral("下单"), &root);
    auto* edit = new QLineEdit(&root);
    edit->setObjectName(QStringLiteral("price"));
    edit->setGeometry(0, 40, 300, 40);
    auto* hidden = new QPushButton(QStringLiteral("撤单"), &root);
    hidden->hide();
    auto* ok = new QPushButton(QStringLiteral("确定"), &root);
    ok->setGeometry(0, 100, 100, 40);
    root.show();
    Driver driver(&root);

    EXPECT_EQ(driver.byText(QStringLiteral("下单")), title);
    EXPECT_EQ(driver.byText(QStringLiteral("撤单")), nullptr);  // hidden widgets do not count
    EXPECT_EQ(driver.byName(QStringLiteral("price")), edit);
    // The hidden button was created first, yet it takes no index: the visible one is number 0 and
    // number 1 does not exist.
    EXPECT_EQ(driver.byType<QPushButton>(), ok);
    EXPECT_EQ(driver.byType<QPushButton>(1), nullptr);

    // Mixes Latin letters, digits, a space and Chinese characters, which have no key of their own.
    driver.type(edit, QStringLiteral("rb2410 螺纹钢"));
    EXPECT_EQ(edit->text(), QStringLiteral("rb2410 螺纹钢"));
    EXPECT_TRUE(driver.shownTexts().contains(QStringLiteral("rb2410 螺纹钢")));
    EXPECT_FALSE(driver.shownTexts().contains(QStringLiteral("撤单")));

    int clicks = 0;
    // Counting the clicked signal shows that the tap works the button and does so once.
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    driver.tap(driver.byText(QStringLiteral("确定")));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace fc::testing

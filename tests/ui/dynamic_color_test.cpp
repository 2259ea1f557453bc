// Text colours and backgrounds kept with a widget follow the appearance, unless pinned to one.

#include "ui/dynamic_color.h"

#include <QtGui/qimage.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qtoolbutton.h>
#include <gtest/gtest.h>

#include <memory>

#include "ui/appearance.h"

namespace ui {
namespace {

// The appearance is shared by the whole process, so each test puts dark back for the next one.
class DynamicColorTest : public ::testing::Test {
protected:
    void TearDown() override { applyAppearance(Appearance::dark); }
};

// Qt widgets draw their text with different palette roles: labels use WindowText, line edits Text
// and push buttons ButtonText. A text colour has to reach all three to work on every kind of
// widget.
constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::Text,
                                              QPalette::ButtonText};

TEST_F(DynamicColorTest, TextColoursFollowTheAppearanceOnEveryKindOfWidget) {
    QWidget parent;
    auto* label = new QLabel(QStringLiteral("label"), &parent);
    auto* field = new QLineEdit(QStringLiteral("field"), &parent);
    auto* push = new QPushButton(QStringLiteral("push"), &parent);
    auto* tool = new QToolButton(&parent);
    auto* plain = new QWidget(&parent);
    // Never given a colour itself; it must get one from plain through Qt's palette inheritance,
    // and again after every switch.
    auto* inheriting = new QLabel(QStringLiteral("child"), plain);
    auto* pinned = new QLabel(QStringLiteral("on a dark bar"), &parent);
    auto* fixed = new QLabel(QStringLiteral("fixed"), &parent);
    // The casts give the list a single element type, which a braced range needs.
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(field),
                       static_cast<QWidget*>(push), static_cast<QWidget*>(tool), plain})
        setTextColor(w, DynamicColor::named("c.rise"));
    setTextColor(pinned, DynamicColor::named("c.main"), Appearance::dark);
    // A literal colour has no light and dark variants, so it must stay magenta throughout.
    setTextColor(fixed, DynamicColor(QColor(Qt::magenta)));
    setPlaceholderColor(field, DynamicColor::named("c.secondary"));

    // Set in the dark appearance, then switched to and fro: nobody tells the widgets.
    for (Appearance a : {Appearance::light, Appearance::dark, Appearance::light}) {
        applyAppearance(a);
        const QColor rise = namedQColor("c.rise", a);
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(field),
                           static_cast<QWidget*>(push), static_cast<QWidget*>(tool), plain,
                           static_cast<QWidget*>(inheriting)})
            for (QPalette::ColorRole role : kTextRoles)
                EXPECT_EQ(w->palette().color(role), rise)
                    << w->metaObject()->className() << " role " << role << " appearance "
                    << static_cast<int>(a);
        EXPECT_EQ(field->palette().color(QPalette::PlaceholderText), namedQColor("c.secondary", a));
        // The pinned label must report the dark value even while the light appearance is in force.
        EXPECT_EQ(pinned->palette().color(QPalette::WindowText),
                  namedQColor("c.main", Appearance::dark));
        EXPECT_EQ(fixed->palette().color(QPalette::WindowText), QColor(Qt::magenta));
    }
}

TEST_F(DynamicColorTest, PinnedBackgroundKeepsItsAppearanceAndTextColourKeepsItsBackground) {
    QWidget bar;
    bar.resize(40, 20);
    setBackground(&bar, DynamicColor::named("c.bg"), Appearance::dark);
    setTextColor(&bar, DynamicColor::named("c.main"), Appearance::dark);
    // Covers the right half of the bar, x 20 to 39. The pixel at x 5 therefore shows the bar's own
    // background and the one at x 25 the child's.
    auto* follows = new QWidget(&bar);
    follows->setGeometry(20, 0, 20, 20);
    // The child is given its own unpinned colour; without it, it would inherit the bar's pinned
    // text colour.
    setTextColor(follows, DynamicColor::named("c.main"));
    setBackground(follows, DynamicColor::named("c.bg"));

    for (Appearance a : {Appearance::light, Appearance::dark, Appearance::light}) {
        applyAppearance(a);
        // grab() renders the bar and its child into a pixmap, so the painted result is checked and
        // no window has to be shown.
        const QImage shot = bar.grab().toImage();
        EXPECT_EQ(shot.pixelColor(5, 5), namedQColor("c.bg", Appearance::dark));
        EXPECT_EQ(shot.pixelColor(25, 5), namedQColor("c.bg", a));
        EXPECT_EQ(bar.palette().color(QPalette::WindowText),
                  namedQColor("c.main", Appearance::dark));
        EXPECT_EQ(follows->palette().color(QPalette::WindowText), namedQColor("c.main", a));
    }
    // Given again without a pin, the bar follows like any other.
    setBackground(&bar, DynamicColor::named("c.bg"));
    applyAppearance(Appearance::light);
    EXPECT_EQ(bar.grab().toImage().pixelColor(5, 5), namedQColor("c.bg", Appearance::light));
}

}  // namespace
}  // namespace ui

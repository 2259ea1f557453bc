// The picker wheels, dragged and tapped as a person would.

#include <QtCore/qstringlistmodel.h>

#include <memory>
#include <vector>

#include "keyboards/wheel_view.h"
#include "support/screen_fixture.h"
#include "ui/layout_builder.h"

namespace fc {
namespace {

class WheelTest : public fc::testing::ScreenFixture {
protected:
    // A wheel of ten rows, 220 points high (the band from 88 to 132), on a plain screen.
    WheelView* showWheel() {
        // Builds a new screen, holder and wheel on each call, so a test can ask for a fresh wheel
        // per case.
        auto& stack = showStack();
        QWidget* content = stack.view();
        auto* holder = new QWidget(content);
        holder->setGeometry(0, 100, 300, 220);
        holder->show();
        auto* wheel = new WheelView(holder);
        wheel->setGeometry(0, 0, 300, 220);
        // The wheel is the model's parent, so the model lives exactly as long as the wheel that
        // shows it.
        auto* model = new QStringListModel(wheel);
        QStringList rows;
        for (int i = 0; i < 10; ++i) rows << QStringLiteral("行%1").arg(i);
        model->setStringList(rows);
        wheel->setModel(model);
        wheel->show();
        // Lets the pending layout finish before a test works with the wheel's coordinates.
        processUntilIdle();
        return wheel;
    }
};

TEST_F(WheelTest, DragsAndTapsSettleOnARowAndReportItOnceAtRest) {
    struct Case {
        const char* what;
        int start;
        int pressY, releaseY;  // in the wheel's points; equal for a tap
        int settled;           // -1: nothing reported
    };
    // A row is 44 points high, and the distance dragged is rounded to whole rows: from 110 to 49
    // is 61 points or 1.4 rows, so one; from 110 to 40 is 70 points or 1.6 rows, so two. Dragging
    // up leads to later rows. For the taps, 150 lies in the row from 132 to 176 just below the
    // band, and 30 in the row from 0 to 44, two above it.
    const std::vector<Case> cases = {
        {"one row up", 2, 110, 66, 3},
        {"1.4 rows up snaps back to one", 2, 110, 49, 3},
        {"1.6 rows up snaps on to two", 2, 110, 40, 4},
        {"a row down", 2, 110, 154, 1},
        {"far past the top holds at the first row", 2, 110, 215, 0},
        {"a short stir returns to where it was, and says so", 5, 110, 100, 5},
        {"a tap on the row below the band turns it in", 2, 150, 150, 3},
        {"a tap two rows above", 5, 30, 30, 3},
        {"a tap in the band does nothing by itself", 5, 110, 110, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WheelView* wheel = showWheel();
        EXPECT_EQ(wheel->centreBand(), QRect(0, 88, 300, 44));
        // The start row is set before the slot is connected, so the list holds only what the drag
        // or the tap reports.
        wheel->selectRow(c.start);
        std::vector<int> settled;
        auto connection = wheel->rowSettled.connect([&](int row) { settled.push_back(row); });
        QWidget* viewport = wheel->viewport();
        if (c.pressY == c.releaseY) {
            driver().tap(viewport, QPoint(150, c.pressY));
        } else {
            driver().drag(viewport, QPoint(150, c.pressY), QPoint(150, c.releaseY));
        }
        // Leaves time for the wheel to turn to its row and stop.
        advance(std::chrono::milliseconds(300));
        // Comparing whole lists also catches a row reported twice, or one reported on the way.
        EXPECT_EQ(settled, c.settled < 0 ? std::vector<int>{} : std::vector<int>{c.settled});
        EXPECT_EQ(wheel->selectedRow(), c.settled < 0 ? c.start : c.settled);
        // At rest the chosen row fills the band.
        const QRect band = wheel->centreBand();
        EXPECT_EQ(wheel->visualRect(wheel->model()->index(wheel->selectedRow(), 0)).top(),
                  band.top());
        EXPECT_FALSE(wheel->isMoving());
    }
}

TEST_F(WheelTest, DatePickerOffersOnlyTheDaysOfItsRange) {
    auto& stack = showStack();
    auto* picker = new WheelDatePicker(stack.view());
    picker->setGeometry(0, 200, 375, 206);
    picker->show();
    picker->setMinimumDate(QDate(2001, 1, 1));
    picker->setMaximumDate(QDate(2024, 3, 10));
    picker->setDate(QDate(2024, 2, 29));
    processUntilIdle();
    int changes = 0;
    auto connection = picker->dateChanged.connect([&] { ++changes; });
    auto rows = [](WheelView* w) {
        // The cast is unchecked and holds only while the picker's wheels use a QStringListModel.
        return static_cast<QStringListModel*>(w->model())->stringList();
    };
    // Both end years count, 2001 to 2024. The months stop at March because of the maximum, while
    // February keeps all 29 days of a leap year.
    EXPECT_EQ(rows(picker->yearWheel()).size(), 24);
    EXPECT_EQ(rows(picker->monthWheel()), (QStringList{"1月", "2月", "3月"}));
    EXPECT_EQ(rows(picker->dayWheel()).size(), 29);
    EXPECT_EQ(rows(picker->dayWheel()).last(), "29日");

    // One month on: the 29th lies past the maximum, the picker holds at the 10th.
    auto turnUp = [&](WheelView* wheel, int rows) {
        // A positive count drags up towards later rows, a negative one drags down; the distance is
        // whole rows, so nothing is left to rounding.
        const QPoint middle = wheel->centreBand().center();
        driver().drag(wheel->viewport(), middle, middle - QPoint(0, rows * wheel->rowHeight()));
        advance(std::chrono::milliseconds(300));
    };
    turnUp(picker->monthWheel(), 1);
    EXPECT_EQ(picker->date(), QDate(2024, 3, 10));
    // The month and the day both moved, but that is one change to the listener.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rows(picker->dayWheel()).size(), 10);
    // Rows count from 0, so row 9 is the 10th.
    EXPECT_EQ(picker->dayWheel()->selectedRow(), 9);

    // A year back: the whole of 2023 is open again.
    turnUp(picker->yearWheel(), -1);
    // The day and the month stay as they were; only the lists grow back to 12 months and the 31
    // days of March.
    EXPECT_EQ(picker->date(), QDate(2023, 3, 10));
    EXPECT_EQ(rows(picker->monthWheel()).size(), 12);
    EXPECT_EQ(rows(picker->dayWheel()).size(), 31);
    EXPECT_EQ(changes, 2);

    // Setting from code tells nothing and is held within the range.
    picker->setDate(QDate(2030, 1, 1));
    EXPECT_EQ(picker->date(), QDate(2024, 3, 10));
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace fc

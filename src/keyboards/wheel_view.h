#pragma once

#include <QtCore/qdatetime.h>
#include <QtCore/qpoint.h>
#include <QtCore/qrect.h>
#include <QtCore/qstringlistmodel.h>
#include <QtCore/qvariantanimation.h>
#include <QtWidgets/qlistview.h>

#include <array>
#include <optional>

#include "base/signal.h"
#include "ui/dynamic_color.h"

namespace fc {

// One wheel of a picker: the rows of a model in a column that turns under a finger and always
// comes to rest with one row in the centre band (marked by two hairlines). A drag turns it and,
// on release, it snaps to the row nearest the centre; a tap on a row above or below the band
// turns that row into it; the mouse wheel turns it a row a notch. Whenever the user brought it
// to rest, `rowSettled` tells the centred row (also when it is the one it started from);
// `selectRow` from code tells nothing. The wheel has no background of its own; its texts take
// the view's text colour. Snapping runs 0.2 s on the app clock.
class WheelView : public QListView {
public:
    static constexpr int defaultRowHeight = 44;
    static constexpr int settleMilliseconds = 200;

    explicit WheelView(QWidget* parent = nullptr);
    ~WheelView() override;

    int rowHeight() const { return rowHeight_; }
    void setRowHeight(int height);
    int rowCount() const;

    // The centred row; -1 without rows.
    int selectedRow() const;
    // Centres `row` (held within the rows), at once or with the settling slide; tells nothing.
    void selectRow(int row, bool animated = false);
    // The band of the centred row, in the viewport's points.
    QRect centreBand() const;
    // True while a drag or the settling slide is under way.
    bool isMoving() const { return dragging_ || settle_.state() == QAbstractAnimation::Running; }

    Signal<int> rowSettled;

    // Keeps the turn where it is when the rows change (a row past the end: the last one).
    void reloadRows();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double padding() const;
    double offsetOf(int row) const;
    int rowAt(double offset) const;
    void setOffset(double offset);
    double offset() const;
    void settleOn(int row, bool tell);

    int rowHeight_ = defaultRowHeight;
    bool dragging_ = false;
    bool moved_ = false;
    double pressY_ = 0;
    double pressOffset_ = 0;
    int row_ = 0;  // the row the wheel rests on (or is settling on)
    QVariantAnimation settle_;
    double settleFrom_ = 0;
    double settleTo_ = 0;
    bool tellOnSettle_ = false;
};

// A date picker of three wheels, year ("2024年"), month ("5月") and day ("29日"), that offers
// only the days from `minimumDate` to `maximumDate`: the month and day wheels list what the
// chosen year and month allow. Turning a wheel to a day that does not exist in the new month
// (31 in April) or lies outside the range takes the nearest allowed day. `dateChanged` fires
// when the user's turn changed the date; setting the date from code tells nothing.
class WheelDatePicker : public QWidget {
public:
    explicit WheelDatePicker(QWidget* parent = nullptr);

    QDate date() const { return date_; }
    // Held within the range.
    void setDate(QDate date);
    QDate minimumDate() const { return minimum_; }
    QDate maximumDate() const { return maximum_; }
    // An invalid date lifts that bound (the wheel then offers 1970 or 2100 as its end).
    void setMinimumDate(QDate date);
    void setMaximumDate(QDate date);

    WheelView* yearWheel() const { return wheels_[0]; }
    WheelView* monthWheel() const { return wheels_[1]; }
    WheelView* dayWheel() const { return wheels_[2]; }

    Signal<> dateChanged;

private:
    QDate lower() const;
    QDate upper() const;
    QDate held(QDate date) const;
    void rebuild();
    void userTurned();

    QDate date_;
    QDate minimum_;
    QDate maximum_;
    std::array<WheelView*, 3> wheels_{};
    std::array<QStringListModel*, 3> models_{};
    std::array<int, 3> firsts_{};  // the value of each wheel's first row
    std::array<Connection, 3> settled_;
};

}  // namespace fc

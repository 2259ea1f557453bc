// The plain list's rows that keep their size: a change of a row's data lays no row out again,
// while rows that come or go are laid out as before. Rows of one height come and go without a
// layout, and the list shows, scrolls and finds them as a list laid out afresh.

#include "shell/base_table_view.h"

#include <QtCore/qstringlistmodel.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qscrollbar.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/ui_driver.h"

namespace fc {
namespace {

// A list that counts its layout passes.
class CountingList : public BaseTableView {
public:
    void doItemsLayout() override {
        ++layouts;
        BaseTableView::doItemsLayout();
    }
    int layouts = 0;
};

TEST(BaseTableViewTest, ChangedRowsThatKeepTheirSizeAreNotLaidOutAgain) {
    struct Case {
        bool keepSize;
        int layoutsOnChange;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.keepSize);
        QStringListModel rows(QStringList(1000, QStringLiteral("row")));
        CountingList list;
        list.setUniformItemSizes(true);
        list.setRowsKeepSize(c.keepSize);
        list.setModel(&rows);
        list.resize(320, 480);
        list.show();
        fc::testing::processUntilIdle();

        list.layouts = 0;
        rows.setData(rows.index(2), QStringLiteral("changed"));  // a visible row
        rows.setData(rows.index(600), QStringLiteral("changed"));
        fc::testing::processUntilIdle();
        EXPECT_EQ(list.layouts, c.layoutsOnChange);

        list.layouts = 0;
        rows.insertRows(10, 1);
        fc::testing::processUntilIdle();
        EXPECT_EQ(list.layouts, 1);
        EXPECT_EQ(list.visualRect(rows.index(11)).top(),
                  list.visualRect(rows.index(10)).bottom() + 1);
    }
}

// Numbered rows whose model tells of a change before it makes it, as Qt asks, or after, as a
// model over records that changed already does.
class Rows : public QAbstractListModel {
public:
    Rows(int count, bool toldAfter) : toldAfter_(toldAfter) {
        for (int i = 0; i < count; ++i) texts << QStringLiteral("row %1").arg(i);
    }
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(texts.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole ? texts.value(index.row()) : QVariant();
    }
    // A row (below 0: counted from the end) comes or goes.
    void insert(int row) {
        const int at = row < 0 ? rowCount({}) + 1 + row : row;
        change([&] { beginInsertRows({}, at, at); }, [&] { texts.insert(at, "new"); },
               [&] { endInsertRows(); });
    }
    void remove(int row) {
        const int at = row < 0 ? rowCount({}) + row : row;
        change([&] { beginRemoveRows({}, at, at); }, [&] { texts.removeAt(at); },
               [&] { endRemoveRows(); });
    }

    QStringList texts;

private:
    template <class Begin, class Make, class End>
    void change(Begin begin, Make make, End end) {
        if (toldAfter_) make();
        begin();
        if (!toldAfter_) make();
        end();
    }
    bool toldAfter_;
};

// Collects what a widget paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

TEST(BaseTableViewTest, RowsOfOneHeightComeAndGoWithoutALayout) {
    constexpr int kBottom = -1, kStay = -2;
    struct Case {
        const char* what;
        int scroll;  // the scroll offset before the change (kBottom: the end of the list)
        std::function<void(Rows&)> change;
        int scrollAfter = kStay;
    };
    const auto threeAt = [](int row) {
        return [row](Rows& m) {
            for (int i = 0; i < 3; ++i) m.insert(row);
        };
    };
    const Case cases[] = {
        {"a row seen goes", 0, [](Rows& m) { m.remove(2); }},
        {"a row comes among the rows seen", 0, [](Rows& m) { m.insert(3); }},
        {"a row goes and another comes at the end", 0,
         [](Rows& m) {
             m.remove(1);
             m.insert(-1);
         }},
        {"a row above the rows seen goes", 1000, [](Rows& m) { m.remove(5); }},
        {"a row comes at the end seen", kBottom, [](Rows& m) { m.insert(-1); }},
        {"the last row goes while seen", kBottom, [](Rows& m) { m.remove(-1); }},
        {"rows come at the end, then the list scrolls to them", kBottom, threeAt(-1), kBottom},
        {"rows come at the top, then the list scrolls back", 500, threeAt(0), 0},
    };
    for (const bool toldAfter : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(toldAfter ? "told after the change" : "told before");
            Rows rows(300, toldAfter);
            CountingList list;
            list.setFocusPolicy(Qt::NoFocus);  // no current row drawn
            list.setUniformItemSizes(true);
            list.setRowsOneHeight(true);
            list.setModel(&rows);
            list.resize(320, 480);
            list.show();
            fc::testing::processUntilIdle();
            QScrollBar* bar = list.verticalScrollBar();
            bar->setValue(c.scroll == kBottom ? bar->maximum() : c.scroll);
            fc::testing::processUntilIdle();
            const QImage before = list.viewport()->grab().toImage();

            list.layouts = 0;
            auto recorder = std::make_unique<PaintRecorder>(list.viewport());
            c.change(rows);
            fc::testing::processUntilIdle();
            if (c.scrollAfter != kStay) {
                bar->setValue(c.scrollAfter == kBottom ? bar->maximum() : c.scrollAfter);
                fc::testing::processUntilIdle();
            }
            const QRegion painted = recorder->painted;
            recorder.reset();
            EXPECT_EQ(list.layouts, 0);
            const QImage after = list.viewport()->grab().toImage();

            // The same rows in a list that Qt's list mode lays out, at the same offset.
            QStringListModel sameRows(rows.texts);
            BaseTableView fresh;
            fresh.setFocusPolicy(Qt::NoFocus);
            fresh.setUniformItemSizes(true);
            fresh.setModel(&sameRows);
            fresh.resize(320, 480);
            fresh.show();
            fc::testing::processUntilIdle();
            fresh.verticalScrollBar()->setValue(bar->value());
            fc::testing::processUntilIdle();

            EXPECT_EQ(bar->maximum(), fresh.verticalScrollBar()->maximum());
            EXPECT_EQ(bar->value(), fresh.verticalScrollBar()->value());
            for (const int y : {0, 100, 240, 479}) {
                const QPoint at(10, y);
                EXPECT_EQ(list.indexAt(at).row(), fresh.indexAt(at).row()) << y;
                EXPECT_EQ(list.visualRect(list.indexAt(at)), fresh.visualRect(fresh.indexAt(at)));
            }
            EXPECT_EQ(after, fresh.viewport()->grab().toImage());
            // What the list showed changed only where it painted again.
            int unpainted = 0;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    if (before.pixel(x, y) != after.pixel(x, y) &&
                        !painted.contains(QPoint(x, y))) {
                        ++unpainted;
                    }
                }
            }
            EXPECT_EQ(unpainted, 0);
        }
}

}  // namespace
}  // namespace fc

// The plain list's rows that keep their size: a change of a row's data lays no row out again,
// while rows that come or go are laid out as before.

#include "shell/base_table_view.h"

#include <QtCore/qstringlistmodel.h>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fc

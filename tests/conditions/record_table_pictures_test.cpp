// The record list keeps its rows as pictures once drawn: a repaint from the pictures must look
// exactly as the rows drawn anew, at every scale and format, scrolled sideways, with a selected
// row, a menu row, texts on two lines and texts too long for their cells; and a row whose text
// changed must show the new text.

#include <QtGui/qimage.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qscrollbar.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conditions/condition_order_record_model.h"
#include "records/record_table_view.h"
#include "support/ui_driver.h"

namespace fc::conditions {
namespace {

class Rows : public records::RecordTableSource {
public:
    std::vector<std::vector<std::string>> texts;
    int selected = -1;
    int menu = -1;

    int rowCount() const override { return static_cast<int>(texts.size()); }
    bool isMenuRow(int row) const override { return row == menu; }
    int menuRow() const override { return menu; }
    bool isSelectedRow(int row) const override { return row == selected; }
    std::string text(int row, int column) const override {
        return texts.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }
};

Rows rows() {
    Rows r;
    for (int i = 0; i < 24; ++i) {
        const std::string n = std::to_string(10 + i);
        r.texts.push_back({"螺纹27" + n, "未触发", i % 2 ? "买" : "卖",
                           "最新价>= 35" + n + ".0, 1手", i % 3 ? "3400" : "--", "--", "当日有效",
                           "2026-12-15 09:" + n + ":00"});
    }
    r.texts[2][3] = "最新价>= 3500.0, 1手 最新价>= 3500.0, 1手 最新价>= 3500.0, 1手";  // 3 lines
    r.texts[4][0] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";  // wider than its cell
    r.texts[6][7] = "";
    r.selected = 3;
    r.menu = 5;
    return r;
}

QImage shot(QWidget& window, int scale, QImage::Format format) {
    QImage image(window.size() * scale, format);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    window.render(&image);
    return image;
}

TEST(RecordTablePictures, RepaintsLookExactlyAsRowsDrawnAnew) {
    auto source = rows();
    auto layout = records::layoutColumns(
        ConditionOrderRecordListModel::columns(ConditionSection::untriggered),
        records::columnUnit(), 390);
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(390, 700);
    auto* table = new records::RecordTableView(layout, source, &window);
    table->setGeometry(window.rect());
    window.show();
    table->reload();
    testing::processUntilIdle();

    struct Case {
        int scale;
        QImage::Format format;
        int scroll;
    };
    const Case cases[] = {{1, QImage::Format_ARGB32_Premultiplied, 0},
                          {1, QImage::Format_RGB32, 37},
                          {2, QImage::Format_ARGB32_Premultiplied, 0},
                          {3, QImage::Format_ARGB32_Premultiplied, 0},
                          {3, QImage::Format_ARGB32_Premultiplied, 151}};
    for (const auto& c : cases) {
        table->scrollArea()->horizontalScrollBar()->setValue(c.scroll);
        testing::processUntilIdle();
        const QImage drawn = shot(window, c.scale, c.format);
        const QImage again = shot(window, c.scale, c.format);
        EXPECT_TRUE(drawn == again) << "scale " << c.scale << ", scrolled " << c.scroll;
    }

    // A changed text shows at once, and again from its picture.
    table->scrollArea()->horizontalScrollBar()->setValue(0);
    testing::processUntilIdle();
    const QImage before = shot(window, 2, QImage::Format_ARGB32_Premultiplied);
    source.texts[0][0] = "螺纹2799";
    source.selected = 1;
    table->rowChanged(0);
    table->rowChanged(1);
    const QImage changed = shot(window, 2, QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(changed == before);
    EXPECT_TRUE(changed == shot(window, 2, QImage::Format_ARGB32_Premultiplied));
}

}  // namespace
}  // namespace fc::conditions

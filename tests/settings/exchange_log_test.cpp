// The trade-log viewer: lines split at their first "|", the logged-in account's days with the
// newest first, a day whose file cannot be opened, and lines that are not UTF-8.

#include <QtCore/qset.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qlistview.h>
#include <QtWidgets/qscrollbar.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "intl/date_text.h"
#include "net/trade_log.h"
#include "settings/account_records_fixture.h"
#include "settings/exchange_log_model.h"
#include "settings/exchange_log_vc.h"
#include "support/ui_driver.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"

using namespace std::chrono_literals;

namespace fc::settings::exchange_log_test {

TEST(ExchangeLogModelTest, ALineIsSplitAtItsFirstBar) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"09:30:15|开仓 - 买入 2 手", "09:30:15", "开仓 - 买入 2 手"},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
        {"no bar", "", ""},
        {"|", "", ""},
    };
    for (const auto& [line, time, entry] : cases) {
        SCOPED_TRACE(line);
        const auto [t, e] = ExchangeLogModel::splitLine(line);
        EXPECT_EQ(t, time);
        EXPECT_EQ(e, entry);
    }
}

class ExchangeLogScreenTest : public records_testing::AccountRecordsFixture {
protected:
    void SetUp() override {
        AccountRecordsFixture::SetUp();
        changeServices([&](AppContext::Services& s) { s.tradeLog = &tradeLog; });
        registerAccountRecordScreens(context(), operations);
    }
    // An entry written at `when` (market zone).
    void writeAt(const char* when, std::string text) {
        now = *dateFromString("yyyy-MM-dd HH:mm:ss", when);
        tradeLog.write(std::move(text));
        tradeLog.waitUntilWritten();
    }
    std::shared_ptr<ExchangeLogVC> openViewer() {
        return std::dynamic_pointer_cast<ExchangeLogVC>(open(routes::ExchangeLog{}));
    }
    QString dayText(ExchangeLogVC& screen) {
        return static_cast<QLineEdit*>(screen.dayField())->text();
    }

    TimePoint now = *dateFromString("yyyy-MM-dd HH:mm:ss", "2026-12-15 10:00:00");
    std::optional<std::string> account = "demo1";
    TradeLog tradeLog{dir.path() / "trade", [this] { return account; }, [this] { return now; }};
};

TEST_F(ExchangeLogScreenTest, TheNewestDayShowsFirstAndEveryDayReadsItsOwnFile) {
    writeAt("2026-12-14 09:30:15", "开仓 - 买入 2 手 | 委托号 7");
    writeAt("2026-12-15 09:31:00", "撤单 - 委托号 8");
    writeAt("2026-12-15 09:32:00",
            "平仓 - 卖出 1 手，一段很长的说明文字，足以占满宽宽的一行还要多出一些");
    auto screen = openViewer();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->model().days().size(), 2u);
    EXPECT_EQ(dayText(*screen), "12月15日  今天");
    ASSERT_EQ(screen->model().lines().size(), 2u);
    EXPECT_EQ(screen->model().lines()[0], "09:31:00|撤单 - 委托号 8");
    EXPECT_EQ(screen->list()->model()->rowCount(), 2);
    savePictures("trade-log");

    screen->chooseDay(1);
    processUntilIdle();
    EXPECT_EQ(dayText(*screen), "12月14日  星期一");
    ASSERT_EQ(screen->model().lines().size(), 1u);
    EXPECT_EQ(ExchangeLogModel::splitLine(screen->model().lines()[0]).second,
              "开仓 - 买入 2 手 | 委托号 7");

    // A day whose file went shows nothing rather than the day shown before.
    screen->chooseDay(0);
    std::filesystem::remove(screen->model().days()[1].url);
    screen->chooseDay(1);
    processUntilIdle();
    EXPECT_TRUE(screen->model().lines().empty());
    EXPECT_EQ(screen->list()->model()->rowCount(), 0);

    expectReadableInBothThemes([&] { openViewer(); });
}

// A long day scrolls to its last entry above the home indicator.
TEST_F(ExchangeLogScreenTest, TheLastEntryScrollsClearOfTheHomeIndicator) {
    for (int i = 10; i < 40; ++i) {
        writeAt(("2026-12-15 09:" + std::to_string(i) + ":00").c_str(),
                "撤单 - 委托号 " + std::to_string(i));
    }
    auto screen = openViewer();
    ASSERT_TRUE(screen);
    auto* list = screen->list();
    ASSERT_EQ(list->model()->rowCount(), 30);
    list->scrollToBottom();
    processUntilIdle();
    const QRect last = list->visualRect(list->model()->index(29, 0));
    const int bottom = list->viewport()->mapTo(window.widget(), last.bottomLeft()).y() + 1;
    EXPECT_LE(bottom, window.widget()->height() - int(ui::safeAreaInsets().bottom));
    savePictures("trade-log-end");
}

// An answer's long entry (message, code and parameters) can be read whole by scrolling sideways.
TEST_F(ExchangeLogScreenTest, ALongEntryFitsItsRowOnceScrolledSideways) {
    std::string params = "{";
    for (int i = 0; i < 40; ++i) params += "\"key" + std::to_string(i) + "\":\"value\",";
    params += "\"end\":1}";
    const std::string entry = "委托失败 - 可用资金不足 | 1001 | " + params;
    writeAt("2026-12-15 09:30:15", "撤单 - 委托号 8");
    writeAt("2026-12-15 09:31:00", entry);
    auto screen = openViewer();
    ASSERT_TRUE(screen);
    QListView* list = screen->list();
    ASSERT_EQ(list->model()->rowCount(), 2);
    const QRect row = list->visualRect(list->model()->index(1, 0));
    // The entry in the smallest font its row shrinks it to fits the row's entry column.
    QFont smallest = ui::qtFont(ui::Font::system(17));
    smallest.setPointSizeF(8);
    const int time = int(std::ceil(QFontMetricsF(ui::qtFont(ui::Font::system(15)))
                                       .horizontalAdvance(QStringLiteral("本机时间")))) +
                     40;
    const QRect need = QFontMetrics(smallest).boundingRect(
        QRect(0, 0, row.width() - time - 5 - 8, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere,
        QString::fromStdString(
            std::string(ExchangeLogModel::splitLine(screen->model().lines()[1]).second)));
    EXPECT_LE(need.height(), row.height());
    // The header's "交易信息" stays in the middle of the first screen's entry column.
    QWidget* title = driver().byText(QStringLiteral("交易信息"));
    ASSERT_NE(title, nullptr);
    const int middle = title->mapTo(window.widget(), title->rect().center()).x();
    const int entryLeft = time + 1;
    EXPECT_NEAR(middle, (entryLeft + window.widget()->width()) / 2, 2);
    savePictures("trade-log-long-entry");
}

TEST_F(ExchangeLogScreenTest, BytesThatAreNotUtf8ShowAsReplacementsAndTheReadingGoesOn) {
    writeAt("2026-12-15 09:31:00", "first");
    const auto file = tradeLog.logFiles().front().url;
    std::ofstream(file, std::ios::app) << "09:32:00|bad \xff\xfe bytes\n09:33:00|after\n";
    auto screen = openViewer();
    ASSERT_EQ(screen->model().lines().size(), 3u);
    EXPECT_EQ(screen->model().lines()[1], "09:32:00|bad \xEF\xBF\xBD\xEF\xBF\xBD bytes");
    EXPECT_EQ(screen->model().lines()[2], "09:33:00|after");
}

TEST_F(ExchangeLogScreenTest, TheDaysAreTheLoggedInAccountsReadAgainAtEachOpening) {
    writeAt("2026-12-15 09:31:00", "demo1's entry");
    account = "demo2";
    auto screen = openViewer();
    EXPECT_TRUE(screen->model().days().empty());
    EXPECT_TRUE(screen->model().lines().empty());
    EXPECT_EQ(dayText(*screen), "");
    writeAt("2026-12-15 09:35:00", "demo2's entry");
    screen = openViewer();
    ASSERT_EQ(screen->model().lines().size(), 1u);
    EXPECT_EQ(screen->model().lines()[0], "09:35:00|demo2's entry");
}

// Entries longer than the screen: the sideways bar is drawn at all times, and a drag over the
// entries scrolls them, sideways the columns and along the list the rows.
TEST_F(ExchangeLogScreenTest, TheSidewaysBarShowsAndADragScrollsTheEntries) {
    for (int i = 10; i < 40; ++i) {
        writeAt(("2026-12-15 09:" + std::to_string(i) + ":00").c_str(),
                "委托失败 - 可用资金不足，请调整委托数量或价格后再试，委托号 " + std::to_string(i));
    }
    auto screen = openViewer();
    ASSERT_TRUE(screen);
    QListView* list = screen->list();
    QAbstractScrollArea* scroll = nullptr;
    for (QWidget* w = list->parentWidget(); w && !scroll; w = w->parentWidget()) {
        scroll = dynamic_cast<QAbstractScrollArea*>(w);
    }
    ASSERT_TRUE(scroll);
    QScrollBar* across = scroll->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    // The bar is drawn: its picture is not one plain colour.
    const QImage bar = across->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < bar.height(); ++y) {
        for (int x = 0; x < bar.width(); ++x) colours.insert(bar.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 1);
    savePictures("trade-log-bar");

    QWidget* entries = scroll->viewport();  // stays put while what it shows moves
    const QPoint middle = entries->rect().center();
    driver().tap(entries, middle);  // a click alone moves nothing
    EXPECT_EQ(across->value(), 0);
    driver().dragOver(entries, middle + QPoint(100, 0), middle - QPoint(100, 0));
    EXPECT_NEAR(across->value(), 200, 20);
    QScrollBar* along = list->verticalScrollBar();
    ASSERT_GT(along->maximum(), 0);
    driver().dragOver(entries, middle + QPoint(0, 100), middle - QPoint(0, 100));
    EXPECT_NEAR(along->value(), 200, 20);
    EXPECT_NEAR(across->value(), 200, 20);
}

}  // namespace fc::settings::exchange_log_test

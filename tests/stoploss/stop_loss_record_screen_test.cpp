// The stop-loss record screen and the modify screen against the demo broker in this process:
// the client logs in, orders are created over REST, and the lists fill from the trade stream.

#include <QtCore/qpointer.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qgraphicseffect.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qscrollbar.h>
#include <gtest/gtest.h>

#include <atomic>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cmath>
#include <memory>
#include <string>

#include "intl/number_text.h"
#include "model/order_payloads.h"
#include "net/req_trade.h"
#include "net/stop_loss_operations.h"
#include "records/record_table_view.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "stoploss/modify_stop_loss_vc.h"
#include "stoploss/open_with_stop_loss_vc.h"
#include "stoploss/per_lot_stop_loss_vc.h"
#include "stoploss/stop_loss_feature.h"
#include "stoploss/stop_loss_record_vc.h"
#include "stoploss/stop_loss_session.h"
#include "stoploss/stop_loss_vc.h"
#include "store/app_provider.h"
#include "store/commodity_setting.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "support/link_proxy.h"
#include "support/number_typing.h"
#include "trade/time_limit_view.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"

namespace fc::stoploss {
namespace {

using fc::testing::waitUntil;

class StopLossRecordScreenTest : public StopLossSessionFixture {
protected:
    // The position's stop-loss form, presented over a fresh root as a row's menu presents it.
    std::shared_ptr<StopLossVC> openForm(const std::shared_ptr<RspPosition>& position) {
        auto root = ui::Screen::make<ui::Screen>();
        showRoot(root);
        auto screen = std::dynamic_pointer_cast<StopLossVC>(
            router.present(*root, routes::StopLoss{position}, false));
        processUntilIdle();
        return screen;
    }

    // A position of `lots` lots bought at the market, with its quote in the cache: its form and,
    // over it, its per-lot form, opened by the form's bar button as a person opens it (null when
    // one does not open).
    struct PerLotForms {
        std::shared_ptr<StopLossVC> form;
        std::shared_ptr<PerLotStopLossVC> perLot;
    };
    PerLotForms openPerLot(std::int64_t lots) {
        PerLotForms forms;
        auto position = buy(lots);
        if (!position) return forms;
        quoteCache.quotes[kCode] = marketQuote();
        forms.form = openForm(position);
        if (!forms.form) return forms;
        driver().tap(forms.form->navView()->rightButton());
        advance(std::chrono::milliseconds(500));
        forms.perLot = std::dynamic_pointer_cast<PerLotStopLossVC>(forms.form->presentedScreen());
        return forms;
    }

    // The open-with-stops dialog at `price`, presented over a fresh root as a chart presents it.
    std::shared_ptr<OpenWithStopLossVC> openWithStops(const std::string& price) {
        auto root = ui::Screen::make<ui::Screen>();
        showRoot(root);
        auto dialog = std::dynamic_pointer_cast<OpenWithStopLossVC>(
            router.present(*root, routes::OpenWithStopLoss{contract, price}, false));
        processUntilIdle();
        return dialog;
    }

    // Types each of the shared typings into `field` as a person does (a tap brings its keypad)
    // and checks what it keeps: a price of `decimals` decimals and as many whole digits as its
    // field shows, or whole numbers of four digits (`decimals` below 0); a refused key says
    // `told`, once, in a toast.
    void expectEveryTypingKeptAsMeant(const std::string& name, NoSelectTextField* field,
                                      int decimals, const std::string& told, int wholeDigits = 7) {
        for (const auto& t : fc::testing::kNumberTypings) {
            field->clearFocus();
            processUntilIdle();
            ui::HUD::hideAll();
            advance(std::chrono::seconds(3));
            fc::testing::typeNumber(driver(), field, t,
                                    [&] { advance(std::chrono::milliseconds(300)); });
            const auto kept = decimals >= 0
                                  ? fc::testing::keptByPriceField(t, decimals, wholeDigits)
                                  : fc::testing::keptByWholeField(t, 4);
            EXPECT_EQ(field->text().toStdString(), kept.text) << name << ": " << t.name;
            EXPECT_TRUE(fc::testing::showsWhole(*field))
                << name << ": " << t.name << " " << field->width();
            const auto shown = driver().shownTexts().count(QString::fromStdString(told));
            EXPECT_EQ(shown, kept.told ? 1 : 0)
                << name << ": " << t.name << " shows " << told << " " << shown << " times";
        }
    }

    // The modify screen of the record screen's one order, opened by its row's "修 改" as a person
    // opens it: one tap on the row, one on "修 改"; null when the order does not show or the
    // screen does not open.
    std::shared_ptr<ModifyStopLossVC> openModify(StopLossRecordVC& screen) {
        auto& model = screen.contentVC(0)->model();
        if (!waitUntil([&] { return model.rowCount() >= 1; })) {
            ADD_FAILURE() << "the order does not show";
            return nullptr;
        }
        tapRow(table(screen, 0), 0);
        auto* edit = button("修 改");
        if (edit == nullptr) {
            ADD_FAILURE() << "no button 修 改 under the row";
            return nullptr;
        }
        driver().tap(edit);
        advance(std::chrono::milliseconds(500));
        auto modify =
            std::dynamic_pointer_cast<ModifyStopLossVC>(screen.contentVC(0)->presentedScreen());
        if (!modify) ADD_FAILURE() << "修 改 opens no modify screen";
        return modify;
    }

    std::shared_ptr<StopLossRecordVC> open() {
        auto screen = router.push(nav.get(), routes::StopLossRecord{}, false);
        processUntilIdle();
        return std::dynamic_pointer_cast<StopLossRecordVC>(screen);
    }

    records::RecordTableView* table(StopLossRecordVC& screen, int section) {
        return dynamic_cast<records::RecordTableView*>(screen.contentVC(section)->tableView());
    }

    // The opening orders the broker received.
    std::vector<broker::TradeRequest> ordersPlaced() {
        std::vector<broker::TradeRequest> placed;
        for (const auto& r : demo.transport().tradeRequests()) {
            if (r.code == "2500") placed.push_back(r);
        }
        return placed;
    }
    // The broker's market now, as a quote.
    RspQuote marketQuote() {
        const auto* c = demo.engine().reference().contract(kCode);
        const auto t = demo.engine().market().tick(
            *c, std::chrono::floor<std::chrono::seconds>(demo.engine().now()));
        RspQuote q;
        q.cd = kCode;
        q.lp = t.last;
        q.py = contract->precisions;
        return q;
    }

    // Keys `text` in on the keypad of `field`: a tap at its right end (the caret goes there), a
    // delete for each character it held, then the keys.
    void keyIn(QLineEdit* field, const QString& text) {
        driver().tap(field, QPoint(field->width() - 2, field->height() / 2));
        advance(std::chrono::milliseconds(300));
        for (auto n = field->text().size(); n > 0; --n) driver().tapKey(QStringLiteral("⌫"));
        for (QChar c : text) driver().tapKey(QString(c));
    }
    // Taps the button that shows `text`; fails the test when none shows.
    void tapButton(const QString& text) {
        if (auto* b = button(text)) return driver().tap(b);
        ADD_FAILURE() << "no button " << text.toStdString() << " shows";
    }
    // A tap on the half of the validity choice: "当前交易日" (left) or "永久有效" (right).
    void chooseValidity(QWidget* screen, bool perpetual) {
        auto* choice = screen->findChild<QWidget*>(QStringLiteral("timeLimitView"));
        ASSERT_TRUE(choice && choice->isVisible() && !choice->size().isEmpty());
        driver().tap(choice,
                     QPoint(choice->width() * (perpetual ? 3 : 1) / 4, choice->height() / 2));
        advance(std::chrono::milliseconds(400));
    }
    // The bodies the broker received at `path` after the first `skip`.
    std::vector<boost::json::object> bodies(const std::string& path, std::size_t skip = 0) {
        std::vector<boost::json::object> out;
        const auto requests = demo.transport().requests(path);
        for (std::size_t i = skip; i < requests.size(); ++i) {
            out.push_back(boost::json::parse(requests[i].body).as_object());
        }
        return out;
    }
    static std::string text(const boost::json::object& body, const char* key) {
        if (!body.contains(key)) return "(none)";
        const auto& v = body.at(key);
        return v.is_string() ? std::string(v.as_string()) : boost::json::serialize(v);
    }
    // The text of the label named `name` on the window.
    QString shownLabel(const char* name) {
        auto* label = window.widget()->findChild<QLabel*>(QString::fromUtf8(name));
        return label ? label->text() : QStringLiteral("(no label)");
    }
    // Whether the label named `name` shows its whole text inside its frame and the window.
    ::testing::AssertionResult fitsWhole(const char* name) {
        auto* label = window.widget()->findChild<QLabel*>(QString::fromUtf8(name));
        if (!label || !label->isVisible()) return ::testing::AssertionFailure() << "not shown";
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        const int right = label->mapTo(window.widget(), QPoint(label->width(), 0)).x();
        if (textWidth > label->contentsRect().width() || right > window.widget()->width()) {
            return ::testing::AssertionFailure()
                   << label->text().toStdString() << " is " << textWidth << " wide in "
                   << label->contentsRect().width() << ", ending at " << right;
        }
        return ::testing::AssertionSuccess();
    }
    // The last price the form shows, as a whole number of yuan (the contract has no decimals).
    static std::int64_t shownPrice(const std::string& text) { return std::stoll(text); }
};

TEST_F(StopLossRecordScreenTest, ListsTheServersOrdersAndDeletesOneHalfAtATime) {
    ASSERT_TRUE(buy(1));  // a stop protects a position
    ASSERT_TRUE(create("1", "999999"));
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(isRoute(screen.get(), RouteKind::stopLossRecord));
    auto& model = screen->contentVC(0)->model();
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 2; }));
    EXPECT_EQ(model.text(0, 3), "止损");
    EXPECT_EQ(model.text(1, 3), "止盈");
    EXPECT_TRUE(driver().shownTexts().contains("1.云端损盈单不保证成交"));

    auto* t = table(*screen, 0);
    tapRow(t, 1);
    ASSERT_TRUE(model.isMenuRow(2));
    // "删 除" sits 15 points inside the visible right edge, also after scrolling sideways.
    auto* del = button("删 除");
    ASSERT_TRUE(del);
    const int right = t->scrollArea()
                          ->viewport()
                          ->mapToGlobal(QPoint(t->scrollArea()->viewport()->width(), 0))
                          .x();
    EXPECT_EQ(right - del->mapToGlobal(QPoint(del->width(), 0)).x(),
              records::kMenuButtonRightInset);
    t->scrollArea()->horizontalScrollBar()->setValue(
        t->scrollArea()->horizontalScrollBar()->maximum());
    processUntilIdle();
    EXPECT_EQ(right - del->mapToGlobal(QPoint(del->width(), 0)).x(),
              records::kMenuButtonRightInset);
    t->scrollArea()->horizontalScrollBar()->setValue(0);
    saveLightAndDark("stop-loss-records-menu");

    // The take-profit half goes by a half-clearing change: one row is left, the stop-loss.
    quoteCache.quotes[kCode] = [] {
        RspQuote q;
        q.lp = 3500;
        q.py = 0;
        return q;
    }();
    driver().tap(del);
    driver().tap(button("是"));
    processUntilIdle();
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 1; }));
    EXPECT_EQ(model.text(0, 3), "止损");
    EXPECT_FALSE(model.isMenuRow(1));

    // The remaining half is a real delete: the list empties.
    tapRow(t, 0);
    driver().tap(button("删 除"));
    driver().tap(button("是"));
    processUntilIdle();
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 0; }));
}

// The server sends an order again, unchanged (here in a full list, asked again), or another
// order comes first: the menu open under the take-profit half stays under it, its buttons alive.
TEST_F(StopLossRecordScreenTest, AnOpenMenuStaysUnderItsHalfWhateverTheServerSends) {
    ASSERT_TRUE(buy(1));
    ASSERT_TRUE(create("1", "999999"));
    auto screen = open();
    ASSERT_TRUE(screen);
    auto& model = screen->contentVC(0)->model();
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 2; }));
    int lists = 0;
    auto counted = stopLosses->recordsChanged.connect([&] { ++lists; });
    auto* t = table(*screen, 0);
    tapRow(t, 1);
    ASSERT_TRUE(model.isMenuRow(2));
    QPointer<QWidget> del = button("删 除");
    ASSERT_TRUE(del);

    stopLosses->query();
    ASSERT_TRUE(waitUntil([&] { return lists == 1; }));
    processUntilIdle();
    EXPECT_TRUE(model.isMenuRow(2));
    EXPECT_EQ(model.text(1, 3), "止盈");
    EXPECT_TRUE(del) << "the menu was made again";

    ASSERT_TRUE(create("2", "0"));  // the newest order comes first
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 4; }));
    EXPECT_TRUE(model.isMenuRow(3));
    EXPECT_EQ(model.text(2, 3), "止盈");
    EXPECT_EQ(model.rows()[2].record.orderId, model.rows()[1].record.orderId);
    EXPECT_NE(model.rows()[2].record.orderId, model.rows()[0].record.orderId);
    ASSERT_TRUE(button("删 除"));
}

// The columns off to the right come into view by a drag, on the rows as on the header, and the
// drag opens no menu; the last column then ends at the visible right edge.
TEST_F(StopLossRecordScreenTest, ADragSidewaysBringsTheRightColumnsIntoView) {
    ASSERT_TRUE(buy(1));
    ASSERT_TRUE(create("1", "0"));
    auto screen = open();
    ASSERT_TRUE(screen);
    auto& model = screen->contentVC(0)->model();
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 1; }));
    auto* t = table(*screen, 0);
    auto* bar = t->scrollArea()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);

    // The finger on the table, where the rows move under it.
    auto* viewport = t->scrollArea()->viewport();
    const int y = viewport->mapFrom(t, t->rowRect(0).center()).y();
    driver().dragOver(viewport, {300, y}, {150, y});
    processUntilIdle();
    EXPECT_NEAR(bar->value(), 150, 12);
    EXPECT_EQ(model.rowCount(), 1) << "a drag is no tap";

    // On the header, back to the left and past it: the table stops at its left edge.
    driver().dragOver(viewport, {100, records::kRecordHeaderHeight / 2},
                      {350, records::kRecordHeaderHeight / 2});
    processUntilIdle();
    EXPECT_EQ(bar->value(), 0);

    // Far to the left: the last column comes whole into view, its right edge on the table's.
    for (int i = 0; i < 8; ++i) driver().dragOver(viewport, {350, y}, {50, y});
    processUntilIdle();
    EXPECT_EQ(bar->value(), bar->maximum());
    const auto& columns = t->layout().columns;
    const double lastRight = records::columnX(columns, columns.size() - 1) + columns.back().width;
    EXPECT_LE(lastRight - bar->value(), viewport->width());
    EXPECT_EQ(model.rowCount(), 1);

    // A tap still opens the menu.
    tapRow(t, 0);
    EXPECT_TRUE(model.isMenuRow(1));
    saveLightAndDark("stop-loss-records-scrolled");
}

TEST_F(StopLossRecordScreenTest, TheHistoryButtonShowsTheTriggeredOrders) {
    ASSERT_TRUE(buy(1));
    ASSERT_TRUE(create("1", "0"));
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->contentVC(0)->model().rowCount() == 1; }));
    screen->navView()->rightAction();
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(screen->currentSection(), 1);
    EXPECT_EQ(screen->navView()->title(), std::optional<std::string>("已触发历史记录"));
    saveLightAndDark("stop-loss-records-history");
    screen->navView()->backAction();
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(screen->currentSection(), 0);
    EXPECT_EQ(screen->navView()->title(), std::optional<std::string>("未触发损盈单"));

    expectReadableInBothThemes([&] {
        auto fresh = open();
        waitUntil([&] { return fresh->contentVC(0)->model().rowCount() == 1; });
        tapRow(table(*fresh, 0), 0);
    });
}

TEST_F(StopLossRecordScreenTest, TheModifyScreenChangesATrigger) {
    ASSERT_TRUE(buy(1));
    ASSERT_TRUE(create("1", "0"));
    auto screen = open();
    auto& model = screen->contentVC(0)->model();
    auto modify = openModify(*screen);
    ASSERT_TRUE(modify);
    EXPECT_EQ(model.rowCount(), 1);  // the menu closed
    EXPECT_TRUE(driver().shownTexts().contains("修改止损单"));
    EXPECT_EQ(modify->model().triggerText(), priceWithDecimals("1", contract->precisions));

    RspQuote q;
    q.lp = 3500;
    q.py = 0;
    q.cd = kCode;
    modify->model().receiveQuote(q);
    modify->model().setTriggerText("2");
    processUntilIdle();
    saveLightAndDark("stop-loss-modify");
    driver().tap(button("修改止损单"));
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 1 && model.text(0, 5) == "触发价: 2"; }))
        << model.text(0, 5);

    expectReadableInBothThemes([&] {
        ModifyStopLossInputs inputs{model.rows()[0].record, std::nullopt, std::nullopt};
        auto fresh = ui::Screen::make<ModifyStopLossVC>(*context, inputs, operations);
        showRoot(fresh);
    });
}

// The modify screen keeps the order's validity: the choice shows faded and a tap on its other half
// changes nothing; the notes stand on the screen's bottom, their text above the home indicator.
TEST_F(StopLossRecordScreenTest, TheModifyScreenShowsItsValidityFadedAndItsNotesClearOfTheBottom) {
    ASSERT_TRUE(buy(1));
    ASSERT_TRUE(create("1", "0"));
    auto screen = open();
    auto modify = openModify(*screen);
    ASSERT_TRUE(modify);
    QWidget* top = window.widget();

    // The choice draws itself at 65 %, with no effect on it or above it (an effect's picture of
    // the window beneath shows pieces of other controls): each half shows its colour at that
    // opacity over the page beside it, in both themes.
    auto* validity = modify->view()->findChild<TimeLimitView*>(QStringLiteral("timeLimitView"));
    ASSERT_TRUE(validity);
    for (QWidget* w = validity; w != nullptr; w = w->parentWidget())
        EXPECT_EQ(w->graphicsEffect(), nullptr) << w->metaObject()->className();
    for (bool dark : {false, true}) {
        applyTheme(dark);
        processUntilIdle();
        const QImage shot = top->grab().toImage();
        const double ratio = shot.devicePixelRatio();
        auto pixel = [&](QPoint at) { return shot.pixelColor(validity->mapTo(top, at) * ratio); };
        const QColor page = pixel(QPoint(-4, 4));
        auto faded = [&](const char* name) {
            const QColor c = ui::namedQColor(name);
            const double a = 0.65 * c.alphaF();
            return QColor::fromRgbF(static_cast<float>(a * c.redF() + (1 - a) * page.redF()),
                                    static_cast<float>(a * c.greenF() + (1 - a) * page.greenF()),
                                    static_cast<float>(a * c.blueF() + (1 - a) * page.blueF()));
        };
        auto expectNear = [](const QColor& shown, const QColor& want, const char* what) {
            EXPECT_LE(std::abs(shown.red() - want.red()), 3) << what;
            EXPECT_LE(std::abs(shown.green() - want.green()), 3) << what;
            EXPECT_LE(std::abs(shown.blue() - want.blue()), 3) << what;
        };
        // Above the titles, clear of the border: the chosen left half and the right one.
        expectNear(pixel(QPoint(validity->width() / 4, 4)), faded("c.bg.switch1"), "chosen half");
        expectNear(pixel(QPoint(validity->width() * 3 / 4, 4)), faded("c.bg.switch0"),
                   "other half");
    }
    applyTheme(false);
    processUntilIdle();
    // A finger on the window over the choice's other half.
    EXPECT_EQ(validity->timeLimit, 0);
    driver().tap(top,
                 validity->mapTo(top, QPoint(validity->width() * 3 / 4, validity->height() / 2)));
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(validity->timeLimit, 0);

    QLabel* note = nullptr;
    const QString noteText = QString::fromStdString(modify->model().noteText());
    for (auto* l : modify->view()->findChildren<QLabel*>()) {
        if (l->text() == noteText) note = l;
    }
    ASSERT_TRUE(note && note->isVisible());
    QWidget* panel = note->parentWidget();
    const int inset = static_cast<int>(ui::safeAreaInsets().bottom);
    ASSERT_GT(inset, 0);
    const int panelBottom = panel->mapTo(top, QPoint(0, panel->height())).y();
    const int noteBottom = note->mapTo(top, QPoint(0, note->height())).y();
    EXPECT_EQ(panelBottom, top->height());
    EXPECT_LE(noteBottom, top->height() - inset);
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));  // no line cut off
    // Above the inset the panel is as high as the note's text and 50 more.
    const int textHeight = static_cast<int>(std::ceil(
        ui::textHeight(ui::Font::system(14), modify->model().noteText(), top->width() - 16)));
    EXPECT_EQ(panel->height() - inset, textHeight + 50);
    saveLightAndDark("stop-loss-modify-notes");
}

// Every figure of the modify screen comes from its own source: the market's last price, the
// order's trigger, lots and order price, and the position's result at the trigger as a share of
// its open price and in money; each estimate shows whole inside the window.
TEST_F(StopLossRecordScreenTest, TheModifyScreenShowsEachFigureFromItsSource) {
    auto position = buy(2);
    ASSERT_TRUE(position);
    const RspQuote market = marketQuote();
    const std::string stop = latestPriceText(market.lp - 150, market.py);
    ASSERT_TRUE(create(stop, "0"));  // one of the two lots
    auto screen = open();
    auto modify = openModify(*screen);
    ASSERT_TRUE(modify);
    RspQuote moved = market;
    moved.lp = market.lp + 7;
    modify->model().receiveQuote(moved);
    processUntilIdle();

    EXPECT_EQ(shownLabel("lastPrice").toStdString(), latestPriceText(moved.lp, moved.py));
    const auto fields = modify->view()->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 4);  // trigger, trailing distance, lots, order price
    EXPECT_EQ(fields.at(0)->text().toStdString(), stop);
    EXPECT_EQ(fields.at(2)->text(), "1");
    EXPECT_EQ(fields.at(3)->text(), "市价");
    const auto loss = AppProvider::floatingProfit(*position, makeDecimalNumber(stop), 1);
    ASSERT_TRUE(loss);
    EXPECT_EQ(shownLabel("estimatePercent").toStdString(), loss->ratioText);
    EXPECT_EQ(shownLabel("estimateAmount").toStdString(), loss->amountText);
    EXPECT_TRUE(fitsWhole("estimatePercent"));
    EXPECT_TRUE(fitsWhole("estimateAmount"));
    EXPECT_TRUE(fitsWhole("lastPrice"));
    saveLightAndDark("stop-loss-modify-figures");
}

// The modify screen opened from the position form's own list of orders, as from the record
// screen: each estimate shows whole inside the window.
TEST_F(StopLossRecordScreenTest, TheModifyScreenFromThePositionFormsListShowsItsEstimatesWhole) {
    auto position = buy(1);
    ASSERT_TRUE(position);
    quoteCache.quotes[kCode] = marketQuote();
    const std::string stop = latestPriceText(marketQuote().lp - 150, marketQuote().py);
    ASSERT_TRUE(create(stop, "0"));
    auto form = openForm(position);
    ASSERT_TRUE(form);
    auto list = form->ordersList();
    ASSERT_TRUE(waitUntil([&] { return list->model().rowCount() == 1; }));
    auto* t = dynamic_cast<records::RecordTableView*>(list->tableView());
    ASSERT_TRUE(t);
    tapRow(t, 0);
    ASSERT_TRUE(button("修 改"));
    driver().tap(button("修 改"));
    advance(std::chrono::milliseconds(500));
    auto modify = std::dynamic_pointer_cast<ModifyStopLossVC>(list->presentedScreen());
    ASSERT_TRUE(modify);
    EXPECT_TRUE(fitsWhole("estimatePercent"));
    EXPECT_TRUE(fitsWhole("estimateAmount"));
    EXPECT_TRUE(fitsWhole("lastPrice"));
    saveLightAndDark("stop-loss-modify-from-form");
}

// The modify screen's estimate of a large result shows whole beside the trigger's box and beside
// the wider box of the trailing distance, on a narrow phone too: its font gives way.
TEST_F(StopLossRecordScreenTest, TheModifyScreensLargeEstimateShowsWholeBesideEitherBox) {
    ASSERT_TRUE(buy(1));
    ASSERT_TRUE(create("1", "0"));
    auto screen = open();
    auto modify = openModify(*screen);
    ASSERT_TRUE(modify);
    modify->model().receiveQuote(marketQuote());
    const auto fields = modify->view()->findChildren<QLineEdit*>();
    ASSERT_GE(fields.size(), 3);
    keyIn(fields.at(2), QStringLiteral("9999"));
    keyIn(fields.at(0), QStringLiteral("2"));
    processUntilIdle();
    ASSERT_TRUE(shownLabel("estimateAmount").startsWith('-'));
    for (double width : {0.0, 320.0}) {
        SCOPED_TRACE(width);
        if (width > 0) window.resize({width, 700});
        for (const char* caption : {"止损价", "浮动止损"}) {
            SCOPED_TRACE(caption);
            processUntilIdle();
            EXPECT_TRUE(fitsWhole("estimatePercent"));
            EXPECT_TRUE(fitsWhole("estimateAmount"));
            tapButton(caption);
        }
    }
    processUntilIdle();
    saveLightAndDark("stop-loss-modify-large-estimate");
}

TEST_F(StopLossRecordScreenTest, APositionsStopLossShowsInItsContractsList) {
    auto position = buy(1);
    ASSERT_TRUE(position);
    const RspQuote market = marketQuote();
    quoteCache.quotes[kCode] = market;
    auto screen = openForm(position);
    ASSERT_TRUE(screen);
    auto& m = screen->model();
    const auto shown = driver().shownTexts();
    EXPECT_TRUE(shown.contains("多头"));
    EXPECT_TRUE(shown.contains("卖"));
    EXPECT_TRUE(shown.contains("添加止损单"));
    EXPECT_EQ(m.lotsText(), "1");
    EXPECT_EQ(m.stopLossText(), latestPriceText(market.lp, market.py));

    // A stop well below the market: the row comes with the server's push.
    const std::string stop = latestPriceText(market.lp - 200, market.py);
    auto* field = screen->view()->findChildren<QLineEdit*>().at(0);
    field->setText(QString::fromStdString(stop));
    processUntilIdle();
    // Each figure from its own source: the market's last price, and the position's result at the
    // stop on its lots, as a share of its open price and in money.
    EXPECT_EQ(shownLabel("lastPrice").toStdString(), latestPriceText(market.lp, market.py));
    const auto loss = AppProvider::floatingProfit(*position, makeDecimalNumber(stop), 1);
    ASSERT_TRUE(loss);
    EXPECT_EQ(shownLabel("lossPercent").toStdString(), loss->ratioText);
    EXPECT_EQ(shownLabel("lossAmount").toStdString(), loss->amountText);
    driver().tap(button("添加止损单"));
    auto& list = screen->ordersList()->model();
    ASSERT_TRUE(waitUntil([&] { return list.rowCount() == 1; }));
    EXPECT_EQ(list.text(0, 2), "止损");
    saveLightAndDark("stop-loss-position-loss");

    // Opened again, the list shows the contract's order from the start, before any push.
    auto again = std::dynamic_pointer_cast<StopLossVC>(
        router.present(*screen, routes::StopLoss{position}, false));
    ASSERT_TRUE(again);
    again->view();
    ASSERT_TRUE(again->ordersList());
    EXPECT_EQ(again->ordersList()->model().rowCount(), 1);
    again->dismiss(false);
    processUntilIdle();

    driver().tap(button("止盈单"));
    processUntilIdle();
    EXPECT_TRUE(driver().shownTexts().contains("止盈价"));
    // The take-profit's result in its own labels, the lots and the order price in theirs.
    const std::string target = latestPriceText(market.lp + 300, market.py);
    const auto fields = screen->view()->findChildren<QLineEdit*>();
    fields.at(2)->setText(QString::fromStdString(target));
    processUntilIdle();
    const auto gain = AppProvider::floatingProfit(*position, makeDecimalNumber(target), 1);
    ASSERT_TRUE(gain);
    EXPECT_EQ(shownLabel("profitPercent").toStdString(), gain->ratioText);
    EXPECT_EQ(shownLabel("profitAmount").toStdString(), gain->amountText);
    EXPECT_EQ(fields.at(3)->text(), "1");
    EXPECT_EQ(fields.at(4)->text(), "市价");
    saveLightAndDark("stop-loss-position-profit");

    // The per-lot form, from the bar's right button: one row per lot.
    screen->navView()->rightAction();
    advance(std::chrono::milliseconds(500));
    auto perLot = std::dynamic_pointer_cast<PerLotStopLossVC>(screen->presentedScreen());
    ASSERT_TRUE(perLot);
    EXPECT_EQ(perLot->model().rows().size(), 1u);
    EXPECT_TRUE(driver().shownTexts().contains("添加止盈止损单"));
    saveLightAndDark("stop-loss-per-lot");
    expectReadable();
    perLot->dismiss(false);
    processUntilIdle();

    advance(std::chrono::seconds(3));  // the toasts of the steps before go
    expectReadableInBothThemes([&] {
        auto fresh = ui::Screen::make<ui::Screen>();
        showRoot(fresh);
        router.present(*fresh, routes::StopLoss{position}, false);
        processUntilIdle();
    });
}

// The lots are both tabs': lots keyed in on the stop-loss tab are those the take-profit's
// estimate is worked for when its tab is chosen again, as the lots keyed in there are the
// stop-loss's.
TEST_F(StopLossRecordScreenTest, EachTabsEstimateIsWorkedForTheLotsShown) {
    auto position = buy(3);
    ASSERT_TRUE(position);
    const RspQuote market = marketQuote();
    quoteCache.quotes[kCode] = market;
    auto screen = openForm(position);
    ASSERT_TRUE(screen);
    const auto fields = screen->view()->findChildren<QLineEdit*>();
    ASSERT_GE(fields.size(), 4);
    QLineEdit* stopLoss = fields.at(0);
    QLineEdit* takeProfit = fields.at(2);
    QLineEdit* lots = fields.at(3);
    ASSERT_EQ(lots->text(), "3");
    const std::string stop = latestPriceText(market.lp - 200, market.py);
    const std::string target = latestPriceText(market.lp + 300, market.py);
    keyIn(stopLoss, QString::fromStdString(stop));
    tapButton("止盈单");
    processUntilIdle();
    keyIn(takeProfit, QString::fromStdString(target));
    tapButton("止损单");
    processUntilIdle();
    keyIn(lots, QStringLiteral("1"));
    tapButton("止盈单");
    processUntilIdle();
    EXPECT_EQ(lots->text(), "1");
    auto result = [&](const std::string& price, std::int64_t count) {
        return AppProvider::floatingProfit(*position, makeDecimalNumber(price), count);
    };
    ASSERT_TRUE(result(target, 1));
    EXPECT_EQ(shownLabel("profitPercent").toStdString(), result(target, 1)->ratioText);
    EXPECT_EQ(shownLabel("profitAmount").toStdString(), result(target, 1)->amountText);

    keyIn(lots, QStringLiteral("2"));
    tapButton("止损单");
    processUntilIdle();
    ASSERT_TRUE(result(stop, 2));
    EXPECT_EQ(shownLabel("lossAmount").toStdString(), result(stop, 2)->amountText);
    saveLightAndDark("stop-loss-position-lots-both-tabs");
}

// A trailing stop set on the form starts the distance below the last price, whatever price was
// typed earlier in the fixed-price field that the trailing mode hides.
TEST_F(StopLossRecordScreenTest, ATrailingStopStartsFromTheLastPriceNotTheHiddenStopPrice) {
    auto position = buy(1);
    ASSERT_TRUE(position);
    quoteCache.quotes[kCode] = marketQuote();
    auto screen = openForm(position);
    ASSERT_TRUE(screen);
    const auto fields = screen->view()->findChildren<QLineEdit*>();
    QLineEdit* fixed = fields.at(0);
    QLineEdit* distance = fields.at(1);
    const double last = std::stod(screen->model().lastPriceText());
    const std::int64_t decimals = contract->precisions;
    fixed->setText(QString::fromStdString(latestPriceText(last - 200, decimals)));
    processUntilIdle();
    driver().tap(button("止损价"));
    ASSERT_TRUE(distance->isVisible());
    EXPECT_FALSE(fixed->isVisible());
    distance->setText(QStringLiteral("8"));
    processUntilIdle();
    driver().tap(button("添加止损单"));
    const char* path = "/appAdmin/tradeStopProfitLossOrders/saveAppStopProfitLossOrders";
    ASSERT_TRUE(waitUntil([&] { return !demo.transport().requests(path).empty(); }));
    const auto body = boost::json::parse(demo.transport().requests(path).back().body).as_object();
    EXPECT_EQ(std::string(body.at("triggerLossPrice").as_string()),
              latestPriceText(last - 8, decimals));
    EXPECT_EQ(body.at("floatLoss"), "8");
    auto& list = screen->ordersList()->model();
    ASSERT_TRUE(waitUntil([&] { return list.rowCount() == 1; }));
    EXPECT_EQ(list.text(0, 4), "触发价: " + latestPriceText(last - 8, decimals));
    EXPECT_EQ(list.text(0, 5), "8");
}

TEST_F(StopLossRecordScreenTest, AStopTheMarketCrossesFiresAndMovesToTheHistory) {
    auto position = buy(1);
    ASSERT_TRUE(position);
    // Read the market ahead: a stop just above its lowest price of the next five minutes.
    const auto* c = demo.engine().reference().contract(kCode);
    const auto now = std::chrono::floor<std::chrono::seconds>(demo.engine().now());
    const double last = demo.engine().market().tick(*c, now).last;
    double low = last;
    int lowAt = 0;
    for (int s = 1; s <= 300; ++s) {
        const double p = demo.engine().market().tick(*c, now + std::chrono::seconds(s)).last;
        if (p < low) {
            low = p;
            lowAt = s;
        }
    }
    const double tickSize = std::stod(contract->tickSize.empty() ? "1" : contract->tickSize);
    const double stop = low + tickSize;
    if (lowAt == 0 || stop >= last) GTEST_SKIP() << "the market does not fall in five minutes";
    ASSERT_TRUE(create(latestPriceText(stop, contract->precisions), "0"));

    auto screen = open();
    auto& untriggered = screen->contentVC(0)->model();
    auto& history = screen->contentVC(1)->model();
    ASSERT_TRUE(waitUntil([&] { return untriggered.rowCount() == 1; }));
    for (int s = 0; s < lowAt + 2 && untriggered.rowCount() == 1; ++s) {
        demo->advance(std::chrono::seconds(1));
        waitUntil([&] { return untriggered.rowCount() == 0; }, std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(waitUntil([&] { return untriggered.rowCount() == 0 && history.rowCount() == 1; }));
    EXPECT_FALSE(history.text(0, 7).empty());  // the trigger time
    ASSERT_TRUE(waitUntil([&] {
        positions->queryTradeData();
        processUntilIdle();
        return std::none_of(positions->positions().begin(), positions->positions().end(),
                            [](const auto& p) { return p->contractCode == kCode; });
    }));
}

// The stops of a position that the user's own waiting close holds do not fire into a refused
// close when the market crosses them: they stay untriggered, and when the close takes the
// position they move to the history as withdrawn.
TEST_F(StopLossRecordScreenTest, StopsOfAPositionAWaitingCloseHoldsWaitAndGoWithIt) {
    auto position = buy(2);
    ASSERT_TRUE(position);
    // Read the market ahead: its highest bid before the break, and its lowest price before that.
    const auto* c = demo.engine().reference().contract(kCode);
    const auto now = std::chrono::floor<std::chrono::seconds>(demo.engine().now());
    const auto start = demo.engine().market().tick(*c, now);
    int highAt = 0, lowAt = 0;
    double high = start.bids[0], low = start.last;
    for (int s = 1; s < 600; ++s) {
        const auto t = demo.engine().market().tick(*c, now + std::chrono::seconds(s));
        if (t.trading && t.bids[0] > high) {
            high = t.bids[0];
            highAt = s;
        }
    }
    for (int s = 1; s < highAt; ++s) {
        const double p = demo.engine().market().tick(*c, now + std::chrono::seconds(s)).last;
        if (p < low) {
            low = p;
            lowAt = s;
        }
    }
    if (lowAt == 0) GTEST_SKIP() << "the market does not fall and then rise in ten minutes";
    ASSERT_TRUE(create(latestPriceText(low, contract->precisions), "0"));
    ASSERT_TRUE(create(latestPriceText(low, contract->precisions), "0"));
    auto close = makeTradeRequest(TradeCode::placeOrder,
                                  PlaceOrderPayload(kCode, Direction::sell, OpenOffset::close,
                                                    latestPriceText(high, contract->precisions), 2,
                                                    PriceType::limitPrice, 0, 0, 0));
    ASSERT_TRUE(trade.sendTradeRequest(close));
    ASSERT_TRUE(waitUntil([&] { return answers->count(close.serialNum) == 1; }));

    auto screen = open();
    auto& untriggered = screen->contentVC(0)->model();
    auto& history = screen->contentVC(1)->model();
    ASSERT_TRUE(waitUntil([&] { return untriggered.rowCount() == 2; }));
    for (int s = 0; s < lowAt + 5; ++s) demo->advance(std::chrono::seconds(1));
    processUntilIdle();
    EXPECT_FALSE(waitUntil([&] { return history.rowCount() > 0; }, std::chrono::milliseconds(300)))
        << history.text(0, 8);
    EXPECT_EQ(untriggered.rowCount(), 2);

    for (int s = lowAt + 5; s < highAt + 2; ++s) demo->advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return untriggered.rowCount() == 0 && history.rowCount() == 2; }));
    EXPECT_EQ(history.text(0, 8), "持仓已平，已撤销");
    EXPECT_EQ(history.text(1, 8), "持仓已平，已撤销");
}

// A trailing stop follows the market: on a short position the broker moves its trigger down as
// the market falls, and the untriggered list shows each new one, never back.
TEST_F(StopLossRecordScreenTest, ATrailingStopFollowsTheMarket) {
    // Read the market ahead: it must fall below where it stands within five minutes.
    const auto* c = demo.engine().reference().contract(kCode);
    const auto now = std::chrono::floor<std::chrono::seconds>(demo.engine().now());
    const double last = demo.engine().market().tick(*c, now).last;
    const double tickSize = std::stod(contract->tickSize.empty() ? "1" : contract->tickSize);
    int fallAt = 0;
    for (int s = 1; s <= 300 && fallAt == 0; ++s) {
        const double p = demo.engine().market().tick(*c, now + std::chrono::seconds(s)).last;
        if (p <= last - 2 * tickSize) fallAt = s;
    }
    if (fallAt == 0) GTEST_SKIP() << "the market does not fall in five minutes";
    auto position = buy(1, Direction::sell);
    ASSERT_TRUE(position);
    // Far enough above that the market never reaches it here.
    const std::string distance = latestPriceText(40 * tickSize, contract->precisions);
    ASSERT_TRUE(create("0", "0", TradeTimeCondition::tradingDay, distance, Direction::sell));

    auto screen = open();
    auto& untriggered = screen->contentVC(0)->model();
    ASSERT_TRUE(waitUntil([&] { return untriggered.rowCount() == 1; }));
    EXPECT_EQ(untriggered.text(0, 6), distance);
    // The trigger price, the number the condition text ends with.
    const auto trigger = [&] {
        const std::string text = untriggered.text(0, 5);
        const auto at = text.find_last_not_of("0123456789.");
        return std::stod(text.substr(at == std::string::npos ? 0 : at + 1));
    };
    const double first = trigger();
    for (int s = 0; s < fallAt + 2; ++s) {
        demo->advance(std::chrono::seconds(1));
        waitUntil([&] { return trigger() < first; }, std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(waitUntil([&] { return trigger() < first; }))
        << "the trigger stayed at " << untriggered.text(0, 5);
    EXPECT_EQ(untriggered.rowCount(), 1);
    EXPECT_EQ(untriggered.text(0, 6), distance);
}

// The day's orders end with the settlement; a permanent one stays waiting into the next day.
TEST_F(StopLossRecordScreenTest, OnlyPermanentOrdersOutliveTheSettlement) {
    auto position = buy(1);
    ASSERT_TRUE(position);
    const RspQuote market = marketQuote();
    const std::string far = latestPriceText(market.lp - 300, market.py);
    ASSERT_TRUE(create(far, "0", TradeTimeCondition::tradingDay));
    ASSERT_TRUE(create(far, "0", TradeTimeCondition::perpetual));
    auto screen = open();
    auto& untriggered = screen->contentVC(0)->model();
    ASSERT_TRUE(waitUntil([&] { return untriggered.rowCount() == 2; }));

    // Past the day's settlement (15:30), with the market closed.
    demo->advance(std::chrono::hours(5) + std::chrono::minutes(45));
    ASSERT_TRUE(waitUntil([&] { return untriggered.rowCount() == 1; }))
        << untriggered.rowCount() << " orders still waiting";
    EXPECT_EQ(untriggered.text(0, 8), "永久有效");
    // Asked again, the server lists the same.
    stopLosses->query();
    processUntilIdle();
    EXPECT_TRUE(waitUntil([&] { return untriggered.rowCount() == 1; }));
}

// Per-lot orders for three lots: the server refuses the second, the first stays created and
// locked, and a retry sends only the two rows not yet created.
TEST_F(StopLossRecordScreenTest, APerLotRetrySendsOnlyTheRowsNotYetCreated) {
    auto position = buy(3);
    ASSERT_TRUE(position);
    ASSERT_EQ(position->volume, 3);
    quoteCache.quotes[kCode] = marketQuote();
    const RspQuote market = marketQuote();
    constexpr std::string_view kCreate =
        "/appAdmin/tradeStopProfitLossOrders/saveAppStopProfitLossOrders";
    std::atomic<int> creations = 0;
    // The broker answers as always but the second creation, which it refuses.
    demo.transport().setRestHandler(
        [&creations, serve = demo.transport().restHandler()](
            const broker::RecordedRequest& request) -> std::optional<broker::RestAnswer> {
            if (request.path != kCreate || ++creations != 2) return serve(request);
            broker::RestAnswer refused;
            refused.errorCode = 1;
            refused.message = "系统繁忙，请稍后重试";
            return refused;
        });

    auto stopLoss = openForm(position);
    ASSERT_TRUE(stopLoss);
    stopLoss->navView()->rightAction();
    advance(std::chrono::milliseconds(500));
    auto perLot = std::dynamic_pointer_cast<PerLotStopLossVC>(stopLoss->presentedScreen());
    ASSERT_TRUE(perLot);
    auto& m = perLot->model();
    ASSERT_EQ(m.rows().size(), 3u);
    for (std::size_t row = 0; row < 3; ++row)
        m.setStopLoss(
            row, latestPriceText(market.lp - 200 - 10.0 * static_cast<double>(row), market.py));

    m.create();
    ASSERT_TRUE(waitUntil([&] { return !m.isSending() && creations >= 2; }))
        << creations << " sent";
    EXPECT_EQ(creations, 2) << "nothing goes after the refusal";
    EXPECT_TRUE(m.rows()[0].done);
    EXPECT_FALSE(m.rows()[1].done);
    EXPECT_FALSE(m.rows()[2].done);
    EXPECT_TRUE(waitUntil([&] { return driver().shownTexts().contains("系统繁忙，请稍后重试"); }));

    m.create();
    ASSERT_TRUE(waitUntil([&] { return !m.isSending() && m.rows()[2].done; }));
    EXPECT_EQ(creations, 4) << "the retry sends the second and third rows only";
    // Each row's body carries the last price as a JSON number.
    for (const auto& request : demo.transport().requests(std::string(kCreate))) {
        const auto body = boost::json::parse(request.body).as_object();
        ASSERT_TRUE(body.contains("latestPrice")) << request.body;
        EXPECT_TRUE(body.at("latestPrice").is_number()) << request.body;
        EXPECT_GT(body.at("latestPrice").to_number<double>(), 0) << request.body;
    }
    // The server holds three orders, one per lot.
    auto& contractOrders = stopLoss->ordersList()->model();
    EXPECT_TRUE(waitUntil([&] { return contractOrders.rowCount() == 3; }))
        << contractOrders.rowCount() << " orders listed";
}

TEST_F(StopLossRecordScreenTest, TheOpenWithStopPointsDialogPlacesItsOrderAndCloses) {
    const RspQuote market = marketQuote();
    const std::string price = latestPriceText(market.lp - 20, market.py);
    auto dialog = openWithStops(price);
    ASSERT_TRUE(dialog);
    auto& m = dialog->model();
    EXPECT_TRUE(driver().shownTexts().contains("止损止盈开仓"));
    EXPECT_TRUE(driver().shownTexts().contains("下单(买开仓)"));
    EXPECT_EQ(m.priceText(), price);
    m.setLotsText("2");
    m.setStopLossPointsText("8");
    m.setTakeProfitPointsText("12");
    processUntilIdle();
    saveLightAndDark("open-with-stop-points");

    // Two quick taps place one order; its acceptance closes the dialog.
    QPointer<QAbstractButton> confirm = button("下单(买开仓)");
    m.submit();
    if (confirm) driver().tap(confirm);
    ASSERT_TRUE(waitUntil([&] { return dialog->presentingScreen() == nullptr; }));
    // One opening limit order carrying both stop distances, each in its own key.
    const auto placed = ordersPlaced();
    ASSERT_EQ(placed.size(), 1u);
    const auto& body = placed[0].data.as_object();
    EXPECT_EQ(body.at("contractId"), kCode);
    EXPECT_EQ(body.at("direction"), "B");
    EXPECT_EQ(body.at("openOffset"), 1);
    EXPECT_EQ(body.at("price"), boost::json::value(price));
    EXPECT_EQ(body.at("priceType"), "L");
    EXPECT_EQ(body.at("volume"), 2);
    EXPECT_EQ(body.at("stopProfitLoss"), 1);
    EXPECT_EQ(body.at("stopLossPoint"), 8);
    EXPECT_EQ(body.at("stopProfitPoint"), 12);
    tradeLog.close();
    const auto entries = tradeLogEntries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& line) {
                                return line.find("止盈止损开仓 - ") != std::string::npos;
                            }),
              1);

    expectReadableInBothThemes([&] {
        auto fresh = ui::Screen::make<ui::Screen>();
        showRoot(fresh);
        router.present(*fresh, routes::OpenWithStopLoss{contract, price}, false);
        processUntilIdle();
    });
}

// The dialog waits for the answer to its own order only: an answer to another order of the user's
// leaves it waiting, and without its answer it stops waiting after ten seconds and says where to
// look, staying open.
TEST_F(StopLossRecordScreenTest, TheOpenWithStopPointsDialogHeedsOnlyItsOwnAnswer) {
    demo.transport().onTrade(
        "2500", [](const broker::TradeRequest&) { return std::vector<broker::TradeMessage>{}; });
    hub->addResponseHandler(TradeCode::placeOrder, answers);
    const RspQuote market = marketQuote();
    auto root = ui::Screen::make<ui::Screen>();
    showRoot(root);
    auto dialog = std::dynamic_pointer_cast<OpenWithStopLossVC>(router.present(
        *root, routes::OpenWithStopLoss{contract, latestPriceText(market.lp - 20, market.py)},
        false));
    ASSERT_TRUE(dialog);
    processUntilIdle();
    auto& m = dialog->model();
    m.setStopLossPointsText("8");
    m.setTakeProfitPointsText("12");
    m.submit();
    ASSERT_TRUE(waitUntil([&] { return ordersPlaced().size() == 1; }));
    EXPECT_TRUE(m.isWaiting());

    auto other = ordersPlaced()[0];
    other.serialNum = "another-order";
    demo.transport().pushTrade(broker::tradeAnswer(other, boost::json::object(), 0, "委托成功"));
    ASSERT_TRUE(waitUntil([&] { return answers->count("another-order") == 1; }));
    processUntilIdle();
    EXPECT_TRUE(m.isWaiting());
    EXPECT_EQ(root->presentedScreen(), dialog);

    const std::string noAnswer = "未收到委托回报，请在委托列表中确认";
    advance(std::chrono::seconds(9));
    EXPECT_TRUE(m.isWaiting());
    EXPECT_FALSE(driver().shownTexts().contains(QString::fromStdString(noAnswer)));
    advance(std::chrono::seconds(1));
    EXPECT_FALSE(m.isWaiting());
    EXPECT_TRUE(driver().shownTexts().contains(QString::fromStdString(noAnswer)));
    EXPECT_EQ(root->presentedScreen(), dialog);
}

// With as many stops waiting as an account may have, the dialog's order is refused before it is
// placed: the card stays open and shows the broker's reason.
TEST_F(StopLossRecordScreenTest, TheOpenWithStopPointsDialogShowsWhyItsOrderIsRefused) {
    ASSERT_TRUE(buy(1));
    const RspQuote market = marketQuote();
    const std::string far = latestPriceText(market.lp - 300, market.py);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(create(far, "0")) << i;
    auto dialog = openWithStops(latestPriceText(market.lp - 20, market.py));
    ASSERT_TRUE(dialog);
    auto& m = dialog->model();
    m.setStopLossPointsText("8");
    m.setTakeProfitPointsText("12");
    m.submit();
    const QString reason = QStringLiteral("止盈止损单数量已达上限");
    ASSERT_TRUE(waitUntil([&] { return driver().shownTexts().contains(reason); }));
    processUntilIdle();
    EXPECT_FALSE(m.isWaiting());
    EXPECT_NE(dialog->presentingScreen(), nullptr);
    EXPECT_EQ(ordersPlaced().size(), 2u);
}

// A position closed while its stop-loss form is open leaves nothing to protect: the form's stop is
// refused, and the form says so.
TEST_F(StopLossRecordScreenTest, TheFormOfAPositionClosedMeanwhileSaysThereIsNothingToProtect) {
    auto position = buy(1);
    ASSERT_TRUE(position);
    quoteCache.quotes[kCode] = marketQuote();
    auto screen = openForm(position);
    ASSERT_TRUE(screen);
    auto close = makeTradeRequest(
        TradeCode::placeOrder, PlaceOrderPayload(kCode, Direction::sell, OpenOffset::close, "0", 1,
                                                 PriceType::marketPrice, 0, 0, 0));
    ASSERT_TRUE(trade.sendTradeRequest(close));
    ASSERT_TRUE(waitUntil([&] { return answers->count(close.serialNum) == 1; }));

    const double last = std::stod(screen->model().lastPriceText());
    screen->view()->findChildren<QLineEdit*>().at(0)->setText(
        QString::fromStdString(latestPriceText(last - 200, contract->precisions)));
    processUntilIdle();
    driver().tap(button("添加止损单"));
    const QString reason = QStringLiteral("持仓不存在");
    ASSERT_TRUE(waitUntil([&] { return driver().shownTexts().contains(reason); }));
    EXPECT_EQ(demo.transport()
                  .requests("/appAdmin/tradeStopProfitLossOrders/saveAppStopProfitLossOrders")
                  .size(),
              1u);
    EXPECT_EQ(screen->ordersList()->model().rowCount(), 0);
}

// A stop for more lots than the position holds is refused by the broker, and the form says so.
TEST_F(StopLossRecordScreenTest, ThePositionFormShowsTheRefusalOfMoreLotsThanHeld) {
    auto position = buy(1);
    ASSERT_TRUE(position);
    quoteCache.quotes[kCode] = marketQuote();
    auto screen = openForm(position);
    ASSERT_TRUE(screen);
    const auto fields = screen->view()->findChildren<QLineEdit*>();
    const std::int64_t last = shownPrice(screen->model().lastPriceText());
    keyIn(fields.at(0), QString::number(last - 200));
    keyIn(fields.at(3), "2");
    tapButton("添加止损单");
    const QString reason = QStringLiteral("可平仓位不足");
    ASSERT_TRUE(waitUntil([&] { return driver().shownTexts().contains(reason); }));
    advance(std::chrono::milliseconds(300));  // the toast has faded in
    savePicture("stop-loss-form-more-lots-than-held");
    const auto sent = bodies("/appAdmin/tradeStopProfitLossOrders/saveAppStopProfitLossOrders");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(text(sent[0], "volume"), "2");
    EXPECT_EQ(screen->ordersList()->model().rowCount(), 0);
}

constexpr const char* kCreatePath =
    "/appAdmin/tradeStopProfitLossOrders/saveAppStopProfitLossOrders";
constexpr const char* kModifyPath =
    "/appAdmin/tradeStopProfitLossOrders/updateAppStopProfitLossOrders";

// The position's form filled as a person fills it, once per kind of order: the tab, the trigger
// mode, a price keyed in and stepped on the keypad, the lots and the validity. The broker receives
// exactly what the controls say.
TEST_F(StopLossRecordScreenTest, ThePositionFormSendsWhatEachControlSays) {
    auto position = buy(2);
    ASSERT_TRUE(position);
    quoteCache.quotes[kCode] = marketQuote();
    struct Case {
        const char* what;
        bool takeProfit;
        bool trailing;
        int typed;         // a distance from the last price, or the trailing distance
        const char* step;  // a keypad step after the price, or none
        const char* lots;
        bool perpetual;
    };
    const Case cases[] = {
        {"fixed stop", false, false, -200, "+", "1", true},
        {"trailing stop", false, true, 9, nullptr, "2", false},
        {"take profit", true, false, 200, "-", "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = openForm(position);
        ASSERT_TRUE(screen);
        const auto fields = screen->view()->findChildren<QLineEdit*>();
        QLineEdit* fixed = fields.at(0);
        QLineEdit* distance = fields.at(1);
        QLineEdit* profit = fields.at(2);
        QLineEdit* lots = fields.at(3);
        const std::int64_t last = shownPrice(screen->model().lastPriceText());

        chooseValidity(screen->view(), c.perpetual);
        // Both boxes of the stop-loss section hold a value first: a trailing distance, and a
        // fixed price nearer than where that distance starts. Only the box shown at the tap goes.
        tapButton("止损价");
        keyIn(distance, "8");
        tapButton("浮动止损");
        keyIn(fixed, QString::number(last - 5));
        if (c.takeProfit) tapButton("止盈单");
        if (c.trailing) tapButton("止损价");
        processUntilIdle();
        QLineEdit* price = c.takeProfit ? profit : c.trailing ? distance : fixed;
        ASSERT_TRUE(price->isVisible());
        const std::int64_t typed = c.trailing ? c.typed : last + c.typed;
        keyIn(price, QString::number(typed));
        std::int64_t stepped = typed;
        if (c.step) {
            driver().tapKey(c.step);
            stepped += std::string_view(c.step) == "+" ? 1 : -1;
            EXPECT_EQ(price->text(), QString::number(stepped));  // in the contract's decimals
        }
        keyIn(lots, c.lots);
        const std::size_t before = demo.transport().requests(kCreatePath).size();
        tapButton(c.takeProfit ? "添加止盈单" : "添加止损单");
        ASSERT_TRUE(
            waitUntil([&] { return demo.transport().requests(kCreatePath).size() > before; }));
        const auto body = bodies(kCreatePath, before).at(0);
        EXPECT_EQ(text(body, "contractId"), contract->contractId);
        EXPECT_EQ(text(body, "timeConditionType"), c.perpetual ? "2" : "0");
        EXPECT_EQ(text(body, "volume"), c.lots);
        if (c.takeProfit) {
            EXPECT_EQ(text(body, "triggerProfitPrice"), std::to_string(stepped));
            EXPECT_EQ(text(body, "triggerLossPrice"), "0");
            EXPECT_EQ(text(body, "floatLoss"), "(none)");
        } else if (c.trailing) {
            EXPECT_EQ(text(body, "triggerLossPrice"), std::to_string(last - stepped));
            EXPECT_EQ(text(body, "floatLoss"), std::to_string(stepped));
        } else {
            EXPECT_EQ(text(body, "triggerLossPrice"), std::to_string(stepped));
            EXPECT_EQ(text(body, "floatLoss"), "(none)");
        }
        screen->dismiss(false);
        processUntilIdle();
    }
}

// The records and the position's form through an outage of both links: the records came over
// the trade link, the form's last price over the market link, and its estimates are worked from
// the position and that price. While the links are lost every figure either screen draws has the
// outage look; once they are back, none has.
TEST_F(StopLossRecordScreenTest, TheRecordsAndTheFormFollowTheirLinksThroughAnOutage) {
    auto& audit = outageAudit();
    fc::testing::LinkProxy tradePath(demo.transport().port()), marketPath(demo.transport().port());
    auto routed = std::make_shared<AccountModel>(*Env::account());
    routed->config->app.websocket = tradePath.wsBase();
    routed->config->quote.websocket = marketPath.wsBase();
    Env::setAccount(routed);
    trade.disconnect(true);
    trade.tryReconnect();
    market.tryReconnect();
    auto bothLinked = [&] {
        return trade.isLive() && market.isConnected() && tradePath.linkCount() == 1 &&
               marketPath.linkCount() == 1;
    };
    ASSERT_TRUE(waitUntil(bothLinked));
    auto position = buy(1);
    ASSERT_TRUE(position);
    const auto last = static_cast<std::int64_t>(marketQuote().lp);
    ASSERT_TRUE(create(std::to_string(last - 50), std::to_string(last + 50)));
    auto outage = [&](bool lost) {
        for (auto* path : {&tradePath, &marketPath}) path->setDown(lost);
        if (lost) {
            ASSERT_TRUE(
                untilWithClock([&] { return !trade.isConnected() && !market.isConnected(); }));
        } else {
            ASSERT_TRUE(untilWithClock(bothLinked, 600));
        }
        // The window's messages of the links lost or back lie over the page for a moment: the
        // page is read without them.
        ui::HUD::hideAll();
        processUntilIdle();
    };
    const std::set<fc::testing::Link> both = {fc::testing::Link::market, fc::testing::Link::trade};
    // One link lost while the other stays.
    auto loseAlone = [&](fc::testing::Link link) {
        const bool quotes = link == fc::testing::Link::market;
        (quotes ? marketPath : tradePath).setDown(true);
        Socket& socket = quotes ? market : trade;
        ASSERT_TRUE(untilWithClock([&] { return !socket.isConnected(); }));
        ui::HUD::hideAll();
        processUntilIdle();
    };

    // The form, its stop price given by the first quote and its estimate shown.
    auto form = openForm(position);
    ASSERT_TRUE(form);
    ASSERT_TRUE(untilWithClock([&] {
        demo->advance(std::chrono::seconds(1));
        // The latest price and the estimate shown, not their dashes.
        return shownLabel("lastPrice") != "--" && shownLabel("lossPercent") != "--" &&
               quoteCache.isLive(kCode);
    }));
    // Each link lost alone, then both: the estimates, worked from the position and the quote,
    // have the outage look while either is lost.
    for (const std::set<fc::testing::Link>& lost :
         {std::set{fc::testing::Link::trade}, std::set{fc::testing::Link::market}, both}) {
        if (lost.size() == 1) {
            ASSERT_NO_FATAL_FAILURE(loseAlone(*lost.begin()));
        } else {
            ASSERT_NO_FATAL_FAILURE(outage(true));
        }
        audit.duringOutage(lost, "the position's form");
        // Its take-profit section, with its own estimate.
        tapButton("止盈单");
        audit.duringOutage(lost, "the position's form, take-profit");
        ASSERT_NO_FATAL_FAILURE(outage(false));
        ASSERT_TRUE(untilWithClock([&] {
            demo->advance(std::chrono::seconds(1));
            return quoteCache.isLive(kCode);
        }));
        audit.afterOutage("the position's form, take-profit");
        tapButton("止损单");
        audit.afterOutage("the position's form");
    }
    form->dismiss(false);
    processUntilIdle();

    // The records, on the stack shown again in the window.
    showRoot(nav);
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] {
        processUntilIdle();
        return screen->contentVC(0)->model().rowCount() >= 1;
    }));
    ASSERT_NO_FATAL_FAILURE(outage(true));
    audit.duringOutage(both, "the records");
    ASSERT_NO_FATAL_FAILURE(outage(false));
    audit.afterOutage("the records");

    // Their history, as its bar button shows it: the position closed at the market, its order
    // withdrawn into it.
    auto close = makeTradeRequest(
        TradeCode::placeOrder, PlaceOrderPayload(kCode, Direction::sell, OpenOffset::close, "0", 1,
                                                 PriceType::marketPrice, 0, 0, 0));
    ASSERT_TRUE(trade.sendTradeRequest(close));
    ASSERT_TRUE(waitUntil([&] { return answers->count(close.serialNum) == 1; }));
    driver().tap(screen->navView()->rightButton());
    advance(std::chrono::milliseconds(400));
    ASSERT_EQ(screen->currentSection(), 1);
    ASSERT_TRUE(untilWithClock([&] {
        demo->advance(std::chrono::seconds(1));
        stopLosses->query();
        processUntilIdle();
        return screen->contentVC(1)->model().rowCount() == 1;
    })) << screen->contentVC(1)->model().rowCount()
        << " rows";
    ASSERT_NO_FATAL_FAILURE(outage(true));
    audit.duringOutage(both, "the records' history");
    ASSERT_NO_FATAL_FAILURE(outage(false));
    audit.afterOutage("the records' history");
    trade.disconnect(true);
    market.disconnect(true);
}

// The modify screen filled as a person fills it: a new trigger keyed in and stepped, the lots, and
// the trailing distance behind the caption button; the order keeps its validity.
TEST_F(StopLossRecordScreenTest, TheModifyScreenSendsWhatEachControlSays) {
    auto position = buy(2);
    ASSERT_TRUE(position);
    const RspQuote market = marketQuote();
    quoteCache.quotes[kCode] = market;
    const auto far = static_cast<std::int64_t>(market.lp) - 300;
    ASSERT_TRUE(create(std::to_string(far), "0", TradeTimeCondition::perpetual));
    auto screen = open();
    auto modify = openModify(*screen);
    ASSERT_TRUE(modify);
    // The market as the quote stream brings it.
    modify->model().receiveQuote(market);
    auto* validity = modify->view()->findChild<TimeLimitView*>(QStringLiteral("timeLimitView"));
    ASSERT_TRUE(validity);
    EXPECT_FALSE(validity->size().isEmpty());  // shown, though it takes no touches
    EXPECT_EQ(TimeLimitView::timeCondition(validity->timeLimit), TradeTimeCondition::perpetual);
    const auto fields = modify->view()->findChildren<QLineEdit*>();
    QLineEdit* trigger = fields.at(0);
    QLineEdit* distance = fields.at(1);
    QLineEdit* lots = fields.at(2);
    keyIn(trigger, QString::number(far - 10));
    driver().tapKey("+");
    EXPECT_EQ(trigger->text(), QString::number(far - 9));
    keyIn(lots, "2");
    tapButton("止损价");
    processUntilIdle();
    ASSERT_TRUE(distance->isVisible());
    EXPECT_FALSE(trigger->isVisible());
    keyIn(distance, "6");
    tapButton("修改止损单");
    ASSERT_TRUE(waitUntil([&] { return !demo.transport().requests(kModifyPath).empty(); }))
        << driver().shownTexts().join(" | ").toStdString();
    const auto body = bodies(kModifyPath).at(0);
    EXPECT_EQ(text(body, "timeConditionType"), "2");
    // The trailing stop starts the distance from the last price; the fixed price, hidden, plays
    // no part.
    const auto last = static_cast<std::int64_t>(market.lp);
    EXPECT_EQ(text(body, "triggerLossPrice"), std::to_string(last - 6));
    EXPECT_EQ(text(body, "floatLoss"), "6");
    EXPECT_EQ(text(body, "volume"), "2");
    // Accepted, the screen goes.
    ASSERT_TRUE(untilWithClock([&] { return !screen->contentVC(0)->presentedScreen(); }));

    // Opened again, the trailing stop shows its distance; switched to a fixed price, the
    // distance still in its hidden box, the change sends no trailing.
    ASSERT_TRUE(waitUntil([&] {
        auto& model = screen->contentVC(0)->model();
        return model.rowCount() == 1 && model.text(0, 6) == "6";  // "浮动止损"
    }));
    modify = openModify(*screen);
    ASSERT_TRUE(modify);
    modify->model().receiveQuote(market);
    processUntilIdle();
    const auto again = modify->view()->findChildren<QLineEdit*>();
    trigger = again.at(0);
    distance = again.at(1);
    EXPECT_TRUE(distance->isVisible());
    EXPECT_EQ(distance->text(), "6");
    tapButton("浮动止损");
    processUntilIdle();
    ASSERT_TRUE(trigger->isVisible());
    keyIn(trigger, QString::number(far));
    tapButton("修改止损单");
    ASSERT_TRUE(waitUntil([&] { return demo.transport().requests(kModifyPath).size() == 2; }))
        << driver().shownTexts().join(" | ").toStdString();
    const auto fixed = bodies(kModifyPath).at(1);
    EXPECT_EQ(text(fixed, "triggerLossPrice"), std::to_string(far));
    EXPECT_EQ(text(fixed, "floatLoss"), "0");
}

// The modify screen's lots keypad offers the order's own lots as the most (not the position's)
// with no other hint; after a change the server refused, the lots that change asked for.
TEST_F(StopLossRecordScreenTest, TheModifyScreensLotsKeypadOffersTheOrdersLots) {
    auto position = buy(2);
    ASSERT_TRUE(position);
    const RspQuote market = marketQuote();
    const auto far = static_cast<std::int64_t>(market.lp) - 300;
    ASSERT_TRUE(create(std::to_string(far), "0"));  // one lot
    auto screen = open();
    auto modify = openModify(*screen);
    ASSERT_TRUE(modify);
    modify->model().receiveQuote(market);
    const auto fields = modify->view()->findChildren<QLineEdit*>();
    QLineEdit* lots = fields.at(2);
    auto keypadShows = [&](const QString& most) {
        const QStringList shown = driver().shownTexts();
        EXPECT_TRUE(shown.contains(most)) << shown.join(" | ").toStdString();
        for (const char* other : {"手数输入", "最大可开仓手数:", "买0,卖0"}) {
            EXPECT_FALSE(shown.contains(QString::fromUtf8(other))) << other;
        }
    };
    driver().tap(lots);
    advance(std::chrono::milliseconds(300));
    keypadShows("最大可用持仓手数:1");
    saveLightAndDark("stop-loss-modify-lots");

    // More lots than the position holds: the server refuses the change.
    keyIn(lots, "3");
    tapButton("修改止损单");
    ASSERT_TRUE(waitUntil([&] {
        return !demo.transport().requests(kModifyPath).empty() && modify->model().canModify();
    }));
    advance(std::chrono::seconds(3));  // the refusal's toast goes
    driver().tap(lots);
    advance(std::chrono::milliseconds(300));
    keypadShows("最大可用持仓手数:3");
}

// The open-with-stops dialog filled as a person fills it: the side, the lots, a price keyed in and
// stepped, both stop distances. The distances shown go, though the commodity's setting applies
// stop points of its own to orders placed without them.
TEST_F(StopLossRecordScreenTest, TheOpenWithStopPointsDialogSendsWhatEachControlSays) {
    CommoditySetting applied;
    applied.commodityNo = contract->productId;
    applied.exchangeNo = contract->exchangeId;
    applied.isApply = true;
    applied.stopLossPoint = 5;
    applied.takeProfitPoint = 9;
    ASSERT_TRUE(CommoditySetting::save(applied, db));
    const RspQuote market = marketQuote();
    const std::string price = latestPriceText(market.lp - 20, market.py);
    auto dialog = openWithStops(price);
    ASSERT_TRUE(dialog);
    const auto fields = dialog->view()->findChildren<QLineEdit*>();
    QLineEdit* lots = fields.at(0);
    QLineEdit* limit = fields.at(1);
    QLineEdit* loss = fields.at(2);
    QLineEdit* profit = fields.at(4);
    tapButton("买入");
    processUntilIdle();
    const auto above = static_cast<std::int64_t>(market.lp) + 40;
    keyIn(lots, "3");
    keyIn(limit, QString::number(above));
    driver().tapKey("+");
    EXPECT_EQ(limit->text(), QString::number(above + 1));
    keyIn(loss, "7");
    keyIn(profit, "11");
    tapButton("下单(卖开仓)");
    ASSERT_TRUE(waitUntil([&] { return ordersPlaced().size() == 1; }));
    const auto placed = ordersPlaced();
    const auto& body = placed[0].data.as_object();
    EXPECT_EQ(body.at("direction"), "S");
    EXPECT_EQ(body.at("openOffset"), 1);
    EXPECT_EQ(body.at("price"), boost::json::value(std::to_string(above + 1)));
    EXPECT_EQ(body.at("volume"), 3);
    EXPECT_EQ(body.at("stopProfitLoss"), 1);
    EXPECT_EQ(body.at("stopLossPoint"), 7);
    EXPECT_EQ(body.at("stopProfitPoint"), 11);
}

// The per-lot form filled as a person fills it: each lot's row its own prices, trailing distance
// and validity; each row's order carries its own.
TEST_F(StopLossRecordScreenTest, ThePerLotFormSendsWhatEachRowSays) {
    const auto forms = openPerLot(2);
    const auto& stopLoss = forms.form;
    const auto& perLot = forms.perLot;
    ASSERT_TRUE(perLot);
    const std::int64_t last = shownPrice(stopLoss->model().lastPriceText());
    const auto fields = perLot->view()->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 6);
    // The first lot: a fixed stop, stepped up, until cancelled.
    keyIn(fields.at(0), QString::number(last - 200));
    driver().tapKey("+");
    EXPECT_EQ(fields.at(0)->text(), QString::number(last - 199));
    tapButton("当前交易日");
    // The second: no fixed stop, a trailing distance and a take-profit stepped down, for the
    // trading day.
    keyIn(fields.at(3), "");
    keyIn(fields.at(4), "9");
    keyIn(fields.at(5), QString::number(last + 200));
    driver().tapKey("-");
    EXPECT_EQ(fields.at(5)->text(), QString::number(last + 199));
    tapButton("添加止盈止损单");
    ASSERT_TRUE(waitUntil([&] { return demo.transport().requests(kCreatePath).size() == 2; }))
        << driver().shownTexts().join(" | ").toStdString();
    const auto sent = bodies(kCreatePath);
    EXPECT_EQ(text(sent[0], "triggerLossPrice"), std::to_string(last - 199));
    EXPECT_EQ(text(sent[0], "timeConditionType"), "2");
    EXPECT_EQ(text(sent[0], "volume"), "1");
    EXPECT_EQ(text(sent[1], "floatLoss"), "9");
    EXPECT_EQ(text(sent[1], "triggerProfitPrice"), std::to_string(last + 199));
    EXPECT_EQ(text(sent[1], "timeConditionType"), "0");
    EXPECT_EQ(text(sent[1], "volume"), "1");
    // Both accepted, the form goes.
    ASSERT_TRUE(untilWithClock([&] { return !stopLoss->presentedScreen(); }));
}

// The rows keep to the header's columns when the window grows under the form.
TEST_F(StopLossRecordScreenTest, ThePerLotRowsKeepToTheHeadersColumnsAfterAResize) {
    const auto forms = openPerLot(2);
    const auto& perLot = forms.perLot;
    ASSERT_TRUE(perLot);
    auto cells = [&] {
        std::vector<int> left;
        for (auto* field : perLot->view()->findChildren<QLineEdit*>())
            left.push_back(field->mapTo(perLot->view(), QPoint(0, 0)).x());
        for (auto* button : perLot->view()->findChildren<QPushButton*>()) {
            if (button->text() != QStringLiteral("添加止盈止损单"))
                left.push_back(button->mapTo(perLot->view(), QPoint(0, 0)).x());
        }
        return left;
    };
    const auto before = cells();
    ASSERT_FALSE(before.empty());
    window.resize({430, 932});
    processUntilIdle();
    EXPECT_EQ(perLot->view()->width(), 430);
    EXPECT_EQ(cells(), before);
}

// The number fields of the modify screen keep only what a trader means, driven with the same
// typings as every number field: the trigger price and the trailing distance take the contract's
// decimals, the lots whole lots of four digits at most.
TEST_F(StopLossRecordScreenTest, TheModifyScreensFieldsKeepOnlyWhatATraderMeans) {
    auto position = buy(2);
    ASSERT_TRUE(position);
    const RspQuote market = marketQuote();
    quoteCache.quotes[kCode] = market;
    ASSERT_TRUE(create(std::to_string(static_cast<std::int64_t>(market.lp) - 300), "0"));
    auto screen = open();
    auto modify = openModify(*screen);
    ASSERT_TRUE(modify);
    modify->model().receiveQuote(market);
    const auto edits = modify->view()->findChildren<QLineEdit*>();
    ASSERT_GE(edits.size(), 3);
    QList<NoSelectTextField*> fields;
    for (int i = 0; i < 3; ++i) fields.push_back(dynamic_cast<NoSelectTextField*>(edits.at(i)));
    ASSERT_FALSE(fields.contains(nullptr));
    const int decimals = static_cast<int>(contract->precisions);
    // A refused key of a price says what a price of the contract's whole ticks takes.
    ASSERT_EQ(decimals, 0);
    const std::string priceTold = "取值范围: 大于等于0的整数";
    struct Field {
        const char* name;
        NoSelectTextField* field;
        bool price;
        bool trailing;  // shown once the trigger is switched to a trailing distance
    };
    const Field census[] = {
        {"trigger price", fields.at(0), true, false},
        {"trailing distance", fields.at(1), true, true},
        {"lots", fields.at(2), false, false},
    };
    for (const Field& f : census) {
        if (f.trailing) {
            tapButton("止损价");
            processUntilIdle();
        }
        ASSERT_TRUE(f.field->isVisible()) << f.name;
        expectEveryTypingKeptAsMeant(f.name, f.field, f.price ? decimals : -1,
                                     f.price ? priceTold : "请输入下单手数");
    }
}

// The position form's number fields keep only what a trader means, driven with the same typings:
// prices of the contract's decimals (the fixed and trailing stops, the take-profit) and whole lots
// of four digits, whose refused key says why.
TEST_F(StopLossRecordScreenTest, ThePositionFormsFieldsKeepOnlyWhatATraderMeans) {
    auto position = buy(1);
    ASSERT_TRUE(position);
    quoteCache.quotes[kCode] = marketQuote();
    auto screen = openForm(position);
    ASSERT_TRUE(screen);
    const auto edits = screen->view()->findChildren<QLineEdit*>();
    ASSERT_GE(edits.size(), 4);
    const int decimals = static_cast<int>(contract->precisions);
    // A refused key of a price says what a price of the contract's whole ticks takes.
    ASSERT_EQ(decimals, 0);
    const std::string priceTold = "取值范围: 大于等于0的整数";
    struct Field {
        const char* name;
        int index;
        const char* shownBy;  // the button that shows the field, or none
        bool price;
    };
    const Field census[] = {
        {"stop-loss price", 0, nullptr, true},
        {"lots", 3, nullptr, false},
        {"trailing distance", 1, "止损价", true},
        {"take-profit price", 2, "止盈单", true},
    };
    for (const Field& f : census) {
        if (f.shownBy) {
            tapButton(f.shownBy);
            processUntilIdle();
        }
        auto* field = dynamic_cast<NoSelectTextField*>(edits.at(f.index));
        ASSERT_TRUE(field) << f.name;
        ASSERT_TRUE(field->isVisible()) << f.name;
        expectEveryTypingKeptAsMeant(f.name, field, f.price ? decimals : -1,
                                     f.price ? priceTold : "请输入下单手数");
    }
}

// The number fields of the open-with-stops dialog keep only what a trader means, driven with the
// same typings: whole lots and whole points of four digits at most, a price of the contract's
// decimals; a refused key leaves the value and says why in the dialog's error toast.
TEST_F(StopLossRecordScreenTest, TheOpenWithStopsFieldsKeepOnlyWhatATraderMeans) {
    const RspQuote market = marketQuote();
    auto dialog = openWithStops(latestPriceText(market.lp - 20, market.py));
    ASSERT_TRUE(dialog);
    const auto fields = dialog->view()->findChildren<NoSelectTextField*>();
    ASSERT_GE(fields.size(), 5);
    const int decimals = static_cast<int>(contract->precisions);
    struct Field {
        const char* name;
        NoSelectTextField* field;
        bool price;
        std::string told;
    };
    const Field census[] = {
        {"lots", fields.at(0), false, "请输入手数"},
        {"price", fields.at(1), true, "取值范围: 大于等于0的整数"},
        {"stop-loss points", fields.at(2), false, "请设置止损点数"},
        {"take-profit points", fields.at(4), false, "请设置止盈点数"},
    };
    for (const Field& f : census)
        expectEveryTypingKeptAsMeant(f.name, f.field, f.price ? decimals : -1, f.told);
}

// The per-lot form's number fields keep only what a trader means, driven with the same typings
// as every number field: each lot's stop-loss, trailing distance and take-profit are prices of
// the contract's decimals that its cell shows whole; a refused key leaves the value and says
// what a price takes.
TEST_F(StopLossRecordScreenTest, ThePerLotFormsFieldsKeepOnlyWhatATraderMeans) {
    const auto forms = openPerLot(2);
    const auto& perLot = forms.perLot;
    ASSERT_TRUE(perLot);
    const auto fields = perLot->view()->findChildren<NoSelectTextField*>();
    ASSERT_EQ(fields.size(), 6);
    const int decimals = static_cast<int>(contract->precisions);
    // A refused key of a price says what a price of the contract's whole ticks takes.
    ASSERT_EQ(decimals, 0);
    const std::string priceTold = "取值范围: 大于等于0的整数";
    const char* const names[] = {"stop-loss price", "trailing distance", "take-profit price"};
    for (int i = 0; i < fields.size(); ++i) {
        const std::string name = "lot " + std::to_string(i / 3 + 1) + " " + names[i % 3];
        expectEveryTypingKeptAsMeant(name, fields.at(i), decimals, priceTold);
    }
}

}  // namespace
}  // namespace fc::stoploss

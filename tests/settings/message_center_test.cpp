// The message centre and the message detail: page sizes and row times, paging one page at a
// time, the read mark only once the server confirmed it, and the screens against the demo broker.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qscrollbar.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <deque>

#include "intl/date_text.h"
#include "keyboards/refresh_cell.h"
#include "settings/account_records_fixture.h"
#include "settings/message_center_model.h"
#include "settings/message_center_vc.h"
#include "ui/navigation_controller.h"

using namespace std::chrono_literals;

namespace fc::settings::message_center_test {

// Exercises the message list and the message detail twice: first as bare models over a fake whose
// requests wait in queues until the test answers them, then as real screens against the demo
// broker. Holding the answers back lets a test look at a model between request and reply, where
// double loads and early read marks would show. The screen test then follows one path: scroll,
// further pages, a tap on a row, the mark on the broker. It reads the broker's recorded requests
// to prove what was sent and what was not.
TEST(MessageCenterModelTest, PageSizesAndRowTimes) {
    // The two shortest heights both give 20, so the size does not keep shrinking with the window.
    for (const auto& [height, size] :
         std::vector<std::pair<double, int>>{{812, 28}, {667, 24}, {568, 20}, {480, 20}}) {
        EXPECT_EQ(MessageCenterModel::pageSizeFor(height), size) << height;
    }
    // A fixed "now" decides how much of the date is dropped: the same day leaves the time, the
    // same year leaves month, day and time, and another year keeps the full text.
    const TimePoint now = *dateFromString("yyyy-MM-dd HH:mm:ss", "2024-05-01 12:00:00");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2024-05-01 09:30:15", "09:30:15"},
        {"2024-03-02 09:30:15", "03-02 09:30:15"},
        {"2023-03-02 09:30:15", "2023-03-02 09:30:15"},
        {"", ""},
        {"2024", ""},  // this year, but shorter than 14 characters: taken whole
    };
    for (const auto& [created, shown] : cases) {
        SCOPED_TRACE(created);
        // The second column is not used for this row; the expected text stands in the branch
        // itself.
        if (created == "2024") {
            EXPECT_EQ(MessageCenterModel::timeText(created, now), "2024");
        } else {
            EXPECT_EQ(MessageCenterModel::timeText(created, now), shown);
        }
    }
}

// Pages answered when the test says so.
struct FakeMessages : AccountRecordOperations {
    std::vector<int> pages;
    // Completions wait here in the order of the requests, so answer() and fail() settle the oldest
    // one first.
    std::deque<Completion<UserMessagesModel>> pending;
    std::vector<std::string> marked;
    std::deque<Completion<void>> reads;
    void statement(const std::string&, Completion<std::optional<RspBalanceBill>>) override {}
    void exchangeRates(Completion<std::vector<ExchangeRateModel>>) override {}
    // The page size is ignored here; answer() decides how many rows come back, which lets a test
    // send a short page.
    void userMessages(int page, int, Completion<UserMessagesModel> done) override {
        pages.push_back(page);
        pending.push_back(std::move(done));
    }
    void markMessageRead(const std::string& id, Completion<void> done) override {
        marked.push_back(id);
        reads.push_back(std::move(done));
    }
    void uploadLog(const LogUploadRequest&, UploadProgress, Completion<std::string>) override {}

    // Needs a request under way, as front() on an empty deque is undefined. Ids restart at "0" for
    // every page, so pages repeat each other's ids and the model is expected to count such rows
    // separately.
    void answer(int records, std::int64_t total) {
        UserMessagesModel page;
        for (int i = 0; i < records; ++i) {
            RspUserMessage m;
            m.id = std::to_string(i);
            page.records.push_back(m);
        }
        page.total = total;
        // The completion leaves the queue before it runs, so a request made from inside it would
        // queue up behind the others and not be popped in its place.
        auto done = std::move(pending.front());
        pending.pop_front();
        done(page);
    }
    void fail() {
        auto done = std::move(pending.front());
        pending.pop_front();
        done(Error("x", 1, "down"));
    }
};

TEST(MessageCenterModelTest, OnePageAtATimeAndThePageMovesOnOnlyWhenItArrived) {
    auto ops = std::make_shared<FakeMessages>();
    MessageCenterModel model(ops, 20);
    model.load();
    model.loadMore();  // nothing while the first page is under way
    EXPECT_EQ(ops->pages, std::vector<int>{1});
    ops->answer(20, 50);
    EXPECT_EQ(model.page(), 1);
    // 20 of 50 rows are loaded and the page was full, so the footer still promises more although
    // no request is under way.
    EXPECT_EQ(model.footer(), MessageCenterModel::Footer::loading);

    model.loadMore();
    model.loadMore();
    EXPECT_EQ(ops->pages, (std::vector<int>{1, 2}));
    ops->fail();  // the failed page is asked for again
    EXPECT_EQ(model.page(), 1);
    model.loadMore();
    EXPECT_EQ(ops->pages, (std::vector<int>{1, 2, 2}));
    ops->answer(20, 50);
    // Two full pages give 20 + 20 = 40 rows, still below the total of 50. The failed attempt in
    // between added none.
    EXPECT_EQ(model.messages().size(), 40u);
    model.loadMore();
    ops->answer(10, 50);  // fewer than asked: complete
    EXPECT_TRUE(model.isComplete());
    EXPECT_EQ(model.footer(), MessageCenterModel::Footer::noMoreData);
    model.loadMore();
    // The four requests are pages 1, 2, 2 again after the failure, and 3. The loadMore() after
    // completion added no fifth.
    EXPECT_EQ(ops->pages.size(), 4u);
}

// Three models share one fake, so each one's request must be settled before the next model loads;
// otherwise answer() would reach the wrong model. A failed first page ends with the same footer as
// an empty one.
TEST(MessageCenterModelTest, TheListIsCompleteWhenTotalRowsAreLoadedOrTheFirstPageIsEmpty) {
    auto ops = std::make_shared<FakeMessages>();
    MessageCenterModel full(ops, 20);
    full.load();
    ops->answer(20, 20);  // a whole page that is all there is
    EXPECT_TRUE(full.isComplete());

    MessageCenterModel empty(ops, 20);
    empty.load();
    ops->answer(0, 0);
    EXPECT_EQ(empty.footer(), MessageCenterModel::Footer::noData);

    MessageCenterModel failed(ops, 20);
    failed.load();
    ops->fail();
    EXPECT_EQ(failed.footer(), MessageCenterModel::Footer::noData);
}

TEST(MessageDetailModelTest, AMessageShowsReadOnlyOnceTheServerConfirmedIt) {
    auto ops = std::make_shared<FakeMessages>();
    auto message = std::make_shared<RspUserMessage>();
    message->id = "m1";
    int reads = 0;
    {
        MessageDetailModel model(ops, message);
        // The signal has to fire on the server's confirmation and not on open(), which is why the
        // counter is compared after both the refusal and the success.
        auto c = model.read.connect([&] { ++reads; });
        model.open();
        EXPECT_EQ(ops->marked, std::vector<std::string>{"m1"});
        EXPECT_EQ(message->messageStatus, 0);
        ops->reads.front()(Error("fc.server", 1, "no"));  // refused: stays unread
        ops->reads.pop_front();
        EXPECT_EQ(message->messageStatus, 0);
        EXPECT_EQ(reads, 0);
        model.open();
        ops->reads.front()(Result<void>());
        ops->reads.pop_front();
        EXPECT_EQ(message->messageStatus, 1);
        EXPECT_EQ(reads, 1);
        model.open();  // read already: nothing sent
        // Two marks were sent, the refused one and the confirmed one. The third open() found the
        // status at 1 and sent nothing.
        EXPECT_EQ(ops->marked.size(), 2u);
    }
}

class MessageCenterScreenTest : public records_testing::AccountRecordsFixture {
protected:
    std::shared_ptr<MessageCenterVC> openCentre() {
        // The cast gives null if the route opens some other screen, so callers check the result
        // before using it.
        return std::dynamic_pointer_cast<MessageCenterVC>(open(routes::MessageCenter{}));
    }
    // Reads the log afresh on every call, so its size at a given moment is the number of pages
    // asked for so far.
    std::vector<broker::RecordedRequest> pageRequests() {
        return broker.transport().requests("/appAdmin/systemMessage/querySystemMessagePageResList");
    }
};

TEST_F(MessageCenterScreenTest, ThePagesFollowTheScrollAndAnOpenedMessageIsReadOnTheBroker) {
    logIn();
    auto screen = openCentre();
    ASSERT_TRUE(screen && screen->model());
    // The size comes from the screen's own model, so the checks below hold whatever the window
    // height.
    const auto size = std::size_t(screen->model()->pageSize());
    ASSERT_TRUE(fc::testing::waitUntil([&] { return screen->model()->messages().size() >= size; }));
    processUntilIdle();
    EXPECT_EQ(pageRequests().size(), 1u);
    EXPECT_FALSE(screen->model()->isComplete());
    savePictures("message-centre");

    // Scrolled to the end, the footer asks for the next page, once.
    auto* list = screen->list();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    processUntilIdle();
    ASSERT_TRUE(fc::testing::waitUntil([&] { return screen->model()->messages().size() > size; }));
    EXPECT_EQ(pageRequests().size(), 2u);
    const auto body = boost::json::parse(pageRequests().back().body).as_object();
    EXPECT_EQ(body.at("page").as_int64(), 2);
    EXPECT_EQ(body.at("rows").as_int64(), std::int64_t(size));
    // Events are processed first because maximum() is read right after and has to take in the rows
    // just added. The cap on requests makes paging that never completes fail the test instead of
    // looping forever.
    while (!screen->model()->isComplete()) {
        processUntilIdle();
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        ASSERT_TRUE(fc::testing::waitUntil([&] { return !screen->model()->isLoading(); }));
        ASSERT_LT(pageRequests().size(), 10u);
    }
    processUntilIdle();
    EXPECT_EQ(screen->footer()->label()->text(), "没有更多数据");

    // The newest message ("欢迎使用") is unread; opening it marks it read on the broker.
    auto first = screen->model()->messages().front();
    // Without an unread message the wait for status 1 below would succeed at once and prove
    // nothing.
    ASSERT_NE(first->messageStatus, 1);
    // The list is still at its end, so the first row has to be brought back into view before it
    // can be tapped.
    list->verticalScrollBar()->setValue(0);
    processUntilIdle();
    driver().tap(screen->row(0));
    advance(1s);
    processUntilIdle();
    ASSERT_TRUE(fc::testing::waitUntil([&] { return first->messageStatus == 1; }));
    EXPECT_TRUE(driver().shownTexts().contains(QString::fromStdString(first->messageContent)));
    savePictures("message-detail");
    // The broker has it read.
    auto page =
        fc::testing::callAPI<UserMessagesModel>(API::userMessages, {{"page", 1}, {"rows", 1}});
    ASSERT_TRUE(page && page->data && !page->data->records.empty());
    // The id is compared first, so that the status below is known to belong to the message that
    // was opened.
    EXPECT_EQ(page->data->records.front().id, first->id);
    EXPECT_EQ(page->data->records.front().messageStatus, 1);
    nav->pop(false);
    processUntilIdle();
    // Opening it again sends nothing.
    const auto reads = broker.transport().requests("/appAdmin/systemMessage/updateToReadById");
    driver().tap(screen->row(0));
    processUntilIdle();
    ASSERT_TRUE(fc::testing::brokerBarrier());
    EXPECT_EQ(broker.transport().requests("/appAdmin/systemMessage/updateToReadById").size(),
              reads.size());

    expectReadableInBothThemes([&] {
        // The centre is opened inside the callback, so the check works on a newly built screen,
        // with its rows loaded before it is looked at.
        auto fresh = openCentre();
        fc::testing::waitUntil([&] { return !fresh->model()->messages().empty(); });
        processUntilIdle();
    });
}

}  // namespace fc::settings::message_center_test

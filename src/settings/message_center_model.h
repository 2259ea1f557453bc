#pragma once

// The message centre's and the message detail's models, free of Qt.
//
// The list asks for one page at a time: a further page is asked for only when none is under
// way, and the page number moves on only when its page arrived (a failed page is asked for
// again). The list is complete when a page brings fewer records than asked or every one of the
// server's `total` is loaded. The detail marks its message read on the server; the message shows
// read only once the server confirmed it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_clock.h"
#include "base/signal.h"
#include "model/user_message.h"
#include "net/account_record_operations.h"

namespace fc::settings {

class MessageCenterModel {
public:
    static constexpr std::string_view kTitle = "系统消息";
    static constexpr int kRowHeight = 60;
    static constexpr int kMinPageSize = 20;

    // The larger of 20 and twice the rows that fit in `viewHeight` points (rounded up).
    static int pageSizeFor(double viewHeight);
    // The row's time: the time of day for a message of today, month, day and time for one of
    // this year, else the whole text (by the server-corrected `now`, in the market's zone).
    static std::string timeText(std::string_view createTime, TimePoint now);

    MessageCenterModel(std::shared_ptr<AccountRecordOperations> operations, int pageSize);

    int pageSize() const { return pageSize_; }
    // The first page (replaces the list).
    void load();
    // The next page, when the list is not complete and no page is under way.
    void loadMore();

    const std::vector<std::shared_ptr<RspUserMessage>>& messages() const { return messages_; }
    bool isComplete() const { return complete_; }
    bool isLoading() const { return loading_; }
    // The last page that arrived (0 before the first).
    int page() const { return page_; }

    // What the list's last row shows.
    enum class Footer { loading, noMoreData, noData };
    Footer footer() const;

    Signal<> changed;

private:
    void request(int page);

    std::shared_ptr<AccountRecordOperations> operations_;
    int pageSize_;
    std::vector<std::shared_ptr<RspUserMessage>> messages_;
    int page_ = 0;
    bool loading_ = false;
    bool complete_ = false;
    bool firstAnswered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class MessageDetailModel {
public:
    static constexpr std::string_view kTitle = "消息详情";

    MessageDetailModel(std::shared_ptr<AccountRecordOperations> operations,
                       std::shared_ptr<RspUserMessage> message);

    const std::shared_ptr<RspUserMessage>& message() const { return message_; }
    // An unread message is marked read on the server; once the server confirmed, the message
    // is read (for the list too) and `read` fires while this model lives.
    void open();

    Signal<> read;

private:
    std::shared_ptr<AccountRecordOperations> operations_;
    std::shared_ptr<RspUserMessage> message_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fc::settings

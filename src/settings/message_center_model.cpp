/*
 * Loads the messages page by page, words each row's time and marks an opened message read. load()
 * and loadMore() both go through request(), whose answer updates the list and the flags that
 * footer() reads, then emits changed. Messages are held by shared pointer, so the status the
 * detail model sets is the one the list shows. Answers check a weak pointer first, since the model
 * may be gone when they come.
 */
#include "settings/message_center_model.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/utf8.h"
#include "intl/date_text.h"

namespace fc::settings {
namespace {

// The first or the last `n` characters (not bytes) of a UTF-8 text; the whole when shorter.
std::u32string decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xE5 >> 4 is 0xE, so three bytes. A stray continuation
        // byte counts as one.
        std::size_t length = c < 0x80            ? 1
                             : (c >> 5) == 0x6u  ? 2
                             : (c >> 4) == 0xEu  ? 3
                             : (c >> 3) == 0x1Eu ? 4
                                                 : 1;
        // A sequence cut off by the end is taken byte by byte, so the loop below does not read
        // past the text.
        if (i + length > text.size()) length = 1;
        // The mask keeps the lead byte's payload, 0x0F for three bytes: E5 B9 B4 gives 0x5, 0x179,
        // then 0x5E74.
        char32_t cp = length == 1 ? char32_t(c) : char32_t(c & (0x7Fu >> length));
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | char32_t(static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += length;
    }
    return out;
}

std::string encode(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace

int MessageCenterModel::pageSizeFor(double viewHeight) {
    // A height of 667 makes 12 rows and a page of 24; 500 makes 9, and 18 is raised to 20. A full
    // page is thus taller than the view and leaves the footer out of sight at first.
    const int rows = int(std::ceil(std::max(0.0, viewHeight) / kRowHeight));
    return std::max(kMinPageSize, 2 * rows);
}

std::string MessageCenterModel::timeText(std::string_view createTime, TimePoint now) {
    const std::u32string text = decode(createTime);
    auto first = [&](std::size_t n) { return encode(std::u32string_view(text).substr(0, n)); };
    auto last = [&](std::size_t n) {
        // The test keeps size() - n from wrapping around for a text shorter than n.
        return n >= text.size() ? encode(text)
                                : encode(std::u32string_view(text).substr(text.size() - n));
    };
    // The day is tested first, as today's messages match the year too. Of "2024-05-09 14:30:05"
    // the last 8 characters are "14:30:05", the last 14 "05-09 14:30:05".
    if (first(10) == formatDate(now, "yyyy-MM-dd")) return last(8);
    if (first(4) == formatDate(now, "yyyy")) return last(14);
    return encode(text);
}

MessageCenterModel::MessageCenterModel(std::shared_ptr<AccountRecordOperations> operations,
                                       int pageSize)
    : operations_(std::move(operations)), pageSize_(pageSize) {}

MessageCenterModel::Footer MessageCenterModel::footer() const {
    // A failed first page also counts as answered, so the empty list then shows noData instead of
    // loading.
    if (messages_.empty()) return firstAnswered_ || !loading_ ? Footer::noData : Footer::loading;
    return complete_ ? Footer::noMoreData : Footer::loading;
}

void MessageCenterModel::load() {
    if (loading_) return;
    request(1);
}

void MessageCenterModel::loadMore() {
    if (loading_ || complete_ || messages_.empty()) return;
    request(page_ + 1);
}

void MessageCenterModel::request(int page) {
    loading_ = true;
    operations_->userMessages(
        page, pageSize_,
        [this, page, alive = std::weak_ptr<bool>(alive_)](Result<UserMessagesModel> answer) {
            if (alive.expired()) return;
            loading_ = false;
            if (page == 1) firstAnswered_ = true;
            if (answer) {
                if (page == 1) messages_.clear();
                for (auto& m : answer->records)
                    messages_.push_back(std::make_shared<RspUserMessage>(std::move(m)));
                page_ = page;
                // Moving the records out left their count unchanged. With pages of 24, a page of
                // 10 ends the list; so does reaching 48 messages of a total of 48, without asking
                // for an empty page.
                complete_ = std::ssize(answer->records) < pageSize_ ||
                            std::int64_t(messages_.size()) >= answer->total;
            }
            changed.emit();
        });
}

MessageDetailModel::MessageDetailModel(std::shared_ptr<AccountRecordOperations> operations,
                                       std::shared_ptr<RspUserMessage> message)
    : operations_(std::move(operations)), message_(std::move(message)) {}

void MessageDetailModel::open() {
    if (!message_ || message_->messageStatus == 1) return;
    operations_->markMessageRead(
        message_->id,
        [this, message = message_, alive = std::weak_ptr<bool>(alive_)](Result<void> answer) {
            if (!answer) return;  // the server keeps it unread, and so does the list
            // The callback holds the message itself, so the list's row data turns read even if the
            // detail closed before the answer; only the signal needs the model.
            message->messageStatus = 1;
            if (!alive.expired()) read.emit();
        });
}

}  // namespace fc::settings

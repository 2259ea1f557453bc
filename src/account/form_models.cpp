/*
 * Checks and packs what was typed in the account forms, sends it through the operation given to
 * each model's constructor, and turns the answer into the text of a toast. Bank-card texts pass
 * from `submission`, which trims them and stops at the first blank one, to `send`. The real-name
 * form has its checks as static functions, which the caller runs before `send`. Both `send`
 * methods drop the reply once their model is destroyed.
 */
#include "account/form_models.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <utility>

#include "net/net_errors.h"

namespace fc {
namespace {

bool isBlank(UChar32 c) {
    return c == u'\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

// A comma typed inside a part of the branch, as the full-width comma.
std::string branchPart(std::string_view text) {
    // Going byte by byte cannot split a character: in UTF-8 the byte of "," never occurs inside a
    // longer sequence.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ',') {
            out += "\xEF\xBC\x8C";  // "，"
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string trimmedBlanks(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // `c` is negative for ill-formed UTF-8. Trimming stops there, so broken bytes are kept
        // rather than cut.
        if (c < 0 || !isBlank(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    // The backward pass stops at `begin`, so a text of blanks alone ends with `end == begin` and
    // gives an empty string.
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !isBlank(c)) break;
        end = previous;
    }
    return std::string(
        text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

FormReply formReply(const Result<std::string>& answer) {
    if (answer) return {true, *answer};
    // Only a server error carries a message meant for the user; an error of another domain gets
    // the fixed text.
    if (answer.error().domain == kServerErrorDomain) return {false, answer.error().message};
    return {false, std::string(kTransportFailureText)};
}

// ---- Bank card

BindCardModel::BindCardModel(Bind bind) : bind_(std::move(bind)) {}

const std::vector<std::shared_ptr<BindCellModel>>& BindCardModel::rows() {
    if (rows_.empty()) {
        auto row = [](const char* title, const char* placeholder) {
            return std::make_shared<BindCellModel>(BindCellModel{title, placeholder, {}, false});
        };
        rows_ = {row("账户名称：", "--"),
                 row("银行卡号：", "请输入银行卡号"),
                 row("所属银行：", "请输入所属银行"),
                 row("省份：", "请输入省份"),
                 row("市/县：", "请输入所属县市"),
                 row("支行名称：", "请输入开户支行名称")};
    }
    // Set on each call, so a changed `account` shows although the rows are built once. The rows
    // are shared, so holders of the first row see the new value too.
    rows_[0]->value = account;
    return rows_;
}

std::string BindCardModel::bankBranch(std::string_view province, std::string_view city,
                                      std::string_view branch) {
    return branchPart(province) + "," + branchPart(city) + "," + branchPart(branch);
}

std::variant<BankCardSubmission, std::string> BindCardModel::submission(
    const std::vector<std::string>& typed) {
    std::vector<std::string> texts;
    for (std::size_t r = 0; r < kTypedRows; ++r) {
        std::string text = r < typed.size() ? trimmedBlanks(typed[r]) : std::string();
        // Typed text `r` belongs to row `r + 1`, since row 0 is the holder's name. With `typed[1]`
        // blank, the placeholder of row 2, "请输入所属银行", is returned. A list that is too short counts
        // as blank from its end on.
        if (text.empty()) return rows()[r + 1]->placeholder;
        texts.push_back(std::move(text));
    }
    return BankCardSubmission{texts[0], texts[1], bankBranch(texts[2], texts[3], texts[4])};
}

void BindCardModel::send(const BankCardSubmission& submission,
                         std::function<void(FormReply)> done) {
    // The callback holds only a weak token, not the model, so a pending request does not extend
    // the model's life.
    bind_(submission, [alive = lifetime_.token(), done = std::move(done)](Result<std::string> r) {
        if (!alive.expired() && done) done(formReply(r));
    });
}

// ---- Real name

RealNameAuthModel::RealNameAuthModel(Submit submit) : submit_(std::move(submit)) {}

std::optional<std::string_view> RealNameAuthModel::identityProblem(std::string_view realName,
                                                                   std::string_view idCard) {
    if (realName.empty() || idCard.empty()) return kMissingIdentity;
    return std::nullopt;
}

std::optional<std::string_view> RealNameAuthModel::photoProblem(
    const std::optional<std::string>& front, const std::optional<std::string>& back) {
    if (!front) return kMissingFront;
    if (!back) return kMissingBack;
    return std::nullopt;
}

void RealNameAuthModel::send(const RealNameSubmission& submission,
                             std::function<void(FormReply)> done) {
    submit_(submission, [alive = lifetime_.token(), done = std::move(done)](Result<std::string> r) {
        if (!alive.expired() && done) done(formReply(r));
    });
}

}  // namespace fc

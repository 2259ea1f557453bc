/*
 * Turns account requests into POST calls and their answers into typed results. Each fetch or
 * submit function starts a request with a lambda that owns the completion and hands it the decoded
 * answer. The real-name query is decoded from raw JSON by small member readers, which differ in
 * whether they take numbers, texts or both; the form and statement answers use the common response
 * envelope instead. A transport error passes through unchanged, and nothing is kept between calls.
 */
#include "net/account_operations.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <boost/json/object.hpp>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

#include "net/api.h"
#include "net/net_errors.h"
#include "net/response.h"
#include "net/rest_calls.h"

namespace fc {
namespace {

// Gives null both for a value that is no object and for a missing member, so callers need one
// check. A member holding JSON null still gives a pointer, and the type tests of the callers turn
// it away. The pointer refers into `object` and must not outlive it.
const json::Value* recordMember(const json::Value& object, std::string_view key) {
    const auto* o = object.if_object();
    return o ? o->if_contains(key) : nullptr;
}

// Present only when the member is a JSON string.
std::optional<std::string> optionalText(const json::Value& object, std::string_view key) {
    const auto* v = recordMember(object, key);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return std::string(v->get_string());
}

// Expects a value already known to be a number. Integers keep all their digits, while a double is
// written with at most 15 significant digits, so 2.50 gives "2.5" and 1e20 gives "1e+20".
std::string numberText(const json::Value& v) {
    if (v.is_int64()) return std::to_string(v.get_int64());
    if (v.is_uint64()) return std::to_string(v.get_uint64());
    std::ostringstream out;
    out.precision(15);
    out << v.get_double();
    return out.str();
}

// A string unchanged, a number in its decimal form, anything else the empty text.
std::string recordText(const json::Value& object, std::string_view key) {
    const auto* v = recordMember(object, key);
    if (v == nullptr) return {};
    if (v->is_string()) return std::string(v->get_string());
    if (v->is_number()) return numberText(*v);
    return {};
}

// Slightly below 2^63 (about 9.223e18), so a double under it in magnitude always fits an int64.
constexpr double kInt64Bound = 9.2e18;

std::optional<std::int64_t> numberValue(const json::Value& v) {
    if (v.is_int64()) return v.get_int64();
    if (v.is_uint64()) {
        // An unsigned value above the int64 maximum is held at that maximum; a plain cast would
        // turn it negative.
        return static_cast<std::int64_t>(std::min<std::uint64_t>(
            v.get_uint64(), static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
    }
    // The tests must precede the cast, because converting NaN, infinity or an out-of-range double
    // to an integer is undefined. The cast drops the fraction toward zero: 1.9 gives 1 and -1.9
    // gives -1.
    if (v.is_double() && std::isfinite(v.get_double()) && std::abs(v.get_double()) < kInt64Bound) {
        return static_cast<std::int64_t>(v.get_double());
    }
    return std::nullopt;
}

// Present only when the member is a JSON number.
std::optional<std::int64_t> optionalInteger(const json::Value& object, std::string_view key) {
    const auto* v = recordMember(object, key);
    return v ? numberValue(*v) : std::nullopt;
}

// `text` without white space (Unicode's) at either end.
std::string_view trimmedWhiteSpace(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // U8_NEXT sets `c` negative for malformed UTF-8; trimming stops there and keeps those
        // bytes in the result.
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    // Walks back by whole code points and never past `begin`. For a text of white space alone the
    // first loop has already reached the end, so this one does not run and the result is empty.
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

// A text holding a decimal number (a sign allowed, white space around it), as an integer.
std::optional<std::int64_t> integerInText(std::string_view raw) {
    std::string_view s = trimmedWhiteSpace(raw);
    if (s.empty()) return std::nullopt;
    // std::from_chars takes a leading '-' but no '+', so the plus is removed by hand. A second
    // sign has to be refused here, or "+-5" would be read as -5.
    if (s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
    }
    const char* first = s.data();
    const char* last = s.data() + s.size();
    std::int64_t n = 0;
    // Integers are tried first because a double could not hold every digit of a large one. The
    // whole text must be consumed, so "12abc" is not taken as 12.
    if (auto [end, ec] = std::from_chars(first, last, n); ec == std::errc() && end == last)
        return n;
    double d = 0;
    // Reached by texts such as "3.7", which gives 3, or "1e3", which gives 1000. from_chars also
    // reads "inf" and "nan", hence the finite test. An integer too large for int64, such as
    // 9223372036854775808, parses here but is refused by the bound.
    if (auto [end, ec] = std::from_chars(first, last, d);
        ec == std::errc() && end == last && std::isfinite(d) && std::abs(d) < kInt64Bound) {
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

// A number, or a text holding one, converted; anything else 0.
std::int64_t integer(const json::Value& object, std::string_view key) {
    const auto* v = recordMember(object, key);
    if (v == nullptr) return 0;
    if (auto n = numberValue(*v)) return *n;
    if (v->is_string()) return integerInText(v->get_string()).value_or(0);
    return 0;
}

// The answer as JSON, without writing it anywhere: JSON null when the body does not parse.
Result<json::Value> answerJson(const HttpResponse& response) {
    if (!response) return response.error();
    auto value = json::parse(response->body);
    // JSON null has no members, so the decoders treat an unreadable body like an answer whose
    // members are all missing.
    return value ? std::move(*value) : json::Value(nullptr);
}

void postAccountRequest(API api, Parameters parameters, HttpCompletion completion) {
    Http::requestAPI(api, HttpMethod::post, std::move(parameters), ParameterEncoding::json, true,
                     std::move(completion));
}

}  // namespace

// The choice of reader per member matters: a numeric 42 becomes the text "42" for userId but
// leaves loginName absent, and an audit status sent as the text "1" is absent here.
RealNameInfo RealNameInfo::fromJson(const json::Value& data) {
    RealNameInfo info;
    info.loginName = optionalText(data, "loginName");
    info.userId = recordText(data, "userId");
    info.idCardAuditStatus = optionalInteger(data, "idCardAuditStatus");
    info.idCardAuditStatusName = recordText(data, "idCardAuditStatusName");
    info.idCard = recordText(data, "idCard");
    info.idCardAuditReason = recordText(data, "idCardAuditReason");
    info.bankCard = recordText(data, "bankCard");
    info.realName = optionalText(data, "realName");
    return info;
}

Result<RealNameInfo> realNameInfoFromAnswer(const HttpResponse& response) {
    auto answer = answerJson(response);
    if (!answer) return answer.error();
    const auto errorCode = optionalInteger(*answer, "errorCode");
    if (!errorCode || *errorCode != 0) {
        // A refusal without a numeric errorCode is reported with code -1, which also covers an
        // errorCode sent as the text "0".
        return serverError(errorCode.value_or(-1),
                           optionalText(*answer, "message").value_or(std::string()));
    }
    const auto* data = recordMember(*answer, "data");
    // An accepted answer without "data" is still a success, with a record whose fields are empty.
    return RealNameInfo::fromJson(data ? *data : json::Value(nullptr));
}

Result<BankCardEligibility> bankCardEligibilityFromAnswer(const HttpResponse& response) {
    auto answer = answerJson(response);
    if (!answer) return answer.error();
    BankCardEligibility eligibility;
    if (const auto* data = recordMember(*answer, "data")) {
        // Unlike the record above, this read also accepts the text "1" as approved; a missing or
        // unreadable status becomes 0 and so not approved.
        eligibility.approved = integer(*data, "idCardAuditStatus") == 1;
        eligibility.holderName = optionalText(*data, "realName");
    }
    return eligibility;
}

Result<std::string> formAnswer(const HttpResponse& response) {
    auto envelope = decodeResponse<EmptyModel>(response, false);
    if (!envelope) return envelope.error();
    if (!envelope->isSuccess()) return serverError(envelope->errorCode, envelope->message);
    return envelope->message;
}

// An empty `done` is allowed: the request is still sent and its answer dropped.
void fetchRealNameInfo(OperationCompletion<RealNameInfo> done) {
    postAccountRequest(API::realNameAuthInfo, std::nullopt,
                       [done = std::move(done)](HttpResponse response) {
                           if (done) done(realNameInfoFromAnswer(response));
                       });
}

void fetchBankCardEligibility(OperationCompletion<BankCardEligibility> done) {
    postAccountRequest(API::realNameAuthInfo, std::nullopt,
                       [done = std::move(done)](HttpResponse response) {
                           if (done) done(bankCardEligibilityFromAnswer(response));
                       });
}

void submitRealName(const RealNameSubmission& submission, OperationCompletion<std::string> done) {
    // The body holds its own copies of the texts, so `submission` need not outlive this call.
    boost::json::object body{{"realName", submission.realName},
                             {"idCard", submission.idCard},
                             {"idCardFrontFile", submission.idCardFrontFile},
                             {"idCardBackFile", submission.idCardBackFile}};
    postAccountRequest(API::bindIdCard, std::move(body),
                       [done = std::move(done)](HttpResponse response) {
                           if (done) done(formAnswer(response));
                       });
}

void bindBankCard(const BankCardSubmission& submission, OperationCompletion<std::string> done) {
    boost::json::object body{{"bankCard", submission.bankCard},
                             {"bankName", submission.bankName},
                             {"bankBranch", submission.bankBranch}};
    postAccountRequest(API::bindBankCard, std::move(body),
                       [done = std::move(done)](HttpResponse response) {
                           if (done) done(formAnswer(response));
                       });
}

void fetchStatement(const std::string& day,
                    OperationCompletion<std::optional<RspBalanceBill>> done) {
    // The answer arrives by value, so its data can be moved out. The branches exclude each other,
    // which keeps it to one call of `done`.
    requestSettlement(day, [done = std::move(done)](Result<ResponseModel<RspBalanceBill>> answer) {
        if (!done) return;
        if (!answer) {
            done(answer.error());
        } else if (!answer->isSuccess()) {
            done(serverError(answer->errorCode, answer->message));
        } else {
            done(std::move(answer->data));
        }
    });
}

}  // namespace fc

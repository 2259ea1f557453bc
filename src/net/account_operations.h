#pragma once

// The account's REST operations: the real-name record the personal-information page shows, the
// check before the bank-card form, the two forms' submissions, and the settlement statement the
// login success looks at.
//
// Each is started on the main loop and completes there, once, with a `Result`: the transport's
// error, or an error of kServerErrorDomain (net/net_errors.h) carrying the server's errorCode and
// message when the server refused. The record and the forms' answers are never written to a log:
// they hold personal data, or repeat what was sent. Nothing here retries (every one is a POST).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/json_codec.h"
#include "base/result.h"
#include "model/balance_bill.h"
#include "net/http.h"

namespace fc {

template <class T>
using OperationCompletion = std::function<void(Result<T>)>;

// The logged-in user's verification record, member by member as the page reads it: texts that
// count only as JSON strings (optional), texts that take a number in its decimal form (a
// missing member is the empty text), and the audit state only as a JSON number.
struct RealNameInfo {
    std::optional<std::string> loginName{};
    std::string userId{};
    std::optional<std::int64_t> idCardAuditStatus{};  // 0 under review, 1 approved, 2 rejected
    std::string idCardAuditStatusName{};
    std::string idCard{};
    std::string idCardAuditReason{};
    std::string bankCard{};
    std::optional<std::string> realName{};

    // The record in the "data" member of an answer; anything but an object gives an empty one.
    static RealNameInfo fromJson(const json::Value& data);

    friend bool operator==(const RealNameInfo&, const RealNameInfo&) = default;
};

// What the bank-card form needs to open: whether the real name is approved (the audit state
// read leniently: a number, or a text holding one) and the holder's name when the record has it.
struct BankCardEligibility {
    bool approved = false;
    std::optional<std::string> holderName;

    friend bool operator==(const BankCardEligibility&, const BankCardEligibility&) = default;
};

// The real-name form's submission: the texts as typed and the two photos as data URIs.
struct RealNameSubmission {
    std::string realName;
    std::string idCard;
    std::string idCardFrontFile;
    std::string idCardBackFile;
};

// The bank-card form's submission; `bankBranch` is the province, city and branch joined by ",".
struct BankCardSubmission {
    std::string bankCard;
    std::string bankName;
    std::string bankBranch;
};

// The verification record (API::realNameAuthInfo). Accepted only with an "errorCode" that is the
// JSON number 0; a missing one is a refusal too, whose message is the answer's "message" when
// it is a text (else empty). A body that is no JSON counts as an answer without errorCode.
void fetchRealNameInfo(OperationCompletion<RealNameInfo> done);

// The same query, read for the bank-card form: the answer's "data" decides whatever its
// errorCode (an answer without data is not approved); only a transport failure is an error.
void fetchBankCardEligibility(OperationCompletion<BankCardEligibility> done);

// Submits the real-name record (API::bindIdCard) or binds the bank card (API::bindBankCard).
// The acceptance gives the server's message; a refusal is an error with its message.
void submitRealName(const RealNameSubmission& submission, OperationCompletion<std::string> done);
void bindBankCard(const BankCardSubmission& submission, OperationCompletion<std::string> done);

// The decoders of those answers, for tests of the rules above.
Result<RealNameInfo> realNameInfoFromAnswer(const HttpResponse& response);
Result<BankCardEligibility> bankCardEligibilityFromAnswer(const HttpResponse& response);
Result<std::string> formAnswer(const HttpResponse& response);

// The settlement statement of a day ("yyyy-MM-dd", API::transactionStatements): the statement
// when the server has one, nothing when it accepted without one; a refusal is an error.
void fetchStatement(const std::string& day,
                    OperationCompletion<std::optional<RspBalanceBill>> done);

}  // namespace fc

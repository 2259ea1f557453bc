#pragma once

// The account records' REST operations: the settlement statement of a day, the exchange rates,
// a page of the system messages, marking a message read, and the upload of a day's run log to
// the broker's log server.
//
// Each is started on the main loop and completes there, once. Virtual, so that a test answers
// with results of its own; `restAccountRecordOperations()` gives the ones that ask the server.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "model/balance_bill.h"
#include "model/exchange_rate.h"
#include "model/user_message.h"
#include "net/http.h"

namespace fc {

// What the run-log upload sends: the log server's base address (the account configuration's
// `log`), the app's display name, the logged-in user's login name and the exported file.
struct LogUploadRequest {
    std::string logServer;
    std::string platformName;
    std::string loginName;
    std::filesystem::path file;
};

// The path the log server takes uploads at.
inline constexpr const char* kLogUploadPath = "/uploadBehaviorLog";

class AccountRecordOperations {
public:
    template <class T>
    using Completion = std::function<void(Result<T>)>;

    virtual ~AccountRecordOperations() = default;

    // The statement of a day ("yyyy-MM-dd"): the statement, or nothing when the server has none;
    // a refusal is a server error.
    virtual void statement(const std::string& day,
                           Completion<std::optional<RspBalanceBill>> done) = 0;
    // The currencies and their rates, in the server's order: an answer that carries a list
    // gives it whatever its errorCode; one without is an error.
    virtual void exchangeRates(Completion<std::vector<ExchangeRateModel>> done) = 0;
    // Page `page` (from 1) of `rows` system messages: an answer that carries its page gives it
    // whatever its errorCode; one without is an error.
    virtual void userMessages(int page, int rows, Completion<UserMessagesModel> done) = 0;
    // Marks the message read; success only for an answer with errorCode 0.
    virtual void markMessageRead(const std::string& id, Completion<void> done) = 0;
    // Uploads the file (multipart: "platformName", "loginName", "file") to the log server's
    // kLogUploadPath. The address must be https (plain http only on this machine, and only
    // where the deployment allows it). The server's message on an answer with a 2xx status and
    // errorCode 0 (a missing errorCode counts as 0); any other status, or another errorCode, is
    // a failure carrying the server's message when it sent one.
    virtual void uploadLog(const LogUploadRequest& request, UploadProgress progress,
                           Completion<std::string> done) = 0;
};

std::shared_ptr<AccountRecordOperations> restAccountRecordOperations();

// The judgement of a log server's answer, as uploadLog makes it (tests).
Result<std::string> logUploadAnswer(const HttpResponse& response);

// The log server's upload address for `logServer`, when it may be sent to: https, or plain http
// on this machine where `allowPlainLoopback`. An error for an empty, unreadable or insecure one.
Result<std::string> logUploadUrl(const std::string& logServer, bool allowPlainLoopback);

}  // namespace fc

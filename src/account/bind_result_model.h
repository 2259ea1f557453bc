#pragma once

// The model of the personal-information page, free of Qt: the three rows (account name, the
// state of the real-name authentication, the bank card) from the user's verification record,
// and the check before the bank-card form opens.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/form_models.h"
#include "net/account_operations.h"

namespace fc {

class EnvState;

struct UserInfo;

// One row of the page: its caption, the text beside it (none: nothing shown) and the caption of
// its button (empty: no button).
struct BindResultRow {
    std::string title;
    std::optional<std::string> content;
    std::string action;

    friend bool operator==(const BindResultRow&, const BindResultRow&) = default;
};

class BindResultModel {
public:
    using FetchInfo = std::function<void(OperationCompletion<RealNameInfo>)>;
    using FetchEligibility = std::function<void(OperationCompletion<BankCardEligibility>)>;

    static constexpr std::string_view kNotApproved = "你还未通过实名认证，无法进行银行卡绑定";

    // The rows name the user `env` holds when the record has no account name.
    explicit BindResultModel(const EnvState& env, FetchInfo fetchInfo = &fetchRealNameInfo,
                             FetchEligibility fetchEligibility = &fetchBankCardEligibility);

    const std::vector<BindResultRow>& rows() const { return rows_; }
    // The record of the last accepted answer (empty before one).
    const RealNameInfo& info() const { return info_; }

    // The rows as they stand for a record; `user` is the logged-in user (for the account name
    // when the record has none).
    static std::vector<BindResultRow> rowsFor(const RealNameInfo& info, const UserInfo* user);

    // Asks for the record. An accepted answer replaces the rows (the logged-in user of Env for
    // the name) and `done` gets nothing; a refusal leaves them and `done` gets the server's
    // message to show when it has one; no answer leaves them and shows nothing.
    void load(std::function<void(std::optional<std::string> errorText)> done);

    // What the bank-card row's button leads to.
    struct BankCardCheck {
        bool approved = false;
        std::optional<std::string> holderName;  // for the form, when the record names one
        std::string errorText;                  // shown when not approved
    };
    // Asks whether the real name is approved; `done` runs while the model is there.
    void checkBankCard(std::function<void(BankCardCheck)> done);

private:
    const EnvState& env_;
    FetchInfo fetchInfo_;
    FetchEligibility fetchEligibility_;
    RealNameInfo info_;
    std::vector<BindResultRow> rows_;
    ModelLifetime lifetime_;
};

}  // namespace fc

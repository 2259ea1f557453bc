/*
 * Turns a user's verification record into the three rows of the page and keeps the last accepted
 * record beside them. The requests are passed in as functions, and their answers are dropped once
 * the model's lifetime token has expired. The rows are computed from the record and the user
 * alone, so loading only has to store the record and replace them.
 */
#include "account/bind_result_model.h"

#include <utility>

#include "model/env.h"
#include "model/user_info.h"
#include "net/net_errors.h"

namespace fc {
namespace {

// The order is fixed: rowsFor() fills the rows by index, and the page chooses what a button opens
// by the same numbers.
std::vector<BindResultRow> initialRows() {
    return {{"账户名称：", "", ""}, {"身份证号：", "", ""}, {"银行卡号：", "", ""}};
}

}  // namespace

BindResultModel::BindResultModel(const EnvState& env, FetchInfo fetchInfo,
                                 FetchEligibility fetchEligibility)
    : env_(env),
      fetchInfo_(std::move(fetchInfo)),
      fetchEligibility_(std::move(fetchEligibility)),
      rows_(initialRows()) {}

std::vector<BindResultRow> BindResultModel::rowsFor(const RealNameInfo& info,
                                                    const UserInfo* user) {
    std::vector<BindResultRow> rows = initialRows();
    if (info.loginName) {
        rows[0].content = *info.loginName;
    } else if (user != nullptr) {
        rows[0].content = user->loginName;
    } else {
        // With neither a record name nor a user, the content is absent rather than an empty text.
        rows[0].content.reset();
    }

    const auto& status = info.idCardAuditStatus;
    std::string content;
    std::string action;
    // An empty userId counts as not authenticated, whatever status the record carries.
    if (info.userId.empty()) {
        content = "未实名认证";
        action = "绑定";
    } else {
        const std::string& statusName = info.idCardAuditStatusName;
        // Status 0 is under review, 1 is approved and shows the card number, and 2 has failed and
        // offers the button again. Another status shows just the name the server gave it, without
        // a button.
        if (status == 0) {
            content = statusName.empty() ? "正在审核" : statusName;
        } else if (status == 1) {
            content = info.idCard;
        } else if (status == 2) {
            content = statusName.empty() ? "认证失败" : statusName;
            action = "绑定";
        } else {
            content = statusName;
        }
        // The reason follows in brackets unless the status is 1. Status 2 with no status name and
        // the reason "照片模糊" gives "认证失败(照片模糊)".
        if (status != 1 && !info.idCardAuditReason.empty()) {
            content += "(" + info.idCardAuditReason + ")";
        }
    }
    rows[1].content = content;
    rows[1].action = action;

    if (!info.bankCard.empty()) {
        rows[2].content = info.bankCard;
        rows[2].action.clear();
    } else {
        rows[2].content = "未绑定银行卡，请绑定";
        rows[2].action = "绑定";
    }
    return rows;
}

void BindResultModel::load(std::function<void(std::optional<std::string>)> done) {
    fetchInfo_([this, alive = lifetime_.token(), done = std::move(done)](Result<RealNameInfo> r) {
        // The token is tested before a member is touched, because the answer can come after the
        // model is destroyed.
        if (alive.expired()) return;
        std::optional<std::string> errorText;
        if (r) {
            info_ = std::move(*r);
            rows_ = rowsFor(info_, env_.userInfo().get());
        } else if (r.error().domain == kServerErrorDomain && !r.error().message.empty()) {
            errorText = r.error().message;
        }
        if (done) done(std::move(errorText));
    });
}

void BindResultModel::checkBankCard(std::function<void(BankCardCheck)> done) {
    fetchEligibility_(
        [alive = lifetime_.token(), done = std::move(done)](Result<BankCardEligibility> r) {
            if (alive.expired() || !done) return;
            BankCardCheck check;
            // A failed request and a record that is not approved end the same way, with the fixed
            // text.
            if (r && r->approved) {
                check.approved = true;
                check.holderName = r->holderName;
            } else {
                check.errorText = std::string(kNotApproved);
            }
            done(std::move(check));
        });
}

}  // namespace fc

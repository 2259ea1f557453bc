#pragma once

// The models of the two account forms, free of Qt: the rows and texts they show, the checks of
// what was typed, and the submission through the account operations (net/account_operations.h).
// The widgets show what the models say and hand them what the user typed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/account_operations.h"

namespace fc {

// What a form shows when its request got no answer.
inline constexpr std::string_view kTransportFailureText = "网络异常，请稍后重试";

// `text` without the blanks at either end: tabs and every Unicode space character (the
// ideographic space among them); line breaks stay.
std::string trimmedBlanks(std::string_view text);

// The end of a submission: accepted or not, and the text of its toast (the server's message, or
// kTransportFailureText when no envelope came).
struct FormReply {
    bool accepted = false;
    std::string text;

    friend bool operator==(const FormReply&, const FormReply&) = default;
};
FormReply formReply(const Result<std::string>& answer);

// Guards the completions of a model's requests: they do nothing once the model is gone.
class ModelLifetime {
public:
    std::weak_ptr<void> token() const { return token_; }

private:
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// One row of the bank-card form, shared by the form and its cell.
struct BindCellModel {
    std::string title;
    std::string placeholder;
    std::optional<std::string> value;  // the text the field starts with
    bool isStrictInput = false;        // when on, the field takes no touches
};

// The bank-card form: the holder's name (shown, not typed), card number, bank, province, city or
// county, and branch.
class BindCardModel {
public:
    using Bind = std::function<void(const BankCardSubmission&, OperationCompletion<std::string>)>;

    static constexpr std::size_t kTypedRows = 5;  // rows 1 to 5 are typed

    explicit BindCardModel(Bind bind = &bindBankCard);

    // The holder's name shown in the first row; set before the rows are read.
    std::string account = "--";

    // The six rows; the first carries `account` as its value.
    const std::vector<std::shared_ptr<BindCellModel>>& rows();

    // "bankBranch": the three parts joined by ","; a comma typed inside a part is sent as the
    // full-width "，", so the parts cannot shift.
    static std::string bankBranch(std::string_view province, std::string_view city,
                                  std::string_view branch);

    // The submission of the texts typed in rows 1 to 5 (blanks at the ends trimmed), or the
    // text shown for the first row left blank: its placeholder.
    std::variant<BankCardSubmission, std::string> submission(const std::vector<std::string>& typed);

    // Sends the submission; `done` runs with the reply while the model is there.
    void send(const BankCardSubmission& submission, std::function<void(FormReply)> done);

private:
    Bind bind_;
    std::vector<std::shared_ptr<BindCellModel>> rows_;
    ModelLifetime lifetime_;
};

// The real-name authentication form: the legal name and the ID-card number, and two photos.
class RealNameAuthModel {
public:
    using Submit = std::function<void(const RealNameSubmission&, OperationCompletion<std::string>)>;

    static constexpr std::string_view kMissingIdentity = "请输入真实姓名和身份证号";
    static constexpr std::string_view kMissingFront = "请选取身份证正面照";
    static constexpr std::string_view kMissingBack = "请选取手持身份证正面照";

    explicit RealNameAuthModel(Submit submit = &submitRealName);

    // The titles of the form's two sections, in order.
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }

    // The text shown when the name or the number is empty (as typed: a blank counts as text).
    static std::optional<std::string_view> identityProblem(std::string_view realName,
                                                           std::string_view idCard);
    // The text shown for the first photo missing (each a data URI when chosen).
    static std::optional<std::string_view> photoProblem(const std::optional<std::string>& front,
                                                        const std::optional<std::string>& back);

    // Sends the record; `done` runs with the reply while the model is there.
    void send(const RealNameSubmission& submission, std::function<void(FormReply)> done);

private:
    Submit submit_;
    std::vector<std::string> sectionTitles_{"身份信息（必填）", "身份证信息照片（必填）"};
    ModelLifetime lifetime_;
};

}  // namespace fc

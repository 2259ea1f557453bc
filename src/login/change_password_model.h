#pragma once

// The model of the password change, free of widgets: the three fields, their checks with the
// texts of them, and the change itself through SessionOperations. Main loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/session_operations.h"

namespace fc {

class DB;
class EnvState;
class SessionEvents;
class ShellState;

// The password rule: at least 8 characters, only ASCII letters and decimal digits (any script's,
// as ICU reads \d), with at least one small letter, one capital and one digit.
bool passwordFollowsRule(std::string_view password);

class ChangePasswordModel {
public:
    // A text the screen shows: a plain one, or one with the error picture.
    struct Notice {
        std::string text;
        bool isError = false;
        friend bool operator==(const Notice&, const Notice&) = default;
    };

    static constexpr std::string_view kEnterOld = "请输入原密码";
    static constexpr std::string_view kEnterNew = "请输入新密码";
    static constexpr std::string_view kBadFormat =
        "密码格式错误，应包含大小写字母及数字，长度不得小于8位！";
    static constexpr std::string_view kEnterAgain = "请再次输入新密码";
    static constexpr std::string_view kMismatch = "两次输入密码不一致";
    static constexpr std::string_view kChangedTitle = "安全提醒";
    static constexpr std::string_view kChangedMessage = "你的账号已修改成功，建议退出程序重新登录";

    // The accepted change forgets the remembered password of `env`'s account in `db`.
    ChangePasswordModel(
        const EnvState& env, DB& db,
        std::shared_ptr<SessionOperations> operations = std::make_shared<SessionOperations>());
    ~ChangePasswordModel();
    ChangePasswordModel(const ChangePasswordModel&) = delete;
    ChangePasswordModel& operator=(const ChangePasswordModel&) = delete;

    // The passwords exactly as typed.
    void setOldPassword(std::string text) { oldPassword_ = std::move(text); }
    void setNewPassword(std::string text) { newPassword_ = std::move(text); }
    void setRepeated(std::string text) { repeated_ = std::move(text); }

    // The first failing check, in order: the old password, the new one, its format, its
    // repetition; nothing when the change may go.
    std::optional<Notice> check() const;

    // Nothing on success, else the error to show.
    using Done = std::function<void(std::optional<Notice> failure)>;
    // Checks, then sends the change; the first failing check is returned and nothing is sent.
    // After an accepted change the remembered password of the current account is forgotten: it
    // is the old one now.
    std::optional<Notice> submit(Done done);

    // Ends the session after the change, so that the user logs in again with the new password:
    // `shell` asks for a new login and `session` logs out.
    static void endSession(ShellState& shell, SessionEvents& session);

private:
    const EnvState& env_;
    DB& db_;
    std::shared_ptr<SessionOperations> operations_;
    std::string oldPassword_;
    std::string newPassword_;
    std::string repeated_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fc

/*
 * Checks the three password fields and sends the change. submit runs check first and returns its
 * finding at once; a sent change is answered later through done, which gets the failure or
 * nothing. The answer may arrive after the model is gone, so the callback looks at the shared
 * alive_ flag before it touches anything.
 */
#include "login/change_password_model.h"

#include "db/db.h"
#include "intl/text.h"
#include "login/saved_accounts.h"
#include "model/env.h"
#include "net/net_errors.h"
#include "net/session_events.h"
#include "shell/utils.h"

namespace fc {

// The three lookaheads each scan from the start for one kind of character; the class after them
// limits the characters and the length. "Abcdefg1" passes with exactly 8, "abcdefg1" fails for
// want of a capital.
bool passwordFollowsRule(std::string_view password) {
    // Letters are ASCII only; ICU's \d admits any Unicode decimal digit.
    static const Regex rule(R"(^(?=.*[a-z])(?=.*[A-Z])(?=.*\d)[a-zA-Z\d]{8,}$)");
    return rule.matches(password);
}

ChangePasswordModel::ChangePasswordModel(const EnvState& env, DB& db,
                                         std::shared_ptr<SessionOperations> operations)
    : env_(env), db_(db), operations_(std::move(operations)) {}

ChangePasswordModel::~ChangePasswordModel() {
    *alive_ = false;
}

std::optional<ChangePasswordModel::Notice> ChangePasswordModel::check() const {
    auto plain = [](std::string_view text) { return Notice{std::string(text), false}; };
    auto error = [](std::string_view text) { return Notice{std::string(text), true}; };
    if (oldPassword_.empty()) return plain(kEnterOld);
    if (newPassword_.empty()) return plain(kEnterNew);
    if (!passwordFollowsRule(newPassword_)) return error(kBadFormat);
    if (repeated_.empty()) return plain(kEnterAgain);
    if (repeated_ != newPassword_) return error(kMismatch);
    return std::nullopt;
}

std::optional<ChangePasswordModel::Notice> ChangePasswordModel::submit(Done done) {
    if (auto problem = check()) return problem;
    operations_->changePassword(
        oldPassword_, newPassword_,
        [alive = std::weak_ptr<bool>(alive_), &env = env_, &db = db_,
         done = std::move(done)](Result<void> answer) {
            auto a = alive.lock();
            // env and db are references taken over from the model, so they are not used once it is
            // gone.
            if (!a || !*a) return;
            if (!answer) {
                const Error& e = answer.error();
                // The server's refusal is shown as it words it.
                return done(
                    Notice{e.domain == kServerErrorDomain ? e.message : e.description(), true});
            }
            // The remembered password is the old one now: it must not be offered again.
            if (auto account = env.account()) {
                (void)SavedAccounts::forgetPassword(account->company, account->username, db);
            }
            done(std::nullopt);
        });
    return std::nullopt;
}

void ChangePasswordModel::endSession(ShellState& shell, SessionEvents& session) {
    shell.setNeedsRelogin(true);
    session.logout();
}

}  // namespace fc

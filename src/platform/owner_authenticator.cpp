/*
 * Confirms through PAM that the person present is the user the process runs as, and reports the
 * outcome as an optional error code. evaluate starts a detached worker for the PAM calls; PAM
 * calls back into converse, which uses ask to post each question to the main loop and block the
 * worker until the answer comes. The outcome is posted there too, so the main loop has to be
 * running for a check to finish. The prompt sits in a mutex-guarded state that the worker co-owns,
 * so the authenticator may be destroyed during a check.
 */
#include "platform/owner_authenticator.h"

#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/main_loop.h"

namespace platform {

namespace {

class OwnerCheckCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "owner-check"; }
    std::string message(int code) const override {
        switch (static_cast<OwnerCheckError>(code)) {
            case OwnerCheckError::refused:
                return "the device owner was not confirmed";
            case OwnerCheckError::unavailable:
                return "the device-owner check is not available";
            case OwnerCheckError::cancelled:
                return "the device-owner check was cancelled";
        }
        return "owner check error";
    }
};

std::unique_ptr<OwnerAuthenticator>& installed() {
    static auto* slot = new std::unique_ptr<OwnerAuthenticator>();
    return *slot;
}

}  // namespace

const std::error_category& ownerCheckCategory() {
    // Error codes compare their categories by address, so there has to be exactly one object.
    static const OwnerCheckCategory category;
    return category;
}

std::error_code make_error_code(OwnerCheckError e) {
    return {static_cast<int>(e), ownerCheckCategory()};
}

OwnerAuthenticator& OwnerAuthenticator::shared() {
    auto& slot = installed();
    if (!slot) slot = std::make_unique<PamOwnerAuthenticator>();
    return *slot;
}

void OwnerAuthenticator::install(std::unique_ptr<OwnerAuthenticator> authenticator) {
    // The previous authenticator is destroyed here, which ends the references shared() gave to it;
    // after a null one, the next shared() call makes a PAM one.
    installed() = std::move(authenticator);
}

// What the worker threads share with the authenticator; it outlives both.
struct PamOwnerAuthenticator::State {
    std::string service;
    std::mutex mutex;
    OwnerPrompt prompt;
};

namespace {

struct Conversation {
    std::shared_ptr<PamOwnerAuthenticator::State> state;
    std::string reason;
    bool cancelled = false;  // a question was put away unanswered
};

// Asks the person on the main loop and waits here, on the worker, for the answer.
std::optional<std::string> ask(const Conversation& c, std::string prompt, bool echo) {
    OwnerPrompt promptFn;
    {
        std::lock_guard lock(c.state->mutex);
        // Copied so that the lock is not held while the person is answering; setPrompt and
        // canEvaluate would block on it.
        promptFn = c.state->prompt;
    }
    if (!promptFn) return std::nullopt;
    auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
    auto future = answer->get_future();
    MainLoop::shared().post(
        [promptFn, reason = c.reason, prompt = std::move(prompt), echo, answer] {
            // A promise takes one value and throws on a second, so repeated answers are dropped.
            auto once = std::make_shared<std::once_flag>();
            promptFn(reason, prompt, echo, [answer, once](std::optional<std::string> text) {
                std::call_once(*once, [&] { answer->set_value(std::move(text)); });
            });
        });
    // Waits without a limit, so the prompt has to answer in the end. On the main loop's own thread
    // this would block the very loop that has to ask the question.
    return future.get();
}

extern "C" int converse(int count, const struct pam_message** messages,
                        struct pam_response** responses, void* data) {
    if (count <= 0 || !messages || !responses || !data) return PAM_CONV_ERR;
    auto& c = *static_cast<Conversation*>(data);
    // PAM releases the array and its strings with free, hence calloc and strdup; the zeroed
    // entries serve as empty replies to messages that ask nothing.
    auto* out = static_cast<pam_response*>(
        std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (!out) return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        const pam_message* m = messages[i];
        if (m->msg_style != PAM_PROMPT_ECHO_OFF && m->msg_style != PAM_PROMPT_ECHO_ON) continue;
        auto text = ask(c, m->msg ? m->msg : "", m->msg_style == PAM_PROMPT_ECHO_ON);
        if (!text) {
            // Cancelled or no way to ask: nothing is confirmed.
            c.cancelled = true;
            // `*responses` is not set on this path, so the answers collected so far are wiped and
            // freed here.
            for (int j = 0; j < i; ++j) {
                if (out[j].resp) {
                    explicit_bzero(out[j].resp, std::strlen(out[j].resp));
                    std::free(out[j].resp);
                }
            }
            std::free(out);
            return PAM_CONV_ERR;
        }
        out[i].resp = strdup(text->c_str());
        // The reply array has its own copy now; this one is overwritten rather than left in freed
        // memory.
        explicit_bzero(text->data(), text->size());
    }
    *responses = out;
    return PAM_SUCCESS;
}

bool runPam(const std::string& service, const std::string& user, Conversation& c) {
    const pam_conv conv{converse, &c};
    pam_handle_t* handle = nullptr;
    // The handle keeps a pointer to `c` for converse, so `c` must live until pam_end.
    if (pam_start(service.c_str(), user.c_str(), &conv, &handle) != PAM_SUCCESS) return false;
    int rc = pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    // A right password is not enough: the account check can still refuse, for example for an
    // expired account.
    if (rc == PAM_SUCCESS) rc = pam_acct_mgmt(handle, PAM_DISALLOW_NULL_AUTHTOK);
    // The user PAM confirmed must be the one asked for (a module may change it).
    if (rc == PAM_SUCCESS) {
        const void* item = nullptr;
        if (pam_get_item(handle, PAM_USER, &item) != PAM_SUCCESS || !item ||
            user != static_cast<const char*>(item))
            rc = PAM_AUTH_ERR;
    }
    pam_end(handle, rc);
    return rc == PAM_SUCCESS;
}

}  // namespace

PamOwnerAuthenticator::PamOwnerAuthenticator(std::string service)
    : state_(std::make_shared<State>()) {
    state_->service = std::move(service);
}

PamOwnerAuthenticator::~PamOwnerAuthenticator() {
    // A check still running keeps the shared state alive and asks nobody from now on.
    std::lock_guard lock(state_->mutex);
    state_->prompt = nullptr;
}

void PamOwnerAuthenticator::setPrompt(OwnerPrompt prompt) {
    std::lock_guard lock(state_->mutex);
    state_->prompt = std::move(prompt);
}

std::optional<std::string> PamOwnerAuthenticator::currentUserName() {
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    // A user without an entry gives result 0 with a null `found`, so both are tested.
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name || !*found->pw_name)
        return std::nullopt;
    return std::string(found->pw_name);
}

bool PamOwnerAuthenticator::canEvaluate() {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->prompt) return false;
    }
    return currentUserName().has_value();
}

void PamOwnerAuthenticator::evaluate(std::string reason, OwnerCheckReply reply) {
    auto user = currentUserName();
    if (!user || !canEvaluate()) {
        // Posted, so that the reply comes through the main loop here too and not from inside this
        // call.
        MainLoop::shared().post([reply = std::move(reply)] {
            if (reply) reply(make_error_code(OwnerCheckError::unavailable));
        });
        return;
    }
    // The worker captures this copy and not `this`, which may be gone before PAM answers.
    auto state = state_;
    std::thread worker(
        [state, user = *user, reason = std::move(reason), reply = std::move(reply)]() mutable {
            Conversation c{state, std::move(reason)};
            const bool confirmed = runPam(state->service, user, c);
            const bool cancelled = c.cancelled;
            MainLoop::shared().post([confirmed, cancelled, reply = std::move(reply)] {
                if (!reply) return;
                if (confirmed) {
                    reply(std::nullopt);
                } else {
                    reply(make_error_code(cancelled ? OwnerCheckError::cancelled
                                                    : OwnerCheckError::refused));
                }
            });
        });
    worker.detach();  // it holds what it needs and ends with PAM's answer
}

}  // namespace platform

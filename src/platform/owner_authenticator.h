#pragma once

// The device-owner check: the system confirms that the person at the device is the logged-in
// user of the machine before a saved secret is used. Fails closed: whatever goes wrong counts as
// "not confirmed".

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

enum class OwnerCheckError {
    refused = 1,  // the system did not confirm the user (a wrong answer, locked)
    unavailable,  // the system could not run the check
    cancelled,    // the person put the question away unanswered
};

const std::error_category& ownerCheckCategory();
std::error_code make_error_code(OwnerCheckError e);

// The outcome: nothing on success, else the error.
using OwnerCheckReply = std::function<void(std::optional<std::error_code>)>;

class OwnerAuthenticator {
public:
    virtual ~OwnerAuthenticator() = default;

    // Whether the check can run at all on this device (for this user, with a way to ask).
    virtual bool canEvaluate() = 0;
    // Runs the check, telling the person `reason`; `reply` runs exactly once, on the main loop.
    virtual void evaluate(std::string reason, OwnerCheckReply reply) = 0;

    // The app's authenticator: the system's (PAM) unless another was installed.
    static OwnerAuthenticator& shared();
    // Replaces the app's authenticator (tests install a recording one); nothing restores the
    // system's one.
    static void install(std::unique_ptr<OwnerAuthenticator> authenticator);
};

// How the system's check asks the person for an answer (the password of the logged-in user):
// `prompt` is the system's question, `echo` whether the answer may be shown as typed. The
// answer (or nothing, for "cancelled") goes to `answer`, from the main loop.
using OwnerPrompt = std::function<void(std::string reason, std::string prompt, bool echo,
                                       std::function<void(std::optional<std::string>)> answer)>;

// The check through PAM: the service `service` confirms the user the process runs as. The
// system's questions are put to the person through the installed prompt; without one the device
// counts as unable to check. PAM's work runs on a thread of its own, never on the main loop.
class PamOwnerAuthenticator : public OwnerAuthenticator {
public:
    explicit PamOwnerAuthenticator(std::string service = "login");
    ~PamOwnerAuthenticator() override;

    void setPrompt(OwnerPrompt prompt);

    bool canEvaluate() override;
    void evaluate(std::string reason, OwnerCheckReply reply) override;

    // The name of the user the process runs as; nothing when the system does not know it.
    static std::optional<std::string> currentUserName();

    // What a running check shares with its authenticator.
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform

template <>
struct std::is_error_code_enum<platform::OwnerCheckError> : std::true_type {};

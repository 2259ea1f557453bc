/*
 * Covers the device owner check from LoginGate down to the PAM question shown on screen. The first
 * fixture installs a recording authenticator as the process-wide one, runs authenticateOwner
 * through a gate and counts which callback fires. The other tests drive PamOwnerAuthenticator
 * directly: it needs a prompt set before it can evaluate, and a cancelled prompt must come back as
 * an error rather than as silence. Outcomes are awaited by pumping events, since they may arrive
 * after the call has returned.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "login/login_feature.h"
#include "login/login_fixture.h"
#include "model/env.h"
#include "platform/owner_authenticator.h"
#include "shell/login_gate.h"
#include "shell/utils.h"
#include "ui/alert_controller.h"

namespace fc {
namespace {

using namespace fc::testing;

class OwnerCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto r = std::make_unique<RecordingAuthenticator>();
        // install() takes ownership, so the raw pointer is taken before the move; it lets a test
        // script the answer and read the recorded reasons until TearDown replaces the
        // authenticator.
        recording = r.get();
        platform::OwnerAuthenticator::install(std::move(r));
    }
    // The installed authenticator is shared by the whole process, so it is cleared here to keep
    // the recorder from leaking into later tests.
    void TearDown() override { platform::OwnerAuthenticator::install(nullptr); }

    struct Outcome {
        int successes = 0;
        int failures = 0;
        std::optional<std::error_code> error;
    };
    Outcome check() {
        Outcome o;
        const LoginGate gate(shell, env, shell.router());
        gate.authenticateOwner([&] { ++o.successes; },
                               [&](std::optional<std::error_code> e) {
                                   ++o.failures;
                                   o.error = e;
                               });
        // Both callbacks write into the local o by reference, so pending events are drained before
        // it is returned.
        processUntilIdle();
        return o;
    }

    RecordingAuthenticator* recording = nullptr;
    ShellState shell;
    EnvState env;
};

TEST_F(OwnerCheckTest, TheAnswerReachesExactlyOneCallbackAndAnUnableDeviceReachesNone) {
    auto confirmed = check();
    EXPECT_EQ(confirmed.successes, 1);
    EXPECT_EQ(confirmed.failures, 0);
    EXPECT_THAT(recording->reasons, ::testing::ElementsAre("设备所有者验证"));

    // The recorder now answers with an error instead of a confirmation; the failure callback must
    // receive that same code.
    recording->answer = platform::make_error_code(platform::OwnerCheckError::refused);
    auto refused = check();
    EXPECT_EQ(refused.successes, 0);
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error, platform::make_error_code(platform::OwnerCheckError::refused));

    recording->available = false;
    auto unable = check();
    EXPECT_EQ(unable.successes + unable.failures, 0);
    // Still two reasons, from the confirmed and the refused run: an unavailable device is not even
    // asked.
    EXPECT_EQ(recording->reasons.size(), 2u);
}

TEST(PamOwnerCheck, FailsClosedWithoutAWayToAskOrWhenTheQuestionIsCancelled) {
    platform::PamOwnerAuthenticator pam("fc-owner-check-test");
    EXPECT_FALSE(pam.canEvaluate());

    std::vector<std::string> prompts;
    pam.setPrompt([&](std::string reason, std::string prompt, bool,
                      std::function<void(std::optional<std::string>)> answer) {
        prompts.push_back(reason + "|" + prompt);
        // An empty optional is the answer of a user who cancelled, as opposed to an empty password
        // text.
        answer(std::nullopt);
    });
    if (!platform::PamOwnerAuthenticator::currentUserName()) GTEST_SKIP() << "no user name";
    EXPECT_TRUE(pam.canEvaluate());
    // The outer optional tells whether the callback has run, the inner one whether it carried an
    // error; an empty inner value would mean confirmed.
    std::optional<std::optional<std::error_code>> outcome;
    pam.evaluate("设备所有者验证", [&](std::optional<std::error_code> e) { outcome = e; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(*outcome);  // not confirmed
    EXPECT_EQ(**outcome, platform::make_error_code(platform::OwnerCheckError::cancelled));
}

// The system's own question comes on the app's screen in the app's words: its password question
// reads as the login form's "密码", never in English.
class OwnerPromptTest : public ScreenFixture {};

TEST_F(OwnerPromptTest, TheSystemsPasswordQuestionIsAskedInTheAppsWords) {
    platform::PamOwnerAuthenticator pam("fc-owner-check-test");
    installOwnerCheckPrompt(pam, context());
    context().shell().setWindow(&window);
    if (!platform::PamOwnerAuthenticator::currentUserName()) GTEST_SKIP() << "no user name";
    std::optional<std::optional<std::error_code>> outcome;
    pam.evaluate("设备所有者验证", [&](std::optional<std::error_code> e) { outcome = e; });
    // Looks the alert up afresh on each call, so no pointer to a closed alert is kept, and treats
    // a hidden one as no question.
    auto question = [&]() -> ui::AlertController* {
        auto* alert = window.widget()->findChild<ui::AlertController*>();
        return alert && alert->isVisible() ? alert : nullptr;
    };
    // Waits for either event, because the check can also end without asking anything; that case is
    // skipped below.
    ASSERT_TRUE(waitUntil([&] { return question() || outcome; }, std::chrono::seconds(20)));
    if (!question()) GTEST_SKIP() << "the system asked no question";
    EXPECT_EQ(question()->titleLabel()->text(), QString::fromUtf8("设备所有者验证"));
    EXPECT_EQ(question()->messageLabel()->text(), QString::fromUtf8("密码"));
    EXPECT_FALSE(Driver(window.widget())
                     .shownTexts()
                     .join(' ')
                     .contains(QStringLiteral("Password"), Qt::CaseInsensitive));
    savePicture("owner-check-password-question", window.widget());
    Driver(window.widget()).tap(question()->button(0));  // 取消
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(*outcome);  // not confirmed
}

}  // namespace
}  // namespace fc

// The account screens' models and operations without a window: the checks of the two forms, the
// texts they show for each kind of answer, how the verification record and the forms' answers
// are judged, and the personal-information page's rows and bank-card check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <variant>

#include "account/bind_result_model.h"
#include "account/form_models.h"
#include "model/env.h"
#include "model/user_info.h"
#include "net/account_operations.h"
#include "net/net_errors.h"

namespace fc {
namespace {

// An answer that did arrive, whatever its status. The case of no answer at all is kNoAnswer.
HttpResponse answer(std::string body, unsigned status = 200) {
    return HttpAnswer{status, std::move(body)};
}

// Holds an error in place of an answer, so there is no body to read, just error().
const HttpResponse kNoAnswer = makeError(HttpErrorCode::cannotConnect);

// An operation whose completion the test runs when it likes.
template <class Request, class T>
struct PendingCall {
    std::optional<Request> request;
    // Kept after the call, so a test can run it late, even when the model that started the
    // operation is gone.
    OperationCompletion<T> done;
    // The returned function points back at this object, so the PendingCall must stay where it is
    // and outlive the calls made through it.
    auto operation() {
        return [this](const Request& r, OperationCompletion<T> d) {
            request = r;
            done = std::move(d);
        };
    }
};

TEST(BankCardFormTest, TheFirstBlankRowIsNamedElseTheTrimmedTextsAreSent) {
    struct Case {
        std::vector<std::string> typed;  // rows 1 to 5
        std::string problem;             // empty: sent
        BankCardSubmission sent;
    };
    // A part counts as blank when nothing is left after trimming spaces, tabs and the ideographic
    // space U+3000. In the last case the province "," turns into a full-width comma and is then
    // joined with "c" and "d", giving "，,c,d". The bank name is a field of its own, so "a,b" keeps
    // its comma.
    const std::vector<Case> cases = {
        {{"", "", "", "", ""}, "请输入银行卡号", {}},
        {{"6222", "\u3000\t ", "p", "c", "b"}, "请输入所属银行", {}},
        {{"6222", "工行", "浙江", "杭州", ""}, "请输入开户支行名称", {}},
        {{"6222"}, "请输入所属银行", {}},  // rows not given count as blank
        {{"\u3000 6222\t", "工行", "浙江", "杭州,西湖", " 西湖支行\u3000"},
         "",
         {"6222", "工行", "浙江,杭州，西湖,西湖支行"}},
        // Only blanks go: a line break stays, and a comma inside a part cannot shift the parts.
        {{"6222\n", "a,b", ",", "c", "d"}, "", {"6222\n", "a,b", "，,c,d"}},
    };
    for (const auto& c : cases) {
        // The operation does nothing, since submission() checks and trims but sends nothing.
        BindCardModel form([](const BankCardSubmission&, OperationCompletion<std::string>) {});
        const auto checked = form.submission(c.typed);
        // Either the text of the problem or the submission, never both, so a case with a problem
        // ends before the fields are compared.
        if (!c.problem.empty()) {
            ASSERT_TRUE(std::holds_alternative<std::string>(checked)) << c.problem;
            EXPECT_EQ(std::get<std::string>(checked), c.problem);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<BankCardSubmission>(checked)) << c.typed[0];
        const auto& sent = std::get<BankCardSubmission>(checked);
        EXPECT_EQ(sent.bankCard, c.sent.bankCard);
        EXPECT_EQ(sent.bankName, c.sent.bankName);
        EXPECT_EQ(sent.bankBranch, c.sent.bankBranch);
    }
}

TEST(BankCardFormTest, RowsShowTheHolderAndThePlaceholders) {
    BindCardModel form;
    form.account = "张三";
    const auto& rows = form.rows();
    // Fatal, because the lines below index up to row 5.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0]->title, "账户名称：");
    EXPECT_EQ(rows[0]->value, "张三");
    EXPECT_EQ(rows[5]->title, "支行名称：");
    EXPECT_EQ(rows[5]->placeholder, "请输入开户支行名称");
    // Without a holder's name the first row shows dashes instead of staying empty.
    EXPECT_EQ(BindCardModel().rows()[0]->value, "--");
}

TEST(FormReplyTest, EachKindOfAnswerShowsItsText) {
    struct Case {
        HttpResponse response;
        FormReply reply;
    };
    // The errorCode decides. With one, the server's message is shown, and a refusal without a
    // message gives an empty text and not the transport text. Without one, the transport text
    // appears whatever the message says, as the 502 case shows.
    const std::vector<Case> cases = {
        {answer(R"({"errorCode":0,"message":"绑定成功"})"), {true, "绑定成功"}},
        {answer(R"({"errorCode":1,"message":"银行卡信息无效"})"), {false, "银行卡信息无效"}},
        {answer(R"({"errorCode":1})"), {false, ""}},
        // No envelope: the answer is unreadable, a failing status without errorCode, or none.
        {answer("<html>"), {false, std::string(kTransportFailureText)}},
        {answer(R"({"message":"oops"})", 502), {false, std::string(kTransportFailureText)}},
        {kNoAnswer, {false, std::string(kTransportFailureText)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formReply(formAnswer(c.response)), c.reply) << c.reply.text;
    }
}

TEST(FormReplyTest, RepliesReachTheFormOnlyWhileItIsThere) {
    // Declared before the form, so it outlives the form whose operation points at it.
    PendingCall<RealNameSubmission, std::string> call;
    std::vector<FormReply> replies;
    auto form = std::make_unique<RealNameAuthModel>(call.operation());
    form->send({"张三", "110105194912310021", "data:front", "data:back"},
               [&](FormReply r) { replies.push_back(r); });
    // The request has to have reached the operation before its fields are read.
    ASSERT_TRUE(call.request);
    EXPECT_EQ(call.request->idCard, "110105194912310021");
    EXPECT_EQ(call.request->idCardBackFile, "data:back");
    call.done(serverError(1, "身份信息无效"));
    EXPECT_THAT(replies, ::testing::ElementsAre(FormReply{false, "身份信息无效"}));

    form->send({"张三", "x", "f", "b"}, [&](FormReply r) { replies.push_back(r); });
    // The form goes away while its second request is still open, as when the user leaves the page.
    form.reset();
    // The late acceptance must neither touch the destroyed model nor call the callback, so the
    // count of replies stays at one.
    call.done(std::string("认证成功"));
    EXPECT_EQ(replies.size(), 1u);
}

TEST(RealNameFormTest, IdentityThenEachPhotoIsAskedFor) {
    using Photo = std::optional<std::string>;
    // A missing name and a missing number share one text, so either alone is enough to show it.
    EXPECT_EQ(RealNameAuthModel::identityProblem("", "110"), "请输入真实姓名和身份证号");
    EXPECT_EQ(RealNameAuthModel::identityProblem("张三", ""), "请输入真实姓名和身份证号");
    EXPECT_EQ(RealNameAuthModel::identityProblem(" ", " "), std::nullopt);  // a blank is text
    // With both photos missing the first is asked for. The second text appears once the first
    // photo is there.
    EXPECT_EQ(RealNameAuthModel::photoProblem(Photo(), Photo()), "请选取身份证正面照");
    EXPECT_EQ(RealNameAuthModel::photoProblem(Photo("f"), Photo()), "请选取手持身份证正面照");
    EXPECT_EQ(RealNameAuthModel::photoProblem(Photo("f"), Photo("b")), std::nullopt);
    EXPECT_THAT(RealNameAuthModel().sectionTitles(),
                ::testing::ElementsAre("身份信息（必填）", "身份证信息照片（必填）"));
}

TEST(RealNameInfoTest, OnlyANumericZeroErrorCodeIsAnAcceptance) {
    struct Case {
        HttpResponse response;
        std::optional<std::string> refusal;  // none: accepted
    };
    // The text "0" and a missing code are refusals too. A message that is not a text, or a body
    // that cannot be read, leaves the refusal with an empty message.
    const std::vector<Case> cases = {
        {answer(R"({"errorCode":0,"data":{"userId":7}})"), std::nullopt},
        {answer(R"({"errorCode":0})"), std::nullopt},
        {answer(R"({"errorCode":3,"message":"未登录"})"), "未登录"},
        {answer(R"({"errorCode":"0","message":"文本代码"})"), "文本代码"},
        {answer(R"({"message":"无代码"})"), "无代码"},
        {answer(R"({"errorCode":3,"message":5})"), ""},
        {answer("not json"), ""},
    };
    for (const auto& c : cases) {
        const auto info = realNameInfoFromAnswer(c.response);
        if (!c.refusal) {
            EXPECT_TRUE(info) << c.response->body;
            continue;
        }
        ASSERT_FALSE(info) << c.response->body;
        // Even the unreadable body counts as the server's error here. That keeps it apart from the
        // missing answer below.
        EXPECT_EQ(info.error().domain, kServerErrorDomain);
        EXPECT_EQ(info.error().message, *c.refusal);
    }
    const auto failed = realNameInfoFromAnswer(kNoAnswer);
    ASSERT_FALSE(failed);
    // A connection error is passed on unchanged, so the caller still sees its own domain and code.
    EXPECT_EQ(failed.error(), kNoAnswer.error());

    // The fields differ in how they take a wrong type: numbers in userId and bankCard turn into
    // texts ("7", "1.5"), while a number as loginName is dropped. The audit state accepts nothing
    // but a number.
    const auto info = realNameInfoFromAnswer(answer(
        R"({"errorCode":0,"data":{"userId":7,"idCardAuditStatus":"1","loginName":9,
            "bankCard":1.5,"realName":"张三"}})"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->userId, "7");
    EXPECT_EQ(info->idCardAuditStatus, std::nullopt);  // a text is no state here
    EXPECT_EQ(info->loginName, std::nullopt);
    EXPECT_EQ(info->bankCard, "1.5");
    EXPECT_EQ(info->realName, "张三");
}

TEST(RealNameInfoTest, TheBankCardCheckReadsTheStateLenientlyWhateverTheErrorCode) {
    struct Case {
        const char* body;
        bool approved;
        std::optional<std::string> holder;
    };
    // Unlike the record above, a text may carry the state here. Blanks around it go, then it is
    // read as a number: " 1.0" and "+1" are 1, while "1x" is not a number and so not approved. The
    // errorCode 9 makes no difference, and a realName that is not a text gives no holder.
    const std::vector<Case> cases = {
        {R"({"errorCode":0,"data":{"idCardAuditStatus":1,"realName":"张三"}})", true, "张三"},
        {R"({"errorCode":9,"data":{"idCardAuditStatus":"1"}})", true, std::nullopt},
        {R"({"data":{"idCardAuditStatus":" 1.0\u3000","realName":5}})", true, std::nullopt},
        {R"({"data":{"idCardAuditStatus":"+1"}})", true, std::nullopt},
        {R"({"data":{"idCardAuditStatus":"1x","realName":"张三"}})", false, "张三"},
        {R"({"data":{"idCardAuditStatus":2}})", false, std::nullopt},
        {R"({"errorCode":0})", false, std::nullopt},
        {"not json", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto check = bankCardEligibilityFromAnswer(answer(c.body));
        // Even an unreadable body yields a result, one that is not approved.
        ASSERT_TRUE(check) << c.body;
        EXPECT_EQ(check->approved, c.approved) << c.body;
        EXPECT_EQ(check->holderName, c.holder) << c.body;
    }
    // No answer at all is the one case here that ends as an error.
    EXPECT_FALSE(bankCardEligibilityFromAnswer(kNoAnswer));
}

// The two operations just store their completions, so a test decides when and with what the server
// answers. env is declared before the model because the model is constructed with it.
class BindResultModelTest : public ::testing::Test {
protected:
    // The model already exists when the user is set, so it has to look the login name up later
    // than in its constructor.
    void SetUp() override {
        auto user = std::make_shared<UserInfo>();
        user->loginName = "demo1";
        env.setUserInfo(user);
    }

    OperationCompletion<RealNameInfo> infoDone;
    OperationCompletion<BankCardEligibility> checkDone;
    EnvState env;
    BindResultModel model{env, [this](auto done) { infoDone = std::move(done); },
                          [this](auto done) { checkDone = std::move(done); }};
};

TEST_F(BindResultModelTest, OnlyAnAcceptedRecordChangesTheRowsAndARefusalShowsItsMessage) {
    std::vector<std::optional<std::string>> shown;
    // load() has to come first, as it is what fills infoDone. The answer then runs the callback on
    // the spot, so `shown` gains one entry per load.
    auto load = [&](Result<RealNameInfo> r) {
        model.load([&](std::optional<std::string> text) { shown.push_back(text); });
        infoDone(std::move(r));
    };
    EXPECT_EQ(model.rows()[1].content, "");

    load(RealNameInfo{.userId = "7", .idCardAuditStatus = 1, .idCard = "110***1"});
    EXPECT_EQ(model.rows()[0].content, "demo1");  // the user's name when the record has none
    EXPECT_EQ(model.rows()[1].content, "110***1");
    EXPECT_EQ(model.rows()[2].action, "绑定");
    // A copy, so it can be compared after the model has been through the refusals.
    const auto accepted = model.rows();

    // A refusal with a message, one without and a lost connection. None of them may touch the
    // rows.
    load(serverError(401, "登录已过期"));
    load(serverError(401, ""));
    load(kNoAnswer.error());
    EXPECT_EQ(model.rows(), accepted);
    // Just the refusal with a message has something to show. The accepted record, the empty
    // message and the connection error all report no text.
    EXPECT_THAT(shown,
                ::testing::ElementsAre(std::nullopt, "登录已过期", std::nullopt, std::nullopt));
}

TEST_F(BindResultModelTest, TheBankCardFormOpensOnlyForAnApprovedRealName) {
    std::vector<BindResultModel::BankCardCheck> checks;
    // Same pattern as for the record: asking stores checkDone, and the test answers at once.
    auto check = [&](Result<BankCardEligibility> r) {
        model.checkBankCard([&](BindResultModel::BankCardCheck c) { checks.push_back(c); });
        checkDone(std::move(r));
    };
    check(BankCardEligibility{true, "张三"});
    // A holder's name alone does not open the form; the approval decides.
    check(BankCardEligibility{false, "张三"});
    check(kNoAnswer.error());
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_TRUE(checks[0].approved);
    EXPECT_EQ(checks[0].holderName, "张三");
    // The missing answer is treated like a missing approval and shows the same text.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_FALSE(checks[i].approved);
        EXPECT_EQ(checks[i].errorText, "你还未通过实名认证，无法进行银行卡绑定");
    }
}

}  // namespace
}  // namespace fc

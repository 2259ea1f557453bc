// The template's tests: the model on its own, through a table of cases and a fake operation; the
// screen driven as a person would, through the shared screen fixture, with the theme audit and a
// picture. A new screen copies this file and keeps its shape.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_context.h"
#include "shell/router.h"
#include "support/screen_fixture.h"
#include "template/example_vc.h"

namespace fc::example {
namespace {

// Answers each save when the test says so, with the result the test gives.
struct FakeOperations : ExampleOperations {
    std::vector<std::string> sent;
    std::deque<Completion<std::string>> pending;

    void save(const std::string& name, Completion<std::string> completion) override {
        sent.push_back(name);
        pending.push_back(std::move(completion));
    }
    void answer(Result<std::string> result) {
        auto completion = std::move(pending.front());
        pending.pop_front();
        completion(std::move(result));
    }
};

TEST(ExampleModelTest, ChecksTheInputSavesOnceAndShowsTheAnswer) {
    struct Case {
        const char* what;
        std::string name;
        std::optional<Result<std::string>> answer;
        std::vector<std::string> sent;
        std::optional<std::string> message;
    };
    const std::vector<Case> cases = {
        {"empty name", "", std::nullopt, {}, "请输入名称"},
        {"saved", "甲", Result<std::string>("已保存"), {"甲"}, "已保存"},
        {"refused",
         "甲",
         Result<std::string>(Error("server", 7, "名称已存在")),
         {"甲"},
         "名称已存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto operations = std::make_shared<FakeOperations>();
        ExampleModel model(operations);
        int changes = 0;
        auto connection = model.changed.connect([&] { ++changes; });
        model.setName(c.name);
        model.save();
        model.save();  // a second tap while the first is under way sends nothing
        if (c.answer) {
            EXPECT_EQ(model.message(), std::string(ExampleModel::kSaving));
            EXPECT_FALSE(model.canSave());
            operations->answer(*c.answer);
        }
        EXPECT_EQ(operations->sent, c.sent);
        EXPECT_EQ(model.message(), c.message);
        EXPECT_TRUE(model.canSave());
        EXPECT_GE(changes, 1);
    }
}

TEST(ExampleModelTest, AnAnswerAfterTheModelWentIsDropped) {
    auto operations = std::make_shared<FakeOperations>();
    {
        ExampleModel model(operations);
        model.setName("甲");
        model.save();
    }
    operations->answer(Result<std::string>("已保存"));  // nothing left to show it on
    EXPECT_TRUE(operations->pending.empty());
}

// The screen test's world is the fixture's: a fresh app context for each test, whose router the
// feature registers with, as the app's does.
class ExampleScreenTest : public fc::testing::ScreenFixture {
protected:
    std::shared_ptr<FakeOperations> operations = std::make_shared<FakeOperations>();

    void SetUp() override {
        ScreenFixture::SetUp();
        registerExampleFeature(context(), operations);
    }
    std::shared_ptr<ui::Screen> open() {
        showStack();
        return context().router().push(nav.get(), ExampleRoute{}, false);
    }
};

TEST_F(ExampleScreenTest, TypingAndTappingSaveShowsTheServersAnswer) {
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(isRoute(screen.get(), ExampleRoute::kind));
    auto driver = this->driver();

    driver.tap(driver.byText("保存"));
    EXPECT_TRUE(driver.shownTexts().contains("请输入名称"));

    driver.type(driver.byType<QLineEdit>(), "自选一");
    driver.tap(driver.byText("保存"));
    ASSERT_EQ(operations->sent, std::vector<std::string>{"自选一"});
    EXPECT_FALSE(driver.byText("保存")->isEnabled());
    operations->answer(Result<std::string>("已保存"));
    processUntilIdle();
    EXPECT_TRUE(driver.shownTexts().contains("已保存"));
    EXPECT_TRUE(driver.byText("保存")->isEnabled());
    savePicture("example-saved");

    expectReadableInBothThemes([&] { open(); });
}

}  // namespace
}  // namespace fc::example

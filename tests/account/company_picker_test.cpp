// The broker picker as a person works it: the two sections with their lists, a choice from a
// list, the search by name or reading, and closing without a choice.
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account/account_feature.h"
#include "account/bind_card_vc.h"
#include "account/bind_result_vc.h"
#include "account/company_list_vc.h"
#include "account/data_search_behavior.h"
#include "account/real_name_auth_vc.h"
#include "account/search_company_vc.h"
#include "account/select_company_vc.h"
#include "model/env.h"
#include "shell/app_context.h"
#include "shell/base_nav_view.h"
#include "shell/router.h"
#include "shell/utils.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/appearance.h"
#include "ui/window.h"

namespace fc {
namespace {

using namespace std::chrono_literals;
using testing::advance;
using testing::Driver;
using ::testing::ElementsAre;
using testing::processUntilIdle;

// An empty type makes a real broker and "simulate" a simulated one; the two kinds fill the
// picker's two sections. The addresses are local placeholders, as the picker needs just the name
// and the kind.
AppConfig config(const std::string& name, const std::string& type = "") {
    AppConfig c;
    c.type = type;
    c.app = {name, "http://127.0.0.1:1", "ws://127.0.0.1:1"};
    c.quote = {name, "http://127.0.0.1:1", "ws://127.0.0.1:1"};
    return c;
}

// Keeps the order of the list, since the tests check the order as well as the content.
std::vector<std::string> names(const std::vector<CompanyModel>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.name);
    return out;
}

// The brokers of the remote configuration, in its order: two real ones under "h", one under
// "z", a Latin name, a simulated one, and one whose name has no reading.
std::vector<AppConfig> brokers() {
    // The readings that matter below: two entries start with "h" and have "hua tai" before "hai
    // tong", so sorting by reading would swap them. Five entries land in the first section and one
    // in the second, and several tests count on six in total.
    return {config("华泰期货"),
            config("中信期货"),
            config("海通期货"),
            config("Alpha Futures"),
            config("宏源模拟", "simulate"),
            config("")};
}

// Shows the picker the way the app does, made by the router and presented over a plain screen. The
// tests tap through it and then compare two results: the names collected in `chosen` and which
// screen the presenter still shows.
class CompanyPickerTest : public testing::ScreenFixture {
protected:
    // The broker list is set and the account pages are registered before the picker is made,
    // because showPicker() asks the router for it.
    void SetUp() override {
        ScreenFixture::SetUp();
        Env::setConfigList(brokers());
        registerAccountFeature(context());
        showPicker();
    }
    // Builds a new presenter and a new picker on every call, so the readability test can use it to
    // rebuild the page.
    void showPicker() {
        presenter = showRoot(ui::Screen::make<BaseVC>());
        // The cast is unchecked. It relies on the account feature having registered
        // SelectCompanyVC for this route.
        picker = std::static_pointer_cast<SelectCompanyVC>(ShellEnv::router().make(
            routes::SelectCompany{[this](const CompanyModel& c) { chosen.push_back(c.name); }}));
        presenter->present(picker, false);
        processUntilIdle();
    }
    std::shared_ptr<CompanyListVC> list(int section) { return picker->childForSection(section); }
    // Labels of the rows shown by a list or the search, top to bottom.
    static QStringList rowNames(QWidget* root) {
        // Rows are recognised by the object name of their label. Labels hidden inside `root` are
        // skipped, and isVisibleTo looks no further up than `root`, so the result does not depend
        // on whether the page itself is on screen.
        QStringList out;
        for (auto* label : root->findChildren<QLabel*>(QStringLiteral("1000"))) {
            if (label->isVisibleTo(root)) out << label->text();
        }
        return out;
    }
    // Null when no search was presented, so callers assert on it before going on.
    std::shared_ptr<SearchCompanyVC> openSearch() {
        driver().tap(picker->navView()->findChild<QWidget*>(QStringLiteral("rightButton")));
        processUntilIdle();
        return std::dynamic_pointer_cast<SearchCompanyVC>(picker->presentedScreen());
    }

    std::shared_ptr<BaseVC> presenter;
    std::shared_ptr<SelectCompanyVC> picker;
    // Gets one entry per completion call, so comparing it with a single name also shows that the
    // completion ran just once.
    std::vector<std::string> chosen;
};

TEST_F(CompanyPickerTest, SectionsShowTheirBrokersGroupedWithTheUnreadableOnesLast) {
    EXPECT_EQ(picker->currentSection(), 0);
    auto real = list(0);
    // Titles are the first letter as it stands: "A" from the Latin name, small letters from the
    // readings. The broker without a reading goes under "#" at the end.
    EXPECT_THAT(real->sectionIndexTitles(), ElementsAre("A", "h", "z", "#"));
    // Same initial: configuration order.
    EXPECT_THAT(names(real->ds()[1].items), ElementsAre("华泰期货", "海通期货"));
    EXPECT_EQ(rowNames(real->view()),
              QStringList({"Alpha Futures", "华泰期货", "海通期货", "中信期货", ""}));
    // Kept for the end of the test, where the marker has to be back in the same place.
    const QRect leftHalf = picker->indicatorLine()->geometry();
    // The marker lies under the left half, so its centre is at a quarter of the width. For the
    // second section it moves to three quarters.
    EXPECT_EQ(leftHalf.center().x(), picker->sectionView()->width() / 4);
    EXPECT_TRUE(picker->section0Button()->autoFillBackground());
    EXPECT_EQ(real->view()->size(), picker->containerView()->size());
    testing::savePicture("account_broker_picker", window.widget());

    driver().tap(picker->section1Button());
    EXPECT_EQ(picker->currentSection(), 1);
    EXPECT_EQ(picker->indicatorLine()->geometry().center().x(),
              picker->sectionView()->width() * 3 / 4);
    EXPECT_TRUE(picker->section1Button()->autoFillBackground());
    EXPECT_FALSE(picker->section0Button()->autoFillBackground());
    // The marked section's fill is mixed from a theme colour: a theme switch mixes it again.
    ui::applyAppearance(ui::Appearance::light);
    // selectedColor() is evaluated after the switch, so a fill still mixed from the previous theme
    // would differ from it.
    EXPECT_EQ(ui::background(picker->section1Button()),
              ui::DynamicColor(SelectCompanyVC::selectedColor()));
    ui::applyAppearance(ui::Appearance::dark);
    EXPECT_EQ(rowNames(list(1)->view()), QStringList({"宏源模拟"}));
    // The shown list is the picker's child, and the other one has been taken out, not just
    // covered.
    EXPECT_EQ(picker->children().front(), list(1));

    // Back to the first section: the same list object, rebuilt on appearing; a second tap on
    // the marked section changes nothing.
    driver().tap(picker->section0Button());
    // This second tap hits the section that is already marked. A list added twice would show up in
    // the count below.
    driver().tap(picker->section0Button());
    EXPECT_EQ(picker->children().size(), 1u);
    EXPECT_EQ(picker->children().front(), real);
    EXPECT_EQ(picker->indicatorLine()->geometry(), leftHalf);
}

// The picker's lists and its search with a result.
TEST_F(CompanyPickerTest, ThePickerAndItsSearchAreReadableInBothThemes) {
    // Checks the lists first. The search has its own round below, since it lies on top of the
    // picker.
    expectReadableInBothThemes([&] { showPicker(); });
    // Goes the whole way from a new picker to a search with results, so that it can also serve as
    // the rebuild step.
    const auto search = [&] {
        showPicker();
        auto screen = openSearch();
        ASSERT_NE(screen, nullptr);
        driver().type(screen->navSearch()->searchTextField(), QStringLiteral("qi huo"));
        // The filter may wait for its interval after typing. Without this step the results might
        // not be there when the page is looked at.
        advance(SearchCompanyVC::throttleInterval);
    };
    search();
    expectReadableInBothThemes(search);
}

TEST_F(CompanyPickerTest, AListWithoutBrokersOfItsKindIsEmptyWithoutIndex) {
    // Replaced before the second section is first shown, so that list is filled from a
    // configuration with no simulated broker.
    Env::setConfigList({config("华泰期货")});
    driver().tap(picker->section1Button());
    EXPECT_TRUE(list(1)->ds().empty());
    EXPECT_TRUE(rowNames(list(1)->view()).isEmpty());
    // The index strip still exists, but it is hidden when there is nothing to jump to.
    EXPECT_FALSE(list(1)->view()->findChild<QWidget*>(QStringLiteral("sectionIndex"))->isVisible());
}

TEST_F(CompanyPickerTest, NotificationsOfTheOtherKindOrOfAllBrokersLeaveAListAlone) {
    auto real = list(0);
    const auto before = real->sectionIndexTitles();
    // One load names the other kind and the next names none. The list for real brokers has to
    // ignore both and keep its titles.
    context().brokers().loadCompanies(true);
    context().brokers().loadCompanies(std::nullopt);
    EXPECT_EQ(real->sectionIndexTitles(), before);
}

TEST_F(CompanyPickerTest, ChoosingFromAListCallsTheCompletionOnceAndClosesThePicker) {
    driver().tap(driver().byText("海通期货"));
    // Lets the closing animation finish; the presenter lets go of the picker after it.
    advance(1s);
    EXPECT_THAT(chosen, ElementsAre("海通期货"));
    EXPECT_EQ(presenter->presentedScreen(), nullptr);

    // Without a completion the picker still closes; the broker without a reading is choosable.
    auto bare = ui::Screen::make<SelectCompanyVC>(context());
    // This picker was made without a completion, so choosing from it must not try to call one.
    presenter->present(bare, false);
    processUntilIdle();
    auto unread = bare->childForSection(0)->view()->findChildren<QLabel*>(QStringLiteral("1000"));
    ASSERT_FALSE(unread.isEmpty());
    // The last row belongs to the broker with the empty name. It has no text to search for, so the
    // tap goes to the widget around its label.
    driver().tap(unread.back()->parentWidget());
    advance(1s);
    EXPECT_EQ(presenter->presentedScreen(), nullptr);
}

TEST_F(CompanyPickerTest, TheBackButtonClosesWithoutAChoice) {
    driver().tap(picker->navView()->btnLeft());
    advance(1s);
    EXPECT_EQ(presenter->presentedScreen(), nullptr);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(CompanyPickerTest, SearchFindsBrokersByNameOrReadingAndChoosesOne) {
    auto search = openSearch();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->view()->isVisible());  // at once, without a slide
    // The search holds its picker through a weak pointer and needs it when a broker is chosen.
    EXPECT_EQ(search->fromVC.lock(), picker);
    // An empty field: every broker, both kinds, in configuration order.
    EXPECT_THAT(names(search->companies()),
                ElementsAre("华泰期货", "中信期货", "海通期货", "Alpha Futures", "宏源模拟", ""));

    QLineEdit* field = search->navSearch()->searchTextField();
    // Capitals and outer blanks do not matter. The two keywords "qi" and "huo" both occur in the
    // readings of the three futures brokers and in no other entry.
    driver().type(field, QStringLiteral(" QI HUO "));
    advance(SearchCompanyVC::throttleInterval);
    EXPECT_THAT(names(search->companies()), ElementsAre("华泰期货", "中信期货", "海通期货"));
    testing::savePicture("account_broker_search", window.widget());
    // Typing adds to what is in the field, so the old text has to go first.
    field->clear();
    driver().type(field, QStringLiteral("hai tong"));
    advance(SearchCompanyVC::throttleInterval);
    EXPECT_EQ(rowNames(search->view()), QStringList({"海通期货"}));

    driver().tap(driver().byText("海通期货"));
    advance(1s);
    EXPECT_THAT(chosen, ElementsAre("海通期货"));
    // A choice made in the search closes the picker underneath too, not just the search.
    EXPECT_EQ(presenter->presentedScreen(), nullptr);
}

TEST_F(CompanyPickerTest, TypingFiltersAtMostTwiceASecondOnTheLatestText) {
    auto search = openSearch();
    ASSERT_TRUE(search);
    QLineEdit* field = search->navSearch()->searchTextField();
    // Of the six brokers just 中信期货 has a "z", in its reading.
    driver().type(field, QStringLiteral("z"));
    processUntilIdle();  // the first change of a quiet period filters at once
    EXPECT_THAT(names(search->companies()), ElementsAre("中信期货"));
    driver().type(field, QStringLiteral("x"));  // "zx" matches nothing...
    // The first filtering has just run, so the change to "zx" has to wait. After 200 ms the old
    // result still stands.
    advance(200ms);
    EXPECT_THAT(names(search->companies()), ElementsAre("中信期货"));  // ...but not yet
    // 200 + 300 ms make half a second, at which the waiting text is filtered.
    advance(300ms);
    EXPECT_TRUE(search->companies().empty());
    field->clear();
    advance(SearchCompanyVC::throttleInterval);
    // Emptying the field brings back all six brokers, both kinds.
    EXPECT_EQ(search->companies().size(), 6u);
}

TEST_F(CompanyPickerTest, TheSearchTakesTypingAtOnceAndEscapeGoesBackAPageAtATime) {
    auto search = openSearch();
    ASSERT_TRUE(search);
    // Sent without a tap on the field first, so it arrives only if the search has put the focus
    // there.
    driver().keys("hai tong");
    advance(SearchCompanyVC::throttleInterval);
    EXPECT_EQ(search->navSearch()->searchTextField()->text(), QString("hai tong"));
    EXPECT_THAT(names(search->companies()), ElementsAre("海通期货"));
    driver().key(Qt::Key_Escape);
    advance(1s);
    // The first Esc closes the search and leaves the picker presented. The second one closes the
    // picker, and neither counts as a choice.
    EXPECT_EQ(picker->presentedScreen(), nullptr);
    EXPECT_EQ(presenter->presentedScreen(), picker);
    driver().key(Qt::Key_Escape);
    advance(1s);
    EXPECT_EQ(presenter->presentedScreen(), nullptr);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(CompanyPickerTest, CancellingTheSearchReturnsToThePicker) {
    auto search = openSearch();
    ASSERT_TRUE(search);
    driver().tap(search->navSearch()->cancelButton());
    // No time is advanced here: the search closes without an animation, just as it opens.
    processUntilIdle();
    EXPECT_EQ(picker->presentedScreen(), nullptr);
    EXPECT_EQ(presenter->presentedScreen(), picker);
    EXPECT_TRUE(chosen.empty());
}

TEST(AccountScreensTest, PagesAreRegisteredUnderTheirRoutes) {
    // A shell and an environment of its own, declared before the context that points at them so
    // that they outlive it. No window is needed to make the pages.
    ShellState shell;
    EnvState env;
    AppContext context({.shell = &shell, .env = &env});
    registerAccountFeature(context);
    Router& router = context.router();
    // The cast gives null both for no page and for a page of another type, so either one fails the
    // check.
    EXPECT_TRUE(std::dynamic_pointer_cast<BindResultVC>(router.make(routes::PersonalInfo{})));
    EXPECT_TRUE(std::dynamic_pointer_cast<RealNameAuthVC>(router.make(routes::RealNameAuth{})));
    EXPECT_TRUE(std::dynamic_pointer_cast<BindCardVC>(router.make(routes::BindCard{})));
}

// The least an item needs for the search: text() for the name and pinyin() for the reading.
struct Named {
    std::string name;
    std::string reading;
    const std::string& text() const { return name; }
    const std::string& pinyin() const { return reading; }
};

TEST(DataSearchBehaviorTest, KeywordsMustAllMatchNameOrReadingIgnoringCase) {
    DataSearchBehavior<Named> behavior;
    behavior.searchItems = {{"华泰期货", "hua tai qi huo"},
                            {"海通期货", "hai tong qi huo"},
                            {"HT Capital", "HT Capital"},
                            {"无读音", ""}};
    struct Case {
        std::optional<std::string> text;
        std::vector<std::string> expected;
    };
    // The text is split at blanks, and a keyword may match in the name or in the reading: "tong
    // 期货" takes one from each. Keywords are looked up as they are, so "huatai" misses "hua tai",
    // and "ht" finds HT Capital but not the readings, where the letters h and t never meet. No
    // text, or blanks alone, filters nothing out.
    const std::vector<Case> cases = {
        {std::nullopt, {"华泰期货", "海通期货", "HT Capital", "无读音"}},
        {" \t ", {"华泰期货", "海通期货", "HT Capital", "无读音"}},
        {"期货", {"华泰期货", "海通期货"}},
        {"\tHUA ", {"华泰期货"}},
        {"tong 期货", {"海通期货"}},  // each keyword in either field
        {"hua  tai", {"华泰期货"}},   // a run of spaces is one separator
        {"huatai", {}},               // syllables typed together
        {"ht", {"HT Capital"}},       // initials only where the name has them
        {"读音", {"无读音"}},         // no reading: found by name
        {"hua\n", {}},                // a line break is not trimmed
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& item : behavior.filter(c.text)) got.push_back(item.name);
        EXPECT_EQ(got, c.expected) << (c.text ? *c.text : "<none>");
    }
    // Filtering returns its own list and leaves the source whole, so the cases do not affect one
    // another.
    EXPECT_EQ(behavior.searchItems.size(), 4u);
}

}  // namespace
}  // namespace fc

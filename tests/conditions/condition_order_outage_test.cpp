// The condition-order dialog, with its stop row open, through an outage of both links against
// the demo broker in this process.

#include <gtest/gtest.h>

#include <set>

#include "conditions/condition_order_session.h"

namespace fc::conditions {
namespace {

using ConditionOrderOutageTest = ConditionOrderScreenTest;

// The dialog shows the contract's last price over the records, which came over the trade link:
// while both links are lost every figure has the outage look, and once they are back and
// brought quotes none has.
TEST_F(ConditionOrderOutageTest, TheDialogFollowsItsLinksThroughAnOutage) {
    ASSERT_NO_FATAL_FAILURE(routeLinks());
    ASSERT_TRUE(createWaiting(2));
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(fc::testing::waitUntil([&] {
        processUntilIdle();
        return screen->contentVC(0)->model().rowCount() == 1;
    }));
    driver().tap(screen->addButton());
    auto dialog = dialogOver(*screen);
    ASSERT_TRUE(dialog);
    tapButton("关闭");  // the stop row opens
    ASSERT_TRUE(freshQuote(kCode));
    processUntilIdle();

    const std::set<fc::testing::Link> both = {fc::testing::Link::market, fc::testing::Link::trade};
    ASSERT_NO_FATAL_FAILURE(loseLinks(true));
    outageAudit().duringOutage(both, "the condition-order dialog");
    ASSERT_NO_FATAL_FAILURE(loseLinks(false));
    ASSERT_TRUE(freshQuote(kCode));
    processUntilIdle();
    outageAudit().afterOutage("the condition-order dialog");
}

}  // namespace
}  // namespace fc::conditions

/*
 * Fixed lookups keyed by menu item: what its row reads, whether it asks for a login, and which
 * screen it pushes. The three are separate switches with no shared state, so a new item has to be
 * considered in each. Login and route do not imply one another: about pushes a screen without a
 * login, while bfTransfer needs a login yet pushes nothing.
 */
#include "drawers/main_menu.h"

namespace fc {

// The title is an owned string but the image is only a view, which stays valid after the return
// because it points at a string literal. Only signOut looks at loggedIn.
MainMenuTitleAndImage titleAndImage(MainMenu item, bool loggedIn) {
    switch (item) {
        case MainMenu::sysSetting:
            return {"系统设置", "i.setting.sys"};
        case MainMenu::contractManager:
            return {"自选合约管理", "i.setting.contract"};
        case MainMenu::realnameAuth:
            return {"实名认证", "i.setting.realname"};
        case MainMenu::msgCenter:
            return {"消息中心", "i.setting.msg"};
        case MainMenu::stopLossOrder:
            return {"止盈止损", "i.setting.stoploss"};
        case MainMenu::conditionalOrder:
            return {"条件单", "i.setting.conditional"};
        case MainMenu::historyBill:
            return {"历史账单查询", "i.setting.bill"};
        case MainMenu::transactionLog:
            return {"交易日志", "i.setting.transactions"};
        case MainMenu::bfTransfer:
            return {"银期转账", "i.setting.transfer"};
        case MainMenu::priceWarning:
            return {"价格预警管理", "i.setting.pricewarning"};
        case MainMenu::feedback:
            return {"意见反馈", "i.setting.feedback"};
        case MainMenu::about:
            return {"关于", "i.setting.about"};
        case MainMenu::signOut:
            return {loggedIn ? "退出登录" : "登录", "i.setting.signout"};
        case MainMenu::drawlinePriceWarning:
            return {"画线预警", "i.setting.pricewarning.line"};
        case MainMenu::drawlineStopLoss:
            return {"画线止损止盈", "i.setting.drawline.stoploss"};
        case MainMenu::drawlineAnalysis:
            return {"画线分析", "i.setting.analysis"};
        case MainMenu::drawlineAnalysisAdmin:
            return {"画线分析列表管理", "i.setting.analysis.admin"};
        case MainMenu::drawlineOrder:
            return {"画线下单", "i.setting.drawline.order"};
        case MainMenu::drawingDisplay:
            return {"临时调整画线显示", "i.setting.bill"};
        case MainMenu::setPriceWarning:
            return {"设置价格预警", "i.setting.set.warning"};
        case MainMenu::clearKlineCache:
            return {"清除当前K线缓存", "i.s.chart.clearcache"};
        case MainMenu::clearTimelineCache:
            return {"清除当前分时缓存", "i.s.chart.clearcache"};
    }
    // Reached only by a value outside the enumerators, with an empty title and image. Having no
    // default above lets compilers warn when a new enumerator lacks a case.
    return {};
}

bool needsLogin(MainMenu item) {
    switch (item) {
        case MainMenu::sysSetting:
        case MainMenu::feedback:
        case MainMenu::about:
        // Has to stay exempt: when logged out, this row is the one that offers to sign in.
        case MainMenu::signOut:
        case MainMenu::drawingDisplay:
        case MainMenu::clearKlineCache:
        case MainMenu::clearTimelineCache:
            return false;
        // An item not listed above needs a login, so one added later is gated until it gets a case
        // here.
        default:
            return true;
    }
}

RouteKind pushedRoute(MainMenu item) {
    switch (item) {
        case MainMenu::sysSetting:
            return RouteKind::systemSettings;
        case MainMenu::contractManager:
            return RouteKind::contractManager;
        case MainMenu::realnameAuth:
            return RouteKind::personalInfo;
        case MainMenu::msgCenter:
            return RouteKind::messageCenter;
        case MainMenu::stopLossOrder:
            return RouteKind::stopLossRecord;
        case MainMenu::conditionalOrder:
            return RouteKind::conditionOrderRecord;
        case MainMenu::historyBill:
            return RouteKind::historyBill;
        case MainMenu::transactionLog:
            return RouteKind::exchangeLog;
        case MainMenu::priceWarning:
            return RouteKind::priceWarningList;
        case MainMenu::about:
            return RouteKind::about;
        case MainMenu::drawlineAnalysisAdmin:
            return RouteKind::analysisAdmin;
        // Items that push no screen land here, for example signOut and clearKlineCache, and so
        // does a new item until it gets a case.
        default:
            return RouteKind::none;
    }
}

}  // namespace fc

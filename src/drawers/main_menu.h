#pragma once

// The items of the main menu: their titles and icons, whether they need a login, and the screen
// a pushing item opens.

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/routes.h"

namespace fc {

enum class MainMenu : std::uint8_t {
    sysSetting = 0,
    contractManager = 1,
    realnameAuth = 2,
    msgCenter = 3,
    stopLossOrder = 4,
    conditionalOrder = 5,
    historyBill = 6,
    transactionLog = 7,
    bfTransfer = 8,
    priceWarning = 9,
    feedback = 10,
    about = 11,
    signOut = 12,
    drawlinePriceWarning = 13,
    drawlineStopLoss = 14,
    drawlineAnalysis = 15,
    drawlineAnalysisAdmin = 16,
    drawlineOrder = 17,
    drawingDisplay = 18,
    setPriceWarning = 19,
    clearKlineCache = 20,
    clearTimelineCache = 21,
};

struct MainMenuTitleAndImage {
    std::string title;
    std::string_view image;  // a named image
};

// The row's title and icon; the sign-out row reads "退出登录" when `loggedIn`, else "登录".
MainMenuTitleAndImage titleAndImage(MainMenu item, bool loggedIn);
// Whether the item's action asks for a login first.
bool needsLogin(MainMenu item);
// The route of the screen the item pushes; none for items that push nothing.
RouteKind pushedRoute(MainMenu item);

}  // namespace fc

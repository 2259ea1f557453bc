#pragma once

// The items of the main menu: their titles and icons, whether they need a login, the screen a
// pushing item opens, the sections shown for what the centre shows, and what choosing an item
// does, as a value the menu's screen carries out.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/shared_enums.h"
#include "shell/routes.h"

namespace ui {
class Screen;
}

namespace fc {

struct ContractModel;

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

// What the menu is shown over.
struct MainMenuContext {
    bool loggedIn = false;
    bool showingDetails = false;  // a contract detail screen is on top of the centre stack
    bool klineShown = false;      // ... showing its K-line page
    bool timelineShown = false;   // ... showing its time-line page
};

using MainMenuSections = std::vector<std::vector<MainMenu>>;
// The menu's sections, top to bottom, for `context`.
MainMenuSections mainMenuSections(const MainMenuContext& context);

// What choosing an item does.
namespace menu_choice {
struct Nothing {
    bool operator==(const Nothing&) const = default;
};
// Pushes the item's screen onto the centre stack.
struct Open {
    RouteKind route;
    bool operator==(const Open&) const = default;
};
// Presents the login screen, over the centre or over the menu itself.
struct Login {
    bool overMenu = false;
    bool operator==(const Login&) const = default;
};
struct Payment {
    bool operator==(const Payment&) const = default;
};
// Switches the drawing of `type` on the shown chart page.
struct ToggleDrawing {
    DrawLineType type;
    bool operator==(const ToggleDrawing&) const = default;
};
struct DrawingDisplay {
    bool operator==(const DrawingDisplay&) const = default;
};
struct EditPriceWarning {
    bool operator==(const EditPriceWarning&) const = default;
};
struct ClearChartCache {
    bool kline = true;  // else the time line's
    bool operator==(const ClearChartCache&) const = default;
};
struct AskSignOut {
    bool operator==(const AskSignOut&) const = default;
};
}  // namespace menu_choice

using MainMenuChoice = std::variant<menu_choice::Nothing, menu_choice::Open, menu_choice::Login,
                                    menu_choice::Payment, menu_choice::ToggleDrawing,
                                    menu_choice::DrawingDisplay, menu_choice::EditPriceWarning,
                                    menu_choice::ClearChartCache, menu_choice::AskSignOut>;

MainMenuChoice chooseMenuItem(MainMenu item, const MainMenuContext& context);

// What the menu needs of the contract detail's chart pages, which live in folders above this
// one; the feature of the chart pages provides it through the router. Without it, or for an
// operation it leaves as it is, the menu's item does nothing.
class ChartMenuActions {
public:
    virtual ~ChartMenuActions() = default;
    // The contract a K-line or time-line page shows, if any.
    virtual std::shared_ptr<const ContractModel> chartContract(ui::Screen& chart) {
        (void)chart;
        return nullptr;
    }
    // Whether the chart shows the main series of its contract's product rather than the
    // contract itself (their K-line bars are kept apart).
    virtual bool chartShowsMainSeries(ui::Screen& chart) {
        (void)chart;
        return false;
    }
    // Switches the chart's drawing of `type` on (when its drawing layer does not take touches)
    // or off; called only with a login.
    virtual void toggleKlineDrawing(ui::Screen& chart, DrawLineType type) {
        (void)chart;
        (void)type;
    }
    virtual void toggleTimelineDrawing(ui::Screen& chart, DrawLineType type) {
        (void)chart;
        (void)type;
    }
    // Lays the temporary drawing-display panel over the chart's tab controller.
    virtual void showDrawingDisplay(ui::Screen& chart) { (void)chart; }
};

}  // namespace fc

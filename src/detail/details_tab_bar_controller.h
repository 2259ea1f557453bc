#pragma once

// The contract detail: one contract on four tabs — market depth, time line, K-line and trading —
// with a highlight block behind the selected tab. The contract becomes the current one
// (NavigationState) before any page exists; the pages read it from there. The trading tab needs
// a login; a second tap on the K-line tab steps the K-line page's cycle; horizontal swipes on the
// pages slide to the neighbouring tab without those rules. Main loop only.

#include <QtCore/qpointer.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "shell/detail_page.h"
#include "shell/routes.h"
#include "shell/swipe_tab_bar_controller.h"

class QWidget;

namespace fc {

class AppContext;
class ContractCellModel;
class Router;

class DetailsTabBarController : public SwipeTabBarController, public DetailContainer {
public:
    static constexpr int tabCount = 4;
    static constexpr int itemHeight = 49;  // the highlight's height: the whole tab bar

    // The tab titles, in tab order.
    static std::string_view tabTitle(DetailTab tab);

    // Shows `model`, first on `selectedItem`; its pages come from the context's router.
    // Announces the contract switch when an account is chosen.
    DetailsTabBarController(std::shared_ptr<ContractCellModel> model, DetailTab selectedItem,
                            AppContext& context);
    ~DetailsTabBarController() override;

    // The tab to show when the view loads, and the one a login from the trading tab selects.
    DetailTab selectedItem;
    // True when the last tab the user chose was not the K-line tab.
    bool selectChange() const { return selectChange_; }

    std::vector<DrawingDisplaySetting>& drawingDisplayTemp() override;
    // The temporary drawing-display panel over the whole detail, on its working copy.
    void showDrawingDisplay() override;

    // Selects the trading page and moves the highlight to it (the completion of a login started
    // from the trading tab).
    void selectTradeTab();
    // The tab bar's colours and fonts; again on every theme change.
    void setupTabBarAppearance();
    // Places the highlight behind tab `index`: a quarter of the width, the bar's full height.
    void moveItemBackground(int index) override;
    bool isTradingPage(int index) const override;

    QWidget* itemBg() const { return itemBg_; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    bool shouldSelectPage(ui::Screen& page);
    void recolourTabs();

    AppContext& context_;
    Router& router_;
    bool selectChange_ = true;
    std::optional<std::vector<DrawingDisplaySetting>> drawingDisplayTemp_;
    QPointer<QWidget> itemBg_;
    QPointer<QWidget> barFill_;  // the bar's colour down under the home indicator
    Connection themeChange_;
};

}  // namespace fc

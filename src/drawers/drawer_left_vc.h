#pragma once

// The exchange drawer: the left side of the root drawer container, a two-column grid of the
// entries the home list can show (the watchlist, the main contracts and the main series, then
// every exchange of the local code table). Choosing one makes it the current entry, shows it in
// the home list and closes the drawer.

#include <cstddef>
#include <memory>
#include <vector>

#include "drawers/exchange_drawer_model.h"
#include "quotes/left_drawer_link.h"
#include "shell/base_vc.h"

class QLabel;
class QScrollArea;

namespace fc {

class AppContext;
class DrawerCenterVC;

class DrawerLeftVC : public BaseVC, public LeftDrawerLink {
public:
    static constexpr int drawerInset = 70;  // the drawer is the screen's width less this
    static constexpr int headerHeight = 6;  // the strip above the exchanges
    static constexpr int cellHeight = 38;

    explicit DrawerLeftVC(AppContext& context);
    ~DrawerLeftVC() override;

    // The home list at the root of this drawer's container's centre stack, when its root is one.
    virtual DrawerCenterVC* centerVC() const;
    // Builds the two sections afresh and selects the main series (or the first exchange).
    virtual void reloadData();
    // Makes sure the main-contracts entry is listed and redraws the grid.
    void showMainContractsEntry() override;

    // Makes `exchange` the current entry; when there is one it becomes the app's current entry
    // and the home list shows it (once its view has loaded).
    void select(std::shared_ptr<const ExchangeModel> exchange);
    // Gives the home list its link to this drawer (entries, choice, selection).
    void linkCenter(DrawerCenterVC& center);

    // LeftDrawerLink: the home list's view of this drawer.
    std::shared_ptr<const ExchangeModel> chosenEntry() const override { return currentExchange(); }
    std::vector<std::shared_ptr<const ExchangeModel>> entries() const override;
    void chooseEntry(const std::shared_ptr<const ExchangeModel>& entry) override { select(entry); }

    const ExchangeDrawerModel& model() const { return model_; }
    using Section = ExchangeDrawerModel::Section;
    const std::vector<Section>& ds() const { return model_.sections(); }
    const std::shared_ptr<const ExchangeModel>& currentExchange() const { return model_.current(); }

    // The grid, and the cell of an index path while the grid shows it: the cell, its label and
    // whether it is drawn as the current entry.
    QScrollArea* collectionView() const;
    QWidget* cell(std::size_t section, std::size_t item) const;
    QLabel* cellLabel(std::size_t section, std::size_t item) const;
    bool isCurrentCell(std::size_t section, std::size_t item) const;
    // The header strip above `section`; none above the first.
    QWidget* header(std::size_t section) const;

    // The grid delegate's calls.
    void didSelect(std::size_t section, std::size_t item);
    void didHighlight(std::size_t section, std::size_t item);
    void didUnhighlight(std::size_t section, std::size_t item);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    struct Widgets;

    // Rebuilds the grid's cells and headers from the sections.
    void reloadGrid();
    void layoutGrid();

    AppContext& context_;
    ExchangeDrawerModel model_;
    std::unique_ptr<Widgets> ui_;
};

}  // namespace fc

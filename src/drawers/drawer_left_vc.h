#pragma once

// The exchange drawer: the left side of the root drawer container, a two-column grid of the
// entries the home list can show (the watchlist, the main contracts and the main series, then
// every exchange of the local code table). Choosing one makes it the current entry, shows it in
// the home list and closes the drawer.

#include <QtCore/qpointer.h>
#include <QtWidgets/qscrollarea.h>

#include <memory>
#include <vector>

#include "db/db.h"
#include "model/exchange_model.h"
#include "quotes/left_drawer_link.h"
#include "shell/base_vc.h"
#include "shell/base_view.h"

class QLabel;
class QVariantAnimation;

namespace fc {

class DrawerCenterVC;

// The entry the home list shows, as last chosen in the exchange drawer: the main contracts until
// the drawer first loads (then the main series). Main loop only.
struct DrawerEnv {
    static std::shared_ptr<const ExchangeModel> currentExchange();
    static void setCurrentExchange(std::shared_ptr<const ExchangeModel> exchange);
    // Back to the start value (tests).
    static void reset();
};

// One entry of the grid: its name, framed by a hairline; "c.light" while it is the current
// entry, else "c.main". A press highlights it; the release fades the highlight in 0.25 s.
class DrawerLeftCell : public BaseCollectionViewCell {
public:
    static constexpr int cellHeight = 38;
    static constexpr double unhighlightSeconds = 0.25;

    explicit DrawerLeftCell(QWidget* parent = nullptr);

    QLabel* lbl() const { return lbl_; }
    const std::shared_ptr<const ExchangeModel>& exchange() const { return exchange_; }
    // Shows the entry's name (no text without an entry).
    void setExchange(std::shared_ptr<const ExchangeModel> exchange);
    bool isCurrent = false;

    // The grid's highlight, selection and unhighlight of this cell, on press and release.
    std::function<void()> onHighlight;
    std::function<void()> onUnhighlight;
    std::function<void()> onSelect;

protected:
    void setupUI() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QLabel> lbl_;
    std::shared_ptr<const ExchangeModel> exchange_;
    bool pressed_ = false;
};

class DrawerLeftVC : public BaseVC, public LeftDrawerLink {
public:
    static constexpr int drawerInset = 70;  // the drawer is the screen's width less this
    static constexpr int headerHeight = 6;  // the strip above the exchanges

    explicit DrawerLeftVC(DB& db);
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
    std::shared_ptr<const ExchangeModel> chosenEntry() const override { return currentExchange_; }
    std::vector<std::shared_ptr<const ExchangeModel>> entries() const override;
    void chooseEntry(const std::shared_ptr<const ExchangeModel>& entry) override { select(entry); }

    using Section = std::vector<std::shared_ptr<const ExchangeModel>>;
    const std::vector<Section>& ds() const { return ds_; }
    const std::shared_ptr<const ExchangeModel>& currentExchange() const { return currentExchange_; }
    bool showMainContracts = true;

    // The grid and its cells, in section and item order.
    QScrollArea* collectionView() const { return collectionView_; }
    const std::vector<QPointer<DrawerLeftCell>>& cells() const { return cells_; }
    DrawerLeftCell* cell(std::size_t section, std::size_t item) const;
    // The header strip above `section`; none above the first.
    QWidget* header(std::size_t section) const;

    // The grid delegate's calls.
    void didSelect(std::size_t section, std::size_t item);
    void didHighlight(std::size_t section, std::size_t item);
    void didUnhighlight(std::size_t section, std::size_t item);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    virtual void setupUI();

private:
    // Rebuilds the grid's cells and headers from `ds_`.
    void reloadGrid();
    void layoutGrid();
    void configure(DrawerLeftCell& cell, std::size_t section, std::size_t item) const;

    DB& db_;
    std::vector<Section> ds_;
    std::shared_ptr<const ExchangeModel> currentExchange_;
    QPointer<QScrollArea> collectionView_;
    QPointer<QWidget> content_;
    std::vector<QPointer<DrawerLeftCell>> cells_;
    std::vector<QPointer<QWidget>> headers_;
    std::vector<std::pair<std::size_t, std::size_t>> cellPaths_;
};

}  // namespace fc

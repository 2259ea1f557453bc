#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qwidget.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/db.h"
#include "keyboards/multi_section_view.h"
#include "model/contract_cell_model.h"
#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "quotes/handicap_content.h"
#include "shell/base_vc.h"
#include "ui/gesture.h"

namespace fc {

class AppContext;
class DataCache;
class NavigationState;

// The quote fields: a grid of two columns of ten cells (title left, value right).
class HandicapFieldsVC : public QWidget {
public:
    explicit HandicapFieldsVC(QWidget* parent = nullptr);
    void updateQuote(const RspQuote& quote);
    void resetValues();
    const HandicapFieldCells& cells() const { return cells_; }
    // The values are figures of `contract`'s quote, in the outage look while it is not live.
    void followQuote(Liveness& liveness, const std::string& contract);
    // The colour each value is shown in.
    std::vector<std::string> valueColors() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void show(const HandicapFieldCells& cells);
    void fitValues();

    HandicapFieldCells cells_;
    std::array<std::pair<QPointer<QLabel>, QPointer<QLabel>>, 20> labels_;
    std::unique_ptr<LiveFigure> figure_;
};

// The deal tape: "时间", "价位", "现手", "开平", the newest deals at the bottom.
class HandicapDealsVC : public QWidget {
public:
    // The deals are queued in `quotes`.
    explicit HandicapDealsVC(DataCache& quotes, QWidget* parent = nullptr);
    // The contract code whose deals are shown; empty: none.
    std::string contractCode;
    // Queues the deals of a batch: a quote is a deal only when its contract's cumulative volume
    // grew since the quote before it, by the lots it grew.
    void updateQuotes(const std::vector<RspQuote>& quotes);
    // Forgets the volumes heard: the next quote of each contract is no deal, only the volume
    // the deals after it count from (the quotes of a gap went by unheard).
    void forgetVolumes();
    void clearRows();
    // Writes the newest deals of the contract's queue; rows past them are emptied.
    void reloadFromQueue();
    std::size_t itemsCount() const { return rows_.size(); }
    std::vector<std::array<QString, 4>> rowTexts() const;
    // The colour of each text of each row.
    std::vector<std::array<QColor, 4>> rowColors() const;
    // The deals are figures of `contract`'s quotes, in the outage look while it is not live.
    void followQuote(Liveness& liveness, const std::string& contract);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildRows();
    void placeRows();

    DataCache& quotes_;
    std::array<QPointer<QLabel>, 4> titles_;
    std::vector<std::array<QPointer<QLabel>, 4>> rows_;
    std::unordered_map<std::string, std::int64_t> volumes_;  // code → cumulative volume seen
    std::unique_ptr<LiveFigure> figure_;
};

// The order book: asks from the deepest level down to "卖1", then bids from "买1", with the
// volume accumulated from the best level outwards.
class HandicapLevelsVC : public QWidget {
public:
    explicit HandicapLevelsVC(QWidget* parent = nullptr);
    // 10 or 5 levels a side; rebuilds the rows when it changes.
    void setLevels(int levels);
    int levels() const { return levels_; }
    void updateQuote(const RspQuote& quote);
    void resetLevels();
    const std::vector<HandicapLevelRow>& rows() const { return rows_; }
    // What each row shows: its title, price, volume and cumulative volume.
    std::vector<std::array<QString, 4>> rowTexts() const;
    // The colour of each text of each row.
    std::vector<std::array<QColor, 4>> rowColors() const;
    // The prices and volumes are figures of `contract`'s quote, in the outage look while it is
    // not live.
    void followQuote(Liveness& liveness, const std::string& contract);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void show();

    std::unique_ptr<LiveFigure> figure_;
    int levels_ = 5;
    std::vector<HandicapLevelRow> rows_;
    std::vector<std::array<QPointer<QLabel>, 4>> labels_;
};

// The market-depth page of the current contract: the section header ("盘口", "成交明细",
// "多档行情") over the three pages. While it is in view it subscribes its one code in batch mode
// and hands every batch on: the last quote to the fields and levels, the whole batch to the deal
// tape. Leaving the view ends its subscription.
class HandicapVC : public BaseVC, public DataReceiver, public MultiSectionViewDelegate {
public:
    explicit HandicapVC(AppContext& context);

    const std::shared_ptr<ContractCellModel>& model() const { return model_; }
    void changeContract(const std::shared_ptr<ContractCellModel>& model);
    // Shows page `section` and marks its title (a tap on a title comes here too).
    void switchSection(int section) override;
    int currentSection() const { return currentSection_; }
    HandicapFieldsVC* fields() const { return fields_; }
    HandicapDealsVC* deals() const { return deals_; }
    HandicapLevelsVC* levels() const { return levels_; }
    const std::vector<QPushButton*>& sectionButtons() const { return sectionView_->sections(); }

    // Before the page shows: follows the current contract when it changed elsewhere, drops every
    // deal queue and reads the level count from the settings.
    void prepareToShow();

    void didReceiveQuotes(const std::vector<RspQuote>& quotes) override;

    // A swipe up (next) or down over the content: the neighbouring contract of the list the
    // user came from slides in, becomes the current contract and is announced to the trading
    // screens when an account is chosen.
    void showNextContract();
    void showPreviousContract();
    // A sideways swipe: the detail's previous (right) or next (left) tab, when there is one.
    void handleHorizontalSwipe(ui::SwipeGesture::Direction direction);
    QWidget* containerView() const { return containerView_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupContract();
    void leaveContract();
    // Subscribes the contract's code when the page is in view and has not yet done so.
    void subscribeIfShown();
    void unsubscribe();
    void loadCachedData();
    void slideToContract(bool next);
    // The pages take the look of the contract's quote: live, or kept from a lost connection.
    void renderLiveness();

    AppContext& context_;
    DataDispatcher& hub_;
    DB& db_;
    std::shared_ptr<ContractCellModel> model_;
    bool inView_ = false;
    std::optional<std::string> subscribed_;  // the code subscribed at the hub
    int currentSection_ = 0;
    QPointer<MultiSectionView> sectionView_;
    QPointer<QLabel> subtitle_;
    QPointer<QWidget> containerView_;
    QPointer<HandicapFieldsVC> fields_;
    QPointer<HandicapDealsVC> deals_;
    QPointer<HandicapLevelsVC> levels_;
    std::unique_ptr<ui::SwipeGesture> swipe_;
    Connection liveness_;
};

// Two rows stand for the same contract when code and main-series flag agree.
bool sameContract(const ContractCellModel* a, const ContractCellModel* b);

// The row after (next) or before `row` in the list the user came from (the navigation's group
// of contracts), wrapping at both ends; the first row when `row` is not in it; none without rows.
std::shared_ptr<ContractCellModel> neighbourContract(const NavigationState& navigation,
                                                     const ContractCellModel& row, bool next);

}  // namespace fc

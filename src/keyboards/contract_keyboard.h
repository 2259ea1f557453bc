#pragma once

// The contract keyboard: under the header "从自选合约中选择" the user's watchlist contracts as a
// grid of small bordered buttons; a tap chooses that contract. The ContractKeyboardBehavior bound
// to the field writes the contract's name into it and hands the contract to its owner.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "keyboards/keyboard_view.h"
#include "shell/base_view.h"
#include "ui/geometry.h"

namespace fc {

class ContractCellModel;
class DB;

// One contract of the grid: its name in up to two lines, shrunk to fit, inside a border of 0.5 in
// "c.contract.border" with corners of 3; held down, the content turns "c.kb.light" without border.
class ContractKeyboardCell : public BaseCollectionViewCell {
public:
    explicit ContractKeyboardCell(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return titleLabel_; }
    QWidget* contentView() const { return contentView_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Tapped (pressed and released inside the cell).
    std::function<void()> onTap;

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitTitle();

    QWidget* contentView_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    bool highlighted_ = false;
};

class ContractKeyboard : public KeyboardView {
public:
    using Contracts = std::vector<std::shared_ptr<ContractCellModel>>;

    // A keyboard for the screen's width with `safeBottom` below its grid, which offers the
    // logged-in user's watchlist in `db` as it is when the grid is first shown.
    static ContractKeyboard* create(double safeBottom, DB& db);

    QLabel* promptLabel() const { return promptLabel_; }
    // "暂无数据" over the grid while it has no contract.
    QLabel* emptyLabel() const { return emptyLabel_; }
    // The grid, below the header down to the keyboard's bottom; its last row stays clear of the
    // safe-area inset.
    BaseScrollView* collectionView() const { return collectionView_; }

    // The contracts shown, read from the watchlist at the first use; a screen that must follow the
    // watchlist assigns a fresh list and reloads the grid.
    const Contracts& ds();
    void setDs(Contracts contracts);
    // Rebuilds the grid from `ds`.
    void reloadData();

    // The cells of the grid, in the order of `ds` (after the grid was first shown or reloaded).
    const std::vector<ContractKeyboardCell*>& cells() const { return cells_; }
    // A cell's size: as many a row (4, 3 or 2) as leave each at least 70 wide, 40 high.
    static ui::Size itemSize(double screenWidth);

    // A tap on the contract at `index`: the delegate hears of it; the keyboard stays.
    void didSelectItem(std::size_t index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ContractKeyboard(DB& db, double safeBottom);
    void layoutGrid();

    DB& db_;
    double safeBottom_;
    QLabel* promptLabel_;
    BaseScrollView* collectionView_;
    QWidget* gridContent_;
    QLabel* emptyLabel_ = nullptr;
    std::optional<Contracts> ds_;
    std::vector<ContractKeyboardCell*> cells_;
    bool loaded_ = false;
};

// What the owner of a contract field hears when a contract was chosen.
class ContractKeyboardBehaviorDelegate {
public:
    virtual void didSelectContract(KeyboardView& keyboard,
                                   const std::shared_ptr<ContractCellModel>& contract) = 0;

protected:
    ~ContractKeyboardBehaviorDelegate() = default;
};

// Binds one field to one contract keyboard: a choice ends editing, then the field shows the
// contract's name, then the delegate gets the contract.
class ContractKeyboardBehavior : public KeyboardBehavior {
public:
    std::shared_ptr<ContractKeyboardBehaviorDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ContractKeyboardBehaviorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void keyboardViewSelectContract(KeyboardView& keyboard,
                                    const std::shared_ptr<ContractCellModel>& contract) override;

private:
    std::weak_ptr<ContractKeyboardBehaviorDelegate> delegate_;
};

}  // namespace fc

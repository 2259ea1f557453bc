#pragma once

// The analysis tool bar ("画线分析"): a row of six option cells (kind, colour, thickness, dash,
// style, settings) with the lock, delete and recall buttons above its right end. It acts on the
// one line its owner (the analysis overlay) has selected or is drawing, which the owner assigns
// to `model`; a tap on a cell opens its picker in a popover, and a choice is written into the
// line and passed on to the owner, which stores and redraws it. The tool bar holds no data of its
// own and never decides its own state beyond `updateButtonsState`.

#include <QtCore/qpointer.h>
#include <QtWidgets/qwidget.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "drawing/analysis_pickers.h"
#include "drawing/draw_line_analysis_delegate.h"
#include "keyboards/fu_button.h"
#include "ui/popover.h"

namespace fc {

class DrawLineAnalysisButtonsView : public QWidget, public DrawLineAnalysisDelegate {
public:
    static constexpr int kCellRowHeight = 50;
    static constexpr int kButtonSide = 44;
    static constexpr int kGap = 10;
    static constexpr int kCellCount = 6;
    static constexpr int kGoldSettingsHeight = 650;

    DrawLineAnalysisButtonsView(std::shared_ptr<DrawLineAnalysisBody> model,
                                DrawLineAnalysisDelegate* delegate, QWidget* parent = nullptr);
    ~DrawLineAnalysisButtonsView() override;

    // The line acted on, assigned by the owner (then `updateButtonsState`).
    std::shared_ptr<DrawLineAnalysisBody> model;
    DrawLineAnalysisDelegate* delegate = nullptr;
    // Shows a short message; none: nothing is shown.
    std::function<void(const std::string&)> toast;
    // The window's bottom safe-area inset under the cell row.
    int bottomInset = 0;

    // 44 + 10 + 44 + 10 + 50 + the bottom inset.
    int preferredHeight() const;

    // Brings the cells and buttons in line with `model`.
    void updateButtonsState();
    // Shows the recall button for a broken line of 4 or more points when `show` is true.
    void showRecallButton(bool show);

    QWidget* cell(int tag) const;
    FUButton* lockButton() const { return lock_; }
    FUButton* deleteButton() const { return delete_; }
    FUButton* recallButton() const { return recall_; }
    BrokenLineToolsView* brokenLineToolsView() const { return brokenLineTools_; }
    ui::Popover* popover() const { return popover_; }
    // Whether the lock shows the unlocked image ("i.draw.analysis.stop").
    bool lockShowsUnlocked() const { return lockUnlocked_; }

    // ---- Taps
    void onClick(int tag);
    void onDeleteClick();
    void onLockClick();
    void onRecallClick();

    // ---- DrawLineAnalysisDelegate (from the pickers and the broken-line row)
    void lineTypeChange(DrawAnalysisType type) override;
    void lineColorChange(DrawLineAnalysisColors color) override;
    void lineSpeciesChange(DrawLineAnalysisSpecies species) override;
    void lineStyleChange(DrawLineAnalysisStyle style) override;
    void lineThicknessChange(DrawLineThickness thickness) override;
    void lineGoldPriceChange(DrawLineGoldPrice position, const std::vector<bool>& goldRatioSelects,
                             const std::vector<double>& goldRatios) override;
    void cancelBrokenLine() override;
    void saveBrokenLine() override;
    void recallBrokenLine() override;
    void onClosePopover() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupUI();
    void layoutViews();
    void showBrokenLineTools();
    void removeBrokenLineTools();
    void setLockImage(bool unlocked);
    QWidget* makeSettingsView();
    void dismissPopover();

    QWidget* catcher_ = nullptr;
    QWidget* bar_ = nullptr;
    std::array<QWidget*, kCellCount> cells_{};
    FUButton* lock_ = nullptr;
    FUButton* delete_ = nullptr;
    FUButton* recall_ = nullptr;
    bool lockUnlocked_ = false;
    QPointer<BrokenLineToolsView> brokenLineTools_;
    QPointer<ui::Popover> popover_;
    std::vector<std::unique_ptr<ui::GestureRecognizer>> taps_;
};

}  // namespace fc

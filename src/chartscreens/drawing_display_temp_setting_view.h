#pragma once

// The panel "临时调整画线显示" over a contract detail: one row per kind of drawing with a show/hide
// switch, "全部隐藏" and "全部显示", and a close button. It switches the entries of the detail's
// working copy of the drawing display in place and then tells the detail's pages
// (DetailContainer::drawingDisplayChanged), which redraw their overlays from the copy; the
// stored settings are never touched. Closing keeps what was switched. What it shows and does is
// DrawingDisplayPanelModel's; the detail shows it (DetailContainer::showDrawingDisplay). Main
// loop only.

#include <QtWidgets/qwidget.h>

#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;

namespace fc {

class DetailContainer;
class DrawingDisplayPanelModel;
class SwitchView;

class DrawingDisplayTempSettingView : public QWidget {
public:
    static constexpr const char* titleText = "临时调整画线显示";
    static constexpr int headerHeight = 44;
    static constexpr int rowHeight = 44;
    static constexpr int cardHeight = 372;

    // Lies over the whole of `over` (the view of `detail`, which outlives the panel), in front of
    // everything in it, and follows its size.
    DrawingDisplayTempSettingView(QWidget* over, DetailContainer& detail);
    ~DrawingDisplayTempSettingView() override;

    // The rows, in the order of the working copy.
    std::size_t rowCount() const { return rows_.size(); }
    QLabel* rowTitle(std::size_t row) const;
    SwitchView* rowSwitch(std::size_t row) const;
    QAbstractButton* hideAllButton() const { return hideAll_; }
    QAbstractButton* showAllButton() const { return showAll_; }
    QAbstractButton* closeButton() const { return close_; }
    QWidget* card() const { return card_; }

    // What the buttons and switches do: every entry hidden (shown), one entry switched, or the
    // panel gone. The pages are told after each change, even one that changed nothing.
    void hideAll();
    void showAll();
    void toggle(std::size_t row);
    void close();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row;
    void reloadRows();

    std::unique_ptr<DrawingDisplayPanelModel> model_;
    QWidget* card_ = nullptr;
    QLabel* title_ = nullptr;
    QAbstractButton* close_ = nullptr;
    QAbstractButton* hideAll_ = nullptr;
    QAbstractButton* showAll_ = nullptr;
    std::vector<std::shared_ptr<Row>> rows_;  // shared: the switches hold them weakly
};

}  // namespace fc

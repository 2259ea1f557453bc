#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qtoolbutton.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/shared_enums.h"
#include "shell/base_nav_view.h"

namespace fc {

class NavViewStateBehavior;

// A button of the button bar, knowing which one it is; it draws its image over its whole size.
class NavButton : public QToolButton {
public:
    explicit NavButton(NavButtonType type, QWidget* parent = nullptr);
    NavButtonType type() const { return type_; }
    // Ends any turning: no animation left, back to the upright drawing.
    void stopSpinning();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NavButtonType type_;
};

// Told about every tap on a button of a button bar.
class BtnsNavViewDelegate {
public:
    virtual ~BtnsNavViewDelegate() = default;
    virtual void didTapNavButton(NavButton& button) = 0;
};

// The bar of the quote list and the contract-detail tabs: back button, a big title or two
// stacked subtitles, and a row of icon buttons at the right. With the settings button it also
// shows the connection icon and the badge of waiting messages and orders.
class BtnsNavView : public BaseNavView {
public:
    static constexpr int buttonSize = 24;
    static constexpr int buttonSpacing = 8;

    explicit BtnsNavView(QWidget* parent = nullptr);
    ~BtnsNavView() override;

    // Held weakly: the screen that owns the delegate keeps it.
    std::weak_ptr<BtnsNavViewDelegate> delegate;

    NavViewStateBehavior* stateBeahvior() const { return stateBeahvior_.get(); }
    bool hasSubtitles() const { return hasSubtitles_; }

    const std::optional<std::string>& bigTitle() const { return bigTitle_; }
    // Places the big title on first use and shows the text; no title leaves the label as it is.
    void setBigTitle(std::optional<std::string> title);
    const std::optional<std::pair<std::string, std::string>>& subtitles() const {
        return subtitles_;
    }
    // Two lines stacked around the row's centre line; no pair changes nothing.
    void setSubtitles(std::optional<std::pair<std::string, std::string>> subtitles);

    // Every button made so far, by type; a type keeps its button for the bar's life.
    const std::map<NavButtonType, QPointer<NavButton>>& btns() const { return btns_; }
    // The buttons shown now, from the right edge leftwards.
    const std::vector<QPointer<NavButton>>& buttons() const { return shown_; }
    QWidget* rightView() const { return rightView_; }
    QLabel* lblBigTitle();
    QLabel* lblSubtitle1();
    QLabel* lblSubtitle2();

    // Shows exactly these buttons, in this order from the right edge leftwards.
    void setButtons(const std::vector<NavButtonType>& types);
    // A tap on `button`: the reload button starts turning, then the delegate is told.
    void handleTap(NavButton& button);
    // Turns the reload button half a turn every 0.5 s until the screen that serves the reload
    // stops it (stopReloadButton) when its reload has ended.
    void spinReloadButton();
    void stopReloadButton();

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class TitleAnchor { none, backButton, subtitles };

    void updateBigTitle();
    void updateSubtitles();
    void layoutRow();

    std::shared_ptr<NavViewStateBehavior> stateBeahvior_;
    bool hasSubtitles_ = false;
    std::optional<std::string> bigTitle_;
    std::optional<std::pair<std::string, std::string>> subtitles_;
    std::map<NavButtonType, QPointer<NavButton>> btns_;
    std::vector<QPointer<NavButton>> shown_;
    QPointer<QWidget> rightView_;
    QPointer<QLabel> lblBigTitle_;
    QPointer<QLabel> lblSubtitle1_;
    QPointer<QLabel> lblSubtitle2_;
    TitleAnchor titleAnchor_ = TitleAnchor::none;
};

}  // namespace fc

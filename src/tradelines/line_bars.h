#pragma once

// The three bars of the trading-line overlay, one along the bottom of the window per mode: the
// condition-order bar (buy / sell, lots with its keyboard, "保存", "删除", "添加"), the warning bar
// ("保存", "删除", "添加") and the stop-loss bar (lots, "保存", "删除"). A bar keeps no line data:
// every tap goes to its `DrawButtonsDelegate`, the overlay, which decides which buttons are
// enabled. A disabled button is drawn at 0.3 opacity and takes no taps. Main loop only.

#include <QtWidgets/qlabel.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/shared_enums.h"
#include "shell/base_view.h"

class QHBoxLayout;

namespace fc {

class DrawOrderInput;
class NumberKeybaoad;
class NumberKeyboardBehavior;

namespace tradelines {

// The lots keyboard's height without the bottom inset, on a screen `width` points wide at
// `scale` pixels per point: its title bar, three hairlines and four rows of keys half as high as
// a quarter of the width (390 points at scale 3: 235.5).
double lotsKeyboardRaise(double width, double scale);

// The title of the bars' lots keyboard.
inline constexpr const char* kLotsKeyboardTitle = "安全键盘输入";

class DrawButtonsDelegate {
public:
    virtual ~DrawButtonsDelegate() = default;
    virtual void onSave(DrawLineType type) = 0;
    virtual void onDelete(DrawLineType type) = 0;
    virtual void onAdd(DrawLineType type) = 0;
    virtual void onDirectionChange(TradeDirection direction) = 0;
    // The lots text changed (empty or not a whole number included).
    virtual void onVolumeChange(const std::optional<std::string>& text) = 0;
};

// A tile button: "保存" or "添加" on "c.main", "删除" on "c.mark.main".
class DrawButton : public BaseView {
public:
    explicit DrawButton(DrawButtonType type, QWidget* parent = nullptr);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    QLabel* label() const { return label_; }
    std::function<void()> onTap;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* label_ = nullptr;
    bool enabled_ = true;
};

// The "买" / "卖" switch; the chosen side on "c.bg.switch1".
class BuyAndSellView : public BaseView {
public:
    explicit BuyAndSellView(QWidget* parent = nullptr);

    TradeDirection direction() const { return direction_; }
    void setDirection(TradeDirection direction);
    QLabel* buyButton() const { return buy_; }
    QLabel* sellButton() const { return sell_; }

    std::function<void()> onBuy;
    std::function<void()> onSell;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* buy_ = nullptr;
    QLabel* sell_ = nullptr;
    TradeDirection direction_ = TradeDirection::none;
};

// What the three bars share: the row, the buttons, the optional lots box with its keyboard.
class DrawBar : public BaseView {
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kMargin = 5;

    DrawButtonsDelegate* delegate = nullptr;

    DrawButton* saveButton() const { return save_; }
    DrawButton* deleteButton() const { return delete_; }
    DrawButton* addButton() const { return add_; }
    DrawOrderInput* input() const { return input_; }
    NumberKeybaoad* keyboard() const { return keyboard_; }

    bool saveEnabled() const { return saveEnabled_; }
    bool deleteEnabled() const { return deleteEnabled_; }
    bool addEnabled() const { return addEnabled_; }
    void setSaveEnabled(bool enabled);
    void setDeleteEnabled(bool enabled);
    void setAddEnabled(bool enabled);

    // The lots text ("1" at first).
    std::string lotsText() const;
    void setLotsText(const std::string& text);

    // While lots are entered the row sits this far higher, above the keyboard.
    double raiseOffset() const { return raised_ ? raise_ : 0; }
    // The bar's height: the row with its margins and the bottom inset, plus the raise.
    int barHeight() const;
    // Starts lots entry: the field takes the keyboard and the row rises above it.
    void beginLotsEntry();
    // Ends lots entry: the field gives up the keyboard and the row goes back down.
    void endInput();

    // Told when the bar's height changes (the overlay places the bar again).
    std::function<void()> heightChanged;
    // Tells why a key typed into the lots was refused: they are whole lots.
    std::function<void(const std::string&)> tell;

protected:
    DrawBar(DrawLineType type, bool withDirection, bool withLots, bool withAdd, QWidget* parent);
    ~DrawBar() override;
    void resizeEvent(QResizeEvent* event) override;

    BuyAndSellView* buyAndSell_ = nullptr;

private:
    struct KeyboardLink;
    void layoutRow();

    DrawLineType type_;
    QWidget* row_ = nullptr;
    DrawButton* save_ = nullptr;
    DrawButton* delete_ = nullptr;
    DrawButton* add_ = nullptr;
    DrawOrderInput* input_ = nullptr;
    NumberKeybaoad* keyboard_ = nullptr;
    std::shared_ptr<KeyboardLink> link_;
    std::shared_ptr<NumberKeyboardBehavior> behavior_;
    bool saveEnabled_ = true;
    bool deleteEnabled_ = true;
    bool addEnabled_ = true;
    bool raised_ = false;
    double raise_ = 0;
    double safeBottom_ = 0;
};

class DrawOrderButtonsView : public DrawBar {
public:
    explicit DrawOrderButtonsView(QWidget* parent = nullptr);
    BuyAndSellView* buyAndSellView() const { return buyAndSell_; }
};

class DrawWarningButtonsView : public DrawBar {
public:
    explicit DrawWarningButtonsView(QWidget* parent = nullptr);
};

class DrawStopLossButtonsView : public DrawBar {
public:
    explicit DrawStopLossButtonsView(QWidget* parent = nullptr);
};

}  // namespace tradelines
}  // namespace fc

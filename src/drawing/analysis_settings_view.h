#pragma once

// The settings panel of the analysis tool bar: where the price labels of the line stand
// ("价格标注": 隐藏, 左侧, 右侧) and, for a golden section, its five ratios, each with a check box
// and an input edited on a numeric keypad. Every change goes to the delegate (the tool bar) at
// once, with the position, the flags and the ratios; the panel stays open while the user edits.

#include <QtCore/qpointer.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/draw_line_analysis_delegate.h"
#include "keyboards/fu_button.h"
#include "keyboards/price_keyboard_behavior.h"
#include "shell/base_view.h"

class QLabel;

namespace fc {

class DrawOrderInput;

class DrawLineAnalysisSettingsView : public BaseView, public PriceKeyboardBehaviorDelegate {
public:
    static constexpr int kRatioRows = 5;
    static constexpr int kGoldBodyHeight = 260;
    static constexpr int kBodyHeight = 48;

    // `bottomInset`: the window's bottom safe-area inset, under the keypad's keys.
    DrawLineAnalysisSettingsView(std::optional<DrawAnalysisType> lineType,
                                 DrawLineGoldPrice goldPrice, std::vector<double> goldRatios,
                                 std::vector<bool> goldRatioSelects,
                                 DrawLineAnalysisDelegate* delegate, const QRect& frame,
                                 int bottomInset = 0, QWidget* parent = nullptr);
    ~DrawLineAnalysisSettingsView() override;

    const std::vector<FUButton*>& buttons() const { return buttons_; }
    FUButton* currentButton() const { return currentButton_; }
    const std::vector<DrawOrderInput*>& inputs() const { return inputs_; }
    const std::vector<QLabel*>& checkImages() const { return images_; }
    // Whether check box i shows checked.
    bool isChecked(int i) const;
    QWidget* checkArea(int i) const;
    QWidget* bodyView() const { return bgView_; }
    QWidget* cancelArea() const { return cancelArea_; }
    DrawLineGoldPrice goldPrice() const { return goldPrice_; }
    const std::vector<double>& goldRatios() const { return goldRatios_; }
    const std::vector<bool>& goldRatioSelects() const { return goldRatioSelects_; }

    // Shows a message (a refused ratio).
    std::function<void(const std::string&)> toast;

    void onClick(int tag);
    void onPriceClick(int i);
    void onInputClick(int i);

    // ---- PriceKeyboardBehaviorDelegate
    void textFieldDidChangeText(QLineEdit* textField, const std::optional<QString>& text) override;
    void keyboardDidClose(KeyboardView& keyboard) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildViews();
    void setupPriceLabelRow();
    void setupRatioRows();
    void placeBody();
    void send();
    void setChecked(int i, bool checked);
    // The ratio `text` reads, when it is one (above 0 and below 1).
    static std::optional<double> ratioOf(const QString& text);
    // The ratios of the inputs to the delegate.
    void takeRatios();
    // The input being edited ends: a value that is no ratio gives way to the one before.
    void endRatioEditing();

    const bool gold_;
    DrawLineGoldPrice goldPrice_;
    std::vector<double> goldRatios_;
    std::vector<bool> goldRatioSelects_;
    DrawLineAnalysisDelegate* delegate_;
    const int bottomInset_;
    QWidget* bgView_ = nullptr;
    QWidget* cancelArea_ = nullptr;
    QWidget* priceRow_ = nullptr;
    std::vector<FUButton*> buttons_;
    FUButton* currentButton_ = nullptr;
    std::vector<QLabel*> images_;
    std::vector<QWidget*> checkAreas_;
    std::vector<DrawOrderInput*> inputs_;
    QPointer<DrawOrderInput> currentInput_;
    std::shared_ptr<PriceKeyboardBehavior> keyboardBehavior_;
    // The input's text when its editing began.
    QString ratioBefore_;
    int raisedBy_ = 0;
    std::vector<std::unique_ptr<ui::GestureRecognizer>> taps_;
};

}  // namespace fc

#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qpushbutton.h>

#include <functional>

#include "shell/base_view.h"

namespace fc {

// The search bar: a bordered search box with its icon and field ("输入文字或拼音") and a
// "取消" button, on a 44-point row along the bottom edge. No back button, no tint and no hairline.
// The owner reads the field's text; the bar only puts the keyboard away on return.
class SearchNavView : public BaseView {
public:
    static constexpr int contentHeight = 44;

    explicit SearchNavView(QWidget* parent = nullptr) : BaseView(parent) {}

    QLineEdit* searchTextField() const { return searchTextField_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    // Run by the cancel button; empty means the button does nothing.
    std::function<void()> cancelAction;

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRow();
    // The field's return key: the field gives up the keyboard.
    bool textFieldShouldReturn();

    QPointer<QWidget> contentView_;
    QPointer<QPushButton> cancelButton_;
    QPointer<BaseView> searchBox_;
    QPointer<QWidget> searchIcon_;
    QPointer<QLineEdit> searchTextField_;
};

}  // namespace fc

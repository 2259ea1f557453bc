#pragma once

// The app's modal questions: a box over the window's content with a title, a message and one
// button per action. Alerts always show in the light appearance, whatever the theme.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/key_answers.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ui {

enum class AlertStyle { alert, actionSheet };
enum class AlertActionStyle { defaultStyle, cancel, destructive };

struct AlertAction {
    QString title;
    AlertActionStyle style = AlertActionStyle::defaultStyle;
    std::function<void()> handler;  // may be empty: the action only closes the alert
};

class AlertController : public QDialog, public AnswersKeys<AlertController> {
public:
    AlertController(std::optional<QString> title, std::optional<QString> message, AlertStyle style);
    ~AlertController() override;

    // One action per title, in order, each running its callback (when there is one) after the
    // alert closed. The style and callback lists must be at least as long as the titles.
    static std::unique_ptr<AlertController> alert(
        std::optional<QString> title, std::optional<QString> message, AlertStyle style,
        const std::vector<QString>& actionTitles, const std::vector<AlertActionStyle>& actionStyles,
        const std::vector<std::function<void()>>& handlers);
    // "取消" first when showCancel is set (it only closes), then confirmTitle running handler.
    static std::unique_ptr<AlertController> confirm(std::optional<QString> title,
                                                    std::optional<QString> message,
                                                    const QString& confirmTitle, bool showCancel,
                                                    std::function<void()> handler);
    // "不保存" running discard, then "保存" running save; no message.
    static std::unique_ptr<AlertController> saveChanges(const QString& title,
                                                        std::function<void()> save,
                                                        std::function<void()> discard);
    // The first label under `view`, depth first in child order, whose text is `text`.
    static QLabel* findLabel(const QString& text, QWidget* view);

    // Shows `alert` over the window of `screen`, which takes it over; it goes when closed.
    static AlertController* present(std::unique_ptr<AlertController> alert, QWidget* screen);
    // Shows this alert over the window of `screen` without giving it away (the caller keeps it).
    void showOver(QWidget* screen);

    void addAction(AlertAction action);
    // A text field under the message, above the buttons (secure: the text is not shown).
    QLineEdit* addTextField(const QString& placeholder = {}, bool secure = false);
    const std::vector<QLineEdit*>& textFields() const { return textFields_; }
    const std::vector<AlertAction>& actions() const { return actions_; }
    AlertStyle preferredStyle() const { return style_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* messageLabel() const { return messageLabel_; }
    // The button of action `index`, as the person sees it.
    QPushButton* button(std::size_t index) const;

    // Escape: taps the cancel action, if there is one; else the only button of an alert of one
    // (a notice is closed by it); otherwise the question stays.
    void reject() override;
    // The action that Enter taps: on an alert, the last action that is not a cancel (the
    // confirming button, or the only button); on an action sheet its one action that is not a
    // cancel (退出登录 / 取消), none on a sheet of several choices, which is a menu.
    std::optional<std::size_t> confirmingAction() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter and Return tap the confirming action.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Closing from code always closes, also without a cancel action.
    void closeEvent(QCloseEvent* event) override;

private:
    void tap(std::size_t index);
    void rebuildButtons();
    void relayout();

    AlertStyle style_;
    std::vector<AlertAction> actions_;
    bool answered_ = false;  // an alert is answered once: a second tap runs nothing
    std::vector<QPushButton*> buttons_;
    std::vector<QLineEdit*> textFields_;
    QWidget* card_ = nullptr;
    QWidget* cancelCard_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* messageLabel_ = nullptr;
};

}  // namespace ui

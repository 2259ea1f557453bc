#pragma once

// On a desktop's keyboard every question, form and overlay answers Enter and Esc: Enter (Return,
// or the number pad's Enter) takes its confirming action (下单, 保存, 确定, 提交…), Esc its
// closing one (取消, or the overlay closes). The window hands a widget marked here the Enter or
// Esc that no focused widget took, before Esc goes back one page; only a marked widget that shows
// and is not covered answers (its middle, or that of its part inside the window, shows it or one
// of its children), and of several such the one shown last answers first. Alerts, keypads and
// search fields answer the keys themselves. Main loop only.

#include <functional>

class QAbstractButton;
class QWidget;

namespace ui {

struct KeyAnswers {
    // Enter; none leaves the key to what lies below.
    std::function<void()> enter = {};
    // Esc; none leaves the key to what lies below (and at last to going back one page).
    std::function<void()> escape = {};
    // The page an overlay belongs to: when the page hides or goes, the overlay is removed (hidden
    // and deleted later) without any action. None for a page or a dialog of its own.
    QWidget* page = nullptr;
};

// Marks `widget` as answering the keys; a second call replaces its answers.
void answerKeys(QWidget* widget, KeyAnswers answers);
// The answers of a form's or dialog's buttons: Enter clicks `confirm`, Esc clicks `cancel`, as a
// tap would, each only while it shows and is enabled. Either may be null (the key is left alone).
void answerKeysWith(QWidget* widget, QAbstractButton* confirm, QAbstractButton* cancel = nullptr);
// A no-op answer: an overlay that takes a key without doing anything for it.
inline void ignoreKey() {}

// A class that answers Enter and Esc itself rather than through answerKeys (a dialog of its
// own, as the alert is) derives from `AnswersKeys<Itself>`. It marks the class for the check of
// the keys, which finds in the sources each class so marked and each file that calls answerKeys
// or answerKeysWith; it adds nothing to the class.
template <class Self>
class AnswersKeys {
protected:
    AnswersKeys() = default;
    ~AnswersKeys() = default;
};

// The window's part: the marked widget in `window` that answers `key` (Qt::Key_Return,
// Qt::Key_Enter or Qt::Key_Escape) runs its answer. Whether one did.
bool answerKey(QWidget* window, int key);

}  // namespace ui

#pragma once

// A multi-line text view with a placeholder, a maximum length and a counter of the characters
// typed against it ("37/200"). Characters are the ones a reader sees: an emoji made of several
// code points, or a letter with a combining accent, counts once. While an input method is
// composing, nothing is cut and the counter waits until the composition ends.

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qplaintextedit.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace fc {

class TextViewBehavior : public QObject {
public:
    // Watches `textView`'s changes; the views are held weakly (the placeholder, a view laid over
    // the text view, and the counter may be none).
    TextViewBehavior(QPlainTextEdit* textView, QWidget* placeholder, QLabel* countLabel,
                     std::int64_t maxCount);

    QPlainTextEdit* tv() const { return tv_.data(); }
    std::int64_t maxCount() const { return maxCount_; }

    // Writes the text (nothing empties it) and shows the placeholder only when it is empty.
    void setText(const std::optional<QString>& text);

    // The characters of `text` as a reader counts them.
    static std::int64_t characterCount(const QString& text);

    // The text view changed: the placeholder, the cut to the maximum and the counter.
    void textDidChange();

private:
    QPointer<QPlainTextEdit> tv_;
    QPointer<QWidget> placeHolder_;
    QPointer<QLabel> countLabel_;
    std::int64_t maxCount_ = std::numeric_limits<std::int64_t>::max();
};

}  // namespace fc

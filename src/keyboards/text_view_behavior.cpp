/*
 * Holds a text view to a maximum number of visible characters and keeps its placeholder and
 * counter in step. Each textChanged signal runs textDidChange(), which sets the placeholder, stops
 * there during composition, and otherwise cuts the text and writes the counter. Text set through
 * setText() takes the same path by way of that signal.
 */
#include "keyboards/text_view_behavior.h"

#include <QtCore/qtextboundaryfinder.h>
#include <QtGui/qtextcursor.h>
#include <QtGui/qtextdocument.h>
#include <QtGui/qtextlayout.h>
#include <QtGui/qtextobject.h>

namespace fc {

namespace {

// Whether an input method is composing in `view` (its pre-edit text is not empty).
bool inputMethodComposes(const QPlainTextEdit* view) {
    const QTextBlock block = view->textCursor().block();
    return block.isValid() && block.layout() != nullptr &&
           !block.layout()->preeditAreaText().isEmpty();
}

// The end of the first `count` reader's characters of `text`.
qsizetype endOfReaderCharacters(const QString& text, std::int64_t count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    std::int64_t seen = 0;
    qsizetype end = 0;
    // The result is an index in UTF-16 units, fit for truncate(): for "a" and an emoji of two
    // units, a count of 2 gives 3. A shorter text gives its whole length.
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) break;
        end = next;
        ++seen;
    }
    return end;
}

}  // namespace

TextViewBehavior::TextViewBehavior(QPlainTextEdit* textView, QWidget* placeholder,
                                   QLabel* countLabel, std::int64_t maxCount)
    : tv_(textView), placeHolder_(placeholder), countLabel_(countLabel), maxCount_(maxCount) {
    if (textView != nullptr)
        QObject::connect(textView, &QPlainTextEdit::textChanged, this, [this] { textDidChange(); });
}

void TextViewBehavior::setText(const std::optional<QString>& text) {
    if (!tv_) return;
    tv_->setPlainText(text.value_or(QString()));
    // The signal from setPlainText() may already have cut the text, so the placeholder goes by
    // what the view now holds.
    if (placeHolder_) placeHolder_->setVisible(tv_->toPlainText().isEmpty());
}

std::int64_t TextViewBehavior::characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    std::int64_t count = 0;
    while (finder.toNextBoundary() >= 0) ++count;
    return count;
}

void TextViewBehavior::textDidChange() {
    if (!tv_) return;
    QString text = tv_->toPlainText();
    if (placeHolder_) placeHolder_->setVisible(text.isEmpty());
    if (inputMethodComposes(tv_)) return;
    std::int64_t count = characterCount(text);
    if (count > maxCount_) {
        text.truncate(endOfReaderCharacters(text, maxCount_));
        count = maxCount_;
        // Setting the text calls this again, with nothing more to cut.
        const QSignalBlocker blocker(tv_.data());
        tv_->setPlainText(text);
        // setPlainText() leaves the cursor at the start, where the next typed character would land
        // in front of the text.
        tv_->moveCursor(QTextCursor::End);
    }
    if (countLabel_) countLabel_->setText(QStringLiteral("%1/%2").arg(count).arg(maxCount_));
}

}  // namespace fc

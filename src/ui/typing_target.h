#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qpointer.h>

class QLineEdit;
class QWidget;

namespace ui {

// On a desktop, a search page takes typing at once: while it is on, a printable key that reaches
// the page, or its window with nothing focused, and no text field of its own, focuses `field`
// and lands in it, as if the user had tapped the field first. The field never takes the focus by
// itself. The page turns it on when it appears and off when it goes; turned on, it takes the focus
// from a widget outside the page, which would otherwise keep the keys.
class TypingTarget : public QObject {
public:
    TypingTarget(QWidget* page, QLineEdit* field);
    ~TypingTarget() override;

    void setActive(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> page_;
    QPointer<QLineEdit> field_;
    bool active_ = false;
};

}  // namespace ui

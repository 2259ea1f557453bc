#include "ui/animation.h"

#include <QtCore/qparallelanimationgroup.h>
#include <QtCore/qpropertyanimation.h>
#include <QtWidgets/qwidget.h>

#include <memory>
#include <utility>

namespace ui {

QAbstractAnimation* slide(std::vector<Move> moves, double seconds, std::function<void()> done,
                          QEasingCurve curve) {
    if (seconds <= 0) {
        for (const Move& m : moves) {
            if (m.view != nullptr) m.view->move(m.to);
        }
        if (done) done();
        return nullptr;
    }
    // A slide still running when the first view it moves goes ends with it, without its
    // completion: nothing is left to complete, and nothing is left running at exit.
    QWidget* owner = nullptr;
    for (const Move& m : moves) {
        if (m.view != nullptr) {
            owner = m.view;
            break;
        }
    }
    auto* group = new QParallelAnimationGroup();
    for (const Move& m : moves) {
        if (m.view == nullptr) continue;
        m.view->move(m.from);
        auto* animation = new QPropertyAnimation(m.view, "pos", group);
        animation->setStartValue(m.from);
        animation->setEndValue(m.to);
        animation->setDuration(static_cast<int>(seconds * 1000));
        animation->setEasingCurve(curve);
        group->addAnimation(animation);
    }
    // Runs once: when the group finishes or is deleted early.
    auto once = std::make_shared<std::function<void()>>(std::move(done));
    auto finish = [once] {
        if (*once) std::exchange(*once, nullptr)();
    };
    QObject::connect(group, &QAbstractAnimation::finished, finish);
    QObject::connect(group, &QObject::destroyed, finish);
    if (owner != nullptr) {
        QObject::connect(owner, &QObject::destroyed, group, [group, once] {
            *once = nullptr;
            delete group;
        });
    }
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}

}  // namespace ui

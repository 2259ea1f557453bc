/*
 * Ties the geometry of widgets to other widgets through Qt event filters. Each helper object is a
 * child of the view or owner it serves, so it is deleted along with it and Qt drops its filter.
 * The filters return false, so the watched widgets still handle their own events.
 */
#include "ui/follow_size.h"

#include <QtCore/qcoreevent.h>
#include <QtCore/qobject.h>
#include <QtCore/qpointer.h>
#include <QtCore/qrect.h>
#include <QtCore/qsize.h>
#include <QtWidgets/qwidget.h>

namespace ui {

namespace {

// Copies the container's bounds to the view, but only while the container is still its parent;
// after a move elsewhere it stays installed and does nothing.
class SizeFollower : public QObject {
public:
    SizeFollower(QWidget* view, QWidget* container) : QObject(view), view_(view) {
        container->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && view_ && view_->parentWidget() == watched) {
            view_->setGeometry(static_cast<QWidget*>(watched)->rect());
        }
        return false;
    }

private:
    QPointer<QWidget> view_;
};

// Places a view from its container's size whenever the container is resized.
class Placer : public QObject {
public:
    Placer(QWidget* view, QWidget* container, std::function<QRect(QSize)> place)
        : QObject(view), view_(view), place_(std::move(place)) {
        container->installEventFilter(this);
        // The filter hears only later resizes, so the first placement happens here.
        view_->setGeometry(place_(container->size()));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && view_)
            view_->setGeometry(place_(static_cast<QWidget*>(watched)->size()));
        return false;
    }

private:
    QPointer<QWidget> view_;
    std::function<QRect(QSize)> place_;
};

// Runs an action when one of the watched views is resized or moved.
class LayoutWatcher : public QObject {
public:
    LayoutWatcher(QObject* owner, std::initializer_list<QWidget*> views,
                  std::function<void()> action)
        : QObject(owner), action_(std::move(action)) {
        for (QWidget* view : views) {
            if (view) view->installEventFilter(this);
        }
    }

    bool eventFilter(QObject*, QEvent* event) override {
        // The filter runs before the view's own resize or move handler, but the view already has
        // its new geometry.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) action_();
        return false;
    }

private:
    std::function<void()> action_;
};

constexpr const char* kFollowerName = "fc.sizeFollower";

}  // namespace

void followContainerSize(QWidget* view, QWidget* container) {
    // setParent hides a visible widget, so a view moved here has to be shown again by the caller.
    if (view->parentWidget() != container) view->setParent(container);
    view->setGeometry(container->rect());
    // One follower per view; a new container replaces the old one.
    delete view->findChild<QObject*>(QString::fromLatin1(kFollowerName),
                                     Qt::FindDirectChildrenOnly);
    auto* follower = new SizeFollower(view, container);
    follower->setObjectName(QString::fromLatin1(kFollowerName));
}

void followContainer(QWidget* view, QWidget* container, std::function<QRect(QSize)> place) {
    // The Placer belongs to the view. Unlike in followContainerSize, a second call adds another
    // one beside the first.
    new Placer(view, container, std::move(place));
}

void followLayout(QObject* owner, std::initializer_list<QWidget*> views,
                  std::function<void()> action) {
    new LayoutWatcher(owner, views, std::move(action));
}

}  // namespace ui

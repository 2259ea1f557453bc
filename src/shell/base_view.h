#pragma once

#include <QtCore/qcoreevent.h>
#include <QtGui/qcolor.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qwidget.h>

#include <optional>
#include <utility>

#include "ui/appearance.h"
#include "ui/dynamic_color.h"

namespace fc {

// A view whose layer border keeps a dynamic colour (`theme_borderColor`): the colour is
// resolved when it is set, when the appearance switches (ui::applyAppearance) and again after
// every layout pass (a resize, a layout request, a change of palette or style), so a border
// follows the light or dark theme without an observer. No colour, or a name that does not
// resolve, clears the layer's border colour. Width and corner radius are the users' to set.
template <class QtBase>
class ThemeBordered : public QtBase {
public:
    using QtBase::QtBase;

    const std::optional<ui::DynamicColor>& theme_borderColor() const { return borderColor_; }
    void setTheme_borderColor(std::optional<ui::DynamicColor> color) {
        borderColor_ = std::move(color);
        applyBorderColor();
    }

    double layerBorderWidth() const { return borderWidth_; }
    void setLayerBorderWidth(double width) {
        borderWidth_ = width;
        this->update();
    }
    double layerCornerRadius() const { return cornerRadius_; }
    void setLayerCornerRadius(double radius) {
        cornerRadius_ = radius;
        this->update();
    }
    // The border colour as last applied to the layer; invalid when there is none.
    QColor layerBorderColor() const { return appliedBorder_; }

protected:
    bool event(QEvent* e) override {
        const bool handled = QtBase::event(e);
        if (e->type() == ui::appearanceChangeEvent()) {
            applyBorderColor();
            return true;
        }
        switch (e->type()) {
            case QEvent::Resize:
            case QEvent::LayoutRequest:
            case QEvent::PaletteChange:
            case QEvent::StyleChange:
            case QEvent::ApplicationPaletteChange:
            case QEvent::ThemeChange:
                applyBorderColor();
                break;
            case QEvent::Paint:
                paintBorder();
                break;
            default:
                break;
        }
        return handled;
    }

private:
    void applyBorderColor() {
        const QColor resolved = ui::resolveToQColor(borderColor_);
        if (resolved == appliedBorder_) return;
        appliedBorder_ = resolved;
        this->update();
    }
    void paintBorder();

    std::optional<ui::DynamicColor> borderColor_;
    QColor appliedBorder_;
    double borderWidth_ = 0.0;
    double cornerRadius_ = 0.0;
};

// Runs a view's `setupUI` once, after every constructor has run, so the hook sees the fields of
// the most-derived class: right away when the view is made with `makeView`, otherwise when Qt
// polishes it, which happens before it is first shown.
template <class QtBase>
class SetupHooked : public QtBase {
public:
    using QtBase::QtBase;

    void runSetup() {
        if (setUp_) return;
        setUp_ = true;
        setupUI();
    }

protected:
    virtual void setupUI() {}

    bool event(QEvent* e) override {
        if (e->type() == QEvent::Polish) runSetup();
        return QtBase::event(e);
    }

private:
    bool setUp_ = false;
};

template <class T, class... Args>
T* makeView(Args&&... args) {
    auto* view = new T(std::forward<Args>(args)...);
    view->runSetup();
    return view;
}

// The base of the app's custom views: background "c.bg", a themed border and the setupUI hook.
class BaseView : public SetupHooked<ThemeBordered<QWidget>> {
public:
    explicit BaseView(QWidget* parent = nullptr);
};

// A scroll area without a frame, whose content is never inset automatically.
class BaseScrollView : public QScrollArea {
public:
    explicit BaseScrollView(QWidget* parent = nullptr);
};

// A label with a themed border; nothing else.
class BaseLabel : public ThemeBordered<QLabel> {
public:
    explicit BaseLabel(QWidget* parent = nullptr) : ThemeBordered<QLabel>(parent) {}
};

// A grid cell: a themed border and the setupUI hook; no background of its own.
class BaseCollectionViewCell : public SetupHooked<ThemeBordered<QWidget>> {
public:
    explicit BaseCollectionViewCell(QWidget* parent = nullptr)
        : SetupHooked<ThemeBordered<QWidget>>(parent) {}
};

// A text field with a themed border and the setupUI hook.
class BaseTextField : public SetupHooked<ThemeBordered<QLineEdit>> {
public:
    BaseTextField() : SetupHooked<ThemeBordered<QLineEdit>>(nullptr) {}
};

}  // namespace fc

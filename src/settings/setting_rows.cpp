/*
 * Builds a line edit boxed with a calendar icon, a tappable cell and a scrolling list for settings
 * screens. The cell takes its pressed colour on a left press, fades back on release and calls
 * onSelect later from the event loop.
 */
#include "settings/setting_rows.h"

#include <QtCore/qvariantanimation.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>

#include "shell/base_view.h"
#include "ui/dynamic_color.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"

namespace fc::settings {

QWidget* makeDayBox(QLineEdit* field) {
    constexpr int kIcon = 25;
    auto* box = new BaseView;
    ui::setBackground(box, ui::DynamicColor::named("c.bill.tf"));
    box->setLayerCornerRadius(5);
    auto* icon = new QLabel;
    icon->setPixmap(ui::namedPixmap("i.calendar", QSize(kIcon, kIcon), 3));
    // The pixmap is fitted to the label's 25 by 25, whatever its own pixel size.
    icon->setScaledContents(true);
    field->setFrame(false);
    ui::setTextColor(field, ui::DynamicColor::named("c.main"));
    ui::setBackground(field, ui::DynamicColor::named("c.bill.tf"));
    auto row = ui::Row(box, {.margins = {5, 0, 0, 0}, .spacing = 5});
    row.add(icon, {.width = kIcon, .height = kIcon, .alignment = Qt::AlignVCenter});
    row.add(field, {.stretch = 1});
    return box;
}

TapCell::TapCell(QWidget* parent)
    : BaseTableViewCell(parent),
      rest_(ui::DynamicColor::named("c.bg.table")),
      pressed_(ui::DynamicColor::named("c.light")) {
    ui::setBackground(this, rest_);
}

void TapCell::setColors(ui::DynamicColor rest, ui::DynamicColor pressed) {
    rest_ = std::move(rest);
    pressed_ = std::move(pressed);
    ui::setBackground(this, rest_);
}

void TapCell::mousePressEvent(QMouseEvent* event) {
    // A refused press leaves down_ false, so the release that follows it does nothing.
    if (event->button() != Qt::LeftButton || !selectable_) return;
    down_ = true;
    ui::setBackground(this, pressed_);
}

void TapCell::mouseReleaseEvent(QMouseEvent* event) {
    if (!down_) return;
    down_ = false;
    auto* fade = new QVariantAnimation(this);
    // The fade runs between colours resolved now, at the release.
    fade->setStartValue(pressed_.resolved());
    fade->setEndValue(rest_.resolved());
    fade->setDuration(unhighlightMilliseconds);
    QObject::connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        ui::setBackground(this, ui::DynamicColor(v.value<QColor>()));
    });
    // The last colour of the fade is a fixed one; putting rest_ back restores the dynamic colour.
    QObject::connect(fade, &QVariantAnimation::finished, this,
                     [this] { ui::setBackground(this, rest_); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    // A release outside the cell still fades but selects nothing.
    if (rect().contains(event->position().toPoint()) && onSelect) {
        QPointer<TapCell> self = this;
        // Queued so that the action runs after this handler has returned, since it may lead to the
        // cell being destroyed.
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && self->onSelect) {
                    // The copy keeps the function alive while it runs, even if it destroys the
                    // cell or replaces onSelect.
                    auto action = self->onSelect;
                    action();
                }
            },
            Qt::QueuedConnection);
    }
}

QScrollArea* makeScrolledList(QWidget* container, QWidget* page, ui::DynamicColor background) {
    auto* table = new BaseScrollView;
    // Lets the page follow the viewport's width; otherwise it would keep its own size.
    table->setWidgetResizable(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(table->viewport(), background);
    ui::Column(container).add(table, {.stretch = 1});
    // The scroll area takes ownership of the page. Qt needs the page's layout in place before this
    // call, so callers fill the page first.
    table->setWidget(page);
    return table;
}

}  // namespace fc::settings

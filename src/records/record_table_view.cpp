#include "records/record_table_view.h"

#include <QtCore/qabstractitemmodel.h>
#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qscrollbar.h>
#include <QtWidgets/qstyleditemdelegate.h>

#include <cmath>

#include "shell/base_table_view.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/text_metrics.h"

namespace fc::records {
namespace {

constexpr int kCornerRadius = 4;

QString qtext(const std::string& s) {
    return QString::fromStdString(s);
}

QFont cellFont() {
    return ui::qtFont(ui::Font::system(15));
}

// The rows for Qt's item view; the display text of a record row is its texts joined by blanks.
class RowsModel : public QAbstractListModel {
public:
    RowsModel(const RecordTableSource& source, const ColumnLayout& layout)
        : source_(source), layout_(layout) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : source_.rowCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (role == Qt::SizeHintRole) {
            return QSize(static_cast<int>(std::ceil(layout_.headerWidth)), kRecordRowHeight);
        }
        if (role != Qt::DisplayRole || source_.isMenuRow(index.row())) return {};
        QStringList texts;
        for (std::size_t c = 0; c < layout_.columns.size(); ++c) {
            texts << qtext(source_.text(index.row(), static_cast<int>(c)));
        }
        return texts.join(QLatin1Char(' '));
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }
    void inserted(int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    }
    void removed(int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    }
    void changed(int row) {
        const auto i = index(row);
        Q_EMIT dataChanged(i, i);
    }

private:
    const RecordTableSource& source_;
    const ColumnLayout& layout_;
};

// A record row: its background, then each column's text centred in up to two lines, with a
// separator after each column.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(const RecordTableSource& source, const ColumnLayout& layout, QObject* parent)
        : QStyledItemDelegate(parent), source_(source), layout_(layout) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        if (source_.isMenuRow(row)) {
            painter->fillRect(option.rect, ui::namedQColor("c.cell.menu"));
            return;
        }
        painter->save();
        painter->fillRect(
            option.rect,
            ui::namedQColor(source_.isSelectedRow(row) ? "c.cell.select" : "c.cell.order"));
        painter->setFont(cellFont());
        const QColor ink = ui::namedQColor("c.main");
        const QColor line = ui::namedQColor("c.separator");
        double x = option.rect.left();
        for (std::size_t c = 0; c < layout_.columns.size(); ++c) {
            const double w = layout_.columns[c].width;
            const QRectF cell(x, option.rect.top(), w, option.rect.height());
            painter->setPen(ink);
            painter->drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap,
                              qtext(source_.text(row, static_cast<int>(c))));
            painter->fillRect(
                QRectF(x + w, option.rect.top(), kColumnSeparator, option.rect.height()), line);
            x += w + kColumnSeparator;
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {static_cast<int>(std::ceil(layout_.headerWidth)), kRecordRowHeight};
    }

private:
    const RecordTableSource& source_;
    const ColumnLayout& layout_;
};

// A menu button: its title on a rounded background.
class RoundButton : public QAbstractButton {
public:
    RoundButton(const QString& title, const char* background, QWidget* parent)
        : QAbstractButton(parent), background_(ui::DynamicColor::named(background)) {
        setText(title);
        setFont(cellFont());
        setFocusPolicy(Qt::NoFocus);
        ui::setTextColor(this, ui::DynamicColor(QColor(Qt::white)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        painter.fillPath(path, background_.resolved());
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    ui::DynamicColor background_;
};

// The inline menu row: "删 除" on "c.bg.buy" at the right, "修 改" or "暂 停" beside it.
class MenuRow : public QWidget {
public:
    explicit MenuRow(QWidget* parent) : QWidget(parent) {
        ui::setBackground(this, ui::DynamicColor::named("c.cell.menu"));
        const char* titles[] = {"删 除", "修 改", "暂 停"};
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new RoundButton(QString::fromUtf8(titles[i]),
                                         i == 0 ? "c.bg.buy" : "c.cell.menu.btn", this);
        }
        buttons[2]->hide();
    }
    // Puts "删 除" 15 pt inside `visibleRight` and the other buttons 10 pt to its left.
    void anchor(int visibleRight) {
        const int y = (kRecordRowHeight - kMenuButtonHeight) / 2;
        const int x0 = visibleRight - kMenuButtonRightInset - kMenuButtonWidth;
        buttons[0]->setGeometry(x0, y, kMenuButtonWidth, kMenuButtonHeight);
        const int x1 = x0 - kMenuButtonSpacing - kMenuButtonWidth;
        buttons[1]->setGeometry(x1, y, kMenuButtonWidth, kMenuButtonHeight);
        buttons[2]->setGeometry(x1, y, kMenuButtonWidth, kMenuButtonHeight);
    }
    QAbstractButton* buttons[3] = {};
};

}  // namespace

// The header: one title per column over "c.bg.section", with its separator. The titles take no
// touches.
RecordHeaderView::RecordHeaderView(const ColumnLayout& layout, QWidget* parent) : QWidget(parent) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.section"));
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        const auto& column = layout.columns[c];
        auto* title = new QPushButton(qtext(column.title), this);
        title->setFlat(true);
        title->setFont(cellFont());
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        title->setFocusPolicy(Qt::NoFocus);
        ui::setTextColor(title, ui::DynamicColor::named("c.main"));
        const double x = columnX(layout.columns, c);
        title->setGeometry(static_cast<int>(std::round(x)), 0,
                           static_cast<int>(std::round(column.width)), kRecordHeaderHeight);
        auto* line = new QWidget(this);
        ui::setBackground(line, ui::DynamicColor::named("c.separator"));
        line->setGeometry(static_cast<int>(std::round(x + column.width)), 0, 1,
                          kRecordHeaderHeight);
    }
}

struct RecordTableView::Views {
    QScrollArea* scroll = nullptr;
    QWidget* content = nullptr;
    RecordHeaderView* header = nullptr;
    BaseTableView* list = nullptr;
    RowsModel* model = nullptr;
    bool hidden[3] = {false, false, true};
};

RecordTableView::RecordTableView(ColumnLayout layout, const RecordTableSource& source,
                                 QWidget* parent)
    : QWidget(parent),
      layout_(std::move(layout)),
      source_(source),
      views_(std::make_unique<Views>()) {
    auto& v = *views_;
    v.scroll = new QScrollArea(this);
    v.scroll->setFrameShape(QFrame::NoFrame);
    v.scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.scroll->setWidgetResizable(false);
    ui::setBackground(v.scroll->viewport(), ui::DynamicColor::named("c.bg"));
    v.content = new QWidget;
    v.header = new RecordHeaderView(layout_, v.content);
    v.list = new BaseTableView(v.content);
    v.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.list->setUniformItemSizes(true);
    v.list->setSeparatorColor(ui::DynamicColor::named("c.separator"));
    v.model = new RowsModel(source_, layout_);
    v.model->setParent(v.list);
    v.list->setModel(v.model);
    v.list->setItemDelegate(new RowDelegate(source_, layout_, v.list));
    v.scroll->setWidget(v.content);

    QObject::connect(v.list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && !source_.isMenuRow(index.row())) rowTapped.emit(index.row());
    });
    QObject::connect(v.scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                     [this] { anchorMenus(); });
}

RecordTableView::~RecordTableView() = default;

void RecordTableView::resizeEvent(QResizeEvent*) {
    auto& v = *views_;
    v.scroll->setGeometry(rect());
    const int width = static_cast<int>(std::ceil(layout_.headerWidth));
    v.content->resize(width, height());
    v.header->setGeometry(0, 0, width, kRecordHeaderHeight);
    v.list->setGeometry(0, kRecordHeaderHeight, width, std::max(0, height() - kRecordHeaderHeight));
    anchorMenus();
}

void RecordTableView::anchorMenus() {
    auto& v = *views_;
    const int visibleRight =
        v.scroll->horizontalScrollBar()->value() + v.scroll->viewport()->width();
    for (int row = 0; row < source_.rowCount(); ++row) {
        if (!source_.isMenuRow(row)) continue;
        const auto index = v.model->index(row);
        auto* menu = dynamic_cast<MenuRow*>(v.list->indexWidget(index));
        if (!menu) {
            menu = new MenuRow(nullptr);
            for (int b = 0; b < 3; ++b) {
                menu->buttons[b]->setVisible(!v.hidden[b]);
                QObject::connect(
                    menu->buttons[b], &QAbstractButton::clicked, this, [this, menu, b] {
                        // The row the menu stands in now.
                        auto& views = *views_;
                        for (int r = 0; r < source_.rowCount(); ++r) {
                            if (views.list->indexWidget(views.model->index(r)) == menu) {
                                menuTapped.emit(r, static_cast<MenuButton>(b));
                                return;
                            }
                        }
                    });
            }
            v.list->setIndexWidget(index, menu);
        }
        menu->anchor(visibleRight);
    }
}

void RecordTableView::reload() {
    views_->model->reset();
    anchorMenus();
}

void RecordTableView::rowInserted(int row) {
    views_->model->inserted(row);
    anchorMenus();
}

void RecordTableView::rowRemoved(int row) {
    views_->model->removed(row);
    anchorMenus();
}

void RecordTableView::rowChanged(int row) {
    views_->model->changed(row);
}

void RecordTableView::setMenuButtonHidden(MenuButton button, bool hidden) {
    views_->hidden[static_cast<int>(button)] = hidden;
}

QRect RecordTableView::rowRect(int row) const {
    auto& v = *views_;
    const QRect r = v.list->visualRect(v.model->index(row));
    return QRect(v.list->viewport()->mapTo(this, r.topLeft()), r.size());
}

QScrollArea* RecordTableView::scrollArea() const {
    return views_->scroll;
}

QWidget* RecordTableView::rowsView() const {
    return views_->list->viewport();
}

}  // namespace fc::records

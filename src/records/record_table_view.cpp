#include "records/record_table_view.h"

#include <QtCore/qabstractitemmodel.h>
#include <QtCore/qtextstream.h>
#include <QtGui/qfontmetrics.h>
#include <QtGui/qimage.h>
#include <QtGui/qpaintengine.h>
#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>
#include <QtGui/qtransform.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qscrollbar.h>
#include <QtWidgets/qstyleditemdelegate.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "net/live_figure.h"
#include "shell/base_table_view.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/gesture.h"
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

constexpr int kCellTextFlags = Qt::AlignCenter | Qt::TextWordWrap;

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
void paintRecordRow(QPainter* painter, const QRect& rect, const ColumnLayout& layout,
                    const QStringList& texts, const QColor& fill, const QColor& ink,
                    const QColor& line) {
    painter->fillRect(rect, fill);
    painter->setFont(cellFont());
    double x = rect.left();
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        const double w = layout.columns[c].width;
        const QRectF cell(x, rect.top(), w, rect.height());
        painter->setPen(ink);
        painter->drawText(cell.adjusted(2, 0, -2, 0), kCellTextFlags,
                          texts.value(static_cast<qsizetype>(c)));
        painter->fillRect(QRectF(x + w, rect.top(), kColumnSeparator, rect.height()), line);
        x += w + kColumnSeparator;
    }
}

// Whether every text of the row stays inside it: only then is a picture of the row all that
// drawing it leaves.
bool textsStayInside(const QRect& rect, const ColumnLayout& layout, const QStringList& texts,
                     QPaintDevice* device) {
    const QFontMetricsF metrics(cellFont(), device);
    const QRectF inside(rect);
    double x = rect.left();
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        const double w = layout.columns[c].width;
        const QRectF cell = QRectF(x, rect.top(), w, rect.height()).adjusted(2, 0, -2, 0);
        const QRectF used =
            metrics.boundingRect(cell, kCellTextFlags, texts.value(static_cast<qsizetype>(c)));
        // A pixel to spare on each side for the glyphs' antialiased edges.
        if (!inside.contains(used.adjusted(-1, -1, 1, 1))) return false;
        x += w + kColumnSeparator;
    }
    return true;
}

// The record rows as drawn, kept as pictures while their texts, colours, size and scale stay: a
// repaint of the list (a push, a scroll back) copies each row's picture instead of laying out and
// drawing its texts again, which is most of the list's drawing. A row is pictured only where it
// lands on whole pixels of a raster image drawn over plainly, and only the part the painter can
// change; a row whose text reaches outside it is always drawn. A new row is drawn as before, and
// pictured for the next time.
class RowPictures {
public:
    // Draws the row from its picture and gives true, or gives false (the caller draws it).
    bool draw(QPainter* painter, const QRect& rect, const ColumnLayout& layout,
              const QStringList& texts, const QColor& fill, const QColor& ink, const QColor& line) {
        const auto place = placeOf(painter, rect);
        if (!place || place->span.isEmpty()) return false;
        const QString key = keyOf(*place, texts, fill, ink, line, painter);
        ++paints_;
        for (auto& entry : entries_) {
            if (entry.key != key) continue;
            entry.used = paints_;
            if (entry.picture.isNull()) return false;  // a row drawn each time
            blit(painter, *place, entry.picture);
            return true;
        }
        QImage picture;
        if (textsStayInside(rect, layout, texts, painter->device())) {
            picture = QImage(place->span.size(), place->target->format());
            picture.setDotsPerMeterX(place->dotsPerMeterX);
            picture.setDotsPerMeterY(place->dotsPerMeterY);
            QPainter p(&picture);
            p.setRenderHints(painter->renderHints());
            p.setLayoutDirection(painter->layoutDirection());
            p.setTransform(place->transform *
                           QTransform::fromTranslate(-place->span.x(), -place->span.y()));
            paintRecordRow(&p, rect, layout, texts, fill, ink, line);
        }
        if (entries_.size() >= kKept) {
            std::erase_if(entries_, [&](const Entry& e) { return e.used + kKept < paints_; });
            if (entries_.size() >= kKept) {
                const auto oldest = std::min_element(
                    entries_.begin(), entries_.end(),
                    [](const Entry& a, const Entry& b) { return a.used < b.used; });
                entries_.erase(oldest);
            }
        }
        entries_.push_back({key, std::move(picture), paints_});
        return false;
    }

private:
    // Rows kept: about two screens of rows.
    static constexpr std::size_t kKept = 40;

    struct Place {
        QImage* target;
        QTransform transform;  // logical to the target's pixels
        QRect device;          // the row on the target
        QRect span;            // the part of it the painter can change
        int dotsPerMeterX;
        int dotsPerMeterY;
    };
    struct Entry {
        QString key;
        QImage picture;  // null: the row is drawn each time
        std::uint64_t used;
    };

    static std::optional<Place> placeOf(QPainter* painter, const QRect& rect) {
        auto* engine = painter->paintEngine();
        if (!engine || engine->type() != QPaintEngine::Raster || !painter->device()) return {};
        auto* device = engine->paintDevice();
        if (!device || device->devType() != QInternal::Image) return {};
        if (painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
            painter->opacity() != 1.0) {
            return {};
        }
        const QTransform t = painter->deviceTransform();
        if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() <= 0) return {};
        const QRectF mapped = t.mapRect(QRectF(rect));
        const QRect onDevice = mapped.toRect();
        if (QRectF(onDevice) != mapped || t.m11() != std::round(t.m11())) return {};
        auto* target = static_cast<QImage*>(device);
        QRect clip = target->rect();
        if (const QRegion system = engine->systemClip(); !system.isEmpty()) {
            clip &= system.boundingRect();
        }
        if (painter->hasClipping()) {
            clip &= t.mapRect(painter->clipBoundingRect()).toAlignedRect();
        }
        const auto dpm = [](int dpi) { return static_cast<int>(std::lround(dpi / 0.0254)); };
        return Place{target,
                     t,
                     onDevice,
                     onDevice & clip,
                     dpm(painter->device()->logicalDpiX()),
                     dpm(painter->device()->logicalDpiY())};
    }

    static QString keyOf(const Place& place, const QStringList& texts, const QColor& fill,
                         const QColor& ink, const QColor& line, const QPainter* painter) {
        QString key;
        const QRect span = place.span.translated(-place.device.topLeft());
        QTextStream(&key) << place.device.width() << ' ' << place.device.height() << ' ' << span.x()
                          << ' ' << span.y() << ' ' << span.width() << ' ' << span.height() << ' '
                          << place.transform.m11() << ' ' << place.target->format() << ' '
                          << place.dotsPerMeterX << ' ' << place.dotsPerMeterY << ' '
                          << int(painter->renderHints()) << ' ' << painter->layoutDirection() << ' '
                          << fill.rgba() << ' ' << ink.rgba() << ' ' << line.rgba() << ' '
                          << cellFont().key() << QChar(0x1e) << texts.join(QChar(0x1f));
        return key;
    }

    // The picture onto the target's pixels where it was taken, copied as it is.
    static void blit(QPainter* painter, const Place& place, const QImage& picture) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setWorldTransform(place.transform.inverted() * painter->worldTransform());
        painter->drawImage(QPointF(place.span.topLeft()), picture);
        painter->restore();
    }

    std::vector<Entry> entries_;
    std::uint64_t paints_ = 0;
};

class RowDelegate : public QStyledItemDelegate {
public:
    // The rows take the look of `figure` (none: the live look), which outlives the delegate.
    RowDelegate(const RecordTableSource& source, const ColumnLayout& layout,
                const std::unique_ptr<LiveFigure>& figure, QObject* parent)
        : QStyledItemDelegate(parent), source_(source), layout_(layout), figure_(figure) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        if (source_.isMenuRow(row)) {
            painter->fillRect(option.rect, ui::namedQColor("c.cell.menu"));
            return;
        }
        QStringList texts;
        texts.reserve(static_cast<qsizetype>(layout_.columns.size()));
        for (std::size_t c = 0; c < layout_.columns.size(); ++c) {
            texts << qtext(source_.text(row, static_cast<int>(c)));
        }
        const QColor fill =
            ui::namedQColor(source_.isSelectedRow(row) ? "c.cell.select" : "c.cell.order");
        const QColor ink = ui::namedQColor(figure_ ? figure_->color("c.main") : "c.main");
        const QColor line = ui::namedQColor("c.separator");
        if (pictures_.draw(painter, option.rect, layout_, texts, fill, ink, line)) return;
        painter->save();
        paintRecordRow(painter, option.rect, layout_, texts, fill, ink, line);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {static_cast<int>(std::ceil(layout_.headerWidth)), kRecordRowHeight};
    }

private:
    const RecordTableSource& source_;
    const ColumnLayout& layout_;
    const std::unique_ptr<LiveFigure>& figure_;
    mutable RowPictures pictures_;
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
    std::unique_ptr<LiveFigure> figure;
    // A tap on a record; a drag sideways moves the columns, one along the list scrolls it.
    std::unique_ptr<ui::TapGesture> tap;
    std::unique_ptr<ui::PanGesture> pan;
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
    v.list->setRowsOneHeight(true);
    v.list->setSeparatorColor(ui::DynamicColor::named("c.separator"));
    v.model = new RowsModel(source_, layout_);
    v.model->setParent(v.list);
    v.list->setModel(v.model);
    v.list->setItemDelegate(new RowDelegate(source_, layout_, v.figure, v.list));
    v.scroll->setWidget(v.content);

    // The gestures watch the whole table, header and rows: a drag that starts on a record is no
    // tap on it.
    v.tap = std::make_unique<ui::TapGesture>(v.list->viewport());
    v.tap->action = [this](ui::GestureRecognizer& g) {
        const QModelIndex index = views_->list->indexAt(g.location().toPoint());
        if (index.isValid() && !source_.isMenuRow(index.row())) rowTapped.emit(index.row());
    };
    v.pan = ui::dragScrolls(v.scroll->viewport(), v.scroll, v.list);
    QObject::connect(v.scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                     [this] { anchorMenus(); });
}

RecordTableView::~RecordTableView() = default;

void RecordTableView::showFigures(Liveness& liveness, std::string name, FigureSource source) {
    views_->figure =
        std::make_unique<LiveFigure>(liveness, views_->list, std::move(name), std::move(source));
    linksChanged();
}

void RecordTableView::linksChanged() {
    views_->list->viewport()->update();
}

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
    // The one menu row, if open (the menu of a row gone went with it).
    if (const int row = source_.menuRow(); row >= 0) {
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
                        const int r = source_.menuRow();
                        if (r >= 0 && views.list->indexWidget(views.model->index(r)) == menu) {
                            menuTapped.emit(r, static_cast<MenuButton>(b));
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

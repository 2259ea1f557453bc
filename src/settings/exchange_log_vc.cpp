/*
 * Shows one day's log as a two-column list inside a sideways scroller. A picked keyboard row or
 * chooseDay calls the model's selectDay, whose changed signal runs render; that resets the list,
 * sets the content width for the day's longest entry and writes the day into the field.
 * viewDidLoad builds the list and connects the signal before it calls loadDays, so the first load
 * already draws, and then fills the keyboard from the same days. The list adapter keeps no copy of
 * the lines, so it has to be reset after each change.
 */
#include "settings/exchange_log_vc.h"

#include <QtCore/qabstractitemmodel.h>
#include <QtCore/qpointer.h>
#include <QtGui/qfontmetrics.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlistview.h>
#include <QtWidgets/qscrollbar.h>
#include <QtWidgets/qstyleditemdelegate.h>

#include <cmath>

#include "keyboards/exchange_log_date_picker_keyboard.h"
#include "keyboards/picker_view_keyboard.h"
#include "keyboards/text_fields.h"
#include "net/time_server.h"
#include "settings/setting_rows.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/gesture.h"
#include "ui/input_view.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/phone_style.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::settings {
namespace {

constexpr int kDayBarHeight = 50;
constexpr int kDayBoxHeight = 35;
constexpr int kSide = 16;
constexpr int kHeaderHeight = 35;
constexpr int kRowHeight = 46;
constexpr double kLine = 0.5;
// The entry's font: 17 points, shrinking down to 8 until the entry fits its row.
constexpr double kEntryPoints = 17;
constexpr double kSmallestEntryPoints = 8;
// The entry's insets: 5 after the time column's line, 8 before the row's right edge.
constexpr int kEntryLeft = 5;
constexpr int kEntryRight = 8;

// Changes only the size of the font the delegate paints with, so widths measured in
// rowWidthShowingWhole hold for the smallest size paint can reach.
QFont entryFont(double points) {
    QFont font = ui::qtFont(ui::Font::system(kEntryPoints));
    font.setPointSizeF(points);
    return font;
}

QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The time column's width: "本机时间" in 15 points, rounded up, plus 40.
int timeColumnWidth() {
    // Measured at the first call and then kept, because each painted row asks for it. Header, rows
    // and width calculation share this value, which keeps their columns in line.
    static const int w = int(std::ceil(QFontMetricsF(ui::qtFont(ui::Font::system(15)))
                                           .horizontalAdvance(QStringLiteral("本机时间")))) +
                         40;
    return w;
}

// The day's lines, one row each; the text is split when a row is painted.
// The list of the day's entries, whose end scrolls clear of the home indicator.
class LogTable : public QListView {
public:
    LogTable() {
        // setViewportMargins is protected in QAbstractScrollArea, so setting it takes a subclass.
        // The inset is read once, at construction.
        const int inset = static_cast<int>(std::lround(ui::safeAreaInsets().bottom));
        setViewportMargins(0, 0, 0, inset);
    }
};

// Holds just a reference to the log model, which must outlive it; in ExchangeLogVC model_ is
// declared before views_, so the views are destroyed first.
class LinesModel : public QAbstractListModel {
public:
    explicit LinesModel(const ExchangeLogModel& model) : model_(model) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        // A list item has no children, so a valid parent must report 0; rows exist under the
        // invalid root index alone.
        return parent.isValid() ? 0 : int(model_.lines().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || index.row() >= rowCount()) return {};
        return QString::fromStdString(model_.lines()[std::size_t(index.row())]);
    }
    // Called by render after the vector has been refilled. The reset makes the attached view drop
    // its old indexes and layout and ask for the row count again.
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    const ExchangeLogModel& model_;
};

// A row: the time centred in the time column, a line, the entry (up to two lines, shrinking
// to fit), a line along the bottom.
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Just the height counts here: in a top-to-bottom list a row is at least as wide as the
        // viewport.
        return {0, kRowHeight};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // time and entry are views into this string, so it has to stay a named local until both
        // are drawn.
        const std::string line = index.data().toString().toStdString();
        const auto [time, entry] = ExchangeLogModel::splitLine(line);
        const QRect r = option.rect;
        const int w = timeColumnWidth();
        const QColor ink = ui::namedQColor("c.main");
        const QColor separator = ui::namedQColor("c.separator");
        p->save();
        p->setFont(font_);
        p->setPen(ink);
        p->drawText(QRect(r.left(), r.top(), w, r.height()), Qt::AlignCenter, q(time));
        p->fillRect(QRectF(r.left() + w, r.top(), kLine, r.height()), separator);
        // With a row 800 wide and a time column of 100, the entry starts at 105 and is 687 wide
        // (800 - 100 - 5 - 8).
        const QRect text(r.left() + w + kEntryLeft, r.top(),
                         r.width() - w - kEntryLeft - kEntryRight, r.height());
        const QString entryText = q(entry);
        QFont font = font_;
        // Goes down a point at a time until the wrapped text is no higher than the row. The
        // 10000-high rectangle leaves room for the text's full wrapped height, which is then
        // compared with the row's 46. If even the last size is too tall, the loop ends with that
        // size still set and the entry is drawn with it.
        for (double size = font_.pointSizeF(); size >= kSmallestEntryPoints; size -= 1) {
            font.setPointSizeF(size);
            const QRect need =
                QFontMetrics(font).boundingRect(QRect(0, 0, text.width(), 10000),
                                                Qt::TextWordWrap | Qt::TextWrapAnywhere, entryText);
            if (need.height() <= text.height()) break;
        }
        p->setFont(font);
        p->drawText(text,
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextWrapAnywhere,
                    entryText);
        // QRect's bottom() is top + height - 1, hence the + 1: a row at 0 with height 46 has
        // bottom() 45, and the line runs from 45.5 to 46.
        p->fillRect(QRectF(r.left(), r.bottom() + 1 - kLine, r.width(), kLine), separator);
        p->restore();
    }

private:
    QFont font_ = ui::qtFont(ui::Font::system(kEntryPoints));
};

// The row width that shows `lines` whole: an entry fits two lines of the smallest font.
int rowWidthShowingWhole(const std::vector<std::string>& lines) {
    const QFontMetricsF metrics(entryFont(kSmallestEntryPoints));
    double widest = 0;
    for (const std::string& line : lines) {
        const QString entry = q(ExchangeLogModel::splitLine(line).second);
        // Half the one-line width would do if the text broke exactly in the middle; the widest
        // character is added because a break can leave up to that much of the first line empty. An
        // entry 900 wide with a widest character of 12 needs 462, and with a time column of 100
        // the row needs 100 + 5 + 8 + 462 = 575.
        widest = std::max(widest, metrics.horizontalAdvance(entry) / 2 + metrics.maxWidth());
    }
    return timeColumnWidth() + kEntryLeft + kEntryRight + int(std::ceil(widest));
}

// Scrolls sideways over content two of its widths wide, or wider where the day's entries need
// it, and as high as itself.
class SidewaysScroll : public BaseScrollView {
public:
    using BaseScrollView::BaseScrollView;

    void setLeastContentWidth(int width) {
        leastContentWidth_ = width;
        fitContent();
    }
    // The header's entry title, which spans the rest of the first screen width whatever the
    // width of the content.
    void setEntryTitle(QWidget* title) {
        entryTitle_ = title;
        fitContent();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        BaseScrollView::resizeEvent(event);
        fitContent();
    }

private:
    // Runs after each change of its inputs: the viewport's size, the least width and the title.
    // With a viewport of 400 a least width of 575 gives content 800 wide, while 1200 gives 1200.
    // With a time column of 100 the title gets 299, the 1 being the header's line; the floor of 0
    // keeps a very narrow viewport from giving a negative width.
    void fitContent() {
        if (entryTitle_) {
            entryTitle_->setFixedWidth(std::max(0, viewport()->width() - timeColumnWidth() - 1));
        }
        if (widget()) {
            widget()->setFixedSize(std::max(2 * viewport()->width(), leastContentWidth_),
                                   viewport()->height());
        }
    }

    int leastContentWidth_ = 0;
    // A QPointer becomes null when the title is destroyed, so a later resize skips it.
    QPointer<QWidget> entryTitle_;
};

}  // namespace

class ExchangeLogVC::PickerDelegate : public PickerViewKeyboardBehaviorDelegate {
public:
    explicit PickerDelegate(ExchangeLogVC& screen) : screen_(screen) {}
    // Finds the day by its file's url, not by the keyboard's row number. Rows of another kind,
    // null days, days without a url and urls that the model does not list change nothing.
    void didSelectItem(PickerViewKeyboardBehavior&, const PickerRow& item) override {
        const auto* day = std::get_if<std::shared_ptr<ExchangeLogDateModel>>(&item);
        if (!day || !*day) return;
        const auto& days = screen_.model_.days();
        for (std::size_t i = 0; i < days.size(); ++i) {
            if ((*day)->url && days[i].url == *(*day)->url) return screen_.chooseDay(i);
        }
    }

private:
    ExchangeLogVC& screen_;
};

// The raw pointers are null until viewDidLoad fills them, and render takes a null list to mean
// that the screen is not built yet.
struct ExchangeLogVC::Views {
    NoSelectTextField* field = nullptr;
    QListView* list = nullptr;
    SidewaysScroll* scroll = nullptr;
    std::unique_ptr<LinesModel> lines;
    ExchangeLogDatePickerKeyboardView* keyboard = nullptr;
    std::shared_ptr<PickerViewKeyboardBehavior> behavior;
    std::shared_ptr<PickerDelegate> delegate;
    // A drag over the entries scrolls them: sideways the columns, along the list the rows.
    std::unique_ptr<ui::PanGesture> pan;
};

ExchangeLogVC::ExchangeLogVC(AppContext& context)
    : context_(context), model_(context.tradeLog()), views_(std::make_unique<Views>()) {}

ExchangeLogVC::~ExchangeLogVC() = default;

QWidget* ExchangeLogVC::dayField() const {
    return views_->field;
}

QListView* ExchangeLogVC::list() const {
    return views_->list;
}

void ExchangeLogVC::chooseDay(std::size_t index) {
    // The list and the field follow through the model's changed signal, so nothing is redrawn
    // here; an index out of range has no effect.
    model_.selectDay(index);
}

void ExchangeLogVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(std::string(ExchangeLogModel::kTitle));
    auto& v = *views_;

    auto* bar = new QWidget;
    ui::setBackground(bar, ui::DynamicColor::named("c.bill.top"));
    v.field = new NoSelectTextField;
    v.field->setObjectName(QStringLiteral("logDay"));
    auto* box = makeDayBox(v.field);
    ui::Row(bar, {.margins = {kSide, 0, kSide, 0}})
        .add(box, {.height = kDayBoxHeight, .stretch = 1, .alignment = Qt::AlignVCenter});

    auto* scroll = new SidewaysScroll;
    v.scroll = scroll;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sideways bar stays in sight: the entries run on past the screen's edge.
    ui::keepScrollBarsShown(scroll);
    auto* container = new QWidget;
    ui::setBackground(container, ui::DynamicColor::named("c.bg"));
    auto* header = new QWidget;
    ui::setBackground(header, ui::DynamicColor::named("c.bar"));
    auto headerTitle = [](std::string_view text) {
        auto* l = new QLabel(q(text));
        l->setFont(ui::qtFont(ui::Font::system(15)));
        l->setAlignment(Qt::AlignCenter);
        ui::setTextColor(l, ui::DynamicColor::named("c.main"));
        return l;
    };
    auto* line = new QWidget;
    ui::setBackground(line, ui::DynamicColor::named("c.separator"));
    auto headerRow = ui::Row(header);
    headerRow.add(headerTitle(ExchangeLogModel::kTimeTitle), {.width = timeColumnWidth()});
    headerRow.add(line, {.width = 1});
    // "交易信息" in the middle of the first screen width's entry column.
    auto* entryTitle = headerTitle(ExchangeLogModel::kEntryTitle);
    headerRow.add(entryTitle);
    headerRow.addStretch(1);
    scroll->setEntryTitle(entryTitle);

    v.lines = std::make_unique<LinesModel>(model_);
    v.list = new LogTable;
    v.list->setModel(v.lines.get());
    // A view owns neither its model nor its delegate: v.lines keeps the model alive, and the
    // delegate is made a child of the list so that it goes with it.
    v.list->setItemDelegate(new LineDelegate(v.list));
    // Lets the list measure one row instead of all of them; this holds only as long as sizeHint
    // returns the same size for each row.
    v.list->setUniformItemSizes(true);
    v.list->setFrameShape(QFrame::NoFrame);
    v.list->setSelectionMode(QAbstractItemView::NoSelection);
    // A click on an entry neither takes the focus nor scrolls to the entry: only a drag scrolls.
    v.list->setFocusPolicy(Qt::NoFocus);
    v.list->setAutoScroll(false);
    v.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui::setBackground(v.list, ui::DynamicColor::named("c.bg"));
    ui::setBackground(v.list->viewport(), ui::DynamicColor::named("c.bg"));
    auto containerColumn = ui::Column(container);
    containerColumn.add(header, {.height = kHeaderHeight});
    containerColumn.add(v.list, {.stretch = 1});
    scroll->setWidget(container);
    v.pan = ui::dragScrolls(scroll->viewport(), scroll, v.list);

    auto column = ui::Column(contentView());
    column.add(bar, {.height = kDayBarHeight});
    column.add(scroll, {.stretch = 1});

    changed_ = ui::connectWhileAlive(*this, model_.changed, [this] { render(); });
    model_.loadDays();

    // The day keyboard lists the days the model read.
    v.keyboard =
        ExchangeLogDatePickerKeyboardView::create(ui::safeAreaInsets().bottom, context_.clock());
    for (const auto& day : model_.days())
        v.keyboard->ds.push_back(std::make_shared<ExchangeLogDateModel>(day.components, day.url));
    v.keyboard->reloadData();
    v.behavior = KeyboardBehavior::make<PickerViewKeyboardBehavior>(v.field, v.keyboard);
    v.delegate = std::make_shared<PickerDelegate>(*this);
    v.behavior->delegate = v.delegate;
    // loadDays has already drawn through the signal; this second pass runs with the keyboard
    // attached to the field.
    render();
}

void ExchangeLogVC::render() {
    auto& v = *views_;
    if (!v.list) return;
    v.lines->reset();
    // Worked out again for the day shown, so after a day with long entries a shorter one narrows
    // the content again, down to two viewport widths.
    v.scroll->setLeastContentWidth(rowWidthShowingWhole(model_.lines()));
    const auto day = model_.currentDay();
    // With no log days the field is emptied, and the list, reset above, has no rows.
    if (!day) {
        v.field->setText(QString());
        return;
    }
    const auto& file = model_.days()[*day];
    // Kept as a named local so that left and right stay valid even if texts() returns a reference
    // into it.
    ExchangeLogDateModel texts(file.components, file.url);
    const auto& [left, right] = texts.texts(context_.clock().now());
    v.field->setText(QString::fromStdString(left + "  " + right));
    ui::resignFirstResponder(v.field);
}

}  // namespace fc::settings

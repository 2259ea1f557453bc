/*
 * Shows the trade-log days as a list and reports the tapped one. Three sequences run in parallel
 * by row number: ds holds the data, the item model supplies rows of the right height, and cells_
 * points to the widgets laid over them. reloadData rebuilds the last two from ds, while selectRow
 * looks the tapped row up in ds itself, so a changed ds needs a reload before the next tap. The
 * clock is held by reference and must outlive the keyboard.
 */
#include "keyboards/exchange_log_date_picker_keyboard.h"

#include <QtGui/qpainter.h>

#include "net/time_server.h"
#include "ui/dynamic_color.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

// The log-day keyboard's fixed colours: the same in both themes.
const QColor kLogBarColor(0xBA, 0xBF, 0xC0);
const QColor kLogTitleColor(0x41, 0x41, 0x41);
const QColor kLogCloseColor(0x20, 0x20, 0x20);
const QColor kLogListBackground(0xF6, 0xF6, 0xF6);
constexpr int kLogCloseImageSize = 24;
constexpr int kLogRightGap = 5;
constexpr int kLogRightWidth = 80;

// The close cross of the log-day keyboard's bar, drawn in the bar's own dark colour.
class LogDayCloseButton : public QAbstractButton {
public:
    explicit LogDayCloseButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("keyboard.close"));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QSize size(kLogCloseImageSize, kLogCloseImageSize);
        // Centred in whole pixels: a button 45 wide leaves 21, so the image starts at 10.
        painter.drawPixmap(
            QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
            ui::templatePixmap("i.kb.close", size, kLogCloseColor, devicePixelRatioF()));
    }
};

}  // namespace

ExchangeLogCellPickerCell::ExchangeLogCellPickerCell(QWidget* parent) : BaseTableViewCell(parent) {
    // Run from this constructor because a virtual call made in the base's constructor would not
    // reach this class's setupUI.
    runSetup();
}

void ExchangeLogCellPickerCell::setupUI() {
    // The list under the cell takes the taps.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setBackground(this, ui::DynamicColor(QColor(Qt::white)));
    setBottomLine(false, ui::DynamicColor::named("c.separator"));
    lblL_ = new QLabel(this);
    lblR_ = new QLabel(this);
    for (QLabel* label : {lblL_, lblR_}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::setTextColor(label, ui::DynamicColor(QColor(Qt::black)));
    }
}

void ExchangeLogCellPickerCell::setCellInfo(std::shared_ptr<ExchangeLogDateModel> info,
                                            TimePoint now) {
    cellInfo_ = std::move(info);
    if (cellInfo_) {
        const auto& [left, right] = cellInfo_->texts(now);
        lblL_->setText(QString::fromStdString(left));
        lblR_->setText(QString::fromStdString(right));
    } else {
        lblL_->clear();
        lblR_->clear();
    }
    // New texts have new widths although the cell's size is unchanged, so the layout is run by
    // hand. The null event tells resizeEvent to skip the base class.
    resizeEvent(nullptr);
}

void ExchangeLogCellPickerCell::resizeEvent(QResizeEvent* event) {
    if (event != nullptr) BaseTableViewCell::resizeEvent(event);
    // In a cell 320 wide the centre is 160. A left text of 70 spans 90 to 160, so it ends at the
    // centre whatever its length; the right label spans 165 to 245, with its text set against 245.
    const int centre = width() / 2;
    const QSize l = lblL_->sizeHint();
    lblL_->setGeometry(centre - l.width(), (height() - l.height()) / 2, l.width(), l.height());
    const QSize r = lblR_->sizeHint();
    lblR_->setGeometry(centre + kLogRightGap, (height() - r.height()) / 2, kLogRightWidth,
                       r.height());
}

ExchangeLogDatePickerKeyboardView::ExchangeLogDatePickerKeyboardView(const TimeServer& clock)
    : clock_(clock) {
    ui::setBackground(topView(), ui::DynamicColor(kLogBarColor));
    // Only hidden: resizeEvent still reads its geometry to place the cross.
    closeButton()->hide();
    close_ = new LogDayCloseButton(topView());
    QObject::connect(close_, &QAbstractButton::clicked, this, [this] { closeAction(); });
    title_ = makeTitleLabel(QStringLiteral("请选择日期"));
    title_->setFont(ui::qtFont(ui::Font::system(15)));
    ui::setTextColor(title_, ui::DynamicColor(kLogTitleColor));

    content_ = new QWidget(keyContainer());
    tableView_ = new QListView(content_);
    tableView_->setObjectName(QStringLiteral("logDays"));
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tapping or scrolling the list leaves the focus in the field being edited.
    tableView_->setFocusPolicy(Qt::NoFocus);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Holds because reloadData gives the rows one common size hint; rows of differing heights
    // would break it.
    tableView_->setUniformItemSizes(true);
    ui::setBackground(tableView_->viewport(), ui::DynamicColor(kLogListBackground));
    model_ = new QStandardItemModel(tableView_);
    tableView_->setModel(model_);
    QObject::connect(tableView_, &QAbstractItemView::clicked, this,
                     [this](const QModelIndex& index) { selectRow(index.row()); });
}

ExchangeLogDatePickerKeyboardView* ExchangeLogDatePickerKeyboardView::create(
    double safeBottom, const TimeServer& clock) {
    auto* keyboard = new ExchangeLogDatePickerKeyboardView(clock);
    // On a screen 400 wide the keyboard without the inset is 400 × 0.55 = 220, and the list gets
    // what the top bar leaves of that.
    keyboard->setKeyAreaHeight(screenWidth() * heightRatio - keyboardTopBarHeight, safeBottom);
    return keyboard;
}

void ExchangeLogDatePickerKeyboardView::reloadData() {
    // The view owns the cells and discards them when the model is reset, so the pointers in cells_
    // are dropped along with them. Pointers taken from cells() earlier must not be used after
    // this.
    model_->clear();
    cells_.clear();
    for (std::size_t r = 0; r < ds.size(); ++r) {
        auto* item = new QStandardItem;
        item->setSizeHint(QSize(1, rowHeight));
        // Enabled but neither selectable nor editable: a row reacts to taps and keeps no state.
        item->setFlags(Qt::ItemIsEnabled);
        model_->appendRow(item);
        auto* cell = new ExchangeLogCellPickerCell;
        cell->setCellInfo(ds[r], clock_.now());
        // The row has to be in the model already, since an index widget needs a valid index. The
        // view takes ownership of the cell.
        tableView_->setIndexWidget(model_->index(static_cast<int>(r), 0), cell);
        cells_.push_back(cell);
    }
}

void ExchangeLogDatePickerKeyboardView::selectRow(int row) {
    // The row comes from the list as last loaded, and ds may have shrunk since; such a tap is
    // ignored.
    if (row < 0 || static_cast<std::size_t>(row) >= ds.size()) return;
    if (auto d = delegate()) d->keyboardViewSelectRow(*this, ds[static_cast<std::size_t>(row)]);
}

void ExchangeLogDatePickerKeyboardView::resizeEvent(QResizeEvent* event) {
    KeyboardView::resizeEvent(event);
    close_->setGeometry(closeButton()->geometry());
    content_->setGeometry(keyContainer()->rect());
    tableView_->setGeometry(content_->rect());
}

}  // namespace fc

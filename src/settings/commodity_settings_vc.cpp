/*
 * Builds the settings screen for one kind: exchanges on the left, the selected exchange's
 * commodities on the right under a header bar. viewDidLoad makes the fixed parts once;
 * reloadCommodities replaces the whole right-hand page, at first load and after each change of
 * exchange. The number fields report focus changes: gaining focus binds a number keyboard, losing
 * it sends the text to the model's commit() and shows what comes back. The closures in the fields
 * point into the rows held by Views, so a field must lose its focus before its row is destroyed.
 */
#include "settings/commodity_settings_vc.h"

#include <QtGui/qevent.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qscrollarea.h>

#include <cmath>
#include <vector>

#include "base/app_events.h"
#include "base/decimal.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/text_fields.h"
#include "settings/setting_rows.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::settings {

namespace {

constexpr int kFieldHeight = 35;
constexpr int kCellInset = 8;
constexpr int kCheckSide = 35;
constexpr int kCheckImage = 22;
constexpr int kMinOverPriceField = 81;  // 80.5, whole points

// A number field that tells its row when editing begins and ends.
class CommodityTextField : public NoSelectTextField {
public:
    std::function<void()> onBegin;
    std::function<void()> onEnd;

protected:
    // Its keyboard is made when editing first begins, so a tap gives it the focus itself.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && !hasFocus()) setFocus(Qt::MouseFocusReason);
        NoSelectTextField::mousePressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        // Runs before the base class so that on the first focus the keyboard is already bound when
        // the base handles the event.
        if (onBegin) onBegin();
        NoSelectTextField::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        NoSelectTextField::focusOutEvent(event);
        if (onEnd) onEnd();
    }
};

QLabel* cellLabel(const QString& text, Qt::Alignment alignment) {
    auto* label = new QLabel(text);
    label->setAlignment(alignment | Qt::AlignVCenter);
    // Lets the layout shrink a label below its text width, so a long name cannot widen its column
    // and the stretch shares hold from row to row.
    label->setMinimumWidth(1);
    ui::setTextColor(label, ui::DynamicColor::named("c.main"));
    return label;
}

// The number field of `field`, by the name the screen binds it with.
const char* commodityFieldName(CommodityField field) {
    switch (field) {
        case CommodityField::handNumber:
            return "handNumber";
        case CommodityField::overPrice:
            return "overPrice";
        case CommodityField::stopLoss:
            return "stopLoss";
        case CommodityField::takeProfit:
            return "takeProfit";
    }
    return "";
}

}  // namespace

// The widgets belong to their Qt parents, so they are held by QPointer, which turns null when its
// widget is deleted.
struct CommoditySettingsVC::Views {
    struct Field {
        QPointer<CommodityTextField> field;
        Keypad<NumberKeybaoad, NumberKeyboardBehavior> keys;
    };
    struct CommodityRow {
        std::shared_ptr<CommoditySetting> setting;
        QPointer<QWidget> cell;
        Field first;   // lots, over-price ticks or stop-loss points
        Field second;  // take-profit points
        QPointer<QPushButton> check;
    };

    QPointer<QScrollArea> leftTable;
    QPointer<QScrollArea> rightTable;
    QPointer<QWidget> header;
    std::vector<QPointer<TapCell>> exchangeCells;
    // Held by unique_ptr so that a row keeps its address while the vector grows: the closures of
    // its fields keep pointers to `first` and `second`.
    std::vector<std::unique_ptr<CommodityRow>> rows;
    std::vector<Connection> keyboard;
};

CommoditySettingsVC::CommoditySettingsVC(AppContext& context, CommoditySettingKind kind)
    : context_(context), model_(context.db(), kind), views_(std::make_unique<Views>()) {}

// Defined here because unique_ptr can destroy Views only where the type is complete.
CommoditySettingsVC::~CommoditySettingsVC() = default;

std::shared_ptr<CommoditySettingsVC> makeCommoditySettingsVC(AppContext& context,
                                                             CommoditySettingKind kind) {
    // viewDidLoad calls weak_from_this, which yields a usable pointer only for an object held by a
    // shared_ptr.
    return ui::Screen::make<CommoditySettingsVC>(context, kind);
}

// The order matters at the end: renderExchanges needs the exchange cells, and reloadCommodities
// puts its page into rightTable.
void CommoditySettingsVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(std::string(CommoditySettingsModel::title(model_.kind())));
    auto& v = *views_;

    // The exchanges.
    auto* left = new QWidget;
    auto* leftPage = new QWidget;
    auto leftColumn = ui::Column(leftPage);
    // The cells' closures hold the screen weakly. A shared_ptr inside a view that the screen
    // itself keeps would form a cycle, and the screen would never be freed.
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    for (std::size_t i = 0; i < model_.exchanges().size(); ++i) {
        auto* c = makeView<TapCell>();
        c->setBottomLine(false, ui::DynamicColor::named("c.separator"));
        auto* label = cellLabel(qtext(model_.exchanges()[i]->exchangeName), Qt::AlignHCenter);
        label->setWordWrap(true);
        label->setFont(ui::qtFont(ui::Font::system(15)));
        ui::Column(c, {.margins = {2, 0, 2, 0}}).add(label, {.stretch = 1});
        c->onSelect = [weak, i] {
            if (auto s = std::static_pointer_cast<CommoditySettingsVC>(weak.lock()))
                s->selectExchange(i);
        };
        leftColumn.add(c, {.height = leftRowHeight});
        v.exchangeCells.emplace_back(c);
    }
    leftColumn.addStretch();
    v.leftTable = makeScrolledList(left, leftPage, ui::DynamicColor::named("c.bg.left"));
    v.leftTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The header bar and the commodities.
    auto* right = new QWidget;
    ui::setBackground(right, ui::DynamicColor::named("c.bg.right"));
    auto rightColumn = ui::Column(right);
    auto* header = new QWidget;
    ui::setBackground(header, ui::DynamicColor::named("c.bar"));
    const auto titles = CommoditySettingsModel::columnTitles(model_.kind());
    auto headerRow = ui::Row(header);
    auto headerLabel = [](std::string_view text, Qt::Alignment alignment) {
        auto* label = cellLabel(qtext(text), alignment);
        label->setFont(ui::qtFont(ui::Font::system(14)));
        return label;
    };
    // The stretch shares repeat those of the rows in reloadCommodities, 25/15/60 for lots and
    // 28/22/22/28 for stop-loss, to keep titles above their columns; change both together.
    switch (model_.kind()) {
        case CommoditySettingKind::handNumber:
            headerRow.addSpacing(kCellInset);
            headerRow.add(headerLabel(titles[0], Qt::AlignHCenter), {.stretch = 25});
            headerRow.addStretch(15);
            headerRow.add(headerLabel(titles[1], Qt::AlignHCenter), {.stretch = 60});
            break;
        case CommoditySettingKind::overPrice:
            headerRow.addSpacing(15);
            headerRow.add(headerLabel(titles[0], Qt::AlignLeft), {.stretch = 1});
            headerRow.add(headerLabel(titles[1], Qt::AlignHCenter), {.stretch = 1});
            headerRow.add(headerLabel(titles[2], Qt::AlignRight), {.stretch = 1});
            headerRow.addSpacing(15);
            break;
        case CommoditySettingKind::stopLossPoints:
            headerRow.add(headerLabel(titles[0], Qt::AlignLeft), {.stretch = 28});
            headerRow.add(headerLabel(titles[1], Qt::AlignHCenter), {.stretch = 22});
            headerRow.add(headerLabel(titles[2], Qt::AlignHCenter), {.stretch = 22});
            headerRow.add(headerLabel(titles[3], Qt::AlignHCenter), {.stretch = 28});
            break;
    }
    rightColumn.add(header, {.height = headerHeight});
    v.header = header;
    auto* tableArea = new QWidget;
    rightColumn.add(tableArea, {.stretch = 1});
    v.rightTable = makeScrolledList(tableArea, new QWidget, ui::DynamicColor::named("c.bg.right"));

    auto row = ui::Row(contentView());
    row.add(left, {.width = static_cast<int>(std::lround(leftTableWidth))});
    row.add(right, {.stretch = 1});

    // The tables keep their last rows above the keyboard.
    v.keyboard.push_back(ui::connectWhileAlive(
        *this, context_.events().keyboardWillShow,
        [this](double height) { setBottomInset(static_cast<int>(std::lround(height))); }));
    // With the keyboard gone the margin falls back to the bottom safe-area inset, not to 0, so the
    // last rows can still scroll clear of it.
    v.keyboard.push_back(ui::connectWhileAlive(*this, context_.events().keyboardWillHide, [this] {
        setBottomInset(static_cast<int>(std::lround(ui::safeAreaInsets().bottom)));
    }));

    renderExchanges();
    reloadCommodities();
}

// Sets the bottom margin of both pages and leaves their other margins as they were. A table that
// is gone or holds no page is passed over.
void CommoditySettingsVC::setBottomInset(int inset) {
    for (QScrollArea* table : {views_->leftTable.data(), views_->rightTable.data()}) {
        if (!table || !table->widget()) continue;
        QMargins margins = table->widget()->contentsMargins();
        margins.setBottom(inset);
        table->widget()->setContentsMargins(margins);
    }
}

// Colours all the cells, not just the new one, so the cell selected before goes back to the list's
// own colour.
void CommoditySettingsVC::renderExchanges() {
    for (std::size_t i = 0; i < views_->exchangeCells.size(); ++i) {
        auto* c = views_->exchangeCells[i].data();
        if (!c) continue;
        c->setColors(i == model_.currentSection() ? ui::DynamicColor::named("c.light")
                                                  : ui::DynamicColor::named("c.bg.left"),
                     ui::DynamicColor::named("c.light"));
    }
}

void CommoditySettingsVC::selectExchange(std::size_t index) {
    // False for the exchange already selected, so a second tap on it does not rebuild the rows.
    if (!model_.selectExchange(index)) return;
    renderExchanges();
    reloadCommodities();
}

void CommoditySettingsVC::reloadCommodities() {
    auto& v = *views_;
    // A field being edited commits before its row goes.
    if (QWidget* focused = QApplication::focusWidget();
        focused && v.rightTable && v.rightTable->isAncestorOf(focused)) {
        // clearFocus runs focusOutEvent and with it onEnd, which reads the row's Field. It must
        // come before rows.clear(), which frees that Field. After a change of exchange the model
        // already points at the new one, but onEnd holds its own setting, so the text still goes
        // to the commodity it was typed for.
        focused->clearFocus();
    }
    // The old widgets outlive their rows until setWidget at the end deletes the page they sit on.
    v.rows.clear();
    auto* page = new QWidget;
    auto column = ui::Column(page);
    const auto kind = model_.kind();
    for (const auto& setting : model_.items()) {
        auto r = std::make_unique<Views::CommodityRow>();
        r->setting = setting;
        auto* c = new QWidget;
        auto line = ui::Row(c, {.margins = {kCellInset, 0, kCellInset, 0}});
        auto* name =
            cellLabel(qtext(setting->commodityName.value_or(std::string())),
                      kind == CommoditySettingKind::handNumber ? Qt::AlignHCenter : Qt::AlignLeft);
        // Makes the field for `slot` and ties it to its commodity. The slot must live as long as
        // the field can gain or lose focus, since both closures reach the field, and onBegin its
        // keyboard, through it.
        auto makeField = [this, setting](Views::Field& slot, CommodityField which) {
            auto* field = new CommodityTextField;
            field->setFrame(false);
            field->setAlignment(Qt::AlignCenter);
            ui::setTextColor(field, ui::DynamicColor::named("c.main"));
            field->setTheme_borderColor(ui::DynamicColor::named("c.bd.normal"));
            field->setLayerBorderWidth(1);
            field->setLayerCornerRadius(2);
            field->setText(qtext(CommoditySettingsModel::fieldText(*setting, which)));
            slot.field = field;
            Views::Field* target = &slot;
            field->onBegin = [this, target, setting, which] {
                auto* f = target->field.data();
                if (!f) return;
                // One keyboard per field, made on the first focus and kept for later ones, so a
                // long list costs no keyboards for fields that are not touched.
                if (!target->keys) {
                    auto* keyboard = NumberKeybaoad::create(ui::safeAreaInsets().bottom);
                    keyboard->setMinimumChange(Decimal::fromInt(1));
                    keyboard->topLabel0()->show();
                    keyboard->topLabel1()->hide();
                    keyboard->topLabel2()->hide();
                    target->keys = bindKeypad<NumberKeyboardBehavior>(
                        f, keyboard,
                        {commodityFieldName(which), CommoditySettingsModel::rule(which),
                         [this](const std::string& message) {
                             context_.toasts().toast(message, ui::ToastPosition::center, 2.0);
                         }});
                }
                // Lots have an empty prompt; the other two kinds show the tick size here.
                target->keys.keyboard->topLabel0()->setText(qtext(model_.prompt(*setting)));
                f->setTheme_borderColor(ui::DynamicColor::named("c.bd.editing"));
                moveCursorToEnd(f);
            };
            field->onEnd = [this, target, setting, which] {
                auto* f = target->field.data();
                if (!f) return;
                f->setTheme_borderColor(ui::DynamicColor::named("c.bd.normal"));
                // A refused "0" for lots brings the kept number back along with a message; an
                // emptied stop-loss field comes back as "0".
                const auto commit = model_.commit(*setting, which, f->text().toStdString());
                // Skipped when the text is already right, because setText would clear the undo
                // history and move the cursor.
                if (qtext(commit.shown) != f->text()) f->setText(qtext(commit.shown));
                if (commit.message) {
                    context_.toasts().toast(*commit.message, ui::ToastPosition::center, 2.0);
                }
            };
            return field;
        };
        switch (kind) {
            case CommoditySettingKind::handNumber: {
                line.add(name, {.stretch = 25});
                line.addStretch(15);
                // The box takes the 60 share, while the stretches on both sides keep the field 105
                // wide in its middle.
                auto* box = new QWidget;
                auto boxRow = ui::Row(box);
                boxRow.addStretch();
                boxRow.add(makeField(r->first, CommodityField::handNumber),
                           {.width = 105, .height = kFieldHeight});
                boxRow.addStretch();
                line.add(box, {.stretch = 60});
                break;
            }
            case CommoditySettingKind::overPrice: {
                name->setFont(ui::qtFont(ui::Font::system(16)));
                line.add(name, {.stretch = 33});
                line.add(cellLabel(qtext(setting->ticksize), Qt::AlignHCenter), {.stretch = 37});
                auto* field = makeField(r->first, CommodityField::overPrice);
                // On a row 260 wide, 16 go to the insets and 30% of the remaining 244 is 73, so
                // the minimum of 81 takes over.
                field->setMinimumWidth(kMinOverPriceField);
                line.add(field, {.height = kFieldHeight, .stretch = 30});
                break;
            }
            case CommoditySettingKind::stopLossPoints: {
                line.add(name, {.stretch = 28});
                line.add(makeField(r->first, CommodityField::stopLoss),
                         {.height = kFieldHeight, .stretch = 22});
                // This is the one kind that fills `second`; in the others its field stays null.
                line.add(makeField(r->second, CommodityField::takeProfit),
                         {.height = kFieldHeight, .stretch = 22});
                auto* box = new QWidget;
                auto boxRow = ui::Row(box);
                auto* check = new QPushButton;
                check->setFlat(true);
                check->setCheckable(true);
                check->setChecked(setting->isApply);
                QIcon icon;
                const QSize side(kCheckImage, kCheckImage);
                icon.addPixmap(ui::namedPixmap("i.btn.check0", side, 2), QIcon::Normal, QIcon::Off);
                icon.addPixmap(ui::namedPixmap("i.btn.check1", side, 2), QIcon::Normal, QIcon::On);
                check->setIcon(icon);
                check->setIconSize(side);
                // clicked comes from a tap, not from setChecked, so setting the initial state
                // stores nothing. The bool is ignored: button and isApply start equal and turn
                // over together. With `check` as the context, the connection ends with the button.
                QObject::connect(check, &QPushButton::clicked, check,
                                 [this, setting](bool) { model_.toggleApply(*setting); });
                boxRow.addStretch();
                boxRow.add(check, {.width = kCheckSide, .height = kCheckSide});
                boxRow.addStretch();
                line.add(box, {.stretch = 28});
                r->check = check;
                break;
            }
        }
        auto* cellWithLine = makeView<BaseTableViewCell>();
        ui::setBackground(cellWithLine, ui::DynamicColor(QColor(Qt::transparent)));
        ui::Column(cellWithLine).add(c, {.stretch = 1});
        cellWithLine->setBottomLine(false, ui::DynamicColor::named("c.nav"));
        column.add(cellWithLine, {.height = rightRowHeight});
        r->cell = cellWithLine;
        v.rows.push_back(std::move(r));
    }
    // Takes the spare height, so that a short list stays at the top with rows of rightRowHeight.
    column.addStretch();
    // A new page has none of the margin that setBottomInset gave the one before, so the resting
    // inset is set here.
    page->setContentsMargins(0, 0, 0, static_cast<int>(std::lround(ui::safeAreaInsets().bottom)));
    v.rightTable->setWidget(page);
}

QWidget* CommoditySettingsVC::exchangeCell(std::size_t index) const {
    return index < views_->exchangeCells.size() ? views_->exchangeCells[index].data() : nullptr;
}

std::size_t CommoditySettingsVC::commodityRowCount() const {
    return views_->rows.size();
}

QLineEdit* CommoditySettingsVC::field(std::size_t row, CommodityField which) const {
    if (row >= views_->rows.size()) return nullptr;
    const auto& r = *views_->rows[row];
    // A field other than takeProfit gives the row's first one, whatever the screen's kind;
    // takeProfit is null outside the stop-loss screen.
    return which == CommodityField::takeProfit ? r.second.field.data() : r.first.field.data();
}

QAbstractButton* CommoditySettingsVC::applyButton(std::size_t row) const {
    // Null on screens without an apply button as well as past the last row.
    return row < views_->rows.size() ? views_->rows[row]->check.data() : nullptr;
}

QWidget* CommoditySettingsVC::headerBar() const {
    return views_->header;
}

}  // namespace fc::settings

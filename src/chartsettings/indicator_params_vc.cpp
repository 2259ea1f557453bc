/*
 * Builds the two-sided parameter editor: a list of indicators at the left and a pane of input rows
 * with two buttons at the right. Tapping an indicator moves the model's selection and rebuilds the
 * pane from the selected indicator. The buttons send the rows' texts to the model or refill the
 * rows from its defaults, and the outcome is shown as a toast. Keyboard events change the pane's
 * bottom margin so an edited row can scroll clear of the keyboard. The row widgets belong to the
 * pane's content and are replaced together with it.
 */
#include "chartsettings/indicator_params_vc.h"

#include <QtCore/qpointer.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>

#include <cmath>

#include "base/app_events.h"
#include "chartsettings/setting_views.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/text_fields.h"
#include "model/indicator_type.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/hairline.h"
#include "ui/input_view.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::chartsettings {
namespace {

constexpr int kListMaxWidth = 130;
constexpr double kListShare = 0.32;
constexpr int kPaneMargin = 16;
constexpr int kPaneSpacing = 10;
// The room kept between an edited row and the keyboard.
constexpr int kKeyboardGap = 55;

// One parameter: its label at the left, its number typed over the whole row.
class IndicatorParameterInputView : public BaseView {
public:
    // Builds the row and binds its number keypad. The key rule comes from the item's range, so it
    // must be renewed whenever the item changes; setValue does that.
    IndicatorParameterInputView(const IndicatorParamItem& item, double safeBottom) : item_(item) {
        setTheme_borderColor(ui::DynamicColor::named("c.nav.line"));
        setLayerBorderWidth(1);
        lblTitle = makeLabel(qtext(item.name), 17, "c.secondary", Qt::AlignLeft | Qt::AlignVCenter);
        tfValue = new NoSelectTextField;
        tfValue->setObjectName(qtext("param:" + item.name));
        tfValue->setFrame(false);
        tfValue->setFont(ui::qtFont(ui::Font::system(18)));
        tfValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tfValue->setPadding({0, 8, 0, 8});
        ui::setBackground(tfValue, ui::DynamicColor(QColor(Qt::transparent)));
        ui::setTextColor(tfValue, ui::DynamicColor::named("c.main"));
        tfValue->setOwner(this);
        // The keypad is not bound yet, so this call sets the texts and skips the rule; bindKeypad
        // receives the rule below.
        setValue(item);
        ui::Row(this).add(tfValue, {.stretch = 1});
        // The label stays out of the layout, which gives the field the full width. It is raised to
        // be drawn over the field, and resizeEvent places it.
        lblTitle->setParent(this);
        lblTitle->raise();

        auto* keyboard = NumberKeybaoad::create(safeBottom);
        // The parameters of the list, one kind of field.
        keys = bindKeypad<NumberKeyboardBehavior>(
            tfValue, keyboard,
            {"param", IndicatorParamsModel::rule(item), [this](const std::string& m) {
                 // `tell` is looked up when a key is refused, so the owner can set it after the
                 // row has been built.
                 if (tell) tell(m);
             }});
        tfValue->installEventFilter(this);
    }

    // Shows another item in the same row: name, number and key rule change together, and showRange
    // reads the new range at the next focus.
    void setValue(const IndicatorParamItem& item) {
        item_ = item;
        lblTitle->setText(qtext(item.name));
        setFieldText(tfValue, QString::number(item.value));
        if (keys.behavior) keys.behavior->setNumberRule(IndicatorParamsModel::rule(item));
    }
    // Tells why a typed key was refused.
    std::function<void(const std::string&)> tell;
    // The text as typed, unchecked. None stands for a field without text, which the model refuses
    // as invalid on saving.
    std::optional<std::string> text() const {
        auto t = fieldText(tfValue);
        if (!t) return std::nullopt;
        return t->toStdString();
    }
    bool isEditing() const { return tfValue->hasFocus(); }

    QLabel* lblTitle = nullptr;
    NoSelectTextField* tfValue = nullptr;
    Keypad<NumberKeybaoad, NumberKeyboardBehavior> keys;

protected:
    void resizeEvent(QResizeEvent* event) override {
        BaseView::resizeEvent(event);
        // The name takes the left half; the number is right-aligned in the field beneath it.
        lblTitle->setGeometry(2, 0, width() / 2, height());
    }
    // Watches the field's focus to mark the edited row by its border and to prepare the keyboard's
    // title. It returns false so that the field still handles the event itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == tfValue && event->type() == QEvent::FocusIn) {
            showRange();
            setTheme_borderColor(ui::DynamicColor::named("c.light"));
            moveCursorToEnd(tfValue);
        } else if (watched == tfValue && event->type() == QEvent::FocusOut) {
            setTheme_borderColor(ui::DynamicColor::named("c.nav.line"));
        }
        return false;
    }

private:
    // The keyboard's title line: the row's valid range.
    void showRange() {
        if (!keys) return;
        // The range takes the title line alone, so the other two labels are hidden.
        keys.keyboard->topLabel1()->hide();
        keys.keyboard->topLabel2()->hide();
        keys.keyboard->topLabel0()->setText(qtext(IndicatorParamsModel::rangeTitle(item_)));
    }

    IndicatorParamItem item_;
};

// A row of the indicator list.
class IndicatorRowCell : public TapCell {
public:
    explicit IndicatorRowCell(const QString& title) {
        setObjectName(QStringLiteral("indicator:") + title);
        auto* label = makeLabel(title, 17, "c.main");
        ui::Column(this).add(label, {.stretch = 1});
        // The line is placed by hand in resizeEvent because it lies on the cell's edge, outside
        // the layout.
        line = new ui::Hairline(this);
        line->setColor(ui::DynamicColor::named("c.separator"));
        // Gives the cell its resting background; selectRow marks the chosen one later.
        setSelected(false);
    }
    void setSelected(bool selected) {
        ui::setBackground(this, selected ? std::optional(ui::DynamicColor::named("c.light"))
                                         : std::optional(ui::DynamicColor::named("c.left.header")));
    }
    ui::Hairline* line = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        TapCell::resizeEvent(event);
        // One point high at the bottom edge: in a cell 54 high it lies at y = 53.
        line->setGeometry(0, height() - 1, width(), 1);
    }
};

TapCell* paneButton(const char* title) {
    auto* button = new TapCell;
    ui::setBackground(button, ui::DynamicColor::named("c.left.header"));
    ui::Column(button).add(makeLabel(QString::fromUtf8(title), 18, "c.main"), {.stretch = 1});
    return button;
}

}  // namespace

// The widgets the screen has to reach after building them. Qt's parents own them; the guarded
// pointers turn null when their widget is destroyed, the plain ones in the vectors do not.
// `inputs` must therefore be refilled whenever the pane's content is replaced.
struct IndicatorParamsVC::Views {
    QPointer<QWidget> list;
    // Row i belongs to indicator i of the model.
    std::vector<IndicatorRowCell*> rows;
    QPointer<QScrollArea> pane;
    QPointer<QWidget> paneContent;
    std::vector<IndicatorParameterInputView*> inputs;
};

IndicatorParamsVC::IndicatorParamsVC(AppContext& context)
    : context_(context),
      model_(context.db(), context.chartSettingEvents()),
      views_(std::make_unique<Views>()) {}

// Defined here because destroying the unique_ptr needs the complete Views type.
IndicatorParamsVC::~IndicatorParamsVC() = default;

void IndicatorParamsVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    ui::setBackground(view(), ui::DynamicColor::named("c.bg.table"));
    setupNavView("指标参数修改");
    auto& v = *views_;

    auto* listScroll = new BaseScrollView;
    listScroll->setWidgetResizable(true);
    listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(listScroll->viewport(), ui::DynamicColor::named("c.left.header"));
    v.list = new QWidget;
    auto listColumn = ui::Column(v.list);
    const auto& indicators = model_.indicators();
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        auto* cell = new IndicatorRowCell(qtext(std::string(title(indicators[i].type))));
        listColumn.add(cell, {.height = kRowHeight});
        // The captured index is the model's row number as well, since the cells are created in the
        // order of indicators().
        QObject::connect(cell, &QPushButton::clicked, [this, i] { selectRow(i); });
        v.rows.push_back(cell);
    }
    listColumn.addStretch();
    listScroll->setWidget(v.list);

    v.pane = new BaseScrollView;
    v.pane->setWidgetResizable(true);
    v.pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(v.pane->viewport(), ui::DynamicColor::named("c.bg.table"));

    // The list takes a third of the width, at most 130 points.
    const QWidget* top = view()->window();
    // Before the view sits in a wider window, its window is the view itself and its width says
    // nothing yet, so 375 stands in.
    const int width = top && top != view() && top->width() > 0 ? top->width() : 375;
    // A width of 375 gives 120; at 410 the share is 131.2, rounded to 131, and the limit makes it
    // 130.
    const int listWidth =
        std::min(kListMaxWidth, static_cast<int>(std::lround(width * kListShare)));
    auto row = ui::Row(contentView());
    row.add(listScroll, {.width = listWidth});
    row.add(v.pane, {.stretch = 1});

    auto& events = context_.events();
    connections_.push_back(ui::connectWhileAlive(
        *this, events.keyboardWillShow, [this](double height) { keyboardWillShow(height); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, events.keyboardWillHide, [this] { keyboardWillHide(); }));

    // Comes last because selecting a row needs the list cells and the pane to exist. With no
    // indicators the pane stays empty.
    if (!indicators.empty()) selectRow(0);
}

void IndicatorParamsVC::selectRow(std::size_t row) {
    // Read before select, which overwrites it; it is needed to unmark the old row.
    const auto previous = model_.selected();
    // A tap on the selected row stops here, so the pane is not rebuilt and the numbers being typed
    // stay.
    if (!model_.select(row)) return;
    auto& v = *views_;
    if (previous && *previous < v.rows.size()) v.rows[*previous]->setSelected(false);
    // select has accepted the row, so it is below the number of indicators, and there is one cell
    // for each.
    v.rows[row]->setSelected(true);
    showParams();
    // The keyboard goes.
    if (auto* focused = QApplication::focusWidget();
        focused && v.paneContent && v.paneContent->isAncestorOf(focused)) {
        ui::resignFirstResponder(focused);
    }
}

// Replaces the whole pane with rows for the selected indicator. Texts typed but not saved go with
// the old rows.
void IndicatorParamsVC::showParams() {
    auto& v = *views_;
    const IndicatorModel* model = model_.selectedModel();
    if (!model) return;
    // The focus is given up while the focused field still exists; setWidget further down deletes
    // it with the old content.
    if (auto* focused = QApplication::focusWidget();
        focused && v.paneContent && v.paneContent->isAncestorOf(focused)) {
        ui::resignFirstResponder(focused);
    }
    // These pointers are about to dangle, so they are dropped before the old content goes.
    v.inputs.clear();
    auto* content = new QWidget;
    // Ten points under the last button too: the pane needs 54 n + 128 points for n rows.
    auto column =
        ui::Column(content, {.margins = {kPaneMargin, kPaneSpacing, kPaneMargin, kPaneSpacing},
                             .spacing = kPaneSpacing});
    const double safeBottom = ui::safeAreaInsets().bottom;
    for (const auto& item : model->params) {
        auto* input = new IndicatorParameterInputView(item, safeBottom);
        input->tell = [this](const std::string& message) {
            showMessage(IndicatorParamsModel::Message{message, false});
        };
        column.add(input, {.height = kInputHeight});
        v.inputs.push_back(input);
    }
    // Adds to the usual spacing, so the save button stands 20 points below the last row. Three
    // rows need 54 * 3 + 128 = 290 points in all.
    column.addSpacing(kPaneSpacing);
    auto* save = paneButton("保存参数");
    auto* reset = paneButton("恢复默认");
    column.add(save, {.height = kInputHeight});
    column.add(reset, {.height = kInputHeight});
    column.addStretch();
    // The buttons belong to the content, so these connections end when the pane is next replaced.
    QObject::connect(save, &QPushButton::clicked, [this] { saveParams(); });
    QObject::connect(reset, &QPushButton::clicked, [this] { resetParams(); });
    v.pane->setWidget(content);  // the earlier pane goes
    v.paneContent = content;
}

// Sends the texts in row order, which is how the model matches them to parameters. The keyboard
// goes after a refusal as well as after a success; without a selection nothing happens.
void IndicatorParamsVC::saveParams() {
    auto& v = *views_;
    std::vector<std::optional<std::string>> texts;
    for (auto* input : v.inputs) texts.push_back(input->text());
    auto message = model_.save(texts);
    if (!message) return;
    showMessage(*message);
    if (auto* focused = QApplication::focusWidget();
        focused && v.paneContent && v.paneContent->isAncestorOf(focused)) {
        ui::resignFirstResponder(focused);
    }
}

// Lets the model take its defaults, then copies them into the existing rows without rebuilding the
// pane. Success shows no toast, since the changed numbers are visible.
void IndicatorParamsVC::resetParams() {
    auto& v = *views_;
    std::optional<IndicatorParamsModel::Message> failure;
    if (model_.reset(failure)) {
        if (const IndicatorModel* model = model_.selectedModel()) {
            // Runs after a failed write too, because the model holds the defaults by then.
            for (std::size_t i = 0; i < model->params.size() && i < v.inputs.size(); ++i) {
                v.inputs[i]->setValue(model->params[i]);
            }
        }
        if (failure) showMessage(*failure);
    }
    if (auto* focused = QApplication::focusWidget();
        focused && v.paneContent && v.paneContent->isAncestorOf(focused)) {
        ui::resignFirstResponder(focused);
    }
}

// Refused keys, invalid rows and the outcome of a save all come through here; the flag chooses the
// icon.
void IndicatorParamsVC::showMessage(const IndicatorParamsModel::Message& message) {
    context_.toasts().imageToast(message.text,
                                 ui::namedImage(message.success ? "i.hud.success" : "i.hud.error"));
}

void IndicatorParamsVC::keyboardWillShow(double height) {
    auto& v = *views_;
    // There is no content until an indicator has been selected.
    if (!v.paneContent) return;
    // Room under the rows for the keyboard, and the edited row scrolled above it.
    auto margins = v.paneContent->contentsMargins();
    // The margin comes before the scrolling: it lengthens the content so that even the last row
    // can move up. A height of 300 gives a bottom margin of 300, and the edited row is then asked
    // to keep 300 + 55 = 355 points clear.
    margins.setBottom(static_cast<int>(std::lround(height)));
    v.paneContent->setContentsMargins(margins);
    for (auto* input : v.inputs) {
        if (input->isEditing()) {
            v.pane->ensureWidgetVisible(input, 0,
                                        static_cast<int>(std::lround(height)) + kKeyboardGap);
            // At most one field has the focus, so the search ends at the first match.
            break;
        }
    }
}

// Takes the keyboard's room away again by setting the bottom margin to 0; the other three sides
// keep their values.
void IndicatorParamsVC::keyboardWillHide() {
    auto& v = *views_;
    if (!v.paneContent) return;
    auto margins = v.paneContent->contentsMargins();
    margins.setBottom(0);
    v.paneContent->setContentsMargins(margins);
}

}  // namespace fc::chartsettings

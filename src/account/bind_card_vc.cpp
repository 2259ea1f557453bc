/*
 * Builds the bank-card form from the rows of its model and sends what the user typed. Each model
 * row becomes a cell, which needs its row data before it is configured. Saving reads the fields
 * back by row number and lets the model check them, then either shows the problem or sends the
 * submission. The reply and the delayed return run in callbacks that hold the form weakly, so they
 * leave a form that is already gone alone.
 */
#include "account/bind_card_vc.h"

#include <QtGui/qfontmetrics.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qscrollarea.h>

#include <cmath>
#include <variant>

#include "account/account_sizes.h"
#include "account/account_views.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/navigation_controller.h"

namespace fc {

namespace {

// Starts from the widget's own font and changes only the size, so family and weight stay as they
// were.
QFont systemFont(QWidget* w, double size) {
    QFont font = w->font();
    font.setPointSizeF(size);
    return font;
}

}  // namespace

// With this policy the field leaves a context-menu request to its parent instead of opening the
// edit menu of QLineEdit.
BindCardTextField::BindCardTextField() {
    setContextMenuPolicy(Qt::NoContextMenu);
}

BindCardCell::BindCardCell(QWidget* parent) : QWidget(parent) {
    setFixedHeight(rowHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 0, 0, 0);
    layout->setSpacing(0);
    leftTitle_ = new QLabel(this);
    leftTitle_->setObjectName(QStringLiteral("leftTitle"));
    const QFont font = systemFont(leftTitle_, 16);
    leftTitle_->setFont(font);
    leftTitle_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTextColor(leftTitle_, ui::DynamicColor::named("c.main"));
    // The caption column is as wide as this one caption at 16 points, whatever the row's own title
    // is, so the fields of all rows start at the same x. The advance is fractional and is rounded
    // up, since cutting it to an int could clip the last character.
    leftTitle_->setFixedWidth(static_cast<int>(
        std::ceil(QFontMetricsF(font).horizontalAdvance(QStringLiteral("账户名称：")))));
    container_ = new QWidget(this);
    auto* inner = new QHBoxLayout(container_);
    inner->setContentsMargins(2, 0, 8, 0);
    inputTF_ = makeView<BindCardTextField>();
    inputTF_->setParent(container_);
    inputTF_->setObjectName(QStringLiteral("inputTF"));
    inputTF_->setFrame(false);
    ui::setTextColor(inputTF_, ui::DynamicColor::named("c.main"));
    // The return key only ends editing.
    QObject::connect(inputTF_, &QLineEdit::returnPressed, inputTF_,
                     [tf = inputTF_.data()] { tf->clearFocus(); });
    inner->addWidget(inputTF_);
    layout->addWidget(leftTitle_);
    layout->addWidget(container_, 1);
}

// Brings the widgets in line with cellInfo and does nothing while that is null. A row without a
// value leaves the text already in the field.
void BindCardCell::configure() {
    if (!cellInfo) return;
    leftTitle_->setText(QString::fromStdString(cellInfo->title));
    if (cellInfo->value) inputTF_->setText(QString::fromStdString(*cellInfo->value));
    // The branch row is recognised by the start of its caption, so a change to that wording in the
    // model has to be made here too.
    if (leftTitle_->text().startsWith(QStringLiteral("支行"))) {
        if (!inputTF_->text().isEmpty()) {
            if (!lblInput_) {
                lblInput_ = new QLabel(container_);
                lblInput_->setObjectName(QStringLiteral("lblInput"));
            }
            lblInput_->setFont(inputTF_->font());
            ui::setTextColor(lblInput_, ui::DynamicColor::named("c.main"));
            lblInput_->setText(QFontMetrics(inputTF_->font())
                                   .elidedText(inputTF_->text(), Qt::ElideLeft, inputTF_->width()));
            lblInput_->setGeometry(inputTF_->geometry());
            lblInput_->show();
            // The hidden field keeps the full text, and save() reads the field, so the shortened
            // text of the label never reaches the submission.
            inputTF_->hide();
        } else {
            if (lblInput_) lblInput_->clear();
            inputTF_->show();
        }
    } else {
        // The label leaves the row at once but is deleted only when control is back in the event
        // loop. The QPointer turns null then, and a later branch row with text makes a new label.
        if (lblInput_) {
            lblInput_->hide();
            lblInput_->setParent(nullptr);
            lblInput_->deleteLater();
        }
        inputTF_->show();
    }
    if (!cellInfo->placeholder.empty()) {
        inputTF_->setPlaceholderText(QString::fromStdString(cellInfo->placeholder));
        ui::setPlaceholderColor(inputTF_, ui::DynamicColor::named("c.secondary"));
        // The field lies on the screen's background.
        ui::setBackground(inputTF_, ui::DynamicColor::named("c.bg"));
    }
    // The flag is copied on each call, so configuring the cell for a row that is not strict lets
    // the field take the mouse again.
    inputTF_->isStrictInput = cellInfo->isStrictInput;
    inputTF_->setAttribute(Qt::WA_TransparentForMouseEvents, cellInfo->isStrictInput);
}

// Gives null for a row that was not built, which includes every row before viewDidLoad(), and for
// a cell that has since been deleted.
BindCardCell* BindCardVC::cell(int row) const {
    auto it = cells_.find(row);
    return it == cells_.end() ? nullptr : it->second.data();
}

void BindCardVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("绑定银行卡");
    // The stored actions hold the form weakly, so they do not keep it alive by themselves.
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    navView()->backAction = [weak] {
        auto self = weak.lock();
        if (auto* nav = self ? self->navigationController() : nullptr) nav->pop(true);
    };
    auto* area = new BaseScrollView;
    area->setObjectName(QStringLiteral("tableView"));
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto column = ui::Column(content);
    // The name has to be in the model before its rows are asked for. A later change to `account`
    // does not reach the form.
    model_.account = account;
    const auto& rows = model_.rows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto* cell = new BindCardCell;
        cell->setObjectName(QStringLiteral("cell%1").arg(r));
        cell->cellInfo = rows[r];
        cell->configure();
        column.add(cell);
        // The key is the model's row index, the same number save() uses to find the field.
        cells_[static_cast<int>(r)] = cell;
    }
    // The footer: the save button at the bottom of its strip.
    auto* footer = new QWidget;
    column.add(footer, {.height = account_sizes::formFooterHeight});
    saveButton_ = new QPushButton(QStringLiteral("保存"));
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    saveButton_->setFlat(true);
    ui::setBackground(saveButton_, ui::DynamicColor::named("c.btn.gray"));
    ui::setTextColor(saveButton_, ui::DynamicColor::named("c.main"));
    QObject::connect(saveButton_, &QPushButton::clicked, saveButton_, [weak] {
        if (auto self = std::static_pointer_cast<BindCardVC>(weak.lock())) self->save();
    });
    auto footerColumn = ui::Column(footer, {.margins = {account_sizes::formFooterInset, 0,
                                                        account_sizes::formFooterInset, 0}});
    footerColumn.addStretch();
    footerColumn.add(saveButton_, {.height = account_sizes::formButtonHeight});
    ui::answerKeysWith(view(), saveButton_);
    // The scroll area stretches its content to the height of the viewport. This takes up the
    // surplus, so the rows and the footer stay together at the top.
    column.addStretch();
    area->setWidget(content);
    tableView_ = area;
    ui::Column(contentView()).add(area, {.stretch = 1});
}

void BindCardVC::save() {
    std::vector<std::string> typed;
    // Row 0 shows the holder's name and is not read. The entries are therefore shifted by one: the
    // field of row 3 becomes typed[2].
    for (int r = 1; r <= static_cast<int>(BindCardModel::kTypedRows); ++r) {
        BindCardCell* c = cell(r);
        // A missing cell still adds an empty string, otherwise the entries after it would move to
        // the wrong place.
        typed.push_back(c ? c->inputTF()->text().toStdString() : std::string());
    }
    // The result holds either the text of a problem or the finished submission. The loading toast
    // comes up only after the check, so a rejected form shows just its problem.
    auto checked = model_.submission(typed);
    if (const auto* problem = std::get_if<std::string>(&checked)) {
        errorToast(context_.toasts(), *problem);
        return;
    }
    context_.toasts().showLoading("", "");
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    model_.send(std::get<BankCardSubmission>(checked), [weak](FormReply reply) {
        auto self = std::static_pointer_cast<BindCardVC>(weak.lock());
        if (!self) return;
        // After a refusal the form stays open with its fields as typed.
        if (!reply.accepted) {
            errorToast(self->context_.toasts(), reply.text);
            return;
        }
        successToast(self->context_.toasts(), reply.text);
        // The timer's callback has its own copy of the toasts, so hiding them does not depend on
        // the form still being there.
        self->returnTimer_.start(successDelay, [weak, toasts = self->context_.toasts()] {
            toasts.hideAll();
            auto form = std::static_pointer_cast<BindCardVC>(weak.lock());
            if (form && form->navView()->backAction) {
                // The action runs from a copy, so the closure stays intact even if backAction is
                // replaced while it runs.
                auto back = form->navView()->backAction;
                back();
            }
        });
    });
}

}  // namespace fc

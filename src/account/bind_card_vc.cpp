#include "account/bind_card_vc.h"

#include <QtGui/qfontmetrics.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qscrollarea.h>

#include <boost/json/object.hpp>
#include <cmath>

#include "account/account_views.h"
#include "net/http.h"
#include "net/response.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"

namespace fc {

namespace {

QFont systemFont(QWidget* w, double size) {
    QFont font = w->font();
    font.setPointSizeF(size);
    return font;
}

}  // namespace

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

void BindCardCell::configure() {
    if (!cellInfo) return;
    leftTitle_->setText(QString::fromStdString(cellInfo->title));
    if (cellInfo->value) inputTF_->setText(QString::fromStdString(*cellInfo->value));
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
            inputTF_->hide();
        } else {
            if (lblInput_) lblInput_->clear();
            inputTF_->show();
        }
    } else {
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
    }
    inputTF_->isStrictInput = cellInfo->isStrictInput;
    inputTF_->setAttribute(Qt::WA_TransparentForMouseEvents, cellInfo->isStrictInput);
}

const std::vector<std::shared_ptr<BindCellModel>>& BindCardVC::ds() {
    if (ds_.empty()) {
        auto row = [](const char* title, const char* placeholder) {
            return std::make_shared<BindCellModel>(BindCellModel{title, placeholder, {}, false});
        };
        ds_ = {row("账户名称：", "--"),
               row("银行卡号：", "请输入银行卡号"),
               row("所属银行：", "请输入所属银行"),
               row("省份：", "请输入省份"),
               row("市/县：", "请输入所属县市"),
               row("支行名称：", "请输入开户支行名称")};
    }
    return ds_;
}

BindCardCell* BindCardVC::cell(int row) const {
    auto it = cells_.find(row);
    return it == cells_.end() ? nullptr : it->second.data();
}

void BindCardVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("绑定银行卡");
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    navView()->backAction = [weak] {
        auto self = weak.lock();
        if (auto* nav = self ? self->navigationController() : nullptr) nav->pop(true);
    };
    auto* area = new BaseScrollView(view());
    area->setObjectName(QStringLiteral("tableView"));
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ds()[0]->value = account;
    for (std::size_t r = 0; r < ds().size(); ++r) {
        auto* cell = new BindCardCell(content);
        cell->setObjectName(QStringLiteral("cell%1").arg(r));
        cell->cellInfo = ds()[r];
        cell->configure();
        cells_[static_cast<int>(r)] = cell;
        column->addWidget(cell);
    }
    // The footer: the save button, 44 high, at the bottom of a 70-point strip.
    auto* footer = new QWidget(content);
    footer->setFixedHeight(70);
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(15, 0, 15, 0);
    footerLayout->addStretch();
    saveButton_ = new QPushButton(QStringLiteral("保存"), footer);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    saveButton_->setFlat(true);
    saveButton_->setFixedHeight(44);
    ui::setBackground(saveButton_, ui::DynamicColor::named("c.btn.gray"));
    ui::setTextColor(saveButton_, ui::DynamicColor::named("c.main"));
    QObject::connect(saveButton_, &QPushButton::clicked, saveButton_, [weak] {
        if (auto self = std::static_pointer_cast<BindCardVC>(weak.lock())) self->save();
    });
    footerLayout->addWidget(saveButton_);
    column->addWidget(footer);
    column->addStretch();
    area->setWidget(content);
    tableView_ = area;
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, navBarBottom(), 0, 0);
    layout->addWidget(area);
}

std::string BindCardVC::bankBranch(const std::string& province, const std::string& city,
                                   const std::string& branch) {
    auto part = [](const std::string& text) {
        QString q = QString::fromStdString(text);
        q.replace(u',', QChar(0xFF0C));
        return q.toStdString();
    };
    return part(province) + "," + part(city) + "," + part(branch);
}

void BindCardVC::save() {
    std::vector<std::string> texts;
    for (int r = 1; r <= 5; ++r) {
        BindCardCell* c = cell(r);
        const QString text = c ? trimmedBlanks(c->inputTF()->text()) : QString();
        if (text.isEmpty()) {
            errorToast(ds()[static_cast<std::size_t>(r)]->placeholder);
            return;
        }
        texts.push_back(text.toStdString());
    }
    boost::json::object body{{"bankCard", texts[0]},
                             {"bankName", texts[1]},
                             {"bankBranch", bankBranch(texts[2], texts[3], texts[4])}};
    submitForm(API::bindBankCard, std::move(body), weak_from_this(), [](ui::Screen& screen) {
        auto& form = static_cast<BindCardVC&>(screen);
        std::weak_ptr<ui::Screen> again = form.weak_from_this();
        form.returnTimer_.start(successDelay, [again] {
            ui::HUD::hideAll();
            auto self = std::static_pointer_cast<BindCardVC>(again.lock());
            if (self && self->navView()->backAction) {
                auto back = self->navView()->backAction;
                back();
            }
        });
    });
}

}  // namespace fc

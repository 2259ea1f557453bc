#include "account/bind_result_vc.h"

#include <QtGui/qfontmetrics.h>
#include <QtGui/qstandarditemmodel.h>
#include <QtWidgets/qboxlayout.h>

#include <cmath>
#include <sstream>

#include "account/account_views.h"
#include "account/bind_card_vc.h"
#include "account/real_name_auth_vc.h"
#include "model/env.h"
#include "model/user_info.h"
#include "net/http.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"

namespace fc {

namespace {

constexpr std::string_view kNotApproved = "你还未通过实名认证，无法进行银行卡绑定";

const json::Value* member(const json::Value& object, std::string_view key) {
    const auto* o = object.if_object();
    return o ? o->if_contains(key) : nullptr;
}

// The four ways the page reads a member.
std::optional<std::string> optionalText(const json::Value& object, std::string_view key) {
    const auto* v = member(object, key);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return std::string(v->get_string());
}

std::string numberText(const json::Value& v) {
    if (v.is_int64()) return std::to_string(v.get_int64());
    if (v.is_uint64()) return std::to_string(v.get_uint64());
    std::ostringstream out;
    out.precision(15);
    out << v.get_double();
    return out.str();
}

std::string text(const json::Value& object, std::string_view key) {
    const auto* v = member(object, key);
    if (v == nullptr) return {};
    if (v->is_string()) return std::string(v->get_string());
    if (v->is_number()) return numberText(*v);
    return {};
}

std::optional<std::int64_t> numberValue(const json::Value& v) {
    if (v.is_int64()) return v.get_int64();
    if (v.is_uint64())
        return static_cast<std::int64_t>(
            std::min<std::uint64_t>(v.get_uint64(), static_cast<std::uint64_t>(INT64_MAX)));
    if (v.is_double() && std::isfinite(v.get_double()) && std::abs(v.get_double()) < 9.2e18) {
        return static_cast<std::int64_t>(v.get_double());
    }
    return std::nullopt;
}

std::optional<std::int64_t> optionalInteger(const json::Value& object, std::string_view key) {
    const auto* v = member(object, key);
    return v ? numberValue(*v) : std::nullopt;
}

std::int64_t integer(const json::Value& object, std::string_view key) {
    const auto* v = member(object, key);
    if (v == nullptr) return 0;
    if (auto n = numberValue(*v)) return *n;
    if (v->is_string()) {
        bool ok = false;
        const QString s = QString::fromUtf8(v->get_string().data(),
                                            static_cast<qsizetype>(v->get_string().size()))
                              .trimmed();
        const qlonglong n = s.toLongLong(&ok);
        if (ok) return n;
        const double d = s.toDouble(&ok);
        if (ok && std::isfinite(d) && std::abs(d) < 9.2e18) return static_cast<std::int64_t>(d);
    }
    return 0;
}

// The answer's JSON without writing it anywhere (it holds personal data); JSON null when the
// body does not parse, nothing without an answer.
std::optional<json::Value> answerJson(const HttpResponse& response) {
    if (!response) return std::nullopt;
    auto value = json::parse(response->body);
    return value ? std::move(*value) : json::Value(nullptr);
}

void sendAuthInfoQuery(HttpCompletion completion) {
    Http::requestAPI(API::realNameAuthInfo, HttpMethod::post, std::nullopt, ParameterEncoding::json,
                     true, std::move(completion));
}

}  // namespace

BindResultCell::BindResultCell(QWidget* parent) : QWidget(parent) {
    setupUI();
}

void BindResultCell::setupUI() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 15, 0);
    layout->setSpacing(0);
    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    QFont font = titleLabel_->font();
    font.setPointSizeF(15);
    titleLabel_->setFont(font);
    ui::setTextColor(titleLabel_, ui::DynamicColor::named("c.main"));
    titleLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    valueLabel_ = new QLabel(this);
    valueLabel_->setObjectName(QStringLiteral("valueLabel"));
    valueLabel_->setFont(font);
    valueLabel_->setWordWrap(true);
    valueLabel_->setMaximumHeight(2 * QFontMetrics(font).lineSpacing());
    valueLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui::setTextColor(valueLabel_, ui::DynamicColor::named("c.main"));
    actionButton_ = new QPushButton(this);
    actionButton_->setObjectName(QStringLiteral("actionButton"));
    QFont buttonFont = actionButton_->font();
    buttonFont.setPointSizeF(16);
    actionButton_->setFont(buttonFont);
    actionButton_->setFlat(true);
    ui::setBackground(actionButton_, ui::DynamicColor::named("c.btn.gray"));
    ui::setTextColor(actionButton_, ui::DynamicColor::named("c.main"));
    const int width = static_cast<int>(std::ceil(
                          QFontMetricsF(buttonFont).horizontalAdvance(QStringLiteral("绑定")))) +
                      16;
    actionButton_->setFixedSize(width, 30);
    actionButton_->hide();
    QObject::connect(actionButton_, &QPushButton::clicked, this, [this] {
        if (auto d = delegate.lock()) d->didTapAction(*this);
    });
    layout->addWidget(titleLabel_, 0, Qt::AlignVCenter);
    layout->addSpacing(5);
    layout->addWidget(valueLabel_, 1, Qt::AlignVCenter);
    layout->addSpacing(8);
    layout->addWidget(actionButton_, 0, Qt::AlignVCenter);
}

BindResultVC::BindResultVC()
    : authInfo_(nullptr),
      ds_{{"账户名称：", "", ""}, {"身份证号：", "", ""}, {"银行卡号：", "", ""}} {}

void BindResultVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("个人信息");
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    navView()->backAction = [weak] {
        auto self = weak.lock();
        if (auto* nav = self ? self->navigationController() : nullptr) nav->pop(true);
    };
    tableView_ = new BaseTableView(view());
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setSeparatorColor(ui::DynamicColor::named("c.separator"));
    ui::setBackground(tableView_, std::nullopt);
    ui::setBackground(tableView_->viewport(), std::nullopt);
    model_ = new QStandardItemModel(tableView_);
    tableView_->setModel(model_);
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, navBarBottom(), 0, 0);
    layout->addWidget(tableView_);
    reloadTable();
}

void BindResultVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    loadAuthInfo();
}

BindResultCell* BindResultVC::cell(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= cells_.size()) return nullptr;
    return cells_[static_cast<std::size_t>(row)];
}

void BindResultVC::loadAuthInfo() {
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    sendAuthInfoQuery([weak](HttpResponse response) {
        auto self = std::static_pointer_cast<BindResultVC>(weak.lock());
        if (!self) return;
        auto answer = answerJson(response);
        if (!answer) return;  // no answer: the rows keep what they show
        const auto errorCode = optionalInteger(*answer, "errorCode");
        if (!errorCode || *errorCode != 0) {
            if (auto message = optionalText(*answer, "message")) errorToast(*message);
            return;
        }
        const auto* data = member(*answer, "data");
        self->authInfo_ = data ? *data : json::Value(nullptr);
        self->reloadRows();
    });
}

std::vector<BindResultRow> BindResultVC::rowsFor(const json::Value& info, const UserInfo* user) {
    std::vector<BindResultRow> rows{
        {"账户名称：", "", ""}, {"身份证号：", "", ""}, {"银行卡号：", "", ""}};
    if (auto loginName = optionalText(info, "loginName")) {
        rows[0].content = *loginName;
    } else if (user != nullptr) {
        rows[0].content = user->loginName;
    } else {
        rows[0].content.reset();
    }

    const std::string userId = text(info, "userId");
    const auto status = optionalInteger(info, "idCardAuditStatus");
    std::string content;
    std::string action;
    if (userId.empty()) {
        content = "未实名认证";
        action = "绑定";
    } else {
        const std::string statusName = text(info, "idCardAuditStatusName");
        if (status == 0) {
            content = statusName.empty() ? "正在审核" : statusName;
        } else if (status == 1) {
            content = text(info, "idCard");
        } else if (status == 2) {
            content = statusName.empty() ? "认证失败" : statusName;
            action = "绑定";
        } else {
            content = statusName;
        }
        const std::string reason = text(info, "idCardAuditReason");
        if (status != 1 && !reason.empty()) content += "(" + reason + ")";
    }
    rows[1].content = content;
    rows[1].action = action;

    const std::string bankCard = text(info, "bankCard");
    if (!bankCard.empty()) {
        rows[2].content = bankCard;
        rows[2].action.clear();
    } else {
        rows[2].content = "未绑定银行卡，请绑定";
        rows[2].action = "绑定";
    }
    return rows;
}

void BindResultVC::reloadRows() {
    ds_ = rowsFor(authInfo_, Env::userInfo().get());
    reloadTable();
}

void BindResultVC::reloadTable() {
    if (!tableView_) return;
    if (model_->rowCount() != static_cast<int>(ds_.size())) {
        model_->clear();
        cells_.clear();
        for (std::size_t r = 0; r < ds_.size(); ++r) {
            auto* item = new QStandardItem;
            item->setSizeHint(QSize(1, BindResultCell::rowHeight));
            item->setFlags(Qt::ItemIsEnabled);
            model_->appendRow(item);
            auto* cell = new BindResultCell;
            cell->row = static_cast<int>(r);
            tableView_->setIndexWidget(model_->index(static_cast<int>(r), 0), cell);
            cells_.emplace_back(cell);
        }
    }
    auto self = std::static_pointer_cast<BindResultVC>(shared_from_this());
    for (std::size_t r = 0; r < ds_.size(); ++r) {
        BindResultCell* cell = cells_[r];
        const auto& row = ds_[r];
        cell->titleLabel()->setText(QString::fromStdString(row.title));
        cell->valueLabel()->setText(row.content ? QString::fromStdString(*row.content) : QString());
        cell->delegate = std::static_pointer_cast<BindResultCellDelegate>(self);
        cell->actionButton()->setVisible(!row.action.empty());
        cell->actionButton()->setText(QString::fromStdString(row.action));
    }
}

void BindResultVC::didTapAction(BindResultCell& cell) {
    if (cell.row == 1) {
        if (auto* nav = navigationController()) nav->push(ui::Screen::make<RealNameAuthVC>(), true);
    } else if (cell.row == 2) {
        openBindCard();
    }
}

void BindResultVC::openBindCard() {
    ui::HUD::showLoading("", "");
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    sendAuthInfoQuery([weak](HttpResponse response) {
        auto self = weak.lock();
        if (!self) return;
        auto answer = answerJson(response);
        const json::Value* data = answer ? member(*answer, "data") : nullptr;
        if (data == nullptr || integer(*data, "idCardAuditStatus") != 1) {
            errorToast(kNotApproved);
            return;
        }
        ui::HUD::hideAll();
        auto form = ui::Screen::make<BindCardVC>();
        if (auto realName = optionalText(*data, "realName")) form->account = *realName;
        if (auto* nav = self->navigationController()) nav->push(form, true);
    });
}

}  // namespace fc

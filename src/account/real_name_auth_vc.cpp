#include "account/real_name_auth_vc.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qscrollarea.h>

#include <boost/json/object.hpp>

#include "account/account_views.h"
#include "account/photo_picker.h"
#include "net/http.h"
#include "net/response.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"

namespace fc {

namespace {}  // namespace

void PhotoView::setImage(QImage image) {
    image_ = std::move(image);
    update();
}

void PhotoView::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    // A chosen photo covers the box's title, also beside the photo.
    painter.fillRect(rect(), ui::namedQColor("c.bg"));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2,
                       fitted.width(), fitted.height());
    painter.drawImage(target, image_);
}

RealNameAuthSectionHeader::RealNameAuthSectionHeader(QWidget* parent) : QWidget(parent) {
    setupUI();
}

void RealNameAuthSectionHeader::setupUI() {
    setFixedHeight(height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bgView_ = new QWidget(this);
    ui::setBackground(bgView_, ui::DynamicColor::named("c.bg"));
    layout->addWidget(bgView_);
    auto* inner = new QHBoxLayout(bgView_);
    inner->setContentsMargins(15, 0, 0, 0);
    titleLabel_ = new QLabel(bgView_);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    QFont font = titleLabel_->font();
    font.setPointSizeF(16);
    titleLabel_->setFont(font);
    ui::setTextColor(titleLabel_, ui::DynamicColor::named("c.main"));
    inner->addWidget(titleLabel_, 0, Qt::AlignVCenter);
    inner->addStretch();
}

BaseTextField* RealNameAuthCell0::makeTextField(const QString& placeholder) {
    auto* field = makeView<BaseTextField>();
    field->setParent(this);
    field->setLayerCornerRadius(2);
    field->setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
    field->setLayerBorderWidth(1);
    field->setFrame(false);
    field->setTextMargins(8, 0, 8, 0);
    field->setFixedHeight(40);
    ui::setTextColor(field, ui::DynamicColor::named("c.main"));
    field->setPlaceholderText(placeholder);
    ui::setPlaceholderColor(field, ui::DynamicColor::named("c.secondary"));
    // The return key only ends editing.
    QObject::connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
    return field;
}

void RealNameAuthCell0::setupUI() {
    ui::setBackground(this, std::nullopt);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 8, 15, 5);
    layout->setSpacing(15);
    realNameTF_ = makeTextField(QStringLiteral("您的真实姓名"));
    realNameTF_->setObjectName(QStringLiteral("realNameTF"));
    identityTF_ = makeTextField(QStringLiteral("您的身份证号码（将加密处理）"));
    identityTF_->setObjectName(QStringLiteral("identityTF"));
    layout->addWidget(realNameTF_);
    layout->addWidget(identityTF_);
}

PhotoView* RealNameAuthCell1::makePhotoBox(const QString& title, QWidget** boxOut) {
    auto* box = makeView<BaseView>(this);
    box->setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
    box->setLayerBorderWidth(1);
    ui::setBackground(box, std::nullopt);
    auto* label = new QLabel(title, box);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(18);
    label->setFont(font);
    ui::setTextColor(label, ui::DynamicColor::named("c.secondary"));
    auto* image = new PhotoView(box);
    auto* stack = new QGridLayout(box);
    stack->setContentsMargins(1, 1, 1, 1);
    stack->addWidget(label, 0, 0);
    stack->addWidget(image, 0, 0);
    image->raise();
    // A chosen photo covers the title.
    *boxOut = box;
    return image;
}

void RealNameAuthCell1::setupUI() {
    ui::setBackground(this, std::nullopt);
    // The width of the form's screen (the phone's), fixed when the cell is built.
    auto form = delegate.lock();
    const int screenWidth = form ? form->view()->width() : 390;
    const int w = static_cast<int>((screenWidth - 30 - 20) * 0.5);
    const int h = static_cast<int>(w * 0.6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 8, 15, 15);
    layout->setSpacing(20);
    auto* hint = new QLabel(
        QStringLiteral("💡温馨提示: "
                       "请上传身份证正面照和手持身份证正面照，请勿裁剪涂改，保证身份信息清晰显示，"
                       "否则无法通过审核"),
        this);
    hint->setWordWrap(true);
    QFont font = hint->font();
    font.setPointSizeF(12);
    hint->setFont(font);
    ui::setTextColor(hint, ui::DynamicColor::named("c.secondary"));
    layout->addWidget(hint);
    auto* row = new QHBoxLayout;
    QWidget* box0 = nullptr;
    QWidget* box1 = nullptr;
    iv0_ = makePhotoBox(QStringLiteral("身份证正面照"), &box0);
    iv0_->setObjectName(QStringLiteral("iv0"));
    iv1_ = makePhotoBox(QStringLiteral("手持身份证正面照"), &box1);
    iv1_->setObjectName(QStringLiteral("iv1"));
    box0->setFixedSize(w, h);
    box1->setFixedSize(w, h);
    row->addWidget(box0);
    row->addStretch();
    row->addWidget(box1);
    layout->addLayout(row);
    iv0_->onTap = [this] { pickAction0(); };
    iv1_->onTap = [this] { pickAction1(); };
}

void RealNameAuthCell1::presentPicker(int type) {
    auto form = delegate.lock();
    if (!form) return;
    form->pickType = type;
    std::weak_ptr<RealNameAuthVC> weak = form;
    PhotoPicker::shared()->pick(*form, [weak](std::vector<QImage> photos) {
        if (auto f = weak.lock()) f->didPickPhotos(photos);
    });
}

RealNameAuthVC::RealNameAuthVC() : sectionTitles_{"身份信息（必填）", "身份证信息照片（必填）"} {}

void RealNameAuthVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    if (tableView_) return;
    setupNav();
    setupTableView();
}

void RealNameAuthVC::setupNav() {
    setupNavView("实名认证");
    QToolButton* save = navRightButton(*navView());
    save->setText(QStringLiteral("保存"));
    QFont font = save->font();
    font.setPointSizeF(14);
    save->setFont(font);
    save->show();
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    setNavRightAction(*navView(), [weak] {
        if (auto self = std::static_pointer_cast<RealNameAuthVC>(weak.lock())) self->save();
    });
}

void RealNameAuthVC::setupTableView() {
    auto* area = new BaseScrollView(view());
    area->setObjectName(QStringLiteral("tableView"));
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    ui::setBackground(content, std::nullopt);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto self = std::static_pointer_cast<RealNameAuthVC>(shared_from_this());
    for (std::size_t s = 0; s < sectionTitles_.size(); ++s) {
        auto* header = new RealNameAuthSectionHeader(content);
        header->titleLabel()->setText(QString::fromStdString(sectionTitles_[s]));
        column->addWidget(header);
        if (s == 0) {
            cell0_ = new RealNameAuthCell0(content);
            cell0_->delegate = self;
            cell0_->runSetup();
            column->addWidget(cell0_);
        } else {
            cell1_ = new RealNameAuthCell1(content);
            cell1_->delegate = self;
            cell1_->runSetup();
            column->addWidget(cell1_);
        }
    }
    column->addStretch();
    area->setWidget(content);
    area->setGeometry(0, navBarBottom(), view()->width(),
                      std::max(0, view()->height() - navBarBottom()));
    area->show();
    tableView_ = area;
    // The form follows the screen's size.
    struct Pin : QObject {
        explicit Pin(QWidget* a, QWidget* root) : QObject(a), area(a) {
            root->installEventFilter(this);
        }
        bool eventFilter(QObject* w, QEvent* e) override {
            if (e->type() == QEvent::Resize) {
                auto* root = static_cast<QWidget*>(w);
                area->setGeometry(0, navBarBottom(), root->width(),
                                  std::max(0, root->height() - navBarBottom()));
            }
            return false;
        }
        QWidget* area;
    };
    new Pin(area, view());
}

void RealNameAuthVC::didPickPhotos(const std::vector<QImage>& photos) {
    if (!cell1_) return;
    PhotoView* box = pickType == 0 ? cell1_->iv0() : pickType == 1 ? cell1_->iv1() : nullptr;
    if (box == nullptr) return;
    box->setImage(photos.empty() ? QImage() : photos.front());
}

void RealNameAuthVC::save() {
    constexpr std::string_view missingIdentity = "请输入真实姓名和身份证号";
    if (!cell0_ || cell0_->realNameTF()->text().isEmpty() ||
        cell0_->identityTF()->text().isEmpty()) {
        ui::HUD::toast(missingIdentity, ui::ToastPosition::center, 2.0);
        return;
    }
    ui::HUD::showLoading("", "");
    std::optional<std::string> front;
    if (cell1_) front = photoDataUri(cell1_->iv0()->image());
    if (!front) {
        ui::HUD::toast("请选取身份证正面照", ui::ToastPosition::center, 2.0);
        return;
    }
    std::optional<std::string> back = photoDataUri(cell1_->iv1()->image());
    if (!back) {
        ui::HUD::toast("请选取手持身份证正面照", ui::ToastPosition::center, 2.0);
        return;
    }
    send(std::move(*front), std::move(*back));
}

void RealNameAuthVC::send(std::string front, std::string back) {
    boost::json::object body{{"realName", cell0_->realNameTF()->text().toStdString()},
                             {"idCard", cell0_->identityTF()->text().toStdString()},
                             {"idCardFrontFile", std::move(front)},
                             {"idCardBackFile", std::move(back)}};
    submitForm(API::bindIdCard, std::move(body), weak_from_this(), [](ui::Screen& screen) {
        auto& form = static_cast<RealNameAuthVC&>(screen);
        if (auto back = form.navView()->backAction) back();
    });
}

}  // namespace fc

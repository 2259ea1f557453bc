/*
 * Builds the identity form, collects two texts and two photos, and submits them. The first layout
 * pass creates the title bar and the two cells. A tap on a photo box records its number in
 * `pickType` and opens the picker, whose images come back through `didPickPhotos` to that box.
 * `save` checks the texts, then encodes and checks the photos, and hands the record to the model.
 * The reply ends in a toast and, when accepted, in the title bar's back action. Pending callbacks
 * hold the form weakly, so it may close while a picker or request is open.
 */
#include "account/real_name_auth_vc.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qscrollarea.h>

#include "account/account_views.h"
#include "account/photo_picker.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/toasts.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"

namespace fc {
namespace {

// A section's title strip.
constexpr int kSectionHeaderHeight = 40;
constexpr int kSectionTitleInset = 15;
constexpr double kSectionTitleSize = 16;

}  // namespace

void PhotoView::setImage(QImage image) {
    image_ = std::move(image);
    update();
}

void PhotoView::paintEvent(QPaintEvent*) {
    // With no image nothing is painted, so the title label beneath shows; setting a null image
    // thus brings the title back.
    if (image_.isNull()) return;
    QPainter painter(this);
    // A chosen photo covers the box's title, also beside the photo.
    painter.fillRect(rect(), ui::namedQColor("c.bg"));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaled to fit and centred. In a view of 168 by 100, a photo of 4000 by 3000 becomes 133 by
    // 100 and starts at x = 17, y = 0.
    const QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2,
                       fitted.width(), fitted.height());
    painter.drawImage(target, image_);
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
    // The field lies on the screen's background.
    ui::setBackground(field, ui::DynamicColor::named("c.bg"));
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

// Returns the photo view, through which taps and images pass, and gives the surrounding box in
// `boxOut`, so that the caller can size and place it.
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
    // Label and photo view share one grid cell, so the photo view must lie on top to cover the
    // title and receive the taps.
    image->raise();
    // A chosen photo covers the title.
    *boxOut = box;
    return image;
}

void RealNameAuthCell1::setupUI() {
    ui::setBackground(this, std::nullopt);
    // The width of the form's screen (the phone's), fixed when the cell is built.
    auto form = delegate.lock();
    // Without a form the width falls back to 390. The delegate must therefore be set before this
    // setup runs.
    const int screenWidth = form ? form->view()->width() : 390;
    // The width less the two side margins of 15 and a gap of 20, halved: 390 gives (390 - 50) *
    // 0.5 = 170, and a height of 102.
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
    // Set before the picker opens, because `didPickPhotos` reads it to find the box when the
    // images arrive.
    form->pickType = type;
    // The picker's completion must not keep a closed form alive; images for a form that is gone
    // are dropped.
    std::weak_ptr<RealNameAuthVC> weak = form;
    form->photoPicker()->pick(*form, [weak](std::vector<QImage> photos) {
        if (auto f = weak.lock()) f->didPickPhotos(photos);
    });
}

RealNameAuthVC::RealNameAuthVC(AppContext& context) : context_(context) {}

std::shared_ptr<PhotoPicker> RealNameAuthVC::photoPicker() const {
    // A picker registered with the router takes precedence, which lets tests replace the dialog.
    if (auto picker = context_.router().service<PhotoPicker>()) return picker;
    return PhotoPicker::fileDialog();
}

void RealNameAuthVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    // `tableView_` marks the form as built: later layout passes leave the fields and photos alone.
    // Building waits for a layout pass because the photo cell takes its sizes from the view's
    // width.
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
    ui::answerKeysWith(view(), save);
}

void RealNameAuthVC::setupTableView() {
    auto* area = new BaseScrollView;
    area->setObjectName(QStringLiteral("tableView"));
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    ui::setBackground(content, std::nullopt);
    auto column = ui::Column(content);
    // Needs the form to be owned by a `shared_ptr` already. The cells store it only as a weak
    // pointer, so no ownership cycle arises.
    auto self = std::static_pointer_cast<RealNameAuthVC>(shared_from_this());
    const auto& titles = model_.sectionTitles();
    for (std::size_t s = 0; s < titles.size(); ++s) {
        auto* header = new SectionTitleStrip(kSectionTitleInset, kSectionTitleSize);
        header->setFixedHeight(kSectionHeaderHeight);
        header->titleLabel()->setText(QString::fromStdString(titles[s]));
        column.add(header);
        // The first section gets the text fields and any other the photo boxes, so the order of
        // the model's titles must match.
        if (s == 0) {
            cell0_ = new RealNameAuthCell0(content);
            cell0_->delegate = self;
            cell0_->runSetup();
            column.add(cell0_);
        } else {
            cell1_ = new RealNameAuthCell1(content);
            // Set before `runSetup`, since the cell's setup reads the screen width through it.
            cell1_->delegate = self;
            cell1_->runSetup();
            column.add(cell1_);
        }
    }
    column.addStretch();
    area->setWidget(content);
    ui::Column(contentView()).add(area, {.stretch = 1});
    // Assigned last, when both cells exist; from here on `viewDidLayoutSubviews` builds nothing
    // more.
    tableView_ = area;
}

void RealNameAuthVC::didPickPhotos(const std::vector<QImage>& photos) {
    if (!cell1_) return;
    // A `pickType` other than 0 or 1 names no box, and the images are ignored.
    PhotoView* box = pickType == 0 ? cell1_->iv0() : pickType == 1 ? cell1_->iv1() : nullptr;
    if (box == nullptr) return;
    // An empty list clears the box, so choosing an unreadable file removes the photo chosen
    // before. A cancelled choice does not come here and leaves the box as it was.
    box->setImage(photos.empty() ? QImage() : photos.front());
}

void RealNameAuthVC::save() {
    // The texts are taken as typed, without trimming. A missing cell gives empty texts, which the
    // check below turns into a message.
    const std::string realName = cell0_ ? cell0_->realNameTF()->text().toStdString() : "";
    const std::string idCard = cell0_ ? cell0_->identityTF()->text().toStdString() : "";
    if (auto problem = RealNameAuthModel::identityProblem(realName, idCard)) {
        context_.toasts().toast(*problem, ui::ToastPosition::center, 2.0);
        return;
    }
    context_.toasts().showLoading("", "");
    std::optional<std::string> front;
    std::optional<std::string> back;
    if (cell1_) {
        front = photoDataUri(cell1_->iv0()->image());
        // The second photo is encoded only when the first exists, because `photoProblem` reports a
        // missing front first and the work would be wasted.
        if (front) back = photoDataUri(cell1_->iv1()->image());
    }
    if (auto problem = RealNameAuthModel::photoProblem(front, back)) {
        context_.toasts().toast(*problem, ui::ToastPosition::center, 2.0);
        return;
    }
    context_.toasts().showLoading("", "");
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    // Both optionals hold a value here, as `photoProblem` has returned nothing; moving out of them
    // avoids copying the long encoded strings.
    model_.send({realName, idCard, std::move(*front), std::move(*back)}, [weak](FormReply reply) {
        auto self = std::static_pointer_cast<RealNameAuthVC>(weak.lock());
        if (!self) return;
        // On a refusal the form stays open with its texts and photos, so the user can correct them
        // and save again.
        if (!reply.accepted) {
            errorToast(self->context_.toasts(), reply.text);
            return;
        }
        successToast(self->context_.toasts(), reply.text);
        // `back` is a copy, and `self` keeps the form alive, so the action may close the form
        // while it runs.
        if (auto back = self->navView()->backAction) back();
    });
}

}  // namespace fc

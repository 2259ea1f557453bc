/*
 * Shows the days as tappable rows and drives the upload from the button. A tap on a row goes to
 * the model, and the rows are recoloured only if the selection changed. The button exports the
 * chosen day first, because the alert has to state the file's size, and the upload starts from the
 * alert's second action. From then on the callbacks work with a copy of the toasts object instead
 * of the screen, so the user can leave while the upload runs.
 */
#include "settings/app_log_upload_vc.h"

#include <QtGui/qevent.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>

#include "base/app_info.h"
#include "log/log.h"
#include "model/env.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "shell/toasts.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::settings {
namespace {

constexpr int kRowHeight = 44;
constexpr int kVisibleRows = 8;
constexpr int kSide = 16;
constexpr int kButtonHeight = 45;

QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A day of the list; a tap chooses it.
class DayRow : public QWidget {
public:
    // The row only reports taps; its background is set from outside by renderSelection(), which is
    // why auto-fill is switched on.
    DayRow(const std::string& day, std::function<void()> tapped) : tapped_(std::move(tapped)) {
        auto* label = new QLabel(QString::fromStdString(day));
        ui::setTextColor(label, ui::DynamicColor::named("c.main"));
        ui::Row(this, {.margins = {15, 0, 15, 0}}).add(label, {.stretch = 1});
        setAutoFillBackground(true);
    }

protected:
    // Qt sends the release to the widget that accepted the press. The default handler ignores the
    // press, and the row would then not see the release.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Letting go outside the row cancels the tap.
        if (rect().contains(e->position().toPoint()) && tapped_) tapped_();
    }

private:
    std::function<void()> tapped_;
};

}  // namespace

// The session values are functions, not copies, so they are read when the upload starts and
// reflect a logout or account change since the screen opened. They hold the context's env by
// reference, which therefore has to outlive the model.
LogUploadServices logUploadServices(AppContext& context,
                                    std::shared_ptr<AccountRecordOperations> operations) {
    LogUploadServices s;
    s.operations = std::move(operations);
    s.logDates = [] { return Log::logDates(); };
    s.exportLog = [](const std::string& day) { return Log::exportLog(day); };
    s.loginName = [&env = context.env()]() -> std::optional<std::string> {
        auto user = env.userInfo();
        if (!user) return std::nullopt;
        return user->loginName;
    };
    s.logServer = [&env = context.env()]() -> std::optional<std::string> {
        auto account = env.account();
        // An account whose configuration is absent counts as having no log server. An empty server
        // text passes through here and is turned down by the model's upload().
        if (!account || !account->config) return std::nullopt;
        return account->config->log;
    };
    s.platformName = AppInfo::displayName();
    return s;
}

// Filled by viewDidLoad(). Until then there are no rows and no button, so row() and uploadButton()
// return null.
struct AppLogUploadVC::Views {
    std::vector<DayRow*> rows;
    QPushButton* upload = nullptr;
};

AppLogUploadVC::AppLogUploadVC(AppContext& context, LogUploadServices services)
    : context_(context), model_(std::move(services)), views_(std::make_unique<Views>()) {}

AppLogUploadVC::~AppLogUploadVC() = default;

QWidget* AppLogUploadVC::row(std::size_t index) const {
    // The index is that of the model's days; beyond the last row the answer is null.
    return index < views_->rows.size() ? views_->rows[index] : nullptr;
}

QPushButton* AppLogUploadVC::uploadButton() const {
    return views_->upload;
}

void AppLogUploadVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(std::string(AppLogUploadModel::kTitle));
    auto& v = *views_;

    auto* prompt = new QLabel(q(AppLogUploadModel::kPrompt));
    prompt->setFont(ui::qtFont(ui::Font::system(16)));
    ui::setTextColor(prompt, ui::DynamicColor::named("c.secondary"));

    auto* scroll = new BaseScrollView;
    scroll->setWidgetResizable(true);
    auto* frame = new BaseView;
    frame->setTheme_borderColor(ui::DynamicColor::named("c.tf.border3"));
    frame->setLayerBorderWidth(1);
    ui::setBackground(frame, ui::DynamicColor::named("c.bg"));
    ui::setBackground(scroll->viewport(), ui::DynamicColor::named("c.bg"));
    auto* rows = new QWidget;
    ui::setBackground(rows, ui::DynamicColor::named("c.bg"));
    auto rowsColumn = ui::Column(rows);
    for (std::size_t i = 0; i < model_.days().size(); ++i) {
        // The index is captured by value and stays valid because the model sets its days only in
        // its constructor. Row i is therefore day i for the life of the screen.
        auto* row = new DayRow(model_.days()[i], [this, i] {
            if (model_.select(i)) renderSelection();
        });
        rowsColumn.add(row, {.height = kRowHeight});
        v.rows.push_back(row);
    }
    // Takes up the spare height when there are fewer days than fit, so the rows keep their height
    // at the top.
    rowsColumn.addStretch();
    scroll->setWidget(rows);
    // The margin of 1 leaves room for the frame's border, which the scroll view would otherwise
    // cover.
    ui::Column(frame, {.margins = {1, 1, 1, 1}}).add(scroll, {.stretch = 1});

    v.upload = new QPushButton(q(AppLogUploadModel::kUpload));
    v.upload->setFlat(true);
    ui::setBackground(v.upload, ui::DynamicColor::named("c.btn.gray"));
    ui::setTextColor(v.upload, ui::DynamicColor::named("c.main"));

    auto column = ui::Column(contentView(), {.margins = {kSide, kSide, kSide, 0}});
    column.add(prompt);
    column.addSpacing(8);
    // Eight rows of 44 plus the border above and below: 44 * 8 + 2 = 354. Further days are reached
    // by scrolling.
    column.add(frame, {.height = kRowHeight * kVisibleRows + 2});
    column.addSpacing(10);
    column.add(v.upload, {.height = kButtonHeight});
    column.addStretch();

    QObject::connect(v.upload, &QPushButton::clicked, [this] { confirmUpload(); });
    ui::answerKeysWith(view(), v.upload);
    // The model emits this from prepare() when the exported log is empty, which is why
    // confirmUpload() can return without a message of its own.
    toast_ = ui::connectWhileAlive(*this, model_.toast, [this](const std::string& text) {
        context_.toasts().toast(text, ui::ToastPosition::center, 2.0);
    });
    // Marks the newest day, index 0, before any tap.
    renderSelection();
}

void AppLogUploadVC::renderSelection() {
    // Every row is painted again, so the one chosen before loses its colour without having to be
    // remembered.
    for (std::size_t i = 0; i < views_->rows.size(); ++i) {
        ui::setBackground(views_->rows[i],
                          i == model_.selectedIndex()
                              ? std::optional(ui::DynamicColor::named("c.cell.select"))
                              : std::optional(ui::DynamicColor::named("c.bg")));
    }
}

// Each call exports the day anew. Cancelling the alert leaves the exported file with the model,
// which deletes it when it is destroyed.
void AppLogUploadVC::confirmUpload() {
    auto confirmation = model_.prepare();
    if (!confirmation) return;
    // The alert's handler may run after the screen is gone. A weak pointer lets it find out
    // without keeping the screen alive, and `this` may be used only after that check.
    std::weak_ptr<Screen> self = weak_from_this();
    auto upload = [this, self, confirmation = *confirmation] {
        if (self.expired()) return;
        // The overlay and the toast outlive the screen: they go to the window.
        const Toasts toasts = context_.toasts();
        model_.upload(
            confirmation,
            [toasts](const std::string& text) {
                toasts.showOrUpdateLoading(text, AppLogUploadModel::kProgressKey);
            },
            [toasts](bool ok, const std::string& text) {
                // The key must be the one the progress callback used, or the overlay would stay
                // up. This runs for success and failure alike.
                toasts.hideLoading(AppLogUploadModel::kProgressKey);
                toasts.imageToast(text, ui::namedImage(ok ? "i.hud.success" : "i.hud.error"));
            });
    };
    // Titles, styles and handlers correspond by position: the first entry cancels and has no
    // handler, the second uploads.
    auto alert = ui::AlertController::alert(
        q(AppLogUploadModel::kAlertTitle), QString::fromStdString(confirmation->message),
        ui::AlertStyle::alert, {QStringLiteral("取消"), QStringLiteral("上传")},
        {ui::AlertActionStyle::cancel, ui::AlertActionStyle::defaultStyle},
        {nullptr, std::move(upload)});
    ui::AlertController::present(std::move(alert), view());
}

}  // namespace fc::settings

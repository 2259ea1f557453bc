#include "template/example_vc.h"

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qpushbutton.h>

#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/toasts.h"
#include "ui/dynamic_color.h"
#include "ui/layout_builder.h"

namespace fc::example {
namespace {

// The screen's own sizes, in points, kept with the screen.
constexpr int kMargin = 12;
constexpr int kFieldHeight = 40;
constexpr int kSpacing = 16;

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

struct ExampleVC::Views {
    QLineEdit* name = nullptr;
    QPushButton* save = nullptr;
    QLabel* message = nullptr;
};

ExampleVC::ExampleVC(AppContext& context, std::shared_ptr<ExampleOperations> operations)
    : context_(context), model_(std::move(operations)), views_(std::make_unique<Views>()) {}

ExampleVC::~ExampleVC() = default;

void ExampleVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("示例");

    auto& v = *views_;
    v.name = new QLineEdit;
    v.name->setPlaceholderText(QStringLiteral("名称"));
    ui::setTextColor(v.name, ui::DynamicColor::named("c.main"));
    ui::setPlaceholderColor(v.name, ui::DynamicColor::named("c.secondary"));
    v.save = new QPushButton(QStringLiteral("保存"));
    v.message = new QLabel;
    ui::setTextColor(v.message, ui::DynamicColor::named("c.secondary"));

    // The content sits under the bar; Qt places it whenever the screen's size changes.
    auto column = ui::Column(contentView(),
                             {.margins = {kMargin, kSpacing, kMargin, 0}, .spacing = kSpacing});
    column.add(v.name, {.height = kFieldHeight});
    column.add(v.save, {.height = kFieldHeight});
    column.add(v.message);
    column.addStretch();

    // Input goes to the model; whatever the model changes comes back through one render.
    QObject::connect(v.name, &QLineEdit::textEdited,
                     [this](const QString& s) { model_.setName(s.toStdString()); });
    QObject::connect(v.save, &QPushButton::clicked, [this] { model_.save(); });
    modelChanged_ = model_.changed.connect([this] { render(); });
    render();
}

void ExampleVC::render() {
    auto& v = *views_;
    v.save->setEnabled(model_.canSave());
    v.message->setText(text(model_.message().value_or(std::string())));
    // The window's busy spinner, from the context like every other service.
    if (model_.isSaving()) {
        context_.toasts().showLoading();
    } else {
        context_.toasts().hideLoading({});
    }
}

void registerExampleFeature(AppContext& context, std::shared_ptr<ExampleOperations> operations) {
    context.router().registerRoute<ExampleRoute>([&context, operations](const ExampleRoute&) {
        return ui::Screen::make<ExampleVC>(context, operations);
    });
}

}  // namespace fc::example

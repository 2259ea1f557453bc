/*
 * Ties the login to the rest of the app: two route factories that build its screens, and the alert
 * through which the device-owner check asks its questions. The factories keep a reference to the
 * context and the prompt one to its shell, so both must outlive the router's entries and the
 * authenticator's prompt.
 */
#include "login/login_feature.h"

#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlineedit.h>

#include <memory>

#include "login/change_password_vc.h"
#include "login/login_vc.h"
#include "platform/owner_authenticator.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/utils.h"
#include "ui/alert_controller.h"
#include "ui/window.h"

namespace fc {

namespace {

// The system's question in the app's words: its password question ("Password: ") is the login
// form's "密码"; any other question is shown as the system puts it.
QString ownerPromptText(const std::string& prompt) {
    // "Password: " is trimmed, loses its colon and matches without regard to case; "PIN: " does
    // not match and is returned untouched, space included.
    QString text = qs(prompt).trimmed();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    if (text.trimmed().compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
        return QString::fromUtf8("密码");
    return qs(prompt);
}

}  // namespace

void registerLoginFeature(AppContext& context) {
    Router& router = context.router();
    router.registerRoute<routes::Login>([&context](const routes::Login& route) {
        auto login = ui::Screen::make<LoginVC>(context);
        login->loginSuccess = route.loginSuccess;
        return login;
    });
    router.registerRoute<routes::ChangePassword>([&context](const routes::ChangePassword&) {
        return ui::Screen::make<ChangePasswordVC>(context);
    });
}

void installOwnerCheckPrompt(platform::PamOwnerAuthenticator& authenticator, AppContext& context) {
    authenticator.setPrompt([&shell = context.shell()](
                                std::string reason, std::string prompt, bool echo,
                                std::function<void(std::optional<std::string>)> answer) {
        ui::Window* window = shell.window();
        // With no window to show the alert over, the question is answered at once as cancelled, so
        // the check is not left without an answer.
        if (!window) return answer(std::nullopt);
        // The button handlers are built before the text field exists, so they share a slot that is
        // filled once the alert is made. The QPointer inside turns null if the field is destroyed
        // first, which then counts as a cancel.
        auto field = std::make_shared<QPointer<QLineEdit>>();
        // Both buttons must reach the same callback, so it is moved into one shared holder.
        auto shared =
            std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(answer));
        auto alert = ui::AlertController::alert(
            qs(reason), ownerPromptText(prompt), ui::AlertStyle::alert,
            {QString::fromUtf8("取消"), QString::fromUtf8("确定")},
            {ui::AlertActionStyle::cancel, ui::AlertActionStyle::defaultStyle},
            {[shared] { (*shared)(std::nullopt); },
             [shared, field] {
                 if (!*field) return (*shared)(std::nullopt);
                 // The text is copied out before the field is cleared; the widget keeps no
                 // password after the answer.
                 std::string text = str((*field)->text());
                 (*field)->clear();
                 (*shared)(std::move(text));
             }});
        *field = alert->addTextField({}, !echo);
        ui::AlertController::present(std::move(alert), window->widget());
        (*field)->setFocus();
    });
}

}  // namespace fc

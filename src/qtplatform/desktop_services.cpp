#include "qtplatform/desktop_services.h"

#include <QtCore/qurl.h>
#include <QtGui/qclipboard.h>
#include <QtGui/qdesktopservices.h>
#include <QtGui/qguiapplication.h>
#include <QtWidgets/qapplication.h>

namespace platform {

namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool DesktopServices::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) return false;
    const QUrl parsed(toQString(url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return false;
    }
    return QDesktopServices::openUrl(parsed);
}

void DesktopServices::playAlertSound() {
    QApplication::beep();
}

void DesktopServices::setClipboardText(std::string_view text) {
    QGuiApplication::clipboard()->setText(toQString(text));
}

std::string DesktopServices::clipboardText() {
    return QGuiApplication::clipboard()->text().toStdString();
}

}  // namespace platform

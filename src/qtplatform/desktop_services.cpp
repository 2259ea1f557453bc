/*
 * Opens web addresses, plays sounds, reaches the clipboard and holds off the screen saver through
 * Qt. openUrl checks the address, writes a forwarding page to a private file and hands that file
 * to the launcher; from then on an entry in `pages_` owns the file's path and the timer that ends
 * in removePage. The destructor deletes the pages still listed and gives back the screen saver's
 * cookie, whose presence is the only record that the saver is held off.
 */
#include "qtplatform/desktop_services.h"

#include <QtCore/qdebug.h>
#include <QtCore/qrandom.h>
#include <QtGui/qclipboard.h>
#include <QtGui/qdesktopservices.h>
#include <QtGui/qguiapplication.h>
#include <QtWidgets/qapplication.h>
#include <fcntl.h>
#include <unistd.h>

#if FC_HAVE_QT_MULTIMEDIA
#include <QtMultimedia/qaudiodevice.h>
#include <QtMultimedia/qmediadevices.h>
#include <QtMultimedia/qsoundeffect.h>
#endif

#if FC_HAVE_QT_DBUS
#include <QtDBus/qdbusconnection.h>
#include <QtDBus/qdbusinterface.h>
#include <QtDBus/qdbusreply.h>
#endif

#include <cerrno>
#include <optional>
#include <system_error>

#include "platform/app_folders.h"
#include "platform/main_loop.h"
#include "platform/private_files.h"
#include "platform/timer.h"

namespace platform {

namespace {

QString toQString(std::string_view text) {
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// `text` as the value of an HTML attribute in double quotes.
std::string attributeText(std::string_view text) {
    // Each character is looked at once, so the ampersands added here are not escaped again:
    // `?a=1&b=2` becomes `?a=1&amp;b=2`, which the browser reads back as the original. Going byte
    // by byte leaves UTF-8 text whole, since the five characters are ASCII and never part of a
    // longer sequence.
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A page that sends the browser on to `address` at once, without telling it where it came from.
std::string forwardingPage(const QUrl& address) {
    // Escaped once for both uses below: the refresh, and the link a user can click if the browser
    // does not follow the refresh.
    const auto target = attributeText(address.toEncoded(QUrl::FullyEncoded).toStdString());
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
           "<meta name=\"referrer\" content=\"no-referrer\">\n"
           "<meta http-equiv=\"refresh\" content=\"0;url=" +
           target + "\">\n<title>正在打开</title></head>\n<body><a href=\"" + target +
           "\" rel=\"noreferrer\">打开页面</a></body></html>\n";
}

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text: if it takes 100 of 300 bytes, the next round
        // starts at byte 100 with 200 left. A call interrupted by a signal is repeated; a result
        // of zero counts as failure, so the loop cannot spin without progress.
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes `page` to a new file of a random name in the app's tmp folder, readable by the user
// only; nothing when it cannot.
std::optional<std::filesystem::path> writePrivatePage(const std::string& page) {
    const auto folder = AppFolders::tmp();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto name =
            "open-" + QString::number(QRandomGenerator::system()->generate64(), 16).toStdString() +
            ".html";
        const auto path = folder / name;
        // O_EXCL makes the open fail when the name is already there, so an existing file is never
        // written over; only that failure is worth another random name, and after eight of them
        // the function gives up.
        const int fd = openPrivateFile(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        const bool written = writeAll(fd, page);
        // close comes first in the condition so that the descriptor is closed even after a failed
        // write. Its own result counts too, as a write error may show up only there; either way
        // the partial page is removed.
        if (::close(fd) != 0 || !written) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
            return std::nullopt;
        }
        return path;
    }
    return std::nullopt;
}

}  // namespace

DesktopServices::DesktopServices(Launcher launcher) : launcher_(std::move(launcher)) {
    // An empty std::function would throw when called, so the default is filled in here and openUrl
    // can call the launcher unchecked.
    if (!launcher_) launcher_ = [](const QUrl& page) { return QDesktopServices::openUrl(page); };
}

DesktopServices::~DesktopServices() {
    if (inhibitCookie_) setIdleTimerDisabled(false);
    sounds_.clear();
    for (const auto& page : pages_) {
        std::error_code ec;
        std::filesystem::remove(page.path, ec);
    }
}

bool DesktopServices::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) return false;
    // Strict mode rejects a malformed address where Qt would otherwise try to repair it.
    const QUrl parsed(toQString(url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return false;
    }
    auto path = writePrivatePage(forwardingPage(parsed));
    if (!path) return false;
    // No removal timer exists yet at this point, so a page that was not handed over has to be
    // deleted here.
    if (!launcher_(QUrl::fromLocalFile(QString::fromStdString(path->string())))) {
        std::error_code ec;
        std::filesystem::remove(*path, ec);
        return false;
    }
    auto removal = std::make_unique<Timer>();
    // The handler keeps its own copy of the path, which removePage then receives by reference.
    removal->start(kPageLifetime, [this, p = *path] { removePage(p); });
    pages_.push_back({*path, std::move(removal)});
    return true;
}

void DesktopServices::removePage(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
        if (it->path != path) continue;
        // The timer that called us is running: it goes once its handler has returned.
        MainLoop::shared().post([timer = std::shared_ptr<Timer>(std::move(it->removal))] {});
        pages_.erase(it);
        return;
    }
}

void DesktopServices::playAlertSound() {
    QApplication::beep();
}

void DesktopServices::playSound(std::string_view path) {
    if (path.empty()) return;
#if FC_HAVE_QT_MULTIMEDIA
    if (!QMediaDevices::defaultAudioOutput().isNull()) {
        // The first play of a path creates an empty slot that is filled below; later plays find
        // the effect already there.
        auto& effect = sounds_[std::string(path)];
        if (!effect) {
            const QString name = toQString(path);
            effect = std::make_unique<QSoundEffect>();
            // A Qt resource path becomes a URL by its prefix: `:/bell.wav` turns into
            // `qrc:/bell.wav`. Other names are taken as local files.
            effect->setSource(name.startsWith(QLatin1String(":/"))
                                  ? QUrl(QLatin1String("qrc") + name)
                                  : QUrl::fromLocalFile(name));
        }
        effect->play();  // plays once loaded; a file that does not load stays silent
        return;
    }
    qDebug().noquote() << "No audio output: the bell rings for" << toQString(path);
#else
    qDebug().noquote() << "No sound support in this build: the bell rings for" << toQString(path);
#endif
    QApplication::beep();
}

void DesktopServices::setClipboardText(std::string_view text) {
    QGuiApplication::clipboard()->setText(toQString(text));
}

std::string DesktopServices::clipboardText() {
    return QGuiApplication::clipboard()->text().toStdString();
}

void DesktopServices::setIdleTimerDisabled(bool disabled) {
    // Asking for the state already held does nothing, so repeated calls never take a second cookie
    // and lose the first.
    if (disabled == inhibitCookie_.has_value()) return;
#if FC_HAVE_QT_DBUS
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"),
                         QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"),
                         QDBusConnection::sessionBus());
    if (!saver.isValid()) {
        qDebug() << "No screen saver on the session bus: the screen may still sleep";
        return;
    }
    if (disabled) {
        QDBusReply<unsigned> cookie =
            saver.call(QStringLiteral("Inhibit"), QGuiApplication::applicationName(),
                       QStringLiteral("禁止屏幕自动休眠"));
        if (cookie.isValid()) {
            inhibitCookie_ = cookie.value();
        } else {
            // The cookie stays empty, so the next call with true asks again.
            qDebug() << "The screen saver refused to hold off:" << cookie.error().message();
        }
    } else {
        // The check at the top guarantees a cookie here: with `disabled` false, an empty one has
        // already returned.
        saver.call(QStringLiteral("UnInhibit"), *inhibitCookie_);
        inhibitCookie_.reset();
    }
#else
    qDebug() << "Built without Qt D-Bus: the screen saver cannot be held off";
#endif
}

}  // namespace platform

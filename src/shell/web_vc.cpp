/*
 * Shows HTML pages that belong to the app and refuses other URLs. localFile decides for every path
 * in: load asks it for the first page, doSetSource for a link, and loadResource for each page,
 * image or style sheet read. WebVC creates the view when its screen loads and then hands it the
 * URL, if it has one.
 */
#include "shell/web_vc.h"

#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>

#include <cmath>

#include "log/log.h"
#include "platform/app_folders.h"
#include "ui/layout_builder.h"

namespace fc {

namespace {

// The file a local page URL names, or nothing for any other URL.
std::optional<QString> localFile(const QUrl& url) {
    // qrc:/help/a.html becomes :/help/a.html, the form QFile opens.
    if (url.scheme() == QLatin1String("qrc")) return QStringLiteral(":") + url.path();
    if (url.scheme().isEmpty() && url.path().startsWith(QLatin1Char(':'))) return url.path();
    if (!url.isLocalFile()) return std::nullopt;
    // The canonical path has links and ".." resolved, so the folder test below sees the real
    // place. It is empty for a file that does not exist.
    const QString canonical = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (canonical.isEmpty()) return std::nullopt;
    const QString root = QFileInfo(QString::fromStdString(platform::AppFolders::root().string()))
                             .canonicalFilePath();
    // The added slash keeps siblings out: with the root /data/app, /data/app2/x.html does not
    // match.
    if (root.isEmpty() || !canonical.startsWith(root + QLatin1Char('/'))) return std::nullopt;
    return canonical;
}

}  // namespace

LocalPageView::LocalPageView(QWidget* parent) : QTextBrowser(parent) {
    setFrameShape(QFrame::NoFrame);
    setOpenExternalLinks(false);
    // Transparent until the page paints: the screen's themed background shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
}

bool LocalPageView::isLocalPage(const QUrl& url) {
    return localFile(url).has_value();
}

bool LocalPageView::load(const QUrl& url) {
    if (!isLocalPage(url)) {
        Log::info("Not a page of the app, not loaded: " + url.scheme().toStdString());
        return false;
    }
    setSource(url);
    return true;
}

QVariant LocalPageView::loadResource(int type, const QUrl& name) {
    // Names inside a page are relative to that page, so they are resolved before the test.
    const QUrl resolved = source().resolved(name);
    auto file = localFile(resolved);
    if (!file) return {};
    QFile page(*file);
    if (!page.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = page.readAll();
    // Text kinds are decoded as UTF-8 here; others, such as images, go back as raw bytes.
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource ||
        type == QTextDocument::MarkdownResource)
        return QString::fromUtf8(bytes);
    return bytes;
}

void LocalPageView::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // A link that leaves the app's pages goes nowhere.
    if (!isLocalPage(source().resolved(name))) return;
    QTextBrowser::doSetSource(name, type);
}

WebVC::WebVC(std::optional<QUrl> url) : url_(std::move(url)) {}

void WebVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(title.value_or(std::string()));
    webView_ = new LocalPageView;
    ui::Column(contentView()).add(webView_);
    // A refused page leaves the view empty, as the result is not used.
    if (url_) webView_->load(*url_);
}

}  // namespace fc

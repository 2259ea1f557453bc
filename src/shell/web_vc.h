#pragma once

// A screen that shows one of the app's own pages (HTML from the app's resources or from a file
// inside the app's folder) under the app's title bar. Pages from anywhere else are never loaded:
// no network, and a link that leads out of the app shows nothing. Loading failures show nothing
// either. Subclasses load their own page into `webView()`.

#include <QtCore/qpointer.h>
#include <QtCore/qurl.h>
#include <QtWidgets/qtextbrowser.h>

#include <optional>
#include <string>

#include "shell/base_vc.h"

namespace fc {

// The page view: a transparent text browser that reads local pages only.
class LocalPageView : public QTextBrowser {
public:
    explicit LocalPageView(QWidget* parent = nullptr);

    // A Qt resource (qrc:/…, :/…) or a file inside the app's folder.
    static bool isLocalPage(const QUrl& url);
    // Loads `url` when it is a local page; false (and nothing loaded) otherwise.
    bool load(const QUrl& url);

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
};

class WebVC : public BaseVC {
public:
    // The page to load when the view loads; none loads nothing.
    explicit WebVC(std::optional<QUrl> url);

    // The title bar's text; none shows an empty title. Read when the view loads.
    std::optional<std::string> title;

    const std::optional<QUrl>& url() const { return url_; }
    LocalPageView* webView() const { return webView_; }

protected:
    void viewDidLoad() override;

private:
    std::optional<QUrl> url_;
    QPointer<LocalPageView> webView_;
};

}  // namespace fc

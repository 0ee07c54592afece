#pragma once
// fw::HelpBrowser: the help viewer's page view, a QTextBrowser kept inside one folder. It shows only
// files that lie inside the help folder (symbolic links resolved first), loads images and style sheets
// from there only, follows no link to anything else (web, mail, script or file addresses outside the
// folder) and runs no script of a page. Layer-internal: the help viewer owns it; program code never sees
// Qt.

#include <QByteArray>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

namespace fw {

class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent = nullptr);

    // The folder the view is kept in ("" allows nothing).
    void SetFolder(const QString& folder);

    // The canonical path of a local file inside the folder that url names (relative addresses taken
    // from the page shown now); "" when it names anything else.
    QString Confine(const QUrl& url) const;

    // Shows the page a url names when it lies inside the folder (an anchor of the page shown now just
    // scrolls); False, with nothing changed, otherwise.
    bool Open(const QUrl& url);

    // Told about every refused link (the viewer shows it in its status line).
    std::function<void(const QString& link)> Refused;
    // Told whenever a page has been shown.
    std::function<void(const QUrl& page)> PageShown;

    // The page, image or style sheet an address names, read from inside the folder only; anything else
    // gives a blank value (a transparent pixel for an image, empty text otherwise).
    QVariant loadResource(int type, const QUrl& name) override;

    // The whole of a regular file (a FIFO, device or folder is refused without waiting); False when it
    // cannot be read.
    static bool ReadFile(const QString& path, QByteArray& data);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QUrl Resolve(const QUrl& url) const;
    QString folder_; // canonical, without a trailing "/"
};

} // namespace fw

#include "HelpBrowser.h"

#include <QDir>
#include <QFileInfo>

namespace fw {

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (!Open(url) && Refused) Refused(url.toString());
    });
}

void HelpBrowser::SetFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    folder_ = (!canonical.isEmpty() && QFileInfo(canonical).isDir()) ? canonical : QString();
    setSearchPaths({});
}

QUrl HelpBrowser::Resolve(const QUrl& url) const {
    if (!url.isRelative()) return url;
    const QUrl base = source().isValid() && !source().isEmpty() ? source()
                                                                : QUrl::fromLocalFile(folder_ + QLatin1Char('/'));
    return base.resolved(url);
}

QString HelpBrowser::Confine(const QUrl& url) const {
    if (folder_.isEmpty()) return QString();
    const QUrl resolved = Resolve(url);
    if (!resolved.isLocalFile()) return QString();   // web, mail, script and every other scheme
    const QFileInfo info(resolved.toLocalFile());
    const QString canonical = info.canonicalFilePath();   // "" when missing; links resolved
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile()) return QString();
    if (!canonical.startsWith(folder_ + QLatin1Char('/'))) return QString();
    return canonical;
}

bool HelpBrowser::Open(const QUrl& url) {
    // An anchor on the page shown now.
    if (url.isRelative() && url.path().isEmpty() && url.hasFragment()) {
        scrollToAnchor(url.fragment());
        return true;
    }
    const QString path = Confine(url);
    if (path.isEmpty()) return false;
    QUrl target = QUrl::fromLocalFile(path);
    const QUrl resolved = Resolve(url);
    if (resolved.hasFragment()) target.setFragment(resolved.fragment());
    setSource(target, QTextDocument::HtmlResource);
    return true;
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // History steps (Back, Forward, Reload) come through here too: the same rule applies to them.
    if (Confine(name).isEmpty()) {
        if (Refused) Refused(name.toString());
        return;
    }
    QTextBrowser::doSetSource(name, type);
    if (PageShown) PageShown(source());
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    const QString path = Confine(name);
    if (path.isEmpty()) return QVariant();
    return QTextBrowser::loadResource(type, QUrl::fromLocalFile(path));
}

} // namespace fw

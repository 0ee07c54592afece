#include "platform/help/HelpBrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QThread>

#include "platform/core/Exceptions.h"
#include "platform/core/TextInputStream.h"

namespace fw {

namespace {

// What stands for an image that is refused or cannot be decoded: a transparent pixel. It must be a real
// image: for an empty one the text engine would load the address itself, from wherever it points.
QVariant NoImage() {
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    if (QThread::currentThread() == qApp->thread()) return QPixmap::fromImage(blank);
    return blank;
}

} // namespace

bool HelpBrowser::ReadFile(const QString& path, QByteArray& data) {
    const QByteArray name = QFile::encodeName(path);
    const Ref<TextInputStream> in = TextInputStream::Open(std::string(name.constData(), static_cast<size_t>(name.size())));
    if (!in) return false;
    try {
        const std::string bytes = in->ReadAll();
        data = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const IOException&) {
        return false;
    }
    return true;
}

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
    if (!resolved.isLocalFile()) return QString(); // web, mail, script and every other scheme
    const QFileInfo info(resolved.toLocalFile());
    const QString canonical = info.canonicalFilePath(); // "" when missing; links resolved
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
    // Every answer is a value, never an empty one: for an empty answer the text engine loads the address
    // by itself (relative to the working folder, through links, from anywhere), which would show what
    // lies outside the help folder. Files are read here, as regular files only.
    const QString path = Confine(name);
    QByteArray bytes;
    const bool read = !path.isEmpty() && ReadFile(path, bytes);
    if (type == QTextDocument::ImageResource) {
        // Decoded here too: an image the engine cannot decode would make it try the address again itself.
        const QImage image = read ? QImage::fromData(bytes) : QImage();
        if (image.isNull()) return NoImage();
        if (QThread::currentThread() == qApp->thread()) return QPixmap::fromImage(image);
        return image;
    }
    if (!read) return QByteArray("");
    return bytes;
}

} // namespace fw

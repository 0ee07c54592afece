/*
 * Builds and drives the help window. One pane control fills the window and holds Qt widgets: tabs
 * for contents, index and search, Back/Forward/Home/Print buttons, a HelpBrowser page view and a
 * status line. Event_Open loads the table of contents and index from the folder and fills the
 * lists. Every navigation goes through the browser's Open, so only pages inside the folder are
 * shown, and a refusal is reported in the status line. The geometry is written back to
 * HelpEngine's statics whenever the window is deactivated or closed, so the next window can reuse
 * it.
 */
#include "platform/help/HelpViewer.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "platform/gui/Control.h"
#include "platform/gui/Picture.h"
#include "platform/help/HelpBrowser.h"

namespace fw {

namespace {

// UTF-8 both ways with explicit lengths, so no text is cut at an embedded zero byte.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Roles above Qt::UserRole keep the item's page and chapter flag apart from Qt's own display data.
constexpr int kPageRole = Qt::UserRole + 1;
constexpr int kChapterRole = Qt::UserRole + 2;

// The control that holds the whole help window's content; it fills the window and grows with it.
class HelpPane : public Control {
public:
    std::string ClassName() const override { return "HelpPane"; }

protected:
    // An empty container; CreateControls puts the whole layout on it.
    QWidget* CreateWidget(QWidget* parent) override { return new QWidget(parent); }
};

// Writes the window's geometry back whenever it is deactivated.
class DeactivateFilter : public QObject {
public:
    DeactivateFilter(QObject* parent, HelpViewer* owner) : QObject(parent), owner_(owner) {}

protected:
    // The base result is returned, so the event is only observed, never swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowDeactivate) owner_->RememberGeometry();
        return QObject::eventFilter(watched, event);
    }

private:
    HelpViewer* owner_;
};

QIcon IconOf(const Ref<Picture>& picture, QStyle::StandardPixmap fallback) {
    if (picture) return QIcon(QPixmap::fromImage(picture->Composite()));
    return QApplication::style()->standardIcon(fallback);
}

} // namespace

struct HelpViewer::Widgets {
    QTabWidget* tabs = nullptr;
    QTreeWidget* tree = nullptr;
    QLineEdit* indexField = nullptr;
    QListWidget* indexList = nullptr;
    QLineEdit* searchField = nullptr;
    QListWidget* searchList = nullptr;
    QPushButton* back = nullptr;
    QPushButton* forward = nullptr;
    QPushButton* home = nullptr;
    QPushButton* print = nullptr;
    HelpBrowser* browser = nullptr;
    QLabel* status = nullptr;
    QFont listFont;
};

// Without a HelpFolder, folder_ stays "", and the browser is then kept in no folder at all.
HelpViewer::HelpViewer(const HelpEngine& settings) : settings_(settings), w_(std::make_unique<Widgets>()) {
    if (settings_.HelpFolder) folder_ = settings_.HelpFolder->ShellPath();
}

HelpViewer::~HelpViewer() = default;

WindowDesign HelpViewer::Design() const {
    WindowDesign d;
    d.Title = settings_.HelpTitle;
    // Falls back to 900x600 when no positive size is remembered.
    d.Width = HelpEngine::WindowWidth > 0 ? HelpEngine::WindowWidth : 900;
    d.Height = HelpEngine::WindowHeight > 0 ? HelpEngine::WindowHeight : 600;
    d.MinWidth = 400;
    d.MinHeight = 300;
    d.Resizeable = true;
    d.Visible = false; // Run shows it
    return d;
}

void HelpViewer::CreateControls() {
    // The pane covers the content area and is locked on all four sides, so it resizes with the
    // window.
    const Ref<fw::Control> pane = AddControl<HelpPane>("HelpPane", 0, 0, Width(), Height());
    pane->SetLocks(true, true, true, true);
    pane->setTabStop(false);
    QWidget* root = pane->widget();
    Widgets& w = *w_;

    // The font of the lists, fields and status line.
    const QStringList families = QFontDatabase::families();
    // The family is FontName if installed, else AltFont if installed, else the application font.
    QString family = QApplication::font().family();
    if (!settings_.FontName.empty() && families.contains(Q(settings_.FontName))) family = Q(settings_.FontName);
    else if (!settings_.AltFont.empty() && families.contains(Q(settings_.AltFont))) family = Q(settings_.AltFont);
    // A size outside 9 to 16 becomes 11; FontSize 20 gives 11.
    const int size = (settings_.FontSize >= 9 && settings_.FontSize <= 16) ? settings_.FontSize : 11;
    w.listFont = QFont(family, size);

    auto* layout = new QHBoxLayout(root);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* splitter = new QSplitter(Qt::Horizontal, root);
    layout->addWidget(splitter);

    w.tabs = new QTabWidget(splitter);
    w.tree = new QTreeWidget(w.tabs);
    w.tree->setObjectName(QStringLiteral("HelpContentsList"));
    w.tree->setHeaderHidden(true);
    w.tabs->addTab(w.tree, QStringLiteral("Contents"));

    auto* indexPage = new QWidget(w.tabs);
    auto* indexLayout = new QVBoxLayout(indexPage);
    w.indexField = new QLineEdit(indexPage);
    w.indexField->setObjectName(QStringLiteral("HelpIndexField"));
    w.indexList = new QListWidget(indexPage);
    w.indexList->setObjectName(QStringLiteral("HelpIndexList"));
    indexLayout->addWidget(w.indexField);
    indexLayout->addWidget(w.indexList);
    w.tabs->addTab(indexPage, QStringLiteral("Index"));

    auto* searchPage = new QWidget(w.tabs);
    auto* searchLayout = new QVBoxLayout(searchPage);
    w.searchField = new QLineEdit(searchPage);
    w.searchField->setObjectName(QStringLiteral("HelpSearchField"));
    w.searchList = new QListWidget(searchPage);
    w.searchList->setObjectName(QStringLiteral("HelpSearchList"));
    searchLayout->addWidget(w.searchField);
    searchLayout->addWidget(w.searchList);
    w.tabs->addTab(searchPage, QStringLiteral("Search"));

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout();
    w.back = new QPushButton(QStringLiteral("Back"), right);
    w.forward = new QPushButton(QStringLiteral("Forward"), right);
    w.home = new QPushButton(QStringLiteral("Home"), right);
    w.print = new QPushButton(QStringLiteral("Print"), right);
    w.back->setEnabled(false);
    w.forward->setEnabled(false);
    w.print->setVisible(settings_.ShowPrintButton);
    buttons->addWidget(w.back);
    buttons->addWidget(w.forward);
    buttons->addWidget(w.home);
    buttons->addStretch(1);
    buttons->addWidget(w.print);
    rightLayout->addLayout(buttons);
    w.browser = new HelpBrowser(right);
    w.browser->setObjectName(QStringLiteral("HelpPageView"));
    // The folder is set before any page is loaded; every later Open and resource load is confined
    // to it.
    w.browser->SetFolder(Q(folder_));
    rightLayout->addWidget(w.browser, 1);
    w.status = new QLabel(right);
    w.status->setObjectName(QStringLiteral("HelpStatus"));
    rightLayout->addWidget(w.status);
    // Only the page side grows when the window widens; 260/640 is just the starting split.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});

    // The chosen font goes to the lists, fields and status line only; the page view and buttons
    // keep theirs.
    for (QWidget* x : std::initializer_list<QWidget*>{w.tree, w.indexField, w.indexList, w.searchField,
                                                      w.searchList, w.status})
        x->setFont(w.listFont);

    // Events.
    w.browser->Refused = [this](const QString& link) {
        SetStatus("\"" + S(link) + "\" is not a page of this help and is not opened.");
    };
    // Highlights are cleared on every new page, so Highlight must run after the page is shown.
    w.browser->PageShown = [this](const QUrl&) {
        w_->browser->setExtraSelections({});
        SetStatus("");
    };
    // The Back and Forward buttons follow the browser's history state.
    QObject::connect(w.browser, &QTextBrowser::backwardAvailable, w.back, &QWidget::setEnabled);
    QObject::connect(w.browser, &QTextBrowser::forwardAvailable, w.forward, &QWidget::setEnabled);
    // The browser is the context object, so these lambdas are disconnected once it is destroyed.
    QObject::connect(w.back, &QPushButton::clicked, w.browser, [this] { GoBack(); });
    QObject::connect(w.forward, &QPushButton::clicked, w.browser, [this] { GoForward(); });
    QObject::connect(w.home, &QPushButton::clicked, w.browser, [this] { GoHome(); });
    QObject::connect(w.print, &QPushButton::clicked, w.browser, [this, browser = w.browser] {
        // When PrintHook is set, it replaces the dialog entirely.
        if (settings_.PrintHook) {
            settings_.PrintHook();
            return;
        }
        // The page as shown, through the system's print dialog.
        QPrinter printer;
        QPrintDialog dialog(&printer, browser->window());
        if (dialog.exec() == QDialog::Accepted) browser->print(&printer);
    });
    QObject::connect(w.tree, &QTreeWidget::itemClicked, w.browser, [this](QTreeWidgetItem* item, int) {
        const QString page = item->data(0, kPageRole).toString();
        // A chapter without a page of its own opens nothing.
        if (!page.isEmpty()) OpenRelative(S(page));
    });
    QObject::connect(w.tree, &QTreeWidget::itemExpanded, w.browser, [this](QTreeWidgetItem* item) {
        item->setIcon(0, IconOf(settings_.IconCategoryOpen, QStyle::SP_DirOpenIcon));
    });
    QObject::connect(w.tree, &QTreeWidget::itemCollapsed, w.browser, [this](QTreeWidgetItem* item) {
        item->setIcon(0, IconOf(settings_.IconCategory, QStyle::SP_DirClosedIcon));
    });
    // Typing selects the first term that starts with the text, ignoring case: "cat" selects
    // "catalog file". With no match the selection stays, and empty text selects the first entry.
    QObject::connect(w.indexField, &QLineEdit::textChanged, w.browser, [this](const QString& text) {
        for (int i = 0; i < w_->indexList->count(); ++i) {
            if (w_->indexList->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
                w_->indexList->setCurrentRow(i);
                return;
            }
        }
    });
    QObject::connect(w.indexField, &QLineEdit::returnPressed, w.browser,
                     [this] { OpenIndexEntry(S(w_->indexField->text())); });
    QObject::connect(w.indexList, &QListWidget::itemClicked, w.browser, [this](QListWidgetItem* item) {
        OpenRelative(S(item->data(kPageRole).toString()));
    });
    QObject::connect(w.searchField, &QLineEdit::returnPressed, w.browser, [this] { RunSearch(); });
    QObject::connect(w.searchList, &QListWidget::itemClicked, w.browser, [this](QListWidgetItem* item) {
        // The highlight uses the field's text at the time of the click.
        OpenSearchResult(S(item->data(kPageRole).toString()), S(w_->searchField->text()));
    });

    // The filter is parented to the window widget, which deletes it.
    widget()->installEventFilter(new DeactivateFilter(widget(), this));
}

void HelpViewer::Event_Open() {
    // Load results are ignored. A missing or malformed file just leaves that list empty, since
    // both lists are refilled anyway.
    if (!folder_.empty()) {
        contents_.LoadTableOfContents(folder_ + "/" + HelpEngine::kContentsFile);
        contents_.LoadIndex(folder_ + "/" + HelpEngine::kIndexFile);
    }
    FillContents();
    FillIndex();
}

void HelpViewer::AddMenuHandlers() {
    AddMenuHandler("EditCopy", [this] {
        w_->browser->copy();
        return true;
    });
    AddMenuHandler("EditSelectAll", [this] {
        w_->browser->selectAll();
        return true;
    });
    // The page is read-only: these do nothing, but the page view answers them while it is in front.
    for (const char* name : {"EditCut", "EditPaste", "EditClear"}) AddMenuHandler(name, [] { return true; });
}

void HelpViewer::Event_Close() {
    RememberGeometry();
}

void HelpViewer::RememberGeometry() {
    HelpEngine::WindowLeft = Left();
    HelpEngine::WindowTop = Top();
    // The content size is stored, not the frame size, so it matches what SetGeometry expects on
    // the next Run.
    HelpEngine::WindowWidth = contentWidget()->width();
    HelpEngine::WindowHeight = contentWidget()->height();
}

void HelpViewer::SetGeometry(int left, int top, int width, int height) {
    // Sized through the window widget: the content area follows it through its layout, so the size
    // stays once the window is shown (content sizes of a resizable window are not kept otherwise).
    QMainWindow* main = widget();
    // extra is the window's own chrome around the content. If the window is 900x630 and the
    // content 900x600, extra is 0x30, and asking for 900x600 resizes the window to 900x630.
    const QSize extra = main->size() - contentWidget()->size();
    main->resize(width + extra.width(), height + extra.height());
    setLeft(left);
    setTop(top);
}

void HelpViewer::FillContents() {
    w_->tree->clear();
    std::function<void(const std::vector<HelpTopic>&, QTreeWidgetItem*)> add =
        [&](const std::vector<HelpTopic>& topics, QTreeWidgetItem* parent) {
            for (const HelpTopic& t : topics) {
                // Items without a parent become top-level items of the tree.
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(w_->tree);
                item->setText(0, Q(t.Title));
                item->setData(0, kPageRole, Q(t.Page));
                item->setData(0, kChapterRole, t.Chapter);
                // A chapter starts with the closed-folder icon; the expand and collapse handlers
                // swap it.
                item->setIcon(0, t.Chapter ? IconOf(settings_.IconCategory, QStyle::SP_DirClosedIcon)
                                           : IconOf(settings_.IconPage, QStyle::SP_FileIcon));
                add(t.Children, item);
            }
        };
    add(contents_.Topics(), nullptr);
}

void HelpViewer::FillIndex() {
    w_->indexList->clear();
    for (const HelpIndexEntry& e : contents_.Index()) {
        auto* item = new QListWidgetItem(Q(e.Term), w_->indexList);
        item->setData(kPageRole, Q(e.Page));
    }
}

bool HelpViewer::ShowPage(const FolderItemRef& page) {
    if (!page) {
        SetStatus("No page was given.");
        return false;
    }
    // A page outside the folder is refused here without firing Refused; the status line names it
    // instead.
    if (!w_->browser->Open(QUrl::fromLocalFile(Q(page->ShellPath())))) {
        SetStatus("\"" + page->DisplayName() + "\" is not a page of this help.");
        return false;
    }
    return true;
}

bool HelpViewer::OpenRelative(const std::string& page) {
    // Pages of the lists are relative to the help folder, whatever page is shown now.
    const QUrl url = QUrl::fromLocalFile(Q(folder_) + QLatin1Char('/')).resolved(QUrl(Q(page)));
    if (!w_->browser->Open(url)) {
        SetStatus("\"" + page + "\" is not a page of this help.");
        return false;
    }
    return true;
}

bool HelpViewer::FollowLink(const std::string& address) {
    const QUrl url(Q(address));
    // Open reports no refusal itself; only clicked anchors do, so a refused address is reported
    // here.
    if (w_->browser->Open(url)) return true;
    if (w_->browser->Refused) w_->browser->Refused(url.toString());
    return false;
}

void HelpViewer::GoHome() {
    OpenRelative(settings_.HomePage);
}

void HelpViewer::GoBack() {
    // History steps go through doSetSource, so they are confined like any other page.
    w_->browser->backward();
}

void HelpViewer::GoForward() {
    w_->browser->forward();
}

std::string HelpViewer::CurrentPage() const {
    const QUrl source = w_->browser->source();
    // Gives "" when no local page is shown.
    return source.isLocalFile() ? S(source.toLocalFile()) : std::string();
}

std::string HelpViewer::StatusText() const {
    return S(w_->status->text());
}

void HelpViewer::SetStatus(const std::string& text) {
    w_->status->setText(Q(text));
}

std::vector<std::string> HelpViewer::Search(const std::string& text) const {
    std::vector<std::string> found;
    const QString needle = Q(text).trimmed();
    // Blank or whitespace-only text finds nothing.
    if (needle.isEmpty()) return found;
    for (const HelpTopic* t : contents_.PagesInOrder()) {
        bool match = Q(t->Title).contains(needle, Qt::CaseInsensitive) ||
                     Q(t->Keywords).contains(needle, Qt::CaseInsensitive) ||
                     Q(t->Description).contains(needle, Qt::CaseInsensitive);
        // Full-text search reads a page only when its title, keywords and description all failed
        // to match.
        if (!match && settings_.UseFullTextSearch) {
            // The anchor is cut off: "CatalogFile.html#name" reads "CatalogFile.html".
            const QString file = Q(t->Page).section(QLatin1Char('#'), 0, 0);
            const QString path = w_->browser->Confine(QUrl::fromLocalFile(Q(folder_) + QLatin1Char('/') + file));
            QByteArray page;
            if (!path.isEmpty() && HelpBrowser::ReadFile(path, page)) {
                QTextDocument doc;
                // Matching is done on the rendered plain text, so tag names and attributes never
                // match.
                doc.setHtml(QString::fromUtf8(page));
                match = doc.toPlainText().contains(needle, Qt::CaseInsensitive);
            }
        }
        // Duplicate page strings are kept once; the same file with two different anchors counts
        // twice.
        if (match && std::find(found.begin(), found.end(), t->Page) == found.end()) found.push_back(t->Page);
    }
    return found;
}

void HelpViewer::RunSearch() {
    w_->searchList->clear();
    const std::string text = S(w_->searchField->text());
    for (const std::string& page : Search(text)) {
        QString title = Q(page);
        // The title comes from the first topic with that page, or is the page name when no topic
        // has it.
        for (const HelpTopic* t : contents_.PagesInOrder())
            if (t->Page == page) {
                title = Q(t->Title);
                break;
            }
        auto* item = new QListWidgetItem(title, w_->searchList);
        item->setData(kPageRole, Q(page));
    }
    // The status line is written only when nothing is found; a successful search leaves it as it
    // was.
    if (w_->searchList->count() == 0) SetStatus("Nothing found for \"" + text + "\".");
}

bool HelpViewer::OpenSearchResult(const std::string& page, const std::string& text) {
    if (!OpenRelative(page)) return false;
    // This must follow OpenRelative, because the PageShown handler clears the extra selections.
    if (settings_.ShowSearchHighlights) Highlight(text);
    return true;
}

void HelpViewer::Highlight(const std::string& text) {
    QList<QTextEdit::ExtraSelection> marks;
    const QString needle = Q(text).trimmed();
    if (!needle.isEmpty()) {
        QTextCursor at(w_->browser->document());
        while (true) {
            // Each search starts at the end of the previous match, and the default flags ignore
            // case. A null cursor means no further match.
            at = w_->browser->document()->find(needle, at);
            if (at.isNull()) break;
            QTextEdit::ExtraSelection mark;
            mark.cursor = at;
            mark.format.setBackground(QColor(255, 236, 120));
            marks.append(mark);
        }
    }
    w_->browser->setExtraSelections(marks);
}

int HelpViewer::HighlightCount() const {
    return static_cast<int>(w_->browser->extraSelections().size());
}

bool HelpViewer::OpenIndexEntry(const std::string& text) {
    const QString prefix = Q(text);
    for (const HelpIndexEntry& e : contents_.Index()) {
        // The first term in index order that starts with the text wins, as in the typing handler;
        // empty text opens the first entry.
        if (Q(e.Term).startsWith(prefix, Qt::CaseInsensitive)) return OpenRelative(e.Page);
    }
    return false;
}

std::string HelpViewer::ListFontFamily() const {
    return S(w_->listFont.family());
}

int HelpViewer::ListFontSize() const {
    return w_->listFont.pointSize();
}

HelpBrowser* HelpViewer::browser() const {
    return w_->browser;
}

} // namespace fw

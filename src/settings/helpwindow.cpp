/*
 * Shows the program's local HTML help in a QTextBrowser inside a top-level dialog, one per owner
 * window. fnShowPage finds or makes that window and fnOpen loads a page. Every clicked link comes
 * back to followLink, which keeps local HTML pages in the browser and hands any other target to
 * mdlAPI::fnShellOpen. The back and forward buttons follow the browser's history signals, and the
 * window title follows each loaded page's document title.
 */
#include "helpwindow.h"

#include "appstate.h"
#include "mdlapi.h"
#include "mdllanguage.h"
#include "screentexts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// Only a local file whose lower-cased suffix is html or htm counts: a local "HELP/INDEX.HTML"
// qualifies, a web link or a local PDF does not.
bool HelpWindow::fnIsHelpPage(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

HelpWindow *HelpWindow::fnShowPage(QWidget *owner, const QUrl &page)
{
    // One help window per top-level window: a child of a modal dialog stays usable while the
    // dialog is open.
    QWidget *top = owner ? owner->window() : nullptr;
    HelpWindow *window =
        top ? top->findChild<HelpWindow *>(ScreenName, Qt::FindDirectChildrenOnly) : nullptr;
    // Without an owner the window has no parent and deletes itself on close; a parented window
    // stays as a hidden child, and the next call finds it by object name and reuses it.
    if (!window) {
        window = new HelpWindow(top);
        if (!top)
            window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->fnOpen(page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow::HelpWindow(QWidget *parent)
    : QDialog(parent, Qt::Window)
{
    // fnShowPage looks for this object name among the top window's direct children, so it must
    // stay ScreenName.
    setObjectName(ScreenName);
    buildLayout();
    applyLanguage();
    resize(780, 560);
}

void HelpWindow::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const auto button = [this, bar](const char *name) {
        auto *made = new QPushButton(this);
        made->setObjectName(QString::fromLatin1(name));
        made->setAutoDefault(false);
        bar->addWidget(made);
        return made;
    };
    m_back = button("cmdIndietro");
    m_forward = button("cmdAvanti");
    m_contents = button("cmdSommario");
    bar->addStretch(1);
    m_close = button("cmdChiudi");
    outer->addLayout(bar);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtPagina"));
    // Every link is looked at here: pages of the help stay in the window, the rest goes out.
    m_browser->setOpenLinks(false);
    outer->addWidget(m_browser, 1);

    // Both start disabled because the browser signals availability only when its history changes.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QPushButton::clicked, this, [this] { fnOpen(fnContentsPage()); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    // A page without a title leaves documentTitle empty, so the screen's own title is put back.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString page = m_browser->documentTitle();
        const QString title = ScreenTexts(ScreenName).title();
        setWindowTitle(page.isEmpty() ? title : page);
    });
}

void HelpWindow::applyLanguage()
{
    const ScreenTexts texts(ScreenName);
    setWindowTitle(texts.title());
    m_back->setText(texts.text(QStringLiteral("Indietro")));
    m_forward->setText(texts.text(QStringLiteral("Avanti")));
    m_contents->setText(texts.text(QStringLiteral("Sommario")));
    m_close->setText(mdlLanguage::fnButton(QStringLiteral("Chiudi")));
}

void HelpWindow::fnOpen(const QUrl &page)
{
    m_browser->setSource(page, QTextDocument::HtmlResource);
}

QUrl HelpWindow::fnPage() const
{
    return m_browser->source();
}

QUrl HelpWindow::fnContentsPage()
{
    return QUrl::fromLocalFile(AppState::instance().languageFolder + QStringLiteral("HELP/") +
                               ContentsPage);
}

void HelpWindow::followLink(const QUrl &link)
{
    // Relative links resolve against the current page, so "page2.htm" from HELP/INDEX.HTML opens
    // HELP/page2.htm.
    const QUrl target = m_browser->source().resolved(link);
    if (fnIsHelpPage(target))
        fnOpen(target);
    else
        mdlAPI::fnShellOpen(this, target.toString(), QString());
}

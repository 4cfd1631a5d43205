// The help pages are read in the program's own window: local pages stay in it, with back,
// forward and the contents page, while links to the web go to the desktop.

#include "settings/appstate.h"
#include "settings/helpwindow.h"
#include "settings/mdlapi.h"
#include "support/testfiles.h"
#include "support/testprogramfolder.h"

#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Two pages of a help folder, the first linking the second, an anchor of it, the web and mail.
struct HelpPages
{
    // Writes both pages under Language/HELP of the given program folder. The links are relative,
    // so they resolve against the first page's folder.
    explicit HelpPages(const TestProgramFolder &folder)
        : first(folder.filePath(QStringLiteral("Language/HELP/prima.html")))
        , second(folder.filePath(QStringLiteral("Language/HELP/seconda.html")))
    {
        TestFiles::writeFile(first,
                             QByteArrayLiteral("<html><head><title>Prima</title></head><body>"
                                               "<a href=\"seconda.html\">avanti</a> "
                                               "<a href=\"seconda.html#fondo\">fondo</a> "
                                               "<a href=\"https://example.org/ormella\">sito</a> "
                                               "<a href=\"mailto:info@example.org\">posta</a>"
                                               "</body></html>"));
        TestFiles::writeFile(second,
                             QByteArrayLiteral("<html><head><title>Seconda</title></head><body>"
                                               "<p>testo</p><a name=\"fondo\"></a></body></html>"));
    }
    // Absolute local paths of the two pages.
    QString first;
    QString second;
};

// Finds a button by object name. The tests dereference the result directly, so every name used
// must exist in the window.
QPushButton *button(const HelpWindow *window, const char *name)
{
    return window->findChild<QPushButton *>(QString::fromLatin1(name));
}

// Emitting anchorClicked acts as a user's click and reaches whatever the window connected to that
// signal.
void clickLink(HelpWindow *window, const QString &href)
{
    auto *browser = window->findChild<QTextBrowser *>(QStringLiteral("txtPagina"));
    emit browser->anchorClicked(QUrl(href));
}

} // namespace

class tst_HelpWindow : public QObject
{
    Q_OBJECT

private slots:
    // An empty opener restores the default after cases that replace it.
    void cleanup() { mdlAPI::fnSetShellOpener({}); }
    void helpPagesShowInTheProgram_data();
    void helpPagesShowInTheProgram();
    void backForwardAndContents();
    void linksOutOfTheHelpGoToTheDesktop_data();
    void linksOutOfTheHelpGoToTheDesktop();
    void captionsComeFromTheLanguageFile_data();
    void captionsComeFromTheLanguageFile();
};

// Pages in the Language help folder and in the HELP folder at the program folder's root must all
// open in the help window.
void tst_HelpWindow::helpPagesShowInTheProgram_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("contents of the help") << "Language/HELP/INDEX.HTML";
    QTest::newRow("a screen's page") << "Language/HELP/agenda.html";
    QTest::newRow("the login page of the program folder") << "HELP/login.html";
}

void tst_HelpWindow::helpPagesShowInTheProgram()
{
    QFETCH(QString, page);
    TestProgramFolder folder;
    QWidget owner;
    // No opener is replaced: this is what the program does on a machine without a browser.
    mdlAPI::fnShellOpen(&owner, folder.filePath(page), QString());
    // The help window is created as a child of owner and can be found by its screen name.
    auto *window = owner.findChild<HelpWindow *>(HelpWindow::ScreenName);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->fnPage().toLocalFile(), folder.filePath(page));
    QVERIFY(!window->findChild<QTextBrowser *>()->toPlainText().trimmed().isEmpty());
    // A second page comes in the same window.
    mdlAPI::fnShellOpen(&owner, folder.filePath(QStringLiteral("Language/HELP/sala.html")),
                        QString());
    // The second page reuses the same window, so owner still has only one.
    QCOMPARE(owner.findChildren<HelpWindow *>().size(), 1);
    QCOMPARE(window->fnPage().toLocalFile(),
             folder.filePath(QStringLiteral("Language/HELP/sala.html")));
}

void tst_HelpWindow::backForwardAndContents()
{
    TestProgramFolder folder;
    const HelpPages pages(folder);
    QWidget owner;
    HelpWindow *window = HelpWindow::fnShowPage(&owner, QUrl::fromLocalFile(pages.first));
    // History starts empty, so both history buttons begin disabled.
    QVERIFY(!button(window, "cmdIndietro")->isEnabled());
    QVERIFY(!button(window, "cmdAvanti")->isEnabled());
    // The window title comes from the page's title element.
    QCOMPARE(window->windowTitle(), QStringLiteral("Prima"));

    clickLink(window, QStringLiteral("seconda.html"));
    QCOMPARE(window->fnPage().toLocalFile(), pages.second);
    QCOMPARE(window->windowTitle(), QStringLiteral("Seconda"));
    QVERIFY(button(window, "cmdIndietro")->isEnabled());

    button(window, "cmdIndietro")->click();
    QCOMPARE(window->fnPage().toLocalFile(), pages.first);
    QVERIFY(button(window, "cmdAvanti")->isEnabled());
    button(window, "cmdAvanti")->click();
    QCOMPARE(window->fnPage().toLocalFile(), pages.second);

    // A link to an anchor of a help page stays a help page.
    button(window, "cmdIndietro")->click();
    clickLink(window, QStringLiteral("seconda.html#fondo"));
    QCOMPARE(window->fnPage().toLocalFile(), pages.second);
    QCOMPARE(window->fnPage().fragment(), QStringLiteral("fondo"));

    // Contents leads to INDEX.HTML in the Language help folder.
    button(window, "cmdSommario")->click();
    QCOMPARE(window->fnPage().toLocalFile(),
             folder.filePath(QStringLiteral("Language/HELP/INDEX.HTML")));
    button(window, "cmdChiudi")->click();
    // Close hides the window. The pointer stays valid because owner still holds the window.
    QVERIFY(!window->isVisible());
}

void tst_HelpWindow::linksOutOfTheHelpGoToTheDesktop_data()
{
    QTest::addColumn<QString>("href");
    QTest::newRow("web") << "https://example.org/ormella";
    QTest::newRow("mail") << "mailto:info@example.org";
}

void tst_HelpWindow::linksOutOfTheHelpGoToTheDesktop()
{
    QFETCH(QString, href);
    TestProgramFolder folder;
    const HelpPages pages(folder);
    QList<QUrl> opened;
    QWidget owner;
    HelpWindow *window = HelpWindow::fnShowPage(&owner, QUrl::fromLocalFile(pages.first));
    // Installed after the window is shown, so only the click is recorded. It returns true to
    // report that the open succeeded.
    mdlAPI::fnSetShellOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    clickLink(window, href);
    QCOMPARE(opened, QList<QUrl>{QUrl(href)});
    // An outside link leaves the help window on the first page.
    QCOMPARE(window->fnPage().toLocalFile(), pages.first);
}

void tst_HelpWindow::captionsComeFromTheLanguageFile_data()
{
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("Italian")
        << "Strings.lng"
        << QStringLiteral("Indietro Avanti Sommario Chiudi").split(QLatin1Char(' '));
    QTest::newRow("English")
        << "English.lng" << QStringLiteral("Back Forward Contents Close").split(QLatin1Char(' '));
}

void tst_HelpWindow::captionsComeFromTheLanguageFile()
{
    QFETCH(QString, languageFile);
    QFETCH(QStringList, captions);
    TestProgramFolder folder;
    // The setting is written and reloaded before the window is built, and the window then takes
    // its captions from the loaded language file.
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"),
                        folder.filePath(QStringLiteral("Language/") + languageFile));
    folder.load();
    HelpWindow window;
    QStringList shown;
    // Read in the same order as the split captions they are compared with.
    for (const char *name : {"cmdIndietro", "cmdAvanti", "cmdSommario", "cmdChiudi"})
        shown << button(&window, name)->text();
    QCOMPARE(shown, captions);
}

QTEST_MAIN(tst_HelpWindow)
#include "tst_helpwindow.moc"

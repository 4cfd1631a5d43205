// The help pages shipped in the program folder: every link of every page leads to a shipped
// file (and to an anchor that file has), and every page the program's commands and screens
// open is shipped.

#include "support/testprogramfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Gives an empty string when the file cannot be opened, so a missing page yields no links and no
// anchors.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every href and src value of an HTML page.
QStringList links(const QString &html)
{
    // Matches href or src in any case, with a value in double or single quotes; unquoted values
    // are not matched.
    static const QRegularExpression attribute(
        QStringLiteral("\\b(?:href|src)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = attribute.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Only one of the two groups takes part in a match. capturedStart(1) is -1 when the value
        // was single-quoted, as in href='a.html', so group 2 is used then.
        found << (match.capturedStart(1) >= 0 ? match.captured(1) : match.captured(2));
    }
    return found;
}

// The anchors a page offers: its id and name attributes.
QSet<QString> anchors(const QString &html)
{
    // A quoted id or name value is taken whole, and the set drops repeats.
    static const QRegularExpression attribute(
        QStringLiteral("\\b(?:id|name)\\s*=\\s*[\"']([^\"']*)[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> found;
    for (auto it = attribute.globalMatch(html); it.hasNext();)
        found.insert(it.next().captured(1));
    return found;
}

// What is wrong with one link of the page, or an empty text when it leads to a file of the
// program folder (and to an anchor the file has). Links to other sites and to mail are not
// followed.
QString linkProblem(const QString &root, const QString &page, const QString &link)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // A link starting with a scheme such as https: or mailto: is not followed.
    if (scheme.match(link).hasMatch())
        return QString();
    // With no #, hash is -1 and left(-1) returns the whole link, so the fragment stays empty.
    const qsizetype hash = link.indexOf(QLatin1Char('#'));
    // Only the path is percent-decoded: con%20spazio.html names the file con spazio.html.
    const QString path = QUrl::fromPercentEncoding(link.left(hash).toUtf8());
    const QString fragment = hash < 0 ? QString() : link.mid(hash + 1);

    // An empty path, as in #sopra, points at the page itself. Otherwise the path is resolved from
    // the page's folder and cleaned, so .. parts collapse before the root check.
    const QString target =
        path.isEmpty() ? page : QDir::cleanPath(QFileInfo(page).absoluteDir().filePath(path));
    // Comparing with the root plus a slash rejects a target above the root, such as
    // ../../../fuori.html from Language/HELP, and also a sibling folder whose name merely starts
    // with the root's name.
    if (!target.startsWith(QDir::cleanPath(root) + QLatin1Char('/')))
        return QStringLiteral("leads out of the program folder");
    // isFile is false for a folder as well, so a link to ../HELP is reported as no file.
    if (!QFileInfo(target).isFile())
        return QStringLiteral("no file ") + QDir(root).relativeFilePath(target);
    // The fragment is looked up among the id and name values of the target file, which is read
    // afresh for each link.
    if (!fragment.isEmpty() && !anchors(readText(target)).contains(fragment))
        return QStringLiteral("no anchor #") + fragment + QStringLiteral(" in ") +
               QDir(root).relativeFilePath(target);
    return QString();
}

// "page: link (problem)" for every broken link of the page.
QStringList brokenLinks(const QString &root, const QString &page)
{
    // Each message gives the page relative to the root, the link as written and the problem in
    // parentheses.
    QStringList broken;
    for (const QString &link : links(readText(page))) {
        const QString problem = linkProblem(root, page, link);
        if (!problem.isEmpty())
            broken << QDir(root).relativeFilePath(page) + QStringLiteral(": ") + link +
                          QStringLiteral(" (") + problem + QLatin1Char(')');
    }
    return broken;
}

// The help pages of a program folder: those of the language folder and of the folder HELP.
QStringList helpPages(const QString &root)
{
    // Only the top level of each folder is listed, sorted by name, and a file counts as a page
    // when its name ends in .html in any case.
    QStringList pages;
    for (const QString &folder : {QStringLiteral("/Language/HELP"), QStringLiteral("/HELP")}) {
        const QDir dir(root + folder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            if (name.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive))
                pages << dir.filePath(name);
        }
    }
    return pages;
}

void writeFile(const QString &path, const QString &text)
{
    // Creates any missing parent folders first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

} // namespace

class tst_HelpPages : public QObject
{
    Q_OBJECT

private slots:
    void everyLinkLeadsToAShippedFile_data();
    void everyLinkLeadsToAShippedFile();
    void brokenLinksAreNamed_data();
    void brokenLinksAreNamed();
    void everyPageTheProgramOpensIsShipped_data();
    void everyPageTheProgramOpensIsShipped();
};

void tst_HelpPages::everyLinkLeadsToAShippedFile_data()
{
    QTest::addColumn<QString>("page");
    const QString root = TestProgramFolder::assetsDir();
    // Failing here when INDEX.HTML is absent catches a wrong assets folder, which would otherwise
    // leave the test with no rows.
    QVERIFY(QFile::exists(root + QStringLiteral("/Language/HELP/INDEX.HTML")));
    for (const QString &page : helpPages(root))
        QTest::newRow(qPrintable(QDir(root).relativeFilePath(page))) << page;
}

void tst_HelpPages::everyLinkLeadsToAShippedFile()
{
    QFETCH(QString, page);
    // A page with no links at all fails too, and all broken links of a page are reported together.
    QVERIFY2(!links(readText(page)).isEmpty(), qPrintable(page + QStringLiteral(": no links")));
    const QStringList broken = brokenLinks(TestProgramFolder::assetsDir(), page);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

void tst_HelpPages::brokenLinksAreNamed_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("problem"); // empty for a link that is fine

    // Each expected message is relative to Language/HELP, and an empty one means the link must
    // pass. ../../HELP/login.html climbs from Language/HELP to the root and reaches the HELP
    // folder that brokenLinksAreNamed creates.
    QTest::newRow("page beside") << "altra.html"
                                 << "";
    QTest::newRow("anchor of the page") << "#sopra"
                                        << "";
    QTest::newRow("anchor of a page beside") << "altra.html#qui"
                                             << "";
    QTest::newRow("page of the folder HELP") << "../../HELP/login.html"
                                             << "";
    QTest::newRow("style sheet") << "stile.css"
                                 << "";
    QTest::newRow("escaped name") << "con%20spazio.html"
                                  << "";
    QTest::newRow("web site") << "https://www.example.org/manca.html"
                              << "";
    QTest::newRow("mail") << "mailto:info@example.org"
                          << "";
    QTest::newRow("missing page") << "manca.html"
                                  << "pagina.html: manca.html (no file Language/HELP/manca.html)";
    QTest::newRow("name in other case")
        << "ALTRA.HTML"
        << "pagina.html: ALTRA.HTML (no file Language/HELP/ALTRA.HTML)";
    QTest::newRow("missing anchor")
        << "altra.html#manca"
        << "pagina.html: altra.html#manca (no anchor #manca in Language/HELP/altra.html)";
    QTest::newRow("missing anchor of the page")
        << "#manca"
        << "pagina.html: #manca (no anchor #manca in Language/HELP/pagina.html)";
    QTest::newRow("out of the folder")
        << "../../../fuori.html"
        << "pagina.html: ../../../fuori.html (leads out of the program folder)";
    QTest::newRow("folder") << "../HELP"
                            << "pagina.html: ../HELP (no file Language/HELP)";
}

void tst_HelpPages::brokenLinksAreNamed()
{
    QFETCH(QString, link);
    QFETCH(QString, problem);
    // Each row gets a fresh temporary tree holding the link targets: altra.html with anchor qui, a
    // name with a space, a style sheet, HELP/login.html at the root, and pagina.html with anchor
    // sopra and the row's link as its only link. The tree is removed when root goes out of scope.
    QTemporaryDir root;
    const QString help = root.filePath(QStringLiteral("Language/HELP/"));
    writeFile(help + QStringLiteral("altra.html"), QStringLiteral("<p id=\"qui\">altra</p>"));
    writeFile(help + QStringLiteral("con spazio.html"), QStringLiteral("<p>spazio</p>"));
    writeFile(help + QStringLiteral("stile.css"), QStringLiteral("p {}"));
    writeFile(root.filePath(QStringLiteral("HELP/login.html")), QStringLiteral("<p>login</p>"));
    writeFile(help + QStringLiteral("pagina.html"),
              QStringLiteral("<h1 id='sopra'>Pagina</h1>\n<p><a class=\"x\" href=\"") + link +
                  QStringLiteral("\">collegamento</a></p>"));

    const QStringList broken = brokenLinks(root.path(), help + QStringLiteral("pagina.html"));
    // brokenLinks puts the page's path relative to the root in front, so the row's message gets
    // Language/HELP/ before it.
    QCOMPARE(broken, problem.isEmpty() ? QStringList()
                                       : QStringList{QStringLiteral("Language/HELP/") + problem});
}

// The help page names written in the program's sources: the main window's help commands, each
// screen's help button. A name with a folder ("HELP/login.html") is glued to the program or
// language folder, a bare name to the language folder's HELP.
void tst_HelpPages::everyPageTheProgramOpensIsShipped_data()
{
    QTest::addColumn<QString>("name");
    // A quoted literal of word characters, dots, slashes and dashes that ends in .html or .HTML
    // counts as a page name.
    static const QRegularExpression literal(QStringLiteral("\"([\\w./-]+\\.(?:html|HTML))\""));
    // ORMELLA_SOURCE_DIR comes from the build. The .cpp and .h files below it are scanned line by
    // line so that each row can name its file and line.
    const QDir sources(QStringLiteral(ORMELLA_SOURCE_DIR));
    int found = 0;
    QDirIterator it(sources.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QStringList lines = readText(file).split(QLatin1Char('\n'));
        for (int line = 0; line < lines.size(); ++line) {
            for (auto match = literal.globalMatch(lines.at(line)); match.hasNext();) {
                const QString name = match.next().captured(1);
                QTest::addRow("%s:%d %s", qPrintable(sources.relativeFilePath(file)), line + 1,
                              qPrintable(name))
                    << name;
                ++found;
            }
        }
    }
    // With no name found, one row with an empty name is added, so the test fails on it instead of
    // passing with no rows.
    if (found == 0)
        QTest::newRow("no help page named in the sources") << QString();
}

void tst_HelpPages::everyPageTheProgramOpensIsShipped()
{
    QFETCH(QString, name);
    QVERIFY(!name.isEmpty());
    const QString root = TestProgramFolder::assetsDir();
    // Each name is tried in three places in turn. A bare name is found in Language/HELP, while
    // HELP/login.html can be found directly under the root.
    const QStringList places = {root + QStringLiteral("/Language/HELP/") + name,
                                root + QStringLiteral("/Language/") + name,
                                root + QLatin1Char('/') + name};
    const bool shipped = std::any_of(places.cbegin(), places.cend(),
                                     [](const QString &path) { return QFileInfo(path).isFile(); });
    QVERIFY2(shipped, qPrintable(name + QStringLiteral(" is not shipped")));
}

QTEST_GUILESS_MAIN(tst_HelpPages)
#include "tst_helppages.moc"

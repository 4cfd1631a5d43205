/*
 * Checks that ReportPages paginates a list the same way whether its body is one HTML document or a
 * Body of text before, row blocks and text after. Each case builds both forms with the same style
 * sheet and no header or footer parts. Both are laid out with the default layout and printed to
 * PDF in a temporary folder. The two are then compared page by page, both as extracted text and as
 * rendered page images. The data rows vary row heights, text before and after the list, column
 * headings, borders and cell spacing, a wide row late in the list, and a tbody wrapper.
 */
#include "printfixture.h"
#include "printing/reportpages.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Even rows get a shaded background, so the image comparison also checks that shading falls on the
// same rows.
const QString StyleSheet = QStringLiteral("body { font-size: 9pt; } th { text-align: left; } "
                                          "tr.pari { background-color: #f0ece0; }");

// A list of count rows; every seventh row's description runs over several lines, so that the
// pages do not all hold the same number of rows.
QStringList rows(int count, bool varied)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        // Zero-padded to four digits, e.g. "Voce 0007", so every row's text is distinct in the
        // extracted pages.
        QString description = QStringLiteral("Voce %1").arg(i, 4, 10, QLatin1Char('0'));
        // With varied rows, the long phrase repeats 1 + i % 3 times: i = 7 gives 2 copies, i = 14
        // gives 3 and i = 21 gives 1.
        if (varied && i % 7 == 0)
            description +=
                QStringLiteral(" con una descrizione lunga che va a capo").repeated(1 + i % 3);
        // Odd rows have no class and even rows get class "pari"; the price column holds i * 3.
        lines << QStringLiteral("<tr%1><td>V%2</td><td>%3</td><td align=\"right\">%4</td></tr>\n")
                     .arg(i % 2 ? QString() : QStringLiteral(" class=\"pari\""))
                     .arg(i, 4, 10, QLatin1Char('0'))
                     .arg(description)
                     .arg(i * 3);
    }
    return lines;
}

// The text of every page of the body printed to a PDF file.
QStringList printedPages(ReportPages &pages, const QString &path)
{
    // The printer's page layout and the one given to layOut are the same, so both bodies break on
    // the same page size.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(ReportPages::fnDefaultLayout());
    pages.layOut(ReportPages::fnDefaultLayout());
    // A failed print yields no pages, which the size checks in the test then catch.
    if (!pages.print(&printer))
        return {};
    return PrintFixture::fnPdfPages(path);
}

} // namespace

class tst_ReportPages : public QObject
{
    Q_OBJECT

private slots:
    void listLaidOutInBlocksBreaksLikeOneDocument_data();
    void listLaidOutInBlocksBreaksLikeOneDocument();
};

void tst_ReportPages::listLaidOutInBlocksBreaksLikeOneDocument_data()
{
    const QString table =
        QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">\n");
    const QString headings = QStringLiteral("<thead><tr><th width=\"15%\">Codice</th><th>"
                                            "Descrizione</th><th width=\"15%\">Prezzo</th></tr>"
                                            "</thead>\n");
    const QString closing = QStringLiteral("</table>\n<p>Totale delle voci</p>\n");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("after");
    QTest::newRow("same rows") << table + headings << rows(400, false) << closing;
    QTest::newRow("rows of many heights") << table + headings << rows(400, true) << closing;
    QTest::newRow("long text before the list")
        << QStringLiteral("<p>Premessa</p>\n").repeated(70) + table + headings << rows(300, true)
        << closing;
    QTest::newRow("no column headings") << table << rows(300, true) << closing;
    QTest::newRow("list ending on a page break")
        << table + headings << rows(300, true)
        << QStringLiteral("</table>\n") +
               QStringLiteral("<p>Nota a piè di lista</p>\n").repeated(60);
    QTest::newRow("spaced cells with borders")
        << QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"3\" "
                          "cellpadding=\"4\" style=\"margin-top: 12px\">\n") +
               headings
        << rows(300, true) << closing;
    // Index 250 is row V0251, given a long name without spaces. This widens a free-width column
    // near the end, so blocks laid out earlier must still get the widths the whole table decides.
    QStringList wideLate = rows(300, false);
    wideLate[250].replace(
        QStringLiteral("Voce 0251"),
        QStringLiteral("Voce-0251-con-un-nome-lunghissimo-senza-spazi-che-allarga"));
    QTest::newRow("a wide row late in a list of free-width columns")
        << table + QStringLiteral("<thead><tr><th>Codice</th><th>Descrizione</th><th>Prezzo</th>"
                                  "</tr></thead>\n")
        << wideLate << closing;
    QTest::newRow("rows in a table body")
        << table + headings + QStringLiteral("<tbody>\n") << rows(200, true)
        << QStringLiteral("</tbody>\n") + closing;
}

// The pages must be the same whether the list is laid out in blocks or as one document: every
// row once, on the page where the whole table puts it, the headings on top of every page.
void tst_ReportPages::listLaidOutInBlocksBreaksLikeOneDocument()
{
    QFETCH(QString, before);
    QFETCH(QStringList, lines);
    QFETCH(QString, after);
    QTemporaryDir folder;
    // An empty page part stands in for both the page header and the footer.
    const auto none = ReportPages::PagePart();
    ReportPages whole(StyleSheet, none, before + lines.join(QString()) + after, none);
    ReportPages blocks(StyleSheet, none, ReportPages::Body{before, lines, after}, none);
    const QStringList expected = printedPages(whole, folder.filePath(QStringLiteral("a.pdf")));
    const QStringList printed = printedPages(blocks, folder.filePath(QStringLiteral("b.pdf")));
    // More than three pages, so breaks fall inside the list and not only at its ends.
    QVERIFY(expected.size() > 3);
    QCOMPARE(blocks.pageCount(), whole.pageCount());
    QCOMPARE(printed.size(), expected.size());
    for (int page = 0; page < expected.size(); ++page) {
        QCOMPARE(printed.at(page), expected.at(page));
        // Drawn alike too: the same column widths and row places on every page.
        QVERIFY2(blocks.pageImage(page, 48) == whole.pageImage(page, 48),
                 qPrintable(QStringLiteral("page %1").arg(page + 1)));
    }
}

QTEST_MAIN(tst_ReportPages)
#include "tst_reportpages.moc"

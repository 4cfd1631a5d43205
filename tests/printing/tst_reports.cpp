/*
 * Drives the report printer end to end against a test database: each case gets a sample printout
 * from PrintFixture, prints it with mdlReport to a PDF in a temporary folder, reads the pages back
 * as text and checks captions, records, footers and the page count kept in the print database.
 * init sets the company and points PDF output at stampa.pdf before every case. cleanup turns PDF
 * output off and removes any dialog hook, so a case that changes either cannot affect the next.
 * Other cases cover value formats, cancelling, error boxes, the preview and the template designer.
 * Those dialogs are handed to a hook installed with DialogRunner::fnInstall, which acts for the
 * user and returns the dialog result.
 */
#include "data/databasebuilder.h"
#include "printfixture.h"
#include "printing/frmdesigner.h"
#include "printing/mdlprint.h"
#include "printing/mdlreport.h"
#include "printing/reportvalue.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

using SampleMaker = std::function<PrintFixture::Sample()>;
// Both the sample factory and the value type enum travel through QTest data columns, and QFETCH
// needs them registered as metatypes.
Q_DECLARE_METATYPE(SampleMaker)
Q_DECLARE_METATYPE(ReportValue::Type)

namespace {

// Returns the page count stored in tblAzienda of the print database, or -1 when the query fails or
// finds no row, so that a comparison with a real count fails instead of matching by chance.
int printedPageCount()
{
    QSqlQuery query(mdlPrint::fnPrintDatabase());
    return query.exec(QStringLiteral("SELECT nPagine FROM tblAzienda")) && query.next()
               ? query.value(0).toInt()
               : -1;
}

// QVERIFY only returns from this void helper when the open fails. The failure is recorded, but the
// calling test goes on without the file being written.
void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Returns an empty string when the file cannot be opened, so a missing file compares equal to an
// empty one.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// QtTest calls init before and cleanup after every private slot and every data row. All slots
// share the single test database and output folder held in the fields.
class tst_Reports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyReportPrintsItsRecords_data();
    void everyReportPrintsItsRecords();
    void englishFilePrintsEnglishCaptions_data();
    void englishFilePrintsEnglishCaptions();
    void fiscalReportFile_data();
    void fiscalReportFile();
    void longListBreaksIntoPages();
    void valuesAreEscapedAndLinesKeepTheirOrder();
    void valueFormats_data();
    void valueFormats();

    void cancellingTheProgressPrintsNothing();
    void printErrorsAreReported_data();
    void printErrorsAreReported();
    void previewIsShownWithoutPdfOutput();

    void modifierOpensTheDesigner_data();
    void modifierOpensTheDesigner();
    void designerSaveShowsInTheNextPrint();
    void designerCancelKeepsTheFile();
    void designerShowsTemplateErrors();

private:
    // Returns the text of each PDF page, or an empty list when the print reports failure. A caller
    // checking for one page then fails with a size of 0.
    QStringList printPages(const mdlReport::Printout &printout);
    // Writes the Language path under PERCORSI and reloads, so that later captions come from that
    // file. The setting stays in force until it is written again.
    void useLanguageFile(const QString &name) const;
    QString pdfPath() const { return m_output.filePath(QStringLiteral("stampa.pdf")); }

    // Shared by every case, which is why the English case switches the language back to
    // Strings.lng itself.
    TestDatabase m_db;
    // Holds stampa.pdf and is deleted together with the test object.
    QTemporaryDir m_output;
};

void tst_Reports::init()
{
    // Sets the company whose name, address and VAT number every report is expected to print in its
    // heading.
    PrintFixture::fnSetCompany(m_db);
    // Removing a PDF left over from an earlier case keeps the "no file was written" checks in the
    // cancel and error cases meaningful.
    QFile::remove(pdfPath());
    mdlReport::fnSetPdfOutput(pdfPath());
}

void tst_Reports::cleanup()
{
    // An empty path turns PDF output off, which sends the print to the preview dialog, as
    // previewIsShownWithoutPdfOutput shows. Resetting it here keeps that case's choice out of the
    // next one.
    mdlReport::fnSetPdfOutput(QString());
    // An empty hook removes whatever dialog hook the case installed.
    DialogRunner::fnInstall({});
}

QStringList tst_Reports::printPages(const mdlReport::Printout &printout)
{
    if (!mdlReport::fnPrintReport(printout, nullptr))
        return {};
    return PrintFixture::fnPdfPages(pdfPath());
}

// One row per report: a factory that builds the sample, and the title the page must carry. The
// _data function runs before init, so the factories are only called inside the test, after init
// has set the company.
void tst_Reports::everyReportPrintsItsRecords_data()
{
    QTest::addColumn<SampleMaker>("sample");
    QTest::addColumn<QString>("title");
    QTest::newRow("titles") << SampleMaker(PrintFixture::fnTitles) << "Titoli anagrafici";
    QTest::newRow("item classes") << SampleMaker(PrintFixture::fnClasses) << "Classi delle voci";
    QTest::newRow("units") << SampleMaker(PrintFixture::fnUnits) << "Unità di misura";
    QTest::newRow("VAT rates") << SampleMaker(PrintFixture::fnVatRates) << "Aliquote IVA";
    QTest::newRow("cash ledger") << SampleMaker(PrintFixture::fnCashLedger) << "Movimenti di cassa";
    QTest::newRow("agenda") << SampleMaker(PrintFixture::fnAgenda) << "Agenda";
    QTest::newRow("menu item") << SampleMaker(PrintFixture::fnMenuItem) << "Scheda voce di menù";
    QTest::newRow("inventory") << SampleMaker(PrintFixture::fnInventory) << "Inventario";
    QTest::newRow("set menu") << SampleMaker(PrintFixture::fnSetMenu) << "Menù";
    QTest::newRow("orders") << SampleMaker(PrintFixture::fnOrder) << "Ordinazione";
    QTest::newRow("registry card")
        << SampleMaker(PrintFixture::fnPersonCard) << "Scheda anagrafica";
    QTest::newRow("registry list")
        << SampleMaker(PrintFixture::fnPersonList) << "Elenco anagrafiche";
    QTest::newRow("address book") << SampleMaker(PrintFixture::fnPhoneBook) << "Rubrica telefonica";
    // The six fiscal types that have a report of their own. The lambda captures each type by
    // value, and it resolves the report file only when the row runs.
    for (const QString &type :
         {QStringLiteral("Fattura"), QStringLiteral("Preventivo"), QStringLiteral("Scontrino"),
          QStringLiteral("Documento di Trasporto"), QStringLiteral("Fattura Proforma"),
          QStringLiteral("Fattura Acquisto")}) {
        QTest::newRow(qPrintable(type)) << SampleMaker([type] {
            return PrintFixture::fnFiscalDocument(type, mdlReport::fnFiscalReportFile(type));
        }) << type;
    }
    // A type without a report of its own prints with the shared fiscal document.
    QTest::newRow("shared fiscal document") << SampleMaker([] {
        const QString type = QStringLiteral("Nota di Credito");
        return PrintFixture::fnFiscalDocument(type, mdlReport::fnFiscalReportFile(type));
    }) << "Nota di Credito";
}

void tst_Reports::everyReportPrintsItsRecords()
{
    QFETCH(SampleMaker, sample);
    QFETCH(QString, title);
    // The factory returns the printout together with the texts its records must print.
    const PrintFixture::Sample printed = sample();
    const QStringList pages = printPages(printed.printout);
    // A handful of records must fit on a single page.
    QCOMPARE(pages.size(), 1);
    const QString page = pages.first();
    QStringList expected = printed.expected;
    // Besides the sample's own texts, every report must show the company heading, its title, the
    // "Pagina 1 di 1" footer and today's date as dd/MM/yyyy.
    expected << PrintFixture::CompanyName << QStringLiteral("Via Garibaldi 12")
             << QStringLiteral("IT01234567890") << title << QStringLiteral("Pagina 1 di 1")
             << QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (const QString &text : expected)
        QVERIFY2(page.contains(text), qPrintable(text + QStringLiteral(" missing in:\n") + page));
    // No tag is left unfilled.
    QVERIFY2(!page.contains(QStringLiteral("{{")), qPrintable(page));
    // The printer also stores the page count in the print database, and it must match the single
    // PDF page.
    QCOMPARE(printedPageCount(), 1);
}

// Writing the setting is not enough on its own: load rereads the settings so the new language
// takes effect.
void tst_Reports::useLanguageFile(const QString &name) const
{
    m_db.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"),
                      m_db.filePath(QStringLiteral("Language/") + name));
    m_db.load();
}

void tst_Reports::englishFilePrintsEnglishCaptions_data()
{
    // Reuses every row above, so each report is also checked in English.
    everyReportPrintsItsRecords_data();
}

void tst_Reports::englishFilePrintsEnglishCaptions()
{
    QFETCH(SampleMaker, sample);
    QFETCH(QString, title);
    // English is switched on before the sample is built and switched back right after printing,
    // ahead of any check that could return early. A failing check therefore cannot leave English
    // on for later cases.
    useLanguageFile(QStringLiteral("English.lng"));
    const PrintFixture::Sample printed = sample();
    const QStringList pages = printPages(printed.printout);
    useLanguageFile(QStringLiteral("Strings.lng"));
    QCOMPARE(pages.size(), 1);
    const QString page = pages.first();
    // The company's heading and the page footer of every printout.
    QStringList english = {QStringLiteral("VAT number IT01234567890"), QStringLiteral("printed on"),
                           QStringLiteral("Page 1 of 1")};
    // Italian words that must be gone, so a caption printed in both languages still fails the
    // test.
    QStringList italian = {QStringLiteral("Partita IVA"), QStringLiteral("stampato il"),
                           QStringLiteral("Pagina")};
    // Only the invoice row checks body captions; every other row checks just the heading and
    // footer that all reports share.
    if (title == QLatin1String("Fattura")) {
        english << QStringLiteral("Invoice") << QStringLiteral("Taxable amount")
                << QStringLiteral("Total to pay") << QStringLiteral("Description");
        italian << QStringLiteral("Imponibile") << QStringLiteral("Totale da pagare")
                << QStringLiteral("Descrizione");
    }
    for (const QString &text : std::as_const(english))
        QVERIFY2(page.contains(text), qPrintable(text + QStringLiteral(" missing in:\n") + page));
    for (const QString &text : std::as_const(italian))
        QVERIFY2(!page.contains(text), qPrintable(text + QStringLiteral(" left in:\n") + page));
    QVERIFY2(!page.contains(QStringLiteral("{{")), qPrintable(page));
}

// The rows trace how a fiscal type's report is chosen. A file named after the type under Reports
// is used if present, otherwise REPORT/documentos_fiscales.lst. A PERCORSI setting named after the
// type wins when its file exists. A setting that names a missing file falls back to the shared
// file, even for Preventivo, which has its own report.
void tst_Reports::fiscalReportFile_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");
    QTest::newRow("own report") << "Fattura"
                                << ""
                                << "Reports/Fattura.lst";
    QTest::newRow("type without a report") << "Nota di Credito"
                                           << ""
                                           << "REPORT/documentos_fiscales.lst";
    QTest::newRow("setting names a report") << "Scontrino"
                                            << "REPORT/agenda.lst"
                                            << "REPORT/agenda.lst";
    QTest::newRow("setting names a missing file") << "Preventivo"
                                                  << "Reports/manca.lst"
                                                  << "REPORT/documentos_fiscales.lst";
}

void tst_Reports::fiscalReportFile()
{
    QFETCH(QString, description);
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    const QString folder = AppState::instance().programFolder;
    // An empty setting leaves PERCORSI untouched, so the lookup follows the file-name rules.
    if (!setting.isEmpty())
        m_db.writeSetting(QStringLiteral("PERCORSI"), description, folder + setting);
    // Expected paths are relative to the program folder, so the comparison holds wherever the
    // tests run.
    QCOMPARE(mdlReport::fnFiscalReportFile(description), folder + expected);
}

void tst_Reports::longListBreaksIntoPages()
{
    // Enough records to span several pages.
    constexpr int Count = 2000;
    const PrintFixture::Sample sample = PrintFixture::fnLongInventory(Count);
    const QStringList pages = printPages(sample.printout);
    const int pageCount = int(pages.size());
    QVERIFY(pageCount > 1);
    // The page count stored by the printer must equal the number of PDF pages.
    QCOMPARE(printedPageCount(), pageCount);

    // A counter for each record number from 1 to Count; slot 0 is never used.
    QList<int> seen(Count + 1, 0);
    // Matches a code and a description pair such as "V0042 Voce 0042"; the test also requires the
    // two numbers to be equal.
    const QRegularExpression line(QStringLiteral("\\bV(\\d{4})\\s+Voce (\\d{4})\\b"));
    for (int i = 0; i < pageCount; ++i) {
        const QString &page = pages.at(i);
        // Header, column headings and footer on every page.
        QVERIFY2(page.contains(PrintFixture::CompanyName), qPrintable(QString::number(i + 1)));
        QVERIFY(page.contains(QStringLiteral("Inventario")));
        QVERIFY(page.contains(QStringLiteral("Descrizione")));
        QVERIFY2(page.contains(QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(pageCount)),
                 qPrintable(page));
        // Numbers must rise within each page, so records keep their order.
        int previous = 0;
        for (const QRegularExpressionMatch &match : line.globalMatch(page)) {
            const int number = match.captured(2).toInt();
            QCOMPARE(match.captured(1).toInt(), number);
            QVERIFY(number > previous);
            previous = number;
            ++seen[number];
        }
    }
    // Every record once: none lost, none doubled at a page break.
    for (int number = 1; number <= Count; ++number)
        QVERIFY2(seen.at(number) == 1, qPrintable(QStringLiteral("Voce %1").arg(number)));
    // The amount 1.234,50, in Italian format, must appear on the final page after the last record.
    QVERIFY(pages.last().contains(QStringLiteral("1.234,50")));
}

void tst_Reports::valuesAreEscapedAndLinesKeepTheirOrder()
{
    mdlPrint::fnStoreAzienda(true);
    // The values hold HTML markup, an ampersand and both kinds of quote. Finding them as literal
    // text in the page proves they were escaped and not read as markup.
    mdlPrint::fnStoreTitolo(true, {1, 1, QStringLiteral("<b>Pasta & fagioli</b>")});
    mdlPrint::fnStoreTitolo(false, {2, 2, QStringLiteral("Dell'Orto \"Anna\"")});
    // The store call refuses a record whose first field is empty and returns false.
    QVERIFY(!mdlPrint::fnStoreTitolo(false, {QString(), 3, QStringLiteral("Rifiutato")}));
    mdlPrint::fnStoreTitolo(false, {4, 4, QStringLiteral("Ultimo")});
    mdlReport::Printout printout;
    // The template's field tags, such as TIT_Descripcion, use the same TIT prefix given as
    // listPrefix.
    printout.reportFile = QStringLiteral("titulos.lst");
    printout.listTable = QStringLiteral("tblTitoli");
    printout.listPrefix = QStringLiteral("TIT");
    const QStringList pages = printPages(printout);
    QCOMPARE(pages.size(), 1);
    const QString page = pages.first();
    const qsizetype pasta = page.indexOf(QStringLiteral("<b>Pasta & fagioli</b>"));
    const qsizetype orto = page.indexOf(QStringLiteral("Dell'Orto \"Anna\""));
    const qsizetype last = page.indexOf(QStringLiteral("Ultimo"));
    // Comparing positions in the page text proves the records print in the order they were stored.
    QVERIFY2(pasta >= 0 && orto > pasta && last > orto, qPrintable(page));
    // The refused record is left out; the print goes on with the others.
    QVERIFY(!page.contains(QStringLiteral("Rifiutato")));
    QVERIFY(page.contains(QStringLiteral("Titoli in elenco: 3")));
}

void tst_Reports::valueFormats_data()
{
    QTest::addColumn<ReportValue::Type>("type");
    QTest::addColumn<bool>("decimals");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("compact");
    QTest::addColumn<bool>("isSet");
    using T = ReportValue::Type;
    QTest::newRow("amount") << T::Numeric << true << QVariant(1234.5) << "1.234,50"
                            << "1234.5"
                            << "1.234,5" << true;
    QTest::newRow("negative amount") << T::Numeric << true << QVariant(-2.25) << "-2,25"
                                     << "-2.25"
                                     << "-2,25" << true;
    // Zero and an empty value render the same and count as not set.
    QTest::newRow("zero") << T::Numeric << true << QVariant(0.0) << "0,00"
                          << "0"
                          << "0" << false;
    QTest::newRow("empty number") << T::Numeric << true << QVariant() << "0,00"
                                  << "0"
                                  << "0" << false;
    QTest::newRow("quantity") << T::Numeric << true << QVariant(2.0) << "2,00"
                              << "2"
                              << "2" << true;
    // Text already in display form is parsed back to the same number, giving raw 1234.5.
    QTest::newRow("amount stored as text")
        << T::Numeric << true << QVariant(QStringLiteral("1.234,50")) << "1.234,50"
        << "1234.5"
        << "1.234,5" << true;
    // Without decimals there is no thousands separator either.
    QTest::newRow("whole number") << T::Numeric << false << QVariant(1234) << "1234"
                                  << "1234"
                                  << "1234" << true;
    // An ISO date displays as day/month/year, while raw keeps the stored text.
    QTest::newRow("date") << T::Date << false << QVariant(QStringLiteral("2024-06-02"))
                          << "02/06/2024"
                          << "2024-06-02"
                          << "02/06/2024" << true;
    QTest::newRow("no date") << T::Date << false << QVariant() << ""
                             << ""
                             << "" << false;
    QTest::newRow("yes") << T::Boolean << false << QVariant(1) << "Sì"
                         << "1"
                         << "Sì" << true;
    QTest::newRow("no") << T::Boolean << false << QVariant(0) << "No"
                        << "0"
                        << "No" << false;
    QTest::newRow("text") << T::Text << false << QVariant(QStringLiteral("Sig.")) << "Sig."
                          << "Sig."
                          << "Sig." << true;
    // A lone blank is kept as it is in every form yet counts as not set, so isSet is not simply a
    // test for an empty string.
    QTest::newRow("one blank") << T::Text << false << QVariant(QStringLiteral(" ")) << " "
                               << " "
                               << " " << false;
}

void tst_Reports::valueFormats()
{
    QFETCH(ReportValue::Type, type);
    QFETCH(bool, decimals);
    QFETCH(QVariant, value);
    QFETCH(QString, display);
    QFETCH(QString, raw);
    QFETCH(QString, compact);
    QFETCH(bool, isSet);
    const ReportValue reportValue(QStringLiteral("X_Campo"), type, value, decimals);
    QCOMPARE(reportValue.display(), display);
    QCOMPARE(reportValue.raw(), raw);
    QCOMPARE(reportValue.compact(), compact);
    QCOMPARE(reportValue.isSet(), isSet);
}

// The zero-delay timer fires only once an event loop runs, which happens inside the print while
// the progress dialog is up. It then finds that dialog and cancels it.
void tst_Reports::cancellingTheProgressPrintsNothing()
{
    const PrintFixture::Sample sample = PrintFixture::fnLongInventory(2000);
    // Records any message box the print shows, so the test can prove none appears.
    RecordingPresenter presenter;
    bool cancelled = false;
    QTimer::singleShot(0, this, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *progress = qobject_cast<QProgressDialog *>(window)) {
                QCOMPARE(progress->windowTitle(), QStringLiteral("Stampa"));
                progress->cancel();
                cancelled = true;
            }
        }
    });
    // A cancelled print reports failure, writes no PDF and shows no box.
    QVERIFY(!mdlReport::fnPrintReport(sample.printout, nullptr));
    QVERIFY(cancelled);
    QVERIFY(!QFile::exists(pdfPath()));
    QVERIFY(presenter.boxes.isEmpty());
}

// Each failure must show exactly one error box whose text starts with its number: 1001 for a
// missing report file, 1002 for a {{#Righe}} section that is never closed, 1003 when the print
// database file is gone.
void tst_Reports::printErrorsAreReported_data()
{
    QTest::addColumn<QString>("reportFile");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<bool>("dropPrintDatabase");
    QTest::addColumn<QString>("number");
    QTest::newRow("missing report file") << "manca.lst"
                                         << "" << false << "1001";
    QTest::newRow("unclosed section") << "rotto.lst"
                                      << "<p>{{#Righe}}{{TIT_Descripcion}}</p>" << false << "1002";
    QTest::newRow("missing print database") << "titulos.lst"
                                            << "" << true << "1003";
}

void tst_Reports::printErrorsAreReported()
{
    QFETCH(QString, reportFile);
    QFETCH(QString, templateText);
    QFETCH(bool, dropPrintDatabase);
    QFETCH(QString, number);
    // The template is written only when given, so manca.lst stays missing.
    const QString path = mdlReport::fnReportPath(reportFile);
    if (!templateText.isEmpty())
        writeFile(path, templateText);
    const QString printDatabase = AppState::instance().printDatabasePath;
    if (dropPrintDatabase) {
        // The database has to be closed before its file can be removed.
        mdlPrint::fnClosePrintDatabase();
        QVERIFY(QFile::remove(printDatabase));
    }
    RecordingPresenter presenter;
    mdlReport::Printout printout;
    printout.reportFile = reportFile;
    printout.listTable = QStringLiteral("tblTitoli");
    printout.listPrefix = QStringLiteral("TIT");
    QVERIFY(!mdlReport::fnPrintReport(printout, nullptr));
    QCOMPARE(presenter.boxes.size(), 1);
    const RecordingPresenter::Box box = presenter.boxes.first();
    QCOMPARE(box.icon, MessagePresenter::Icon::Error);
    QCOMPARE(box.title, QStringLiteral("Ormella 3"));
    QVERIFY2(box.text.startsWith(number + QStringLiteral(" - ")), qPrintable(box.text));
    QVERIFY(!QFile::exists(pdfPath()));
    // Rebuilds the print database removed above so that later cases find it.
    if (dropPrintDatabase) {
        QString error;
        QVERIFY(mdlDatabaseBuilder::fnCreatePrintDatabase(printDatabase, &error));
    }
}

void tst_Reports::previewIsShownWithoutPdfOutput()
{
    // With PDF output off, the print goes to the preview dialog, which the hook receives in place
    // of the user.
    mdlReport::fnSetPdfOutput(QString());
    const PrintFixture::Sample sample = PrintFixture::fnTitles();
    QString shownTitle;
    bool hasPdfExport = false;
    int pagesPainted = 0;
    DialogRunner::fnInstall([&](QDialog *dialog) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(dialog);
        // Any other dialog is declined.
        if (!preview)
            return int(QDialog::Rejected);
        shownTitle = preview->windowTitle();
        hasPdfExport = preview->findChild<QAction *>(QStringLiteral("actEsportaPDF")) != nullptr;
        // The preview paints the same pages as the PDF.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath());
        emit preview->paintRequested(&printer);
        pagesPainted = int(PrintFixture::fnPdfPages(pdfPath()).size());
        return int(QDialog::Accepted);
    });
    QVERIFY(mdlReport::fnPrintReport(sample.printout, nullptr));
    QVERIFY(shownTitle.contains(QStringLiteral("Titoli anagrafici")));
    QVERIFY(hasPdfExport);
    QCOMPARE(pagesPainted, 1);
}

// Shift, Ctrl, Alt or a combination of them asks for the designer. No modifier, or the keypad flag
// alone, prints as usual.
void tst_Reports::modifierOpensTheDesigner_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("designer");
    QTest::newRow("plain click") << Qt::KeyboardModifiers(Qt::NoModifier) << false;
    QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    QTest::newRow("Ctrl+Shift") << (Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("keypad only") << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
}

void tst_Reports::modifierOpensTheDesigner()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, designer);
    const PrintFixture::Sample sample = PrintFixture::fnTitles();
    QString opened;
    int previewPages = 0;
    DialogRunner::fnInstall([&](QDialog *dialog) {
        opened = dialog->windowTitle();
        if (auto *form = qobject_cast<frmDesigner *>(dialog))
            previewPages = form->previewPageCount();
        return int(QDialog::Rejected);
    });
    QCOMPARE(mdlReport::fnDesignerRequested(modifiers), designer);
    // With the designer, the hook records its title and preview page count. Otherwise, with PDF
    // output on, the print opens no dialog and opened stays empty.
    mdlReport::fnRunPrintout(sample.printout, nullptr, modifiers);
    QCOMPARE(opened, designer ? QStringLiteral("Designer") : QString());
    QCOMPARE(previewPages, designer ? 1 : 0);
    // The designer prints nothing.
    QCOMPARE(QFile::exists(pdfPath()), !designer);
}

// The hook edits the template in the designer and saves it, and the next plain print must use the
// saved text.
void tst_Reports::designerSaveShowsInTheNextPrint()
{
    const PrintFixture::Sample sample = PrintFixture::fnTitles();
    DialogRunner::fnInstall([](QDialog *dialog) {
        auto *text = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtModello"));
        // The caption of the language file gives way to a text of the user's own.
        text->setPlainText(text->toPlainText().replace(QStringLiteral("{{T_TitoliInElenco}}"),
                                                       QStringLiteral("Titoli stampati")));
        dialog->findChild<QPushButton *>(QStringLiteral("cmdSalva"))->click();
        // Returns the result the save click left on the dialog; fnRunPrintout must report that as
        // success.
        return dialog->result();
    });
    QVERIFY(mdlReport::fnRunPrintout(sample.printout, nullptr, Qt::ShiftModifier));
    const QStringList pages = printPages(sample.printout);
    QCOMPARE(pages.size(), 1);
    // The titles sample has 5 records, and the count now appears under the user's own caption.
    QVERIFY(pages.first().contains(QStringLiteral("Titoli stampati: 5")));
}

void tst_Reports::designerCancelKeepsTheFile()
{
    const PrintFixture::Sample sample = PrintFixture::fnUnits();
    const QString path = mdlReport::fnReportPath(sample.printout.reportFile);
    const QString before = readFile(path);
    RecordingPresenter presenter;
    // Answers queued in order for the two questions: No first, then Yes.
    presenter.answer(MessagePresenter::ResultNo);
    presenter.answer(MessagePresenter::ResultYes);
    int closedAfterNo = -1;
    DialogRunner::fnInstall([&](QDialog *dialog) {
        dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtModello"))
            ->appendPlainText(QStringLiteral("<p>in prova</p>"));
        auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cmdAnnulla"));
        cancel->click(); // "No": the designer stays open
        closedAfterNo = dialog->result();
        // Resetting the result to -1 means the value returned is the one set by the second click,
        // not the 0 left by the first.
        dialog->setResult(-1);
        cancel->click();
        return dialog->result();
    });
    // Leaving with Yes throws the edit away: the designer returns false and the report file on
    // disk is unchanged.
    QVERIFY(!mdlReport::fnOpenDesigner(sample.printout, nullptr));
    QCOMPARE(closedAfterNo, 0);
    QCOMPARE(presenter.boxes.size(), 2);
    // The question offers both Yes and No.
    QCOMPARE(presenter.boxes.first().buttons, MessagePresenter::Buttons::YesNo);
    QCOMPARE(readFile(path), before);
}

void tst_Reports::designerShowsTemplateErrors()
{
    const PrintFixture::Sample sample = PrintFixture::fnTitles();
    bool refreshed = true;
    QString error;
    int pagesKept = 0;
    DialogRunner::fnInstall([&](QDialog *dialog) {
        auto *form = qobject_cast<frmDesigner *>(dialog);
        form->findChild<QPlainTextEdit *>(QStringLiteral("txtModello"))
            ->setPlainText(QStringLiteral("<p>{{#INT_EMail_has}}</p>"));
        refreshed = form->fnRefreshPreview();
        auto *label = form->findChild<QLabel *>(QStringLiteral("lblErrore"));
        // isVisibleTo asks whether the label would show inside the form, even though the form
        // itself is not on screen.
        error = label->isVisibleTo(form) ? label->text() : QString();
        // The last good preview stays on screen.
        pagesKept = form->previewPageCount();
        return int(QDialog::Rejected);
    });
    RecordingPresenter presenter; // answers the question on leaving the edited template
    mdlReport::fnOpenDesigner(sample.printout, nullptr);
    QVERIFY(!refreshed);
    QVERIFY2(error.contains(QStringLiteral("INT_EMail_has")), qPrintable(error));
    QCOMPARE(pagesKept, 1);
}

QTEST_MAIN(tst_Reports)
#include "tst_reports.moc"

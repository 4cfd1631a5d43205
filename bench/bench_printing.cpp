// Printing a list of 2,000 menu items to PDF (the inventory), next to QTextDocument printing the
// very same HTML by itself, and the writing of the 2,000 print records that comes before.

#include "data/databasebuilder.h"
#include "data/mdldatabase.h"
#include "printing/mdlprint.h"
#include "printing/mdlreport.h"
#include "printing/reportjob.h"
#include "printing/reportpages.h"
#include "settings/appstate.h"
#include "settings/mdllanguage.h"
#include "settings/mdlpreferences.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int Lines = 2000;

QString g_pdf;

mdlReport::Printout inventory()
{
    mdlReport::Printout printout;
    printout.reportFile = QStringLiteral("inventario.lst");
    printout.listTable = QStringLiteral("tblVociDiMenu");
    printout.listPrefix = QStringLiteral("VOC");
    printout.linesAsFields = true;
    return printout;
}

void writeInventory()
{
    mdlPrint::PrintHeader header;
    header.numbers[0] = 1234.5;
    mdlPrint::fnStoreAzienda(true, header, 1);
    for (int i = 1; i <= Lines; ++i) {
        mdlPrint::fnStoreVoce(i == 1, {i, i, QStringLiteral("V%1").arg(i, 4, 10, QLatin1Char('0')),
                                       QString(), QStringLiteral("Voce di menù numero %1").arg(i),
                                       QStringLiteral("Vini"), QStringLiteral("bt"), 22, 1.5 * i,
                                       QString(), i % 7, i % 3, 0, 2, i % 7 + i % 3});
    }
}

void BM_WritePrintRecords(benchmark::State &state)
{
    for (auto _ : state)
        writeInventory();
}

void BM_PrintListToPdf(benchmark::State &state)
{
    mdlReport::fnSetPdfOutput(g_pdf);
    for (auto _ : state) {
        if (!mdlReport::fnPrintReport(inventory(), nullptr))
            state.SkipWithError("the print failed");
    }
    mdlReport::fnSetPdfOutput(QString());
}

void BM_BareDocumentToPdf(benchmark::State &state)
{
    // The body the report layer lays out, printed by QTextDocument alone: no header, footer,
    // template or data, only the layout and the PDF.
    ReportJob job(inventory());
    QString error;
    job.loadTemplate(mdlReport::fnReportPath(inventory().reportFile), &error);
    job.readData(&error);
    job.build();
    const QString html =
        QStringLiteral("<html><body>") + job.pages()->bodyHtml() + QStringLiteral("</body></html>");
    const QString css = job.pages()->styleSheet();
    for (auto _ : state) {
        QTextDocument document;
        document.setDefaultStyleSheet(css);
        document.setHtml(html);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_pdf);
        printer.setPageLayout(ReportPages::fnDefaultLayout());
        document.print(&printer);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    // The program folder needs the report files: the ones beside the benchmark's sources.
    const QString reports = QStringLiteral(ORMELLA_ASSETS_DIR "/REPORT");
    QDir().mkpath(folder.filePath(QStringLiteral("REPORT")));
    for (const QString &file : QDir(reports).entryList(QDir::Files))
        QFile::copy(reports + QLatin1Char('/') + file,
                    folder.filePath(QStringLiteral("REPORT/")) + file);
    mdlPreferences::fnLoadPreferences(folder.path());
    mdlLanguage::fnLoadMessages(AppState::instance().languageFile);
    QString error;
    const AppState &state = AppState::instance();
    if (!mdlDatabaseBuilder::fnCreateDatabases(state.dataFolder, state.databasePath, false,
                                               &error)) {
        qFatal("%s", qPrintable(error));
    }
    g_pdf = folder.filePath(QStringLiteral("inventario.pdf"));

    benchmark::RegisterBenchmark("print/write 2,000 print records", BM_WritePrintRecords)
        ->Unit(benchmark::kMillisecond);
    writeInventory();
    benchmark::RegisterBenchmark("print/2,000-line list to PDF", BM_PrintListToPdf)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("print/bare QTextDocument, same HTML, to PDF",
                                 BM_BareDocumentToPdf)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mdlPrint::fnClosePrintDatabase();
    mdlDatabase::fnCloseMainDatabase();
    return 0;
}

// Printing a list of 5,000 menu items to PDF (the inventory), step by step next to the bare SQL
// or Qt class doing the same step: writing the print records, reading them back, laying the
// body out and printing it; then the whole printout.

#include "benchdata.h"
#include "data/mdldatabase.h"
#include "printing/mdlprint.h"
#include "printing/mdlreport.h"
#include "printing/reportjob.h"
#include "printing/reportpages.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Lines = 5000;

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

// The 21 fields of one print record of the inventory, every one filled.
QVariantList inventoryRecord(int i)
{
    return {i,
            i,
            QStringLiteral("V%1").arg(i, 4, 10, QLatin1Char('0')),
            QStringLiteral("80012345%1").arg(i, 5, 10, QLatin1Char('0')),
            QStringLiteral("Voce di menù numero %1").arg(i),
            QStringLiteral("Vini"),
            QStringLiteral("bt"),
            22,
            1.5 * i,
            QStringLiteral("Uva, solfiti, lotto %1").arg(i),
            i % 7,
            i % 3,
            0,
            2,
            i % 7 + i % 3,
            QStringLiteral("voce%1.jpg").arg(i),
            QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
            1 + i % 4,
            1.5 * i * (1 + i % 4),
            QStringLiteral("Nota %1").arg(i),
            i % 4};
}

void writeInventory()
{
    mdlPrint::PrintHeader header;
    header.numbers[0] = 1234.5;
    mdlPrint::fnStoreAzienda(true, header, 1);
    for (int i = 1; i <= Lines; ++i)
        mdlPrint::fnStoreVoce(i == 1, inventoryRecord(i));
}

// The same records by hand: the table emptied, then one prepared insert per record, on the
// print database's own connection (so with its disk settings).
void BM_BareWritePrintRecords(benchmark::State &state)
{
    QSqlDatabase db = mdlPrint::fnPrintDatabase();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO tblVociDiMenu VALUES (") +
                   QStringLiteral("?,").repeated(20) + QStringLiteral("?)"));
    for (auto _ : state) {
        QSqlQuery clear(db);
        BenchData::fnExecBare(state, clear, QStringLiteral("DELETE FROM tblVociDiMenu"));
        for (int i = 1; i <= Lines; ++i) {
            const QVariantList record = inventoryRecord(i);
            for (int f = 0; f < record.size(); ++f)
                insert.bindValue(f, record.at(f));
            BenchData::fnExecBare(state, insert);
        }
    }
}

void BM_WritePrintRecords(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 1; i <= Lines; ++i)
            mdlPrint::fnStoreVoce(i == 1, inventoryRecord(i));
    }
}

void BM_BareReadPrintRecords(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery header(mdlPrint::fnPrintDatabase());
        header.setForwardOnly(true);
        BenchData::fnExecBare(state, header, QStringLiteral("SELECT * FROM tblAzienda"));
        QSqlQuery lines(mdlPrint::fnPrintDatabase());
        lines.setForwardOnly(true);
        BenchData::fnExecBare(state, lines, QStringLiteral("SELECT * FROM tblVociDiMenu"));
        benchmark::DoNotOptimize(BenchData::fnReadEveryCell(header) +
                                 BenchData::fnReadEveryCell(lines));
    }
}

void BM_ReportReadsPrintRecords(benchmark::State &state)
{
    for (auto _ : state) {
        ReportJob job(inventory());
        QString error;
        if (!job.readData(&error))
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(job.lineCount());
    }
}

// The inventory's body as the report layer builds it, and its style sheet.
struct BuiltReport
{
    BuiltReport()
        : job(inventory())
    {
        QString error;
        job.loadTemplate(mdlReport::fnReportPath(inventory().reportFile), &error);
        job.readData(&error);
        job.build();
        job.layOut(ReportPages::fnDefaultLayout());
    }
    ReportJob job;
};

std::unique_ptr<QPrinter> pdfPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(g_pdf);
    printer->setPageLayout(ReportPages::fnDefaultLayout());
    return printer;
}

// The body alone, laid out and printed by QTextDocument.
void BM_BareDocumentToPdf(benchmark::State &state)
{
    BuiltReport report;
    const QString html = QStringLiteral("<html><body>") + report.job.pages()->bodyHtml() +
                         QStringLiteral("</body></html>");
    for (auto _ : state) {
        QTextDocument document;
        document.setDefaultStyleSheet(report.job.pages()->styleSheet());
        document.setHtml(html);
        document.print(pdfPrinter().get());
    }
}

// The same body, without page header or footer, laid out and printed by the report pages.
void BM_ReportPagesToPdf(benchmark::State &state)
{
    BuiltReport report;
    const auto none = [](int, int) { return QString(); };
    for (auto _ : state) {
        ReportPages pages(report.job.pages()->styleSheet(), none, report.job.pages()->bodyHtml(),
                          none);
        pages.layOut(ReportPages::fnDefaultLayout());
        pages.print(pdfPrinter().get());
    }
}

// The report's own pages, with its header and footer on every page.
void BM_ReportPagesWithHeadersToPdf(benchmark::State &state)
{
    BuiltReport report;
    for (auto _ : state) {
        report.job.layOut(ReportPages::fnDefaultLayout());
        report.job.pages()->print(pdfPrinter().get());
    }
}

// Everything from the print database to the file: template, data, lines, pages, PDF.
void BM_PrintListToPdf(benchmark::State &state)
{
    mdlReport::fnSetPdfOutput(g_pdf);
    for (auto _ : state) {
        if (!mdlReport::fnPrintReport(inventory(), nullptr))
            state.SkipWithError("the print failed");
    }
    mdlReport::fnSetPdfOutput(QString());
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
    BenchData::fnOpenProgramFolder(folder.path());
    g_pdf = folder.filePath(QStringLiteral("inventario.pdf"));

    // Each group: the bare SQL or Qt class first, then the report layer doing the same.
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("write/bare SQL writing 5,000 print records",
                                 BM_BareWritePrintRecords)
        ->Unit(ms);
    benchmark::RegisterBenchmark("write/fnStoreVoce writing 5,000 print records",
                                 BM_WritePrintRecords)
        ->Unit(ms);
    writeInventory();
    benchmark::RegisterBenchmark("read/bare SQL reading the header and 5,000 print records",
                                 BM_BareReadPrintRecords)
        ->Unit(ms);
    benchmark::RegisterBenchmark("read/report job reading the header and 5,000 records",
                                 BM_ReportReadsPrintRecords)
        ->Unit(ms);
    benchmark::RegisterBenchmark("pdf/bare QTextDocument printing the body", BM_BareDocumentToPdf)
        ->Unit(ms);
    benchmark::RegisterBenchmark("pdf/report pages printing the same body", BM_ReportPagesToPdf)
        ->Unit(ms);
    benchmark::RegisterBenchmark("pdf/report pages with header and footer on every page",
                                 BM_ReportPagesWithHeadersToPdf)
        ->Unit(ms);
    benchmark::RegisterBenchmark("whole/5,000-line list from the print database to PDF",
                                 BM_PrintListToPdf)
        ->Unit(ms);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    mdlPrint::fnClosePrintDatabase();
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

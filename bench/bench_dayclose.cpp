// The day's close over a year of 60,000 documents (two rows each) and 200,000 cash movements:
// the close of a busy day of 400 documents and the X reading of the whole year, each measured
// next to the bare SQL sums it stands for.

#include "benchdata.h"
#include "billing/mdlchiusure.h"
#include "data/mdldatabase.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int YearDocuments = 60000;
constexpr int BusyDocuments = 400;
constexpr int Documents = YearDocuments + BusyDocuments;
constexpr int Movements = 200000 + BusyDocuments;
const QDate YearFrom(2024, 1, 1);
const QDate YearTo(2024, 12, 31);
const QDate BusyDay(2025, 6, 14);

// The day of a document, or of the cash movement of the same number.
QString dayOf(int row)
{
    const QDate day =
        row > YearDocuments && row <= Documents ? BusyDay : YearFrom.addDays(row % 366);
    return day.toString(Qt::ISODate);
}

void fill()
{
    // Receipts, every tenth an invoice; each paid and written to the cash book.
    BenchData::fnFillTable(
        QStringLiteral("tblDocumentiFiscali"), Documents,
        {{QStringLiteral("IDTipoDocumento"), [](int row) { return row % 10 == 0 ? 1 : 3; }},
         {QStringLiteral("lNumero"), [](int row) { return row; }},
         {QStringLiteral("dtData"), dayOf},
         {QStringLiteral("bDefinitivo"), [](int) { return 1; }},
         {QStringLiteral("bNumeroDoppio"), [](int) { return 0; }},
         {QStringLiteral("dSconto"), [](int row) { return row % 4 == 0 ? 0.5 : 0.0; }},
         {QStringLiteral("iCoperti"), [](int row) { return 1 + row % 4; }}});
    BenchData::fnFillTable(
        QStringLiteral("tblRighe"), 2 * Documents,
        {{QStringLiteral("IDDocumentoFiscale"), [](int row) { return (row + 1) / 2; }},
         {QStringLiteral("dTotale"), [](int row) { return 4.5 + (row % 90) / 2.0; }},
         {QStringLiteral("IDAliquotaIVA"), [](int row) { return 1 + row % 2; }}});
    // The documents' own movements first, then those typed by hand over the year.
    BenchData::fnFillTable(
        QStringLiteral("tblMovimentiCassa"), Movements,
        {{QStringLiteral("dtData"), dayOf},
         {QStringLiteral("IDDocumentoFiscale"), [](int row) { return row <= Documents ? row : 0; }},
         {QStringLiteral("IDCameriere"), [](int row) { return row % 5; }},
         {QStringLiteral("IDTipoPagamento"), [](int row) { return 1 + row % 3; }},
         {QStringLiteral("dAvere"), [](int row) { return 12.5 + (row % 400) / 4.0; }},
         {QStringLiteral("dDare"),
          [](int row) { return row > Documents && row % 7 == 0 ? 8.15 : 0.0; }}});
}

// The sums by hand: the documents' totals and the rows by rate, the cash by payment type.
qint64 bareSums(benchmark::State &state, const QDate &from, const QDate &to)
{
    qint64 cells = 0;
    for (const QString &sql :
         {QStringLiteral("SELECT IDTipoDocumento, COUNT(*), MIN(lNumero), MAX(lNumero), "
                         "SUM(CAST(ROUND(dSconto * 100) AS BIGINT)) FROM tblDocumentiFiscali "
                         "WHERE dtData >= ? AND dtData <= ? GROUP BY IDTipoDocumento"),
          QStringLiteral("SELECT r.IDAliquotaIVA, SUM(CAST(ROUND(r.dTotale * 100) AS BIGINT)) "
                         "FROM tblRighe r JOIN tblDocumentiFiscali d ON d.IDDocumentoFiscale = "
                         "r.IDDocumentoFiscale WHERE d.dtData >= ? AND d.dtData <= ? GROUP BY "
                         "r.IDAliquotaIVA"),
          QStringLiteral("SELECT IDTipoPagamento, SUM(CAST(ROUND(dAvere * 100) AS BIGINT)) FROM "
                         "tblMovimentiCassa WHERE dtData >= ? AND dtData <= ? GROUP BY "
                         "IDTipoPagamento")}) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.setForwardOnly(true);
        query.prepare(sql);
        query.addBindValue(from.toString(Qt::ISODate));
        query.addBindValue(to.toString(Qt::ISODate));
        if (!BenchData::fnExecBare(state, query))
            return -1;
        cells += BenchData::fnReadEveryCell(query);
    }
    return cells;
}

void BM_BareBusyDay(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareSums(state, BusyDay, BusyDay));
}

// The close of the busy day, stored and taken away again between the runs.
void BM_CloseBusyDay(benchmark::State &state)
{
    for (auto _ : state) {
        const mdlChiusure::CloseResult result =
            mdlChiusure::fnClose({BusyDay, BusyDay}, Money::fromCents(100000));
        if (!result.closed())
            state.SkipWithError("the close was refused");
        state.PauseTiming();
        QSqlQuery remove(mdlDatabase::fnMainDatabase());
        BenchData::fnExecSetup(remove, QStringLiteral("DELETE FROM tblChiusureVoci"));
        BenchData::fnExecSetup(remove, QStringLiteral("DELETE FROM tblChiusure"));
        state.ResumeTiming();
    }
}

void BM_XReadingBusyDay(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mdlChiusure::fnFigures({BusyDay, BusyDay}).takings().cents());
}

void BM_BareYear(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareSums(state, YearFrom, YearTo));
}

void BM_XReadingYear(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mdlChiusure::fnFigures({YearFrom, YearTo}).takings().cents());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchData::fnOpenProgramFolder(folder.path());
    fill();

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("busy day/bare SQL: the sums", BM_BareBusyDay)->Unit(ms);
    benchmark::RegisterBenchmark("busy day/the X reading", BM_XReadingBusyDay)->Unit(ms);
    benchmark::RegisterBenchmark("busy day/the close, stored", BM_CloseBusyDay)->Unit(ms);
    benchmark::RegisterBenchmark("year/bare SQL: the sums", BM_BareYear)->Unit(ms);
    benchmark::RegisterBenchmark("year/the X reading", BM_XReadingYear)->Unit(ms);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

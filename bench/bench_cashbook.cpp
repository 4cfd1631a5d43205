// The cash book over two years of cash movements (200,000; ORMELLA_BENCH_CASH_MOVEMENTS): a month
// opened with its totals and a year's totals, each measured next to the bare SQL it stands for.

#include "benchdata.h"
#include "billing/frmmovimenticassa.h"
#include "data/mdldatabase.h"
#include "settings/money.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Rows written to tblMovimentiCassa. At the default 200,000 over 731 days, each day gets about 274
// movements, so March 2024 holds about 8,500 and 2024 about 100,000.
const int Movements = BenchData::fnSize("CASH_MOVEMENTS", 200000);
const QDate FirstDay(2023, 1, 1);
const QDate MonthFrom(2024, 3, 1);
const QDate MonthTo(2024, 3, 31);
const QDate YearFrom(2024, 1, 1);
const QDate YearTo(2024, 12, 31);

// Payment types cycle 1 to 6, so the one-type runs (type 2) see about a sixth of each range.
// dAvere runs from 12.5 to 1,012.25, and every seventh row also gets 80.15 in dDare.
void fillMovements()
{
    // Two years, the movements spread evenly over the days, in the six payment types by turn.
    BenchData::fnFillTable(
        QStringLiteral("tblMovimentiCassa"), Movements,
        {{QStringLiteral("dtData"),
          [](int row) { return FirstDay.addDays(row % 731).toString(Qt::ISODate); }},
         {QStringLiteral("IDTipoPagamento"), [](int row) { return 1 + row % 6; }},
         {QStringLiteral("dAvere"), [](int row) { return 12.5 + (row % 4000) / 4.0; }},
         {QStringLiteral("dDare"), [](int row) { return row % 7 == 0 ? 80.15 : 0.0; }}});
}

// The totals by hand: one sum over the range.
qint64 bareTotals(benchmark::State &state, const QDate &from, const QDate &to, qint64 type)
{
    // Type 0 means every payment type. The extra clause and its third bound value are added only
    // for a nonzero type, which keeps placeholders and bound values in step. The result is -1 when
    // execution fails, otherwise what fnReadEveryCell returns.
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.setForwardOnly(true);
    // Each amount is rounded to whole cents before the sum, so both sums are exact integers; 80.15
    // becomes 8015.
    query.prepare(QStringLiteral("SELECT SUM(CAST(ROUND(dDare * 100) AS BIGINT)), "
                                 "SUM(CAST(ROUND(dAvere * 100) AS BIGINT)) FROM tblMovimentiCassa "
                                 "WHERE dtData >= ? AND dtData <= ?") +
                  (type ? QStringLiteral(" AND IDTipoPagamento = ?") : QString()));
    query.addBindValue(from.toString(Qt::ISODate));
    query.addBindValue(to.toString(Qt::ISODate));
    if (type)
        query.addBindValue(type);
    return BenchData::fnExecBare(state, query) ? BenchData::fnReadEveryCell(query) : -1;
}

// What opening a period stands for by hand: its keys in order, the first page of rows by their
// keys, the totals.
void bareOpen(benchmark::State &state, const QDate &from, const QDate &to)
{
    // The argument registered in main: 0 for every payment type, 2 for one.
    const qint64 type = state.range(0);
    for (auto _ : state) {
        // Both statements are prepared inside the loop, so their preparation is timed with each
        // run.
        QSqlQuery keys(mdlDatabase::fnMainDatabase());
        keys.setForwardOnly(true);
        keys.prepare(QStringLiteral("SELECT IDMovimentoCassa FROM tblMovimentiCassa WHERE "
                                    "dtData >= ? AND dtData <= ?") +
                     (type ? QStringLiteral(" AND IDTipoPagamento = ?") : QString()) +
                     QStringLiteral(" ORDER BY dtData, sDescrizione_sort"));
        keys.addBindValue(from.toString(Qt::ISODate));
        keys.addBindValue(to.toString(Qt::ISODate));
        if (type)
            keys.addBindValue(type);
        if (!BenchData::fnExecBare(state, keys))
            break;
        // Every key is read to the end, as the ordered list needs, but only the first 50 are kept
        // for the page.
        constexpr int Page = 50;
        QVariantList firstPage;
        while (keys.next())
            if (firstPage.size() < Page)
                firstPage << keys.value(0);
        QSqlQuery page(mdlDatabase::fnMainDatabase());
        page.setForwardOnly(true);
        page.prepare(QStringLiteral("SELECT * FROM tblMovimentiCassa WHERE IDMovimentoCassa IN (") +
                     QStringLiteral("?,").repeated(Page - 1) + QStringLiteral("?)"));
        for (int i = 0; i < Page; ++i)
            page.addBindValue(firstPage.value(qMin<qsizetype>(i, firstPage.size() - 1), 0));
        if (!BenchData::fnExecBare(state, page))
            break;
        benchmark::DoNotOptimize(BenchData::fnReadEveryCell(page));
        benchmark::DoNotOptimize(bareTotals(state, from, to, type));
    }
}

void BM_BareMonth(benchmark::State &state)
{
    bareOpen(state, MonthFrom, MonthTo);
}

void BM_BareYear(benchmark::State &state)
{
    bareOpen(state, YearFrom, YearTo);
}

// One form, made on the first call and never deleted, serves both opening benchmarks. The payment
// type chosen by one of them stays set until the next one chooses its own.
frmMovimentiCassa &screen()
{
    static frmMovimentiCassa *shown = [] {
        auto *opened = new frmMovimentiCassa;
        opened->resize(1100, 750);
        opened->fnInit();
        opened->show();
        // Pending events are handled once so the form is shown and laid out before any timing
        // starts.
        QCoreApplication::processEvents();
        return opened;
    }();
    return *shown;
}

// The screen on a month: the records selected, the grid's first rows, the totals shown.
void BM_OpenMonth(benchmark::State &state)
{
    frmMovimentiCassa &cashBook = screen();
    // The payment type is chosen before the loop, so only setting the period and handling the
    // events it causes are timed.
    cashBook.fnSelectPaymentType(state.range(0));
    for (auto _ : state) {
        cashBook.fnSetPeriod(MonthFrom, MonthTo);
        QCoreApplication::processEvents();
    }
    // The record count of dcMain after the last run, that is, the movements of the last period
    // set.
    state.counters["movements"] = double(cashBook.dcMain()->recordCount());
}

void BM_BareYearTotals(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareTotals(state, YearFrom, YearTo, state.range(0)));
}

void BM_YearTotals(benchmark::State &state)
{
    // The selection is built once, so each run times only fnTotals and the balance it yields in
    // cents.
    const RecordQuery year = frmMovimentiCassa::fnSelection(YearFrom, YearTo, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(frmMovimentiCassa::fnTotals(year).balance().cents());
}

// The screen on a whole year: every key read in order, the first rows, the totals.
void BM_OpenYear(benchmark::State &state)
{
    frmMovimentiCassa &cashBook = screen();
    cashBook.fnSelectPaymentType(state.range(0));
    for (auto _ : state) {
        cashBook.fnSetPeriod(YearFrom, YearTo);
        QCoreApplication::processEvents();
    }
    state.counters["movements"] = double(cashBook.dcMain()->recordCount());
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication exists, so the widgets can be made and shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchData::fnOpenProgramFolder(folder.path());
    fillMovements();

    const auto ms = benchmark::kMillisecond;
    // Every benchmark is registered twice, with argument 0 and 2, and the suffix tells the two
    // apart in the results.
    for (const auto &[type, which] : {std::pair{0, "every type"}, std::pair{2, "one type"}}) {
        const std::string suffix = std::string(" (") + which + ")";
        benchmark::RegisterBenchmark(("month/bare SQL: keys, first page, totals" + suffix).c_str(),
                                     BM_BareMonth)
            ->Arg(type)
            ->Unit(ms);
        benchmark::RegisterBenchmark(
            ("month/opened on the screen with its totals" + suffix).c_str(), BM_OpenMonth)
            ->Arg(type)
            ->Unit(ms);
        benchmark::RegisterBenchmark(("year/bare SQL: the totals" + suffix).c_str(),
                                     BM_BareYearTotals)
            ->Arg(type)
            ->Unit(ms);
        benchmark::RegisterBenchmark(("year/the cash book's totals" + suffix).c_str(),
                                     BM_YearTotals)
            ->Arg(type)
            ->Unit(ms);
        benchmark::RegisterBenchmark(("year/bare SQL: keys, first page, totals" + suffix).c_str(),
                                     BM_BareYear)
            ->Arg(type)
            ->Unit(ms);
        benchmark::RegisterBenchmark(("year/opened on the screen with its totals" + suffix).c_str(),
                                     BM_OpenYear)
            ->Arg(type)
            ->Unit(ms);
    }
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    // Closed before the temporary folder is removed on leaving main.
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

// The statistics over 200,000 cash movements of ten years and the reminders' check over 10,000
// deadlines, each measured next to the bare SQL it stands for.

#include "benchdata.h"
#include "data/mdldatabase.h"
#include "tools/frmpromemoria.h"
#include "tools/frmstatistiche.h"
#include "tools/mdlstatistiche.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 200,000 rows unless fnSize finds another count for "CASH_MOVEMENTS"; the deadlines below keep a
// fixed count.
const int Movements = BenchData::fnSize("CASH_MOVEMENTS", 200000);
constexpr int Deadlines = 10000;
constexpr int Year = 2021; // one of the ten
// Fixed dates, so the data and the reminder checks do not depend on the day the benchmark runs.
const QDate FirstDay(2016, 1, 1);
const QDate Today(2025, 6, 1);

void fillMovements()
{
    // Spread evenly over 2016-2025; four waiters in turn, one movement in five by hand.
    BenchData::fnFillTable(
        QStringLiteral("tblMovimentiCassa"), Movements,
        {{QStringLiteral("dtData"),
          [](int row) { return FirstDay.addDays(row % 3653).toString(Qt::ISODate); }},
         {QStringLiteral("IDCameriere"), [](int row) { return row % 5; }},
         {QStringLiteral("dAvere"), [](int row) { return 12.5 + (row % 4000) / 4.0; }},
         {QStringLiteral("dDare"), [](int row) { return row % 7 == 0 ? 80.15 : 0.0; }}});
}

void fillDeadlines()
{
    // Half announced already, half still to come; from six in the morning on.
    BenchData::fnFillTable(
        QStringLiteral("tblScadenze"), Deadlines,
        {{QStringLiteral("IDUtente"), [](int) { return 0; }},
         {QStringLiteral("bFatto"), [](int) { return 0; }},
         {QStringLiteral("sOra"),
          [](int row) {
              // Hours 06 to 22, with ':' on even rows and '.' on odd ones: row 25 gives "14.25"
              // and row 26 gives "07:26".
              return QStringLiteral("%1%2%3")
                  .arg(6 + row % 17, 2, 10, QLatin1Char('0'))
                  .arg(row % 2 ? QLatin1Char('.') : QLatin1Char(':'))
                  .arg(row % 60, 2, 10, QLatin1Char('0'));
          }},
         {QStringLiteral("dtDataAvviso"), [](int row) {
              // Odd rows alert 0 to 29 days before Today and even rows 1 to 30 days after it: row
              // 3 alerts on 2025-05-29 and row 4 on 2025-06-06.
              return Today.addDays(row % 2 ? -(row % 30) : 1 + row % 30).toString(Qt::ISODate);
          }}});
}

// The same sums written out by hand: one grouped query over the year's dates.
void bareYearSums(benchmark::State &state, qint64 waiter)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.setForwardOnly(true);
    // Amounts are summed as whole cents, so floating-point sums do not drift. SUBSTR(dtData, 6, 2)
    // is the month of an ISO date, and the bounds compare ISO text, which sorts the way the dates
    // do.
    query.prepare(
        QStringLiteral("SELECT SUBSTR(dtData, 6, 2), SUM(CAST(ROUND(dAvere * 100) AS BIGINT)), "
                       "SUM(CAST(ROUND(dDare * 100) AS BIGINT)) FROM tblMovimentiCassa "
                       "WHERE dtData >= ? AND dtData < ?") +
        (waiter ? QStringLiteral(" AND IDCameriere = ?") : QString()) +
        QStringLiteral(" GROUP BY SUBSTR(dtData, 6, 2)"));
    query.addBindValue(QDate(Year, 1, 1).toString(Qt::ISODate));
    query.addBindValue(QDate(Year + 1, 1, 1).toString(Qt::ISODate));
    // A zero waiter adds no filter; otherwise one more value is bound for IDCameriere.
    if (waiter)
        query.addBindValue(waiter);
    BenchData::fnExecBare(state, query);
    benchmark::DoNotOptimize(BenchData::fnReadEveryCell(query));
}

void BM_BareYearSums(benchmark::State &state)
{
    for (auto _ : state)
        bareYearSums(state, state.range(0));
}

void BM_YearSums(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mdlStatistiche::fnMonthlySums(Year, state.range(0)));
}

// The screen on the year: sums read, the chart built and painted.
void BM_YearChartDrawn(benchmark::State &state)
{
    frmStatistiche screen;
    screen.resize(1100, 750);
    screen.fnInit();
    screen.show();
    QCoreApplication::processEvents();
    // The year and waiter are picked once, outside the timed loop; a nonzero argument selects the
    // second entry of the waiters box.
    screen.years()->setCurrentIndex(screen.years()->findData(Year));
    screen.waiters()->setCurrentIndex(state.range(0) ? 1 : 0);
    for (auto _ : state) {
        screen.fnCalculate();
        // grab paints the chart view into a pixmap, so drawing is timed along with the sums.
        benchmark::DoNotOptimize(screen.chartView()->grab());
    }
}

void BM_BareAnnouncedDeadlines(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.setForwardOnly(true);
        query.prepare(QStringLiteral(
            "SELECT IDScadenza, sOra, dtData, sDescrizione, sNote FROM tblScadenze WHERE "
            "dtDataAvviso <= ? AND IDUtente = 0 AND bFatto = 0 ORDER BY sOra, sDescrizione"));
        // Only the odd rows alert on or before Today, so half of the deadlines pass this filter.
        query.addBindValue(Today.toString(Qt::ISODate));
        if (!BenchData::fnExecBare(state, query))
            break;
        benchmark::DoNotOptimize(BenchData::fnReadEveryCell(query));
    }
}

frmPromemoria &reminders()
{
    // Created once, on the first call, and shared by both reminder benchmarks.
    static frmPromemoria *window = [] {
        frmPromemoria *loaded = frmPromemoria::fnLoad(nullptr);
        // Before the first deadline's time: the check runs to its end and brings nothing up.
        loaded->fnSetClock([] { return QDateTime(Today, QTime(5, 0)); });
        loaded->fnRefresh();
        return loaded;
    }();
    return *window;
}

void BM_ReminderCheck(benchmark::State &state)
{
    frmPromemoria &window = reminders();
    for (auto _ : state)
        window.fnTick();
    // If the window shows up, some check has brought it up, and the run is reported as failed.
    if (window.isVisible())
        state.SkipWithError("the check brought the window up");
}

void BM_ReminderRefresh(benchmark::State &state)
{
    frmPromemoria &window = reminders();
    for (auto _ : state)
        window.fnRefresh();
    state.counters["listed"] = double(window.deadlines()->count());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchData::fnOpenProgramFolder(folder.path());
    fillMovements();
    fillDeadlines();

    const auto ms = benchmark::kMillisecond;
    // Each benchmark is registered twice; its argument, read by state.range(0), is 0 for every
    // waiter and 1 for one waiter.
    for (const auto &[waiter, who] : {std::pair{0, "every waiter"}, std::pair{1, "one waiter"}}) {
        const std::string suffix = std::string(" (") + who + ")";
        benchmark::RegisterBenchmark(("year/bare SQL: a year's sums by month" + suffix).c_str(),
                                     BM_BareYearSums)
            ->Arg(waiter)
            ->Unit(ms);
        benchmark::RegisterBenchmark(("year/the statistics' sums" + suffix).c_str(), BM_YearSums)
            ->Arg(waiter)
            ->Unit(ms);
        benchmark::RegisterBenchmark(("year/computed and drawn on the screen" + suffix).c_str(),
                                     BM_YearChartDrawn)
            ->Arg(waiter)
            ->Unit(ms);
    }
    benchmark::RegisterBenchmark("reminders/bare SQL: the announced deadlines",
                                 BM_BareAnnouncedDeadlines)
        ->Unit(ms);
    // A single check is short, so it is reported in microseconds.
    benchmark::RegisterBenchmark("reminders/the check once a minute", BM_ReminderCheck)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("reminders/reading the list again", BM_ReminderRefresh)->Unit(ms);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

// The dining room measured next to the bare Qt SQL its screens cause: a floor plan of four
// rooms holding the program's largest number of tables (500), the redrawing of one table and
// the table panel's update. Targets: loading under 300 ms; a table's refresh and the panel's
// update under 20 ms each.

#include "benchdata.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "dining/frmleft.h"
#include "dining/frmsala.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Table rows default to 500, 125 in each of the four rooms.
const int Tables = BenchData::fnSize("TABLES", 500);
// Enough persons to cover every key the tables point to: waiters 20 to 100, seated customers 1 to
// 1,000, and reservers 7 to 906.
constexpr int Persons = 2000;
// Row 321 gets situation 321 % 7 = 6, a reservation, with waiter 20 × (1 + 321 % 5) = 40, reserver
// 7 + 321 % 900 = 328 and seated customer 0.
constexpr qint64 MeasuredTable = 321;

// Each file under from is copied to the same relative path under to, with its folders made first.
// QFile::copy leaves an existing target as it is.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

// 500 tables over four rooms in every type and situation, with waiters, customers and
// reservations, among 2,000 persons.
void fillDiningRoom()
{
    BenchData::fnFillTable(
        QStringLiteral("tblAnagrafiche"), Persons,
        {{QStringLiteral("IDCategoria"), [](int i) { return i % 20 == 0 ? 4 : 1; }},
         {QStringLiteral("sCognomeRS"), [](int i) { return QStringLiteral("Cognome%1").arg(i); }},
         {QStringLiteral("sNome"), [](int i) { return QStringLiteral("Nome%1").arg(i % 97); }},
         {QStringLiteral("sCodiceInterno"), [](int i) { return QStringLiteral("CL%1").arg(i); }}});

    // Rows go round the four rooms in turn, so rows 1 to 4 become number 1 of rooms 0 to 3. inRoom
    // numbers each room's tables from 0.
    const auto room = [](int i) { return (i - 1) % 4; };
    const auto inRoom = [](int i) { return (i - 1) / 4; };
    // For situation 6 only the reservation columns are filled, for 1 to 5 only the seated ones,
    // and for 0 neither; the unfilled columns hold 0 or an empty text.
    const auto situation = [](int i) { return i % 7; };
    const auto occupied = [situation](int i) { return situation(i) != 0 && situation(i) != 6; };
    const auto reserved = [situation](int i) { return situation(i) == 6; };
    BenchData::fnFillTable(
        QStringLiteral("tblTavoli"), Tables,
        {{QStringLiteral("iSala"), room},
         {QStringLiteral("iNumero"), [inRoom](int i) { return inRoom(i) + 1; }},
         {QStringLiteral("sTipo"),
          [](int i) { return QString(QStringLiteral("ABCDE").at(i % 5)); }},
         {QStringLiteral("cxLeft"),
          [inRoom](int i) { return (20 + (inRoom(i) % 12) * 80) * 15.0; }},
         {QStringLiteral("cyTop"), [inRoom](int i) { return (20 + (inRoom(i) / 12) * 45) * 15.0; }},
         {QStringLiteral("iCoperti"), [](int) { return 4; }},
         {QStringLiteral("IDSituazione"), situation},
         {QStringLiteral("IDCameriere"), [](int i) { return 20 * (1 + i % 5); }},
         {QStringLiteral("IDOccupato"),
          [occupied](int i) { return occupied(i) ? 1 + i % 1000 : 0; }},
         {QStringLiteral("iCopertiOccupato"), [occupied](int i) { return occupied(i) ? 3 : 0; }},
         {QStringLiteral("tmOccupato"),
          [occupied](int i) { return occupied(i) ? QStringLiteral("20.15") : QString(); }},
         {QStringLiteral("IDPrenotato"),
          [reserved](int i) { return reserved(i) ? 7 + i % 900 : 0; }},
         {QStringLiteral("iCopertiPrenotato"), [reserved](int i) { return reserved(i) ? 5 : 0; }},
         {QStringLiteral("dtPrenotato"),
          [reserved](int i) {
              // A null value, not an empty string, for tables with no reservation date.
              return reserved(i) ? QVariant(QStringLiteral("2030-06-01")) : QVariant();
          }},
         {QStringLiteral("tmPrenotatoDalle"),
          [reserved](int i) { return reserved(i) ? QStringLiteral("20.30") : QString(); }},
         {QStringLiteral("tmPrenotatoAlle"),
          [reserved](int i) { return reserved(i) ? QStringLiteral("23.00") : QString(); }}});
}

void BM_BareQueryReadsEveryTable(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.setForwardOnly(true);
        // A failed execution ends the loop, so no further runs are timed.
        if (!BenchData::fnExecBare(state, query, QStringLiteral("SELECT * FROM tblTavoli")))
            break;
        benchmark::DoNotOptimize(BenchData::fnReadEveryCell(query));
    }
}

// The reading part of fnLoadTavoli: its record source over every table, every row read.
void BM_RecordSourceReadsEveryTable(benchmark::State &state)
{
    for (auto _ : state) {
        RecordSource source;
        mdlDatabase::fnOpenRecordSource(source, QStringLiteral("tblTavoli"), QString());
        qint64 cells = 0;
        // Cells are counted from each row's size, so every row is taken from the source.
        for (int row = 0; row < source.recordCount(); ++row)
            cells += source.rowAt(row).size();
        benchmark::DoNotOptimize(cells);
    }
}

void BM_FloorPlanLoadsEveryTable(benchmark::State &state)
{
    // The panel is declared before the floor plan so it is destroyed after it; the plan gets it as
    // a QObject pointer wrapped in a QVariant.
    frmLeft panel;
    panel.fnInit();
    frmSala sala;
    sala.resize(1100, 760);
    sala.fnInit(QVariant::fromValue<QObject *>(&panel));
    sala.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Only the reload and the events it causes are timed; the form is made and shown once
        // before the loop.
        sala.fnLoadTavoli();
        QCoreApplication::processEvents(); // laid out and painted
    }
    // The table count after the last reload.
    state.counters["tables"] = sala.tableCount();
}

void BM_FloorPlanOpens(benchmark::State &state)
{
    frmLeft panel;
    panel.fnInit();
    for (auto _ : state) {
        // The whole form is made, shown and, at the end of each run, destroyed inside the timing.
        frmSala sala;
        sala.resize(1100, 760);
        sala.fnInit(QVariant::fromValue<QObject *>(&panel));
        sala.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(sala.tableCount());
    }
}

// The statements the table panel runs for one table, as plain prepared statements: the table's
// row, the name of each person it points to (waiter, seated customer, reserving customer; none
// for a key of 0) and the name of its situation.
class PanelQueries
{
public:
    // The three statements are prepared once and reused by every call; each use ends with finish
    // so the same statement can run again.
    PanelQueries()
        : m_table(mdlDatabase::fnMainDatabase())
        , m_person(mdlDatabase::fnMainDatabase())
        , m_situation(mdlDatabase::fnMainDatabase())
    {
        for (QSqlQuery *query : {&m_table, &m_person, &m_situation})
            query->setForwardOnly(true);
        m_table.prepare(QStringLiteral("SELECT * FROM tblTavoli WHERE IDTavolo = ?"));
        m_person.prepare(
            QStringLiteral("SELECT sCognomeRS, sNome FROM tblAnagrafiche WHERE IDAnagrafica = ?"));
        m_situation.prepare(
            QStringLiteral("SELECT sDescrizione FROM tblSituazioni WHERE IDSituazione = ?"));
    }

    // The table's row alone; the number of cells read.
    qint64 readTable(benchmark::State &state, qint64 id)
    {
        m_table.bindValue(0, id);
        if (!BenchData::fnExecBare(state, m_table))
            return -1;
        const qint64 cells = BenchData::fnReadEveryCell(m_table);
        // finish releases the result, since readPanel runs this same statement next.
        m_table.finish();
        return cells;
    }

    // Only the table's statement returns early on failure; the person and situation lookups go on
    // whatever their result.
    void readPanel(benchmark::State &state, qint64 id)
    {
        m_table.bindValue(0, id);
        if (!BenchData::fnExecBare(state, m_table))
            return;
        m_table.next();
        // Values are read by column name from the first row. For row 321 the waiter and the
        // reserver are looked up, and the seated customer, 0, is skipped.
        const QVariantList people = {m_table.value(QStringLiteral("IDCameriere")),
                                     m_table.value(QStringLiteral("IDOccupato")),
                                     m_table.value(QStringLiteral("IDPrenotato"))};
        const QVariant situation = m_table.value(QStringLiteral("IDSituazione"));
        // The table's result is released before the lookups start.
        m_table.finish();
        for (const QVariant &person : people) {
            if (person.toLongLong() == 0)
                continue;
            m_person.bindValue(0, person);
            BenchData::fnExecBare(state, m_person);
            benchmark::DoNotOptimize(m_person.next());
            m_person.finish();
        }
        m_situation.bindValue(0, situation);
        BenchData::fnExecBare(state, m_situation);
        benchmark::DoNotOptimize(m_situation.next());
        m_situation.finish();
    }

private:
    QSqlQuery m_table;
    QSqlQuery m_person;
    QSqlQuery m_situation;
};

// What fnRefreshTavolo reads: the table's row for its icon, then the panel's statements.
void BM_BareQueriesOfARefresh(benchmark::State &state)
{
    // Prepared once before the loop; each run then reads the table's row twice, once alone and
    // once inside readPanel.
    PanelQueries queries;
    for (auto _ : state) {
        benchmark::DoNotOptimize(queries.readTable(state, MeasuredTable));
        queries.readPanel(state, MeasuredTable);
    }
}

void BM_RefreshOfOneTable(benchmark::State &state)
{
    frmLeft panel;
    panel.fnInit();
    frmSala sala;
    sala.resize(1100, 760);
    sala.fnInit(QVariant::fromValue<QObject *>(&panel));
    sala.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // The refresh's result goes to DoNotOptimize, and the events it queues are handled within
        // the same run.
        benchmark::DoNotOptimize(sala.fnRefreshTavolo(MeasuredTable));
        QCoreApplication::processEvents();
    }
}

void BM_BareQueriesOfThePanel(benchmark::State &state)
{
    PanelQueries queries;
    for (auto _ : state)
        queries.readPanel(state, MeasuredTable);
}

void BM_PanelShowsOneTable(benchmark::State &state)
{
    // The panel alone, without a floor plan, shown and laid out before timing starts.
    frmLeft panel;
    panel.fnInit();
    panel.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Each run sets the same table again, then handles the events this causes.
        panel.setTavolo(MeasuredTable);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication exists, so the floor plan and panel can be shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    // The files under ORMELLA_ASSETS_DIR are copied into the temporary folder before it is opened
    // as the program folder.
    copyTree(QStringLiteral(ORMELLA_ASSETS_DIR), folder.path());
    BenchData::fnOpenProgramFolder(folder.path());
    fillDiningRoom();

    // Each group: the bare SQL the action causes first, then the program doing the same.
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("load/bare query reading 500 tables", BM_BareQueryReadsEveryTable)
        ->Unit(ms);
    benchmark::RegisterBenchmark("load/record source reading 500 tables",
                                 BM_RecordSourceReadsEveryTable)
        ->Unit(ms);
    benchmark::RegisterBenchmark("load/fnLoadTavoli of 500 tables in 4 rooms, drawn",
                                 BM_FloorPlanLoadsEveryTable)
        ->Unit(ms);
    benchmark::RegisterBenchmark("load/floor plan opened: texts, pictures, 500 tables",
                                 BM_FloorPlanOpens)
        ->Unit(ms);
    benchmark::RegisterBenchmark("refresh/bare queries of one table's refresh, with the panel",
                                 BM_BareQueriesOfARefresh)
        ->Unit(ms);
    benchmark::RegisterBenchmark("refresh/fnRefreshTavolo of one table, with the panel",
                                 BM_RefreshOfOneTable)
        ->Unit(ms);
    benchmark::RegisterBenchmark("panel/bare queries of one table's panel",
                                 BM_BareQueriesOfThePanel)
        ->Unit(ms);
    benchmark::RegisterBenchmark("panel/frmLeft showing one table", BM_PanelShowsOneTable)
        ->Unit(ms);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    // The database is closed before the temporary folder is removed on leaving main.
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

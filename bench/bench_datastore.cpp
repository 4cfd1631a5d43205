// The data store measured next to the bare Qt SQL doing the same reads, on a restaurant far
// larger than a real one: 100,000 persons, 5,000 menu items, 1,000,000 stock movements (sizes from
// ORMELLA_BENCH_PERSONS and ORMELLA_BENCH_STOCK_MOVEMENTS), every
// column filled.

#include "benchdata.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "data/recordsourcemodel.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Persons and movements can be resized, while the menu stays at 5,000 items, which the movement
// fill and the one-item benchmarks cycle through with % MenuItems.
const int Persons = BenchData::fnSize("PERSONS", 100000);
constexpr int MenuItems = 5000;
const int Movements = BenchData::fnSize("STOCK_MOVEMENTS", 1000000);

// The deletes leave both tables empty, so the keys written below are the only ones. Movement dates
// move on a day every 2,740 rows, so row 1,000,000 lands 364 days after the first.
void fillRestaurant()
{
    QSqlQuery clear(mdlDatabase::fnMainDatabase());
    BenchData::fnExecSetup(clear, QStringLiteral("DELETE FROM tblAnagrafiche"));
    BenchData::fnExecSetup(clear, QStringLiteral("DELETE FROM tblVociDiMenu"));
    // text makes a row function that fills the pattern with the row number, or with the row modulo
    // the second argument when that is nonzero. For example, text("Nome%1", 977) gives row 1000
    // "Nome23".
    const auto text = [](const char *pattern, int modulo = 0) {
        return [pattern, modulo](int i) {
            return QVariant(QString::fromUtf8(pattern).arg(modulo ? i % modulo : i));
        };
    };
    // Persons 1 .. Persons but for key Persons - 10: the gap near the end.
    BenchData::fnFillTable(
        QStringLiteral("tblAnagrafiche"), Persons,
        {{QStringLiteral("IDAnagrafica"),
          [](int i) { return i == Persons - 10 ? Persons + 1 : i; }},
         {QStringLiteral("sCodiceInterno"), text("CL%1")},
         {QStringLiteral("IDCategoria"), [](int i) { return i % 10 == 0 ? 4 : 1; }},
         {QStringLiteral("IDTitolo"), [](int i) { return 1 + i % 5; }},
         {QStringLiteral("sCognomeRS"), text("Cognome%1")},
         {QStringLiteral("sNome"), text("Nome%1", 977)},
         {QStringLiteral("sIndirizzo"), text("Via Roma %1")},
         {QStringLiteral("sCitta"), text("Città %1", 300)},
         {QStringLiteral("sTelefono"), text("02 %1")},
         {QStringLiteral("sEMail"), text("persona%1@example.org")},
         {QStringLiteral("sSesso"),
          [](int i) { return i % 2 ? QStringLiteral("M") : QStringLiteral("F"); }}});
    // Class, rate and unit cycle through 8, 3 and 4 values, and prices run from 1.5 to 40.5.
    BenchData::fnFillTable(QStringLiteral("tblVociDiMenu"), MenuItems,
                           {{QStringLiteral("sDescrizione"), text("Voce %1")},
                            {QStringLiteral("sCodiceInterno"), text("V%1")},
                            {QStringLiteral("IDClasse"), [](int i) { return 1 + i % 8; }},
                            {QStringLiteral("dPrezzo"), [](int i) { return 1.5 + i % 40; }},
                            {QStringLiteral("IDAliquotaIVA"), [](int i) { return 1 + i % 3; }},
                            {QStringLiteral("IDUnitaDiMisura"), [](int i) { return 1 + i % 4; }}});
    // A year of movements, 200 for each item, loads and unloads over the three stores.
    BenchData::fnFillTable(
        QStringLiteral("tblMovimentiMagazzino"), Movements,
        {{QStringLiteral("IDVoceDiMenu"), [](int i) { return 1 + i % MenuItems; }},
         {QStringLiteral("dtData"),
          [](int i) { return QDate(2026, 1, 1).addDays(i / 2740).toString(Qt::ISODate); }},
         {QStringLiteral("iMagazzino"), [](int i) { return 1 + i % 3; }},
         {QStringLiteral("dQuantitaIN"), [](int i) { return i % 2 ? 0.0 : 1.0 + i % 10; }},
         {QStringLiteral("dQuantitaOUT"), [](int i) { return i % 2 ? 1.0 + i % 5 : 0.0; }},
         {QStringLiteral("sDescrizione"),
          [](int i) { return i % 2 ? QStringLiteral("Scarico") : QStringLiteral("Carico"); }}});
}

// Every cell of a record source, counted.
qint64 readEveryCell(const RecordSource &source)
{
    // Only valid values are counted, so null cells add nothing; the column count is taken once
    // from the field names.
    const int columns = int(source.fieldNames().size());
    qint64 cells = 0;
    for (int row = 0; row < source.recordCount(); ++row) {
        for (int c = 0; c < columns; ++c)
            cells += source.valueAt(row, c).isValid();
    }
    return cells;
}

void BM_BareQueriesOfTheFirstPage(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(BenchData::fnReadKeysAndFirstPage(
            state, QStringLiteral("tblAnagrafiche"), QStringLiteral("IDAnagrafica")));
    }
}

void BM_BareQueryReadsEveryPerson(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.setForwardOnly(true);
        // A failed execution ends the loop, so no further runs are timed.
        if (!BenchData::fnExecBare(state, query, QStringLiteral("SELECT * FROM tblAnagrafiche")))
            break;
        benchmark::DoNotOptimize(BenchData::fnReadEveryCell(query));
    }
}

void BM_RecordSourceOpensEveryPerson(benchmark::State &state)
{
    for (auto _ : state) {
        RecordSource source;
        // An empty order string and a single value read, so the run times opening the source, not
        // walking it.
        mdlDatabase::fnOpenRecordSource(source, QStringLiteral("tblAnagrafiche"), QString());
        benchmark::DoNotOptimize(source.value(QStringLiteral("sCognomeRS")));
    }
}

void BM_RecordSourceWalksEveryPerson(benchmark::State &state)
{
    for (auto _ : state) {
        RecordSource source;
        mdlDatabase::fnOpenRecordSource(source, QStringLiteral("tblAnagrafiche"), QString());
        // The same opening as above, followed by a read of every cell, which is what the walk
        // group compares with the bare query.
        benchmark::DoNotOptimize(readEveryCell(source));
    }
}

// The movements of one item out of 1,000,000, in date order; each run another item.
const QString OneItemsMovements =
    QStringLiteral("SELECT * FROM tblMovimentiMagazzino WHERE IDVoceDiMenu = ?");
// The key follows the date, so movements of the same day keep one fixed order in both versions.
const QString ByDate = QStringLiteral("dtData, IDMovimentoMagazzino");

void BM_BareQueryReadsOneItemsMovements(benchmark::State &state)
{
    // The bare query is prepared once outside the loop, while the record source below is opened
    // afresh each run.
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.setForwardOnly(true);
    query.prepare(OneItemsMovements + QStringLiteral(" ORDER BY ") + ByDate);
    int item = 0;
    for (auto _ : state) {
        // Items cycle 1 to 5,000, so every run reads a different item's rows, and run 5,001 is
        // back at item 1.
        query.bindValue(0, 1 + item++ % MenuItems);
        if (!BenchData::fnExecBare(state, query))
            break;
        benchmark::DoNotOptimize(BenchData::fnReadEveryCell(query));
    }
}

void BM_RecordSourceReadsOneItemsMovements(benchmark::State &state)
{
    int item = 0;
    for (auto _ : state) {
        RecordSource source;
        // The item number is bound to the ? in OneItemsMovements.
        mdlDatabase::fnOpenRecordSource(source, OneItemsMovements, ByDate,
                                        {1 + item++ % MenuItems});
        benchmark::DoNotOptimize(readEveryCell(source));
    }
}

void BM_GetFreeID(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mdlDatabase::fnGetFreeID(QStringLiteral("tblAnagrafiche")));
}

// The key search done by asking for 1, 2, 3 ... one query each until a key is missing.
void BM_GetFreeIDByProbing(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery probe(mdlDatabase::fnMainDatabase());
        // Prepared inside the loop, so one preparation is timed together with the probes.
        probe.prepare(QStringLiteral("SELECT 1 FROM tblAnagrafiche WHERE IDAnagrafica = ?"));
        // n stops at the first key with no row. At the default sizes every key up to 99,989 exists
        // and 99,990 is the gap, so one run makes 99,990 queries, which is why main gives it a
        // single iteration.
        qint64 n = 1;
        for (;; ++n) {
            probe.bindValue(0, n);
            if (!BenchData::fnExecBare(state, probe) || !probe.next())
                break;
        }
        benchmark::DoNotOptimize(n);
    }
}

// Keys 1 to 10,000, all present as long as the gap near the end of the persons stays above them.
const QString TenThousandPersons =
    QStringLiteral("SELECT * FROM tblAnagrafiche WHERE IDAnagrafica <= 10000");

// A combo box of 10,000 persons as a screen fills it: the source read again, then "surname
// name" and the key of every person handed to the combo in one model.
void BM_FillListOfTenThousandPersons(benchmark::State &state)
{
    RecordSource people;
    // Opened once before the loop and ordered by surname, so each run times only fnFillList from
    // this source into the combo.
    mdlDatabase::fnOpenRecordSource(people, TenThousandPersons, QStringLiteral("sCognomeRS"));
    QComboBox combo;
    for (auto _ : state) {
        mdlDatabase::fnFillList(&combo, people, QStringLiteral("IDAnagrafica"),
                                QStringLiteral("sCognomeRS&sNome"), 0, QString(), QString(),
                                QVariant(), true);
        benchmark::DoNotOptimize(combo.count());
    }
}

// The same by hand: the same query, the same texts, the combo's model filled at once.
void BM_BareQueryFillsTheCombo(benchmark::State &state)
{
    QComboBox combo;
    // A QComboBox starts with a QStandardItemModel, so the cast finds it and the rows can be
    // appended straight to its root.
    auto *model = qobject_cast<QStandardItemModel *>(combo.model());
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.setForwardOnly(true);
        if (!BenchData::fnExecBare(state, query,
                                   TenThousandPersons + QStringLiteral(" ORDER BY sCognomeRS")))
            break;
        // Column positions are looked up once per run, not per row.
        const int key = query.record().indexOf(QStringLiteral("IDAnagrafica"));
        const int surname = query.record().indexOf(QStringLiteral("sCognomeRS"));
        const int name = query.record().indexOf(QStringLiteral("sNome"));
        // A first empty item carrying key 0 in Qt::UserRole sits at the top of the list, before
        // the persons.
        QList<QStandardItem *> items{new QStandardItem()};
        items.first()->setData(0, Qt::UserRole);
        while (query.next()) {
            auto *item = new QStandardItem(query.value(surname).toString() + QLatin1Char(' ') +
                                           query.value(name).toString());
            item->setData(query.value(key).toLongLong(), Qt::UserRole);
            items << item;
        }
        // Signals stay blocked through the clear, the append and the reset of the current index,
        // and are released at the end of each run.
        const QSignalBlocker blocker(&combo);
        combo.clear();
        // All rows go in with one call instead of one insert per person.
        model->invisibleRootItem()->appendRows(items);
        // -1 leaves nothing selected after the refill.
        combo.setCurrentIndex(-1);
        benchmark::DoNotOptimize(combo.count());
    }
}

// Counts the cells a grid asks its model for.
template <typename Model> class Counting : public Model
{
public:
    using Model::Model;
    // Only display requests are counted, the ones a painted cell makes; the counter is mutable
    // because data is const.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            ++cellsAsked;
        return Model::data(index, role);
    }
    mutable qint64 cellsAsked = 0;
};

// Scrolls a grid of 800 x 600 over every row, 25 rows a step, painting each page. The rows are
// all read before the timing, so both grids paint from memory.
void scrollGrid(benchmark::State &state, QAbstractItemModel *model, const qint64 &cellsAsked)
{
    // cellsAsked is taken by reference so the counter's growth during the loop can be read, and
    // askedBefore leaves out the requests made by the first show.
    QTableView grid;
    grid.resize(800, 600);
    grid.setModel(model);
    grid.show();
    QCoreApplication::processEvents();
    const int rows = model->rowCount();
    qint64 pages = 0;
    const qint64 askedBefore = cellsAsked;
    for (auto _ : state) {
        // The position wraps to the top after the last row: with 100,000 rows, step 4,000 gives
        // 100,000 % 100,000 = 0.
        grid.verticalScrollBar()->setValue(int((pages * 25) % rows));
        // repaint paints at once, so each run includes the painting instead of queuing it for
        // later.
        grid.viewport()->repaint();
        ++pages;
    }
    state.counters["rows"] = rows;
    // qMax keeps the division defined when no run took place.
    state.counters["cells_per_page"] =
        double(cellsAsked - askedBefore) / double(qMax<qint64>(pages, 1));
}

// The four columns both grids show, so their cells per page can be compared.
const QStringList GridColumns = {QStringLiteral("IDAnagrafica"), QStringLiteral("sCognomeRS"),
                                 QStringLiteral("sNome"), QStringLiteral("sCitta")};

void BM_GridScrollsOverEveryPerson(benchmark::State &state)
{
    RecordSource people;
    mdlDatabase::fnOpenRecordSource(people, QStringLiteral("tblAnagrafiche"), QString());
    benchmark::DoNotOptimize(readEveryCell(people));
    Counting<RecordSourceModel> model(&people);
    // Limited to GridColumns, the same columns the query model selects.
    model.setColumns(GridColumns, {});
    scrollGrid(state, &model, model.cellsAsked);
}

// The same grid over Qt's own query model of the same columns.
void BM_QueryModelGridScrollsOverEveryPerson(benchmark::State &state)
{
    Counting<QSqlQueryModel> model;
    model.setQuery(QStringLiteral("SELECT ") + GridColumns.join(QLatin1Char(',')) +
                       QStringLiteral(" FROM tblAnagrafiche"),
                   mdlDatabase::fnMainDatabase());
    // QSqlQueryModel fetches rows in batches. Without this loop, rowCount would report only the
    // rows fetched so far, and the grid would scroll over part of the table.
    while (model.canFetchMore())
        model.fetchMore();
    scrollGrid(state, &model, model.cellsAsked);
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication exists, so the combos and grids can be made and shown without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchData::fnOpenProgramFolder(folder.path());
    fillRestaurant();

    // Each group: the bare SQL or Qt class first, then the program doing the same.
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("open/bare queries: every key, first 250 persons",
                                 BM_BareQueriesOfTheFirstPage)
        ->Unit(ms);
    benchmark::RegisterBenchmark("open/record source on every person, first shown",
                                 BM_RecordSourceOpensEveryPerson)
        ->Unit(ms);
    benchmark::RegisterBenchmark("walk/bare query reading every person, every column",
                                 BM_BareQueryReadsEveryPerson)
        ->Unit(ms);
    benchmark::RegisterBenchmark("walk/record source reading every person, every column",
                                 BM_RecordSourceWalksEveryPerson)
        ->Unit(ms);
    const std::string movements = BenchData::fnSizeText(Movements);
    const std::string persons = BenchData::fnSizeText(Persons);
    benchmark::RegisterBenchmark(("movements/bare query, one item's of " + movements).c_str(),
                                 BM_BareQueryReadsOneItemsMovements)
        ->Unit(ms);
    benchmark::RegisterBenchmark(("movements/record source, one item's of " + movements).c_str(),
                                 BM_RecordSourceReadsOneItemsMovements)
        ->Unit(ms);
    // One iteration only, since each run probes about one key per person.
    benchmark::RegisterBenchmark("key/probing 1, 2, 3 ...", BM_GetFreeIDByProbing)
        ->Unit(ms)
        ->Iterations(1);
    benchmark::RegisterBenchmark(("key/fnGetFreeID, gap near the end of " + persons).c_str(),
                                 BM_GetFreeID)
        ->Unit(ms);
    benchmark::RegisterBenchmark("list/bare query of 10,000 persons into a combo",
                                 BM_BareQueryFillsTheCombo)
        ->Unit(ms);
    benchmark::RegisterBenchmark("list/fnFillList of 10,000 persons into a combo",
                                 BM_FillListOfTenThousandPersons)
        ->Unit(ms);
    benchmark::RegisterBenchmark(
        ("grid/QSqlQueryModel, a page of scrolling over " + persons + " rows").c_str(),
        BM_QueryModelGridScrollsOverEveryPerson)
        ->Unit(ms);
    benchmark::RegisterBenchmark(
        ("grid/record source, a page of scrolling over " + persons + " rows").c_str(),
        BM_GridScrollsOverEveryPerson)
        ->Unit(ms);
    // The database is closed before the temporary folder is removed on leaving main.
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

// The data store measured next to the bare Qt SQL doing the same reads, on a restaurant far
// larger than a real one: 100,000 persons, 5,000 menu items, 1,000,000 stock movements.

#include "data/databasebuilder.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "data/recordsourcemodel.h"
#include "settings/appstate.h"
#include "settings/mdlpreferences.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Persons = 100000;
constexpr int MenuItems = 5000;
constexpr int Movements = 1000000;

void insertMany(const QString &sql, int count, const std::function<QVariantList(int)> &values)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    db.transaction();
    QSqlQuery query(db);
    query.prepare(sql);
    for (int i = 1; i <= count; ++i) {
        const QVariantList row = values(i);
        for (int c = 0; c < row.size(); ++c)
            query.bindValue(c, row.at(c));
        query.exec();
    }
    db.commit();
}

void fillRestaurant()
{
    QSqlQuery(mdlDatabase::fnMainDatabase()).exec(QStringLiteral("DELETE FROM tblAnagrafiche"));
    QSqlQuery(mdlDatabase::fnMainDatabase()).exec(QStringLiteral("DELETE FROM tblVociDiMenu"));
    // Persons 1 .. 100,000 but for key 99,990: the gap near the end.
    insertMany(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS, sNome, "
                              "IDCategoria, sCitta, sIndirizzo, sTelefono) VALUES (?,?,?,?,?,?,?)"),
               Persons, [](int i) {
                   return QVariantList{i == Persons - 10 ? Persons + 1 : i,
                                       QStringLiteral("Cognome%1").arg(i),
                                       QStringLiteral("Nome%1").arg(i % 977),
                                       i % 10 == 0 ? 4 : 1,
                                       QStringLiteral("Città %1").arg(i % 300),
                                       QStringLiteral("Via Roma %1").arg(i),
                                       QStringLiteral("02 %1").arg(i)};
               });
    insertMany(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, dPrezzo) "
                              "VALUES (?,?,?)"),
               MenuItems, [](int i) {
                   return QVariantList{i, QStringLiteral("Voce %1").arg(i), 1.5 + i % 40};
               });
    insertMany(QStringLiteral("INSERT INTO tblMovimentiMagazzino (IDMovimentoMagazzino, "
                              "IDVoceDiMenu, dtData, sDescrizione) VALUES (?,?,?,?)"),
               Movements, [](int i) {
                   return QVariantList{i, 1 + i % MenuItems, QStringLiteral("2026-01-01"),
                                       QStringLiteral("Carico")};
               });
}

void BM_BareQueryReadsEveryPerson(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT * FROM tblAnagrafiche"));
        const int columns = query.record().count();
        qint64 cells = 0;
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                cells += query.value(c).isValid();
        }
        benchmark::DoNotOptimize(cells);
    }
}

void BM_RecordSourceOpensEveryPerson(benchmark::State &state)
{
    for (auto _ : state) {
        RecordSource source;
        mdlDatabase::fnOpenRecordSource(source, QStringLiteral("tblAnagrafiche"), QString());
        benchmark::DoNotOptimize(source.value(QStringLiteral("sCognomeRS")));
    }
}

void BM_RecordSourceWalksEveryPerson(benchmark::State &state)
{
    for (auto _ : state) {
        RecordSource source;
        mdlDatabase::fnOpenRecordSource(source, QStringLiteral("tblAnagrafiche"), QString());
        qint64 cells = 0;
        const int columns = int(source.fieldNames().size());
        for (int row = 0; row < source.recordCount(); ++row) {
            for (int c = 0; c < columns; ++c)
                cells += source.valueAt(row, c).isValid();
        }
        benchmark::DoNotOptimize(cells);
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
        probe.prepare(QStringLiteral("SELECT 1 FROM tblAnagrafiche WHERE IDAnagrafica = ?"));
        qint64 n = 1;
        for (;; ++n) {
            probe.bindValue(0, n);
            probe.exec();
            if (!probe.next())
                break;
        }
        benchmark::DoNotOptimize(n);
    }
}

void BM_FillListOfTenThousandPersons(benchmark::State &state)
{
    RecordSource people;
    mdlDatabase::fnOpenRecordSource(
        people, QStringLiteral("SELECT * FROM tblAnagrafiche WHERE IDAnagrafica <= 10000"),
        QStringLiteral("sCognomeRS"));
    QComboBox combo;
    for (auto _ : state) {
        mdlDatabase::fnFillList(&combo, people, QStringLiteral("IDAnagrafica"),
                                QStringLiteral("sCognomeRS&sNome"), 0, QString(), QString(),
                                QVariant(), true);
        benchmark::DoNotOptimize(combo.count());
    }
}

// A model that counts the cells the grid asks for.
class CountingModel : public RecordSourceModel
{
public:
    using RecordSourceModel::RecordSourceModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            ++cellsAsked;
        return RecordSourceModel::data(index, role);
    }
    mutable qint64 cellsAsked = 0;
};

void BM_GridScrollsOverEveryPerson(benchmark::State &state)
{
    RecordSource people;
    mdlDatabase::fnOpenRecordSource(people, QStringLiteral("tblAnagrafiche"), QString());
    CountingModel model(&people);
    model.setColumns({QStringLiteral("IDAnagrafica"), QStringLiteral("sCognomeRS"),
                      QStringLiteral("sNome"), QStringLiteral("sCitta")},
                     {});
    QTableView grid;
    grid.resize(800, 600);
    grid.setModel(&model);
    grid.show();
    QCoreApplication::processEvents();
    qint64 pages = 0;
    model.cellsAsked = 0;
    for (auto _ : state) {
        grid.verticalScrollBar()->setValue(int((pages * 25) % people.recordCount()));
        grid.viewport()->repaint();
        ++pages;
    }
    state.counters["rows"] = people.recordCount();
    state.counters["cells_per_page"] = double(model.cellsAsked) / double(qMax<qint64>(pages, 1));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    mdlPreferences::fnLoadPreferences(folder.path());
    QString error;
    const AppState &state = AppState::instance();
    if (!mdlDatabaseBuilder::fnCreateDatabases(state.dataFolder, state.databasePath, false,
                                               &error)) {
        qFatal("%s", qPrintable(error));
    }
    fillRestaurant();

    benchmark::RegisterBenchmark("open/bare query reading every person",
                                 BM_BareQueryReadsEveryPerson)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open/record source on every person, first shown",
                                 BM_RecordSourceOpensEveryPerson)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open/record source walking every person",
                                 BM_RecordSourceWalksEveryPerson)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("key/fnGetFreeID, gap near the end of 100,000", BM_GetFreeID)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("key/probing 1, 2, 3 ...", BM_GetFreeIDByProbing)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("list/fnFillList of 10,000 persons into a combo",
                                 BM_FillListOfTenThousandPersons)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("grid/one page of scrolling over 100,000 rows",
                                 BM_GridScrollsOverEveryPerson)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mdlDatabase::fnCloseMainDatabase();
    return 0;
}

// The dining room measured next to the bare Qt SQL its screens cause: a floor plan of four
// rooms holding the program's largest number of tables (500), the redrawing of one table and
// the table panel's update. Targets: loading under 300 ms; a table's refresh and the panel's
// update under 20 ms each.

#include "data/databasebuilder.h"
#include "data/mdldatabase.h"
#include "dining/frmleft.h"
#include "dining/frmsala.h"
#include "settings/appstate.h"
#include "settings/mdllanguage.h"
#include "settings/mdlpreferences.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Tables = 500;
constexpr int Persons = 2000;
constexpr qint64 MeasuredTable = 321;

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

// 500 tables over four rooms in every type and situation, with waiters, customers and
// reservations, among 2,000 persons.
void fillDiningRoom()
{
    insertMany(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, sCognomeRS, "
                              "sNome, sCodiceInterno) VALUES (?, ?, ?, ?, ?)"),
               Persons, [](int i) {
                   return QVariantList{i, i % 20 == 0 ? 4 : 1, QStringLiteral("Cognome%1").arg(i),
                                       QStringLiteral("Nome%1").arg(i % 97),
                                       QStringLiteral("CL%1").arg(i)};
               });
    const QString types = QStringLiteral("ABCDE");
    insertMany(
        QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, sTipo, cxLeft, cyTop, "
                       "iCoperti, IDSituazione, IDCameriere, IDOccupato, iCopertiOccupato, "
                       "tmOccupato, IDPrenotato, iCopertiPrenotato, dtPrenotato, "
                       "tmPrenotatoDalle, tmPrenotatoAlle) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        Tables, [&types](int i) {
            const int room = (i - 1) % 4;
            const int inRoom = (i - 1) / 4;
            const int situation = i % 7;
            const bool occupied = situation != 0 && situation != 6;
            return QVariantList{i,
                                room,
                                inRoom + 1,
                                QString(types.at(i % 5)),
                                (20 + (inRoom % 12) * 80) * 15.0,
                                (20 + (inRoom / 12) * 45) * 15.0,
                                4,
                                situation,
                                20 * (1 + i % 5),
                                occupied ? 1 + i % 1000 : 0,
                                occupied ? 3 : 0,
                                occupied ? QStringLiteral("20.15") : QString(),
                                situation == 6 ? 7 + i % 900 : 0,
                                situation == 6 ? 5 : 0,
                                situation == 6 ? QVariant(QStringLiteral("2030-06-01"))
                                               : QVariant(),
                                situation == 6 ? QStringLiteral("20.30") : QString(),
                                situation == 6 ? QStringLiteral("23.00") : QString()};
        });
}

void BM_BareQueryReadsEveryTable(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT * FROM tblTavoli"));
        const int columns = query.record().count();
        qint64 cells = 0;
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                cells += query.value(c).isValid();
        }
        benchmark::DoNotOptimize(cells);
    }
}

void BM_FloorPlanLoadsEveryTable(benchmark::State &state)
{
    frmLeft panel;
    panel.fnInit();
    frmSala sala;
    sala.resize(1100, 760);
    sala.fnInit(QVariant::fromValue<QObject *>(&panel));
    sala.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        sala.fnLoadTavoli();
        QCoreApplication::processEvents(); // laid out and painted
    }
    state.counters["tables"] = sala.tableCount();
}

void BM_FloorPlanOpens(benchmark::State &state)
{
    frmLeft panel;
    panel.fnInit();
    for (auto _ : state) {
        frmSala sala;
        sala.resize(1100, 760);
        sala.fnInit(QVariant::fromValue<QObject *>(&panel));
        sala.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(sala.tableCount());
    }
}

void BM_BareQueryReadsOneTable(benchmark::State &state)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT * FROM tblTavoli WHERE IDTavolo = ?"));
    for (auto _ : state) {
        query.bindValue(0, MeasuredTable);
        query.exec();
        query.next();
        benchmark::DoNotOptimize(query.value(0));
        query.finish();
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
        benchmark::DoNotOptimize(sala.fnRefreshTavolo(MeasuredTable));
        QCoreApplication::processEvents();
    }
}

// What the panel reads for one table, as plain prepared statements.
void BM_BareQueriesOfThePanel(benchmark::State &state)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    QSqlQuery table(db);
    table.setForwardOnly(true);
    table.prepare(QStringLiteral("SELECT * FROM tblTavoli WHERE IDTavolo = ?"));
    QSqlQuery person(db);
    person.setForwardOnly(true);
    person.prepare(
        QStringLiteral("SELECT sCognomeRS, sNome FROM tblAnagrafiche WHERE IDAnagrafica = ?"));
    QSqlQuery situation(db);
    situation.setForwardOnly(true);
    situation.prepare(
        QStringLiteral("SELECT sDescrizione FROM tblSituazioni WHERE IDSituazione = ?"));
    for (auto _ : state) {
        table.bindValue(0, MeasuredTable);
        table.exec();
        table.next();
        const QVariantList people = {table.value(QStringLiteral("IDCameriere")),
                                     table.value(QStringLiteral("IDOccupato")),
                                     table.value(QStringLiteral("IDPrenotato"))};
        situation.bindValue(0, table.value(QStringLiteral("IDSituazione")));
        table.finish();
        for (const QVariant &id : people) {
            person.bindValue(0, id);
            person.exec();
            benchmark::DoNotOptimize(person.next());
            person.finish();
        }
        situation.exec();
        benchmark::DoNotOptimize(situation.next());
        situation.finish();
    }
}

void BM_PanelShowsOneTable(benchmark::State &state)
{
    frmLeft panel;
    panel.fnInit();
    panel.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        panel.setTavolo(MeasuredTable);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    copyTree(QStringLiteral(ORMELLA_ASSETS_DIR), folder.path());
    mdlPreferences::fnLoadPreferences(folder.path());
    mdlLanguage::fnLoadMessages(AppState::instance().languageFile);
    QString error;
    const AppState &state = AppState::instance();
    if (!mdlDatabaseBuilder::fnCreateDatabases(state.dataFolder, state.databasePath, false,
                                               &error)) {
        qFatal("%s", qPrintable(error));
    }
    fillDiningRoom();

    benchmark::RegisterBenchmark("load/bare query reading 500 tables", BM_BareQueryReadsEveryTable)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/fnLoadTavoli of 500 tables in 4 rooms, drawn",
                                 BM_FloorPlanLoadsEveryTable)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/floor plan opened: texts, pictures, 500 tables",
                                 BM_FloorPlanOpens)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("refresh/bare query reading one table", BM_BareQueryReadsOneTable)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("refresh/fnRefreshTavolo of one table, with the panel",
                                 BM_RefreshOfOneTable)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("panel/bare queries of one table's panel",
                                 BM_BareQueriesOfThePanel)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("panel/frmLeft showing one table", BM_PanelShowsOneTable)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mdlDatabase::fnCloseMainDatabase();
    return 0;
}

// The warehouse at 5,000 menu items and 1,000,000 stock movements (ORMELLA_BENCH_STOCK_MOVEMENTS),
// each figure beside the bare SQL doing the same work: the lowest free keys of the movements, one
// and fifty at a time; a load; the under-stock list; the inventory of every item printed to PDF.

#include "benchdata.h"
#include "catalogue/frmvocimenu.h"
#include "catalogue/mdlmagazzino.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "printing/mdlreport.h"
#include "settings/money.h"
#include "warehouse/frmsottoscorta.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int MenuItems = 5000;
const int Movements = BenchData::fnSize("STOCK_MOVEMENTS", 1000000);
// A movement deleted near the end: the lowest free key is there, not after the last one.
const int DeletedMovement = Movements - 10;

const QString MovementsTable = QStringLiteral("tblMovimentiMagazzino");

void fillWarehouse()
{
    const auto text = [](const char *pattern) {
        return [pattern](int i) { return QVariant(QString::fromUtf8(pattern).arg(i)); };
    };
    BenchData::fnFillTable(QStringLiteral("tblVociDiMenu"), MenuItems,
                           {{QStringLiteral("sDescrizione"), text("Voce %1")},
                            {QStringLiteral("sCodiceInterno"), text("V%1")},
                            {QStringLiteral("IDClasse"), [](int i) { return 2 + i % 7; }},
                            {QStringLiteral("dPrezzo"), [](int i) { return 1.5 + i % 40; }},
                            {QStringLiteral("dScorta1"), [](int i) { return i % 50; }},
                            {QStringLiteral("dScorta2"), [](int i) { return i % 7; }},
                            {QStringLiteral("dScorta3"), [](int) { return 0; }},
                            {QStringLiteral("dMinima"), [](int i) { return i % 30; }}});
    BenchData::fnFillTable(
        MovementsTable, Movements,
        {{QStringLiteral("IDVoceDiMenu"), [](int i) { return 1 + i % MenuItems; }},
         {QStringLiteral("dtData"),
          [](int i) { return QDate(2026, 1, 1).addDays(i / 2740).toString(Qt::ISODate); }},
         {QStringLiteral("iMagazzino"), [](int i) { return 1 + i % 3; }},
         {QStringLiteral("dQuantitaIN"), [](int i) { return i % 2 ? 0.0 : 1.0 + i % 10; }},
         {QStringLiteral("dQuantitaOUT"), [](int i) { return i % 2 ? 1.0 + i % 5 : 0.0; }}});
    QSqlQuery remove(mdlDatabase::fnMainDatabase());
    BenchData::fnExecSetup(
        remove, QStringLiteral("DELETE FROM tblMovimentiMagazzino WHERE IDMovimentoMagazzino = ") +
                    QString::number(DeletedMovement));
}

// The floor: the key after the largest one, which is not the lowest free key when there is a gap.
void BM_BareMaxPlusOne(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        BenchData::fnExecBare(
            state, query,
            QStringLiteral(
                "SELECT COALESCE(MAX(IDMovimentoMagazzino), 0) + 1 FROM tblMovimentiMagazzino"));
        query.next();
        benchmark::DoNotOptimize(query.value(0).toLongLong());
    }
}

// The lowest free key in plain SQL: the first key whose successor is missing, walking the key
// index from the start.
void BM_BareFirstGap(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        BenchData::fnExecBare(
            state, query,
            QStringLiteral(
                "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM tblMovimentiMagazzino WHERE "
                "IDMovimentoMagazzino = 1) THEN 1 ELSE (SELECT a.IDMovimentoMagazzino + 1 FROM "
                "tblMovimentiMagazzino a WHERE NOT EXISTS (SELECT 1 FROM tblMovimentiMagazzino b "
                "WHERE b.IDMovimentoMagazzino = a.IDMovimentoMagazzino + 1) ORDER BY "
                "a.IDMovimentoMagazzino LIMIT 1) END"));
        query.next();
        if (query.value(0).toLongLong() != DeletedMovement)
            state.SkipWithError("wrong key");
    }
}

void BM_FreeKey(benchmark::State &state)
{
    for (auto _ : state) {
        if (mdlDatabase::fnGetFreeID(MovementsTable) != DeletedMovement)
            state.SkipWithError("wrong key");
    }
}

// The fifty keys of one save, asked inside its transaction (rolled back: nothing is written).
void BM_FiftyFreeKeys(benchmark::State &state)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    for (auto _ : state) {
        db.transaction();
        const QList<qint64> keys = mdlDatabase::fnGetFreeIDs(MovementsTable, 50);
        db.rollback();
        if (keys.size() != 50 || keys.first() != DeletedMovement || keys.at(1) != Movements + 1)
            state.SkipWithError("wrong keys");
    }
}

// The same fifty by hand: the first gap walked from the start, then MAX + 1 onwards.
void BM_BareFiftyKeys(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.setForwardOnly(true);
        BenchData::fnExecBare(
            state, query,
            QStringLiteral(
                "SELECT a.IDMovimentoMagazzino + 1 FROM tblMovimentiMagazzino a WHERE NOT EXISTS "
                "(SELECT 1 FROM tblMovimentiMagazzino b WHERE b.IDMovimentoMagazzino = "
                "a.IDMovimentoMagazzino + 1) ORDER BY a.IDMovimentoMagazzino LIMIT 50"));
        int found = 0;
        while (query.next())
            ++found;
        benchmark::DoNotOptimize(found);
    }
}

// A load by hand: the stock moved and the movement written at MAX + 1, in one transaction.
void BM_BareLoad(benchmark::State &state)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    int n = 0;
    for (auto _ : state) {
        const int item = 1 + n++ % MenuItems;
        db.transaction();
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE tblVociDiMenu SET dScorta1 = dScorta1 + 1 WHERE "
                                     "IDVoceDiMenu = ?"));
        query.addBindValue(item);
        BenchData::fnExecBare(state, query);
        query.prepare(QStringLiteral(
            "INSERT INTO tblMovimentiMagazzino (IDMovimentoMagazzino, IDVoceDiMenu, dtData, "
            "iMagazzino, dQuantitaIN, sDescrizione) SELECT MAX(IDMovimentoMagazzino) + 1, ?, ?, "
            "1, 1, 'Carico' FROM tblMovimentiMagazzino"));
        query.addBindValue(item);
        query.addBindValue(QDate::currentDate().toString(Qt::ISODate));
        BenchData::fnExecBare(state, query);
        db.commit();
    }
}

// A load as the dialog books it: the lowest free key, the stock, the movement, one commit.
void BM_Load(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        const mdlMagazzino::Movement movement{.item = 1 + n++ % MenuItems,
                                              .warehouse = 1,
                                              .direction = mdlMagazzino::Direction::Load,
                                              .quantity = Quantity::fromUnits(1),
                                              .description = QStringLiteral("Carico")};
        if (!mdlMagazzino::fnBook(movement, 1, 1))
            state.SkipWithError("not booked");
    }
}

const QString UnderStockSql = QStringLiteral(
    "SELECT IDVoceDiMenu, sCodiceInterno, sDescrizione, dScorta1, dScorta2, dScorta3, dMinima, "
    "(dScorta1 + dScorta2 + dScorta3) - dMinima AS dSituazione FROM tblVociDiMenu WHERE "
    "(dScorta1 + dScorta2 + dScorta3) < dMinima ORDER BY IDVoceDiMenu");

void BM_BareUnderStock(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.setForwardOnly(true);
        BenchData::fnExecBare(state, query, UnderStockSql);
        benchmark::DoNotOptimize(BenchData::fnReadEveryCell(query));
    }
}

// The dialog opened: the list read and shown in its grid.
void BM_UnderStockDialog(benchmark::State &state)
{
    for (auto _ : state) {
        frmSottoScorta dialog;
        dialog.fnInit();
        benchmark::DoNotOptimize(dialog.dcMain()->recordCount());
    }
}

// The inventory of every item, as the screen prints it, to a PDF file.
void BM_InventoryToPdf(benchmark::State &state)
{
    frmVociMenu items;
    items.fnInit();
    for (auto _ : state) {
        if (items.fnPrintInventory(Qt::NoModifier).isZero())
            state.SkipWithError("no value");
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
    BenchData::fnOpenProgramFolder(folder.path());
    fillWarehouse();
    mdlReport::fnSetPdfOutput(folder.filePath(QStringLiteral("inventario.pdf")));

    const auto ms = benchmark::kMillisecond;
    const std::string movements = BenchData::fnSizeText(Movements);
    benchmark::RegisterBenchmark(("key/bare MAX + 1 of " + movements + " (not the lowest)").c_str(),
                                 BM_BareMaxPlusOne)
        ->Unit(ms);
    benchmark::RegisterBenchmark("key/bare first gap, walked from the start", BM_BareFirstGap)
        ->Unit(ms);
    benchmark::RegisterBenchmark(("key/fnGetFreeID, gap near the end of " + movements).c_str(),
                                 BM_FreeKey)
        ->Unit(ms);
    benchmark::RegisterBenchmark("key/bare 50 gap starts, walked from the start", BM_BareFiftyKeys)
        ->Unit(ms);
    benchmark::RegisterBenchmark("key/fnGetFreeIDs, 50 keys for one save", BM_FiftyFreeKeys)
        ->Unit(ms);
    benchmark::RegisterBenchmark("under-stock/bare query of 5,000 items", BM_BareUnderStock)
        ->Unit(ms);
    benchmark::RegisterBenchmark("under-stock/frmSottoScorta opened", BM_UnderStockDialog)
        ->Unit(ms);
    benchmark::RegisterBenchmark("inventory/frmVociMenu, 5,000 items to PDF", BM_InventoryToPdf)
        ->Unit(ms)
        ->Iterations(3);
    // The loads last: they add movements.
    benchmark::RegisterBenchmark("load/bare SQL, MAX + 1, one commit", BM_BareLoad)->Unit(ms);
    benchmark::RegisterBenchmark("load/mdlMagazzino::fnBook, one commit", BM_Load)->Unit(ms);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

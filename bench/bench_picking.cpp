// The row dialog over 5,000 menu items, each figure beside the bare SQL doing the same work:
// the dialog opened with its list of items (goal: under 100 ms), the list narrowed by each
// letter typed, and an item found by its code, internal code or bar code (goal: under 5 ms).

#include "benchdata.h"
#include "catalogue/frmriga.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int MenuItems = 5000;
const QString Items = QStringLiteral("tblVociDiMenu");

QString barcodeOf(int i)
{
    return QStringLiteral("800%1").arg(i, 10, 10, QLatin1Char('0'));
}

void fillItems()
{
    BenchData::fnFillTable(
        Items, MenuItems,
        {{QStringLiteral("sDescrizione"),
          [](int i) { return QVariant(QStringLiteral("Voce %1").arg(i)); }},
         {QStringLiteral("sCodiceInterno"),
          [](int i) { return QVariant(QStringLiteral("V%1").arg(i)); }},
         {QStringLiteral("sCodiceABarre"), [](int i) { return QVariant(barcodeOf(i)); }},
         {QStringLiteral("IDClasse"), [](int i) { return 2 + i % 7; }},
         {QStringLiteral("IDUnitaDiMisura"), [](int i) { return 1 + i % 10; }},
         {QStringLiteral("IDAliquotaIVA"), [](int i) { return 1 + i % 5; }},
         {QStringLiteral("dPrezzo"), [](int i) { return 1.5 + i % 40; }}});
}

// The floor of the list: the keys in description order and the first page of rows.
void BM_BareItemList(benchmark::State &state)
{
    const QString order = mdlDatabase::fnOrderBy(Items, {QStringLiteral("sDescrizione")});
    for (auto _ : state)
        benchmark::DoNotOptimize(
            BenchData::fnReadKeysAndFirstPage(state, Items, QStringLiteral("IDVoceDiMenu"), order));
}

// The dialog opened for a new row: its lists and the list of every item, as the user sees it.
void BM_DialogOpened(benchmark::State &state)
{
    for (auto _ : state) {
        frmRiga dialog;
        dialog.fnLetRiga({});
        dialog.fnInit();
        benchmark::DoNotOptimize(dialog.dcList()->recordCount());
    }
}

// The list narrowed to the descriptions beginning with what is typed, one letter at a time.
void BM_ListNarrowed(benchmark::State &state)
{
    frmRiga dialog;
    dialog.fnLetRiga({});
    dialog.fnInit();
    const QString typed = QStringLiteral("Voce 12");
    for (auto _ : state) {
        for (int letters = 1; letters <= typed.size(); ++letters)
            dialog.fnShowList(0, typed.left(letters));
        if (dialog.dcList()->recordCount() != 111)
            state.SkipWithError("wrong narrowing");
    }
}

// The floor of a look-up: one bound query on the key.
void BM_BareFindByKey(benchmark::State &state)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT IDVoceDiMenu, sCodiceInterno, sCodiceABarre, "
                                 "sDescrizione, dPrezzo, IDUnitaDiMisura, IDAliquotaIVA FROM "
                                 "tblVociDiMenu WHERE IDVoceDiMenu = ?"));
    for (auto _ : state) {
        query.addBindValue(2500);
        if (!BenchData::fnExecBare(state, query))
            break;
        benchmark::DoNotOptimize(query.next());
    }
}

// An item found by the dialog, as leaving the box or the scanner's Enter does it.
void BM_Find(benchmark::State &state, const QString &field, const QString &value, bool exact)
{
    frmRiga dialog;
    dialog.fnLetRiga({});
    dialog.fnInit();
    for (auto _ : state) {
        dialog.fnFindVoce(field, value, exact);
        dialog.fnFindVoce(field, QString(), exact); // emptied again, so each round finds
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchData::fnOpenProgramFolder(folder.path());
    fillItems();

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("list/bare keys and first page of 5,000 items", BM_BareItemList)
        ->Unit(ms);
    benchmark::RegisterBenchmark("list/frmRiga opened with every item (goal < 100 ms)",
                                 BM_DialogOpened)
        ->Unit(ms);
    benchmark::RegisterBenchmark("list/narrowed letter by letter, 7 letters typed", BM_ListNarrowed)
        ->Unit(ms);
    benchmark::RegisterBenchmark("find/bare bound query on the key", BM_BareFindByKey)->Unit(ms);
    benchmark::RegisterBenchmark("find/code, then emptied (goal < 5 ms)", BM_Find,
                                 QStringLiteral("IDVoceDiMenu"), QStringLiteral("2500"), true)
        ->Unit(ms);
    benchmark::RegisterBenchmark("find/internal code, then emptied (goal < 5 ms)", BM_Find,
                                 QStringLiteral("sCodiceInterno"), QStringLiteral("V2500"), false)
        ->Unit(ms);
    benchmark::RegisterBenchmark("find/bar code, then emptied (goal < 5 ms)", BM_Find,
                                 QStringLiteral("sCodiceABarre"), barcodeOf(2500), false)
        ->Unit(ms);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

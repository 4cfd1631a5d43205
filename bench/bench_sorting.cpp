// Lists sorted and searched the way people read them (ignoring case and accents), measured next
// to the bare SQL that does the same work: 100,000 persons with every column filled.

#include "benchdata.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const int Persons = BenchData::fnSize("PERSONS", 100000);

// Forty-five surnames with lowercase entries ("rossini", "amato", "de Santis"), an apostrophe and
// leading accents (Èrcoli, Òrsini, Ùbaldi, Àlberti), so a case- and accent-folding order differs
// from a plain byte order.
const QStringList Surnames = {
    QStringLiteral("Rossi"),     QStringLiteral("rossini"),    QStringLiteral("Èrcoli"),
    QStringLiteral("de Santis"), QStringLiteral("D'Amico"),    QStringLiteral("Zanotti"),
    QStringLiteral("amato"),     QStringLiteral("Nicolò"),     QStringLiteral("Bianchi"),
    QStringLiteral("Ferrari"),   QStringLiteral("Esposito"),   QStringLiteral("Colombo"),
    QStringLiteral("Ricci"),     QStringLiteral("Marino"),     QStringLiteral("Greco"),
    QStringLiteral("Bruno"),     QStringLiteral("Gallo"),      QStringLiteral("Conti"),
    QStringLiteral("De Luca"),   QStringLiteral("Mancini"),    QStringLiteral("Costa"),
    QStringLiteral("Giordano"),  QStringLiteral("Rizzo"),      QStringLiteral("Lombardi"),
    QStringLiteral("Moretti"),   QStringLiteral("Barbieri"),   QStringLiteral("Fontana"),
    QStringLiteral("Santoro"),   QStringLiteral("Mariani"),    QStringLiteral("Rinaldi"),
    QStringLiteral("Caruso"),    QStringLiteral("Ferrara"),    QStringLiteral("Galli"),
    QStringLiteral("Martini"),   QStringLiteral("Leone"),      QStringLiteral("Longo"),
    QStringLiteral("Gentile"),   QStringLiteral("Martinelli"), QStringLiteral("Vitale"),
    QStringLiteral("Lombardo"),  QStringLiteral("Serra"),      QStringLiteral("Coppola"),
    QStringLiteral("Òrsini"),    QStringLiteral("Ùbaldi"),     QStringLiteral("Àlberti"),
};

// Every person with every column of the registry filled, written with plain SQL (as an import
// would) and given its sort keys afterwards, as the program does for rows it did not write.
void fillRegistry()
{
    BenchData::fnFillTable(
        QStringLiteral("tblAnagrafiche"), Persons,
        {{QStringLiteral("sCognomeRS"),
          [](int i) -> QVariant {
              // The surname cycles every 45 rows and the number cycles every 5003. Since 5003 is
              // prime, a surname and number pair repeats only after 225,135 rows, so every one of
              // the default 100,000 surnames is distinct.
              return QString(Surnames.at(i % Surnames.size()) +
                             QStringLiteral(" %1").arg(i % 5003));
          }},
         {QStringLiteral("sNome"),
          [](int i) -> QVariant { return QStringLiteral("Nome%1").arg(i % 977); }},
         {QStringLiteral("sCodiceInterno"),
          [](int i) -> QVariant { return QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')); }},
         {QStringLiteral("IDCategoria"), [](int i) -> QVariant { return i % 10 == 0 ? 4 : 1; }}});
}

// Prepares the query, binds the values in order and steps through every row, counting those whose
// first column is positive, so the whole result is read. Returns -1 when the query fails.
qint64 readKeys(benchmark::State &state, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!BenchData::fnExecBare(state, query))
        return -1;
    qint64 rows = 0;
    while (query.next())
        rows += query.value(0).toLongLong() > 0;
    return rows;
}

const QString People = QStringLiteral("tblAnagrafiche");

void BM_RegistryOpensSorted(benchmark::State &state)
{
    const QString order =
        mdlDatabase::fnOrderBy(People, {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")});
    for (auto _ : state) {
        RecordSource people;
        mdlDatabase::fnOpenRecordSource(people, People, order);
        benchmark::DoNotOptimize(people.value(QStringLiteral("sCognomeRS")));
        // The row counter shows how many records the record source holds after opening.
        state.counters["rows"] = people.recordCount();
    }
}

// What the registry's record source reads on opening, by hand: every key in the same order,
// then the first page of whole rows.
void BM_BareSortedKeys(benchmark::State &state)
{
    const QString order =
        mdlDatabase::fnOrderBy(People, {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")});
    for (auto _ : state) {
        benchmark::DoNotOptimize(BenchData::fnReadKeysAndFirstPage(
            state, People, QStringLiteral("IDAnagrafica"), order));
    }
}

// The ORDER BY names the columns with no folding in the query itself, so this is the plain
// ordering that the folded order above is measured against.
void BM_BareBinarySort(benchmark::State &state)
{
    for (auto _ : state)
        state.counters["rows"] = double(readKeys(
            state,
            QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche ORDER BY sCognomeRS, sNome")));
}

void BM_BeginsWith(benchmark::State &state, const QString &field, const QString &typed)
{
    for (auto _ : state) {
        // The condition is built inside the loop, so its cost is part of each iteration. For
        // "c0012" against codes shaped like "C000012", a match that ignores case takes codes
        // C001200 to C001299, which are rows 1200 to 1299.
        const mdlDatabase::Condition found = mdlDatabase::fnTextBeginsWith(People, field, typed);
        state.counters["rows"] = double(readKeys(
            state, QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE ") + found.sql,
            found.values));
    }
}

void BM_BareIndexRange(benchmark::State &state)
{
    for (auto _ : state)
        state.counters["rows"] = double(readKeys(
            state,
            QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE sCognomeRS >= ? AND "
                           "sCognomeRS < ?"),
            {QStringLiteral("Rossi 1"), QStringLiteral("Rossi 2")}));
}

void BM_LowerLikeScan(benchmark::State &state)
{
    for (auto _ : state)
        state.counters["rows"] = double(
            readKeys(state,
                     QStringLiteral(
                         "SELECT IDAnagrafica FROM tblAnagrafiche WHERE LOWER(sCognomeRS) LIKE ?"),
                     {QStringLiteral("rossi 1%")}));
}

} // namespace

int main(int argc, char **argv)
{
    // No widgets are measured here, so a QCoreApplication is enough.
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    BenchData::fnOpenProgramFolder(folder.path());
    fillRegistry();

    benchmark::RegisterBenchmark("sort/registry opens sorted by surname and name",
                                 BM_RegistryOpensSorted)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sort/bare SQL: keys in the same order, first 250 rows",
                                 BM_BareSortedKeys)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sort/bare keys in binary order, no index", BM_BareBinarySort)
        ->Unit(benchmark::kMillisecond);
    // The last two arguments are passed on to BM_BeginsWith as field and typed text; the three
    // searches differ in case: lowercase, uppercase without an accent, and lowercase against codes
    // that start with a capital letter.
    benchmark::RegisterBenchmark("search/surname begins with \"rossi 1\"", BM_BeginsWith,
                                 QStringLiteral("sCognomeRS"), QStringLiteral("rossi 1"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("search/surname begins with \"ERCOLI 12\"", BM_BeginsWith,
                                 QStringLiteral("sCognomeRS"), QStringLiteral("ERCOLI 12"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("search/internal code begins with \"c0012\"", BM_BeginsWith,
                                 QStringLiteral("sCodiceInterno"), QStringLiteral("c0012"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("search/bare binary index range, same rows", BM_BareIndexRange)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("search/LOWER() LIKE, the whole table read", BM_LowerLikeScan)
        ->Unit(benchmark::kMillisecond);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

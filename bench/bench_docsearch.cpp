// The document search over 200,000 fiscal documents of five years: a number in a year, a type's
// year and the search with nothing filled (every document, newest first), each on the dialog
// next to the bare SQL it stands for; and the number proposed for a new document.

#include "benchdata.h"
#include "billing/documentlistmodel.h"
#include "billing/frmcercadocumenti.h"
#include "billing/mdlprogressivi.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "settings/itemdata.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <vector>

namespace {

constexpr int Documents = 200000;
const QDate FirstDay(2021, 1, 1);
constexpr int Days = 1826; // five years
constexpr int Receipts = 3;

struct Made
{
    QString date;
    int type = 0;
    int number = 0;
};

// In date order, some 110 documents a day: half receipts, the rest of the other five types by
// turn; each type numbered from 1 every year.
std::vector<Made> makeDocuments()
{
    // Rows are numbered from 1 to Documents, so the vector has one extra entry and slot 0 stays a
    // default Made.
    std::vector<Made> made(Documents + 1);
    // The last number given to each (type, year); operator[] starts a new pair at 0, so its first
    // document gets 1.
    std::map<std::pair<int, int>, int> last;
    for (int row = 1; row <= Documents; ++row) {
        // The row's share of the days, in 64 bits: row 1 gives day 0 (2021-01-01), and row 200000
        // gives 199999 * 1826 / 200000 = 1825, which is 2025-12-31.
        const QDate date = FirstDay.addDays(qint64(row - 1) * Days / Documents);
        // Odd rows walk the five other types: rows 1, 3, 5, 7 and 9 give types 1, 2, 4, 5 and 6,
        // and row 11 starts again with 1.
        const int type = row % 2 == 0 ? Receipts : std::array{1, 2, 4, 5, 6}[(row / 2) % 5];
        // Because the counter is keyed by year as well, each type starts again at 1 on the first
        // document of every year.
        made[row] = {date.toString(Qt::ISODate), type, ++last[{type, date.year()}]};
    }
    return made;
}

void fillDocuments()
{
    // A static, so the documents are made once and the lambdas can read them without capturing
    // anything.
    static const std::vector<Made> made = makeDocuments();
    BenchData::fnFillTable(
        QStringLiteral("tblDocumentiFiscali"), Documents,
        {{QStringLiteral("dtData"), [](int row) { return made[row].date; }},
         {QStringLiteral("IDTipoDocumento"), [](int row) { return made[row].type; }},
         {QStringLiteral("lNumero"), [](int row) { return made[row].number; }}});
}

struct Search
{
    // The searches that pick no type pass 0; an empty number or year is a field left blank.
    qint64 type;
    QString number;
    QString year;
};

const Search NumberAndYear{0, QStringLiteral("500"), QStringLiteral("2024")};
const Search TypeAndYear{Receipts, QString(), QStringLiteral("2024")};
const Search Everything{0, QString(), QString()};

const Search &searchOf(int which)
{
    static const Search searches[] = {NumberAndYear, TypeAndYear, Everything};
    // which must be 0, 1 or 2, the Args that main registers in this order.
    return searches[which];
}

// What a search stands for by hand: the keys in the list's order, then the first page of rows.
void BM_Bare(benchmark::State &state)
{
    const Search &search = searchOf(int(state.range(0)));
    // The query is built once, outside the loop, so only its execution is timed.
    const RecordQuery query = frmCercaDocumenti::fnQuery(search.type, search.number, search.year);
    qint64 found = 0;
    for (auto _ : state) {
        QSqlQuery keys(mdlDatabase::fnMainDatabase());
        keys.setForwardOnly(true);
        // With nothing filled the condition is empty and the WHERE is left out, so every document
        // is read in the list's order.
        keys.prepare(QStringLiteral("SELECT IDDocumentoFiscale FROM tblDocumentiFiscali") +
                     (query.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + query.where) +
                     QStringLiteral(" ORDER BY ") + query.orderBy);
        for (const QVariant &value : query.values)
            keys.addBindValue(value);
        if (!BenchData::fnExecBare(state, keys))
            break;
        // Every key is read, as the list needs their count.
        QVariantList all;
        while (keys.next())
            all << keys.value(0);
        QSqlQuery page(mdlDatabase::fnMainDatabase());
        page.setForwardOnly(true);
        // 249 "?," plus one "?)" make 250 placeholders, one page.
        page.prepare(QStringLiteral("SELECT * FROM tblDocumentiFiscali WHERE IDDocumentoFiscale "
                                    "IN (") +
                     QStringLiteral("?,").repeated(249) + QStringLiteral("?)"));
        for (int i = 0; i < 250; ++i)
            page.bindValue(i, all.value(qMin<qsizetype>(i, all.size() - 1)));
        if (!BenchData::fnExecBare(state, page))
            break;
        benchmark::DoNotOptimize(BenchData::fnReadEveryCell(page));
        // The counter reports the keys found by the last iteration.
        found = all.size();
    }
    state.counters["documents"] = double(found);
}

frmCercaDocumenti &dialog()
{
    // One dialog is opened once, never deleted, and shared by BM_Dialog and BM_LastPage;
    // processEvents lets the show take effect before the first timing.
    static frmCercaDocumenti *shown = [] {
        auto *opened = new frmCercaDocumenti;
        opened->fnInit();
        opened->show();
        QCoreApplication::processEvents();
        return opened;
    }();
    return *shown;
}

// The dialog: the fields filled, "Cerca" clicked, the list's first lines drawn.
void BM_Dialog(benchmark::State &state)
{
    const Search &search = searchOf(int(state.range(0)));
    frmCercaDocumenti &searchDialog = dialog();
    auto *types = searchDialog.findChild<QComboBox *>(QStringLiteral("cmbTipoDocumento"));
    // The fields are filled before the loop, so each timed iteration only clicks and draws.
    types->setCurrentIndex(mdlIDE::fnFindItemData(types, search.type));
    searchDialog.findChild<QLineEdit *>(QStringLiteral("txtNumero"))->setText(search.number);
    searchDialog.findChild<QLineEdit *>(QStringLiteral("txtAnno"))->setText(search.year);
    auto *cerca = searchDialog.findChild<QPushButton *>(QStringLiteral("cmdCerca"));
    for (auto _ : state) {
        cerca->click();
        // Processing events inside the loop puts the drawing of the list's first lines in the
        // time.
        QCoreApplication::processEvents();
    }
    state.counters["documents"] = double(searchDialog.results()->rowCount());
}

// Scrolling to the end of every document: the last page read after the list was counted.
void BM_LastPage(benchmark::State &state)
{
    DocumentListModel *list = dialog().results();
    const RecordQuery everything = frmCercaDocumenti::fnQuery(0, QString(), QString());
    for (auto _ : state) {
        // The whole list is selected again each time, so the count is part of the time.
        list->fnSelect(everything);
        benchmark::DoNotOptimize(list->documentOfRow(list->rowCount() - 1));
    }
}

void BM_BareHighestOfYear(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        // The dates are ISO strings, so this string range holds exactly the days of 2024.
        query.prepare(QStringLiteral("SELECT MAX(lNumero) FROM tblDocumentiFiscali WHERE "
                                     "IDTipoDocumento = ? AND dtData >= ? AND dtData <= ?"));
        query.addBindValue(Receipts);
        query.addBindValue(QStringLiteral("2024-01-01"));
        query.addBindValue(QStringLiteral("2024-12-31"));
        if (!BenchData::fnExecBare(state, query))
            break;
        // MAX always gives a single row, so one next reaches it.
        query.next();
        benchmark::DoNotOptimize(query.value(0).toLongLong());
    }
}

void BM_ProposedNumber(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mdlProgressivi::fnProposedNumber(Receipts, QDate(2024, 6, 1)));
}

void BM_NumberTaken(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            mdlProgressivi::fnNumberTaken(Receipts, 12000, QDate(2024, 6, 1), 0));
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The folder lives until main returns; the database is closed first, before its destructor
    // removes the files.
    QTemporaryDir folder;
    BenchData::fnOpenProgramFolder(folder.path());
    fillDocuments();

    const auto ms = benchmark::kMillisecond;
    // In the order of searchOf.
    const char *names[] = {"number and year", "type and year", "nothing filled"};
    for (int which = 0; which < 3; ++which) {
        const std::string name = names[which];
        benchmark::RegisterBenchmark(("search/" + name + "/bare SQL: keys, first page").c_str(),
                                     BM_Bare)
            ->Arg(which)
            ->Unit(ms);
        benchmark::RegisterBenchmark(("search/" + name + "/on the dialog").c_str(), BM_Dialog)
            ->Arg(which)
            ->Unit(ms);
    }
    benchmark::RegisterBenchmark("search/nothing filled/scrolled to the last page", BM_LastPage)
        ->Unit(ms);
    benchmark::RegisterBenchmark("number/bare SQL: highest of a type's year", BM_BareHighestOfYear)
        ->Unit(ms);
    benchmark::RegisterBenchmark("number/proposed for a new document", BM_ProposedNumber)->Unit(ms);
    benchmark::RegisterBenchmark("number/taken in its year", BM_NumberTaken)->Unit(ms);
    // The count of failures becomes the exit code.
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

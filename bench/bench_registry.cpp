// The registry screen over 100,000 persons (ORMELLA_BENCH_PERSONS) with every column filled,
// measured next to the bare SQL each action causes: opening sorted by surname and name, a move, a
// surname search, a save.

#include "benchdata.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "editors/frmanagrafiche.h"
#include "settings/messagepresenter.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The row count for the registry, 100,000 unless fnSize finds another for "PERSONS"; the bare
// reads below keep their keys inside 1..Persons with it.
const int Persons = BenchData::fnSize("PERSONS", 100000);
const QString People = QStringLiteral("tblAnagrafiche");

// Answers every question Yes, at once.
class YesPresenter : public MessagePresenter
{
public:
    // Answers at once and ignores icon and texts: Yes when the buttons are YesNo, Ok for any other
    // set, so a question from the screen returns without waiting for anyone.
    int present(Icon, Buttons buttons, const QString &, const QString &) override
    {
        return buttons == Buttons::YesNo ? ResultYes : ResultOk;
    }
};

// Mixed case, a leading accent and a lowercase particle, so ordering and searching have case and
// accents to fold.
const QStringList Surnames = {QStringLiteral("Rossi"),     QStringLiteral("Èrcoli"),
                              QStringLiteral("de Santis"), QStringLiteral("amato"),
                              QStringLiteral("Zanotti"),   QStringLiteral("Bianchi"),
                              QStringLiteral("Ferrari"),   QStringLiteral("Colombo")};

void fillRegistry()
{
    BenchData::fnFillTable(
        People, Persons,
        {{QStringLiteral("sCognomeRS"),
          [](int i) -> QVariant {
              // The surname cycles every eight rows, and the row's own number is appended: row 9
              // gives "Èrcoli 9" and row 42425 gives "Èrcoli 42425", because 42425 % 8 = 1.
              return QString(Surnames.at(i % Surnames.size()) + QStringLiteral(" %1").arg(i));
          }},
         {QStringLiteral("IDCategoria"), [](int i) -> QVariant { return i % 10 == 0 ? 4 : 1; }},
         {QStringLiteral("IDTitolo"), [](int i) -> QVariant { return 1 + i % 5; }},
         {QStringLiteral("sCap"),
          [](int i) -> QVariant { return QString::number(40100 + i % 90); }},
         {QStringLiteral("sEMail"),
          [](int i) -> QVariant { return QStringLiteral("persona%1@example.it").arg(i); }}});
}

// Built on each call, so the bare open below pays for building its ordering text inside every
// timed iteration.
QString order()
{
    return mdlDatabase::fnOrderBy(People, {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")});
}

// Constructing one runs fnInit, sizes and shows the screen, then processes pending events so
// layout and first paint are done before anything is measured; the screen is destroyed when the
// Screen goes out of scope.
struct Screen
{
    Screen()
    {
        screen.fnInit();
        screen.resize(1200, 800);
        screen.show();
        QCoreApplication::processEvents();
    }
    frmAnagrafiche screen;
};

// Every IDAnagrafica in the same order, then the first page of whole rows, with no widgets
// involved.
void BM_BareOpen(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchData::fnReadKeysAndFirstPage(
            state, People, QStringLiteral("IDAnagrafica"), order()));
}

// Each iteration creates, shows and destroys a whole screen, so widget construction and teardown
// are timed along with the opening read.
void BM_OpenScreen(benchmark::State &state)
{
    for (auto _ : state) {
        Screen screen;
        benchmark::DoNotOptimize(screen.screen.dcMain()->recordCount());
    }
}

void BM_BareReadOnePerson(benchmark::State &state)
{
    qint64 key = 1;
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.prepare(QStringLiteral("SELECT * FROM tblAnagrafiche WHERE IDAnagrafica = ?"));
        // Cycles through 2..Persons and then back to 1: with 100,000 persons, key 99,999 reads
        // person 100,000 and key 100,000 reads person 1. The query is prepared inside the loop, so
        // preparing is timed too.
        query.addBindValue(key++ % Persons + 1);
        BenchData::fnExecBare(state, query);
        benchmark::DoNotOptimize(BenchData::fnReadEveryCell(query));
    }
}

void BM_MoveOnTheScreen(benchmark::State &state)
{
    Screen screen;
    int direction = 1;
    for (auto _ : state) {
        // The direction turns at either end of the record source, so the walk goes forward to the
        // last record, back to the first and forward again, and never tries to move past an end.
        screen.screen.onMove(direction);
        QCoreApplication::processEvents();
        if (screen.screen.dcMain()->position() >= screen.screen.dcMain()->recordCount() - 1)
            direction = -1;
        else if (screen.screen.dcMain()->position() <= 0)
            direction = 1;
    }
}

void BM_BareSurnameSearch(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.prepare(QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE "
                                     "sCognomeRS_sort >= ? AND sCognomeRS_sort < ? ORDER BY "
                                     "IDAnagrafica LIMIT 1"));
        // The bounds are written lowercase and without the accent. At the default size, the only
        // surname starting "Èrcoli 4242" is that of row 42425, because row 4242 itself falls on
        // "de Santis" (4242 % 8 = 2).
        query.addBindValue(QStringLiteral("ercoli 4242"));
        query.addBindValue(QStringLiteral("ercoli 4243"));
        BenchData::fnExecBare(state, query);
        benchmark::DoNotOptimize(query.next());
    }
}

// The search dialog's query, then the screen finding the record it names.
void BM_SurnameSearchOnTheScreen(benchmark::State &state)
{
    Screen screen;
    for (auto _ : state) {
        // The typed text is uppercase and has no accent, so this condition must fold case and
        // accents to reach the same "Èrcoli" row as the bare range above.
        const mdlDatabase::Condition found = mdlDatabase::fnTextBeginsWith(
            People, QStringLiteral("sCognomeRS"), QStringLiteral("ERCOLI 4242"));
        RecordSource matches;
        mdlDatabase::fnOpenRecordSource(matches,
                                        RecordQuery{.table = People,
                                                    .where = found.sql,
                                                    .values = found.values,
                                                    .orderBy = QStringLiteral("IDAnagrafica")});
        // The key comes from the current record of matches, and the screen is then asked to find
        // that person among its own records.
        screen.screen.fnCallFindRecord(matches.value(QStringLiteral("IDAnagrafica")).toLongLong());
        QCoreApplication::processEvents();
    }
}

void BM_BareUpdate(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.prepare(QStringLiteral("UPDATE tblAnagrafiche SET sNote = ? WHERE IDAnagrafica = ?"));
        // A different note on each iteration, so every update writes a value that differs from the
        // one already stored, always on person 7.
        query.addBindValue(QStringLiteral("nota %1").arg(++i));
        query.addBindValue(7);
        BenchData::fnExecBare(state, query);
    }
}

void BM_SaveOnTheScreen(benchmark::State &state)
{
    Screen screen;
    auto *address = screen.screen.findChild<QLineEdit *>(QStringLiteral("txtIndirizzo"));
    int i = 0;
    for (auto _ : state) {
        screen.screen.onModifica();
        address->setText(QStringLiteral("Via Roma %1").arg(++i));
        // In Qt, setText does not emit textEdited, so the signal is emitted by hand, as typing
        // would emit it.
        emit address->textEdited(address->text());
        screen.screen.onSalva();
        QCoreApplication::processEvents();
        // If the screen is still not Idle after onSalva, the save did not complete; the loop stops
        // instead of timing edits that never get saved.
        if (screen.screen.Operation() != EditState::Idle) {
            state.SkipWithError("the screen refused the save");
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, so the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchData::fnOpenProgramFolder(folder.path());
    // The table is filled once, before any benchmark is registered, so every benchmark reads the
    // same rows.
    fillRegistry();
    YesPresenter yes;
    MessagePresenter::install(&yes);

    // Each group: the bare SQL the action causes first, then the action on the screen.
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("open/bare SQL: every key in order, first page", BM_BareOpen)
        ->Unit(ms);
    benchmark::RegisterBenchmark(
        ("open/registry screen over " + BenchData::fnSizeText(Persons) + " persons").c_str(),
        BM_OpenScreen)
        ->Unit(ms);
    benchmark::RegisterBenchmark("move/bare SQL reading one person", BM_BareReadOnePerson)
        ->Unit(ms);
    benchmark::RegisterBenchmark("move/a move on the screen", BM_MoveOnTheScreen)->Unit(ms);
    benchmark::RegisterBenchmark("search/bare SQL: surname range", BM_BareSurnameSearch)->Unit(ms);
    benchmark::RegisterBenchmark("search/surname search and find on the screen",
                                 BM_SurnameSearchOnTheScreen)
        ->Unit(ms);
    benchmark::RegisterBenchmark("save/bare SQL: one update", BM_BareUpdate)->Unit(ms);
    benchmark::RegisterBenchmark("save/modify and save on the screen", BM_SaveOnTheScreen)
        ->Unit(ms);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    // Uninstalled before yes goes out of scope, so no question reaches a destroyed presenter.
    MessagePresenter::install(nullptr);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

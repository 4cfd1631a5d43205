// An archive screen over 10,000 records, measured next to the bare SQL each action causes.
// The titles screen stands for every archive screen: they share the record editor.

#include "benchdata.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "editors/frmtitolianagrafici.h"
#include "settings/messagepresenter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 10000;

// Answers every question Yes, at once.
class YesPresenter : public MessagePresenter
{
public:
    int present(Icon, Buttons buttons, const QString &, const QString &) override
    {
        return buttons == Buttons::YesNo ? ResultYes : ResultOk;
    }
};

void fillTitles()
{
    QSqlQuery clear(mdlDatabase::fnMainDatabase());
    BenchData::fnExecSetup(clear, QStringLiteral("DELETE FROM tblTitoli"));
    BenchData::fnFillTable(
        QStringLiteral("tblTitoli"), Records,
        {{QStringLiteral("sDescrizione"), [](int i) { return QStringLiteral("Titolo %1").arg(i); }},
         {QStringLiteral("sNote"),
          [](int i) { return QStringLiteral("Nota del titolo %1").arg(i); }}});
}

// The screen, opened and shown with its first record.
struct Screen
{
    Screen()
    {
        screen.fnInit();
        screen.resize(1000, 700);
        screen.show();
        QCoreApplication::processEvents();
        description = screen.findChild<QLineEdit *>(QStringLiteral("txtDescrizione"));
    }

    // Saves a new title through the screen.
    void addTitle(const QString &text)
    {
        screen.onNuovo();
        description->setText(text);
        emit description->textEdited(description->text());
        screen.onSalva();
        QCoreApplication::processEvents();
    }

    frmTitoliAnagrafici screen;
    QLineEdit *description = nullptr;
};

// What the screen's record source reads on opening: every key, the first page of titles.
void BM_BareReadOfTheFirstPage(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(BenchData::fnReadKeysAndFirstPage(
            state, QStringLiteral("tblTitoli"), QStringLiteral("IDTitolo")));
    }
}

void BM_OpenScreen(benchmark::State &state)
{
    for (auto _ : state) {
        Screen screen;
        benchmark::DoNotOptimize(screen.screen.dcMain()->recordCount());
    }
}

// A form without the record source: each move reads the title by its key and shows its
// fields in the boxes.
void BM_BareReadOneTitleIntoTheBoxes(benchmark::State &state)
{
    QWidget form;
    auto *key = new QLineEdit(&form);
    auto *description = new QLineEdit(&form);
    auto *notes = new QPlainTextEdit(&form);
    form.show();
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT * FROM tblTitoli WHERE IDTitolo = ?"));
    int step = 0;
    for (auto _ : state) {
        // The rows the screen's moves show: next, next, previous, last, first.
        static const int rows[] = {2, 3, 2, Records, 1};
        query.bindValue(0, rows[step++ % 5]);
        if (!BenchData::fnExecBare(state, query))
            break;
        query.next();
        key->setText(query.value(0).toString());
        description->setText(query.value(1).toString());
        notes->setPlainText(query.value(2).toString());
        query.finish();
        QCoreApplication::processEvents();
    }
}

void BM_MoveOnTheScreen(benchmark::State &state)
{
    Screen screen;
    int step = 0;
    for (auto _ : state) {
        // Next, next, previous, last, first: every kind of move in turn.
        static const int directions[] = {1, 1, -1, 2, -2};
        screen.screen.onMove(directions[step++ % 5]);
        QCoreApplication::processEvents();
    }
}

// The statements of a save on the screen, by hand: the lowest free key, the insert, every key
// read again.
void BM_BareInsert(benchmark::State &state)
{
    QSqlQuery insert(mdlDatabase::fnMainDatabase());
    insert.prepare(
        QStringLiteral("INSERT INTO tblTitoli (IDTitolo, sDescrizione, sNote) VALUES (?, ?, ?)"));
    QSqlQuery remove(mdlDatabase::fnMainDatabase());
    remove.prepare(QStringLiteral("DELETE FROM tblTitoli WHERE IDTitolo = ?"));
    for (auto _ : state) {
        const qint64 key = mdlDatabase::fnGetFreeID(QStringLiteral("tblTitoli"));
        insert.bindValue(0, key);
        insert.bindValue(1, QStringLiteral("Nuovo titolo"));
        insert.bindValue(2, QString());
        BenchData::fnExecBare(state, insert);
        benchmark::DoNotOptimize(BenchData::fnReadKeysAndFirstPage(
            state, QStringLiteral("tblTitoli"), QStringLiteral("IDTitolo")));
        state.PauseTiming();
        remove.bindValue(0, key);
        BenchData::fnExecBare(state, remove);
        state.ResumeTiming();
    }
}

void BM_SaveOnTheScreen(benchmark::State &state)
{
    Screen screen;
    for (auto _ : state) {
        screen.addTitle(QStringLiteral("Nuovo titolo"));
        state.PauseTiming();
        screen.screen.onElimina();
        state.ResumeTiming();
    }
}

// The statements of a delete on the screen, by hand: the delete, every key read again.
void BM_BareDelete(benchmark::State &state)
{
    QSqlQuery insert(mdlDatabase::fnMainDatabase());
    insert.prepare(
        QStringLiteral("INSERT INTO tblTitoli (IDTitolo, sDescrizione, sNote) VALUES (?, ?, ?)"));
    QSqlQuery remove(mdlDatabase::fnMainDatabase());
    remove.prepare(QStringLiteral("DELETE FROM tblTitoli WHERE IDTitolo = ?"));
    for (auto _ : state) {
        state.PauseTiming();
        insert.bindValue(0, Records + 1);
        insert.bindValue(1, QStringLiteral("Da eliminare"));
        insert.bindValue(2, QString());
        BenchData::fnExecBare(state, insert);
        state.ResumeTiming();
        remove.bindValue(0, Records + 1);
        BenchData::fnExecBare(state, remove);
        benchmark::DoNotOptimize(BenchData::fnReadKeysAndFirstPage(
            state, QStringLiteral("tblTitoli"), QStringLiteral("IDTitolo")));
    }
}

void BM_DeleteOnTheScreen(benchmark::State &state)
{
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        screen.addTitle(QStringLiteral("Da eliminare"));
        state.ResumeTiming();
        screen.screen.onElimina();
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchData::fnOpenProgramFolder(folder.path());
    fillTitles();
    YesPresenter yes;
    MessagePresenter::install(&yes);

    // Each group: the bare SQL the action causes first, then the action on the screen.
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("open/bare SQL: every key, first 250 titles",
                                 BM_BareReadOfTheFirstPage)
        ->Unit(ms);
    benchmark::RegisterBenchmark("open/titles screen over 10,000 records", BM_OpenScreen)->Unit(ms);
    benchmark::RegisterBenchmark("move/bare SQL reading one title into three boxes",
                                 BM_BareReadOneTitleIntoTheBoxes)
        ->Unit(ms);
    benchmark::RegisterBenchmark("move/a move on the screen", BM_MoveOnTheScreen)->Unit(ms);
    benchmark::RegisterBenchmark("save/bare SQL: free key, insert, keys read again", BM_BareInsert)
        ->Unit(ms);
    benchmark::RegisterBenchmark("save/saving a new record on the screen", BM_SaveOnTheScreen)
        ->Unit(ms);
    benchmark::RegisterBenchmark("delete/bare SQL: delete, keys read again", BM_BareDelete)
        ->Unit(ms);
    benchmark::RegisterBenchmark("delete/deleting a record on the screen", BM_DeleteOnTheScreen)
        ->Unit(ms);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    MessagePresenter::install(nullptr);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

// An archive screen over 10,000 records, measured next to the bare SQL each action causes.

#include "data/databasebuilder.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "editors/frmtitolianagrafici.h"
#include "settings/appstate.h"
#include "settings/mdllanguage.h"
#include "settings/mdlpreferences.h"
#include "settings/messagepresenter.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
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
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM tblTitoli"));
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO tblTitoli (IDTitolo, sDescrizione, sNote) "
                                  "VALUES (?, ?, ?)"));
    for (int i = 1; i <= Records; ++i) {
        insert.bindValue(0, i);
        insert.bindValue(1, QStringLiteral("Titolo %1").arg(i));
        insert.bindValue(2, QStringLiteral("Nota del titolo %1").arg(i));
        insert.exec();
    }
    db.commit();
}

void BM_BareReadEveryTitle(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT * FROM tblTitoli"));
        int rows = 0;
        while (query.next())
            rows += query.value(0).isValid() && query.value(1).isValid() && query.value(2).isValid();
        benchmark::DoNotOptimize(rows);
    }
}

void BM_OpenScreen(benchmark::State &state)
{
    for (auto _ : state) {
        frmTitoliAnagrafici screen;
        screen.fnInit();
        screen.resize(1000, 700);
        screen.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(screen.dcMain()->recordCount());
    }
}

void BM_BareReadOneTitle(benchmark::State &state)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT * FROM tblTitoli WHERE IDTitolo = ?"));
    int key = 1;
    for (auto _ : state) {
        query.bindValue(0, key = key % Records + 1);
        query.exec();
        query.next();
        benchmark::DoNotOptimize(query.value(1));
    }
}

void BM_MoveOnTheScreen(benchmark::State &state)
{
    frmTitoliAnagrafici screen;
    screen.fnInit();
    screen.resize(1000, 700);
    screen.show();
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // Next, next, previous, last, first: every kind of move in turn.
        static const int directions[] = {1, 1, -1, 2, -2};
        screen.onMove(directions[step++ % 5]);
        QCoreApplication::processEvents();
    }
}

void BM_BareInsertAndDelete(benchmark::State &state)
{
    QSqlQuery insert(mdlDatabase::fnMainDatabase());
    insert.prepare(QStringLiteral("INSERT INTO tblTitoli (IDTitolo, sDescrizione) VALUES (?, ?)"));
    QSqlQuery remove(mdlDatabase::fnMainDatabase());
    remove.prepare(QStringLiteral("DELETE FROM tblTitoli WHERE IDTitolo = ?"));
    for (auto _ : state) {
        insert.bindValue(0, Records + 1);
        insert.bindValue(1, QStringLiteral("Nuovo"));
        insert.exec();
        remove.bindValue(0, Records + 1);
        remove.exec();
    }
}

void BM_SaveOnTheScreen(benchmark::State &state)
{
    frmTitoliAnagrafici screen;
    screen.fnInit();
    screen.show();
    auto *description = screen.findChild<QLineEdit *>(QStringLiteral("txtDescrizione"));
    for (auto _ : state) {
        screen.onNuovo();
        description->setText(QStringLiteral("Nuovo titolo"));
        emit description->textEdited(description->text());
        screen.onSalva();
        QCoreApplication::processEvents();
        state.PauseTiming();
        screen.onElimina();
        state.ResumeTiming();
    }
}

void BM_DeleteOnTheScreen(benchmark::State &state)
{
    frmTitoliAnagrafici screen;
    screen.fnInit();
    screen.show();
    auto *description = screen.findChild<QLineEdit *>(QStringLiteral("txtDescrizione"));
    for (auto _ : state) {
        state.PauseTiming();
        screen.onNuovo();
        description->setText(QStringLiteral("Da eliminare"));
        emit description->textEdited(description->text());
        screen.onSalva();
        state.ResumeTiming();
        screen.onElimina();
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    mdlPreferences::fnLoadPreferences(folder.path());
    mdlLanguage::fnLoadMessages(AppState::instance().languageFile);
    QString error;
    const AppState &state = AppState::instance();
    if (!mdlDatabaseBuilder::fnCreateDatabases(state.dataFolder, state.databasePath, false, &error))
        qFatal("%s", qPrintable(error));
    fillTitles();
    YesPresenter yes;
    MessagePresenter::install(&yes);

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("open/bare SQL reading every title", BM_BareReadEveryTitle)->Unit(ms);
    benchmark::RegisterBenchmark("open/titles screen over 10,000 records", BM_OpenScreen)->Unit(ms);
    benchmark::RegisterBenchmark("move/bare SQL reading one title", BM_BareReadOneTitle)->Unit(ms);
    benchmark::RegisterBenchmark("move/a move on the screen", BM_MoveOnTheScreen)->Unit(ms);
    benchmark::RegisterBenchmark("write/bare SQL insert and delete", BM_BareInsertAndDelete)->Unit(ms);
    benchmark::RegisterBenchmark("write/saving a new record on the screen", BM_SaveOnTheScreen)->Unit(ms);
    benchmark::RegisterBenchmark("write/deleting a record on the screen", BM_DeleteOnTheScreen)->Unit(ms);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MessagePresenter::install(nullptr);
    mdlDatabase::fnCloseMainDatabase();
    return 0;
}

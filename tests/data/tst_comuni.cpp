/*
 * Tests the table of municipalities and foreign states (province EE) that the database holds. A
 * new database must carry the shipped list with each row complete. fnNamed must find whole names
 * whatever the case and accents typed, and fnBeginningWith must list names by prefix in sort-key
 * order up to a limit. At start-up an empty table is filled in one all-or-nothing step, while a
 * table that already has rows is left alone. Each test builds its own TestDatabase; creationTime
 * prints timings instead of checking them.
 */
#include "data/comuni.h"
#include "data/databasebuilder.h"
#include "data/mdldatabase.h"
#include "data/textrules.h"
#include "settings/appstate.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using mdlComuni::Comune;

namespace {

// Formats each row as "name (province)", so a row without a province shows "()", as the Borgo
// Nuovo row does.
QStringList namesOf(const QList<Comune> &rows)
{
    QStringList names;
    for (const Comune &row : rows)
        names << row.sComune + QStringLiteral(" (") + row.sProvincia + QLatin1Char(')');
    return names;
}

} // namespace

class tst_Comuni : public QObject
{
    Q_OBJECT

private slots:
    void newDatabaseHoldsTheShippedList();
    void knownPlaces_data();
    void knownPlaces();
    void beginningWith_data();
    void beginningWith();
    void beginningWithStopsAtTheLimit();
    void emptyTableIsFilledAtStartUp();
    void tableWithRowsIsLeftAlone();
    void failedFillLeavesTheTableEmpty();
    void creationTime();
};

void tst_Comuni::newDatabaseHoldsTheShippedList()
{
    TestDatabase db;
    // The size of the shipped list is the reference for every row count in these tests.
    const int shipped = int(mdlComuni::fnShippedRows().size());
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComuni")).toInt(), shipped);
    const int municipalities =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComuni WHERE sProvincia <> 'EE'"))
            .toInt();
    // Counts only rows whose province is not EE. On failure the message shows the count that was
    // found.
    QVERIFY2(municipalities > 7800, qPrintable(QString::number(municipalities)));
    // Every row is complete: a four-character cadastral code, a Z code exactly for the foreign
    // states, five-digit postcodes for the municipalities, and its sort key.
    QCOMPARE(db.scalar(QStringLiteral(
                           "SELECT COUNT(*) FROM tblComuni WHERE sComune = '' "
                           "OR length(sCodiceCatastale) <> 4 "
                           "OR (sCodiceCatastale LIKE 'Z%') <> (sProvincia = 'EE') "
                           "OR (sProvincia <> 'EE' AND (length(sCap) <> 5 OR sRegione = '' "
                           "OR length(sProvincia) <> 2)) "
                           "OR sComune_sort IS NULL OR sComune_sort <> ormella_sortkey(sComune)"))
                 .toInt(),
             0);
    // Equal to the number of shipped rows only if no cadastral code appears twice.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(DISTINCT sCodiceCatastale) FROM tblComuni")).toInt(),
        shipped);
}

void tst_Comuni::knownPlaces_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found"); // name, postcode, province, region, code per row
    // Builds the five expected fields of one match. Name and region are read as UTF-8 because they
    // can carry accents such as "Forlì" or "Vallée".
    const auto row = [](const char *name, const char *cap, const char *provincia,
                        const char *regione, const char *code) {
        return QStringList{QString::fromUtf8(name), QString::fromLatin1(cap),
                           QString::fromLatin1(provincia), QString::fromUtf8(regione),
                           QString::fromLatin1(code)};
    };
    QTest::newRow("accent typed as stored")
        << QStringLiteral("Forlì") << row("Forlì", "47100", "FC", "Emilia-Romagna", "D704");
    QTest::newRow("accent left out, other case")
        << QStringLiteral("FORLI") << row("Forlì", "47100", "FC", "Emilia-Romagna", "D704");
    QTest::newRow("apostrophe") << QStringLiteral("sant'angelo a cupolo")
                                << row("Sant'Angelo a Cupolo", "82010", "BN", "Campania", "I277");
    QTest::newRow("city of many postcodes gets the generic one")
        << QStringLiteral("Roma") << row("Roma", "00100", "RM", "Lazio", "H501");
    QTest::newRow("region with its second language")
        << QStringLiteral("Aosta")
        << row("Aosta", "11100", "AO", "Valle d'Aosta/Vallée d'Aoste", "A326");
    QTest::newRow("foreign state")
        << QStringLiteral("germania") << row("Germania", "", "EE", "", "Z112");
    QTest::newRow("foreign state with an accent")
        << QStringLiteral("stato della citta del vaticano")
        << row("Stato della Città del Vaticano", "", "EE", "", "Z106");
    // Two rows are concatenated into one expected list of ten fields, the BG row before the LE
    // row.
    QTest::newRow("one name, two provinces") << QStringLiteral("Castro")
                                             << row("Castro", "24063", "BG", "Lombardia", "C337") +
                                                    row("Castro", "73030", "LE", "Puglia", "M261");
    // fnNamed matches whole names only, so a prefix finds nothing; fnBeginningWith is the search
    // for prefixes.
    QTest::newRow("a prefix is not a name") << QStringLiteral("Forl") << QStringList();
    QTest::newRow("nothing typed") << QString() << QStringList();
}

void tst_Comuni::knownPlaces()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    TestDatabase db;
    QStringList got;
    // Flattens each match into five fields in the order the row helper uses, so any number of
    // matches compares as one list.
    for (const Comune &row : mdlComuni::fnNamed(typed))
        got << row.sComune << row.sCap << row.sProvincia << row.sRegione << row.sCodiceCatastale;
    QCOMPARE(got, found);
}

void tst_Comuni::beginningWith_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("accent left out")
        << QStringLiteral("forli")
        << QStringList{QStringLiteral("Forlì (FC)"), QStringLiteral("Forlì del Sannio (IS)"),
                       QStringLiteral("Forlimpopoli (FC)")};
    QTest::newRow("apostrophe and blanks, upper case")
        << QStringLiteral("SANT'ANGELO A")
        << QStringList{QStringLiteral("Sant'Angelo a Cupolo (BN)"),
                       QStringLiteral("Sant'Angelo a Fasanella (SA)"),
                       QStringLiteral("Sant'Angelo a Scala (AV)"),
                       QStringLiteral("Sant'Angelo all'Esca (AV)")};
    // Two rows with the same name come in province order, TN before TO.
    QTest::newRow("same name ordered by province")
        << QStringLiteral("samone")
        << QStringList{QStringLiteral("Samone (TN)"), QStringLiteral("Samone (TO)")};
    // Foreign states sort among the municipalities by name: Germania (EE) falls between Germagno
    // and Germignaga.
    QTest::newRow("foreign states among the towns")
        << QStringLiteral("germ")
        << QStringList{QStringLiteral("Germagnano (TO)"), QStringLiteral("Germagno (VB)"),
                       QStringLiteral("Germania (EE)"), QStringLiteral("Germignaga (VA)")};
    // The % is matched as itself and not as a wildcard, so no name beginning "%a" is found.
    QTest::newRow("a typed % is a character") << QStringLiteral("%a") << QStringList();
    QTest::newRow("no such place") << QStringLiteral("Xyz") << QStringList();
}

void tst_Comuni::beginningWith()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    TestDatabase db;
    QCOMPARE(namesOf(mdlComuni::fnBeginningWith(typed)), names);
}

void tst_Comuni::beginningWithStopsAtTheLimit()
{
    TestDatabase db;
    const QList<Comune> all = mdlComuni::fnBeginningWith(QStringLiteral("San"));
    // More than 300 matches, so the limit of 5 below really cuts the list.
    QVERIFY(all.size() > 300);
    // Reading order: ignoring case and accents.
    for (qsizetype i = 1; i < all.size(); ++i) {
        QVERIFY2(mdlTextRules::fnSortKey(all.at(i - 1).sComune) <=
                     mdlTextRules::fnSortKey(all.at(i).sComune),
                 qPrintable(all.at(i).sComune));
    }
    // The limited call must return exactly the first five rows of the full list, in the same
    // order.
    QCOMPARE(mdlComuni::fnBeginningWith(QStringLiteral("San"), 5), all.mid(0, 5));
}

void tst_Comuni::emptyTableIsFilledAtStartUp()
{
    TestDatabase db;
    // Empties the table so that the start-up check finds it empty and fills it.
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblComuni")));
    RecordingPresenter presenter;
    QVERIFY(mdlDatabase::fnCheckDatabase());
    // The presenter records the message boxes shown, so an empty list means the refill raised no
    // message.
    QVERIFY(presenter.boxes.isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComuni")).toInt(),
             int(mdlComuni::fnShippedRows().size()));
    // Every refilled row also has its sort key, which fnBeginningWith orders and matches by.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComuni WHERE sComune_sort IS NULL"))
                 .toInt(),
             0);
    QCOMPARE(namesOf(mdlComuni::fnBeginningWith(QStringLiteral("forlimp"))),
             QStringList{QStringLiteral("Forlimpopoli (FC)")});
}

void tst_Comuni::tableWithRowsIsLeftAlone()
{
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblComuni")));
    // Only name and postcode are written, so the row has no province and shows as "Borgo Nuovo
    // ()".
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblComuni (sComune, sCap) VALUES (?, ?)"),
                    {QStringLiteral("Borgo Nuovo"), QStringLiteral("00000")}));
    QVERIFY(mdlDatabase::fnCheckDatabase());
    // One row is enough for the start-up check to skip the fill.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComuni")).toInt(), 1);
    // The row written by plain SQL got its sort key all the same.
    QCOMPARE(namesOf(mdlComuni::fnBeginningWith(QStringLiteral("borgo n"))),
             QStringList{QStringLiteral("Borgo Nuovo ()")});
}

void tst_Comuni::failedFillLeavesTheTableEmpty()
{
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblComuni")));
    // A row near the end of the list cannot be written: nothing before it may stay.
    QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER trg_refuse BEFORE INSERT ON tblComuni "
                                   "WHEN NEW.sComune = 'Zungri' BEGIN SELECT RAISE(ABORT, "
                                   "'refused'); END")));
    // The trigger aborts the insert of 'Zungri', so the fill returns false. The count of 0 shows
    // the rows inserted before it were undone as well.
    QVERIFY(!mdlComuni::fnFillWhenEmpty(db.db()));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComuni")).toInt(), 0);
    // The start-up goes on all the same, with the table still empty.
    QVERIFY(mdlDatabase::fnCheckDatabase());
    // The trigger is still in place, so the start-up check's attempt leaves the table empty too.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComuni")).toInt(), 0);
    QVERIFY(db.exec(QStringLiteral("DROP TRIGGER trg_refuse")));
    // With the trigger gone, a new fill succeeds and the table holds the full list, so the failed
    // attempts left nothing in the way.
    QVERIFY(mdlComuni::fnFillWhenEmpty(db.db()));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComuni")).toInt(),
             int(mdlComuni::fnShippedRows().size()));
}

// Not a timed check: the figures are printed for whoever watches the cost of a new database.
void tst_Comuni::creationTime()
{
    // Reading the list here keeps that cost out of the first creation's timing.
    mdlComuni::fnShippedRows(); // read once per program, as the set-up does
    QTemporaryDir dir;
    QList<qint64> creations;
    // Each pass creates a new file, new0.db to new4.db, so every creation starts from nothing.
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        QVERIFY2(mdlDatabaseBuilder::fnCreateMainDatabase(
                     dir.filePath(QStringLiteral("new%1.db").arg(i)), false, &error),
                 qPrintable(error));
        creations << timer.elapsed();
    }
    // Once the five timings are sorted, creations.at(2) is the middle one, the median printed
    // below.
    std::sort(creations.begin(), creations.end());

    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblComuni")));
    QElapsedTimer timer;
    timer.start();
    // Times only the fill of the emptied table, apart from the creation of a whole database.
    QVERIFY(mdlComuni::fnFillWhenEmpty(db.db()));
    const qint64 fill = timer.elapsed();
    qInfo("new main database: %lld ms (median of 5); filling an empty table of %lld "
          "municipalities and states at start-up: %lld ms",
          creations.at(2), qint64(mdlComuni::fnShippedRows().size()), fill);
}

QTEST_MAIN(tst_Comuni)
#include "tst_comuni.moc"

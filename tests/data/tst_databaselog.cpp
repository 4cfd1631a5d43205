#include "data/databaseerror.h"
#include "data/mdldatabase.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace mdlDatabase;

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The log of the database's failures and the errors the data layer hands on.
class tst_DatabaseLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fnInstallLog(); }
    void cleanup() { fnSetLogLimits(LogMaxBytes, LogFilesKept); }
    void logRotatesKeepingAFewOldFiles_data();
    void logRotatesKeepingAFewOldFiles();
    void failureCarriesItsKindAndTheDatabasesText_data();
    void failureCarriesItsKindAndTheDatabasesText();
};

void tst_DatabaseLog::logRotatesKeepingAFewOldFiles_data()
{
    QTest::addColumn<int>("kept");
    QTest::newRow("three old files") << 3;
    QTest::newRow("one old file") << 1;
}

// A full log becomes "<log>.1", the older ones move up one and the oldest beyond the number
// kept is dropped; no file grows much past the limit, and the newest lines are in the log.
void tst_DatabaseLog::logRotatesKeepingAFewOldFiles()
{
    QFETCH(int, kept);
    TestDatabase db;
    const QString log = fnLogFilePath();
    constexpr qint64 Limit = 400;
    fnSetLogLimits(Limit, kept);
    constexpr int Lines = 60;
    for (int line = 0; line < Lines; ++line)
        qCWarning(lcOrmellaDatabase, "failure number %03d of a long series", line);

    QVERIFY(QFile::exists(log));
    for (int age = 1; age <= kept; ++age)
        QVERIFY2(QFile::exists(log + QLatin1Char('.') + QString::number(age)), qPrintable(log));
    QVERIFY(!QFile::exists(log + QLatin1Char('.') + QString::number(kept + 1)));
    // Oldest first: the files from the last kept down to the log itself.
    QByteArray all;
    for (int age = kept; age >= 0; --age) {
        const QString path = age == 0 ? log : log + QLatin1Char('.') + QString::number(age);
        const QByteArray text = contentsOf(path);
        QVERIFY2(text.size() < Limit + 100, qPrintable(path));
        all += text;
    }
    QVERIFY(all.contains("failure number 059"));
    QVERIFY(contentsOf(log).contains("failure number 059"));
    QVERIFY(!all.contains("failure number 000")); // dropped with the oldest file
    // What is kept runs without a gap, in order, up to the last line.
    const QList<QByteArray> lines = all.trimmed().split('\n');
    const int first = lines.first().mid(lines.first().indexOf("number ") + 7, 3).toInt();
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(lines.at(i).contains(QByteArray(
                     QByteArray("number ") + QByteArray::number(first + i).rightJustified(3, '0'))),
                 lines.at(i).constData());
    QCOMPARE(first + int(lines.size()), Lines);
}

void tst_DatabaseLog::failureCarriesItsKindAndTheDatabasesText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text"); // part of the database's own words
    QTest::newRow("a key used twice") << "INSERT INTO tblProve VALUES (1, 'b')"
                                      << int(ErrorKind::Constraint) << "UNIQUE constraint failed";
    QTest::newRow("a refusal by a check")
        << "INSERT INTO tblProve VALUES (2, '')" << int(ErrorKind::Constraint)
        << "CHECK constraint failed";
    QTest::newRow("a text where a key goes") << "INSERT INTO tblProve VALUES ('due', 'b')"
                                             << int(ErrorKind::Other) << "datatype mismatch";
}

// The kind the screens show a message for, with the database's words for the log and the
// details; "Other" points the user at the log.
void tst_DatabaseLog::failureCarriesItsKindAndTheDatabasesText()
{
    QFETCH(QString, sql);
    QFETCH(int, kind);
    QFETCH(QString, text);
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("CREATE TABLE tblProve (ID INTEGER PRIMARY KEY, sNome TEXT "
                                   "CHECK (sNome <> ''))")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblProve VALUES (1, 'a')")));
    fnClearFailure();
    QCOMPARE(fnLastError().failed(), false);
    QSqlQuery query(db.db());
    QVERIFY(!query.exec(sql));
    fnNoteFailure(query.lastError(), QStringLiteral("INSERT INTO tblProve"));
    const DatabaseError error = fnLastError();
    QVERIFY(error.failed());
    QCOMPARE(int(error.kind), kind);
    QVERIFY2(error.text.contains(text), qPrintable(error.text));
    QVERIFY(contentsOf(fnLogFilePath()).contains(error.text.toUtf8()));
    if (error.kind == ErrorKind::Other)
        QVERIFY(fnErrorMessage(error.kind).endsWith(fnLogFilePath()));
}

QTEST_MAIN(tst_DatabaseLog)
#include "tst_databaselog.moc"

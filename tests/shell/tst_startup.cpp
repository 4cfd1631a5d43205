#include "data/databasecheck.h"
#include "support/testprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// The program as a user starts it from a terminal: its options, and the set-up's command.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void commandLineWithoutDisplay_data();
    void commandLineWithoutDisplay();
    void createDatabaseFillsAnEmptyFile();

private:
    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };
    // Runs the program with no display of any kind: anything that needs one fails.
    static Run run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }
};

void tst_Startup::commandLineWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                          << QStringLiteral("--create-database") << QString();
    QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << 0
                                << QStringLiteral("Usage:") << QString();
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << QStringLiteral("Ormella 3 ") << QString();
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus")} << 2 << QString() << QStringLiteral("bogus");
    QTest::newRow("demo alone") << QStringList{QStringLiteral("--demo")} << 2 << QString()
                                << QStringLiteral("--create-database");
    QTest::newRow("stray argument")
        << QStringList{QStringLiteral("tavolo")} << 2 << QString() << QStringLiteral("tavolo");
}

void tst_Startup::commandLineWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run result = run(QStringLiteral(ORMELLA_EXECUTABLE), arguments);
    QCOMPARE(result.status, status);
    QVERIFY2(result.out.contains(out), qPrintable(result.out));
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    if (status != 0)
        QVERIFY2(result.err.contains(QStringLiteral("--help")), qPrintable(result.err));
}

void tst_Startup::createDatabaseFillsAnEmptyFile()
{
    // A program folder of its own with an empty file where the database belongs.
    TestProgramFolder folder(false);
    const QString program = folder.filePath(QStringLiteral("Ormella3"));
    QVERIFY(QFile::copy(QStringLiteral(ORMELLA_EXECUTABLE), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    const QString database = folder.filePath(QStringLiteral("Data/dbPOrmella3.db"));
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("Data"))));
    {
        QFile empty(database);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    const Run result = run(program, {QStringLiteral("--create-database")});
    QCOMPARE(result.status, 0);
    QCOMPARE(mdlDatabaseCheck::fnInspect(database).problem, mdlDatabaseCheck::Problem::None);
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"

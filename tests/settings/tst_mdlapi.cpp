/*
 * Tests the general helpers: whether a path names a readable file, turning a pipe-separated filter
 * list into a Qt dialog filter, reducing a phone number to dialable characters, and dialling
 * through ModemLine. The modem tests go through the application-wide AppState and set its port
 * before each ModemLine is built. The real write is checked against a fake modem that needs socat,
 * and that test is skipped when socat is not installed.
 */
#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/modemline.h"
#include "support/fakemodem.h"
#include "support/testprogramfolder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mdlAPI;

class tst_MdlApi : public QObject
{
    Q_OBJECT

private slots:
    void fileExists();
    void qtFileFilter_data();
    void qtFileFilter();
    void dialString_data();
    void dialString();
    void dialWritesTheCommandToTheModem();
    void dialOnMissingPortIsSilent();

private:
    TestProgramFolder m_folder{false};
};

void tst_MdlApi::fileExists()
{
    QVERIFY(!fnFileExists(QString()));
    QVERIFY(!fnFileExists(m_folder.filePath(QStringLiteral("nothing.txt"))));
    // A directory is not a file, even though the path exists.
    QVERIFY(!fnFileExists(m_folder.path()));
    QFile file(m_folder.filePath(QStringLiteral("here.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(fnFileExists(file.fileName()));
    // A file that cannot be opened for reading does not count.
    file.setPermissions(QFileDevice::WriteOwner);
    // The check runs only where the permission change really blocks reading, since some accounts
    // can still open the file.
    if (!QFile(file.fileName()).open(QIODevice::ReadOnly))
        QVERIFY(!fnFileExists(file.fileName()));
}

void tst_MdlApi::qtFileFilter_data()
{
    QTest::addColumn<QString>("pipes");
    QTest::addColumn<QString>("qt");
    QTest::newRow("one pair") << "Immagini JPEG|*.jpg"
                              << "Immagini JPEG (*.jpg)";
    // Each description|patterns pair becomes "description (patterns)": the semicolons between
    // patterns turn into blanks, *.* becomes *, and pairs are joined by ;;.
    QTest::newRow("several patterns and pairs") << "Immagini|*.jpg;*.gif;*.bmp|Tutti i file|*.*"
                                                << "Immagini (*.jpg *.gif *.bmp);;Tutti i file (*)";
    // A trailing description with no patterns after it is dropped.
    QTest::newRow("odd part ignored") << "Testo|*.txt|Avanzo"
                                      << "Testo (*.txt)";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_MdlApi::qtFileFilter()
{
    QFETCH(QString, pipes);
    QFETCH(QString, qt);
    QCOMPARE(fnQtFileFilter(pipes), qt);
}

void tst_MdlApi::dialString_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("dialled");
    QTest::newRow("separators removed, blanks kept") << "+39 (02) 555-1234"
                                                     << "39 02 5551234";
    QTest::newRow("dots and slashes") << "02/555.12.34"
                                      << "025551234";
    QTest::newRow("plain") << "3331234567"
                           << "3331234567";
    // Only digits, blanks, * and # survive: "tel." and "int:" vanish while their blanks stay,
    // which gives the leading blank and the blank before 5.
    QTest::newRow("letters and other signs left out") << "tel. 0471_12,34 int:5"
                                                      << " 04711234 5";
    QTest::newRow("star and hash kept") << "*31# 0212"
                                        << "*31# 0212";
}

void tst_MdlApi::dialString()
{
    QFETCH(QString, number);
    QFETCH(QString, dialled);
    QCOMPARE(fnDialString(number), dialled);
}

void tst_MdlApi::dialWritesTheCommandToTheModem()
{
    if (!FakeModem::available())
        QSKIP("socat is not installed");
    FakeModem modem;
    QVERIFY(modem.start());

    AppState::instance().modemPort = modem.device();
    ModemLine line;
    line.dial(QStringLiteral("+39 (02) 555-1234"));
    line.dial(QString()); // an empty number sends nothing

    // The empty dial adds no bytes, so a single command reaches the modem: ATDT, the cleaned
    // number and a carriage return; the check retries for up to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(modem.received(), QByteArray("ATDT39 02 5551234\r"), 5000);
}

void tst_MdlApi::dialOnMissingPortIsSilent()
{
    AppState::instance().modemPort = m_folder.filePath(QStringLiteral("no-such-port"));
    ModemLine line;
    line.dial(QStringLiteral("0212345"));
    // Dialling a port that does not exist leaves the line closed instead of failing the test.
    QVERIFY(!line.isOpen());
}

QTEST_GUILESS_MAIN(tst_MdlApi)
#include "tst_mdlapi.moc"

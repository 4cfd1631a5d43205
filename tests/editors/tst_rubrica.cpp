/*
 * Tests the address book editor against a fresh test database of fifteen persons, filled in init
 * together with their sort columns. cleanup destroys the editor before the database and clears the
 * PDF output path. open builds, initialises, sizes and shows the editor. shownSurnames walks
 * dcMain to list "surname name" for each record, then returns to the first record. The tests cover
 * the tab captions and the persons each selects, the button and read-only state, the dial-string
 * filter, how long the modem device stays open, and the PDF printed for the current tab.
 */
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "editors/frmrubrica.h"
#include "printing/mdlreport.h"
#include "settings/appstate.h"
#include "settings/imagebutton.h"
#include "settings/mdlapi.h"
#include "settings/modemline.h"
#include "support/fakemodem.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The address book: the letter tabs and the persons each selects, the locked card, dialling
// through the modem and the print of the persons shown.
class tst_Rubrica : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnTabAWithEverythingLocked();
    void tabSelectsItsSurnames_data();
    void tabSelectsItsSurnames();
    void dialStringKeepsOnlyWhatIsDialled_data();
    void dialStringKeepsOnlyWhatIsDialled();
    void dialKeepsTheLineOpenUntilTheScreenCloses();
    void printListsThePersonsOfTheTab();

private:
    void open();
    void addPeople() const;
    QStringList shownSurnames() const;

    // Both are recreated for each test, the database in init and the editor in open, and reset in
    // cleanup with the editor first.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmRubrica> m_editor;
};

void tst_Rubrica::init()
{
    m_db = std::make_unique<TestDatabase>();
    addPeople();
}

void tst_Rubrica::cleanup()
{
    // The editor goes before the database it reads from.
    m_editor.reset();
    m_db.reset();
    // The PDF path is a static setting, so it is cleared here to keep the print test's output from
    // carrying over into later tests.
    mdlReport::fnSetPdfOutput(QString());
}

void tst_Rubrica::open()
{
    m_editor = std::make_unique<frmRubrica>();
    m_editor->fnInit();
    m_editor->resize(1200, 800);
    m_editor->show();
}

void tst_Rubrica::addPeople() const
{
    // The rows mix lowercase initials (alberti, izzo), an accented one (Èrcoli), leading digits,
    // firms with NULL first names, and two Abate to show the ordering by first name. Rossi's
    // number carries separators and Rita's a plus for the dial checks.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblAnagrafiche (IDAnagrafica, sCodiceInterno, IDCategoria, sCognomeRS, "
        "sNome, sTelefono, sCitta) VALUES "
        "(1, 'R1', 1, 'Rossi', 'Mario', '0471/12-34.56', 'Bolzano'), "
        "(2, NULL, 1, 'alberti', 'Ugo', NULL, NULL), "
        "(3, NULL, 1, 'Abate', 'Rita', '+39 0471 123', NULL), "
        "(4, NULL, 1, 'Azzurra Srl', NULL, NULL, NULL), "
        "(5, NULL, 1, 'Èrcoli', 'Ada', NULL, NULL), "
        "(6, NULL, 1, 'Esposito', 'Gino', NULL, NULL), "
        "(7, NULL, 1, 'Hofer', 'Max', NULL, NULL), "
        "(8, NULL, 1, 'izzo', 'Lia', NULL, NULL), "
        "(9, NULL, 1, 'Kofler', 'Eva', NULL, NULL), "
        "(10, NULL, 1, 'Lanza', 'Ivo', NULL, NULL), "
        "(11, NULL, 1, '3M Italia', NULL, NULL, NULL), "
        "(12, NULL, 1, '9 Muse', NULL, NULL, NULL), "
        "(13, NULL, 1, 'Gallo', 'Pia', NULL, NULL), "
        "(14, NULL, 1, 'Zanon', 'Elsa', NULL, NULL), "
        "(15, NULL, 1, 'Abate', 'Carla', NULL, NULL)")));
    // Builds the sort columns after the insert; the tab tests rely on them to file lowercase and
    // accented initials under their letter.
    QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblAnagrafiche")));
}

// How many of this process's open files are the device (the modem's end of the terminal).
int openHandlesOf(const QString &device)
{
    // Reads /proc/self/fd, so this works on Linux only; each entry is a link to the opened file
    // and is compared with the canonical device path.
    int count = 0;
    for (const QFileInfo &handle :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        count += handle.symLinkTarget() == device ? 1 : 0;
    return count;
}

// "Abate Rita|alberti Ugo" -> the two names.
QStringList names(const char *joined)
{
    // SkipEmptyParts turns "" into an empty list for the empty tab. Trailing blanks such as "3M
    // Italia " stay because only "|" splits.
    return QString::fromUtf8(joined).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

QStringList tst_Rubrica::shownSurnames() const
{
    RecordSource &people = *m_editor->dcMain();
    QStringList names;
    people.moveFirst();
    // moveNext sits in the loop's increment and recordCount bounds the loop, so each record is
    // read once.
    for (int row = 0; row < people.recordCount(); ++row, people.moveNext())
        names << people.value(QStringLiteral("sCognomeRS")).toString() + QLatin1Char(' ') +
                     people.value(QStringLiteral("sNome")).toString();
    // Leaves the cursor on the first record, which the tests that call onMove afterwards count
    // from.
    people.moveFirst();
    return names;
}

void tst_Rubrica::opensOnTabAWithEverythingLocked()
{
    RecordingPresenter presenter;
    open();
    QTabBar *tabs = m_editor->tabs();
    // 21 tabs, from "0-9" first to "Z" last.
    QCOMPARE(tabs->count(), 21);
    QCOMPARE(tabs->tabText(0), QStringLiteral("0-9"));
    QCOMPARE(tabs->tabText(20), QStringLiteral("Z"));
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("A"));
    // Both cases of the initial, by surname and then first name.
    QCOMPARE(shownSurnames(),
             QStringList({QStringLiteral("Abate Carla"), QStringLiteral("Abate Rita"),
                          QStringLiteral("alberti Ugo"), QStringLiteral("Azzurra Srl ")}));

    // Only shows: no edit buttons, every box read-only; the grid's columns carry their labels.
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QVERIFY(m_editor->button(QStringLiteral("Stampa"))->isButtonEnabled());
    QVERIFY(!m_editor->button(QStringLiteral("Modifica"))->isButtonEnabled());
    QVERIFY(!m_editor->button(QStringLiteral("Nuovo"))->isButtonEnabled());
    for (const char *name : {"txtCognomeRS", "txtNome", "txtTelefono", "txtEMail", "txtCap"}) {
        auto *line = qobject_cast<QLineEdit *>(m_editor->box(QString::fromLatin1(name)));
        QVERIFY2(line && line->isReadOnly(), name);
    }
    QVERIFY(!m_editor->findChild<QLineEdit *>(QStringLiteral("txtID"))->isVisible());
    auto *grid = m_editor->findChild<QTableView *>(QStringLiteral("grdMain"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Codice Interno"));
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(),
             QStringLiteral("Cognome o Ragione Sociale"));

    // The dial buttons follow the number: Carla has none, Rita has one.
    QVERIFY(!m_editor->button(QStringLiteral("Telefono"))->isButtonEnabled());
    // Row 1 is Rita, since Abate Carla sorts first.
    m_editor->onMove(1);
    QCOMPARE(m_editor->dcMain()->value(QStringLiteral("sNome")).toString(), QStringLiteral("Rita"));
    QVERIFY(m_editor->button(QStringLiteral("Telefono"))->isButtonEnabled());
    QVERIFY(!m_editor->button(QStringLiteral("Telefax"))->isButtonEnabled());
    QVERIFY(presenter.boxes.isEmpty());
}

void tst_Rubrica::tabSelectsItsSurnames_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("surnames");
    QTest::newRow("range of four letters, either case")
        << "H-K" << names("Hofer Max|izzo Lia|Kofler Eva");
    QTest::newRow("digits") << "0-9" << names("3M Italia |9 Muse ");
    // The sort key drops the accent: the accented initial is found under its letter.
    QTest::newRow("accented initial under its letter") << "E" << names("Èrcoli Ada|Esposito Gino");
    QTest::newRow("last tab") << "Z" << names("Zanon Elsa");
    QTest::newRow("empty tab") << "W-Y" << names("");
}

void tst_Rubrica::tabSelectsItsSurnames()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, surnames);
    RecordingPresenter presenter;
    open();
    // fnTabCaptions gives the same order as the tab bar, so its index selects the tab.
    const int index = frmRubrica::fnTabCaptions().indexOf(tab);
    QVERIFY(index >= 0);
    m_editor->tabs()->setCurrentIndex(index);
    QCOMPARE(shownSurnames(), surnames);
    // With nobody shown there is nothing to print or move to.
    QCOMPARE(m_editor->button(QStringLiteral("Stampa"))->isButtonEnabled(), !surnames.isEmpty());
    QCOMPARE(m_editor->button(QStringLiteral("Ultimo"))->isButtonEnabled(), !surnames.isEmpty());
}

void tst_Rubrica::dialStringKeepsOnlyWhatIsDialled_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("dialled");
    QTest::newRow("separators") << "0471/12-34.56"
                                << "0471123456";
    // The plus and the parentheses go, while the blanks stay.
    QTest::newRow("international prefix loses its plus") << "+39 (0471) 123"
                                                         << "39 0471 123";
    QTest::newRow("blanks stay") << "333 123 4567"
                                 << "333 123 4567";
    QTest::newRow("star and hash stay") << "*31#0471"
                                        << "*31#0471";
    // Letters, colon, underscore, comma and dot are dropped. The blank after "Tel:" stays as a
    // leading blank, and "int. " leaves two blanks before the 4.
    QTest::newRow("letters and other signs go") << "Tel: 0471_12,3 int. 4"
                                                << " 0471123  4";
    QTest::newRow("nothing dialable") << "n/d"
                                      << "";
}

void tst_Rubrica::dialStringKeepsOnlyWhatIsDialled()
{
    QFETCH(QString, number);
    QFETCH(QString, dialled);
    QCOMPARE(mdlAPI::fnDialString(number), dialled);
}

void tst_Rubrica::dialKeepsTheLineOpenUntilTheScreenCloses()
{
    if (!FakeModem::available())
        QSKIP("socat is not installed");
    FakeModem modem;
    QVERIFY(modem.start());
    // Points the editor at the fake's device through the shared AppState.
    AppState::instance().modemPort = modem.device();

    RecordingPresenter presenter;
    open();
    // Tab R shows only Rossi, whose "0471/12-34.56" should arrive as ATDT0471123456 followed by a
    // carriage return.
    m_editor->tabs()->setCurrentIndex(frmRubrica::fnTabCaptions().indexOf(QStringLiteral("R")));
    emit m_editor->button(QStringLiteral("Telefono"))->clicked();
    const auto received = [&modem] { return modem.received(); };
    QTRY_COMPARE_WITH_TIMEOUT(received(), QByteArray("ATDT0471123456\r"), 5000);
    // Closing the device would hang the call up: the program keeps it open...
    const QString device = QFileInfo(modem.device()).canonicalFilePath();
    // The pause gives the program time to close the device if it were going to, so the checks
    // below are not passing merely by being early.
    QTest::qWait(300);
    QVERIFY(m_editor->modem()->isOpen());
    QCOMPARE(openHandlesOf(device), 1);

    // ...until the next dial, which takes the line over rather than opening a second one...
    m_editor->modem()->dial(QStringLiteral("+39 333 1"));
    // received() accumulates, so both commands appear in the order they were sent.
    QTRY_COMPARE_WITH_TIMEOUT(received(), QByteArray("ATDT0471123456\rATDT39 333 1\r"), 5000);
    QCOMPARE(openHandlesOf(device), 1);

    // ...or until the screen closes.
    m_editor->close();
    // Checked right after close with no wait, so the device must be released during the close
    // itself.
    QVERIFY(!m_editor->modem()->isOpen());
    QCOMPARE(openHandlesOf(device), 0);
    QVERIFY(presenter.boxes.isEmpty());
}

void tst_Rubrica::printListsThePersonsOfTheTab()
{
    RecordingPresenter presenter;
    open();
    // Moves to Rita, so the record can be checked after the print.
    m_editor->onMove(1); // the person shown is found again after the print
    const QString pdf = m_db->filePath(QStringLiteral("guida.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    // Prints tab A, which holds Azzurra and alberti but not Rossi from tab R.
    m_editor->onStampa(Qt::NoModifier);
    QProcess text;
    // With "-" as the output, pdftotext writes the text to standard output.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains(QStringLiteral("Azzurra")), qPrintable(content));
    QVERIFY(content.contains(QStringLiteral("alberti")));
    QVERIFY(!content.contains(QStringLiteral("Rossi")));
    QCOMPARE(m_editor->dcMain()->value(QStringLiteral("sNome")).toString(), QStringLiteral("Rita"));
}

QTEST_MAIN(tst_Rubrica)
#include "tst_rubrica.moc"

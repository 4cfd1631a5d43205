/*
 * Drives the reminder window: which deadlines it lists and in what order, when it comes up, what
 * each closing action writes, and how it behaves around modal dialogs, the agenda and midnight.
 * The window reads time only through the clock given to fnSetClock, which here returns m_now, so
 * tests move time with setNow and then call fnTick by hand. Deadlines are written straight into
 * the test database with add(), relative to a fixed Today, before load() builds, initializes and
 * refreshes the window. DialogRunner hooks let a test stand in for running a dialog, and cleanup
 * removes any hook.
 */
#include "data/databaseerror.h"
#include "settings/dialogrunner.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "tools/frmagenda.h"
#include "tools/frmpromemoria.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// The reminders: which deadlines are announced and in what order, when the first one comes up,
// what each action writes (and to which deadlines), opening from the menu, and a list that
// follows the date while the program runs across midnight.
class tst_Promemoria : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void announcesDueNoticesInTimeOrder();
    void comesUpWhenTheFirstTimeIsReached_data();
    void comesUpWhenTheFirstTimeIsReached();
    void actionsWriteOnlyWhatTheySay_data();
    void actionsWriteOnlyWhatTheySay();
    void actionNotWrittenIsToldAndComesBack_data();
    void actionNotWrittenIsToldAndComesBack();
    void closingAfterOpeningFromTheMenuMarksNothing_data();
    void closingAfterOpeningFromTheMenuMarksNothing();
    void followsTheDateAcrossMidnight();
    void openAgendaShowsWhatAnActionWrote_data();
    void openAgendaShowsWhatAnActionWrote();
    void waitsForTheDialogInUse_data();
    void waitsForTheDialogInUse();

private:
    void add(int id, const QString &time, const QString &description, int noticeInDays,
             bool done = false, int owner = 0) const;
    void load();
    // Takes effect at the next fnTick, since the window's clock reads m_now each time it is
    // called.
    void setNow(const QDateTime &now) { m_now = now; }
    QStringList lines() const;
    QString timeOf(int id) const;
    bool doneOf(int id) const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmPromemoria> m_window;
    // Starts each test at eight in the morning of Today.
    QDateTime m_now;
};

// A fixed day, so the checks never depend on the real date.
const QDate Today(2026, 5, 14);

void tst_Promemoria::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_now = QDateTime(Today, QTime(8, 0));
}

void tst_Promemoria::cleanup()
{
    // Clears any dialog hook a test installed, so the next test runs dialogs normally.
    DialogRunner::fnInstall({});
    m_window.reset();
    m_db.reset();
}

// Both the deadline date and the notice date are Today plus noticeInDays, so a negative value
// gives a deadline already past and a positive one a deadline announced later. The note is always
// "nota", and the owner defaults to user 0.
void tst_Promemoria::add(int id, const QString &time, const QString &description, int noticeInDays,
                         bool done, int owner) const
{
    QVERIFY(m_db->exec(
        QStringLiteral("INSERT INTO tblScadenze (IDScadenza, IDUtente, IDTipoScadenza, dtData, "
                       "sOra, sDescrizione, sNote, iPreavvisoGG, dtDataAvviso, bFatto) "
                       "VALUES (?, ?, 1, ?, ?, ?, 'nota', 0, ?, ?)"),
        {id, owner, Today.addDays(noticeInDays).toString(Qt::ISODate), time, description,
         Today.addDays(noticeInDays).toString(Qt::ISODate), done ? 1 : 0}));
}

void tst_Promemoria::load()
{
    m_window = std::make_unique<frmPromemoria>();
    // The clock must be set before fnInit, so the first reading of the time already comes from the
    // test.
    m_window->fnSetClock([this] { return m_now; });
    m_window->fnInit();
    m_window->fnRefresh();
}

QStringList tst_Promemoria::lines() const
{
    QStringList shown;
    for (int row = 0; row < m_window->list()->count(); ++row)
        shown << m_window->list()->item(row)->text();
    return shown;
}

QString tst_Promemoria::timeOf(int id) const
{
    // The time is read back as stored text, so the separator written can be checked too.
    return m_db->scalar(QStringLiteral("SELECT sOra FROM tblScadenze WHERE IDScadenza = ?"), {id})
        .toString();
}

bool tst_Promemoria::doneOf(int id) const
{
    return m_db->scalar(QStringLiteral("SELECT bFatto FROM tblScadenze WHERE IDScadenza = ?"), {id})
        .toBool();
}

void tst_Promemoria::announcesDueNoticesInTimeOrder()
{
    add(1, QStringLiteral("10.50"), QStringLiteral("Fornitore vini"), 0);
    // Times are written both with a dot and with a colon, and past deadlines come from one and
    // three days ago.
    add(2, QStringLiteral("10:20"), QStringLiteral("Idraulico"), -3);
    add(3, QStringLiteral("09:05"), QStringLiteral("Banca"), -1);
    // Deadline 4 is announced tomorrow, 5 is done and 6 belongs to user 2, so none of them is
    // listed.
    add(4, QStringLiteral("08.00"), QStringLiteral("Domani"), 1);
    add(5, QStringLiteral("08.00"), QStringLiteral("Fatto"), 0, true);
    add(6, QStringLiteral("08.00"), QStringLiteral("Altro utente"), 0, false, 2);
    load();
    // By the time they stand for, whatever separator was typed; each written with a dot.
    QCOMPARE(lines(), QStringList({QStringLiteral("[ 09.05 ] - Banca"),
                                   QStringLiteral("[ 10.20 ] - Idraulico"),
                                   QStringLiteral("[ 10.50 ] - Fornitore vini")}));
    // The current deadline is the earliest one in time, 3, not the first key.
    QCOMPARE(m_window->fnCurrentKey(), 3);
    // The header gives the time and the deadline's own date, here the day before Today.
    QCOMPARE(m_window->header()->text(), QStringLiteral("[ 09.05 - 13/05/2026 ]"));
    // The description in capitals, then the note on the next line.
    QCOMPARE(m_window->text(), QStringLiteral("BANCA\nnota"));
    QVERIFY(m_window->timer()->isActive());
    // The timer fires every 60000 ms, once a minute.
    QCOMPARE(m_window->timer()->interval(), 60000);
    // At eight o'clock no listed time has come yet, so the window stays hidden.
    QVERIFY(!m_window->isVisible());
}

void tst_Promemoria::comesUpWhenTheFirstTimeIsReached_data()
{
    QTest::addColumn<bool>("anyDeadline");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("shown");
    // One second short of the first time, 09:45.
    QTest::newRow("a minute before") << true << QTime(9, 44, 59) << false;
    QTest::newRow("at its minute") << true << QTime(9, 45) << true;
    QTest::newRow("a later minute of the hour") << true << QTime(9, 50) << true;
    // Compared as a whole time, so ten past five is past 09:45 even though its minute field is
    // smaller.
    QTest::newRow("a later hour, earlier minute") << true << QTime(10, 5) << true;
    // A later minute field does not count before the hour is reached.
    QTest::newRow("earlier hour, later minute") << true << QTime(8, 59) << false;
    QTest::newRow("nothing announced") << false << QTime(23, 59) << false;
}

void tst_Promemoria::comesUpWhenTheFirstTimeIsReached()
{
    QFETCH(bool, anyDeadline);
    QFETCH(QTime, now);
    QFETCH(bool, shown);
    if (anyDeadline) {
        add(1, QStringLiteral("09:45"), QStringLiteral("Commercialista"), 0);
        add(2, QStringLiteral("11.00"), QStringLiteral("Dopo"), 0);
    }
    load();
    setNow(QDateTime(Today, now));
    m_window->fnTick();
    QCOMPARE(m_window->isVisible(), shown);
    // The timer runs exactly when the window is hidden.
    QCOMPARE(m_window->timer()->isActive(), !shown); // stopped while it is up
    if (shown) {
        QVERIFY(m_window->isModal());
        QCOMPARE(m_window->header()->text(), QStringLiteral("[ 09.45 - 14/05/2026 ]"));
        // No action chosen: closing it (an Enter meant for something else) marks nothing and
        // the deadline keeps being announced.
        QCOMPARE(m_window->actions()->currentIndex(), -1);
        m_window->onChiudi();
        QVERIFY(!m_window->isVisible());
        QVERIFY(!doneOf(1));
        QVERIFY(!doneOf(2));
        // The same deadline is still current after closing.
        QCOMPARE(m_window->fnCurrentKey(), 1);
        QVERIFY(m_window->timer()->isActive());
        QCOMPARE(m_window->actions()->currentIndex(), -1);
    } else if (!anyDeadline) {
        QVERIFY(m_window->header()->text().isEmpty());
        QVERIFY(m_window->text().isEmpty());
    }
}

void tst_Promemoria::actionsWriteOnlyWhatTheySay_data()
{
    QTest::addColumn<int>("action");
    // Deadline 1 at 10.45 and 2 at 23.45 are listed; 3 is due tomorrow and 4 is done.
    QTest::addColumn<QString>("times"); // of deadlines 1, 2, 3 afterwards
    QTest::addColumn<QString>("done");  // of deadlines 1, 2, 3, 4 afterwards
    // 1 at 10.45 and 2 at 23.45 are announced; 3 is announced tomorrow; 4 is done already.
    QTest::newRow("done: this one") << int(frmPromemoria::FattoUno) << "10.45 23.45 09.00"
                                    << "1 0 0 1";
    QTest::newRow("done: every listed one, not those still to come")
        << int(frmPromemoria::FattoTutti) << "10.45 23.45 09.00"
        << "1 1 0 1";
    // Postponing adds thirty minutes: 10.45 becomes 11.15.
    QTest::newRow("later: this one, written with a colon")
        << int(frmPromemoria::PostUno) << "11:15 23.45 09.00"
        << "0 0 0 1";
    // 23.45 plus thirty minutes would pass midnight, so deadline 2 keeps its time.
    QTest::newRow("later: every listed one, never past midnight")
        << int(frmPromemoria::PostTutti) << "11.15 23.45 09.00"
        << "0 0 0 1";
}

void tst_Promemoria::actionsWriteOnlyWhatTheySay()
{
    QFETCH(int, action);
    QFETCH(QString, times);
    QFETCH(QString, done);
    add(1, QStringLiteral("10.45"), QStringLiteral("Uno"), 0);
    add(2, QStringLiteral("23.45"), QStringLiteral("Due"), -2);
    add(3, QStringLiteral("09.00"), QStringLiteral("Tre"), 1);
    add(4, QStringLiteral("07.00"), QStringLiteral("Quattro"), 0, true);
    load();
    // The action is chosen by index in the actions combo, then closing applies it.
    m_window->actions()->setCurrentIndex(action);
    m_window->onChiudi();
    QStringList timesAfter;
    QStringList doneAfter;
    for (int id = 1; id <= 4; ++id) {
        if (id <= 3)
            timesAfter << timeOf(id);
        doneAfter << QString::number(doneOf(id) ? 1 : 0);
    }
    QCOMPARE(timesAfter.join(QLatin1Char(' ')), times);
    QCOMPARE(doneAfter.join(QLatin1Char(' ')), done);
    // The list is read again after the action.
    QCOMPARE(m_window->list()->count(), 2 - (doneAfter.at(0) == QLatin1String("1") ? 1 : 0) -
                                            (doneAfter.at(1) == QLatin1String("1") ? 1 : 0));
}

void tst_Promemoria::actionNotWrittenIsToldAndComesBack_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("done: every listed one") << int(frmPromemoria::FattoTutti);
    QTest::newRow("later: every listed one") << int(frmPromemoria::PostTutti);
}

// An action the database does not take is told; the deadlines stay as they were and announced,
// and the window comes up again with the action chosen, to apply it once the database takes it.
void tst_Promemoria::actionNotWrittenIsToldAndComesBack()
{
    QFETCH(int, action);
    add(1, QStringLiteral("07.00"), QStringLiteral("Uno"), 0);
    add(2, QStringLiteral("07.30"), QStringLiteral("Due"), 0);
    // The trigger refuses any change to deadline 2, so an action on every listed deadline cannot
    // be written whole.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblScadenze "
                                      "WHEN NEW.IDScadenza = 2 BEGIN SELECT RAISE(ABORT, "
                                      "'refused'); END")));
    load();
    // At eight o'clock both times have passed, so the tick brings the window up.
    m_window->fnTick();
    QVERIFY(m_window->isVisible());
    m_window->actions()->setCurrentIndex(action);
    RecordingPresenter presenter;
    m_window->onChiudi();
    QCOMPARE(presenter.boxes.size(), 1);
    // The trigger's refusal is told as such, not as a bare failure.
    QCOMPARE(presenter.boxes.first().text,
             mdlDatabase::fnErrorMessage(mdlDatabase::ErrorKind::Constraint));
    // Deadline 1, though not refused, is unchanged too: the action is written whole or not at all.
    QCOMPARE(timeOf(1), QStringLiteral("07.00"));
    QVERIFY(!doneOf(1));
    QCOMPARE(m_window->list()->count(), 2);
    // Hidden again with the timer running, so the next tick can bring it back.
    QVERIFY(m_window->timer()->isActive());

    QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER refuse")));
    // Once the database takes changes, the next tick brings the window up again.
    m_window->fnTick();
    QVERIFY(m_window->isVisible());
    // The action chosen before is still selected.
    QCOMPARE(m_window->actions()->currentIndex(), action);
    m_window->onChiudi();
    // No new box: this time the write succeeded.
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(doneOf(1), action == frmPromemoria::FattoTutti);
    // Postponed, 07.00 becomes 07.30; marked done, the time stays.
    QCOMPARE(timeOf(1), action == frmPromemoria::FattoTutti ? QStringLiteral("07.00")
                                                            : QStringLiteral("07.30"));
}

void tst_Promemoria::closingAfterOpeningFromTheMenuMarksNothing_data()
{
    // An action index, or -1 for none.
    QTest::addColumn<int>("picked"); // -1: none
    QTest::addColumn<bool>("marked");
    QTest::newRow("closed at once") << -1 << false;
    QTest::newRow("an action picked on purpose") << int(frmPromemoria::FattoUno) << true;
}

void tst_Promemoria::closingAfterOpeningFromTheMenuMarksNothing()
{
    QFETCH(int, picked);
    QFETCH(bool, marked);
    add(1, QStringLiteral("07.00"), QStringLiteral("Uno"), 0);
    load();
    int runs = 0;
    int listedWhenShown = 0;
    int actionWhenShown = 0;
    // The hook runs in place of the dialog: it notes what the window shows, picks the action if
    // any, clicks the close button, and returns the dialog's result.
    DialogRunner::fnInstall([&](QDialog *dialog) {
        ++runs;
        // What the user sees: the list, and no action chosen yet.
        listedWhenShown = m_window->list()->count();
        actionWhenShown = m_window->actions()->currentIndex();
        if (picked >= 0)
            m_window->actions()->setCurrentIndex(picked);
        m_window->findChild<QPushButton *>(QStringLiteral("cmdChiudi"))->click();
        return dialog->result();
    });
    // Opened from the menu, the dialog runs through the hook exactly once.
    m_window->fnShowFromMenu();
    QCOMPARE(runs, 1);
    QCOMPARE(listedWhenShown, 1);
    QCOMPARE(actionWhenShown, -1);
    // Only an action picked on purpose marks the deadline done; closing at once marks nothing.
    QCOMPARE(doneOf(1), marked);
    QVERIFY(!m_window->isVisible());
    // Afterwards the window is hidden and its timer runs again.
    QVERIFY(m_window->timer()->isActive());
}

void tst_Promemoria::followsTheDateAcrossMidnight()
{
    // Announced from tomorrow, first thing in the morning.
    add(1, QStringLiteral("00.00"), QStringLiteral("Inventario"), 1);
    // The clock is set before loading, so the first listing is made at one minute to midnight.
    setNow(QDateTime(Today, QTime(23, 59)));
    load();
    // Nothing is listed yet: the notice falls on tomorrow.
    QCOMPARE(m_window->list()->count(), 0);
    m_window->fnTick();
    QVERIFY(!m_window->isVisible());
    // Midnight of the next day; the tick reads the list again for the new date.
    setNow(QDateTime(Today.addDays(1), QTime(0, 0)));
    m_window->fnTick();
    QCOMPARE(lines(), QStringList({QStringLiteral("[ 00.00 ] - Inventario")}));
    QVERIFY(m_window->isVisible());
}

void tst_Promemoria::waitsForTheDialogInUse_data()
{
    QTest::addColumn<bool>("destroyed"); // the dialog goes away deleted rather than closed
    QTest::newRow("dialog closed") << false;
    QTest::newRow("dialog deleted") << true;
}

// Due while the user types in a modal dialog: the keys stay in the dialog, nothing is marked,
// and the reminder comes up, with no action chosen, once the dialog is gone.
void tst_Promemoria::waitsForTheDialogInUse()
{
    QFETCH(bool, destroyed);
    add(1, QStringLiteral("09:45"), QStringLiteral("Commercialista"), 0);
    load();
    // Owned by the test and deleted at the end, either in the data row's branch or after the
    // checks.
    auto *dialog = new QDialog;
    dialog->setWindowModality(Qt::ApplicationModal);
    auto *box = new QLineEdit(dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    box->setFocus();
    // Typing is under way in the modal dialog when the reminder falls due.
    QTest::keyClicks(box, QStringLiteral("2 ac"));

    // Ten o'clock is past the 09:45 deadline.
    setNow(QDateTime(Today, QTime(10, 0)));
    m_window->fnTick();
    // The window stays hidden while the modal dialog is up.
    QVERIFY(!m_window->isVisible());
    QTest::keyClicks(box, QStringLiteral("qua"));
    QTest::keyClick(box, Qt::Key_Return);
    // The keys kept reaching the dialog's box, and the Enter did not close the reminder.
    QCOMPARE(box->text(), QStringLiteral("2 acqua"));
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(!doneOf(1));
    // A second tick with the dialog still open changes nothing.
    m_window->fnTick(); // a minute later, the dialog still open
    QVERIFY(!m_window->isVisible());

    if (destroyed)
        delete dialog;
    else
        dialog->accept();
    // QTRY_VERIFY keeps running the event loop until the window comes up after the dialog goes.
    QTRY_VERIFY(m_window->isVisible());
    QCOMPARE(m_window->fnCurrentKey(), 1);
    QCOMPARE(m_window->actions()->currentIndex(), -1);
    QVERIFY(!doneOf(1));
    // An accepted dialog is only hidden, so it is deleted here.
    if (!destroyed)
        delete dialog;
}

void tst_Promemoria::openAgendaShowsWhatAnActionWrote_data()
{
    QTest::addColumn<bool>("editing"); // the agenda is editing the deadline meanwhile
    QTest::newRow("idle agenda reads again") << false;
    QTest::newRow("edit in the agenda is kept") << true;
}

// The agenda open on the deadline hears of what the reminders wrote, without being looked up:
// it shows the deadline done, on the same record. A deadline being edited keeps what is typed
// and shows the change once the edit is abandoned.
void tst_Promemoria::openAgendaShowsWhatAnActionWrote()
{
    QFETCH(bool, editing);
    add(1, QStringLiteral("07.00"), QStringLiteral("Uno"), 0);
    add(2, QStringLiteral("07.30"), QStringLiteral("Due"), 0);
    frmAgenda agenda;
    agenda.fnInit();
    // The agenda shows Today and holds deadline 1, not yet done.
    agenda.fnShowDay(Today);
    agenda.fnCallFindRecord(1);
    auto *done = qobject_cast<QCheckBox *>(agenda.box(QStringLiteral("chkFatto")));
    auto *description = qobject_cast<QLineEdit *>(agenda.box(QStringLiteral("txtDescrizione")));
    QVERIFY(done && description);
    QVERIFY(!done->isChecked());
    RecordingPresenter presenter;
    // Every dialog run through DialogRunner from here on returns Accepted.
    DialogRunner::fnInstall([](QDialog *) { return int(QDialog::Accepted); });
    if (editing) {
        agenda.onModifica();
        // Text typed into the description while the agenda is editing deadline 1.
        QTest::keyClicks(description, QStringLiteral(" bis"));
    }
    // What the description shows before the reminder acts, with or without the typed text.
    const QString typed = description->text();
    load();
    // Marks deadline 1 done from the reminder window, with the agenda still open on it.
    m_window->actions()->setCurrentIndex(frmPromemoria::FattoUno);
    m_window->onChiudi();
    QVERIFY(doneOf(1));
    if (editing) {
        // Lets pending events run; the edit under way keeps both the typed text and the unchecked
        // box.
        QTest::qWait(50);
        QCOMPARE(description->text(), typed);
        QVERIFY(!done->isChecked());
        agenda.onAnnulla();
    }
    // Polls until the agenda shows the deadline done, with no lookup of the record by the test.
    QTRY_VERIFY(done->isChecked());
    QCOMPARE(agenda.dcMain()->value(QStringLiteral("IDScadenza")).toInt(), 1);
    // The stored description is back, since the edit was abandoned or never made.
    QCOMPARE(description->text(), QStringLiteral("Uno"));
}

QTEST_MAIN(tst_Promemoria)
#include "tst_promemoria.moc"

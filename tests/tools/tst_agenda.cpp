/*
 * Drives frmAgenda against a fresh TestDatabase in each test. Tests either seed tblScadenze rows
 * directly or fill the editor's boxes, then call onNuovo, onModifica, onSalva and the like. They
 * check the rows written and the message boxes recorded by RecordingPresenter. Boxes are reached
 * by object name through the editor's box(), and values are pushed through textEdited so the
 * screen's record takes them as it would a user's typing. open() comes after any seeding or
 * settings change. cleanup drops the editor before the database and resets the PDF target that the
 * print test sets.
 */
#include "data/recordsource.h"
#include "printing/mdlreport.h"
#include "settings/imagebutton.h"
#include "settings/mdlnumber.h"
#include "support/datepickerdriver.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "tools/frmagenda.h"
#include "tools/frmpromemoria.h"
#include "tools/mdlagenda.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <memory>

// The agenda: a day's deadlines in the order of their time, what a save writes (the calendar's
// day, the notice date, a cleared notice date), the checks before it, the arrows and the print.
class tst_Agenda : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so no row written by one test reaches
    // the next.
    void init();
    void cleanup();
    void dayListFollowsTheCalendarInTimeOrder();
    void namesOfMonthAndDayFollowTheLanguageFile_data();
    void namesOfMonthAndDayFollowTheLanguageFile();
    void saveWritesTheDayAndTheNoticeDate_data();
    void saveWritesTheDayAndTheNoticeDate();
    void clearingTheNoticeDateClearsItInTheDatabase();
    void noticeDateFromThePickerIsSaved();
    void checksBeforeSaving_data();
    void checksBeforeSaving();
    void noticeArrowsReachThreeHundredAndOne();
    void timeArrowsChangeThePartUnderTheCaret_data();
    void timeArrowsChangeThePartUnderTheCaret();
    void saveReloadsTheReminders();
    void printListsTheDaysDeadlines();

private:
    void open();
    QLineEdit *line(const char *name) const
    {
        // Finds an editor box by object name. The cast yields null when the box is missing or is
        // not a QLineEdit.
        return qobject_cast<QLineEdit *>(m_editor->box(QString::fromLatin1(name)));
    }
    // Types text into a box as a user would (the record takes it).
    void type(const char *name, const QString &text) const
    {
        QLineEdit *box = line(name);
        box->setText(text);
        // QLineEdit emits textEdited only for user edits, never for setText, so the signal is
        // raised by hand.
        emit box->textEdited(text);
    }
    void chooseType(int typeId) const;
    void addDeadline(int id, const QDate &day, const QString &time, const QString &description,
                     const QVariant &notice = QVariant()) const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmAgenda> m_editor;
};

const QDate March10(2026, 3, 10);

void tst_Agenda::init()
{
    m_db = std::make_unique<TestDatabase>();
}

void tst_Agenda::cleanup()
{
    // The editor is destroyed while the database it was opened on still exists. The PDF target is
    // cleared so later tests no longer print into a file of this folder.
    m_editor.reset();
    m_db.reset();
    mdlReport::fnSetPdfOutput(QString());
}

void tst_Agenda::open()
{
    // Built only after the test has seeded its rows or settings. The fixed size and show() give
    // the widgets a real geometry for the mouse clicks that follow.
    m_editor = std::make_unique<frmAgenda>();
    m_editor->fnInit();
    m_editor->resize(1200, 800);
    m_editor->show();
}

void tst_Agenda::chooseType(int typeId) const
{
    // Picks the item whose data is typeId. When no item carries it, findData returns -1 and
    // setCurrentIndex(-1) leaves the combo with no current item.
    auto *combo = qobject_cast<QComboBox *>(m_editor->box(QStringLiteral("cmbTipoScadenza")));
    combo->setCurrentIndex(combo->findData(typeId));
    // activated, like textEdited, is emitted by Qt only on user interaction, so it is raised here.
    emit combo->activated(combo->currentIndex());
}

void tst_Agenda::addDeadline(int id, const QDate &day, const QString &time,
                             const QString &description, const QVariant &notice) const
{
    // Seeds one deadline of user 0 and type 1, with dates in the ISO form the screen stores and a
    // NULL dtDataAvviso when no notice is given. A failed insert marks the calling test failed.
    QVERIFY(m_db->exec(
        QStringLiteral("INSERT INTO tblScadenze (IDScadenza, IDUtente, IDTipoScadenza, dtData, "
                       "sOra, sDescrizione, iPreavvisoGG, dtDataAvviso, bFatto) "
                       "VALUES (?, 0, 1, ?, ?, ?, 0, ?, 0)"),
        {id, day.toString(Qt::ISODate), time, description,
         notice.isNull() ? QVariant() : QVariant(notice.toDate().toString(Qt::ISODate))}));
}

QStringList shownDescriptions(RecordSource &source)
{
    // Reads sDescrizione of every row in the source's own order, so comparisons check the ordering
    // as well as the set.
    QStringList shown;
    for (int row = 0; row < source.recordCount(); ++row)
        shown << source.valueAt(row, source.fieldIndex(QStringLiteral("sDescrizione"))).toString();
    return shown;
}

void tst_Agenda::dayListFollowsTheCalendarInTimeOrder()
{
    RecordingPresenter presenter;
    // Times 10.50, 10:20 and 09:05 are seeded out of order and with both separators. Row 4 falls
    // on the next day and row 5 belongs to user 3, so neither may appear on 10 March.
    addDeadline(1, March10, QStringLiteral("10.50"), QStringLiteral("late"));
    addDeadline(2, March10, QStringLiteral("10:20"), QStringLiteral("middle"));
    addDeadline(3, March10, QStringLiteral("09:05"), QStringLiteral("early"));
    addDeadline(4, March10.addDays(1), QStringLiteral("08.00"), QStringLiteral("next day"));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblScadenze (IDScadenza, IDUtente, dtData, "
                                      "sOra, sDescrizione) VALUES (5, 3, ?, '08.00', 'other')"),
                       {March10.toString(Qt::ISODate)}));
    open();
    // Selecting a date on the calendar widget is enough to reload the list. fnShowDay below moves
    // it to another day without the calendar.
    m_editor->calendar()->setSelectedDate(March10);
    // Whatever separator was typed, by the time it stands for; only user 0's of that day.
    QCOMPARE(
        shownDescriptions(*m_editor->dcMain()),
        QStringList({QStringLiteral("early"), QStringLiteral("middle"), QStringLiteral("late")}));
    // 10 March 2026 is a Tuesday, hence the weekday label.
    QCOMPARE(m_editor->findChild<QLabel *>(QStringLiteral("lblMese"))->text(),
             QStringLiteral("MARZO"));
    QCOMPARE(m_editor->findChild<QLabel *>(QStringLiteral("lblGiornoSettimana"))->text(),
             QStringLiteral("MARTEDÌ"));
    m_editor->fnShowDay(March10.addDays(1));
    QCOMPARE(shownDescriptions(*m_editor->dcMain()), QStringList({QStringLiteral("next day")}));
    // Showing days must not raise any message box.
    QVERIFY(presenter.boxes.isEmpty());
}

void tst_Agenda::namesOfMonthAndDayFollowTheLanguageFile_data()
{
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<QString>("calendarMonth");
    QTest::newRow("Italian") << "Strings.lng"
                             << "MARZO"
                             << "MARTEDÌ"
                             << "marzo";
    QTest::newRow("English") << "English.lng"
                             << "MARCH"
                             << "TUESDAY"
                             << "March";
}

void tst_Agenda::namesOfMonthAndDayFollowTheLanguageFile()
{
    QFETCH(QString, languageFile);
    QFETCH(QString, month);
    QFETCH(QString, weekday);
    QFETCH(QString, calendarMonth);
    // Points the folder's settings at one of the shipped language files before the editor exists.
    m_db->writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"),
                       m_db->filePath(QStringLiteral("Language/") + languageFile));
    m_db->load();
    // Whatever the machine's own locale says.
    const QLocale machine;
    // A German default locale is in force while the editor is built, so names taken from the
    // locale instead of the language file would fail both rows. The machine's locale is restored
    // right after, so later tests are unaffected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open();
    QLocale::setDefault(machine);
    m_editor->calendar()->setSelectedDate(March10);
    QCOMPARE(m_editor->findChild<QLabel *>(QStringLiteral("lblMese"))->text(), month);
    QCOMPARE(m_editor->findChild<QLabel *>(QStringLiteral("lblGiornoSettimana"))->text(), weekday);
    // The calendar's own heading names the month in the same language.
    QStringList headings;
    // Collects the text of every tool button of the calendar; the month heading is one of them,
    // and the whole list is printed on failure.
    for (const QToolButton *button : m_editor->calendar()->findChildren<QToolButton *>())
        headings << button->text();
    QVERIFY2(headings.contains(calendarMonth), qPrintable(headings.join(QLatin1Char(','))));
}

void tst_Agenda::saveWritesTheDayAndTheNoticeDate_data()
{
    QTest::addColumn<QDate>("pickedWhileEditing"); // invalid: none
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("notice");
    // The notice is the day minus the period. 10 March - 3 = 7 March. An empty period leaves 0, so
    // the notice is the day itself. 10 March - 12 crosses into February, and 2026 is not leap,
    // giving 26 February. With 2 April shown before saving, the day saved is 2 April and the
    // notice is 30 March.
    QTest::newRow("three days before") << QDate() << "3" << March10 << QDate(2026, 3, 7);
    QTest::newRow("no period: announced on the day") << QDate() << "" << March10 << March10;
    QTest::newRow("across a month") << QDate() << "12" << March10 << QDate(2026, 2, 26);
    QTest::newRow("another day picked while editing")
        << QDate(2026, 4, 2) << "3" << QDate(2026, 4, 2) << QDate(2026, 3, 30);
}

void tst_Agenda::saveWritesTheDayAndTheNoticeDate()
{
    QFETCH(QDate, pickedWhileEditing);
    QFETCH(QString, period);
    QFETCH(QDate, day);
    QFETCH(QDate, notice);
    RecordingPresenter presenter;
    open();
    m_editor->fnShowDay(March10);
    m_editor->onNuovo();
    // A new deadline starts with a zero period and the shown day as notice date, in dd/MM/yyyy.
    QCOMPARE(line("txtDataAvviso")->text(), QStringLiteral("10/03/2026"));
    QCOMPARE(line("txtPreavvisoGG")->text(), QStringLiteral("0"));
    chooseType(5);
    type("txtDescrizione", QStringLiteral("Commercialista"));
    type("txtOra", QStringLiteral("09.30"));
    // selectAll makes the typed period replace the 0. An empty period types nothing and the 0
    // stays, which is also what toInt gives for an empty string.
    line("txtPreavvisoGG")->selectAll();
    QTest::keyClicks(line("txtPreavvisoGG"), period);
    if (pickedWhileEditing.isValid())
        m_editor->fnShowDay(pickedWhileEditing);
    m_editor->onSalva();
    // Idle after onSalva means the checks passed; a refused save leaves the editor in Adding.
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblScadenze")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dtData FROM tblScadenze")).toString(),
             day.toString(Qt::ISODate));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dtDataAvviso FROM tblScadenze")).toString(),
             notice.toString(Qt::ISODate));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT iPreavvisoGG FROM tblScadenze")).toInt(),
             period.toInt());
    // Never written by the screen: every deadline is user 0's.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT IDUtente FROM tblScadenze")).toInt(), 0);
    // Type 5 came from chooseType, not from a default.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT IDTipoScadenza FROM tblScadenze")).toInt(), 5);
}

void tst_Agenda::clearingTheNoticeDateClearsItInTheDatabase()
{
    RecordingPresenter presenter;
    addDeadline(1, March10, QStringLiteral("09.00"), QStringLiteral("Fornitore"),
                QDate(2026, 3, 5));
    open();
    m_editor->fnShowDay(March10);
    QCOMPARE(line("txtDataAvviso")->text(), QStringLiteral("05/03/2026"));
    m_editor->onModifica();
    // An empty notice box passes the checks and must reach the column as NULL.
    type("txtDataAvviso", QString());
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    // Otherwise the old date stays and the reminder keeps coming back.
    QVERIFY(m_db->scalar(QStringLiteral("SELECT dtDataAvviso FROM tblScadenze")).isNull());
    // The record reloaded after the save shows the box empty too.
    QCOMPARE(line("txtDataAvviso")->text(), QString());
}

void tst_Agenda::noticeDateFromThePickerIsSaved()
{
    RecordingPresenter presenter;
    // The picker is driven to answer 1 March 2026. The test then expects that it opened once and
    // that the date landed in the box.
    DatePickerDriver picker(QDate(2026, 3, 1));
    open();
    m_editor->fnShowDay(March10);
    m_editor->onNuovo();
    chooseType(5);
    type("txtDescrizione", QStringLiteral("Commercialista"));
    type("txtOra", QStringLiteral("09.30"));
    line("txtPreavvisoGG")->selectAll();
    QTest::keyClicks(line("txtPreavvisoGG"), QStringLiteral("3"));
    // Picked after the period: the picked date stays, as one typed would.
    QTest::mouseClick(m_editor->button(QStringLiteral("DataAvviso"))->active(), Qt::LeftButton);
    QCOMPARE(picker.shown(), 1);
    QCOMPARE(line("txtDataAvviso")->text(), QStringLiteral("01/03/2026"));
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dtDataAvviso FROM tblScadenze")).toString(),
             QStringLiteral("2026-03-01"));
    // The reloaded record keeps the picked date instead of recomputing day minus period, which
    // would give 7 March.
    QCOMPARE(line("txtDataAvviso")->text(), QStringLiteral("01/03/2026"));
}

void tst_Agenda::checksBeforeSaving_data()
{
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QString>("title");
    // typeId 0 stands for no type chosen. Each failing row gives the message and the bracketed
    // field title that the first box must carry. The last row saves, showing a colon is accepted
    // as well as a dot.
    QTest::newRow("no type") << 0 << "x"
                             << ""
                             << "09.30"
                             << "E' stato omesso un campo obbligatorio!"
                             << "[ Tipo Scadenza ]";
    QTest::newRow("no description") << 1 << ""
                                    << ""
                                    << "09.30"
                                    << "E' stato omesso un campo obbligatorio!"
                                    << "[ Descrizione ]";
    // 31 February does not exist, so the text fails as a date although its form is right.
    QTest::newRow("notice date not a date")
        << 1 << "x"
        << "31/02/2026"
        << "09.30"
        << "Il formato dati non è valido o il valore non consentito!"
        << "[ Data Avviso ]";
    QTest::newRow("no time") << 1 << "x"
                             << ""
                             << ""
                             << "E' stato omesso un campo obbligatorio!"
                             << "[ Ora ]";
    // The hour needs two digits: 9.30 is refused while 09.30 passes.
    QTest::newRow("hour of one digit") << 1 << "x"
                                       << ""
                                       << "9.30"
                                       << "Il formato dati non è valido o il valore non consentito!"
                                       << "[ Ora ]";
    // 60 is out of range for a minute.
    QTest::newRow("minute past 59") << 1 << "x"
                                    << ""
                                    << "09.60"
                                    << "Il formato dati non è valido o il valore non consentito!"
                                    << "[ Ora ]";
    QTest::newRow("colon accepted") << 1 << "x"
                                    << ""
                                    << "09:30"
                                    << ""
                                    << "";
}

void tst_Agenda::checksBeforeSaving()
{
    QFETCH(int, typeId);
    QFETCH(QString, description);
    QFETCH(QString, notice);
    QFETCH(QString, time);
    QFETCH(QString, message);
    QFETCH(QString, title);
    RecordingPresenter presenter;
    open();
    m_editor->onNuovo();
    chooseType(typeId);
    type("txtDescrizione", description);
    type("txtDataAvviso", notice);
    type("txtOra", time);
    m_editor->onSalva();
    const int saved = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblScadenze")).toInt();
    // An empty message means the row must save, with the time stored exactly as typed, colon
    // included.
    if (message.isEmpty()) {
        QCOMPARE(saved, 1);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT sOra FROM tblScadenze")).toString(), time);
        return;
    }
    // On refusal nothing is written. The editor stays in Adding so the user can correct the box,
    // and the first recorded box carries the message.
    QCOMPARE(saved, 0);
    QCOMPARE(m_editor->Operation(), EditState::Adding);
    QVERIFY(!presenter.boxes.isEmpty());
    QCOMPARE(presenter.boxes.first().text, message);
    QCOMPARE(presenter.boxes.first().title, title);
}

void tst_Agenda::noticeArrowsReachThreeHundredAndOne()
{
    RecordingPresenter presenter;
    open();
    m_editor->fnShowDay(March10);
    auto *up = m_editor->findChild<QToolButton *>(QStringLiteral("imgBtnPreavvisoSu"));
    auto *down = m_editor->findChild<QToolButton *>(QStringLiteral("imgBtnPreavvisoGiu"));
    QVERIFY(up && down);
    QVERIFY(!up->isEnabled()); // only while editing
    m_editor->onNuovo();
    QVERIFY(up->isEnabled());
    // Down stops at 0.
    down->click();
    QCOMPARE(line("txtPreavvisoGG")->text(), QStringLiteral("0"));
    type("txtPreavvisoGG", QStringLiteral("298"));
    // From 298, three presses reach 301 and the other two leave it there, so the arrow stops at
    // 301.
    for (int press = 0; press < 5; ++press)
        up->click();
    // Every value the arrow reaches is held whole, not cut to two digits.
    QCOMPARE(line("txtPreavvisoGG")->text(), QStringLiteral("301"));
    // Each step also moves the notice date to 10 March minus the period, formatted as the screen
    // formats dates.
    QCOMPARE(line("txtDataAvviso")->text(), mdlNumber::fnDateText(March10.addDays(-301)));
    chooseType(1);
    type("txtDescrizione", QStringLiteral("Rinnovo licenza"));
    type("txtOra", QStringLiteral("08.00"));
    m_editor->onSalva();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT iPreavvisoGG FROM tblScadenze")).toInt(), 301);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dtDataAvviso FROM tblScadenze")).toString(),
             March10.addDays(-301).toString(Qt::ISODate));
    // Saving ends editing, which disables the arrows again.
    QVERIFY(!up->isEnabled());
}

void tst_Agenda::timeArrowsChangeThePartUnderTheCaret_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("selected");
    // With the caret in the minute (index 3 or 4), 59 + 1 wraps to 00 and the hour stays 23. With
    // the caret in the hour (index 0 to 2), 23 + 1 wraps to 00 and 00 - 1 to 23. The result is
    // always written with a dot, whatever separator was typed, and the changed part is left
    // selected.
    QTest::newRow("minute wraps without carrying") << "23.59" << 4 << 1 << "23.00"
                                                   << "00";
    QTest::newRow("hour wraps up") << "23.59" << 1 << 1 << "00.59"
                                   << "00";
    QTest::newRow("hour wraps down") << "00:10" << 0 << -1 << "23.10"
                                     << "23";
    QTest::newRow("caret after the separator is the minute") << "10:00" << 3 << -1 << "10.59"
                                                             << "59";
    QTest::newRow("caret before the separator is the hour") << "10.00" << 2 << 1 << "11.00"
                                                            << "11";
}

void tst_Agenda::timeArrowsChangeThePartUnderTheCaret()
{
    QFETCH(QString, time);
    QFETCH(int, caret);
    QFETCH(int, direction);
    QFETCH(QString, result);
    QFETCH(QString, selected);
    RecordingPresenter presenter;
    open();
    m_editor->onNuovo();
    type("txtOra", time);
    // Positions are character indexes into the typed text, whose separator sits at index 2.
    line("txtOra")->setCursorPosition(caret);
    m_editor->fnStepTime(direction);
    QCOMPARE(line("txtOra")->text(), result);
    QCOMPARE(line("txtOra")->selectedText(), selected);
    // The stepped time reaches the record's sOra, not only the box.
    QCOMPARE(m_editor->dcMain()->value(QStringLiteral("sOra")).toString(), result);

    // A box without a time takes the time of now.
    type("txtOra", QStringLiteral("9"));
    m_editor->fnStepTime(direction);
    // The time depends on the clock, so only its form is checked, through fnTimeOf.
    QVERIFY(mdlAgenda::fnTimeOf(line("txtOra")->text()).has_value());
}

void tst_Agenda::saveReloadsTheReminders()
{
    RecordingPresenter presenter;
    // The reminders window has no parent, hence the delete at the end. It starts empty because the
    // database holds no deadlines yet.
    frmPromemoria *reminders = frmPromemoria::fnLoad(nullptr);
    QCOMPARE(reminders->list()->count(), 0);
    open();
    m_editor->onNuovo();
    chooseType(1);
    type("txtDescrizione", QStringLiteral("Bolletta"));
    type("txtOra", QStringLiteral("08.00"));
    m_editor->onSalva();
    // Announced from today: listed at once.
    QCOMPARE(reminders->list()->count(), 1);
    // Deleting the current deadline reloads the reminders as well.
    m_editor->onElimina();
    QCOMPARE(reminders->list()->count(), 0);
    delete reminders;
}

void tst_Agenda::printListsTheDaysDeadlines()
{
    RecordingPresenter presenter;
    addDeadline(1, March10, QStringLiteral("10.50"), QStringLiteral("Riunione soci"));
    addDeadline(2, March10, QStringLiteral("09:05"), QStringLiteral("Consegna pesce"));
    addDeadline(3, March10.addDays(1), QStringLiteral("08.00"), QStringLiteral("Altro giorno"));
    open();
    m_editor->fnShowDay(March10);
    m_editor->onMove(1); // the deadline shown is found again after the print
    const qint64 shown = m_editor->dcMain()->value(QStringLiteral("IDScadenza")).toLongLong();
    const QString pdf = m_db->filePath(QStringLiteral("agenda.pdf"));
    // Sends the print to a PDF in the test folder; cleanup clears this target.
    mdlReport::fnSetPdfOutput(pdf);
    m_editor->onStampa(Qt::NoModifier);
    QProcess text;
    // pdftotext must be on the path. -layout keeps each printed line together, and "-" writes the
    // text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains(QStringLiteral("Scadenze del 10/03/2026")), qPrintable(content));
    QVERIFY(content.contains(QStringLiteral("Consegna pesce")));
    QVERIFY(content.contains(QStringLiteral("Pagamento"))); // the type's text, not its key
    // 09:05 is printed before 10.50, the same time order as the list on screen.
    QVERIFY(content.indexOf(QStringLiteral("Consegna pesce")) <
            content.indexOf(QStringLiteral("Riunione soci")));
    QVERIFY(!content.contains(QStringLiteral("Altro giorno")));
    // The print must leave the record at the one shown before it.
    QCOMPARE(m_editor->dcMain()->value(QStringLiteral("IDScadenza")).toLongLong(), shown);
}

QTEST_MAIN(tst_Agenda)
#include "tst_agenda.moc"

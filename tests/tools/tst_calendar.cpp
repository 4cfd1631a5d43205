/*
 * Tests frmCalendar, a date dialog. fnInit binds it to a line edit, or to none, and reads that
 * box's date. fnShowDate moves the shown date, and the grid of day labels covers DayCount
 * consecutive days beginning on a Sunday. Arrows, day clicks, Return, Escape and the buttons are
 * driven through QTest, and the box is checked for what OK writes and what textEdited reports.
 * m_folder is one program folder held for the whole run. The language test makes a folder of its
 * own per row so each row can name a different language file.
 */
#include "support/testprogramfolder.h"
#include "tools/frmcalendar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

int daysOfShownMonth(const frmCalendar &calendar)
{
    // Counts grid cells whose date falls in the month shown. Comparing only the month is enough
    // because the grid reaches at most into the neighbouring months.
    int count = 0;
    for (int i = 0; i < frmCalendar::DayCount; ++i) {
        if (calendar.dayDate(i).month() == calendar.shownDate().month())
            ++count;
    }
    return count;
}

} // namespace

class tst_Calendar : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheBoxDate_data();
    void opensOnTheBoxDate();
    void gridStart_data();
    void gridStart();
    void februaryLength_data();
    void februaryLength();
    void clickingANextMonthDayMovesThere();
    void arrowsKeepTheDayWhenTheyCan_data();
    void arrowsKeepTheDayWhenTheyCan();
    void okWritesTheDate();
    void okTypesTheDateAsTheUserWould_data();
    void okTypesTheDateAsTheUserWould();
    void escapeWritesNothing();
    void namesComeFromTheLanguageFile_data();
    void namesComeFromTheLanguageFile();

private:
    TestProgramFolder m_folder;
};

void tst_Calendar::opensOnTheBoxDate_data()
{
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QDate>("shown");
    // Several typed forms are all read as 5 March 2004. Empty text, an impossible date such as 31
    // February, and text that is not a date fall back to today.
    QTest::newRow("valid date") << "05/03/2004" << QDate(2004, 3, 5);
    QTest::newRow("without leading zeros") << "5/3/2004" << QDate(2004, 3, 5);
    QTest::newRow("dotted, two-digit year") << "5.3.04" << QDate(2004, 3, 5);
    QTest::newRow("stored form") << "2004-03-05" << QDate(2004, 3, 5);
    QTest::newRow("empty box") << "" << QDate::currentDate();
    QTest::newRow("invalid date") << "31/02/2004" << QDate::currentDate();
    QTest::newRow("not a date") << "domani" << QDate::currentDate();
}

void tst_Calendar::opensOnTheBoxDate()
{
    QFETCH(QString, boxText);
    QFETCH(QDate, shown);
    QLineEdit box(boxText);
    frmCalendar calendar;
    calendar.fnInit(&box);
    QCOMPARE(calendar.shownDate(), shown);
    // lblDate shows the date in dd/MM/yyyy, whatever form was typed.
    QCOMPARE(calendar.findChild<QLabel *>(QStringLiteral("lblDate"))->text(),
             shown.toString(QStringLiteral("dd/MM/yyyy")));
}

void tst_Calendar::gridStart_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("firstLabel");
    // The grid starts on the Sunday on or before the 1st. 1 February 2004 is a Sunday and starts
    // the grid itself. 1 May 2004 is a Saturday, so the grid reaches back six days to 25 April. 1
    // January 2004, a Thursday, reaches back four days to 28 December 2003.
    QTest::newRow("month beginning on a Sunday") << QDate(2004, 2, 10) << QDate(2004, 2, 1);
    QTest::newRow("month beginning on a Saturday") << QDate(2004, 5, 20) << QDate(2004, 4, 25);
    QTest::newRow("January reaches back to December") << QDate(2004, 1, 1) << QDate(2003, 12, 28);
}

void tst_Calendar::gridStart()
{
    QFETCH(QDate, date);
    QFETCH(QDate, firstLabel);
    frmCalendar calendar;
    // A null box is accepted: the calendar then has nothing to read or write.
    calendar.fnInit(nullptr);
    calendar.fnShowDate(date);
    QCOMPARE(calendar.dayDate(0), firstLabel);
    QCOMPARE(calendar.dayLabel(0)->text(), QString::number(firstLabel.day()));
    // 42 consecutive days.
    QCOMPARE(calendar.dayDate(41), firstLabel.addDays(41));
}

void tst_Calendar::februaryLength_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("days");
    // Every fourth year is leap except centuries not divisible by 400, so 1900 has 28 February
    // days and 2000 has 29.
    QTest::newRow("2004 leap") << 2004 << 29;
    QTest::newRow("1900 not leap") << 1900 << 28;
    QTest::newRow("2000 leap") << 2000 << 29;
    QTest::newRow("2023 not leap") << 2023 << 28;
}

void tst_Calendar::februaryLength()
{
    QFETCH(int, year);
    QFETCH(int, days);
    QCOMPARE(frmCalendar::fnDaysInMonth(year, 2), days);
    frmCalendar calendar;
    calendar.fnInit(nullptr);
    calendar.fnShowDate(QDate(year, 2, 1));
    // The grid must hold exactly that many February cells, matching the static count.
    QCOMPARE(daysOfShownMonth(calendar), days);
}

void tst_Calendar::clickingANextMonthDayMovesThere()
{
    frmCalendar calendar;
    calendar.fnInit(nullptr);
    calendar.fnShowDate(QDate(2004, 3, 5));
    QCOMPARE(calendar.findChild<QLabel *>(QStringLiteral("lbl_Month_and_Year"))->text(),
             QStringLiteral("Marzo 2004"));
    // March 2004 starts on a Monday, so the grid starts on 29 February, and cell 41 is 29 February
    // + 41 days = 10 April.
    QLabel *last = calendar.dayLabel(41);
    QCOMPARE(calendar.dayDate(41).month(), 4);
    QTest::mouseClick(last, Qt::LeftButton);
    // Clicking a day outside the month selects it and turns the header to that month.
    QCOMPARE(calendar.shownDate(), QDate(2004, 4, 10));
    QCOMPARE(calendar.findChild<QLabel *>(QStringLiteral("lbl_Month_and_Year"))->text(),
             QStringLiteral("Aprile 2004"));
}

void tst_Calendar::arrowsKeepTheDayWhenTheyCan_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QDate>("to");
    // The day of the month is kept when the target month has it; otherwise it drops to that
    // month's last day. 31 March goes back to 29 February in 2004 and 28 February in 2003. 31
    // January goes on to 29 February 2004. Stepping past January or December changes the year.
    QTest::newRow("31 March back to leap February")
        << QDate(2004, 3, 31) << true << QDate(2004, 2, 29);
    QTest::newRow("31 March back to February") << QDate(2003, 3, 31) << true << QDate(2003, 2, 28);
    QTest::newRow("15 January back to December")
        << QDate(2004, 1, 15) << true << QDate(2003, 12, 15);
    QTest::newRow("31 January on to February") << QDate(2004, 1, 31) << false << QDate(2004, 2, 29);
    QTest::newRow("December on to January") << QDate(2004, 12, 3) << false << QDate(2005, 1, 3);
}

void tst_Calendar::arrowsKeepTheDayWhenTheyCan()
{
    QFETCH(QDate, from);
    QFETCH(bool, left);
    QFETCH(QDate, to);
    frmCalendar calendar;
    calendar.fnInit(nullptr);
    calendar.fnShowDate(from);
    QTest::mouseClick(
        calendar.findChild<QLabel *>(left ? QStringLiteral("imgLeft") : QStringLiteral("imgRight")),
        Qt::LeftButton);
    QCOMPARE(calendar.shownDate(), to);
}

void tst_Calendar::okWritesTheDate()
{
    QLineEdit box;
    frmCalendar calendar;
    calendar.fnInit(&box);
    calendar.fnShowDate(QDate(2004, 3, 5));
    // Return accepts the dialog and writes the shown date to the box in dd/MM/yyyy.
    QTest::keyClick(&calendar, Qt::Key_Return);
    QCOMPARE(box.text(), QStringLiteral("05/03/2004"));
    QCOMPARE(calendar.result(), int(QDialog::Accepted));
}

void tst_Calendar::okTypesTheDateAsTheUserWould_data()
{
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<bool>("readOnly"); // the period boxes of the cash book
    // The rows cover an empty box and a box whose whole date is replaced; undo must bring back
    // whichever text was there before.
    QTest::newRow("empty box") << "" << false;
    QTest::newRow("a date replaced whole") << "01/01/2001" << false;
    QTest::newRow("read-only box") << "01/01/2001" << true;
}

// Whoever keeps the box's record listens to textEdited: the picked date must come that way,
// into a read-only box too, and Ctrl+Z takes it back as it would a typed one.
void tst_Calendar::okTypesTheDateAsTheUserWould()
{
    QFETCH(QString, boxText);
    QFETCH(bool, readOnly);
    QLineEdit box(boxText);
    box.setReadOnly(readOnly);
    QSignalSpy edited(&box, &QLineEdit::textEdited);
    frmCalendar calendar;
    calendar.fnInit(&box);
    calendar.fnShowDate(QDate(2004, 3, 5));
    calendar.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(box.text(), QStringLiteral("05/03/2004"));
    // Exactly one textEdited is emitted, carrying the new text, even for the read-only box.
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.first().first().toString(), QStringLiteral("05/03/2004"));
    if (readOnly)
        return; // nothing the user could take back
    box.undo();
    QCOMPARE(box.text(), boxText);
}

void tst_Calendar::escapeWritesNothing()
{
    QLineEdit box(QStringLiteral("01/01/2001"));
    frmCalendar calendar;
    calendar.fnInit(&box);
    calendar.fnShowDate(QDate(2004, 3, 5));
    // Neither Escape nor the Cancel button writes the shown date to the box.
    QTest::keyClick(&calendar, Qt::Key_Escape);
    QCOMPARE(box.text(), QStringLiteral("01/01/2001"));
    calendar.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    QCOMPARE(box.text(), QStringLiteral("01/01/2001"));
}

void tst_Calendar::namesComeFromTheLanguageFile_data()
{
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("weekDays");
    QTest::addColumn<QString>("title");
    QTest::newRow("Italian") << "Strings.lng"
                             << "Marzo 2004"
                             << "DLMMGVS"
                             << "Calendario";
    QTest::newRow("English") << "English.lng"
                             << "March 2004"
                             << "SMTWTFS"
                             << "Calendar";
    // A language file absent from the folder gives the same names as Strings.lng.
    QTest::newRow("no language file") << "Nessuno.lng"
                                      << "Marzo 2004"
                                      << "DLMMGVS"
                                      << "Calendario";
}

void tst_Calendar::namesComeFromTheLanguageFile()
{
    QFETCH(QString, languageFile);
    QFETCH(QString, header);
    QFETCH(QString, weekDays);
    QFETCH(QString, title);
    TestProgramFolder folder;
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"),
                        folder.filePath(QStringLiteral("Language/") + languageFile));
    folder.load();
    QLineEdit box(QStringLiteral("5/3/2004"));
    frmCalendar calendar;
    calendar.fnInit(&box);
    QCOMPARE(calendar.windowTitle(), title);
    QCOMPARE(calendar.findChild<QLabel *>(QStringLiteral("lbl_Month_and_Year"))->text(), header);
    QString initials;
    // The seven weekday labels, lbl_WeekDay0 to lbl_WeekDay6, begin with Sunday in both languages.
    for (int i = 0; i < 7; ++i)
        initials += calendar.findChild<QLabel *>(QStringLiteral("lbl_WeekDay%1").arg(i))->text();
    QCOMPARE(initials, weekDays);
    // Other months take their names from the same file.
    calendar.fnShowDate(QDate(2004, 12, 1));
    QVERIFY(calendar.findChild<QLabel *>(QStringLiteral("lbl_Month_and_Year"))
                ->text()
                .endsWith(QStringLiteral(" 2004")));
    // December's header must keep the year but not start like March's, so the month name follows
    // the month shown.
    QVERIFY(!calendar.findChild<QLabel *>(QStringLiteral("lbl_Month_and_Year"))
                 ->text()
                 .startsWith(header.left(3)));
}

QTEST_MAIN(tst_Calendar)
#include "tst_calendar.moc"

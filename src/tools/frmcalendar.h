#pragma once

#include "settings/screen.h"

#include <QDate>
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The small month calendar every date field opens from the button beside it. It is handed the
// text box to fill; OK types the chosen date into it as dd/mm/yyyy, as the user would (the box
// reports textEdited, so a bound record takes the date), Esc leaves it alone.
// It draws its own grid of 42 days: the tail of the previous month, the month, the head of the
// next one, each day holding its own full date.
class frmCalendar : public QDialog, public Screen
{
    Q_OBJECT

public:
    static constexpr int DayCount = 42;

    explicit frmCalendar(QWidget *parent = nullptr);

    // Makes this dialog the date picker of the archive screens' date boxes.
    static void fnInstallAsDatePicker();

    // Remembers the box and shows the month of its date, or of today when it holds none.
    void fnInit(QLineEdit *target);
    // The same through the opener, which hands the box over as a QObject.
    void fnInit(const QVariant &argument) override;

    // Shows the month of date with date selected.
    void fnShowDate(const QDate &date);
    // One month earlier or later; the day becomes the month's last when the month is shorter.
    void fnPreviousMonth();
    void fnNextMonth();

    QDate shownDate() const { return m_date; }
    // The date each day label stands for.
    QDate dayDate(int index) const;
    QLabel *dayLabel(int index) const { return m_days[index]; }

    static int fnDaysInMonth(int year, int month);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    void applyLanguage();
    void loadGraphics();
    void confirm();

    QPointer<QLineEdit> m_target;
    QDate m_date;
    QStringList m_monthNames; // of the language file, January first
    QLabel *m_header = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_left = nullptr;
    QLabel *m_right = nullptr;
    QLabel *m_weekDays[7] = {};
    QLabel *m_days[DayCount] = {};
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

#pragma once

// For the tests that link the tools library: the calendar lives there.

#include "editors/mdlide.h"
#include "settings/dialogrunner.h"
#include "tools/frmcalendar.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// Picks dates through the program's own date picker, as a user does: while it lives the
// calendar is the picker of the date boxes, and each calendar shown is answered by clicking
// the day of the chosen date (after moving to its month) and then OK.
class DatePickerDriver
{
public:
    explicit DatePickerDriver(const QDate &date)
        : m_date(date)
    {
        frmCalendar::fnInstallAsDatePicker();
        DialogRunner::fnInstall([this](QDialog *dialog) { return choose(dialog); });
    }
    ~DatePickerDriver()
    {
        DialogRunner::fnInstall({});
        mdlIDE::fnSetDatePicker({});
    }
    DatePickerDriver(const DatePickerDriver &) = delete;
    DatePickerDriver &operator=(const DatePickerDriver &) = delete;

    // The date the next calendars are answered with.
    void setDate(const QDate &date) { m_date = date; }
    // How many calendars were answered.
    int shown() const { return m_shown; }

private:
    int choose(QDialog *dialog)
    {
        auto *calendar = qobject_cast<frmCalendar *>(dialog);
        if (!calendar)
            return QDialog::Rejected;
        ++m_shown;
        calendar->fnShowDate(QDate(m_date.year(), m_date.month(), 1));
        for (int i = 0; i < frmCalendar::DayCount; ++i) {
            if (calendar->dayDate(i) == m_date)
                QTest::mouseClick(calendar->dayLabel(i), Qt::LeftButton);
        }
        calendar->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        return calendar->result();
    }

    QDate m_date;
    int m_shown = 0;
};

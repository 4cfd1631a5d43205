#pragma once

#include "editors/recordeditor.h"

#include <QDate>

class QCalendarWidget;
class QLabel;
class QToolButton;

// The agenda: the deadlines of one day, picked in a month calendar, with their type, time of
// day, description, notes, done flag and notice period. Every save and delete reloads the
// reminders, so that a deadline due now comes up at once.
class frmAgenda : public RecordEditor
{
    Q_OBJECT

public:
    explicit frmAgenda(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();

    void fnInit(const QVariant &argument = QVariant()) override;
    // 0 means the deadline shown now, read again; with an edit pending a 0 does nothing.
    void fnCallFindRecord(qint64 key) override;

    // The day the calendar shows, and a day picked in it: while idle the list shows that day's
    // deadlines; while editing the deadline moves to it.
    QDate fnDay() const { return m_day; }
    void fnShowDay(const QDate &day);
    // The arrows of the time and of the notice period (+1 up, -1 down); only while editing.
    void fnStepTime(int direction);
    void fnStepNotice(int direction);

    QCalendarWidget *calendar() const { return m_calendar; }

private:
    void buildDayPanel();
    QToolButton *arrowButton(const QString &name, bool up);
    void placeArrows(const QString &boxName, QToolButton *up, QToolButton *down);
    void applyArrowTexts();
    void loadArrowPictures();
    void onEditModeChanged();
    void showDayLabels();
    // The notice date as the calendar day less the period; written into the record.
    void followNoticePeriod(int days);
    void setBoxText(const QString &boxName, const QString &text);

    QDate m_day;
    QCalendarWidget *m_calendar = nullptr;
    QLabel *m_dayNumber = nullptr;
    QLabel *m_month = nullptr;
    QLabel *m_weekday = nullptr;
    QList<QToolButton *> m_arrows;
};

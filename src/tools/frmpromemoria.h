#pragma once

#include "settings/screen.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QPointer>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The reminders: the deadlines of the agenda whose notice day has come and that are not done.
// Loaded hidden when the main window starts, it watches the earliest of them once a minute and
// comes up, modal, when its time of day is reached; the user marks it (or every listed one)
// done, or postpones it (or every listed one) by thirty minutes. The menu shows it on demand.
// It always comes up with no action chosen, so that closing it (Enter, Esc) marks nothing, and
// never over a dialog the user is working in: it waits until that dialog closes.
class frmPromemoria : public QDialog, public Screen
{
    Q_OBJECT

public:
    enum Action { FattoUno = 0, FattoTutti = 1, PostUno = 2, PostTutti = 3 };
    using Clock = std::function<QDateTime()>;
    static constexpr int TickMilliseconds = 60000;

    explicit frmPromemoria(QWidget *parent = nullptr);
    ~frmPromemoria() override;

    // Builds the window for the main window, hidden, with the announced deadlines read: the
    // one the agenda reloads after its saves (fnRefreshLoaded) and the menu shows.
    static frmPromemoria *fnLoad(QWidget *mainWindow);
    static frmPromemoria *fnLoaded();
    static void fnRefreshLoaded();

    // Hides the window and reads its texts; no action is chosen.
    void fnInit(const QVariant &argument = QVariant()) override;
    // Reads the announced deadlines again and watches the first.
    void fnRefresh();
    // The timer's check: brings the window up when the first deadline's time has come, or as
    // soon as the modal dialog then open closes. A new day (the program running across
    // midnight) reads the list again first.
    void fnTick();
    // Shows the window as the menu does: nothing is applied on closing unless an action is
    // picked.
    void fnShowFromMenu();
    // Applies the chosen action to the deadline shown (or to every listed one) and hides.
    void onChiudi();
    void fnCallUnload();

    // Where the time of day comes from; the system clock unless a test sets another.
    void fnSetClock(const Clock &clock);

    QComboBox *deadlines() const { return m_entries; }
    QComboBox *actions() const { return m_actions; }
    QListWidget *list() const { return m_list; }
    QLabel *header() const { return m_header; }
    QString text() const;
    QTimer *timer() const { return m_timer; }
    // The key of the deadline the window announces; 0 with none.
    qint64 fnCurrentKey() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void showCurrent();
    void clearShown();
    bool apply(Action action);
    // Hidden, still loaded, watching the clock again.
    void hideKeepingAction();
    QList<qint64> listedKeys() const;
    // Comes back to fnTick when dialog closes (is hidden or destroyed).
    void waitFor(QWidget *dialog);
    void stopWaiting();
    void resumeAfterDialog();
    QString listedTime(int index) const;

    Clock m_clock;
    QDate m_day; // the day the list was read on
    QLabel *m_header = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QComboBox *m_entries = nullptr;
    QComboBox *m_actions = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_close = nullptr;
    QTimer *m_timer = nullptr;
    QPointer<QWidget> m_waitingFor; // the modal dialog the window waits for
};

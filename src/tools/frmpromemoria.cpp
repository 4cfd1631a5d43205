/*
 * Shows the agenda deadlines whose notice day has come and that are not done, and brings the
 * window up when the first one's time arrives. fnRefresh reads them into a hidden combo box, one
 * "§"-joined entry with its key per deadline, and into the visible list, row for row. A one-minute
 * timer runs fnTick, which compares the first entry's time with the clock. onChiudi applies the
 * chosen action in one transaction and reads the list again. A file-level QPointer holds the
 * single loaded window. While another modal dialog is open, the window waits for that dialog to
 * hide or be destroyed.
 */
#include "frmpromemoria.h"

#include "data/changenotifier.h"
#include "data/mdldatabase.h"
#include "editors/mdlide.h"
#include "mdlagenda.h"
#include "settings/dialogrunner.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when the window is destroyed, so fnLoaded returns null rather than a
// dangling pointer.
QPointer<frmPromemoria> loadedWindow;

const QChar Separator(0x00A7); // "§" between the values of a hidden entry

// The indexes follow the order in which fnRefresh joins the fields of an entry.
enum Part { PartKey = 0, PartTime = 1, PartDay = 2, PartDescription = 3, PartNotes = 4 };

// For example, with PartTime, "12§09.30§…" gives "09.30": only the one field, between its two
// separators.
QString partOf(const QString &entry, Part part)
{
    return entry.section(Separator, part, part);
}

} // namespace

// The clock defaults to system time. The timer gets its one-minute interval here but first starts
// in fnRefresh.
frmPromemoria::frmPromemoria(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmPromemoria"));
    m_timer->setObjectName(QStringLiteral("tmrMain"));
    m_timer->setInterval(TickMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &frmPromemoria::fnTick);
    buildLayout();
}

frmPromemoria::~frmPromemoria() = default;

void frmPromemoria::buildLayout()
{
    // Pale yellow paper with olive writing, as a note stuck on the screen.
    setStyleSheet(QStringLiteral("frmPromemoria, QLabel, QPlainTextEdit, QListWidget "
                                 "{ background: #fffbd0; color: #5c5c14; }"));
    setMinimumSize(440, 360);
    auto *outer = new QVBoxLayout(this);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("lblIntestazione"));
    QFont bold = m_header->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    m_header->setFont(bold);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtTesto"));
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFixedHeight(90);
    m_entries = new QComboBox(this);
    m_entries->setObjectName(QStringLiteral("cmbScadenze"));
    m_entries->hide();
    // Any change of the current entry refreshes the header and text. fnRefresh blocks this signal
    // while it refills and calls showCurrent once at the end.
    connect(m_entries, &QComboBox::currentIndexChanged, this, &frmPromemoria::showCurrent);
    m_actions = new QComboBox(this);
    m_actions->setObjectName(QStringLiteral("cmbAzione"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("cmdChiudi"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &frmPromemoria::onChiudi);
    auto *command = new QHBoxLayout;
    command->addWidget(m_actions, 1);
    command->addWidget(m_close);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstScadenze"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(m_header);
    outer->addWidget(m_text);
    outer->addLayout(command);
    outer->addWidget(m_list, 1);
}

frmPromemoria *frmPromemoria::fnLoad(QWidget *mainWindow)
{
    auto *window = new frmPromemoria(mainWindow);
    // Recorded before fnInit and fnRefresh, so the window is already the loaded one when it first
    // reads the list.
    loadedWindow = window;
    window->fnInit();
    window->fnRefresh();
    return window;
}

frmPromemoria *frmPromemoria::fnLoaded()
{
    return loadedWindow.data();
}

void frmPromemoria::fnRefreshLoaded()
{
    if (loadedWindow)
        loadedWindow->fnRefresh();
}

void frmPromemoria::fnSetClock(const Clock &clock)
{
    // An empty std::function would throw when called, so a null clock falls back to the system
    // clock.
    m_clock = clock ? clock : Clock([] { return QDateTime::currentDateTime(); });
}

void frmPromemoria::fnInit(const QVariant &)
{
    hide();
    const ScreenTexts texts(QStringLiteral("frmPromemoria"));
    setWindowTitle(texts.title());
    clearShown();
    m_actions->clear();
    // Added in the order of the Action enum, because onChiudi turns the combo index directly into
    // an Action.
    for (const char *key : {"Fatto Uno", "Fatto Tutti", "Post Uno", "Post Tutti"})
        m_actions->addItem(texts.text(QString::fromLatin1(key)));
    // No action is chosen, so closing the window by Enter or Esc applies nothing.
    m_actions->setCurrentIndex(-1);
    m_close->setText(mdlLanguage::fnButton(QStringLiteral("Chiudi")));
}

void frmPromemoria::clearShown()
{
    m_header->clear();
    m_text->clear();
}

QString frmPromemoria::text() const
{
    return m_text->toPlainText();
}

void frmPromemoria::fnRefresh()
{
    // Stopped so no tick runs against half-filled lists; it restarts once they are complete.
    m_timer->stop();
    clearShown();
    m_day = m_clock().date();
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(query);
    // The rows come in the order fnTimeOrder gives, and fnTick looks only at the first of them.
    query.prepare(QStringLiteral("SELECT IDScadenza, sOra, dtData, sDescrizione, sNote FROM ") +
                  mdlAgenda::Table +
                  QStringLiteral(" WHERE dtDataAvviso <= ? AND IDUtente = ? AND bFatto = ?"
                                 " ORDER BY ") +
                  mdlAgenda::fnTimeOrder());
    // The day is bound as ISO text and compared with dtDataAvviso, so every deadline whose notice
    // day is today or earlier is included.
    query.addBindValue(m_day.toString(Qt::ISODate));
    query.addBindValue(mdlAgenda::Owner);
    query.addBindValue(0);
    {
        const QSignalBlocker quiet(m_entries);
        m_entries->clear();
        m_list->clear();
        if (query.exec()) {
            QStringList entries;
            QStringList lines;
            QList<qint64> keys;
            while (query.next()) {
                const qint64 key = query.value(0).toLongLong();
                // The time is shown with dots, so "09:30" is listed as "09.30". listedTime and
                // fnTick read it in this dotted form.
                const QString time =
                    query.value(1).toString().replace(QLatin1Char(':'), QLatin1Char('.'));
                const QString description = query.value(3).toString();
                entries << QString::number(key) + Separator + time + Separator +
                               mdlNumber::fnDateText(mdlNumber::fnDateOf(query.value(2))) +
                               Separator + description + Separator + query.value(4).toString();
                lines << QStringLiteral("[ ") + time + QStringLiteral(" ] - ") + description;
                keys << key;
            }
            m_entries->addItems(entries);
            m_list->addItems(lines);
            // The combo and the list get the same key at the same index, so row i of both is the
            // same deadline.
            for (int i = 0; i < keys.size(); ++i) {
                m_entries->setItemData(i, keys.at(i));
                m_list->item(i)->setData(Qt::UserRole, keys.at(i));
            }
        }
        // An empty result, or a failed query, leaves both widgets empty and the index at -1.
        // showCurrent then clears the header and text.
        m_entries->setCurrentIndex(m_entries->count() > 0 ? 0 : -1);
    }
    // The timer restarts even with no deadlines, so a new day is still noticed in fnTick.
    m_timer->start();
    showCurrent();
}

void frmPromemoria::showCurrent()
{
    const int index = m_entries->currentIndex();
    if (index < 0) {
        clearShown();
        return;
    }
    const QString entry = m_entries->itemText(index);
    m_header->setText(QStringLiteral("[ ") + partOf(entry, PartTime) + QStringLiteral(" - ") +
                      partOf(entry, PartDay) + QStringLiteral(" ]"));
    // section with no end index keeps everything after the fourth separator, so notes that contain
    // "§" come through whole.
    m_text->setPlainText(partOf(entry, PartDescription).toUpper() + QLatin1Char('\n') +
                         entry.section(Separator, PartNotes));
}

qint64 frmPromemoria::fnCurrentKey() const
{
    // 0 means nothing is announced, and onChiudi then applies no action.
    return m_entries->currentIndex() < 0 ? 0 : m_entries->currentData().toLongLong();
}

QString frmPromemoria::listedTime(int index) const
{
    return partOf(m_entries->itemText(index), PartTime);
}

QList<qint64> frmPromemoria::listedKeys() const
{
    QList<qint64> keys;
    for (int i = 0; i < m_entries->count(); ++i)
        keys << m_entries->itemData(i).toLongLong();
    return keys;
}

void frmPromemoria::fnTick()
{
    // A worked example: with the first time at 09.30, the check is not due at 09.29. It is due at
    // 09.30, and also at 10.05 because the hour is past. Only the time of day is compared, so a
    // deadline from an earlier notice day whose time has passed comes up at the first tick.
    const QDateTime now = m_clock();
    // Past midnight another day's notices begin: read the list again, unless it is being read.
    if (now.date() != m_day && !isVisible())
        fnRefresh();
    if (m_entries->currentIndex() < 0) {
        clearShown();
        return;
    }
    const std::optional<mdlAgenda::TimeOfDay> time = mdlAgenda::fnTimeOf(listedTime(0));
    if (!time)
        return;
    const QTime clock = now.time();
    const bool due =
        time->hour < clock.hour() || (time->hour == clock.hour() && time->minute <= clock.minute());
    // Once the window is showing, later ticks leave it alone; the timer is stopped below.
    if (!due || isVisible())
        return;
    // The user may be typing in a dialog (an order, a document's row): the keyboard stays there.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this) {
        waitFor(modal);
        return;
    }
    m_timer->stop();
    // The window always comes up on the first, due deadline, whichever entry was current before.
    m_entries->setCurrentIndex(0);
    showCurrent();
    // It may come up while the user is typing: it comes with no action chosen, so Enter or Esc
    // marks nothing, unless an action that could not be written waits to be applied again.
    setWindowModality(Qt::ApplicationModal);
    mdlIDE::fnCenterForm(this);
    show();
    raise();
    activateWindow();
}

void frmPromemoria::waitFor(QWidget *dialog)
{
    // Repeated ticks on the same dialog add no second filter or connection. A different dialog
    // replaces the previous watch.
    if (m_waitingFor == dialog)
        return;
    stopWaiting();
    m_waitingFor = dialog;
    // The event filter sees the Hide of a dialog that stays alive after it closes, and destroyed
    // covers one that is deleted. Either way resumeAfterDialog runs.
    dialog->installEventFilter(this);
    connect(dialog, &QObject::destroyed, this, &frmPromemoria::resumeAfterDialog);
}

void frmPromemoria::stopWaiting()
{
    // The QPointer is already null if the dialog was deleted, so there is nothing to detach.
    if (!m_waitingFor)
        return;
    m_waitingFor->removeEventFilter(this);
    disconnect(m_waitingFor, &QObject::destroyed, this, &frmPromemoria::resumeAfterDialog);
    m_waitingFor = nullptr;
}

void frmPromemoria::resumeAfterDialog()
{
    stopWaiting();
    // Once the dialog is gone for good, not from inside its closing.
    QTimer::singleShot(0, this, &frmPromemoria::fnTick);
}

bool frmPromemoria::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_waitingFor && event->type() == QEvent::Hide)
        resumeAfterDialog();
    // Only watches: each event still goes on to its widget unchanged.
    return QDialog::eventFilter(watched, event);
}

void frmPromemoria::fnShowFromMenu()
{
    fnInit();
    fnRefresh();
    // Looking at the list marks nothing: closing applies only an action picked on purpose.
    m_actions->setCurrentIndex(-1);
    mdlIDE::fnCenterForm(this);
    DialogRunner::fnRun(this);
}

bool frmPromemoria::apply(Action action)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    const QString table = mdlAgenda::Table;
    // Each lambda stops at the first UPDATE that fails and returns false. The failure is noted,
    // and onChiudi reports it through fnLastFailure.
    const auto markDone = [&](const QList<qint64> &keys) {
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE ") + table +
                       QStringLiteral(" SET bFatto = ? WHERE IDScadenza = ?"));
        for (const qint64 key : keys) {
            update.addBindValue(1);
            update.addBindValue(key);
            if (!update.exec()) {
                mdlDatabase::fnNoteFailure(update.lastError(), QStringLiteral("UPDATE ") + table);
                return false;
            }
            // Each row written is reported to ChangeNotifier by its key.
            ChangeNotifier::fnNote(db, table, key);
        }
        return true;
    };
    const auto postpone = [&](const QList<QPair<qint64, QString>> &times, QChar separator) {
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE ") + table +
                       QStringLiteral(" SET sOra = ? WHERE IDScadenza = ?"));
        for (const auto &[key, text] : times) {
            const std::optional<mdlAgenda::TimeOfDay> time = mdlAgenda::fnTimeOf(text);
            if (!time)
                continue; // a time that cannot be read stays as it is
            update.addBindValue(mdlAgenda::fnTimeText(mdlAgenda::fnPostponed(*time), separator));
            update.addBindValue(key);
            if (!update.exec()) {
                mdlDatabase::fnNoteFailure(update.lastError(), QStringLiteral("UPDATE ") + table);
                return false;
            }
            ChangeNotifier::fnNote(db, table, key);
        }
        return true;
    };
    // Read before the transaction, so PostUno postpones the time listed for the deadline the
    // window shows.
    const int current = m_entries->currentIndex();
    return mdlDatabase::fnInTransaction(db, [&] {
        switch (action) {
        case FattoUno:
            return markDone({fnCurrentKey()});
        case FattoTutti:
            // The deadlines the user sees listed, not those still to be announced.
            return markDone(listedKeys());
        case PostUno:
            return postpone({{fnCurrentKey(), listedTime(current)}}, QLatin1Char(':'));
        case PostTutti: {
            QList<QPair<qint64, QString>> times;
            for (int i = 0; i < m_entries->count(); ++i)
                times.append({m_entries->itemData(i).toLongLong(), listedTime(i)});
            return postpone(times, QLatin1Char('.'));
        }
        }
        // Reached only if the value is none of the four actions, and then nothing is written.
        return false;
    });
}

void frmPromemoria::onChiudi()
{
    const int chosen = m_actions->currentIndex();
    // A worked example: key 15 shown with "Post Uno" chosen (index 2) calls apply(PostUno). With
    // no deadline or no action, nothing is written, and the list is read again only if the day has
    // changed.
    if (fnCurrentKey() != 0 && chosen >= 0) {
        m_timer->stop();
        if (!apply(Action(chosen))) {
            // Nothing written: the deadlines stay announced and the action stays chosen, so
            // that the window comes up with it again at the next minute.
            mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure(), m_actions->currentText());
            hideKeepingAction();
            return;
        }
        // Read again so that deadlines marked done drop out and postponed ones show their new
        // time.
        fnRefresh();
    } else if (m_day != m_clock().date()) {
        fnRefresh();
    }
    // Reached only after success or with nothing to apply, so the next showing starts with no
    // action chosen.
    m_actions->setCurrentIndex(-1);
    hideKeepingAction();
}

void frmPromemoria::hideKeepingAction()
{
    // Restarted before hiding, so the clock is watched again whichever path closed the window.
    m_timer->start();
    // done() hides the dialog and ends its event loop if it was run modally, as DialogRunner does
    // from the menu.
    done(QDialog::Accepted); // hidden, still loaded
    setWindowModality(Qt::NonModal);
}

void frmPromemoria::reject()
{
    // Esc goes through the same apply-and-hide path as the Chiudi button.
    onChiudi();
}

void frmPromemoria::closeEvent(QCloseEvent *event)
{
    // Closing the window is Chiudi: it stays loaded, hidden.
    event->ignore();
    onChiudi();
}

void frmPromemoria::fnCallUnload()
{
    m_timer->stop();
    // Cleared only when this window is the loaded one, so unloading an older window leaves a newer
    // one registered.
    if (loadedWindow == this)
        loadedWindow = nullptr;
    // Deferred deletion, so the object outlives the event being handled when this is called.
    deleteLater();
}

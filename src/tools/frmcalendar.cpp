/*
 * Shows a modal month calendar that fills a date text box. fnInstallAsDatePicker registers a
 * factory with mdlIDE, and fnInit takes the box, reads its date and sets up the pictures and
 * texts. fnShowDate lays out 42 day labels, and each label carries its own date in a dynamic
 * property. Clicks on the arrows and on the days reach eventFilter, which changes the month or
 * selects a day through fnShowDate, and paintEvent draws a ring round the label whose date equals
 * m_date. OK or Enter types the selected date into the box; Cancel or Esc closes without touching
 * it.
 */
#include "frmcalendar.h"

#include "editors/mdlide.h"

#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Name of the dynamic property on each day label that holds the label's full QDate. fnShowDate
// writes it and dayDate reads it back, so a click on a day of a neighbouring month knows that
// day's real month.
const QString DateProperty = QStringLiteral("dayDate");

// Days of the neighbouring months and the ring around the chosen day.
const QColor OtherMonthColor(0x8a, 0x93, 0x9b);
const QColor RingColor(0x7a, 0x1f, 0x2b);

// The keys of the month and day names in the language file, January and Sunday first.
const QStringList &monthKeys()
{
    // Built once, on first use. The order matters: applyLanguage keeps it, and fnShowDate looks a
    // name up with date.month() - 1.
    static const QStringList keys = {
        QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
        QStringLiteral("Aprile"),  QStringLiteral("Maggio"),   QStringLiteral("Giugno"),
        QStringLiteral("Luglio"),  QStringLiteral("Agosto"),   QStringLiteral("Settembre"),
        QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};
    return keys;
}

const QStringList &dayKeys()
{
    // Index 0 is Sunday, which matches the grid's first column that buildLayout paints red.
    static const QStringList keys = {QStringLiteral("Domenica"), QStringLiteral("Lunedi"),
                                     QStringLiteral("Martedi"),  QStringLiteral("Mercoledi"),
                                     QStringLiteral("Giovedi"),  QStringLiteral("Venerdi"),
                                     QStringLiteral("Sabato")};
    return keys;
}

} // namespace

void frmCalendar::fnInstallAsDatePicker()
{
    // Each date box's picker opens a fresh calendar as a modal form, with the box as the argument.
    // Once fnShowForm returns, a calendar that still exists is scheduled for deletion, so nothing
    // carries over to the next pick; the QPointer turns a dialog already destroyed into null
    // instead of a dangling pointer.
    mdlIDE::fnSetDatePicker([](QWidget *owner, QLineEdit *box) {
        QPointer<QWidget> calendar = mdlIDE::fnShowForm(
            QStringLiteral("frmCalendar"), mdlIDE::ModeModal,
            [owner](QWidget *) { return new frmCalendar(owner); },
            QVariant::fromValue<QObject *>(box));
        if (calendar)
            calendar->deleteLater();
    });
}

frmCalendar::frmCalendar(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setFixedSize(167, 248);
    buildLayout();
}

void frmCalendar::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);

    auto *top = new QHBoxLayout;
    m_left = new QLabel(this);
    m_left->setObjectName(QStringLiteral("imgLeft"));
    m_right = new QLabel(this);
    m_right->setObjectName(QStringLiteral("imgRight"));
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("lbl_Month_and_Year"));
    m_header->setAlignment(Qt::AlignCenter);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    // The arrow labels act as buttons: the event filter catches their presses, and the pointing
    // cursor and the link property mark them as clickable.
    for (QLabel *arrow : {m_left, m_right}) {
        arrow->setFixedSize(16, 16);
        arrow->setCursor(Qt::PointingHandCursor);
        arrow->setProperty(mdlGraphic::LinkPointerProperty, true);
        arrow->installEventFilter(this);
    }
    top->addWidget(m_left);
    top->addWidget(m_header, 1);
    top->addWidget(m_right);
    outer->addLayout(top);

    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        m_weekDays[i] = new QLabel(this);
        m_weekDays[i]->setObjectName(QStringLiteral("lbl_WeekDay%1").arg(i));
        m_weekDays[i]->setAlignment(Qt::AlignCenter);
        m_weekDays[i]->setFont(bold);
        grid->addWidget(m_weekDays[i], 0, i);
    }
    // Only the Sunday column's header is coloured red.
    QPalette sunday = m_weekDays[0]->palette();
    sunday.setColor(QPalette::WindowText, Qt::red);
    m_weekDays[0]->setPalette(sunday);
    // Cell i goes to row 1 + i / 7 and column i % 7, below the weekday row. For example, label 9
    // sits in row 2, column 2: the third day of the second week.
    for (int i = 0; i < DayCount; ++i) {
        m_days[i] = new QLabel(this);
        m_days[i]->setObjectName(QStringLiteral("lbl_Day%1").arg(i));
        m_days[i]->setAlignment(Qt::AlignCenter);
        m_days[i]->setFixedSize(21, 20);
        m_days[i]->installEventFilter(this);
        grid->addWidget(m_days[i], 1 + i / 7, i % 7);
    }
    outer->addLayout(grid);

    m_dateLabel = new QLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("lblDate"));
    m_dateLabel->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_dateLabel);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &frmCalendar::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCalendar::applyLanguage()
{
    const ScreenTexts texts(objectName());
    setWindowTitle(texts.title());
    // Sunday first, as the grid runs: each weekday shows the initial of its name.
    for (int i = 0; i < 7; ++i)
        m_weekDays[i]->setText(texts.text(dayKeys().at(i)).left(1).toUpper());
    // Cleared first, so that a second call replaces the names instead of appending twelve more.
    m_monthNames.clear();
    for (const QString &key : monthKeys())
        m_monthNames << texts.text(key);
    m_ok->setText(mdlLanguage::fnButton(QStringLiteral("OK")));
    m_cancel->setText(mdlLanguage::fnButton(QStringLiteral("Annulla")));
}

void frmCalendar::loadGraphics()
{
    mdlGraphic::fnLoadPicture(this, mdlGraphic::fnThemeFile(QStringLiteral("jpgToolbar.jpg")));
    mdlGraphic::fnLoadPicture(m_left, mdlGraphic::fnThemeFile(QStringLiteral("gifSpinLeft.gif")));
    mdlGraphic::fnLoadPicture(m_right, mdlGraphic::fnThemeFile(QStringLiteral("gifSpinRight.gif")));
    // When a theme picture fails to load, a text arrow keeps the control visible and clickable.
    if (m_left->pixmap().isNull())
        m_left->setText(QStringLiteral("◀"));
    if (m_right->pixmap().isNull())
        m_right->setText(QStringLiteral("▶"));
}

void frmCalendar::fnInit(const QVariant &argument)
{
    // A QVariant that holds no QObject, or holds an object that isn't a QLineEdit, gives a null
    // target. The calendar still opens on today, and OK then types nothing.
    fnInit(qobject_cast<QLineEdit *>(argument.value<QObject *>()));
}

void frmCalendar::fnInit(QLineEdit *target)
{
    m_target = target;
    // The texts are loaded before fnShowDate runs, because the header reads m_monthNames; an empty
    // list would leave only the year.
    loadGraphics();
    applyLanguage();
    mdlGraphic::fnSetPointers(this);
    // Text that mdlNumber can't read as a date gives an invalid QDate, so the calendar falls back
    // to today.
    const QDate typed = target ? mdlNumber::fnTypedDate(target->text()) : QDate();
    fnShowDate(typed.isValid() ? typed : QDate::currentDate());
    if (parentWidget()) {
        // Centres the dialog on the owner's top-level window, not on the owner widget itself.
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - rect().center());
    }
}

int frmCalendar::fnDaysInMonth(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2: {
        // Gregorian rule: 1900 is divisible by 100 but not by 400, so it gets 28; 2000 is
        // divisible by 400 and gets 29; 2024 is divisible by 4 only and gets 29.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    default:
        return 31;
    }
}

void frmCalendar::fnShowDate(const QDate &date)
{
    // An invalid date leaves the calendar as it was, so a failed month step never blanks it.
    if (!date.isValid())
        return;
    m_date = date;
    const QString month = m_monthNames.value(date.month() - 1);
    // The name is recased so that only its first letter is a capital, whatever case the language
    // file uses.
    m_header->setText(month.left(1).toUpper() + month.mid(1).toLower() + QLatin1Char(' ') +
                      QString::number(date.year()));
    m_dateLabel->setText(mdlNumber::fnDateText(date));

    const QDate first(date.year(), date.month(), 1);
    // QDate::dayOfWeek runs from Monday 1 to Sunday 7, so % 7 turns Sunday into 0 to match the
    // Sunday-first grid. A month that starts on a Wednesday gives 3: cells 0 to 2 hold the
    // previous month's last three days and cell 3 holds the 1st. At most 6 leading days plus 31
    // fill 37 of the 42 cells, so every month fits.
    const int leading = first.dayOfWeek() % 7; // days of the previous month before the 1st
    const QDate start = first.addDays(-leading);
    // Days of the shown month take the palette's button text colour; the days of the other months
    // are greyed.
    const QColor monthColor = palette().color(QPalette::ButtonText);
    for (int i = 0; i < DayCount; ++i) {
        const QDate day = start.addDays(i);
        m_days[i]->setText(QString::number(day.day()));
        m_days[i]->setProperty(DateProperty.toLatin1().constData(), day);
        QPalette colours = m_days[i]->palette();
        colours.setColor(QPalette::WindowText,
                         day.month() == date.month() ? monthColor : OtherMonthColor);
        m_days[i]->setPalette(colours);
    }
    // Repaints the dialog so that the ring moves to the new day.
    update();
}

QDate frmCalendar::dayDate(int index) const
{
    // The index must lie in 0..DayCount-1; the result is the date fnShowDate last stored on that
    // label.
    return m_days[index]->property(DateProperty.toLatin1().constData()).toDate();
}

void frmCalendar::fnPreviousMonth()
{
    fnShowDate(m_date.addMonths(-1));
}

void frmCalendar::fnNextMonth()
{
    fnShowDate(m_date.addMonths(1));
}

void frmCalendar::confirm()
{
    // Typed into the box rather than set: whoever keeps the box's record hears of it through
    // textEdited, exactly as of a date typed by hand, and Ctrl+Z takes it back.
    if (m_target) {
        // Selecting everything first makes insert replace the box's whole text.
        m_target->selectAll();
        m_target->insert(m_dateLabel->text());
    }
    accept();
}

bool frmCalendar::eventFilter(QObject *watched, QEvent *event)
{
    // Only left-button presses are handled. Every other event passes on with false, so the labels
    // keep their normal handling.
    if (event->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    if (watched == m_left) {
        fnPreviousMonth();
        return true;
    }
    if (watched == m_right) {
        fnNextMonth();
        return true;
    }
    for (int i = 0; i < DayCount; ++i) {
        if (watched == m_days[i]) {
            // Picking a day of a neighbouring month moves the grid to that month, because
            // fnShowDate lays out the month of whatever date it is given.
            fnShowDate(dayDate(i));
            return true;
        }
    }
    return false;
}

void frmCalendar::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    for (int i = 0; i < DayCount; ++i) {
        // A date appears only once among 42 consecutive days, so at most one label matches; the
        // loop stops at it.
        if (dayDate(i) != m_date || m_days[i]->isHidden())
            continue;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(RingColor, 2));
        const QPoint centre = m_days[i]->geometry().center();
        // The ring is painted on the dialog itself, centred on the label's geometry, with an
        // 8-pixel radius round the number.
        painter.drawEllipse(QPointF(centre) + QPointF(0.5, 0.5), 8, 8);
        break;
    }
}

void frmCalendar::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter confirm here, before QDialog's own key handling sees them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event); // Esc rejects
}

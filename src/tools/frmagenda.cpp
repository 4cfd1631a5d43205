/*
 * An editor of deadlines built on RecordEditor from the definition fnDefinition returns; its list
 * shows the deadlines of one day, picked on a calendar beside three large labels for that day.
 * m_day holds the shown day. fnShowDay changes it and either requeries the list while idle or,
 * during an edit, moves the record being edited to that day. Two pairs of arrows step the time and
 * the notice period and are enabled only during an edit; the notice date is kept at the day minus
 * the period. Printing goes through storeDeadline, and each commit refreshes the reminders.
 */
#include "frmagenda.h"

#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "frmpromemoria.h"
#include "mdlagenda.h"
#include "printing/mdlprint.h"
#include "settings/appstate.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Object names of the boxes the code reaches by name; they must match the box names in fields(),
// or the arrows and the notice date lose their boxes.
const QString TimeBox = QStringLiteral("txtOra");
const QString NoticeBox = QStringLiteral("txtPreavvisoGG");
const QString NoticeDateBox = QStringLiteral("txtDataAvviso");

// The cast assumes the editor is a frmAgenda, as it is for the steps set in fnDefinition; nothing
// is checked.
frmAgenda &agenda(RecordEditor &editor)
{
    return static_cast<frmAgenda &>(editor);
}

// Row and column place each box in the editor's grid: time at row 0, notice period at row 1,
// notice date at row 2 and the done box at row 3 of column 1, with type, description and notes in
// column 0. Required fields must be filled before a save, and the time box accepts only text that
// mdlNumber::fnIsTime passes.
QList<EditorField> fields()
{
    // Declared in the order of the checks before a save: type, description, notice date, time.
    return {
        {.field = QStringLiteral("IDTipoScadenza"),
         .box = QStringLiteral("cmbTipoScadenza"),
         .labelKey = QStringLiteral("Tipo Scadenza"),
         .kind = EditorField::Kind::Lookup,
         .check = EditorField::Check::Required,
         .lookup = {.table = QStringLiteral("tblTipiScadenza"),
                    .orderBy = mdlDatabase::fnOrderBy(QStringLiteral("tblTipiScadenza"),
                                                      {QStringLiteral("sDescrizione")})},
         .lookupText = {QStringLiteral("sDescrizione")},
         .row = 1,
         .column = 0},
        {.field = QStringLiteral("sDescrizione"),
         .box = QStringLiteral("txtDescrizione"),
         .labelKey = QStringLiteral("Descrizione"),
         .maxLength = 80,
         .bold = true,
         .check = EditorField::Check::Required,
         .row = 2,
         .column = 0},
        {.field = QStringLiteral("dtDataAvviso"),
         .box = NoticeDateBox,
         .labelKey = QStringLiteral("Data Avviso"),
         .kind = EditorField::Kind::Date,
         .row = 2,
         .column = 1},
        {.field = QStringLiteral("sOra"),
         .box = TimeBox,
         .labelKey = QStringLiteral("Ora"),
         .tag = QStringLiteral("Time"),
         .maxLength = 5,
         .centred = true,
         .check = EditorField::Check::Required,
         .accepts = [](const QString &text) { return mdlNumber::fnIsTime(text); },
         .row = 0,
         .column = 1},
        {.field = QStringLiteral("iPreavvisoGG"),
         .box = NoticeBox,
         .labelKey = QStringLiteral("Preavviso"),
         .kind = EditorField::Kind::Number,
         .maxLength = 3,
         .centred = true,
         .row = 1,
         .column = 1},
        {.field = QStringLiteral("bFatto"),
         .box = QStringLiteral("chkFatto"),
         .labelKey = QStringLiteral("Fatto"),
         .kind = EditorField::Kind::Check,
         .row = 3,
         .column = 1},
        {.field = QStringLiteral("sNote"),
         .box = QStringLiteral("txtNote"),
         .labelKey = QStringLiteral("Note"),
         .kind = EditorField::Kind::MultiLine,
         .row = 3,
         .column = 0},
    };
}

// Returns an empty string when the query fails or no type has that key, so such a row prints with
// a blank type.
QString typeText(const QVariant &typeId)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(
        QStringLiteral("SELECT sDescrizione FROM tblTipiScadenza WHERE IDTipoScadenza = ?"));
    query.addBindValue(typeId);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

// One row of the day's list in the print table: id, type text, day, time, description, notes.
// The header carries the day the list is of.
bool storeDeadline(bool reset, const QVariantList &values)
{
    // values follow the printout's slotFields: id, type key, date, time, description, notes; with
    // fewer than six, the row is refused.
    if (values.size() < 6)
        return false;
    // A copy is changed, not the record's values: index 1 becomes the type's text, and index 2
    // becomes the day in display form, or null when the date cannot be read.
    QVariantList printed = values;
    const QDate day = mdlNumber::fnDateOf(values.at(2));
    printed[1] = typeText(values.at(1));
    printed[2] = day.isValid() ? QVariant(mdlNumber::fnDateText(day)) : QVariant();
    // reset marks the first row of a printout: the company header carrying the day is stored
    // before it, and a failed header stops the row. An unreadable day puts the value 1 in the
    // header's first date.
    if (reset) {
        mdlPrint::PrintHeader header;
        header.dates[0] = day.isValid() ? QVariant(day) : QVariant(1);
        if (!mdlPrint::fnStoreAzienda(true, header))
            return false;
    }
    return mdlPrint::fnStoreScadenza(reset, printed);
}

} // namespace

// It runs in the constructor's initialiser list, before m_day is set, so the starting query is
// built from the current date rather than from the member. The list shows id, time and
// description, with the description column stretching.
EditorDefinition frmAgenda::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = QStringLiteral("frmAgenda");
    definition.table = mdlAgenda::Table;
    definition.keyField = QStringLiteral("IDScadenza");
    definition.icon = QStringLiteral("gifAgenda.gif");
    definition.helpPage = QStringLiteral("agenda.html");
    definition.fields = fields();
    definition.gridFields = {QStringLiteral("IDScadenza"), QStringLiteral("sOra"),
                             QStringLiteral("sDescrizione")};
    definition.gridStretchColumn = 2;
    definition.query = mdlAgenda::fnDayQuery(QDate::currentDate());
    definition.printout = {.reportFile = QStringLiteral("agenda.lst"),
                           .printTable = QStringLiteral("tblScadenze"),
                           .prefix = QStringLiteral("AGE"),
                           .slotFields = {QStringLiteral("IDScadenza"),
                                          QStringLiteral("IDTipoScadenza"),
                                          QStringLiteral("dtData"), QStringLiteral("sOra"),
                                          QStringLiteral("sDescrizione"), QStringLiteral("sNote")},
                           .writer = storeDeadline};
    // Runs before each save and never refuses it. dtData comes from the shown day, not from a box.
    // The period text is trimmed and read as a number, so " 5 " stores 5 and an empty or
    // unreadable text stores 0.
    definition.steps.validate = [](RecordEditor &editor) {
        // The deadline is on the calendar's day; the period is a number, empty meaning none.
        const QDate day = agenda(editor).fnDay();
        RecordSource *source = editor.dcMain();
        source->setValue(QStringLiteral("dtData"), day.toString(Qt::ISODate));
        const QString period = source->value(QStringLiteral("iPreavvisoGG")).toString().trimmed();
        source->setValue(QStringLiteral("iPreavvisoGG"), period.toInt());
        return true;
    };
    // The committed key is ignored; the reminders are refreshed as a whole after any commit.
    definition.steps.afterCommit = [](RecordEditor &, qint64) { frmPromemoria::fnRefreshLoaded(); };
    return definition;
}

frmAgenda::frmAgenda(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
    , m_day(QDate::currentDate())
{
    // Deadlines marked done or postponed by the reminders, or written at another terminal.
    fnFollowChanges({mdlAgenda::Table});
    buildDayPanel();
    // The four arrows are created in this order: time up, time down, notice up, notice down.
    // applyArrowTexts relies on that order by index.
    auto *timeUp = arrowButton(QStringLiteral("imgBtnOraSu"), true);
    auto *timeDown = arrowButton(QStringLiteral("imgBtnOraGiu"), false);
    placeArrows(TimeBox, timeUp, timeDown);
    connect(timeUp, &QToolButton::clicked, this, [this] { fnStepTime(1); });
    connect(timeDown, &QToolButton::clicked, this, [this] { fnStepTime(-1); });
    auto *noticeUp = arrowButton(QStringLiteral("imgBtnPreavvisoSu"), true);
    auto *noticeDown = arrowButton(QStringLiteral("imgBtnPreavvisoGiu"), false);
    placeArrows(NoticeBox, noticeUp, noticeDown);
    connect(noticeUp, &QToolButton::clicked, this, [this] { fnStepNotice(1); });
    connect(noticeDown, &QToolButton::clicked, this, [this] { fnStepNotice(-1); });

    // Typing a period moves the notice date along with it (a date typed later stays).
    if (auto *notice = qobject_cast<QLineEdit *>(box(NoticeBox))) {
        // Qt emits textEdited only for typing and for an explicit emit as in setBoxText, not for
        // setText, so loading a record leaves its notice date as stored. For example, typing 3
        // with the day at 10 March sets the notice date to 7 March.
        connect(notice, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (Operation() != EditState::Idle)
                followNoticePeriod(text.trimmed().toInt());
        });
    }
    // The direct call puts the arrows in the state of the editor's mode at construction; idle
    // disables them.
    connect(dcMain(), &RecordSource::editModeChanged, this, &frmAgenda::onEditModeChanged);
    onEditModeChanged();
}

void frmAgenda::buildDayPanel()
{
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calAgenda"));
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Month and day names in the language of the language file.
    m_calendar->setLocale(mdlLanguage::fnLanguageLocale());
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setMaximumSize(360, 230);
    // A click or the keyboard: either way the selection moves.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        // fnShowDay sets m_day before it moves the calendar, so the selection change it causes
        // finds the two equal and does not call it a second time.
        if (m_calendar->selectedDate() != m_day)
            fnShowDay(m_calendar->selectedDate());
    });

    // Each label is a centred child of the screen with its own point size and weight: 54 bold for
    // the day number, 18 bold for the month, 14 regular for the weekday.
    const auto label = [this](const QString &name, int points, bool bold) {
        auto *shown = new QLabel(this);
        shown->setObjectName(name);
        QFont font = shown->font();
        font.setPointSize(points);
        font.setBold(bold);
        shown->setFont(font);
        shown->setAlignment(Qt::AlignCenter);
        return shown;
    };
    m_dayNumber = label(QStringLiteral("lblGiorno"), 54, true);
    m_dayNumber->setStyleSheet(QStringLiteral("color: #8a1c1c;"));
    m_month = label(QStringLiteral("lblMese"), 18, true);
    m_weekday = label(QStringLiteral("lblGiornoSettimana"), 14, false);
    auto *labels = new QVBoxLayout;
    labels->addStretch();
    labels->addWidget(m_dayNumber);
    labels->addWidget(m_month);
    labels->addWidget(m_weekday);
    labels->addStretch();

    auto *panel = new QHBoxLayout;
    panel->addWidget(m_calendar);
    panel->addSpacing(24);
    panel->addLayout(labels);
    panel->addStretch();
    // Between the button bar and the boxes.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    // The editor's own layout must be a QVBoxLayout, because the cast does not check it; the panel
    // goes in at index 2.
    outer->insertLayout(2, panel);
}

// The arrows are small and flat and never take focus, so a click leaves the caret where it was in
// the time box; fnStepTime reads that caret position. Each arrow is appended to m_arrows in
// creation order.
QToolButton *frmAgenda::arrowButton(const QString &name, bool up)
{
    auto *arrow = new QToolButton(this);
    arrow->setObjectName(name);
    arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    arrow->setAutoRaise(true);
    arrow->setFixedSize(18, 11);
    arrow->setFocusPolicy(Qt::NoFocus);
    m_arrows << arrow;
    return arrow;
}

void frmAgenda::placeArrows(const QString &boxName, QToolButton *up, QToolButton *down)
{
    // The arrows stand beside their box, one above the other, in the box's cell of the grid.
    QWidget *field = box(boxName);
    QGridLayout *grid = nullptr;
    const auto outer = static_cast<QVBoxLayout *>(layout());
    // Only grids placed directly in the outer layout are searched; a box inside a deeper layout is
    // not found.
    for (int i = 0; i < outer->count() && !grid; ++i) {
        auto *candidate = qobject_cast<QGridLayout *>(outer->itemAt(i)->layout());
        if (candidate && candidate->indexOf(field) >= 0)
            grid = candidate;
    }
    // Without a grid holding the box, the box stays where it is and the arrows are not put in any
    // layout.
    if (!grid)
        return;
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    // The box's row and column are read before removeWidget frees its place in the grid.
    grid->getItemPosition(grid->indexOf(field), &row, &column, &rowSpan, &columnSpan);
    // The box is taken out and put back inside a new cell widget, laid out as box, arrows,
    // stretch, at the same row and column.
    grid->removeWidget(field);
    auto *cell = new QWidget(this);
    cell->setObjectName(QStringLiteral("row") + boxName);
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    auto *arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    line->addWidget(field);
    line->addLayout(arrows);
    line->addStretch();
    grid->addWidget(cell, row, column);
}

// Each tooltip is the text of the Incrementa or Decrementa button followed by the field's label in
// square brackets, both read in the current language. All four arrows must already exist in
// m_arrows, in creation order.
void frmAgenda::applyArrowTexts()
{
    const ScreenTexts texts(QStringLiteral("frmAgenda"), AppState::instance().languageFile);
    const auto tip = [&texts](const QString &button, const QString &labelKey) -> QString {
        return mdlLanguage::fnButton(button) + QStringLiteral(" [") + texts.text(labelKey) +
               QLatin1Char(']');
    };
    const QString up = QStringLiteral("Incrementa");
    const QString down = QStringLiteral("Decrementa");
    m_arrows.at(0)->setToolTip(tip(up, QStringLiteral("Ora")));
    m_arrows.at(1)->setToolTip(tip(down, QStringLiteral("Ora")));
    m_arrows.at(2)->setToolTip(tip(up, QStringLiteral("Preavviso")));
    m_arrows.at(3)->setToolTip(tip(down, QStringLiteral("Preavviso")));
}

// Where the theme folder has the spin pictures, each drawn arrow is replaced by the picture, sized
// to the button's fixed 18 by 11; a missing picture keeps the drawn arrow. Up or down is chosen
// from arrowType, which becomes NoArrow after the swap, so this is meant to run once per screen.
void frmAgenda::loadArrowPictures()
{
    const QString theme = AppState::instance().themePath;
    const QIcon up(theme + QStringLiteral("gifSpinUp.gif"));
    const QIcon down(theme + QStringLiteral("gifSpinDown.gif"));
    for (QToolButton *arrow : std::as_const(m_arrows)) {
        const QIcon &picture = arrow->arrowType() == Qt::UpArrow ? up : down;
        if (picture.isNull())
            continue;
        arrow->setArrowType(Qt::NoArrow);
        arrow->setIcon(picture);
        arrow->setIconSize(arrow->size());
    }
}

// Texts and pictures are set after the base init, and then the list moves to the current day.
void frmAgenda::fnInit(const QVariant &argument)
{
    RecordEditor::fnInit(argument);
    applyArrowTexts();
    loadArrowPictures();
    fnShowDay(QDate::currentDate());
}

void frmAgenda::onEditModeChanged()
{
    // Any mode other than Idle counts as editing, adding included.
    const bool editing = dcMain()->editMode() != EditState::Idle;
    for (QToolButton *arrow : std::as_const(m_arrows))
        arrow->setEnabled(editing);
    if (!editing)
        return;
    // Writing starts at the description, once the editor has placed the focus on its first box.
    QTimer::singleShot(0, this, [this] {
        if (QWidget *description = box(QStringLiteral("txtDescrizione"));
            description && Operation() != EditState::Idle)
            description->setFocus();
    });
    // Only a new record gets the day's defaults; an existing record being changed keeps its own
    // values.
    if (dcMain()->editMode() != EditState::Adding)
        return;
    // A new deadline starts on the shown day, announced on that day.
    dcMain()->setValue(QStringLiteral("dtData"), m_day.toString(Qt::ISODate));
    // A period of 0 puts the notice on the deadline's own day, so the notice date shown equals
    // m_day.
    setBoxText(NoticeBox, QStringLiteral("0"));
    setBoxText(NoticeDateBox, mdlNumber::fnDateText(m_day));
}

void frmAgenda::fnShowDay(const QDate &day)
{
    // An invalid date changes nothing: not the day, the calendar nor the list.
    if (!day.isValid())
        return;
    m_day = day;
    if (m_calendar->selectedDate() != day)
        m_calendar->setSelectedDate(day);
    showDayLabels();
    if (Operation() == EditState::Idle) {
        fnApplyQuery(mdlAgenda::fnDayQuery(day));
        return;
    }
    // The list stays; the deadline being edited moves to the day picked.
    dcMain()->setValue(QStringLiteral("dtData"), day.toString(Qt::ISODate));
    auto *notice = qobject_cast<QLineEdit *>(box(NoticeBox));
    // The notice date is recomputed from the period in the box, so a date typed by hand is
    // replaced. For example, period 2 with the day moved to 15 May gives 13 May. A missing box
    // counts as period 0.
    followNoticePeriod(notice ? notice->text().trimmed().toInt() : 0);
}

void frmAgenda::showDayLabels()
{
    const QLocale locale = mdlLanguage::fnLanguageLocale();
    // Names come from the language file's locale and are shown in capitals: the day number, then
    // the month's name, then the weekday's name.
    m_dayNumber->setText(QString::number(m_day.day()));
    m_month->setText(locale.monthName(m_day.month()).toUpper());
    m_weekday->setText(locale.dayName(m_day.dayOfWeek()).toUpper());
}

void frmAgenda::setBoxText(const QString &boxName, const QString &text)
{
    // Only line edits are handled; any other kind of box is left unchanged.
    auto *line = qobject_cast<QLineEdit *>(box(boxName));
    if (!line)
        return;
    line->setText(text);
    // setText alone does not emit textEdited, the signal the typing handlers react to, the notice
    // handler included.
    emit line->textEdited(text); // the record takes it as if typed
}

void frmAgenda::followNoticePeriod(int days)
{
    // The notice date is m_day minus the period: 10 March with 3 days gives 7 March, and a
    // negative period gives a later date.
    setBoxText(NoticeDateBox, mdlNumber::fnDateText(m_day.addDays(-days)));
}

void frmAgenda::fnStepTime(int direction)
{
    auto *time = qobject_cast<QLineEdit *>(box(TimeBox));
    if (Operation() == EditState::Idle || !time)
        return;
    // Focus comes first so the selection set below is visible and typing replaces it.
    time->setFocus();
    const QTime now = QTime::currentTime();
    // mdlAgenda::fnStepTime receives the text, the caret position, the direction and the current
    // hour and minute, and returns the new text and a selection start; the two characters from
    // that start are then selected.
    const mdlAgenda::TimeStep step = mdlAgenda::fnStepTime(time->text(), time->cursorPosition(),
                                                           direction, {now.hour(), now.minute()});
    setBoxText(TimeBox, step.text);
    time->setSelection(step.selectionStart, 2);
}

void frmAgenda::fnStepNotice(int direction)
{
    auto *notice = qobject_cast<QLineEdit *>(box(NoticeBox));
    if (Operation() == EditState::Idle || !notice)
        return;
    // The new period is written back as a plain number and the notice date follows it; if 4 comes
    // back on 10 March, the notice date becomes 6 March.
    const int days = mdlAgenda::fnStepNotice(notice->text(), direction);
    setBoxText(NoticeBox, QString::number(days));
    followNoticePeriod(days);
}

void frmAgenda::fnCallFindRecord(qint64 key)
{
    // Key 0 asks to reload the shown deadline. It is ignored during an edit; otherwise the current
    // key is read, the source is refreshed from the database, and that key is found again. Any
    // other key goes straight to the base.
    if (key == 0) {
        if (Operation() != EditState::Idle)
            return;
        // The deadline shown now, as it is in the database after someone else's change.
        key = dcMain()->value(QStringLiteral("IDScadenza")).toLongLong();
        dcMain()->refresh();
    }
    RecordEditor::fnCallFindRecord(key);
}

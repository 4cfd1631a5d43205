/*
 * The floor plan of the rooms: one scrollable RoomView per room, only the current one visible,
 * with a TableIcon for each record of tblTavoli, placed from cxLeft and cyTop divided by
 * UnitsPerPixel. Icons are kept in m_icons by slot index 1 to MaxTables; fnLoadTavoli builds them
 * all again, while followChanges patches single tables through syncTable when ChangeNotifier
 * reports changes. Selecting an icon reads the table's state into m_seen, which sets the bar's and
 * the left panel's buttons, and the bill, free and pre-bill moves write against a copy of it. Move
 * and join take their target from a second press or from a drop onto another table, then run
 * fnTransfer; m_loading keeps bulk loading from fitting rooms and refreshing the panel for each
 * icon.
 */
#include "frmsala.h"

#include "data/changenotifier.h"
#include "data/mdldatabase.h"
#include "data/tablehold.h"
#include "dininghooks.h"
#include "editors/mdlide.h"
#include "frmleft.h"
#include "frmoccupa.h"
#include "frmprenota.h"
#include "frmtavolo.h"
#include "mdltavoli.h"
#include "printing/mdlcomande.h"
#include "roomview.h"
#include "settings/appstate.h"
#include "settings/imagebutton.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlpreferences.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"
#include "tableicon.h"
#include "tablemoveprompt.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSqlQuery>
#include <QStyle>

#include <algorithm>

namespace {

// Rooms start 8 pixels from the left and 80 from the top, under the button bar (lower when the
// bar needs two rows).
constexpr int RoomLeft = 8;
// RoomTop holds for a one-row bar; layoutBar adds the height of a second row through m_roomsTop.
constexpr int RoomTop = 80;
constexpr int RoomMargin = 8;
constexpr int BarTop = 14;
constexpr int ButtonGap = 4;
// GroupGap separates the button groups and the room title from the last button.
constexpr int GroupGap = 18;

const QColor RoomTitleColor(128, 30, 46);
const QColor NumberColor(52, 46, 43);

// Compares the C strings by content, not by pointer.
bool isButton(const char *name, const char *wanted)
{
    return qstrcmp(name, wanted) == 0;
}

} // namespace

// The order here is the bar's order, and layoutBar's groups start at "Occupa" and "Aiuto". The
// shortcut is pressed with Ctrl+Shift in fnPressKey; Key_unknown gives help no key. Only
// "DocumentiFiscali" has a tooltip key that differs from its name.
const std::array<frmSala::ButtonDef, 10> &frmSala::buttonDefs()
{
    static const std::array<ButtonDef, 10> defs = {{
        {"Nuovo", "Nuovo", Qt::Key_N},
        {"Proprieta", "Proprieta", Qt::Key_I},
        {"Elimina", "Elimina", Qt::Key_E},
        {"Occupa", "Occupa", Qt::Key_O},
        {"Prenota", "Prenota", Qt::Key_P},
        {"Ordinazioni", "Ordinazioni", Qt::Key_D},
        {"Conto", "Conto", Qt::Key_C},
        {"DocumentiFiscali", "Documenti Fiscali", Qt::Key_F},
        {"Libera", "Libera", Qt::Key_L},
        {"Aiuto", "Aiuto", Qt::Key_unknown},
    }};
    return defs;
}

frmSala::frmSala(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSala"));
    // StrongFocus lets the screen take key presses, so the shortcuts and Escape reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    buildLayout();
    // Laid out at once, so that the rooms have their size before the screen is first shown.
    resize(1024, 700);
    layoutBar();
    layoutRooms();
    // Every reported list of changes reaches followChanges, which keeps the icons in step with
    // tblTavoli.
    ChangeNotifier::fnListen(this, [this](const ChangeList &changes) { followChanges(changes); });
}

void frmSala::followChanges(const ChangeList &changes)
{
    const QString tables = QStringLiteral("tblTavoli");
    for (const TableChange &change : changes) {
        if (change.table.compare(tables, Qt::CaseInsensitive) != 0)
            continue;
        // A change without keys does not say which rows moved, so everything is loaded again; the
        // loop stops because the reload already covers any later entry.
        if (change.keys.isEmpty()) {
            reloadKeepingSelection();
            break;
        }
        for (const qint64 key : change.keys)
            syncTable(key);
    }
    // The buttons follow the selected table's situation.
    if (fnConcerns(changes, tables))
        fnRefreshButtons();
    // The unprinted marks depend both on the tickets and on which icons exist, so either kind of
    // change redraws them.
    if (fnConcerns(changes, mdlComande::Table) || fnConcerns(changes, tables))
        fnMarkUnprinted();
}

void frmSala::fnMarkUnprinted()
{
    // Every icon gets the text or an empty string, so a mark clears once its table has no failed
    // tickets.
    const QSet<qint64> unprinted = mdlComande::fnTablesWithFailures();
    const QString text =
        ScreenTexts(QStringLiteral("frmSala")).text(QStringLiteral("Comanda Non Stampata"));
    for (TableIcon *icon : m_icons) {
        if (icon)
            icon->setUnprinted(unprinted.contains(icon->tableId()) ? text : QString());
    }
}

void frmSala::syncTable(qint64 idTavolo)
{
    RecordSource table;
    // False means the record no longer exists.
    const bool exists = mdlTavoli::fnOpenTable(table, idTavolo);
    const int index = fnGetTableIndex(idTavolo);
    TableIcon *icon = tableIcon(index);
    const int room = table.value(QStringLiteral("iSala")).toInt();
    // An icon belongs to one RoomView, so a table gone or moved to another room loses its icon; a
    // moved table gets a new one in its new room below.
    if (icon && (!exists || icon->room() != room)) {
        removeIcon(index);
        icon = nullptr;
    }
    if (!exists)
        return;
    const double left = table.value(QStringLiteral("cxLeft")).toDouble();
    const double top = table.value(QStringLiteral("cyTop")).toDouble();
    const int number = table.value(QStringLiteral("iNumero")).toInt();
    const QString type = table.value(QStringLiteral("sTipo")).toString();
    const int situation = table.value(QStringLiteral("IDSituazione")).toInt();
    // With m_loading set, fnAddTavolo neither fits the room nor lets selectIcon refresh the panel,
    // and the previous selection is restored afterwards. The id is non-zero, so no record is
    // written.
    if (!icon) {
        // Added quietly: the user's selection stays where it was.
        TableIcon *selected = m_selected;
        m_loading = true;
        fnAddTavolo(room, number, left, top, type, situation, idTavolo);
        m_loading = false;
        selectIcon(selected);
        fitRoom(room);
        return;
    }
    icon->setPicture(picture(mdlTavoli::fnTablePicture(type, situation)));
    icon->setNumber(number);
    // A table the user is dragging goes where it is dropped.
    if (!m_rooms[room]->isDragging(icon))
        icon->moveTo(QPoint(qRound(left / mdlTavoli::UnitsPerPixel),
                            qRound(top / mdlTavoli::UnitsPerPixel)));
    fitRoom(room);
    m_rooms[room]->updateAround(icon);
}

void frmSala::reloadKeepingSelection()
{
    // Kept by table id because the reload destroys every icon; a table deleted meanwhile gives
    // index 0 and so no selection.
    const qint64 selected = selectedTable();
    fnLoadTavoli();
    selectIcon(tableIcon(fnGetTableIndex(selected)));
}

void frmSala::buildLayout()
{
    // The button's name is its key in m_buttons and what runButton dispatches on.
    for (const ButtonDef &def : buttonDefs()) {
        const QString name = QString::fromLatin1(def.name);
        auto *button = new ImageButton(name, this);
        m_buttons.insert(name, button);
        connect(button, &ImageButton::clicked, this, [this, name] { runButton(name); });
    }
    m_roomTitle = new QLabel(this);
    m_roomTitle->setObjectName(QStringLiteral("lblSala"));
    QFont title = m_roomTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.6);
    m_roomTitle->setFont(title);
    QPalette colours = m_roomTitle->palette();
    colours.setColor(QPalette::WindowText, RoomTitleColor);
    m_roomTitle->setPalette(colours);
    m_roomTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Every room is built up front, hidden except room 0; fnShowSala switches between them.
    for (int room = 0; room < mdlTavoli::RoomCount; ++room) {
        // A room scrolls only when tables lie beyond what the window shows.
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("scrSala") + QString::number(room));
        scroll->setFrameShape(QFrame::NoFrame);
        // Not resizable, so the view keeps the size fitRoom gives it and the scroll area scrolls
        // over it.
        scroll->setWidgetResizable(false);
        auto *view = new RoomView(room, scroll);
        scroll->setWidget(view);
        m_scrolls[room] = scroll;
        m_rooms[room] = view;
        scroll->setVisible(room == 0);
        view->setVisible(room == 0);
        // While a target is being picked the press goes to fnChooseTarget and the selection stays
        // as it was.
        connect(view, &RoomView::iconPressed, this, [this](TableIcon *icon) {
            setFocus(Qt::MouseFocusReason);
            if (!fnChooseTarget(icon->tableId()))
                selectIcon(icon);
        });
        // Opens the properties only for the icon already selected and only while that button is
        // enabled.
        connect(view, &RoomView::iconDoubleClicked, this, [this](TableIcon *icon) {
            if (icon == m_selected &&
                m_buttons.value(QStringLiteral("Proprieta"))->isButtonEnabled())
                fnProprieta();
        });
        connect(view, &RoomView::iconDropped, this, [this](TableIcon *icon, const QPoint &at) {
            storePosition(icon, at);
            fitRoom(icon->room());
        });
        connect(view, &RoomView::iconDroppedOnTable, this, &frmSala::dropOnTable);
    }
}

void frmSala::layoutBar()
{
    // One row of buttons, wrapped onto a second one when the window is too narrow for it.
    const int right = width() - RoomMargin;
    // For a 1024-pixel window the buttons run from x 8 to at most 1016.
    int x = RoomLeft;
    int y = BarTop;
    for (const ButtonDef &def : buttonDefs()) {
        ImageButton *button = m_buttons.value(QString::fromLatin1(def.name));
        // Table buttons, then the ones of a seated party, then help.
        if (x > RoomLeft && (isButton(def.name, "Occupa") || isButton(def.name, "Aiuto")))
            x += GroupGap - ButtonGap;
        // The first button on a row is never wrapped, so even a window narrower than one button
        // places every button.
        if (x > RoomLeft && x + button->width() > right) {
            x = RoomLeft;
            y += button->height() + ButtonGap;
        }
        button->move(x, y);
        x += button->width() + ButtonGap;
    }
    // The title fills from just past the last button to the right margin, at width 0 when there is
    // no space left.
    const int titleLeft = x + GroupGap;
    m_roomTitle->setGeometry(titleLeft, y, qMax(0, right - titleLeft),
                             ImageButton::FaceSize.height());
    // With one row y stays 14 and the rooms start at 80; a second row of buttons h high moves them
    // to 80 + h + 4.
    m_roomsTop = y - BarTop + RoomTop;
}

void frmSala::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBar();
    layoutRooms();
}

void frmSala::layoutRooms()
{
    // An empty or negative area, as in a tiny window, leaves the scroll areas as they were.
    const QRect area(RoomLeft, m_roomsTop, width() - RoomLeft - RoomMargin,
                     height() - m_roomsTop - RoomMargin);
    if (area.width() <= 0 || area.height() <= 0)
        return; // too small: the rooms keep their size
    for (int room = 0; room < mdlTavoli::RoomCount; ++room) {
        m_scrolls[room]->setGeometry(area);
        fitRoom(room);
    }
}

void frmSala::fitRoom(int room)
{
    // The whole window area, or more where tables lie beyond it; a scroll bar needed one way
    // takes its room from the other, so that it does not call for a second one.
    QRect tables;
    // Starts from a null rectangle, whose right and bottom are -1, so a room without tables simply
    // takes the window's size.
    for (const TableIcon *icon : m_icons) {
        if (icon && icon->room() == room)
            tables |= icon->geometry().adjusted(0, 0, RoomMargin, RoomMargin);
    }
    const QSize window = m_scrolls[room]->maximumViewportSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrolls[room]);
    QSize size = window;
    // Tables reaching past the width need a horizontal bar, which takes the bar's height from the
    // view; likewise a vertical bar takes width.
    if (tables.right() >= window.width())
        size.rheight() -= bar;
    if (tables.bottom() >= window.height())
        size.rwidth() -= bar;
    // For example a 900-pixel-wide viewport with a table ending at x 1000 gives a view 1001 wide.
    m_rooms[room]->resize(qMax(size.width(), tables.right() + 1),
                          qMax(size.height(), tables.bottom() + 1));
}

void frmSala::fnInit(const QVariant &argument)
{
    // The left panel arrives as the argument; anything else is ignored and the screen works
    // without a panel.
    if (auto *panel = qobject_cast<frmLeft *>(argument.value<QObject *>()))
        fnSetPanel(panel);
    // The language comes before the graphics because the room pictures are looked up with
    // m_roomWord.
    applyLanguage();
    loadGraphics();
    mdlGraphic::fnSetPointers(this);
    fnLoadTavoli();
    fnRefreshButtons();
}

void frmSala::applyLanguage()
{
    const ScreenTexts texts(QStringLiteral("frmSala"));
    setWindowTitle(texts.title());
    m_roomWord = texts.text(QStringLiteral("Sala"));
    for (const ButtonDef &def : buttonDefs()) {
        m_buttons.value(QString::fromLatin1(def.name))
            ->setToolTip(mdlLanguage::fnButton(QString::fromLatin1(def.tipKey)));
    }
    // Room 0 is shown with the letter A, room 1 with B, and so on.
    m_roomTitle->setText(m_roomWord + QLatin1Char(' ') + QChar(u'A' + m_sala));
}

void frmSala::loadGraphics()
{
    mdlGraphic::fnLoadPicture(this, mdlGraphic::fnThemeFile(QStringLiteral("jpgChild.jpg")));
    for (int room = 0; room < mdlTavoli::RoomCount; ++room) {
        const QString file = mdlPreferences::fnRoomPicture(m_roomWord, room);
        // A missing file leaves the room without a background.
        m_rooms[room]->setBackgroundPicture(mdlAPI::fnFileExists(file) ? QPixmap(file) : QPixmap());
    }
    m_buttons.value(QStringLiteral("Aiuto"))->setButtonEnabled(true);
}

void frmSala::fnSetPanel(frmLeft *panel)
{
    m_panel = panel;
    if (panel)
        panel->fnSetSala(this);
}

void frmSala::fnShowSala(int room)
{
    // A room outside the valid range is ignored and the current room stays shown.
    if (room < 0 || room >= mdlTavoli::RoomCount)
        return;
    m_sala = room;
    for (int other = 0; other < mdlTavoli::RoomCount; ++other) {
        m_scrolls[other]->setVisible(other == room);
        m_rooms[other]->setVisible(other == room);
    }
    m_scrolls[room]->raise();
    m_roomTitle->setText(m_roomWord + QLatin1Char(' ') + QChar(u'A' + room));
    // The panel is told which room is now shown.
    if (m_panel)
        m_panel->fnCheckRoom(room);
}

// ---- Icons --------------------------------------------------------------------------------

QPixmap frmSala::picture(const QString &path)
{
    // Thirty-five pictures serve every table: each is read from disk once per loading.
    const auto found = m_pictures.constFind(path);
    // Misses are cached too, as null pixmaps, so a missing file is checked once per loading.
    if (found != m_pictures.cend())
        return *found;
    const QPixmap loaded = mdlAPI::fnFileExists(path) ? QPixmap(path) : QPixmap();
    m_pictures.insert(path, loaded);
    return loaded;
}

void frmSala::fnLoadTavoli()
{
    // Slots run from 1; slot 0 is never used, since index 0 means "none".
    for (int index = 1; index <= mdlTavoli::MaxTables; ++index)
        removeIcon(index);
    // Emptied so that pictures changed on disk are read again.
    m_pictures.clear();
    m_skipped = 0;
    // While set, fnAddTavolo counts tables that find no free slot instead of reporting each one,
    // and no room is fitted per icon.
    m_loading = true;
    mdlDatabase::fnOpenRecordSource(dcMain, QStringLiteral("tblTavoli"), QString());
    // Column positions are looked up once and then used for every row.
    const auto column = [this](const char *name) {
        return dcMain.fieldIndex(QString::fromLatin1(name));
    };
    const int sala = column("iSala"), numero = column("iNumero"), left = column("cxLeft"),
              top = column("cyTop"), tipo = column("sTipo"), situazione = column("IDSituazione"),
              id = column("IDTavolo");
    for (int row = 0; row < dcMain.recordCount(); ++row) {
        const QVariantList &record = dcMain.rowAt(row);
        // Each row passes its own id, so fnAddTavolo draws the table without writing a new record.
        fnAddTavolo(record.value(sala).toInt(), record.value(numero).toInt(),
                    record.value(left).toDouble(), record.value(top).toDouble(),
                    record.value(tipo).toString(), record.value(situazione).toInt(),
                    record.value(id).toLongLong());
    }
    m_loading = false;
    for (int room = 0; room < mdlTavoli::RoomCount; ++room)
        fitRoom(room);
    fnMarkUnprinted();
    // fnAddTavolo selects each icon it adds, so after loading the last table read is the selected
    // one.
    showPanelTable(selectedTable());
    // A single message covers all the tables left out.
    if (m_skipped > 0) {
        MessagePresenter::current().present(
            MessagePresenter::Icon::Information, MessagePresenter::Buttons::Ok, windowTitle(),
            ScreenTexts(QStringLiteral("frmSala")).text(QStringLiteral("Troppi Tavoli")));
    }
}

bool frmSala::fnAddTavolo(int room, int number, double left, double top, const QString &type,
                          int situation, qint64 idTavolo)
{
    // -1 means the room on screen, as fnNuovo passes.
    if (room == -1)
        room = m_sala;
    if (room < 0 || room >= mdlTavoli::RoomCount)
        return false;
    // 0 is returned when every slot from 1 to MaxTables holds an icon.
    const int index = fnGetNewTableIndex();
    if (index == 0) {
        // Every icon is in use: a new table would be a record nobody can see.
        if (m_loading) {
            ++m_skipped;
        } else {
            MessagePresenter::current().present(
                MessagePresenter::Icon::Information, MessagePresenter::Buttons::Ok,
                mdlLanguage::fnButton(QStringLiteral("Nuovo")),
                ScreenTexts(QStringLiteral("frmSala")).text(QStringLiteral("Troppi Tavoli")));
        }
        return false;
    }
    // Id 0 means a new table: its record is written first, and the icon is drawn only if that
    // succeeds.
    if (idTavolo == 0) {
        idTavolo = createTableRecord(room, number, left, top, type, situation);
        if (idTavolo == 0) {
            mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure());
            return false;
        }
    }

    RoomView *view = m_rooms[room];
    auto *icon = new TableIcon(index, room, view);
    icon->setTableId(idTavolo);
    // The number is a separate label on the view; it ignores the mouse, so presses on it reach the
    // icon.
    auto *label = new QLabel(view);
    label->setObjectName(QStringLiteral("lblTavolo") + QString::number(index));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    label->setFont(bold);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, NumberColor);
    label->setPalette(colours);
    icon->setNumberLabel(label);
    icon->setNumber(number);
    icon->setPicture(picture(mdlTavoli::fnTablePicture(type, situation)));
    icon->moveTo(
        QPoint(qRound(left / mdlTavoli::UnitsPerPixel), qRound(top / mdlTavoli::UnitsPerPixel)));
    view->watch(icon);
    m_icons[index] = icon;
    icon->show();
    label->show();
    // During bulk loading the rooms are fitted once at the end instead.
    if (!m_loading)
        fitRoom(room);
    // A table just added becomes the selected one.
    selectIcon(icon);
    return true;
}

qint64 frmSala::createTableRecord(int room, int number, double left, double top,
                                  const QString &type, int situation)
{
    qint64 id = 0;
    // The free id and the insert share one transaction; returning false reports the table as not
    // written.
    const bool written = mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        id = mdlDatabase::fnGetFreeID(QStringLiteral("tblTavoli"));
        if (id == 0)
            return false;
        QSqlQuery insert(mdlDatabase::fnMainDatabase());
        insert.prepare(QStringLiteral(
            "INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, IDSituazione, iCoperti, cxLeft, "
            "cyTop, sTipo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const QVariant &value :
             QVariantList{id, room, number, situation, mdlTavoli::DefaultSeats, left, top, type})
            insert.addBindValue(value);
        if (insert.exec()) {
            // Noting the change lets followChanges and other listeners draw the new table.
            ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), QStringLiteral("tblTavoli"), id);
            return true;
        }
        mdlDatabase::fnNoteFailure(insert.lastError(), QStringLiteral("INSERT INTO tblTavoli"));
        return false;
    });
    // A commit that fails leaves no table either.
    return written ? id : 0;
}

void frmSala::selectIcon(TableIcon *icon)
{
    // The old room drops its selection mark only when another icon is chosen.
    if (m_selected && m_selected != icon)
        m_rooms[m_selected->room()]->setSelectedIcon(nullptr);
    m_selected = icon;
    if (icon) {
        m_rooms[icon->room()]->setSelectedIcon(icon);
        icon->bringToFront();
    }
    // While loading, the panel and the buttons are left for fnLoadTavoli to update once.
    if (!m_loading) {
        showPanelTable(selectedTable());
        fnRefreshButtons();
    }
}

void frmSala::fnSelectFirstTable()
{
    TableIcon *first = nullptr;
    // The first icon by slot index in the room on screen, not the lowest table number.
    for (TableIcon *icon : m_icons) {
        if (icon && icon->room() == m_sala) {
            first = icon;
            break;
        }
    }
    selectIcon(first);
}

void frmSala::removeIcon(int index)
{
    TableIcon *icon = m_icons[index];
    if (!icon)
        return;
    if (m_selected == icon) {
        m_rooms[icon->room()]->setSelectedIcon(nullptr);
        m_selected = nullptr;
    }
    m_icons[index] = nullptr;
    // The number label is a separate child of the view, so it is deleted with its icon.
    delete icon->numberLabel();
    delete icon;
}

bool frmSala::fnRefreshTavolo(qint64 idTavolo)
{
    if (!mdlTavoli::fnOpenTable(dcMain, idTavolo))
        return false;
    const int number = dcMain.value(QStringLiteral("iNumero")).toInt();
    const int situation = dcMain.value(QStringLiteral("IDSituazione")).toInt();
    const QString type = dcMain.value(QStringLiteral("sTipo")).toString();
    // A table with no icon here still updates the panel and the buttons.
    if (TableIcon *icon = tableIcon(fnGetTableIndex(idTavolo))) {
        icon->setPicture(picture(mdlTavoli::fnTablePicture(type, situation)));
        icon->setNumber(number);
        fitRoom(icon->room());
        m_rooms[icon->room()]->updateAround(icon);
    }
    showPanelTable(idTavolo);
    fnRefreshButtons();
    return true;
}

int frmSala::fnGetTableIndex(qint64 idTavolo) const
{
    // Searches from the top slot down; 0 when no icon has that id, which tableIcon turns into
    // null.
    for (int index = mdlTavoli::MaxTables; index >= 1; --index) {
        if (m_icons[index] && m_icons[index]->tableId() == idTavolo)
            return index;
    }
    return 0;
}

int frmSala::fnGetNewTableIndex() const
{
    // Reuses the lowest free slot.
    for (int index = 1; index <= mdlTavoli::MaxTables; ++index) {
        if (!m_icons[index])
            return index;
    }
    return 0;
}

TableIcon *frmSala::tableIcon(int index) const
{
    // Index 0 and indices past MaxTables give null.
    return index >= 1 && index <= mdlTavoli::MaxTables ? m_icons[index] : nullptr;
}

QLabel *frmSala::tableLabel(int index) const
{
    TableIcon *icon = tableIcon(index);
    return icon ? icon->numberLabel() : nullptr;
}

int frmSala::selectedIndex() const
{
    return m_selected ? m_selected->index() : 0;
}

qint64 frmSala::selectedTable() const
{
    return m_selected ? m_selected->tableId() : 0;
}

int frmSala::tableCount() const
{
    return int(std::count_if(m_icons.cbegin(), m_icons.cend(),
                             [](const TableIcon *icon) { return icon != nullptr; }));
}

QString frmSala::fnTableToolTip(int index) const
{
    TableIcon *icon = tableIcon(index);
    return icon ? mdlTavoli::fnTableToolTip(icon->tableId()) : QString();
}

void frmSala::storePosition(TableIcon *icon, const QPoint &topLeft)
{
    QSqlQuery update(mdlDatabase::fnMainDatabase());
    update.prepare(QStringLiteral("UPDATE tblTavoli SET cxLeft = ?, cyTop = ? WHERE IDTavolo = ?"));
    // The inverse of the division used when drawing: pixels times UnitsPerPixel.
    update.addBindValue(double(topLeft.x() * mdlTavoli::UnitsPerPixel));
    update.addBindValue(double(topLeft.y() * mdlTavoli::UnitsPerPixel));
    update.addBindValue(icon->tableId());
    // Noting the change lets other listeners follow the new position.
    if (update.exec())
        ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), QStringLiteral("tblTavoli"),
                               icon->tableId());
    else
        mdlIDE::fnShowWriteFailure(
            mdlDatabase::fnNoteFailure(update.lastError(), QStringLiteral("UPDATE tblTavoli")));
}

void frmSala::showPanelTable(qint64 idTavolo)
{
    if (m_panel)
        m_panel->setTavolo(idTavolo);
}

// ---- Buttons ------------------------------------------------------------------------------

void frmSala::fnRefreshButtons()
{
    // True when an icon is selected.
    const bool selected = m_selected;
    const int number = selected ? m_selected->number() : 0;
    // What the user sees is what the buttons' moves expect to find when they write.
    m_seen = selected
                 ? mdlTavoli::fnReadState(m_selected->tableId()).value_or(mdlTavoli::TableState())
                 : mdlTavoli::TableState();
    const mdlTavoli::Situation s = mdlTavoli::fnSituationOf(m_seen.situation);
    const auto set = [this](const char *name, bool enabled) {
        m_buttons.value(QString::fromLatin1(name))->setButtonEnabled(enabled);
    };
    // Without a selection every table action is refused.
    const auto allows = [selected, s](mdlTavoli::TableAction action) {
        return selected && mdlTavoli::fnAllows(s, action);
    };
    using mdlTavoli::TableAction;
    set("Nuovo", true);
    set("Proprieta", selected);
    set("Elimina", selected);
    // The orders dialog and the fiscal documents screen come from later layers through their
    // hooks: until one is set, its button stays disabled rather than doing nothing. A table
    // without a number is neither seated nor reserved.
    const DiningHooks &hooks = DiningHooks::instance();
    set("Occupa", number != 0 && allows(TableAction::Seat));
    set("Prenota", number != 0 && allows(TableAction::Reserve));
    set("Ordinazioni", hooks.ordinazioni && allows(TableAction::Order));
    set("Conto", allows(TableAction::RequestBill));
    set("DocumentiFiscali", hooks.documentiFiscali && allows(TableAction::IssueBill));
    set("Libera", allows(TableAction::Free));
    set("Aiuto", true);
    // The panel's buttons follow the same state and selection.
    refreshPanelButtons(s, selected);
}

void frmSala::refreshPanelButtons(mdlTavoli::Situation situation, bool selected)
{
    if (!m_panel)
        return;
    using mdlTavoli::TableAction;
    const DiningHooks &hooks = DiningHooks::instance();
    const auto allows = [selected, situation](TableAction action) {
        return selected && mdlTavoli::fnAllows(situation, action);
    };
    const auto set = [this](const char *name, bool enabled) {
        if (ImageButton *button = m_panel->button(QString::fromLatin1(name)))
            button->setButtonEnabled(enabled);
    };
    set("Sposta", allows(TableAction::MoveAway));
    set("Unisci", allows(TableAction::JoinAway));
    set("Preconto", bool(hooks.preconto) &&
                        (allows(TableAction::RequestBill) || allows(TableAction::IssueBill)));
    set("Dividi", bool(hooks.dividiConto) && allows(TableAction::IssueBill));
}

void frmSala::runButton(const QString &name)
{
    // A name matching none of these does nothing.
    if (name == QLatin1String("Nuovo"))
        fnNuovo();
    else if (name == QLatin1String("Proprieta"))
        fnProprieta();
    else if (name == QLatin1String("Elimina"))
        fnElimina();
    else if (name == QLatin1String("Occupa"))
        fnOccupa();
    else if (name == QLatin1String("Prenota"))
        fnPrenota();
    else if (name == QLatin1String("Ordinazioni"))
        fnOrdinazioni();
    else if (name == QLatin1String("Conto"))
        fnConto();
    else if (name == QLatin1String("DocumentiFiscali"))
        fnDocumentiFiscali();
    else if (name == QLatin1String("Libera"))
        fnLibera();
    else if (name == QLatin1String("Aiuto"))
        fnAiuto();
}

bool frmSala::fnPressKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Ctrl+Shift with no Alt counts; Ctrl+Shift+L, for instance, runs "Libera".
    if ((modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) !=
        (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    for (const ButtonDef &def : buttonDefs()) {
        if (def.shortcut != key)
            continue;
        const QString name = QString::fromLatin1(def.name);
        // A disabled button's key is not handled and goes on to QWidget.
        if (!m_buttons.value(name)->isButtonEnabled())
            return false;
        runButton(name);
        return true;
    }
    return false;
}

void frmSala::keyPressEvent(QKeyEvent *event)
{
    // Escape while picking a target cancels the pick before any shortcut is looked at.
    if (m_picking && event->key() == Qt::Key_Escape) {
        fnCancelTransfer();
        event->accept();
        return;
    }
    if (fnPressKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmSala::confirm(const QString &buttonKey) const
{
    // Anything but Yes counts as No.
    return mdlLanguage::fnConfirm(QStringLiteral("Confermi"), mdlLanguage::fnButton(buttonKey)) ==
           mdlLanguage::Answer::Yes;
}

void frmSala::openTableDialog(const QString &screenName, const std::function<QWidget *()> &create)
{
    // Nothing opens without a selected table.
    const qint64 id = selectedTable();
    if (id == 0)
        return;
    QPointer<QWidget> screen =
        mdlIDE::fnShowForm(screenName, mdlIDE::ModeModal, [&](QWidget *) -> QWidget * {
            QWidget *built = create();
            // The creator may build a widget that is not a TableScreen; only a TableScreen
            // receives this screen and the table id.
            if (auto *table = dynamic_cast<TableScreen *>(built)) {
                table->setPrForm(this);
                table->setTavolo(id);
            }
            return built;
        });
    // A modal dialog is over once the opener returns.
    if (screen && qobject_cast<QDialog *>(screen) && screen->isHidden())
        screen->deleteLater();
}

void frmSala::fnNuovo()
{
    // Room -1 is the current room; number 0, position 0,0, type "A", situation 0 and id 0 write a
    // new record.
    fnAddTavolo(-1, 0, 0, 0, QStringLiteral("A"), 0, 0);
    // Also runs when no table was added, so the bar reflects the current selection.
    fnRefreshButtons();
}

void frmSala::fnProprieta()
{
    openTableDialog(QStringLiteral("frmTavolo"), [this] { return new frmTavolo(this); });
    fnRefreshButtons();
}

void frmSala::fnElimina()
{
    const qint64 id = selectedTable();
    // confirmFreeing shows the amount of unbilled orders before asking.
    if (id == 0 || !confirmFreeing(id, QStringLiteral("Elimina")))
        return;
    // The table's record and its orders are deleted in one transaction.
    const bool deleted = mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [id] {
        QSqlQuery remove(mdlDatabase::fnMainDatabase());
        remove.prepare(QStringLiteral("DELETE FROM tblTavoli WHERE IDTavolo = ?"));
        remove.addBindValue(id);
        ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), QStringLiteral("tblTavoli"), id);
        return remove.exec() && mdlTavoli::fnDeleteOrders(id);
    });
    if (!deleted) {
        mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure());
        return;
    }
    // The icon is removed only after the transaction reports success.
    removeIcon(selectedIndex());
    showPanelTable(0);
    fnRefreshButtons();
}

void frmSala::fnOccupa()
{
    openTableDialog(QStringLiteral("frmOccupa"), [this] { return new frmOccupa(this); });
    fnRefreshButtons();
}

void frmSala::fnPrenota()
{
    openTableDialog(QStringLiteral("frmPrenota"), [this] { return new frmPrenota(this); });
    fnRefreshButtons();
}

void frmSala::fnOrdinazioni()
{
    const mdlIDE::ScreenFactory factory = DiningHooks::instance().ordinazioni;
    if (!factory)
        return; // no orders dialog: the button is disabled
    // Another terminal editing the table's orders keeps them: nothing opens here meanwhile.
    const std::unique_ptr<TableHold> hold = mdlTavoli::fnHoldTable(selectedTable());
    if (!hold)
        return;
    openTableDialog(QStringLiteral("frmOrdinazioni"), [this, factory] { return factory(this); });
    fnRefreshButtons();
}

void frmSala::fnConto()
{
    const qint64 id = selectedTable();
    // Taken before the question, so the move checks against the state at the press even if m_seen
    // is refreshed meanwhile.
    const mdlTavoli::TableState seen = m_seen;
    if (id == 0 || !confirm(QStringLiteral("Conto")))
        return;
    mdlTavoli::fnMakeMove(id, mdlLanguage::fnButton(QStringLiteral("Conto")),
                          [&] { return mdlTavoli::fnRequestBill(id, seen); });
    // Moved or refused, the table is drawn as it is now.
    fnRefreshTavolo(id);
}

void frmSala::fnDocumentiFiscali()
{
    const qint64 id = selectedTable();
    const mdlIDE::ScreenFactory factory = DiningHooks::instance().documentiFiscali;
    if (id == 0 || !factory)
        return; // no fiscal documents screen: the button is disabled
    // A table another terminal holds opens nothing here; the screen holds it once it bills it
    // (a second hold of this terminal's own).
    const std::unique_ptr<TableHold> hold = mdlTavoli::fnHoldTable(id);
    if (!hold)
        return;
    const QString name = QStringLiteral("frmDocumentiFiscali");
    // The opener brings an open documents screen forward, or opens one.
    QWidget *screen = mdlIDE::fnShowForm(name, mdlIDE::ModeChild, factory);
    if (!screen)
        return; // the archive screen open before could not be closed
    // A documents screen busy with another operation is left alone and the user is told so.
    if (auto *editing = dynamic_cast<Screen *>(screen);
        editing && editing->hasOperation() && editing->operation() != 0) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Operazione in Corso")),
                                   mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")));
        return;
    }
    auto *bill = dynamic_cast<TableScreen *>(screen);
    if (!bill)
        return;
    mdlIDE::fnShowForm(name, mdlIDE::ModeChild, [screen](QWidget *) { return screen; });
    bill->setPrForm(this);
    bill->setTavolo(id);
    // The screen is given this floor plan and the table before fnConto starts the bill.
    bill->fnConto();
}

// Orders never billed are lost when the table is freed or deleted, whatever its situation: the
// question says how much, and only a Yes pressed on purpose goes on (Enter and Escape keep the
// table).
bool frmSala::confirmFreeing(qint64 idTavolo, const QString &buttonKey) const
{
    const Money unbilled = mdlTavoli::fnUnbilledTotal(idTavolo);
    // Without unbilled orders the plain question is asked.
    if (unbilled.isZero())
        return confirm(buttonKey);
    const ScreenTexts texts(QStringLiteral("frmSala"));
    // The question is read under "<button> Non Fatturato", for instance "Libera Non Fatturato",
    // followed by the unbilled amount.
    const QString question =
        texts.text(buttonKey + QStringLiteral(" Non Fatturato")) + QStringLiteral("\n\n") +
        texts.text(QStringLiteral("Importo Non Fatturato")) + QLatin1Char(' ') + unbilled.text();
    return MessagePresenter::current().present(
               MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::YesNoDefaultNo,
               mdlLanguage::fnButton(buttonKey), question) == MessagePresenter::ResultYes;
}

void frmSala::fnLibera()
{
    const qint64 id = selectedTable();
    if (id == 0)
        return;
    // Copied before the question, as in fnConto.
    const mdlTavoli::TableState seen = m_seen;
    if (!confirmFreeing(id, QStringLiteral("Libera")))
        return;
    mdlTavoli::fnMakeMove(id, mdlLanguage::fnButton(QStringLiteral("Libera")),
                          [&] { return mdlTavoli::fnFree(id, seen); });
    // The table is drawn again whether the move was made or refused.
    fnRefreshTavolo(id);
}

void frmSala::fnAiuto()
{
    mdlAPI::fnShellOpen(
        this, AppState::instance().languageFolder + QStringLiteral("HELP/sala.html"), QString());
}

// ---- Moving and joining tables, the pre-bill and the split bill ---------------------------

void frmSala::waitForTarget(Transfer kind)
{
    const qint64 id = selectedTable();
    if (id == 0)
        return;
    // From here the next icon press goes to fnChooseTarget; Escape cancels.
    m_picking = kind;
    m_pickFrom = id;
    // The room title shows the prompt until the pick ends.
    m_roomTitle->setText(
        ScreenTexts(QStringLiteral("frmSala")).text(QStringLiteral("Scegli Tavolo")));
    setFocus(Qt::OtherFocusReason);
}

void frmSala::fnSposta()
{
    waitForTarget(Transfer::Move);
}

void frmSala::fnUnisci()
{
    waitForTarget(Transfer::Join);
}

void frmSala::fnCancelTransfer()
{
    m_picking.reset();
    m_pickFrom = 0;
    fnShowSala(m_sala); // the room's title again
}

bool frmSala::fnChooseTarget(qint64 idTavolo)
{
    if (!m_picking)
        return false;
    const Transfer kind = *m_picking;
    const qint64 from = m_pickFrom;
    // Cancelled first, so the title returns and a press during fnTransfer's question picks
    // nothing.
    fnCancelTransfer();
    // Pressing the source table ends the pick without a transfer, and the press is still consumed.
    if (idTavolo != from)
        fnTransfer(kind, from, idTavolo);
    return true;
}

void frmSala::dropOnTable(TableIcon *icon, TableIcon *target, const QPoint &topLeft,
                          const QPoint &from)
{
    const std::optional<mdlTavoli::TableState> dragged = mdlTavoli::fnReadState(icon->tableId());
    const std::optional<mdlTavoli::TableState> onto = mdlTavoli::fnReadState(target->tableId());
    // Only a table with a seated party carries its party over.
    const bool party =
        dragged && mdlTavoli::fnIsOccupied(mdlTavoli::fnSituationOf(dragged->situation));
    // An empty table, or a target that cannot be read, is an ordinary drop: the new position is
    // stored.
    if (!party || !onto) {
        storePosition(icon, topLeft);
        fitRoom(icon->room());
        return;
    }
    // The table stays where it stood; its party goes over, or nowhere when the user says No.
    icon->moveTo(from);
    m_rooms[icon->room()]->update();
    const bool free = mdlTavoli::fnSituationOf(onto->situation) == mdlTavoli::Situation::Free;
    // A free target gets the party (move); any other target has it joined to its own (join).
    fnTransfer(free ? Transfer::Move : Transfer::Join, icon->tableId(), target->tableId());
}

bool frmSala::fnTransfer(Transfer kind, qint64 from, qint64 to)
{
    const bool move = kind == Transfer::Move;
    const QString title =
        mdlLanguage::fnButton(move ? QStringLiteral("Sposta") : QStringLiteral("Unisci"));
    TableIcon *fromIcon = tableIcon(fnGetTableIndex(from));
    TableIcon *toIcon = tableIcon(fnGetTableIndex(to));
    // Both icons are needed for the table numbers in the question.
    if (!fromIcon || !toIcon)
        return false;
    // What the user is asked about is what the transfer expects to find.
    const std::optional<mdlTavoli::TableState> seenFrom = mdlTavoli::fnReadState(from);
    const std::optional<mdlTavoli::TableState> seenTo = mdlTavoli::fnReadState(to);
    if (!seenFrom || !seenTo) {
        mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure(), title);
        return false;
    }
    const QString question =
        ScreenTexts(QStringLiteral("frmSala"))
            .text(move ? QStringLiteral("Conferma Spostamento") : QStringLiteral("Conferma Unione"))
            .arg(fromIcon->number())
            .arg(toIcon->number());
    if (MessagePresenter::current().present(MessagePresenter::Icon::Exclamation,
                                            MessagePresenter::Buttons::YesNo, title,
                                            question) != MessagePresenter::ResultYes)
        return false;
    const mdlTavoli::TransferResult result =
        mdlTavoli::fnTransfer(move ? mdlTavoli::TransferKind::Move : mdlTavoli::TransferKind::Join,
                              from, *seenFrom, to, *seenTo);
    // Both sides accepted yet nothing was written: the write failure is shown.
    if (!result.written && result.done()) {
        // The moves were right but the kitchen's notice could not be queued: nothing moved.
        mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure(), title);
        return false;
    }
    if (!result.written) {
        // The side that refused names the table it is about.
        const bool fromRefused = !result.from.done();
        mdlTavoli::fnShowMoveRefusal(fromRefused ? result.from : result.to, fromRefused ? from : to,
                                     title);
        return false;
    }
    // Both tables are drawn again and the target becomes the selection.
    fnRefreshTavolo(from);
    fnRefreshTavolo(to);
    selectIcon(toIcon);
    return true;
}

void frmSala::fnPreconto(Qt::KeyboardModifiers modifiers)
{
    const qint64 id = selectedTable();
    const DiningHooks::PreBillPrinter print = DiningHooks::instance().preconto;
    if (id == 0 || !print)
        return;
    const mdlTavoli::TableState seen = m_seen;
    // The pre-bill is the bill asked for: the table waits for it, the covers charged with it.
    if (mdlTavoli::fnAllows(mdlTavoli::fnSituationOf(seen.situation),
                            mdlTavoli::TableAction::RequestBill) &&
        !mdlTavoli::fnMakeMove(id, mdlLanguage::fnButton(QStringLiteral("Preconto")),
                               [&] { return mdlTavoli::fnRequestBill(id, seen); })) {
        fnRefreshTavolo(id);
        return;
    }
    fnRefreshTavolo(id);
    // Printed after the table is drawn again, with the modifiers passed to the hook.
    print(this, id, modifiers);
}

void frmSala::fnDividi()
{
    const mdlIDE::ScreenFactory factory = DiningHooks::instance().dividiConto;
    if (!factory)
        return;
    // Comes from the dividiConto hook; without one nothing opens.
    openTableDialog(QStringLiteral("frmDividiConto"), [this, factory] { return factory(this); });
    fnRefreshButtons();
}

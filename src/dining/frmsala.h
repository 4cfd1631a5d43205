#pragma once

#include "data/changenotifier.h"
#include "data/recordsource.h"
#include "mdltavoli.h"
#include "settings/screen.h"
#include "tablemoves.h"
#include "tablescreen.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class ImageButton;
class QLabel;
class QScrollArea;
class RoomView;
class TableIcon;
class frmLeft;

// The floor plan: four dining rooms, each with its tables as icons showing type, situation and
// number. From here tables are created, moved, edited and deleted, customers seated, tables
// reserved, orders entered, the bill asked for and made, and tables freed. It opens with the
// program and stays open until it ends.
class frmSala : public QWidget, public Screen, public TableHost
{
    Q_OBJECT
    Q_PROPERTY(int Sala READ sala WRITE setSala)
    Q_PROPERTY(int Operation READ operation WRITE setOperation)

public:
    // The buttons in bar order; each one's picture name, its "PULSANTI" tool tip key and the
    // letter that presses it with Ctrl+Shift (none for Aiuto).
    struct ButtonDef
    {
        const char *name;
        const char *tipKey;
        Qt::Key shortcut;
    };
    static const std::array<ButtonDef, 10> &buttonDefs();

    explicit frmSala(QWidget *parent = nullptr);

    // Marks the tables whose kitchen ticket waits after a failed attempt ("comanda non
    // stampata"), and unmarks the others.
    void fnMarkUnprinted();

    // Language texts, pictures, every table and the buttons. The argument may carry the table
    // panel (a frmLeft as QObject *) that shows the selected table.
    void fnInit(const QVariant &argument) override;
    bool hasOperation() const override { return true; }
    // The floor plan is never editing: Operation stays 0 whatever is written.
    void setOperation(int) {}

    // The panel that shows the selected table; it learns of this floor plan too.
    void fnSetPanel(frmLeft *panel);
    frmLeft *panel() const { return m_panel; }

    // Reads the room pictures again (after the room preferences changed them).
    void fnLoadGraphics() { loadGraphics(); }

    // Makes room 0..3 the visible one.
    void fnShowSala(int room);
    int sala() const { return m_sala; }
    void setSala(int room) { fnShowSala(room); }

    // Builds the icons of every table of tblTavoli, in store order; the last one is selected.
    void fnLoadTavoli();
    // Selects the first table, in store order, of the room on screen (none when the room has no
    // table), so that the table panel shows a table the user can see.
    void fnSelectFirstTable();
    // Creates the icon of one table and selects it; with idTavolo 0 it first creates the
    // table's record. left and top are in 1/1440 inch; room -1 is the current room. False, with
    // nothing created, when every icon index is in use or the record cannot be written.
    bool fnAddTavolo(int room, int number, double left, double top, const QString &type,
                     int situation, qint64 idTavolo);
    // Reads one table again and redraws its icon and number; false when the record is gone.
    bool fnRefreshTavolo(qint64 idTavolo) override;
    // The icon index of a table; 0 when no icon carries it.
    int fnGetTableIndex(qint64 idTavolo) const;
    // The lowest icon index in 1..500 not in use; 0 when all are.
    int fnGetNewTableIndex() const;

    // The buttons' actions, as the buttons and their keys run them.
    void fnNuovo();
    void fnProprieta();
    void fnElimina();
    void fnOccupa();
    void fnPrenota();
    void fnOrdinazioni();
    void fnConto();
    void fnDocumentiFiscali();
    void fnLibera();
    void fnAiuto();
    // The table panel's buttons: "Sposta" and "Unisci" wait for the user to click the table
    // the selected one goes to (Escape gives up); "Preconto" asks for the bill and prints the
    // pre-bill; "Dividi" opens the dialog that bills the table in parts.
    void fnSposta();
    void fnUnisci();
    void fnPreconto(Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void fnDividi();

    enum class Transfer { Move, Join };
    // After the user's Yes, moves the party of table `from` to the free table `to`, or joins it
    // to the table `to`; the kitchen hears of a move of orders it was told of. True when
    // written; a refusal is told to the user.
    bool fnTransfer(Transfer kind, qint64 from, qint64 to);
    // The move or the join that waits for its target table, if any.
    std::optional<Transfer> pendingTransfer() const { return m_picking; }
    // Gives the waiting move or join its target; false when none waits.
    bool fnChooseTarget(qint64 idTavolo);
    void fnCancelTransfer();

    // Presses the button of a Ctrl+Shift+letter key, when it is enabled; true when one ran.
    bool fnPressKey(int key, Qt::KeyboardModifiers modifiers);

    // What tests and the later screens look at.
    TableIcon *tableIcon(int index) const;
    QLabel *tableLabel(int index) const;
    int selectedIndex() const;
    qint64 selectedTable() const;
    RoomView *room(int room) const { return m_rooms.at(room); }
    ImageButton *button(const QString &name) const { return m_buttons.value(name); }
    int tableCount() const;
    // The tool tip of a table's icon.
    QString fnTableToolTip(int index) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLayout();
    void applyLanguage();
    void loadGraphics();
    void layoutBar();
    void layoutRooms();
    // Sizes a room to the window area, or larger to hold every table.
    void fitRoom(int room);
    void fnRefreshButtons();
    void runButton(const QString &name);

    QPixmap picture(const QString &path);
    qint64 createTableRecord(int room, int number, double left, double top, const QString &type,
                             int situation);
    void selectIcon(TableIcon *icon);
    void removeIcon(int index);
    void storePosition(TableIcon *icon, const QPoint &topLeft);
    void showPanelTable(qint64 idTavolo);
    bool confirm(const QString &buttonKey) const;
    // The question before the table's orders go: a harder one, naming the amount, when some
    // were never billed.
    bool confirmFreeing(qint64 idTavolo, const QString &buttonKey) const;
    // Runs a modal dialog on the selected table through the opener.
    void openTableDialog(const QString &screenName, const std::function<QWidget *()> &create);
    // A committed change to the tables, made here or elsewhere: the icons follow it and the
    // selection stays on the table the user chose.
    void followChanges(const ChangeList &changes);
    // Puts one table's icon as its record is now: moved, repainted, added or removed.
    void syncTable(qint64 idTavolo);
    void reloadKeepingSelection();
    // A table dragged onto another: a party in use goes there (moved to a free table, joined
    // to one in use); any other table is only placed there.
    void dropOnTable(TableIcon *icon, TableIcon *target, const QPoint &topLeft, const QPoint &from);
    void waitForTarget(Transfer kind);
    void refreshPanelButtons(mdlTavoli::Situation situation, bool selected);

    RecordSource dcMain;
    QPointer<frmLeft> m_panel;
    std::array<QScrollArea *, 4> m_scrolls{};
    std::array<RoomView *, 4> m_rooms{};
    std::array<TableIcon *, 501> m_icons{}; // index 0 is never a table
    QPointer<TableIcon> m_selected;
    mdlTavoli::TableState m_seen; // the selected table as its buttons were last set
    QHash<QString, ImageButton *> m_buttons;
    QLabel *m_roomTitle = nullptr;
    QString m_roomWord;
    QHash<QString, QPixmap> m_pictures; // table pictures by path, for one loading
    int m_sala = 0;
    int m_roomsTop = 80;
    bool m_loading = false;
    int m_skipped = 0;
    std::optional<Transfer> m_picking; // a move or a join waiting for its target table
    qint64 m_pickFrom = 0;
};

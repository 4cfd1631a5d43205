#pragma once

#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "printing/mdlprint.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class RecordEditor;

// What an archive screen is made of, declared once per screen; RecordEditor does the rest.
// Declarations use designated initializers so that a reader sees what each value means:
//   {.field = "sCognomeRS", .box = "txtCognomeRS", .labelKey = "CognomeRS",
//    .check = EditorField::Check::Required}

// One box of the screen, bound to a field of the record.
struct EditorField
{
    enum class Kind {
        Text,      // one line
        MultiLine, // notes
        Number,    // a count or a quantity, right-aligned
        Money,     // an amount, right-aligned
        Check,     // a yes/no field
        Date,      // dd/mm/yyyy, with its date picker button
        Lookup,    // a list that shows a text and stores the chosen record's key
        Picture,   // a picture file's path, shown as the picture
        Computed,  // worked out from the record, never typed
    };
    enum class Check { None, Required, NumberOrEmpty, DateOrEmpty };

    QString field = {};    // the table's field; empty for a computed value
    QString box = {};      // the widget's name ("txtDescrizione", "cmbTitolo", "chkEstero")
    QString labelKey = {}; // its label's key in the screen's language section
    Kind kind = Kind::Text;
    QString tag = {};  // the keystroke filter's kind; empty: the kind's own
    int maxLength = 0; // 0: the field's size in the schema
    bool centred = false;
    bool bold = false;
    Check check = Check::None;
    // Lookup: the records offered (a blank entry, key 0, comes first) and the fields each shows.
    RecordQuery lookup = {};
    QStringList lookupText = {};
    // A lookup that can hold every person or every item: a model with type-ahead that reads
    // only the rows it shows, instead of a list filled entry by entry.
    bool typeAhead = false;
    // Lookup over fixed texts instead of records: the chosen text itself is stored.
    QStringList entries = {};
    // A format rule beyond the kind's own (a non-empty text it refuses shows "Formato Dati").
    std::function<bool(const QString &text)> accepts = {};
    // A button beside the box that opens its text as an address, with this scheme put in front
    // unless the text names one ("mailto:", "http://"); enabled while idle and the box is full.
    QString linkPrefix = {};
    // A button beside the box that hands its text to this instead (dialling a number); enabled
    // and run like a link's button.
    std::function<void(RecordEditor &, const QString &text)> buttonRun = {};
    // A button beside the box that runs this while a record is edited (choosing a file).
    std::function<void(RecordEditor &)> editRun = {};
    // A new record starts with the value of the record shown when it began (a category).
    bool keptOnNew = false;
    // Bound and kept, but neither the box nor its label is shown.
    bool hidden = false;
    // Typed only in a new record; locked and grey while an existing one is modified (a stock
    // that afterwards changes only through movements).
    bool onlyNew = false;
    // Shown, never typed: a value that only the program writes (the waiter of a cash movement,
    // set by its document). A new record leaves it empty.
    bool shownOnly = false;
    // Computed: the value shown for the current record.
    std::function<QString(const RecordSource &)> compute = {};
    // Place: the row (-1: below the previous box) and the column pair (0 left, 1 right).
    int row = -1;
    int column = 0;
};

// The two boxes most screens are made of.
// A one-line text box named after its field ("sNome" gives "txtNome").
inline EditorField fnTextField(const QString &field, const QString &labelKey,
                               const QString &tag = {}, int maxLength = 0, int row = -1,
                               int column = 0)
{
    return {.field = field,
            .box = QStringLiteral("txt") + field.mid(1),
            .labelKey = labelKey,
            .tag = tag,
            .maxLength = maxLength,
            .row = row,
            .column = column};
}

// A lookup over a small table (titles, categories, classes, units, VAT rates) showing one of
// its fields, sorted as people read it; a new record keeps the entry of the record shown.
inline EditorField fnLookupField(const QString &field, const QString &box, const QString &labelKey,
                                 const QString &table, int row = -1, int column = 0,
                                 const QString &shown = QStringLiteral("sDescrizione"))
{
    return {.field = field,
            .box = box,
            .labelKey = labelKey,
            .kind = EditorField::Kind::Lookup,
            .lookup = {.table = table, .orderBy = mdlDatabase::fnOrderBy(table, {shown})},
            .lookupText = {shown},
            .keptOnNew = true,
            .row = row,
            .column = column};
}

// A search button beside a box, through the search dialog.
struct EditorSearch
{
    QString field = {};    // the field looked up
    QString labelKey = {}; // names it in the tooltip: "Cerca [label]"
    bool text = true;      // a text begins-with search; false: a whole number
};

// A button of the screen's own, after the shared bar, with its keys.
struct EditorAction
{
    enum class When { Always, Idle, IdleWithRecord, Editing };

    QString name = {}; // the button's name and its text's key in the screen's section
    QKeySequence shortcut = {};
    When when = When::IdleWithRecord;
    std::function<void(RecordEditor &)> run = {};
};

// Which of the shared buttons a screen offers.
struct EditorButtons
{
    bool adds = true;   // Nuovo and Elimina (false: one fixed record, modified only)
    bool edits = true;  // Modifica, Annulla, Salva (false: the screen only shows)
    bool moves = true;  // the four moves
    bool prints = true; // Stampa
    bool bar = true;    // false: no bar at all (a dialog with its own command buttons)
};

// A list above the grid that narrows the records shown to those of one entry (a category);
// its blank entry shows them all. Locked while a record is edited.
struct EditorFilter
{
    QString field = {}; // the field of the shown records compared with the entry's key
    QString box = {};
    QString labelKey = {};
    RecordQuery lookup = {};
    QStringList lookupText = {};
};

// The writes and checks that go with a save or a delete. The save's and the delete's own steps
// run inside the one transaction that writes the record: a failure of any step leaves nothing
// written. What follows runs after the commit.
struct EditorSteps
{
    // Checks after the declared ones; false stops the save (the check shows its own message).
    std::function<bool(RecordEditor &)> validate = {};
    // Child rows and side effects of a saved record, with its key.
    std::function<bool(RecordEditor &, qint64 key)> afterWrite = {};
    // The record and all that goes with it written by a service of the screen's model, in a
    // transaction of its own, instead of the record source's write and afterWrite: gives the
    // key written; 0 when the save was refused and the user already told why; below 0 when
    // the database failed (then explainRefusal, or the usual failure message).
    std::function<qint64(RecordEditor &)> write = {};
    // Why the record may not be deleted (a text for the user), or empty when it may.
    std::function<QString(qint64 key)> refuseDelete = {};
    // What goes with a deleted record: child rows, pointers cleared.
    std::function<bool(qint64 key)> beforeDelete = {};
    // After a save that wrote nothing: when a step above refused it for a reason of its own
    // (another terminal changed what it was based on), tells the user why, shows what is stored
    // now and returns true; false leaves the usual failure message.
    std::function<bool(RecordEditor &)> explainRefusal = {};
    // Refreshes of other screens, once the save or the delete is committed.
    std::function<void(RecordEditor &, qint64 key)> afterCommit = {};
};

struct EditorPrintout
{
    enum class Scope { EveryRecord, CurrentRecord };

    QString reportFile = {}; // in the REPORT folder
    QString printTable = {};
    QString prefix = {};
    QStringList slotFields = {}; // the fields written, in slot order, for each record
    std::function<bool(bool reset, const QVariantList &values)> writer = {};
    // Every record the screen shows (its selection), or the current one only.
    Scope scope = Scope::EveryRecord;
    // The current record's values as the screen shows them, instead of slotFields (texts of
    // lookups rather than their keys).
    std::function<QVariantList(const RecordEditor &)> currentValues = {};
    // What the print header carries besides the company: a title, the period and the totals
    // of the selection.
    std::function<mdlPrint::PrintHeader(const RecordEditor &)> header = {};
    // A record printed with its lines (a set menu with its items, a document with its rows):
    // the writer stores the record into the print table documentTable, known on every page
    // under documentPrefix, and `lines` stores the record's lines into printTable.
    QString documentTable = {};
    QString documentPrefix = {};
    std::function<bool(const RecordEditor &, qint64 key)> lines = {};
    // The report reads the lines' fields one by one instead of as a list.
    bool linesAsFields = false;
    // The report file chosen by the record printed (a document's type), instead of reportFile.
    std::function<QString(const RecordEditor &)> reportFileOf = {};
    // Asked before a print (not before the designer): false leaves the print undone. It asks the
    // user itself when something is amiss with the record printed.
    std::function<bool(const RecordEditor &)> proceed = {};
};

struct EditorDefinition
{
    QString screenName = {}; // also the language section
    QString table = {};
    QString keyField = {};
    QString icon = {};     // of the icon folder
    QString helpPage = {}; // of the help folder; empty: Aiuto opens nothing
    QList<EditorField> fields = {};
    QStringList gridFields = {}; // with the key, in column order; empty: no grid
    int gridStretchColumn = 1;   // the column that takes the room left
    // A long card scrolls above the grid and shares the height with it, so that the grid keeps
    // its rows on a small screen. Screens that add their own boxes into the card's layout
    // leave it off.
    bool cardScrolls = false;
    EditorPrintout printout = {};
    // The records shown; an empty table: every record of the screen's table, by key.
    RecordQuery query = {};
    EditorButtons buttons = {};
    QList<EditorSearch> searches = {}; // beyond the key's own search
    EditorFilter filter = {};          // none when its box is empty
    QList<EditorAction> actions = {};
    EditorSteps steps = {};
};

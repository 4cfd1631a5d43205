/*
 * Defines the set-menu editor on top of RecordEditor. The menu's own fields come from tblMenu, and
 * its rows, held in tblVociAssociate, sit in an ItemLineModel shown by a RowListPanel. Rows change
 * only while a record is being added or edited, through the row dialog (frmRiga) or Remove. Each
 * change rewrites the computed price as the sum of the row totals. On save, the afterWrite step
 * fnWriteRows deletes the menu's stored rows and inserts the shown ones. Delete removes the rows
 * before the record, and cancelling or moving to another record reloads the rows from the
 * database.
 */
#include "frmmenu.h"

#include "data/mdldatabase.h"
#include "editors/rowlistpanel.h"
#include "frmriga.h"
#include "itemlinemodel.h"
#include "printing/mdlprint.h"
#include "settings/imagebutton.h"
#include "settings/mdllanguage.h"
#include "settings/money.h"
#include "settings/quantity.h"
#include "settings/screentexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The table that row keys come from in fnWriteRows, and that deleteRows and the row queries use.
const QString Menus = QStringLiteral("tblMenu");
const QString Rows = QStringLiteral("tblVociAssociate");
const QString Section = frmMenu::ScreenName;

// The rows' columns: language key and width in pixels (0 hides it).
const QList<RowListPanel::Column> RowColumns = {
    {"", 0, false},
    {"Codice Interno", 90, false},
    {"Descrizione", 260, false},
    {"Prezzo Unitario", 80, true},
    {"Quantita", 60, true},
    {"Totale Riga", 90, true},
    {"Codice a Barre", 0, false},
    {"Unita di Misura", 0, false},
    {"Aliquota IVA", 0, false},
};

// Builds an editable text field whose box name is "txt" plus the field name without its first
// letter, so "sCodiceInterno" gets the box "txtCodiceInterno".
EditorField text(const QString &field, const QString &labelKey, const QString &tag, int width,
                 int row)
{
    return {.field = field,
            .box = QStringLiteral("txt") + field.mid(1),
            .labelKey = labelKey,
            .tag = tag,
            .maxLength = width,
            .row = row};
}

// Rows 1 to 5 form the left column of boxes; the notes sit at row 1 of column 1, beside them.
QList<EditorField> fields()
{
    QList<EditorField> list;
    list << text(QStringLiteral("sCodiceInterno"), QStringLiteral("Codice Interno"),
                 QStringLiteral("Serial"), 10, 1);
    list << text(QStringLiteral("sCodiceABarre"), QStringLiteral("Codice a Barre"),
                 QStringLiteral("Integer"), 13, 2);
    EditorField description = text(QStringLiteral("sDescrizione"), QStringLiteral("Descrizione"),
                                   QStringLiteral("Standard"), 30, 3);
    description.bold = true;
    description.check = EditorField::Check::Required;
    list << description;
    // Never typed: the sum of the rows, written into the record as the rows change.
    list << EditorField{
        .box = QStringLiteral("txtPrezzo"),
        .labelKey = QStringLiteral("Prezzo"),
        .kind = EditorField::Kind::Computed,
        .compute =
            [](const RecordSource &menu) {
                // The box stays empty only when there is no current record and nothing is being
                // edited. Otherwise it shows the stored dPrezzo, which showPrice keeps in step
                // with the rows while editing.
                return menu.hasCurrent() || menu.editMode() != EditState::Idle
                           ? Money::fromStored(menu.value(QStringLiteral("dPrezzo"))).text()
                           : QString();
            },
        .row = 4};
    // The stored price itself, kept with the record and named in the list of set menus. Its
    // label key differs from the shown box's (one label per key); the text is the same.
    list << EditorField{.field = QStringLiteral("dPrezzo"),
                        .box = QStringLiteral("txtPrezzoMenu"),
                        .labelKey = QStringLiteral("Prezzo Unitario"),
                        .kind = EditorField::Kind::Money,
                        .hidden = true,
                        .row = 5};
    list << EditorField{.field = QStringLiteral("sNote"),
                        .box = QStringLiteral("txtNote"),
                        .labelKey = QStringLiteral("Note"),
                        .kind = EditorField::Kind::MultiLine,
                        .tag = QStringLiteral("Standard"),
                        .maxLength = 255,
                        .row = 1,
                        .column = 1};
    return list;
}

// The printout header carries the price as number 0, and the description and notes as texts 0 and
// 1, all taken from the current record.
mdlPrint::PrintHeader printHeader(const RecordEditor &editor)
{
    const RecordSource &menu = *editor.dcMain();
    mdlPrint::PrintHeader header;
    header.numbers[0] = Money::fromStored(menu.value(QStringLiteral("dPrezzo"))).toStored();
    header.texts[0] = menu.value(QStringLiteral("sDescrizione")).toString();
    header.texts[1] = menu.value(QStringLiteral("sNote")).toString();
    return header;
}

// The saved rows of the set menu as the lines of the printout, in list order. A row whose unit
// or VAT rate is gone prints an empty unit and a rate of 0.
bool printRows(const RecordEditor &, qint64 menu)
{
    QSqlQuery rows(mdlDatabase::fnMainDatabase());
    rows.prepare(QStringLiteral("SELECT IDVoceDiMenu, sCodiceInterno, sCodiceABarre, "
                                "sDescrizione, IDUnitaDiMisura, IDAliquotaIVA, dPrezzo, "
                                "dQuantita, dTotale FROM tblVociAssociate WHERE IDMenu = ? "
                                "ORDER BY IDVoceAssociata"));
    rows.addBindValue(menu);
    if (!rows.exec())
        return false;
    // Tells fnStoreVoce which row is the first one stored; it also records afterwards whether any
    // row was found.
    bool first = true;
    while (rows.next()) {
        const mdlPrint::DocumentLine line{.itemId = rows.value(0).toLongLong(),
                                          .internalCode = rows.value(1).toString(),
                                          .barcode = rows.value(2).toString(),
                                          .description = rows.value(3).toString(),
                                          .unitId = rows.value(4).toLongLong(),
                                          .vatId = rows.value(5).toLongLong(),
                                          .price = Money::fromStored(rows.value(6)).toStored(),
                                          .quantity = rows.value(7).toDouble(),
                                          .total = Money::fromStored(rows.value(8)).toStored()};
        if (!mdlPrint::fnStoreVoce(first, mdlPrint::fnDocumentLineSlots(line)))
            return false;
        first = false;
    }
    // No rows: the list is emptied, nothing more printed.
    return !first || mdlPrint::fnEmptyVoci();
}

// Shared by the delete step and by fnWriteRows, so every row of a menu goes whenever the menu is
// deleted or saved again. A menu with no rows still succeeds.
bool deleteRows(qint64 menu)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("DELETE FROM tblVociAssociate WHERE IDMenu = ?"));
    query.addBindValue(menu);
    return query.exec();
}

} // namespace

// The printout's writer returns true without storing anything, because the printed lines come from
// printRows on the saved rows, not from the screen.
EditorDefinition frmMenu::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = Section;
    definition.table = Menus;
    definition.keyField = QStringLiteral("IDMenu");
    definition.icon = QStringLiteral("gifMenu.gif");
    definition.helpPage = QStringLiteral("menu.html");
    definition.fields = fields();
    definition.gridFields = {QStringLiteral("IDMenu"), QStringLiteral("sCodiceInterno"),
                             QStringLiteral("sDescrizione"), QStringLiteral("dPrezzo")};
    definition.gridStretchColumn = 2;
    definition.printout = {.reportFile = QStringLiteral("menu.lst"),
                           .printTable = QStringLiteral("tblVociDiMenu"),
                           .prefix = QStringLiteral("VOC"),
                           .writer = [](bool, const QVariantList &) { return true; },
                           .scope = EditorPrintout::Scope::CurrentRecord,
                           .header = printHeader,
                           .lines = printRows};
    definition.searches = {
        {.field = QStringLiteral("sDescrizione"), .labelKey = QStringLiteral("Descrizione")}};
    // The rows are written after the record, with the saved record's key, so a new menu's rows get
    // the key it was just given.
    definition.steps.afterWrite = [](RecordEditor &editor, qint64 key) {
        return static_cast<frmMenu &>(editor).fnWriteRows(key);
    };
    definition.steps.beforeDelete = deleteRows;
    return definition;
}

// The definition is built before buildRowList, which is why fnRefreshButtons must tolerate m_rows
// being null.
frmMenu::frmMenu(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{
    buildRowList();
    // A new current record shows its rows; an edit keeps the rows being composed.
    connect(dcMain(), &RecordSource::currentChanged, this, [this] {
        // While adding or editing, the list holds rows not yet saved, and reloading from the
        // database would discard them.
        if (Operation() == EditState::Idle)
            fnListItems(dcMain()->hasCurrent()
                            ? dcMain()->value(QStringLiteral("IDMenu")).toLongLong()
                            : 0);
    });
}

namespace {

// The columns of the rows' list, in the order of frmMenu::Column.
QList<ItemLineModel::Field> rowFields()
{
    using Field = ItemLineModel::Field;
    // Must match frmMenu::Column position by position, since the panel's column settings and
    // DescriptionColumn index the same order.
    return {Field::Item,  Field::InternalCode, Field::Description, Field::Price, Field::Quantity,
            Field::Total, Field::Barcode,      Field::Unit,        Field::Vat};
}

} // namespace

// The panel's three signals map to the row dialog for a new row, the dialog for the selected row,
// and removal. Each handler does nothing while idle.
void frmMenu::buildRowList()
{
    m_rows = new ItemLineModel(rowFields(), this);
    m_panel = new RowListPanel(this, QStringLiteral("SubVoci"), RowColumns, m_rows);
    connect(m_panel, &RowListPanel::inserisci, this, &frmMenu::fnInserisci);
    connect(m_panel, &RowListPanel::proprieta, this, &frmMenu::fnProprieta);
    connect(m_panel, &RowListPanel::rimuovi, this, &frmMenu::fnRimuovi);
    // Below the record's boxes, above the separator and the list of set menus.
    m_panel->insertInto(static_cast<QVBoxLayout *>(layout()), 3);
}

// After the base initialisation, the column texts are applied and the current menu's rows are
// loaded; with no current record, key 0 empties the list.
void frmMenu::fnInit(const QVariant &argument)
{
    RecordEditor::fnInit(argument);
    m_panel->applyTexts(ScreenTexts(Section), QStringLiteral("Sub Voci"), DescriptionColumn);
    fnListItems(dcMain()->hasCurrent() ? dcMain()->value(QStringLiteral("IDMenu")).toLongLong()
                                       : 0);
    fnRefreshButtons();
}

QTreeView *frmMenu::lvwMain() const
{
    return m_panel->list();
}

// The list is always cleared first, so key 0 or a failed query leaves it empty. Rows keep their
// table order, the same order printRows uses.
void frmMenu::fnListItems(qint64 menu)
{
    QList<ItemLine> lines;
    QSqlQuery rows(mdlDatabase::fnMainDatabase());
    rows.prepare(QStringLiteral("SELECT IDVoceAssociata, IDVoceDiMenu, sCodiceInterno, "
                                "sDescrizione, dPrezzo, dQuantita, dTotale, sCodiceABarre, "
                                "IDUnitaDiMisura, IDAliquotaIVA FROM tblVociAssociate "
                                "WHERE IDMenu = ? ORDER BY IDVoceAssociata"));
    rows.addBindValue(menu);
    m_rows->clear();
    if (menu != 0 && rows.exec()) {
        while (rows.next()) {
            const qint64 item = rows.value(1).toLongLong();
            m_rows->append({.key = m_rows->makeKey(QStringLiteral("VOC"), QStringLiteral("01"),
                                                   item, rows.value(0).toLongLong()),
                            .item = item,
                            .internalCode = rows.value(2).toString(),
                            .barcode = rows.value(7).toString(),
                            .description = rows.value(3).toString(),
                            .price = Money::fromStored(rows.value(4)),
                            .quantity = Quantity::fromStored(rows.value(5)),
                            .total = Money::fromStored(rows.value(6)),
                            .unit = rows.value(8).toLongLong(),
                            .vat = rows.value(9).toLongLong()});
        }
    }
    fnRefreshButtons();
}

// Called back by the row dialog through RowReceiver. A line that place() rejects leaves the list
// and the price as they were, and returns false.
bool frmMenu::fnAddItem(const ItemLine &line)
{
    // The set menu's price, the sum of its rows, must stay an amount the program holds.
    const std::optional<int> row = m_rows->place(line, QStringLiteral("ITM"), QStringLiteral("01"));
    if (!row)
        return false;
    m_panel->setCurrentRow(*row);
    showPrice();
    fnRefreshButtons();
    return true;
}

Money frmMenu::fnSumOfRows() const
{
    return m_rows->sumOfTotals();
}

// The record's dPrezzo is written only while editing, so browsing never marks a stored menu as
// changed. The shown box always gets the sum.
void frmMenu::showPrice()
{
    const Money sum = fnSumOfRows();
    if (Operation() != EditState::Idle)
        fnSetValue(QStringLiteral("dPrezzo"), sum.toStored());
    if (auto *price = qobject_cast<QLineEdit *>(box(QStringLiteral("txtPrezzo"))))
        price->setText(sum.text());
}

// Rows can only be added while a record is being added or edited.
void frmMenu::fnInserisci()
{
    if (Operation() == EditState::Idle)
        return;
    frmRiga::fnOpen(this, this);
}

void frmMenu::fnProprieta()
{
    // No selection (row -1) or an idle editor does nothing.
    const int row = m_panel->currentRow();
    if (Operation() == EditState::Idle || row < 0)
        return;
    frmRiga::fnOpen(this, this, m_rows->line(row));
}

void frmMenu::fnRimuovi()
{
    const int row = m_panel->currentRow();
    if (Operation() == EditState::Idle || row < 0)
        return;
    m_rows->remove(row);
    showPrice();
    fnRefreshButtons();
}

// The base call may not enter Adding, for instance when it is refused. The rows are cleared only
// when it does, so a new menu starts with no rows and a price of 0.
void frmMenu::onNuovo()
{
    RecordEditor::onNuovo();
    if (Operation() == EditState::Adding) {
        m_rows->clear();
        showPrice();
        fnRefreshButtons();
    }
}

// Once the edit is dropped, the rows shown are the current menu's stored ones again, not the ones
// being composed.
void frmMenu::onAnnulla()
{
    RecordEditor::onAnnulla();
    if (Operation() == EditState::Idle)
        fnListItems(dcMain()->hasCurrent() ? dcMain()->value(QStringLiteral("IDMenu")).toLongLong()
                                           : 0);
}

// Old rows are deleted first, then the shown rows get fresh keys and are inserted in list order.
// The save's transaction keeps both steps together. Fewer keys than rows fails the save before
// anything is inserted.
bool frmMenu::fnWriteRows(qint64 menu) const
{
    if (!deleteRows(menu))
        return false;
    const int count = m_rows->size();
    if (count == 0)
        return true;
    const QList<qint64> keys = mdlDatabase::fnGetFreeIDs(Rows, count);
    if (keys.size() != count)
        return false;
    QSqlQuery insert(mdlDatabase::fnMainDatabase());
    insert.prepare(QStringLiteral(
        "INSERT INTO tblVociAssociate (IDVoceAssociata, IDVoceDiMenu, IDMenu, sCodiceInterno, "
        "sDescrizione, dPrezzo, dQuantita, dTotale, sCodiceABarre, IDUnitaDiMisura, "
        "IDAliquotaIVA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Values are bound positionally, in the order of the INSERT's column list, so the two must
    // change together.
    for (int i = 0; i < count; ++i) {
        const ItemLine &line = m_rows->line(i);
        insert.addBindValue(keys.at(i));
        insert.addBindValue(line.item);
        insert.addBindValue(menu);
        insert.addBindValue(line.internalCode);
        insert.addBindValue(line.description);
        insert.addBindValue(line.price.toStored());
        insert.addBindValue(line.quantity.toStored());
        insert.addBindValue(line.total.toStored());
        insert.addBindValue(line.barcode);
        insert.addBindValue(line.unit);
        insert.addBindValue(line.vat);
        if (!insert.exec())
            return false;
    }
    return true;
}

// The base buttons are refreshed first; then the row buttons are enabled only while adding or
// editing.
void frmMenu::fnRefreshButtons()
{
    RecordEditor::fnRefreshButtons();
    if (!m_rows)
        return; // called while the framework builds the screen
    const bool editing = Operation() != EditState::Idle;
    m_panel->setButtonsEnabled(editing);
}

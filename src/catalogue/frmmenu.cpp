#include "frmmenu.h"

#include "data/mdldatabase.h"
#include "editors/rowlistpanel.h"
#include "frmriga.h"
#include "printing/mdlprint.h"
#include "settings/imagebutton.h"
#include "settings/mdllanguage.h"
#include "settings/mdllistview.h"
#include "settings/money.h"
#include "settings/quantity.h"
#include "settings/screentexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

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

bool deleteRows(qint64 menu)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("DELETE FROM tblVociAssociate WHERE IDMenu = ?"));
    query.addBindValue(menu);
    return query.exec();
}

} // namespace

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
    definition.steps.afterWrite = [](RecordEditor &editor, qint64 key) {
        return static_cast<frmMenu &>(editor).fnWriteRows(key);
    };
    definition.steps.beforeDelete = deleteRows;
    return definition;
}

frmMenu::frmMenu(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{
    buildRowList();
    // A new current record shows its rows; an edit keeps the rows being composed.
    connect(dcMain(), &RecordSource::currentChanged, this, [this] {
        if (Operation() == EditState::Idle)
            fnListItems(dcMain()->hasCurrent()
                            ? dcMain()->value(QStringLiteral("IDMenu")).toLongLong()
                            : 0);
    });
}

void frmMenu::buildRowList()
{
    m_panel = new RowListPanel(this, QStringLiteral("SubVoci"), RowColumns);
    m_rows = m_panel->list();
    connect(m_panel, &RowListPanel::inserisci, this, &frmMenu::fnInserisci);
    connect(m_panel, &RowListPanel::proprieta, this, &frmMenu::fnProprieta);
    connect(m_panel, &RowListPanel::rimuovi, this, &frmMenu::fnRimuovi);
    // Below the record's boxes, above the separator and the list of set menus.
    m_panel->insertInto(static_cast<QVBoxLayout *>(layout()), 3);
}

void frmMenu::fnInit(const QVariant &argument)
{
    RecordEditor::fnInit(argument);
    m_panel->applyTexts(ScreenTexts(Section), QStringLiteral("Sub Voci"), DescriptionColumn);
    fnListItems(dcMain()->hasCurrent() ? dcMain()->value(QStringLiteral("IDMenu")).toLongLong()
                                       : 0);
    fnRefreshButtons();
}

void frmMenu::fnListItems(qint64 menu)
{
    m_rows->clear();
    QSqlQuery rows(mdlDatabase::fnMainDatabase());
    rows.prepare(QStringLiteral("SELECT IDVoceAssociata, IDVoceDiMenu, sCodiceInterno, "
                                "sDescrizione, dPrezzo, dQuantita, dTotale, sCodiceABarre, "
                                "IDUnitaDiMisura, IDAliquotaIVA FROM tblVociAssociate "
                                "WHERE IDMenu = ? ORDER BY IDVoceAssociata"));
    rows.addBindValue(menu);
    if (menu != 0 && rows.exec()) {
        while (rows.next()) {
            const qint64 item = rows.value(1).toLongLong();
            auto *line = new QTreeWidgetItem(m_rows);
            mdlListView::fnSetItemKey(line, mdlListView::fnMakeItemKey(
                                                m_rows, QStringLiteral("VOC"), QStringLiteral("01"),
                                                item, rows.value(0).toLongLong()));
            line->setText(ItemColumn, QString::number(item));
            line->setText(InternalCodeColumn, rows.value(2).toString());
            line->setText(DescriptionColumn, rows.value(3).toString());
            line->setText(PriceColumn, Money::fromStored(rows.value(4)).text());
            RowListPanel::fnSetQuantity(line, QuantityColumn, Quantity::fromStored(rows.value(5)));
            line->setText(TotalColumn, Money::fromStored(rows.value(6)).text());
            line->setText(BarcodeColumn, rows.value(7).toString());
            line->setText(UnitColumn, QString::number(rows.value(8).toLongLong()));
            line->setText(VatColumn, QString::number(rows.value(9).toLongLong()));
            for (int c : {PriceColumn, QuantityColumn, TotalColumn})
                line->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    fnRefreshButtons();
}

bool frmMenu::fnAddItem(const QVariantList &row)
{
    const auto slot = [&row](int index) {
        return index < row.size() ? row.at(index).toString() : QString();
    };
    QTreeWidgetItem *edited = nullptr;
    if (!slot(frmRiga::Key).isEmpty()) {
        edited = mdlListView::fnFindItem(m_rows, slot(frmRiga::Key));
        if (!edited)
            return false;
    }
    const Quantity quantity = Quantity::fromStored(row.value(frmRiga::Quantity));
    const Money price = Money::fromStored(row.value(frmRiga::Price));
    // The set menu's price, the sum of its rows, must stay an amount the program holds.
    const std::optional<Money> total =
        RowListPanel::fnTotalThatFits(m_rows, TotalColumn, edited, price, quantity);
    if (!total)
        return false;
    QTreeWidgetItem *line = edited;
    if (!line) {
        line = new QTreeWidgetItem(m_rows);
        mdlListView::fnSetItemKey(
            line, mdlListView::fnMakeItemKey(m_rows, QStringLiteral("ITM"), QStringLiteral("01"),
                                             slot(frmRiga::Item).toLongLong(), 0));
    }
    line->setText(ItemColumn, QString::number(slot(frmRiga::Item).toLongLong()));
    line->setText(InternalCodeColumn, slot(frmRiga::InternalCode));
    line->setText(DescriptionColumn, slot(frmRiga::Description));
    line->setText(PriceColumn, price.text());
    RowListPanel::fnSetQuantity(line, QuantityColumn, quantity);
    // The total is worked out again here, to the cent, whatever text the row carried.
    line->setText(TotalColumn, total->text());
    line->setText(BarcodeColumn, slot(frmRiga::Barcode));
    line->setText(UnitColumn, QString::number(slot(frmRiga::Unit).toLongLong()));
    line->setText(VatColumn, QString::number(slot(frmRiga::Vat).toLongLong()));
    for (int c : {PriceColumn, QuantityColumn, TotalColumn})
        line->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m_rows->setCurrentItem(line);
    showPrice();
    fnRefreshButtons();
    return true;
}

Money frmMenu::fnSumOfRows() const
{
    Money sum;
    for (int i = 0; i < m_rows->topLevelItemCount(); ++i)
        sum += Money::fromText(m_rows->topLevelItem(i)->text(TotalColumn)).value_or(Money());
    return sum;
}

void frmMenu::showPrice()
{
    const Money sum = fnSumOfRows();
    if (Operation() != EditState::Idle)
        fnSetValue(QStringLiteral("dPrezzo"), sum.toStored());
    if (auto *price = qobject_cast<QLineEdit *>(box(QStringLiteral("txtPrezzo"))))
        price->setText(sum.text());
}

void frmMenu::fnInserisci()
{
    if (Operation() == EditState::Idle)
        return;
    frmRiga::fnOpen(this, this, frmRiga::fnNewRow(frmRiga::Vat));
}

void frmMenu::fnProprieta()
{
    QTreeWidgetItem *line = m_rows->currentItem();
    if (Operation() == EditState::Idle || !line)
        return;
    frmRiga::fnOpen(this, this,
                    {mdlListView::fnItemKey(line), line->text(ItemColumn),
                     line->text(InternalCodeColumn), line->text(BarcodeColumn),
                     line->text(DescriptionColumn), line->text(PriceColumn),
                     RowListPanel::fnQuantity(line, QuantityColumn).toVariant(),
                     line->text(UnitColumn), line->text(TotalColumn), line->text(VatColumn)});
}

void frmMenu::fnRimuovi()
{
    QTreeWidgetItem *line = m_rows->currentItem();
    if (Operation() == EditState::Idle || !line)
        return;
    delete line;
    showPrice();
    fnRefreshButtons();
}

void frmMenu::onNuovo()
{
    RecordEditor::onNuovo();
    if (Operation() == EditState::Adding) {
        m_rows->clear();
        showPrice();
        fnRefreshButtons();
    }
}

void frmMenu::onAnnulla()
{
    RecordEditor::onAnnulla();
    if (Operation() == EditState::Idle)
        fnListItems(dcMain()->hasCurrent() ? dcMain()->value(QStringLiteral("IDMenu")).toLongLong()
                                           : 0);
}

bool frmMenu::fnWriteRows(qint64 menu) const
{
    if (!deleteRows(menu))
        return false;
    const int count = m_rows->topLevelItemCount();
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
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem *line = m_rows->topLevelItem(i);
        const auto amount = [line](int column) {
            return Money::fromText(line->text(column)).value_or(Money()).toStored();
        };
        // An empty unit or VAT rate is stored as 0, the "none" of every key.
        insert.addBindValue(keys.at(i));
        insert.addBindValue(line->text(ItemColumn).toLongLong());
        insert.addBindValue(menu);
        insert.addBindValue(line->text(InternalCodeColumn));
        insert.addBindValue(line->text(DescriptionColumn));
        insert.addBindValue(amount(PriceColumn));
        insert.addBindValue(RowListPanel::fnQuantity(line, QuantityColumn).toStored());
        insert.addBindValue(amount(TotalColumn));
        insert.addBindValue(line->text(BarcodeColumn));
        insert.addBindValue(line->text(UnitColumn).toLongLong());
        insert.addBindValue(line->text(VatColumn).toLongLong());
        if (!insert.exec())
            return false;
    }
    return true;
}

void frmMenu::fnRefreshButtons()
{
    RecordEditor::fnRefreshButtons();
    if (!m_rows)
        return; // called while the framework builds the screen
    const bool editing = Operation() != EditState::Idle;
    m_panel->setButtonsEnabled(editing);
}

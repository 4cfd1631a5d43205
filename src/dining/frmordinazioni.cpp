/*
 * Implements the order-taking dialog of one table. Its rows live in an OrderList that the buttons,
 * the row dialog and the menu picker edit in memory; after each change showRows hands them to an
 * ItemLineModel shown in a tree view and updates the buttons. fnListItems reads the table's state
 * before its rows, and writeOrders passes that state to mdlOrdinazioni so the save refuses when
 * another terminal wrote in between. fnBeginItems and fnEndItems bracket a batch of additions so
 * it can be undone whole, and printing copies a header and each row into the print tables before
 * running a report.
 */
#include "frmordinazioni.h"

#include "catalogue/frmriga.h"
#include "catalogue/frmselezionemenu.h"
#include "catalogue/itemlinemodel.h"
#include "customerpicker.h"
#include "data/fixedrows.h"
#include "editors/mdlide.h"
#include "mdlordinazioni.h"
#include "mdltavoli.h"
#include "printing/mdlprint.h"
#include "printing/mdlreport.h"
#include "settings/dialogrunner.h"
#include "settings/imagebutton.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"
#include "widgets/lookupcombobox.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTreeView>

namespace {

// The list's columns: language key and width in pixels (0 hides it). The waiter sees what was
// ordered and served; prices and totals belong to the bill.
// (The figures align to the right by the model.)
struct ListColumn
{
    // The language key of the column's header text.
    const char *key;
    // The column's width in pixels; 0 hides the column.
    int width;
    // The model field shown in this column.
    ItemLineModel::Field field;
};
using Field = ItemLineModel::Field;
// Indexed by column number: applyLanguage reads entry c for view column c, and listFields gives
// the model the fields in this same order.
constexpr ListColumn ListColumns[frmOrdinazioni::ColumnCount] = {
    {"Codice", 0, Field::Item},
    {"Codice Interno", 90, Field::InternalCode},
    {"Descrizione", 260, Field::Description},
    {"Prezzo Unitario", 0, Field::Price},
    {"Quantita", 70, Field::Quantity},
    {"Totale Riga", 0, Field::Total},
    {"Codice a Barre", 0, Field::Barcode},
    {"Unita di Misura", 0, Field::Unit},
    {"Aliquota IVA", 0, Field::Vat},
    {"Note", 0, Field::Note},
    {"Quantita Servita", 80, Field::Served},
    {"Servito", 60, Field::ServedFlag},
};

QList<ItemLineModel::Field> listFields()
{
    QList<ItemLineModel::Field> fields;
    for (const ListColumn &column : ListColumns)
        fields << column.field;
    return fields;
}

} // namespace

frmOrdinazioni::frmOrdinazioni(QWidget *parent)
    : TableDialog(ScreenName, parent, QStringLiteral("gifVociDiMenu.gif"),
                  QStringLiteral("ordinazioni.html"))
{
    buildLayout();
}

void frmOrdinazioni::buildLayout()
{
    // The row buttons across the top, the table's number on its badge at the right.
    auto *strip = new QHBoxLayout;
    strip->setSpacing(4);
    imgBtnNuovo = new ImageButton(QStringLiteral("Nuovo"), this);
    imgBtnModifica = new ImageButton(QStringLiteral("Modifica"), this);
    imgBtnElimina = new ImageButton(QStringLiteral("Elimina"), this);
    imgBtnMenu = new ImageButton(QStringLiteral("Menu"), this);
    imgBtnStampa = new ImageButton(QStringLiteral("Stampa"), this);
    // Serving at a glance; the faces are borrowed from pictures of like meaning.
    imgBtnServito = new ImageButton(QStringLiteral("Servito"), this, QStringLiteral("Salva"));
    imgBtnTuttoServito =
        new ImageButton(QStringLiteral("TuttoServito"), this, QStringLiteral("Inventario"));
    for (ImageButton *button : {imgBtnNuovo, imgBtnModifica, imgBtnElimina, imgBtnMenu,
                                imgBtnStampa, imgBtnServito, imgBtnTuttoServito})
        strip->addWidget(button);
    // Only these two buttons carry a caption under their face, taken from their caption key.
    for (ImageButton *button : {imgBtnServito, imgBtnTuttoServito})
        button->setCaption(mdlLanguage::fnButton(ImageButton::fnCaptionKey(button->name())));
    strip->addStretch(1);
    lblFldTavolo = new QLabel(this);
    lblFldTavolo->setObjectName(QStringLiteral("lblFldTavolo"));
    lblFldTavolo->setAlignment(Qt::AlignCenter);
    lblFldTavolo->setMinimumSize(64, 44);
    lblFldTavolo->setStyleSheet(
        QStringLiteral("QLabel#lblFldTavolo { background: #7d7d7d; color: white; font-size: 20pt;"
                       " font-weight: bold; border-radius: 10px; padding: 2px 10px; }"));
    strip->addWidget(lblFldTavolo);
    // Row 0 of the base's field grid, spanning its four columns.
    fields()->addLayout(strip, 0, 0, 1, 4);

    txtCopertiOccupati =
        addTextBox(QStringLiteral("CopertiOccupati"), QStringLiteral("Integer"), 2);
    txtCopertiOccupati->setFixedWidth(56);
    m_customer = new CustomerPicker(this);
    // The covers and the customer in a grid of their own, so that their captions sit close to
    // the boxes whatever the width of the buttons above.
    auto *boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    // Puts the caption at the given column and its box just right of it, and makes the box the
    // caption's buddy so the caption's mnemonic moves focus there.
    const auto place = [this, boxes](int row, int column, const QString &captionName,
                                     QWidget *box) {
        QLabel *caption = addCaption(captionName);
        caption->setBuddy(box);
        boxes->addWidget(caption, row, column);
        boxes->addWidget(box, row, column + 1);
    };
    place(0, 0, QStringLiteral("CopertiOccupati"), txtCopertiOccupati);
    place(1, 0, QStringLiteral("Codice"), m_customer->txtCodice);
    place(1, 2, QStringLiteral("CodiceInterno"), m_customer->txtCodiceInterno);
    auto *customer = new QHBoxLayout;
    customer->setSpacing(4);
    customer->addWidget(m_customer->cmbCliente, 1);
    customer->addWidget(m_customer->imgBtnCliente);
    QLabel *caption = addCaption(QStringLiteral("Cliente"));
    caption->setBuddy(m_customer->cmbCliente);
    boxes->addWidget(caption, 2, 0);
    // The customer combo and its button span columns 1 to 3 under the two code boxes; column 4
    // absorbs the spare width.
    boxes->addLayout(customer, 2, 1, 1, 3);
    boxes->setColumnStretch(4, 1);
    fields()->addLayout(boxes, 1, 0, 1, 4);
    fields()->setColumnStretch(3, 1);

    m_lines = new ItemLineModel(listFields(), this);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("lvwMain"));
    m_list->setModel(m_lines);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    // Several rows are marked served at once.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(600, 280);
    // Turned off so that the Description column, set to Stretch in applyLanguage, takes the spare
    // width instead of the last column.
    m_list->header()->setStretchLastSection(false);
    fields()->addWidget(m_list, 2, 0, 1, 4);

    connect(imgBtnNuovo, &ImageButton::clicked, this, &frmOrdinazioni::fnNuovo);
    connect(imgBtnModifica, &ImageButton::clicked, this, &frmOrdinazioni::fnModifica);
    connect(imgBtnElimina, &ImageButton::clicked, this, &frmOrdinazioni::fnElimina);
    connect(imgBtnMenu, &ImageButton::clicked, this, &frmOrdinazioni::fnMenu);
    // The modifiers are read at click time and passed to fnStampa, which hands them to the report
    // runner.
    connect(imgBtnStampa, &ImageButton::clicked, this,
            [this] { fnStampa(QApplication::keyboardModifiers()); });
    connect(imgBtnServito, &ImageButton::clicked, this, &frmOrdinazioni::fnServito);
    connect(imgBtnTuttoServito, &ImageButton::clicked, this, &frmOrdinazioni::fnTuttoServito);
    connect(m_list, &QTreeView::doubleClicked, this, &frmOrdinazioni::fnModifica);
    // Ctrl+Shift and the button's letter, only while the button is enabled.
    const struct
    {
        Qt::Key key;
        ImageButton *button;
    } shortcuts[] = {{Qt::Key_N, imgBtnNuovo},       {Qt::Key_M, imgBtnModifica},
                     {Qt::Key_E, imgBtnElimina},     {Qt::Key_U, imgBtnMenu},
                     {Qt::Key_P, imgBtnStampa},      {Qt::Key_S, imgBtnServito},
                     {Qt::Key_T, imgBtnTuttoServito}};
    for (const auto &shortcut : shortcuts) {
        auto *keys = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | shortcut.key), this);
        ImageButton *button = shortcut.button;
        // Emitting clicked runs the same slot as the mouse would; while the button is disabled the
        // keys do nothing, e.g. Ctrl+Shift+E on an empty list.
        connect(keys, &QShortcut::activated, this, [button] {
            if (button->isButtonEnabled())
                emit button->clicked();
        });
    }
}

void frmOrdinazioni::applyLanguage()
{
    const ScreenTexts texts(ScreenName);
    applyFrameTexts(texts.title());
    m_coversCaption = texts.text(QStringLiteral("Coperti Occupati"));
    m_lines->setFlagTexts(texts.text(QStringLiteral("Si")), texts.text(QStringLiteral("No")));
    findChild<QLabel *>(QStringLiteral("lblCopertiOccupati"))->setText(m_coversCaption);
    findChild<QLabel *>(QStringLiteral("lblCodice"))->setText(texts.text(QStringLiteral("Codice")));
    findChild<QLabel *>(QStringLiteral("lblCodiceInterno"))
        ->setText(texts.text(QStringLiteral("Codice Interno")));
    findChild<QLabel *>(QStringLiteral("lblCliente"))
        ->setText(texts.text(QStringLiteral("Cliente")));
    // Headers, visibility and widths all come from ListColumns[c].
    for (int c = 0; c < ColumnCount; ++c) {
        m_lines->setHeaderData(c, Qt::Horizontal,
                               texts.text(QString::fromLatin1(ListColumns[c].key)));
        // A width of 0 both hides the column and sets it to zero.
        m_list->setColumnHidden(c, ListColumns[c].width == 0);
        m_list->setColumnWidth(c, ListColumns[c].width);
    }
    m_list->header()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
    for (ImageButton *button : {imgBtnNuovo, imgBtnModifica, imgBtnElimina, imgBtnMenu,
                                imgBtnStampa, imgBtnServito, imgBtnTuttoServito})
        button->setToolTip(mdlLanguage::fnButton(button->name()));
    m_customer->fnInit(texts.text(QStringLiteral("Cliente")));
}

void frmOrdinazioni::fnInit(const QVariant &)
{
    applyLanguage();
    loadFrameGraphics();
    mdlGraphic::fnSetPointers(this);
    // New and Menu stay enabled whatever the list holds; the other buttons follow the rows through
    // showTable, fnListItems, showRows and fnRefreshButtons.
    imgBtnNuovo->setButtonEnabled(true);
    imgBtnMenu->setButtonEnabled(true);
    showTable();
    // Sizes the dialog only after the rows and values are in place.
    fitToContents();
}

// The table's orders, covers and customer as they are stored.
void frmOrdinazioni::showTable()
{
    fnListItems(tavolo());
    RecordSource table;
    // Covers and customer are filled only when the table opens; otherwise the boxes keep what they
    // held.
    if (mdlTavoli::fnOpenTable(table, tavolo())) {
        const int covers = table.value(QStringLiteral("iCopertiOccupato")).toInt();
        txtCopertiOccupati->setText(covers == 0 ? QString() : QString::number(covers));
        const qint64 customer = table.value(QStringLiteral("IDOccupato")).toLongLong();
        // An IDOccupato of 0 is passed as an empty text rather than "0".
        fnFindAnagrafica(QStringLiteral("IDAnagrafica"),
                         customer == 0 ? QString() : QString::number(customer), true);
    }
}

void frmOrdinazioni::fnFindAnagrafica(const QString &field, const QString &value, bool exact)
{
    m_customer->fnFindAnagrafica(field, value, exact);
}

void frmOrdinazioni::fnListItems(qint64 idTavolo)
{
    // Read before the rows: a write in between makes the save refuse rather than overwrite.
    m_read = mdlTavoli::fnReadState(idTavolo).value_or(mdlTavoli::TableState());
    const std::optional<OrderList> orders = mdlOrdinazioni::fnReadOrders(idTavolo);
    // A failed read shows the message and goes on with an empty list, so only New and Menu remain
    // enabled.
    if (!orders)
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")));
    m_orders = orders.value_or(OrderList());
    showRows();
    RecordSource table;
    // The badge shows the table's iNumero, or nothing when the table does not open.
    lblFldTavolo->setText(mdlTavoli::fnOpenTable(table, idTavolo)
                              ? table.value(QStringLiteral("iNumero")).toString()
                              : QString());
}

void frmOrdinazioni::showRows()
{
    m_lines->setLines(m_orders.rows());
    fnRefreshButtons();
}

void frmOrdinazioni::setCurrentRow(int row)
{
    // Out-of-range rows are ignored, e.g. -1 after the last row was removed.
    if (row >= 0 && row < m_lines->size())
        m_list->setCurrentIndex(m_lines->index(row, DescriptionColumn));
}

void frmOrdinazioni::fnRefreshButtons()
{
    // Every row-dependent button follows whether the list has any rows.
    const bool hasRows = !m_orders.isEmpty();
    for (ImageButton *button :
         {imgBtnModifica, imgBtnElimina, imgBtnStampa, imgBtnServito, imgBtnTuttoServito})
        button->setButtonEnabled(hasRows);
}

QList<int> frmOrdinazioni::selectedRows() const
{
    QList<int> rows;
    // Only fully selected rows count; their order follows the selection model.
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

void frmOrdinazioni::fnServito()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    m_orders.serve(rows);
    // Taken before showRows reloads the model and set again after it, so the cursor stays on the
    // same row number.
    const int current = m_list->currentIndex().row();
    showRows();
    setCurrentRow(current);
}

void frmOrdinazioni::fnTuttoServito()
{
    // Serves every row; the cursor is kept the same way as in fnServito.
    m_orders.serveAll();
    const int current = m_list->currentIndex().row();
    showRows();
    setCurrentRow(current);
}

int frmOrdinazioni::selectedRow() const
{
    // A current row that is not also selected, e.g. after Ctrl+clicking it off, counts as no row
    // and gives -1.
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() && m_list->selectionModel()->isRowSelected(current.row())
               ? current.row()
               : -1;
}

bool frmOrdinazioni::fnAddItem(const ItemLine &line)
{
    // The row dialog's values; what the kitchen and the bills know of a row stays the list's.
    OrderRow entry;
    entry.item = line.item;
    entry.internalCode = line.internalCode;
    entry.barcode = line.barcode;
    entry.description = line.description;
    entry.price = line.price;
    entry.quantity = line.quantity;
    entry.unit = line.unit;
    entry.vat = line.vat;
    entry.served = line.served;
    // Refuses a quantity not above Quantity(), a served amount below it, or more served than
    // ordered; e.g. quantity 2 with served 3 returns false and the list is left untouched.
    if (entry.quantity <= Quantity() || entry.served < Quantity() || entry.served > entry.quantity)
        return false;
    int index = -1;
    // The list may refuse the row as well; on success index receives the row's position, which the
    // cursor then moves to.
    if (!m_orders.add(entry, line.key, &index))
        return false;
    showRows();
    setCurrentRow(index);
    return true;
}

void frmOrdinazioni::fnBeginItems()
{
    // A copy of the whole list, kept until fnEndItems decides whether the batch stays.
    m_beforeItems = m_orders;
}

void frmOrdinazioni::fnEndItems(bool keep)
{
    // Without keep, the snapshot replaces every row added since fnBeginItems; both paths drop the
    // snapshot, so an fnEndItems with no fnBeginItems before it changes nothing.
    if (!keep && m_beforeItems) {
        m_orders = *m_beforeItems;
        showRows();
    }
    m_beforeItems.reset();
}

void frmOrdinazioni::fnNuovo()
{
    // An empty row for this dialog; the row dialog returns its values through fnAddItem.
    frmRiga::fnOpen(this, this, {}, true);
}

void frmOrdinazioni::fnModifica()
{
    const int index = selectedRow();
    if (index < 0)
        return;
    // The selected row's values are handed to the row dialog.
    frmRiga::fnOpen(this, this, m_orders.rows().at(index), true);
}

void frmOrdinazioni::fnElimina()
{
    const int index = selectedRow();
    if (index < 0)
        return;
    m_orders.remove(index);
    showRows();
    // The cursor stays where it was, on the row that took the removed one's place.
    setCurrentRow(qMin(index, m_orders.size() - 1));
}

void frmOrdinazioni::fnMenu()
{
    frmSelezioneMenu dialog(this);
    // The picker adds its choices to this dialog's list.
    dialog.setPrForm(this);
    dialog.fnInit();
    DialogRunner::fnRun(&dialog);
}

void frmOrdinazioni::fnStampa(Qt::KeyboardModifiers modifiers)
{
    if (m_orders.isEmpty())
        return;
    mdlPrint::PrintHeader header;
    // The table number comes from the badge; an empty badge becomes 0.
    header.numbers[0] = lblFldTavolo->text().toDouble();
    header.numbers[1] = txtCopertiOccupati->text().trimmed().toDouble();
    header.numbers[2] = double(m_customer->customer());
    header.texts[0] = m_customer->cmbCliente->currentText();
    header.texts[1] = m_customer->txtCodiceInterno->text();
    if (!mdlPrint::fnStoreAzienda(true, header)) {
        mdlReport::fnShowError(mdlReport::ErrorPrintDatabase, QStringLiteral("Errore Database"));
        return;
    }
    // True only for the first row, passed to fnStoreVoce with each line.
    bool first = true;
    for (const OrderRow &row : m_orders.rows()) {
        QVariantList values = mdlPrint::fnDocumentLineSlots({.itemId = row.item,
                                                             .internalCode = row.internalCode,
                                                             .barcode = row.barcode,
                                                             .description = row.description,
                                                             .unitId = row.unit,
                                                             .vatId = row.vat,
                                                             .price = row.price.toStored(),
                                                             .quantity = row.quantity.toStored(),
                                                             .total = row.total.toStored()});
        // The last two slots of a line: its note and the quantity served.
        values[values.size() - 2] = row.note;
        values[values.size() - 1] = row.served.toStored();
        if (!mdlPrint::fnStoreVoce(first, values)) {
            mdlReport::fnShowError(mdlReport::ErrorPrintDatabase,
                                   QStringLiteral("Errore Database"));
            return;
        }
        first = false;
    }
    mdlReport::Printout report;
    // The report's layout file, the table its lines go to and the prefix of their fields.
    report.reportFile = QStringLiteral("pedidos.lst");
    report.listTable = QStringLiteral("tblVociDiMenu");
    report.listPrefix = QStringLiteral("RIG");
    report.title = ScreenTexts(ScreenName).title();
    mdlReport::fnRunPrintout(report, this, modifiers);
}

bool frmOrdinazioni::fnValidate()
{
    // Same trimming and covers check as the seating dialog.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->setText(box->text().trimmed());
    const QString covers = txtCopertiOccupati->text();
    if (!covers.isEmpty() && !mdlTavoli::fnIsCount(covers)) {
        fieldError(QStringLiteral("Formato Dati"), m_coversCaption, txtCopertiOccupati);
        return false;
    }
    return true;
}

void frmOrdinazioni::onOk()
{
    if (!fnValidate())
        return;
    // The kitchen's tickets are written with the orders and printed by the spooler afterwards:
    // the dialog never waits for a printer.
    if (!writeOrders(m_orders, m_customer->customer(), txtCopertiOccupati->text().toInt()))
        return;
    // Reached only after a successful write; every refusal returns before it.
    refreshAndClose();
}

// Writes the rows unless another terminal changed the table since they were read. Then the user
// hears what changed and sees the table as it is now: its orders again while it still takes
// orders, otherwise the floor plan, which draws it in its new situation. A table deleted
// meanwhile leaves the list as it was: there is nothing to show instead.
bool frmOrdinazioni::writeOrders(const OrderList &orders, qint64 customer, int covers)
{
    mdlTavoli::MoveResult result;
    // On refusal result tells whether the database failed or the table had changed, and how.
    if (mdlOrdinazioni::fnWriteOrders(tavolo(), m_read, orders, customer, covers, nullptr,
                                      &result)) {
        // What was written is what the next OK compares with.
        if (const std::optional<mdlTavoli::TableState> now = mdlTavoli::fnReadState(tavolo()))
            m_read = *now;
        return true;
    }
    // A database failure shows the write error and leaves the dialog and its rows as they are.
    if (result.outcome == mdlTavoli::MoveOutcome::Failed) {
        mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure());
        return false;
    }
    MessagePresenter::current().present(
        MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok,
        ScreenTexts(ScreenName).title(), mdlTavoli::fnMoveMessage(result, tavolo()));
    const std::optional<mdlTavoli::TableState> now = mdlTavoli::fnReadState(tavolo());
    // A table deleted meanwhile: the rows stay as they were and the dialog stays open.
    if (!now || !now->exists)
        return false;
    // If the table still takes orders, showTable reloads its rows, covers, customer and m_read
    // from the database, replacing the unsaved rows, and the dialog stays open.
    if (mdlTavoli::fnAllows(mdlTavoli::fnSituationOf(now->situation),
                            mdlTavoli::TableAction::Order)) {
        showTable();
        return false;
    }
    // Otherwise the floor plan, when there is one, redraws the table, and the dialog closes
    // without saving.
    if (prForm())
        prForm()->fnRefreshTavolo(tavolo());
    reject();
    // False even here, so onOk does not also call refreshAndClose.
    return false;
}

/*
 * A dialog for one order line. The line is either a menu item from tblVociDiMenu or a free-text
 * row linked to no item. An item is found by its key, internal code or bar code, or picked from a
 * grid that can be narrowed by class and by letters typed on it. fnOpen sets prForm, prQtaServita
 * and the line before fnInit, because fnInit reads all three. The text of txtID holds the linked
 * item's key, and each change of it goes through onIdChanged to decide which boxes are enabled.
 * fnOK checks the boxes, builds an ItemLine on top of m_row and hands it to prForm; the dialog
 * closes only if prForm takes it.
 */
#include "frmriga.h"

#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "data/recordsourcemodel.h"
#include "rowreceiver.h"
#include "settings/ckeyvalidator.h"
#include "settings/dialogrunner.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/money.h"
#include "settings/quantity.h"
#include "settings/screentexts.h"
#include "settings/textlimit.h"
#include "settings/titleband.h"
#include "widgets/lookupcombobox.h"
#include "widgets/recordgrid.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The items table is read both by the grid list and by the code look-ups. KeyField is its key, and
// it is also the grid's first column.
const QString Items = QStringLiteral("tblVociDiMenu");
const QString KeyField = QStringLiteral("IDVoceDiMenu");
const QString DescriptionField = QStringLiteral("sDescrizione");

// Each box is owned by parent, tagged through cKeyValidator::TagProperty with the kind of text it
// takes, and passes its width to TextLimit::fnApply.
QLineEdit *textBox(QWidget *parent, const QString &name, const QString &tag, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setProperty(cKeyValidator::TagProperty, tag);
    TextLimit::fnApply(box, width);
    return box;
}

LookupComboBox *lookup(QWidget *parent, const QString &name)
{
    auto *combo = new LookupComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

} // namespace

// The model wraps m_list, so the grid always shows whatever the last fnShowList opened. Both
// objects are children of the dialog.
frmRiga::frmRiga(QWidget *parent)
    : QDialog(parent)
    , m_list(new RecordSource(this))
    , m_listModel(new RecordSourceModel(m_list, this))
{
    setObjectName(ScreenName);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildLayout();
}

void frmRiga::buildLayout()
{
    m_frame = DialogFrame::fnBuild(this, QStringLiteral("gifVociDiMenu.gif"),
                                   QStringLiteral("sala.html"));
    // txtID is never shown. Its text is the linked item's key, or 0 for a free-text row, and
    // onIdChanged reads it to lock or unlock the other boxes.
    txtID = textBox(this, QStringLiteral("txtID"), QStringLiteral("Integer"), 6);
    txtID->hide();
    txtCodice = textBox(this, QStringLiteral("txtCodice"), QStringLiteral("Integer"), 6);
    txtCodiceInterno =
        textBox(this, QStringLiteral("txtCodiceInterno"), QStringLiteral("Serial"), 10);
    txtCodiceABarre =
        textBox(this, QStringLiteral("txtCodiceABarre"), QStringLiteral("Integer"), 13);
    txtDescrizione =
        textBox(this, QStringLiteral("txtDescrizione"), QStringLiteral("Standard"), 50);
    QFont bold = txtDescrizione->font();
    bold.setBold(true);
    txtDescrizione->setFont(bold);
    txtPrezzo = textBox(this, QStringLiteral("txtPrezzo"), QStringLiteral("Currency"), 9);
    txtQuantita = textBox(this, QStringLiteral("txtQuantita"), QStringLiteral("Integer"), 6);
    // Only updateTotal writes this box. It is read-only and greyed, so the user cannot type a
    // total.
    txtTotale = textBox(this, QStringLiteral("txtTotale"), QStringLiteral("Locked"), 12);
    txtTotale->setReadOnly(true);
    txtTotale->setStyleSheet(QStringLiteral("QLineEdit { background: #d4d0c8; }"));
    txtQuantitaServita =
        textBox(this, QStringLiteral("txtQuantitaServita"), QStringLiteral("Integer"), 6);
    for (QLineEdit *number : {txtPrezzo, txtQuantita, txtTotale, txtQuantitaServita})
        number->setAlignment(Qt::AlignRight);
    cmbUnitaDiMisura = lookup(this, QStringLiteral("cmbUnitaDiMisura"));
    cmbAliquotaIVA = lookup(this, QStringLiteral("cmbAliquotaIVA"));
    cmbClasse = lookup(this, QStringLiteral("cmbClasse"));
    cmdSlega = new QPushButton(this);
    cmdSlega->setObjectName(QStringLiteral("cmdSlega"));

    auto *grid = new QGridLayout;
    // place puts a keyed label in the given column and the box in the next column, spanning span
    // columns. It returns the label so the served-quantity label can be hidden together with its
    // box.
    const auto place = [this, grid](int row, int column, const QString &key, QWidget *box,
                                    int span = 1) {
        QLabel *label = ScreenTexts::fnKeyedLabel(this, key, box);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(box, row, column + 1, 1, span);
        return label;
    };
    place(0, 0, QStringLiteral("Codice"), txtCodice);
    grid->addWidget(cmdSlega, 0, 2);
    place(1, 0, QStringLiteral("Codice Interno"), txtCodiceInterno);
    place(1, 2, QStringLiteral("Codice a Barre"), txtCodiceABarre);
    place(2, 0, QStringLiteral("Descrizione"), txtDescrizione, 3);
    place(3, 0, QStringLiteral("Prezzo"), txtPrezzo);
    place(3, 2, QStringLiteral("Quantita"), txtQuantita);
    place(4, 0, QStringLiteral("Totale"), txtTotale);
    lblQuantitaServita = place(4, 2, QStringLiteral("Quantita Servita"), txtQuantitaServita);
    place(5, 0, QStringLiteral("Unita di Misura"), cmbUnitaDiMisura);
    place(5, 2, QStringLiteral("Aliquota IVA"), cmbAliquotaIVA);
    place(6, 0, QStringLiteral("Classe"), cmbClasse, 3);
    grid->setColumnStretch(3, 1);
    m_frame.content->addLayout(grid);
    // These stay hidden unless fnInit shows them because prQtaServita is set.
    lblQuantitaServita->hide();
    txtQuantitaServita->hide();

    m_listBand = new QLabel(this);
    m_listBand->setObjectName(QStringLiteral("lblSubLista"));
    m_listBand->setFont(bold);
    m_frame.content->addWidget(m_listBand);
    grdMain = fnRecordGrid(this, QStringLiteral("grdMain"), m_listModel, QSize(560, 220));
    // Key presses on the grid go to eventFilter. There, Enter picks the current row and printable
    // characters narrow the list.
    grdMain->installEventFilter(this);
    m_frame.content->addWidget(grdMain, 1);

    // A scanner types the code and Enter: Enter in a code box looks it up, it does not press OK.
    for (QLineEdit *code : {txtCodice, txtCodiceInterno, txtCodiceABarre})
        code->installEventFilter(this);

    connect(m_frame.buttons.ok, &QPushButton::clicked, this, [this] { fnOK(); });
    connect(m_frame.buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSlega, &QPushButton::clicked, this, &frmRiga::fnSlega);
    // Every change of txtID re-runs onIdChanged, including changes made by fnFindVoce and
    // pickFromGrid. fnSlega blocks this signal and calls onIdChanged itself.
    connect(txtID, &QLineEdit::textChanged, this, &frmRiga::onIdChanged);
    // Leaving txtCodice looks the key up exactly. An empty box clears the item's boxes through
    // fnFindVoce.
    connect(txtCodice, &QLineEdit::editingFinished, this,
            [this] { fnFindVoce(KeyField, txtCodice->text(), true); });
    // The internal code and the bar code are looked up by their beginning. An empty code box
    // clears the item only when txtCodice is empty too. For example, if txtCodice is "12" and the
    // bar code box is left empty, no look-up runs and the item stays filled.
    const auto byCode = [this](QLineEdit *box, const QString &field) {
        connect(box, &QLineEdit::editingFinished, this, [this, box, field] {
            const QString code = box->text().trimmed();
            if (!code.isEmpty() || txtCodice->text().trimmed().isEmpty())
                fnFindVoce(field, code, false);
        });
    };
    byCode(txtCodiceInterno, QStringLiteral("sCodiceInterno"));
    byCode(txtCodiceABarre, QStringLiteral("sCodiceABarre"));
    // Quantity reacts to every change, including setText("1") in fnInit. Price reacts only to user
    // edits, so code that sets the price must call updateTotal itself.
    connect(txtQuantita, &QLineEdit::textChanged, this, &frmRiga::updateTotal);
    connect(txtPrezzo, &QLineEdit::textEdited, this, &frmRiga::updateTotal);
    // Choosing a class drops the typed prefix, so the list shows every item of that class.
    connect(cmbClasse, &QComboBox::activated, this, [this] {
        m_typed.clear();
        fnShowList(cmbClasse->currentKey());
    });
    // A click and an activation both take the row's item.
    connect(grdMain, &QTableView::clicked, this,
            [this](const QModelIndex &index) { pickFromGrid(index.row()); });
    connect(grdMain, &QTableView::activated, this,
            [this](const QModelIndex &index) { pickFromGrid(index.row()); });
}

QString frmRiga::caption(const QString &key) const
{
    // A fresh ScreenTexts is built on each call. The caption it returns names the box in
    // validation messages.
    return ScreenTexts(ScreenName).text(key);
}

void frmRiga::applyLanguage()
{
    const ScreenTexts texts(ScreenName);
    m_frame.fnApplyTexts(texts.title());
    texts.fnApplyToLabels(this);
    m_listBand->setText(texts.text(QStringLiteral("Sub Lista")));
    cmdSlega->setText(mdlLanguage::fnButton(QStringLiteral("Slega")));
    // Field names and grid captions are paired by position. dPrezzo is shown as an amount.
    m_listModel->setColumns(
        {KeyField, QStringLiteral("sCodiceInterno"), DescriptionField, QStringLiteral("dPrezzo")},
        {texts.text(QStringLiteral("Codice")), texts.text(QStringLiteral("Codice Interno")),
         texts.text(QStringLiteral("Descrizione")), texts.text(QStringLiteral("Prezzo"))});
    m_listModel->setAmountFields({QStringLiteral("dPrezzo")});
    // Section 2 is the description column, which takes the spare width.
    grdMain->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

// The dialog lives on the stack and is destroyed when fnRun returns. The edited row therefore
// reaches the caller only through receiver->fnAddItem in fnOK.
void frmRiga::fnOpen(QWidget *parent, RowReceiver *receiver, const ItemLine &line, bool served)
{
    frmRiga dialog(parent);
    dialog.prForm = receiver;
    dialog.prQtaServita = served;
    dialog.fnLetRiga(line);
    dialog.fnInit();
    DialogRunner::fnRun(&dialog);
}

void frmRiga::fnLetRiga(const ItemLine &line)
{
    m_row = line;
}

// The look-ups are filled and set to key 0, and the quantity starts at 1. The list shows all
// items. The boxes are then filled from m_row, or set up for a new row.
void frmRiga::fnInit(const QVariant &)
{
    applyLanguage();
    m_frame.fnLoadGraphics();
    mdlGraphic::fnSetPointers(this);
    const auto orderedBy = [](const QString &table, const QString &field) {
        return RecordQuery{.table = table, .orderBy = mdlDatabase::fnOrderBy(table, {field})};
    };
    cmbClasse->setLookup(orderedBy(QStringLiteral("tblClassi"), DescriptionField),
                         {DescriptionField}, true);
    cmbAliquotaIVA->setLookup(
        orderedBy(QStringLiteral("tblAliquoteIVA"), QStringLiteral("dPercentuale")),
        {QStringLiteral("dPercentuale")}, true);
    cmbUnitaDiMisura->setLookup(
        orderedBy(QStringLiteral("tblUnitaDiMisura"), QStringLiteral("sAbbreviazione")),
        {QStringLiteral("sAbbreviazione")}, true);
    // Key 0 is the starting choice. An edited line replaces unit and VAT below; a new line keeps
    // 0.
    cmbClasse->selectKey(0);
    cmbAliquotaIVA->selectKey(0);
    cmbUnitaDiMisura->selectKey(0);
    txtQuantita->setText(QStringLiteral("1"));
    fnShowList(0);
    lblQuantitaServita->setVisible(prQtaServita);
    txtQuantitaServita->setVisible(prQtaServita);

    // A line with a key is being edited. Without a key it is new.
    const bool editing = !m_row.key.isEmpty();
    if (editing) {
        const QString item = QString::number(m_row.item);
        txtID->setText(item);
        // If the line's item is 0, onIdChanged treats it as free text: the description becomes
        // editable and the code boxes are locked. The codes written below still show the stored
        // values.
        onIdChanged();
        txtCodice->setText(item);
        txtCodiceInterno->setText(m_row.internalCode);
        txtCodiceABarre->setText(m_row.barcode);
        txtDescrizione->setText(m_row.description);
        txtPrezzo->setText(m_row.price.text());
        // A stored quantity of zero is shown as 1, matching a new row.
        txtQuantita->setText(m_row.quantity.isZero() ? QStringLiteral("1") : m_row.quantity.text());
        cmbUnitaDiMisura->selectKey(m_row.unit);
        cmbAliquotaIVA->selectKey(m_row.vat);
        if (prQtaServita)
            txtQuantitaServita->setText(m_row.served.text());
        updateTotal();
    } else {
        txtID->setText(QStringLiteral("0"));
        onIdChanged();
        // With items to pick from, a new row starts linked to none yet, waiting for a code.
        if (m_list->recordCount() > 0) {
            // onIdChanged has just set a free-text state for ID 0. When there are items to pick
            // from, this reverses it: the code boxes open and the description locks until a
            // look-up links an item. With an empty list the new row stays free text.
            txtCodice->setEnabled(true);
            txtCodice->clear();
            txtCodiceInterno->setEnabled(true);
            txtCodiceABarre->setEnabled(true);
            txtDescrizione->setEnabled(false);
            cmdSlega->setEnabled(true); // for a row that is in no archive
            txtCodice->setFocus();      // ready for a code typed or scanned
        }
        updateTotal();
    }
    adjustSize();
}

// The conditions are joined with AND. For example, class 3 with text "Pa" gives "IDClasse = ? AND"
// plus the begins-with condition, with 3 bound first. Class 0 with empty text gives no condition,
// so every item is listed by description.
void frmRiga::fnShowList(qint64 classId, const QString &text)
{
    QStringList where;
    QVariantList values;
    if (classId != 0) {
        where << QStringLiteral("IDClasse = ?");
        values << classId;
    }
    if (!text.isEmpty()) {
        const mdlDatabase::Condition begins =
            mdlDatabase::fnTextBeginsWith(Items, DescriptionField, text);
        where << begins.sql;
        values << begins.values;
    }
    mdlDatabase::fnOpenRecordSource(
        *m_list, RecordQuery{.table = Items,
                             .where = where.join(QStringLiteral(" AND ")),
                             .values = values,
                             .orderBy = mdlDatabase::fnOrderBy(Items, {DescriptionField})});
}

// Only key presses are handled here; every other event goes on to QDialog. The watched objects are
// the grid and the three code boxes.
bool frmRiga::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == grdMain) {
        if (enter) {
            pickFromGrid(grdMain->currentIndex().row());
            return true;
        }
        // Letters typed on the list narrow it to the descriptions beginning with them.
        if (key->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
            m_typed.chop(1);
        } else if (key->key() == Qt::Key_Escape && !m_typed.isEmpty()) {
            m_typed.clear();
        } else {
            const QString typed = key->text();
            if (typed.isEmpty() || !typed.at(0).isPrint() ||
                (typed.at(0).isSpace() && m_typed.isEmpty()))
                return QDialog::eventFilter(watched, event);
            m_typed += typed;
        }
        // After each change the list is reopened with the current class and prefix, and the first
        // row becomes current. The key is consumed. For example, typing "p" then "a" lists only
        // descriptions beginning with "pa".
        fnShowList(cmbClasse->currentKey(), m_typed);
        if (m_list->recordCount() > 0)
            grdMain->setCurrentIndex(m_listModel->index(0, 0));
        return true;
    }
    if (enter) {
        // The scanner's Enter: the code is looked up, the cursor goes on to the quantity.
        auto *box = static_cast<QLineEdit *>(watched);
        // Emitting editingFinished runs the look-up connected in buildLayout. The Enter key is
        // consumed, so it never reaches the dialog's default button.
        emit box->editingFinished();
        txtQuantita->setFocus();
        txtQuantita->selectAll();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmRiga::pickFromGrid(int row)
{
    // An invalid current index gives row -1, which is ignored here, as is any row past the end of
    // the list.
    if (row < 0 || row >= m_list->recordCount())
        return;
    const QString item = QString::number(m_list->keyOfRow(row).toLongLong());
    txtID->setText(item);
    txtCodice->setText(item);
    // Writing txtID relinks the row through onIdChanged. The exact look-up then fills code,
    // description, price, unit and VAT.
    fnFindVoce(KeyField, item, true);
}

void frmRiga::onIdChanged()
{
    // A key that is empty or not a number converts to 0, so the row counts as unlinked.
    const bool linked = txtID->text().trimmed().toLongLong() != 0;
    txtDescrizione->setEnabled(!linked);
    txtCodice->setEnabled(linked);
    txtCodiceInterno->setEnabled(linked);
    txtCodiceABarre->setEnabled(linked);
    cmdSlega->setEnabled(linked);
    // An unlinked row shows 0 as its code and no internal code or bar code.
    if (!linked) {
        txtCodice->setText(QStringLiteral("0"));
        txtCodiceInterno->clear();
        txtCodiceABarre->clear();
    }
}

void frmRiga::fnSlega()
{
    // The blocker stops textChanged from running onIdChanged a second time. The description,
    // price, unit and VAT of the former item stay, so the row keeps them as free text.
    const QSignalBlocker quiet(txtID);
    txtID->setText(QStringLiteral("0"));
    onIdChanged();
    if (!txtDescrizione->hasFocus())
        txtDescrizione->setFocus();
}

// txtID and the quantity are left alone, so the row stays linked to its former item while its
// boxes are empty.
void frmRiga::clearItem()
{
    txtCodice->clear();
    txtCodiceInterno->clear();
    txtCodiceABarre->clear();
    txtDescrizione->clear();
    txtPrezzo->clear();
    cmbUnitaDiMisura->selectKey(0);
    cmbAliquotaIVA->selectKey(0);
}

// An empty value clears the item's boxes. Otherwise the search uses the condition built by
// fnCodeCondition, and with no condition nothing is found. Several matches are ordered by the
// searched field and then by key, and LIMIT 1 keeps the first.
void frmRiga::fnFindVoce(const QString &field, const QString &value, bool exact)
{
    const QString typed = value.trimmed();
    if (typed.isEmpty()) {
        clearItem();
        updateTotal();
        return;
    }
    const std::optional<mdlDatabase::Condition> condition =
        mdlDatabase::fnCodeCondition(Items, KeyField, field, typed, exact);
    const bool searchable = condition.has_value();
    const mdlDatabase::Condition match = condition.value_or(mdlDatabase::Condition());
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    bool found = false;
    if (searchable) {
        query.prepare(QStringLiteral("SELECT IDVoceDiMenu, sCodiceInterno, sCodiceABarre, "
                                     "sDescrizione, dPrezzo, IDUnitaDiMisura, IDAliquotaIVA "
                                     "FROM tblVociDiMenu WHERE ") +
                      match.sql + QStringLiteral(" ORDER BY ") +
                      mdlDatabase::fnOrderBy(Items, {field}) +
                      QStringLiteral(", IDVoceDiMenu LIMIT 1"));
        for (const QVariant &bound : match.values)
            query.addBindValue(bound);
        // A query that fails to run counts the same as no match.
        found = query.exec() && query.next();
    }
    if (!found) {
        // The row stays linked to the item it had: "OK" asks for a description until an item
        // is found or the row is unlinked.
        clearItem();
        updateTotal();
        return;
    }
    // txtID is written first, so onIdChanged relinks the row before the code boxes are filled and
    // cannot empty them afterwards.
    txtID->setText(query.value(0).toString());
    txtCodice->setText(query.value(0).toString());
    txtCodiceInterno->setText(query.value(1).toString());
    txtCodiceABarre->setText(query.value(2).toString());
    txtDescrizione->setText(query.value(3).toString());
    txtPrezzo->setText(Money::fromStored(query.value(4)).text());
    cmbUnitaDiMisura->selectKey(query.value(5).toLongLong());
    cmbAliquotaIVA->selectKey(query.value(6).toLongLong());
    // Setting the price programmatically does not emit textEdited, so the total is refreshed here.
    updateTotal();
}

void frmRiga::updateTotal()
{
    // A price or quantity that cannot be read counts as the default value, so a half-typed number
    // never blocks the display.
    const Money price = Money::fromText(txtPrezzo->text()).value_or(Money());
    const ::Quantity quantity = ::Quantity::fromText(txtQuantita->text()).value_or(::Quantity());
    const std::optional<Money> total = price.checkedTimes(quantity);
    // A total beyond what an amount holds shows nothing: "OK" refuses it.
    txtTotale->setText(total ? total->text() : QString());
}

bool frmRiga::fnValidate()
{
    // Every line edit is trimmed first, hidden ones included, so each check below sees trimmed
    // text.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->setText(box->text().trimmed());
    const QString omitted = mdlLanguage::fnMessage(QStringLiteral("Campo Omesso"));
    const QString format = mdlLanguage::fnMessage(QStringLiteral("Formato Dati"));
    const auto refuse = [](const QString &message, const QString &context, QLineEdit *box) {
        mdlLanguage::fnShowMessage(message, context);
        // A locked box, such as the description of a linked row, is named in the message but does
        // not take the focus.
        if (box->isEnabled())
            box->setFocus();
        return false;
    };
    if (txtDescrizione->text().isEmpty())
        return refuse(omitted, caption(QStringLiteral("Descrizione")), txtDescrizione);
    // Whatever way a number got into its box (typed, pasted), it is checked here.
    const std::optional<Money> price =
        txtPrezzo->text().isEmpty() ? Money() : Money::fromText(txtPrezzo->text());
    if (!price || *price < Money())
        return refuse(format, caption(QStringLiteral("Prezzo")), txtPrezzo);
    if (txtQuantita->text().isEmpty())
        return refuse(omitted, caption(QStringLiteral("Quantita")), txtQuantita);
    const std::optional<::Quantity> quantity = ::Quantity::fromText(txtQuantita->text());
    if (!quantity || *quantity <= ::Quantity())
        return refuse(format, caption(QStringLiteral("Quantita")), txtQuantita);
    // The product is checked here so that fnOK can count on checkedTimes succeeding. The quantity
    // box takes the focus.
    if (!price->checkedTimes(*quantity))
        return refuse(format, caption(QStringLiteral("Totale")), txtQuantita);
    if (prQtaServita && !txtQuantitaServita->text().isEmpty()) {
        const std::optional<::Quantity> served = ::Quantity::fromText(txtQuantitaServita->text());
        if (!served || *served < ::Quantity())
            return refuse(format, caption(QStringLiteral("Quantita Servita")), txtQuantitaServita);
        // For example, quantity 2 with 3 served is refused with a message naming both captions.
        if (*served > *quantity)
            return refuse(mdlLanguage::fnMessage(QStringLiteral("Confronto")),
                          caption(QStringLiteral("Quantita")) + QStringLiteral(" - ") +
                              caption(QStringLiteral("Quantita Servita")),
                          txtQuantitaServita);
    }
    return true;
}

bool frmRiga::fnOK()
{
    if (!fnValidate())
        return false;
    // The total box is refreshed from the trimmed text before the row is built.
    updateTotal();
    // Starting from m_row carries the fields this dialog does not show, such as the key and the
    // note.
    ItemLine row = m_row;
    row.item = txtID->text().toLongLong();
    row.internalCode = txtCodiceInterno->text();
    row.barcode = txtCodiceABarre->text();
    row.description = txtDescrizione->text();
    row.price = Money::fromText(txtPrezzo->text()).value_or(Money());
    row.quantity = ::Quantity::fromText(txtQuantita->text()).value_or(::Quantity());
    // Checked by fnValidate: the product fits.
    row.total = row.price.checkedTimes(row.quantity).value_or(Money());
    row.unit = cmbUnitaDiMisura->currentKey();
    row.vat = cmbAliquotaIVA->currentKey();
    if (prQtaServita)
        row.served = ::Quantity::fromText(txtQuantitaServita->text()).value_or(::Quantity());
    if (!prForm || !prForm->fnAddItem(row)) {
        // The row was not taken: say so and keep what was typed.
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")),
                                   windowTitle());
        return false;
    }
    // m_row changes only when prForm takes the row, so riga() still returns the previous line
    // after a refused OK.
    m_row = row;
    accept();
    return true;
}

/*
 * Books stock loads and unloads for one menu item at a time. fnFindVoce finds the item by its key,
 * its codes or its description, fills the boxes and reopens the movement grid through
 * showMovements. OK runs fnBook, which checks the boxes in fnCheckCarico and hands one movement to
 * mdlMagazzino::fnBook. On success fnBook refreshes the grid and starts the blink timer. While the
 * timer runs, OK is disabled and the wait cursor is set; onBlink's last tick or the destructor
 * restores the cursor. applyLanguage must run before the operation list is read, because it is
 * what fills that list.
 */
#include "frmmovimentazione.h"

#include "catalogue/mdlmagazzino.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "data/recordsourcemodel.h"
#include "editors/mdlide.h"
#include "settings/ckeyvalidator.h"
#include "settings/itemdata.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/messagepresenter.h"
#include "settings/money.h"
#include "settings/quantity.h"
#include "settings/screentexts.h"
#include "settings/textlimit.h"
#include "settings/titleband.h"
#include "widgets/dialogframe.h"
#include "widgets/lookupcombobox.h"
#include "widgets/recordgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The menu-item table and its key; fnFindVoce compares the field it is given with KeyField to
// choose an integer match over a text match.
const QString Items = QStringLiteral("tblVociDiMenu");
const QString KeyField = QStringLiteral("IDVoceDiMenu");

// A text box with its validator tag and a width in characters. The maximum width is 11 pixels per
// character with a 60-pixel floor: width 6 gives 66 and width 13 gives 143.
QLineEdit *textBox(QWidget *parent, const QString &name, const QString &tag, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setProperty(cKeyValidator::TagProperty, tag);
    TextLimit::fnApply(box, width);
    box->setMaximumWidth(qMax(60, width * 11));
    return box;
}

QComboBox *list(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

} // namespace

frmMovimentazione::frmMovimentazione(QWidget *parent)
    : QDialog(parent)
    , m_movements(new RecordSource(this))
    , m_movementsModel(new RecordSourceModel(m_movements, this))
    , m_blink(new QTimer(this))
{
    setObjectName(ScreenName);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildLayout();
    // The timer runs only while a confirmation blinks; startBlink starts it and onBlink stops it.
    m_blink->setInterval(BlinkIntervalMs);
    connect(m_blink, &QTimer::timeout, this, &frmMovimentazione::onBlink);
}

frmMovimentazione::~frmMovimentazione()
{
    // Closed while the confirmation blinked: the hourglass goes with it.
    if (isBlinking())
        QApplication::restoreOverrideCursor();
}

void frmMovimentazione::buildLayout()
{
    m_frame = DialogFrame::fnBuild(this, QStringLiteral("gifMovimentazione.gif"),
                                   QStringLiteral("movimentazione.html"));
    QVBoxLayout *outer = m_frame.content;
    // The confirmation label sits hidden in the title band and is seen only while it blinks.
    lblUpdated = new QLabel(this);
    lblUpdated->setObjectName(QStringLiteral("lblUpdated"));
    lblUpdated->hide();
    m_frame.band->addTrailing(lblUpdated);

    cmbOperazione = list(this, QStringLiteral("cmbOperazione"));
    txtID = textBox(this, QStringLiteral("txtID"), QStringLiteral("Integer"), 6);
    txtCodiceInterno =
        textBox(this, QStringLiteral("txtCodiceInterno"), QStringLiteral("Serial"), 10);
    txtCodiceABarre =
        textBox(this, QStringLiteral("txtCodiceABarre"), QStringLiteral("Integer"), 13);
    cmbDescrizione = new LookupComboBox(this);
    cmbDescrizione->setObjectName(QStringLiteral("cmbDescrizione"));
    cmbDescrizione->setMinimumWidth(300);
    cmbMagazzino = list(this, QStringLiteral("cmbMagazzino"));
    // Each warehouse shows its number and carries that number as data, which fnBook reads back.
    for (int w = 1; w <= mdlMagazzino::Warehouses; ++w)
        cmbMagazzino->addItem(QString::number(w), w);
    txtPrezzo = textBox(this, QStringLiteral("txtPrezzo"), QStringLiteral("Currency"), 9);
    txtQuantita = textBox(this, QStringLiteral("txtQuantita"), QStringLiteral("Integer"), 6);
    txtTotale = textBox(this, QStringLiteral("txtTotale"), QStringLiteral("Locked"), 12);
    txtTotale->setReadOnly(true);
    for (QLineEdit *number : {txtPrezzo, txtQuantita, txtTotale})
        number->setAlignment(Qt::AlignRight);
    cmbUnitaDiMisura = list(this, QStringLiteral("cmbUnitaDiMisura"));
    txtIDUnitaDiMisura =
        textBox(this, QStringLiteral("txtIDUnitaDiMisura"), QStringLiteral("Integer"), 6);
    cmbAliquotaIVA = list(this, QStringLiteral("cmbAliquotaIVA"));
    txtIDAliquotaIVA =
        textBox(this, QStringLiteral("txtIDAliquotaIVA"), QStringLiteral("Integer"), 6);
    // The key boxes hold the chosen unit and VAT rate keys out of sight; pair below keeps them and
    // their lists in step.
    txtIDUnitaDiMisura->hide();
    txtIDAliquotaIVA->hide();

    auto *grid = new QGridLayout;
    // Each label goes right-aligned into the given column and its box into the next one; span
    // widens the box, so the description covers columns 1 to 3.
    const auto place = [this, grid](int row, int column, const QString &key, QWidget *box,
                                    int span = 1) {
        QLabel *label = ScreenTexts::fnKeyedLabel(this, key, box);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(box, row, column + 1, 1, span);
    };
    place(0, 0, QStringLiteral("Operazione"), cmbOperazione);
    place(0, 2, QStringLiteral("Magazzino"), cmbMagazzino);
    place(1, 0, QStringLiteral("Codice"), txtID);
    place(1, 2, QStringLiteral("Codice Interno"), txtCodiceInterno);
    place(2, 0, QStringLiteral("Codice a Barre"), txtCodiceABarre);
    place(3, 0, QStringLiteral("Descrizione"), cmbDescrizione, 3);
    place(4, 0, QStringLiteral("Prezzo"), txtPrezzo);
    place(4, 2, QStringLiteral("Quantita"), txtQuantita);
    place(5, 0, QStringLiteral("Totale"), txtTotale);
    place(5, 2, QStringLiteral("Unita di Misura"), cmbUnitaDiMisura);
    place(6, 2, QStringLiteral("Aliquota IVA"), cmbAliquotaIVA);
    // Column 3, the right-hand boxes, takes the spare width.
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);

    m_movementsBand = new QLabel(this);
    m_movementsBand->setObjectName(QStringLiteral("lblSubMovimenti"));
    QFont bold = m_movementsBand->font();
    bold.setBold(true);
    m_movementsBand->setFont(bold);
    outer->addWidget(m_movementsBand);
    grdMovimenti =
        fnRecordGrid(this, QStringLiteral("grdMovimenti"), m_movementsModel, QSize(560, 200));
    grdMovimenti->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outer->addWidget(grdMovimenti, 1);

    cmdOK = m_frame.buttons.ok;
    cmdChiudi = m_frame.buttons.cancel;
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));

    connect(cmdOK, &QPushButton::clicked, this, [this] { fnBook(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // The look-ups: the key exactly, the codes by their beginning, the description by its key.
    connect(txtID, &QLineEdit::editingFinished, this, [this] {
        // Text that is not a number becomes "0" before the lookup.
        fnFindVoce(KeyField, QString::number(txtID->text().trimmed().toLongLong()), true);
    });
    connect(cmbDescrizione, &QComboBox::activated, this, [this] {
        // The chosen description's key goes into the ID box first, because the lookup and later
        // bookings read the key from there.
        txtID->setText(QString::number(cmbDescrizione->currentKey()));
        fnFindVoce(KeyField, txtID->text(), true);
    });
    const auto byCode = [this](QLineEdit *box, const QString &field) {
        connect(box, &QLineEdit::editingFinished, this, [this, box, field] {
            const QString code = box->text().trimmed();
            // A typed code is always looked up. An emptied code box clears the item only when no
            // key is shown: with the ID box at 12, emptying the barcode leaves item 12 in place.
            if (!code.isEmpty() || txtID->text().trimmed().isEmpty())
                fnFindVoce(field, code, false);
        });
    };
    byCode(txtCodiceInterno, QStringLiteral("sCodiceInterno"));
    byCode(txtCodiceABarre, QStringLiteral("sCodiceABarre"));
    // Lists and their hidden key boxes follow each other.
    const auto pair = [this](QComboBox *combo, QLineEdit *key) {
        connect(combo, &QComboBox::activated, this,
                [combo, key] { key->setText(QString::number(combo->currentData().toLongLong())); });
        connect(key, &QLineEdit::textChanged, this, [combo](const QString &text) {
            // A key set from code (clearItem, fnFindVoce) selects its entry; a negative search
            // result falls back to the first entry.
            combo->setCurrentIndex(qMax(0, mdlIDE::fnFindItemData(combo, text.toLongLong())));
        });
    };
    pair(cmbUnitaDiMisura, txtIDUnitaDiMisura);
    pair(cmbAliquotaIVA, txtIDAliquotaIVA);
    // The quantity recomputes the total on every change, but the price only on user edits, so
    // fnFindVoce calls updateTotal itself after setting the price.
    connect(txtQuantita, &QLineEdit::textChanged, this, &frmMovimentazione::updateTotal);
    connect(txtPrezzo, &QLineEdit::textEdited, this, &frmMovimentazione::updateTotal);
}

void frmMovimentazione::applyLanguage()
{
    const ScreenTexts texts(ScreenName);
    m_frame.fnApplyTexts(texts.title());
    texts.fnApplyToLabels(this);
    m_movementsBand->setText(texts.text(QStringLiteral("Sub Movimenti")));
    lblUpdated->setText(QStringLiteral("[ ") + texts.text(QStringLiteral("Eseguito")) +
                        QStringLiteral(" ]"));
    cmbOperazione->clear();
    // The operation's data is the Direction as an int, and fnBook casts it back. Load is added
    // first, so index 0 chosen in fnInit means loading.
    cmbOperazione->addItem(texts.text(QStringLiteral("Carico")),
                           int(mdlMagazzino::Direction::Load));
    cmbOperazione->addItem(texts.text(QStringLiteral("Scarico")),
                           int(mdlMagazzino::Direction::Unload));
    // The field names and the header texts pair up by position.
    m_movementsModel->setColumns(
        {QStringLiteral("dtData"), QStringLiteral("sDescrizione"), QStringLiteral("dQuantitaIN"),
         QStringLiteral("dQuantitaOUT")},
        {texts.text(QStringLiteral("Data")), texts.text(QStringLiteral("Descrizione")),
         texts.text(QStringLiteral("Quantita In")), texts.text(QStringLiteral("Quantita Out"))});
    // Column 1, the description, takes the grid's spare width.
    grdMovimenti->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    cmdChiudi->setText(mdlLanguage::fnButton(QStringLiteral("Chiudi")));
}

void frmMovimentazione::fnInit(const QVariant &)
{
    // The language comes first because it fills the operation list that index 0 is chosen from
    // below.
    applyLanguage();
    m_frame.fnLoadGraphics();
    mdlGraphic::fnSetPointers(this);
    // Every item by description, in the order people read them, a blank entry first.
    cmbDescrizione->setLookup(RecordQuery{.table = Items}, {QStringLiteral("sDescrizione")}, true);
    // One record source is reopened for each list in turn.
    RecordSource lists;
    if (mdlDatabase::fnOpenRecordSource(lists, QStringLiteral("tblUnitaDiMisura"),
                                        QStringLiteral("sAbbreviazione")))
        mdlDatabase::fnFillList(cmbUnitaDiMisura, lists, QStringLiteral("IDUnitaDiMisura"),
                                QStringLiteral("sAbbreviazione"), 0, QString(), QString(),
                                QVariant(), true);
    if (mdlDatabase::fnOpenRecordSource(lists, QStringLiteral("tblAliquoteIVA"),
                                        QStringLiteral("dPercentuale")))
        mdlDatabase::fnFillList(cmbAliquotaIVA, lists, QStringLiteral("IDAliquotaIVA"),
                                QStringLiteral("dPercentuale"), 0, QString(), QString(), QVariant(),
                                true);
    cmbOperazione->setCurrentIndex(0);
    cmbMagazzino->setCurrentIndex(0);
    // Setting the quantity fires textChanged and so updateTotal.
    txtQuantita->setText(QStringLiteral("1"));
    clearItem();
    adjustSize();
}

void frmMovimentazione::clearItem()
{
    // Resets the dialog to no item. The key boxes at 0 move their lists through the textChanged
    // links. Setting the price does not recompute the total; the caller does that.
    txtID->clear();
    txtCodiceInterno->clear();
    txtCodiceABarre->clear();
    cmbDescrizione->selectKey(0);
    txtPrezzo->setText(QStringLiteral("0"));
    txtIDAliquotaIVA->setText(QStringLiteral("0"));
    txtIDUnitaDiMisura->setText(QStringLiteral("0"));
}

void frmMovimentazione::fnFindVoce(const QString &field, const QString &value, bool exact)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    bool found = false;
    // An empty value never reaches the database, so found stays false and the item is cleared.
    if (!value.trimmed().isEmpty()) {
        // The field name comes from this code; the value is only ever bound.
        mdlDatabase::Condition match;
        // The key field matches as an integer; other fields match their text exactly or by its
        // beginning.
        if (field == KeyField)
            match = {KeyField + QStringLiteral(" = ?"), {value.trimmed().toLongLong()}};
        else if (exact)
            match = mdlDatabase::fnTextEquals(Items, field, value.trimmed());
        else
            match = mdlDatabase::fnTextBeginsWith(Items, field, value.trimmed());
        // Items of the services class are left out, and a missing class is compared as 0. The
        // first row by the field's order is taken, with the lowest key among equal values.
        query.prepare(QStringLiteral("SELECT IDVoceDiMenu, sCodiceInterno, sCodiceABarre, "
                                     "dPrezzo, IDAliquotaIVA, IDUnitaDiMisura FROM tblVociDiMenu "
                                     "WHERE ") +
                      match.sql + QStringLiteral(" AND COALESCE(IDClasse, 0) <> ? ORDER BY ") +
                      mdlDatabase::fnOrderBy(Items, {field}) +
                      QStringLiteral(", IDVoceDiMenu LIMIT 1"));
        // Values are bound in placeholder order: the match's values first, then the class.
        for (const QVariant &bound : match.values)
            query.addBindValue(bound);
        query.addBindValue(mdlFixedRows::ClasseServizi);
        // A failed query counts as not found.
        found = query.exec() && query.next();
    }
    if (found) {
        txtID->setText(query.value(0).toString());
        txtCodiceInterno->setText(query.value(1).toString());
        txtCodiceABarre->setText(query.value(2).toString());
        txtPrezzo->setText(Money::fromStored(query.value(3)).text());
        txtIDAliquotaIVA->setText(QString::number(query.value(4).toLongLong()));
        txtIDUnitaDiMisura->setText(QString::number(query.value(5).toLongLong()));
        cmbDescrizione->selectKey(query.value(0).toLongLong());
    } else {
        clearItem();
    }
    // After a clear the ID box is empty, so the grid reopens for key 0.
    showMovements(txtID->text().toLongLong());
    // Needed because the price was set from code, which its textEdited link ignores.
    updateTotal();
}

void frmMovimentazione::showMovements(qint64 item)
{
    // Read by keys, a page at a time: an item with tens of thousands of movements opens at once.
    mdlDatabase::fnOpenRecordSource(*m_movements,
                                    RecordQuery{.table = QStringLiteral("tblMovimentiMagazzino"),
                                                .where = QStringLiteral("IDVoceDiMenu = ?"),
                                                .values = {item}});
}

void frmMovimentazione::updateTotal()
{
    // An unreadable price or quantity counts as the default value, so the total never keeps a
    // stale figure.
    const std::optional<Money> price = Money::fromText(txtPrezzo->text());
    const Quantity quantity = Quantity::fromText(txtQuantita->text()).value_or(Quantity());
    txtTotale->setText(price.value_or(Money()).times(quantity).text());
}

bool frmMovimentazione::fnCheckCarico()
{
    // Every line edit, hidden key boxes included, is trimmed first, and the checks and fnBook read
    // the trimmed text. Trimming the quantity also refreshes the total.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->setText(box->text().trimmed());
    const ScreenTexts texts(ScreenName);
    // Key 0 is the blank entry, meaning no item is chosen.
    if (cmbDescrizione->currentKey() == 0) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Campo Omesso")),
                                   texts.text(QStringLiteral("Descrizione")));
        return false;
    }
    // Whatever way a number got into its box (typed, pasted), it is checked here: no sign, no
    // more decimals than kept, nothing beyond what the program holds.
    const QString formatError = mdlLanguage::fnMessage(QStringLiteral("Formato Dati"));
    const QString price = txtPrezzo->text();
    const std::optional<Money> typedPrice = Money::fromText(price);
    // An empty price passes, and fnBook does not read the price at all.
    if (!price.isEmpty() && (!typedPrice || *typedPrice < Money())) {
        mdlLanguage::fnShowMessage(formatError, texts.text(QStringLiteral("Prezzo")));
        return false;
    }
    const QString quantity = txtQuantita->text();
    const std::optional<Quantity> typedQuantity = Quantity::fromText(quantity);
    // An empty quantity passes, and fnBook then books the default Quantity.
    if (!quantity.isEmpty() && (!typedQuantity || *typedQuantity < Quantity())) {
        mdlLanguage::fnShowMessage(formatError, texts.text(QStringLiteral("Quantita")));
        return false;
    }
    return true;
}

bool frmMovimentazione::fnBook()
{
    // Until the confirmation of the last booking has blinked out, OK books nothing.
    if (isBlinking() || !fnCheckCarico())
        return false;
    // The item key comes from the ID box, which the lookups keep in step with the description.
    const qint64 item = txtID->text().toLongLong();
    const ScreenTexts texts(ScreenName);
    const auto direction = mdlMagazzino::Direction(cmbOperazione->currentData().toInt());
    const bool load = direction == mdlMagazzino::Direction::Load;
    const int warehouse = cmbMagazzino->currentData().toInt();
    const Quantity quantity = Quantity::fromText(txtQuantita->text()).value_or(Quantity());
    // The movement's text is built from the localized words, the warehouse number and the
    // quantity.
    const mdlMagazzino::Movement movement{
        .item = item,
        .warehouse = warehouse,
        .direction = direction,
        .quantity = quantity,
        .description = mdlMagazzino::fnMovementText(
            texts.text(QStringLiteral("Magazzino")), warehouse,
            texts.text(load ? QStringLiteral("Carico") : QStringLiteral("Scarico")), quantity)};
    mdlMagazzino::Refusal refusal = mdlMagazzino::Refusal::None;
    // The VAT and unit keys come from the hidden boxes. On refusal the reason goes to showRefusal,
    // and neither the grid nor the blink changes.
    if (!mdlMagazzino::fnBook(movement, txtIDAliquotaIVA->text().toLongLong(),
                              txtIDUnitaDiMisura->text().toLongLong(), &refusal)) {
        showRefusal(refusal);
        return false;
    }
    // The grid reopens so the new movement shows, then the blink confirms the booking.
    showMovements(item);
    startBlink(load);
    return true;
}

void frmMovimentazione::showRefusal(mdlMagazzino::Refusal refusal)
{
    switch (refusal) {
    case mdlMagazzino::Refusal::ItemGone:
        // Nothing written; the item is no longer there to book on.
        fnFindVoce(KeyField, QStringLiteral("0"), true);
        return;
    case mdlMagazzino::Refusal::Busy:
        // Nothing written; what was typed stays for another OK.
        MessagePresenter::current().present(
            MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok,
            mdlLanguage::fnButton(QStringLiteral("OK")),
            ScreenTexts(QStringLiteral("mdlDatabase")).text(QStringLiteral("Occupato")));
        return;
    // A refusal with no reason is reported like a database failure; both show the last failure
    // recorded.
    case mdlMagazzino::Refusal::Database:
    case mdlMagazzino::Refusal::None:
        mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure(),
                                   mdlLanguage::fnButton(QStringLiteral("OK")));
        return;
    }
}

bool frmMovimentazione::isBlinking() const
{
    return m_blink->isActive();
}

void frmMovimentazione::startBlink(bool load)
{
    // A load blinks in white, an unload in green.
    lblUpdated->setStyleSheet(
        load ? QStringLiteral("QLabel { color: white; font-weight: bold; }")
             : QStringLiteral("QLabel { color: #00a000; font-weight: bold; }"));
    // 10 toggles at 250 ms make about 2.5 seconds, with the label shown and hidden five times
    // each.
    m_togglesLeft = BlinkToggles;
    cmdOK->setEnabled(false);
    // Only onBlink's last tick or the destructor restores this cursor, so each start is matched by
    // one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_blink->start();
}

void frmMovimentazione::onBlink()
{
    lblUpdated->setVisible(!lblUpdated->isVisible());
    // The count reaches 0 on the 10th tick; earlier ticks only flip the label.
    if (--m_togglesLeft > 0)
        return;
    m_blink->stop();
    // The label ends hidden whatever its last state, and OK accepts the next booking.
    lblUpdated->hide();
    cmdOK->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

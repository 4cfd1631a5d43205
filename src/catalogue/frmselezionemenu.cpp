/*
 * A dialog that picks a set menu from tblMenu by key, internal code, bar code or description, and
 * lists the menu's items from tblVociAssociate. Each look-up runs fnFindMenu, which fills the
 * boxes through showMenu and reloads the item list through showItems. portions() turns the
 * quantity box into a whole count from 0 to MaxPortions. updateTotal uses that count for the
 * total, and fnOK uses it to hand every item over that many times. All the handing over happens
 * between fnBeginItems and fnEndItems, so the set menu is taken whole or not at all.
 */
#include "frmselezionemenu.h"

#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "data/recordsourcemodel.h"
#include "frmriga.h"
#include "rowreceiver.h"
#include "settings/ckeyvalidator.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/money.h"
#include "settings/quantity.h"
#include "settings/screentexts.h"
#include "settings/textlimit.h"
#include "widgets/lookupcombobox.h"
#include "widgets/recordgrid.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Menus feeds both the description combo and the look-up. Items holds each set menu's items,
// filtered by MenuKey.
const QString Menus = QStringLiteral("tblMenu");
const QString Items = QStringLiteral("tblVociAssociate");
const QString DescriptionField = QStringLiteral("sDescrizione");
const QString InternalCodeField = QStringLiteral("sCodiceInterno");
const QString BarcodeField = QStringLiteral("sCodiceABarre");
const QString PriceField = QStringLiteral("dPrezzo");
// No set menu has this key: the list of items shows nothing.
constexpr qint64 NoMenu = -1;
// The most portions one "OK" orders, as many as a table has covers at most: every portion hands
// every item over again, and a mistyped 999999 would keep the screen busy for minutes.
constexpr int MaxPortions = 99;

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

// A box the user reads but never types into.
void lockGrey(QLineEdit *box)
{
    box->setReadOnly(true);
    // NoFocus keeps tabbing and typing out of the box. fnValidate checks the focus policy so it
    // does not move the focus into such a box.
    box->setFocusPolicy(Qt::NoFocus);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #d4d0c8; }"));
}

} // namespace

frmSelezioneMenu::frmSelezioneMenu(QWidget *parent)
    : QDialog(parent)
    , m_items(new RecordSource(this))
    , m_itemsModel(new RecordSourceModel(m_items, this))
{
    setObjectName(ScreenName);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildLayout();
}

void frmSelezioneMenu::buildLayout()
{
    m_frame =
        DialogFrame::fnBuild(this, QStringLiteral("gifMenu.gif"), QStringLiteral("sala.html"));
    // Here txtID is shown and editable as the set menu's code, and it is looked up exactly.
    txtID = textBox(this, QStringLiteral("txtID"), QStringLiteral("Integer"), 6);
    txtCodiceInterno =
        textBox(this, QStringLiteral("txtCodiceInterno"), QStringLiteral("Serial"), 10);
    txtCodiceABarre =
        textBox(this, QStringLiteral("txtCodiceABarre"), QStringLiteral("Integer"), 13);
    cmbDescrizione = new LookupComboBox(this);
    cmbDescrizione->setObjectName(QStringLiteral("cmbDescrizione"));
    QFont bold = cmbDescrizione->font();
    bold.setBold(true);
    cmbDescrizione->setFont(bold);
    // The price comes only from showMenu, and the total only from updateTotal.
    txtPrezzo = textBox(this, QStringLiteral("txtPrezzo"), QStringLiteral("Locked"), 12);
    lockGrey(txtPrezzo);
    txtQuantita = textBox(this, QStringLiteral("txtQuantita"), QStringLiteral("Integer"), 6);
    txtTotale = textBox(this, QStringLiteral("txtTotale"), QStringLiteral("Locked"), 12);
    lockGrey(txtTotale);
    for (QLineEdit *number : {txtPrezzo, txtQuantita, txtTotale})
        number->setAlignment(Qt::AlignRight);

    auto *grid = new QGridLayout;
    // place puts a keyed label in the given column and the box in the next column, spanning span
    // columns.
    const auto place = [this, grid](int row, int column, const QString &key, QWidget *box,
                                    int span = 1) {
        grid->addWidget(ScreenTexts::fnKeyedLabel(this, key, box), row, column, Qt::AlignRight);
        grid->addWidget(box, row, column + 1, 1, span);
    };
    place(0, 0, QStringLiteral("Codice"), txtID);
    place(1, 0, QStringLiteral("Codice Interno"), txtCodiceInterno);
    place(1, 2, QStringLiteral("Codice a Barre"), txtCodiceABarre);
    place(2, 0, QStringLiteral("Descrizione"), cmbDescrizione, 3);
    place(3, 0, QStringLiteral("Prezzo"), txtPrezzo);
    place(3, 2, QStringLiteral("Quantita"), txtQuantita);
    place(4, 0, QStringLiteral("Totale"), txtTotale);
    grid->setColumnStretch(3, 1);
    m_frame.content->addLayout(grid);

    m_itemsBand = new QLabel(this);
    m_itemsBand->setObjectName(QStringLiteral("lblSubLista"));
    m_itemsBand->setFont(bold);
    m_frame.content->addWidget(m_itemsBand);
    grdMain = fnRecordGrid(this, QStringLiteral("grdMain"), m_itemsModel, QSize(560, 200));
    m_frame.content->addWidget(grdMain, 1);

    connect(m_frame.buttons.ok, &QPushButton::clicked, this, [this] { fnOK(); });
    connect(m_frame.buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A code is looked up when the user leaves its box after changing it: passing through a
    // box the look-up has filled must not pick another set menu with the same code.
    const auto lookUpOnLeaving = [this](QLineEdit *box, const QString &field, bool exact) {
        box->installEventFilter(this); // the scanner's Enter
        connect(box, &QLineEdit::editingFinished, this, [this, box, field, exact] {
            // setText resets isModified, so a box that showMenu has just filled does not trigger
            // another look-up. Enter on an unchanged box also skips the look-up but still moves on
            // to the quantity.
            if (box->isModified())
                fnFindMenu(field, box->text(), exact);
        });
    };
    lookUpOnLeaving(txtID, MenuKey, true);
    lookUpOnLeaving(txtCodiceInterno, InternalCodeField, false);
    lookUpOnLeaving(txtCodiceABarre, BarcodeField, false);
    // A combo key of 0 becomes an empty value, which clears the set menu.
    connect(cmbDescrizione, &QComboBox::activated, this, [this] {
        const qint64 menu = cmbDescrizione->currentKey();
        fnFindMenu(MenuKey, menu == 0 ? QString() : QString::number(menu), true);
    });
    // The price changes only through showMenu, so textChanged is used rather than user edits.
    connect(txtPrezzo, &QLineEdit::textChanged, this, &frmSelezioneMenu::updateTotal);
    connect(txtQuantita, &QLineEdit::textChanged, this, &frmSelezioneMenu::updateTotal);
}

QString frmSelezioneMenu::caption(const QString &key) const
{
    return ScreenTexts(ScreenName).text(key);
}

void frmSelezioneMenu::applyLanguage()
{
    const ScreenTexts texts(ScreenName);
    m_frame.fnApplyTexts(texts.title());
    texts.fnApplyToLabels(this);
    m_itemsBand->setText(texts.text(QStringLiteral("Sub Lista")));
    m_itemsModel->setColumns(
        {QStringLiteral("IDVoceDiMenu"), InternalCodeField, DescriptionField, PriceField},
        {texts.text(QStringLiteral("Codice")), texts.text(QStringLiteral("Codice Interno")),
         texts.text(QStringLiteral("Descrizione")), texts.text(QStringLiteral("Prezzo"))});
    m_itemsModel->setAmountFields({PriceField});
    grdMain->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

// The quantity starts at 1, and the empty look-up shows no set menu and an empty item list.
void frmSelezioneMenu::fnInit(const QVariant &)
{
    applyLanguage();
    m_frame.fnLoadGraphics();
    mdlGraphic::fnSetPointers(this);
    // The combo lists every set menu by description.
    cmbDescrizione->setLookup(RecordQuery{.table = Menus}, {DescriptionField}, true);
    txtQuantita->setText(QStringLiteral("1"));
    fnFindMenu(MenuKey, QString(), true);
    adjustSize();
}

bool frmSelezioneMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // The filter is installed only on the three code boxes, so the cast to QLineEdit below
        // always holds.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The scanner's Enter: the code is looked up and the cursor goes on to the
            // portions; OK is pressed on purpose, not by the scanner.
            emit static_cast<QLineEdit *>(watched)->editingFinished();
            txtQuantita->setFocus();
            txtQuantita->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// An empty value, no condition from fnCodeCondition, a failed query or no match all clear every
// box. Several matches are ordered by the searched field and then by IDMenu, and LIMIT 1 keeps the
// first.
void frmSelezioneMenu::fnFindMenu(const QString &field, const QString &value, bool exact)
{
    const QString typed = value.trimmed();
    if (typed.isEmpty()) {
        showMenu(0, QString(), QString(), QVariant());
        return;
    }
    const std::optional<mdlDatabase::Condition> condition =
        mdlDatabase::fnCodeCondition(Menus, MenuKey, field, typed, exact);
    const bool searchable = condition.has_value();
    const mdlDatabase::Condition match = condition.value_or(mdlDatabase::Condition());
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    bool found = false;
    if (searchable) {
        query.prepare(QStringLiteral("SELECT IDMenu, sCodiceInterno, sCodiceABarre, dPrezzo "
                                     "FROM tblMenu WHERE ") +
                      match.sql + QStringLiteral(" ORDER BY ") +
                      mdlDatabase::fnOrderBy(Menus, {field}) + QStringLiteral(", IDMenu LIMIT 1"));
        for (const QVariant &bound : match.values)
            query.addBindValue(bound);
        found = query.exec() && query.next();
    }
    if (!found) {
        showMenu(0, QString(), QString(), QVariant());
        return;
    }
    showMenu(query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
             query.value(3));
}

// Shows a set menu (0: none, every box emptied) with its items.
void frmSelezioneMenu::showMenu(qint64 menu, const QString &internalCode, const QString &barcode,
                                const QVariant &price)
{
    // With no set menu the code box is left empty rather than showing 0.
    txtID->setText(menu == 0 ? QString() : QString::number(menu));
    txtCodiceInterno->setText(internalCode);
    txtCodiceABarre->setText(barcode);
    cmbDescrizione->selectKey(menu);
    txtPrezzo->setText(Money::fromStored(price).text());
    // Menu 0 becomes NoMenu, so the item list shows no rows.
    showItems(menu == 0 ? NoMenu : menu);
}

// The items of a set menu in the order they were saved, which is the order of the set menu's
// list.
void frmSelezioneMenu::showItems(qint64 menu)
{
    // Ordering by IDVoceAssociata keeps the items in the order they were saved.
    mdlDatabase::fnOpenRecordSource(*m_items,
                                    RecordQuery{.table = Items,
                                                .where = MenuKey + QStringLiteral(" = ?"),
                                                .values = {menu},
                                                .orderBy = QStringLiteral("IDVoceAssociata")});
}

// The portions as a whole number, halves to even; an empty box gives none. More than the most
// allowed count as none too: "OK" refuses them.
int frmSelezioneMenu::portions() const
{
    // Halves round to even. For example, "2.5" gives 2, "3.5" gives 4 and "0.4" gives 0. A count
    // of 150, above 99, also gives 0.
    const double typed = mdlNumber::fnRoundHalfEven(mdlNumber::fnToDouble(txtQuantita->text()), 0);
    if (typed <= 0 || typed > MaxPortions)
        return 0;
    return int(typed);
}

void frmSelezioneMenu::updateTotal()
{
    const Money price = Money::fromText(txtPrezzo->text()).value_or(Money());
    // The total is the price times the portion count. A price that cannot be read counts as the
    // default Money, and more than 99 portions gives the price times zero.
    txtTotale->setText(price.times(portions()).text());
}

bool frmSelezioneMenu::fnValidate()
{
    // Every line edit is trimmed first, so each check below sees trimmed text.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->setText(box->text().trimmed());
    const QString format = mdlLanguage::fnMessage(QStringLiteral("Formato Dati"));
    const auto refuse = [](const QString &message, const QString &context, QWidget *box) {
        mdlLanguage::fnShowMessage(message, context);
        // Read-only boxes with NoFocus, such as txtPrezzo, are named in the message but do not
        // take the focus.
        if (box->isEnabled() && box->focusPolicy() != Qt::NoFocus)
            box->setFocus();
        return false;
    };
    if (cmbDescrizione->currentText().trimmed().isEmpty())
        return refuse(mdlLanguage::fnMessage(QStringLiteral("Campo Omesso")),
                      caption(QStringLiteral("Descrizione")), cmbDescrizione);
    // An empty price passes; only text that cannot be read as an amount is refused.
    if (!txtPrezzo->text().isEmpty() && !Money::fromText(txtPrezzo->text()))
        return refuse(format, caption(QStringLiteral("Prezzo")), txtPrezzo);
    const QString typed = txtQuantita->text();
    const double count = mdlNumber::fnToDouble(typed);
    // An empty quantity passes this check. A filled one must be numeric and not negative, and must
    // round to at most 99. For example, "99.5" rounds to 100 and is refused, while "98.5" rounds
    // to 98 and passes.
    if (!typed.isEmpty() && (!mdlNumber::fnIsNumeric(typed) || count < 0 ||
                             mdlNumber::fnRoundHalfEven(count, 0) > MaxPortions))
        return refuse(format, caption(QStringLiteral("Quantita")), txtQuantita);
    return true;
}

// One item of the set menu as a new row of the orders: its stored price and quantity, nothing
// served yet.
ItemLine frmSelezioneMenu::itemRow(int record) const
{
    // Each field is read by name from the given record of m_items.
    const auto field = [this, record](const QString &name) {
        return m_items->valueAt(record, m_items->fieldIndex(name));
    };
    // Quantity and total are the ones stored with the associated item. Portions repeat the row
    // rather than multiply it.
    return {.item = field(QStringLiteral("IDVoceDiMenu")).toLongLong(),
            .internalCode = field(InternalCodeField).toString(),
            .barcode = field(BarcodeField).toString(),
            .description = field(DescriptionField).toString(),
            .price = Money::fromStored(field(PriceField)),
            .quantity = Quantity::fromStored(field(QStringLiteral("dQuantita"))),
            .total = Money::fromStored(field(QStringLiteral("dTotale"))),
            .unit = field(QStringLiteral("IDUnitaDiMisura")).toLongLong(),
            .vat = field(QStringLiteral("IDAliquotaIVA")).toLongLong()};
}

bool frmSelezioneMenu::fnOK()
{
    // With no items, OK does nothing and the dialog stays open.
    if (!fnValidate() || m_items->recordCount() == 0)
        return false;
    const int count = portions();
    if (!m_receiver) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")),
                                   windowTitle());
        return false;
    }
    // The set menu goes over whole or not at all: a row refused part-way takes back those
    // already handed over.
    m_receiver->fnBeginItems();
    // Each item is handed over count times before the next one. For example, items A and B with 2
    // portions give A, A, B, B. With 0 portions nothing is handed over, yet the block still ends
    // with true.
    for (int record = 0; record < m_items->recordCount(); ++record) {
        const ItemLine row = itemRow(record);
        for (int portion = 0; portion < count; ++portion) {
            if (!m_receiver->fnAddItem(row)) {
                // False takes back the rows already handed over since fnBeginItems.
                m_receiver->fnEndItems(false);
                // The user is told instead of finding the set menu silently cut short, and the
                // dialog stays open.
                mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")),
                                           windowTitle());
                return false;
            }
        }
    }
    // True keeps every row handed over since fnBeginItems, and only then does the dialog close.
    m_receiver->fnEndItems(true);
    accept();
    return true;
}

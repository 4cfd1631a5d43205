/*
 * Dialog for one table's number, covers, waiter and customer, laid out on the base dialog's field
 * grid around the dialog's own boxes. fnInit sets the texts and graphics, fills the waiter list,
 * and keeps in m_seen the table as stored at that moment before loading its record into the boxes.
 * Hidden boxes hold the table id and waiter key, and the waiter combo and its hidden key box
 * follow each other. makeMove runs a table move against m_seen, then closes or refreshes depending
 * on the outcome.
 */
#include "tablecustomerdialog.h"

#include "data/fixedrows.h"
#include "mdltavoli.h"
#include "settings/imagebutton.h"
#include "settings/mdlgraphic.h"
#include "settings/screentexts.h"
#include "tablemoveprompt.h"
#include "widgets/lookupcombobox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TableCustomerDialog::TableCustomerDialog(const QString &name, QWidget *parent)
    : TableDialog(name, parent)
{}

void TableCustomerDialog::placeField(int row, int column, const QString &captionName, QWidget *box,
                                     int columnSpan)
{
    // The caption goes in the given column and the box in the next one, spanning columnSpan
    // columns.
    QLabel *caption = addCaption(captionName);
    caption->setBuddy(box);
    fields()->addWidget(caption, row, column);
    fields()->addWidget(box, row, column + 1, 1, columnSpan);
}

void TableCustomerDialog::buildFields()
{
    txtID = addTextBox(QStringLiteral("ID"), QStringLiteral("Integer"), 3, true);
    txtID->hide();
    txtNumero = addTextBox(QStringLiteral("Numero"), QStringLiteral("Integer"), 3, true);
    txtCoperti = addTextBox(QStringLiteral("Coperti"), QStringLiteral("Integer"), 2, true);
    // Holds the waiter's key; the combo shows the names.
    txtIDCameriere = addTextBox(QStringLiteral("IDCameriere"), QStringLiteral("Integer"), 5);
    txtIDCameriere->hide();
    for (QLineEdit *box : {txtNumero, txtCoperti})
        box->setFixedWidth(56);
    m_customer = new CustomerPicker(this);
    txtCodice = m_customer->txtCodice;

    cmbCameriere = new LookupComboBox(this);
    cmbCameriere->setObjectName(QStringLiteral("cmbCameriere"));
    cmbCameriere->setMinimumWidth(250);
    cmbCameriere->setMaxVisibleItems(16);

    // Rows: the table for reference, the dialog's own boxes, waiter, customer.
    placeField(0, 0, QStringLiteral("Numero"), txtNumero);
    placeField(0, 2, QStringLiteral("Coperti"), txtCoperti);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("linTavolo"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    fields()->addWidget(line, 1, 0, 1, 4);
    // The dialog's own boxes start at row 2; the returned row is the first free one after them.
    int row = addOwnFields(2);
    placeField(row++, 0, QStringLiteral("Cameriere"), cmbCameriere, 3);
    placeField(row, 0, QStringLiteral("Codice"), m_customer->txtCodice);
    placeField(row++, 2, QStringLiteral("CodiceInterno"), m_customer->txtCodiceInterno);
    auto *customer = new QHBoxLayout;
    customer->setSpacing(4);
    customer->addWidget(m_customer->cmbCliente, 1);
    customer->addWidget(m_customer->imgBtnCliente);
    QLabel *caption = addCaption(QStringLiteral("Cliente"));
    caption->setBuddy(m_customer->cmbCliente);
    fields()->addWidget(caption, row, 0);
    fields()->addLayout(customer, row, 1, 1, 3);
    // Only the last column stretches, so the wide boxes take the extra width.
    fields()->setColumnStretch(3, 1);
    addDeleteButton();

    // Choosing a waiter writes its key; setting the key, as fnInit does, selects the name.
    // activated comes only from the user, so the two handlers do not loop.
    connect(cmbCameriere, &QComboBox::activated, this,
            [this] { txtIDCameriere->setText(QString::number(cmbCameriere->currentKey())); });
    connect(txtIDCameriere, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmbCameriere->selectKey(text.toLongLong()); });
}

qint64 TableCustomerDialog::numberOf(const QLineEdit *box)
{
    // Empty or non-numeric text gives 0.
    return box->text().trimmed().toLongLong();
}

void TableCustomerDialog::fnInit(const QVariant &)
{
    const ScreenTexts texts(objectName());
    applyFrameTexts(texts.title());
    for (const QString &key :
         {QStringLiteral("Numero"), QStringLiteral("Coperti"), QStringLiteral("Cameriere"),
          QStringLiteral("Codice"), QStringLiteral("Cliente")})
        findChild<QLabel *>(QStringLiteral("lbl") + key)->setText(texts.text(key));
    // The language key has a space that the caption's name lacks.
    findChild<QLabel *>(QStringLiteral("lblCodiceInterno"))
        ->setText(texts.text(QStringLiteral("Codice Interno")));
    applyOwnLanguage(texts);
    loadFrameGraphics();
    m_customer->fnInit(texts.text(QStringLiteral("Cliente")));
    mdlGraphic::fnSetPointers(this);

    // Every waiter, "surname name", in the order people read them.
    cmbCameriere->setLookup(RecordQuery{.table = QStringLiteral("tblAnagrafiche"),
                                        .where = QStringLiteral("IDCategoria = ?"),
                                        .values = {mdlFixedRows::CategoriaCamerieri}},
                            {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")}, true);

    // Read before the record; when the database cannot be read, a default state (exists false) is
    // kept as what was seen.
    m_seen = mdlTavoli::fnReadState(tavolo()).value_or(mdlTavoli::TableState());
    if (mdlTavoli::fnOpenTable(dcMain, tavolo())) {
        txtID->setText(dcMain.value(QStringLiteral("IDTavolo")).toString());
        txtNumero->setText(dcMain.value(QStringLiteral("iNumero")).toString());
        txtCoperti->setText(dcMain.value(QStringLiteral("iCoperti")).toString());
        txtIDCameriere->setText(dcMain.value(QStringLiteral("IDCameriere")).toString());
        // showRecord returns the customer id, 0 for none, and only a real customer is looked up.
        const qint64 customer = showRecord(dcMain);
        if (customer != 0)
            fnFindAnagrafica(QStringLiteral("IDAnagrafica"), QString::number(customer), true);
    }
    // The cursor starts in the dialog's first own box: the covers.
    if (QLayoutItem *first = fields()->itemAtPosition(2, 1); first && first->widget())
        first->widget()->setFocus(Qt::OtherFocusReason);
    fitToContents();
}

void TableCustomerDialog::makeMove(
    const QString &title,
    const std::function<mdlTavoli::MoveResult(const mdlTavoli::TableState &)> &move)
{
    mdlTavoli::MoveResult result;
    if (mdlTavoli::fnMakeMove(
            tavolo(), title, [&] { return move(m_seen); }, &result)) {
        refreshAndClose();
        return;
    }
    // On Failed the dialog stays open; any other unsuccessful outcome redraws the table on the
    // floor plan and closes without saving.
    if (result.outcome == mdlTavoli::MoveOutcome::Failed)
        return;
    if (prForm())
        prForm()->fnRefreshTavolo(tavolo());
    reject();
}

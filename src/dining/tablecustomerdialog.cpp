#include "tablecustomerdialog.h"

#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "dininghooks.h"
#include "mdltavoli.h"
#include "settings/imagebutton.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"
#include "widgets/lookupcombobox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString KeyField = QStringLiteral("IDAnagrafica");
const QString InternalCodeField = QStringLiteral("sCodiceInterno");

} // namespace

TableCustomerDialog::TableCustomerDialog(const QString &name, QWidget *parent)
    : TableDialog(name, parent)
{}

void TableCustomerDialog::placeField(int row, int column, const QString &captionName, QWidget *box,
                                     int columnSpan)
{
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
    txtIDCameriere = addTextBox(QStringLiteral("IDCameriere"), QStringLiteral("Integer"), 5);
    txtIDCameriere->hide();
    txtCodice = addTextBox(QStringLiteral("Codice"), QStringLiteral("Integer"), 6);
    txtCodiceInterno = addTextBox(QStringLiteral("CodiceInterno"), QStringLiteral("Serial"), 10);
    for (QLineEdit *box : {txtNumero, txtCoperti})
        box->setFixedWidth(56);
    txtCodice->setFixedWidth(72);
    txtCodiceInterno->setFixedWidth(110);

    cmbCameriere = new LookupComboBox(this);
    cmbCameriere->setObjectName(QStringLiteral("cmbCameriere"));
    cmbCliente = new LookupComboBox(this);
    cmbCliente->setObjectName(QStringLiteral("cmbCliente"));
    for (LookupComboBox *list : {cmbCameriere, cmbCliente}) {
        list->setMinimumWidth(250);
        list->setMaxVisibleItems(16);
    }
    imgBtnCliente = new ImageButton(QStringLiteral("Cliente"), this, QStringLiteral("Combo"));

    // Rows: the table for reference, the dialog's own boxes, waiter, customer.
    placeField(0, 0, QStringLiteral("Numero"), txtNumero);
    placeField(0, 2, QStringLiteral("Coperti"), txtCoperti);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("linTavolo"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    fields()->addWidget(line, 1, 0, 1, 4);
    int row = addOwnFields(2);
    placeField(row++, 0, QStringLiteral("Cameriere"), cmbCameriere, 3);
    placeField(row, 0, QStringLiteral("Codice"), txtCodice);
    placeField(row++, 2, QStringLiteral("CodiceInterno"), txtCodiceInterno);
    auto *customer = new QHBoxLayout;
    customer->setSpacing(4);
    customer->addWidget(cmbCliente, 1);
    customer->addWidget(imgBtnCliente);
    QLabel *caption = addCaption(QStringLiteral("Cliente"));
    caption->setBuddy(cmbCliente);
    fields()->addWidget(caption, row, 0);
    fields()->addLayout(customer, row, 1, 1, 3);
    fields()->setColumnStretch(3, 1);
    addDeleteButton();

    connect(cmbCameriere, &QComboBox::activated, this,
            [this] { txtIDCameriere->setText(QString::number(cmbCameriere->currentKey())); });
    connect(txtIDCameriere, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmbCameriere->selectKey(text.toLongLong()); });
    connect(cmbCliente, &QComboBox::activated, this, [this] {
        fnFindAnagrafica(KeyField, QString::number(cmbCliente->currentKey()), true);
    });
    // Leaving a code box looks the customer up; an empty code box looks for 0, nobody.
    connect(txtCodice, &QLineEdit::editingFinished, this, [this] {
        const QString code = txtCodice->text().trimmed();
        fnFindAnagrafica(KeyField, code.isEmpty() ? QStringLiteral("0") : code, true);
    });
    connect(txtCodiceInterno, &QLineEdit::editingFinished, this, [this] {
        fnFindAnagrafica(InternalCodeField, txtCodiceInterno->text().trimmed(), false);
    });
    connect(imgBtnCliente, &ImageButton::clicked, this, &TableCustomerDialog::newCustomer);
}

qint64 TableCustomerDialog::numberOf(const QLineEdit *box)
{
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
    findChild<QLabel *>(QStringLiteral("lblCodiceInterno"))
        ->setText(texts.text(QStringLiteral("Codice Interno")));
    imgBtnCliente->setToolTip(texts.text(QStringLiteral("Cliente")) + QStringLiteral(" [") +
                              mdlLanguage::fnButton(QStringLiteral("Nuovo")) + QLatin1Char(']'));
    applyOwnLanguage(texts);
    loadFrameGraphics();
    // A new customer is entered in the registry dialog, which a later layer hands over.
    imgBtnCliente->setButtonEnabled(bool(DiningHooks::instance().nuovoCliente));
    mdlGraphic::fnSetPointers(this);

    // Every person of a category, "surname name", in the order people read them.
    const auto byCategory = [](qint64 category) {
        return RecordQuery{.table = QStringLiteral("tblAnagrafiche"),
                           .where = QStringLiteral("IDCategoria = ?"),
                           .values = {category}};
    };
    const QStringList names = {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")};
    cmbCameriere->setLookup(byCategory(mdlFixedRows::CategoriaCamerieri), names, true);
    cmbCliente->setLookup(byCategory(mdlFixedRows::CategoriaClienti), names, true);

    if (mdlTavoli::fnOpenTable(dcMain, tavolo())) {
        txtID->setText(dcMain.value(QStringLiteral("IDTavolo")).toString());
        txtNumero->setText(dcMain.value(QStringLiteral("iNumero")).toString());
        txtCoperti->setText(dcMain.value(QStringLiteral("iCoperti")).toString());
        txtIDCameriere->setText(dcMain.value(QStringLiteral("IDCameriere")).toString());
        const qint64 customer = showRecord(dcMain);
        if (customer != 0)
            fnFindAnagrafica(KeyField, QString::number(customer), true);
    }
    // The cursor starts in the dialog's first own box: the covers.
    if (QLayoutItem *first = fields()->itemAtPosition(2, 1); first && first->widget())
        first->widget()->setFocus(Qt::OtherFocusReason);
    fitToContents();
}

void TableCustomerDialog::clearCustomer()
{
    txtCodice->clear();
    txtCodiceInterno->clear();
    cmbCliente->selectKey(0);
}

void TableCustomerDialog::fnFindAnagrafica(const QString &field, const QString &value, bool exact)
{
    if (value.trimmed().isEmpty()) {
        clearCustomer();
        return;
    }
    // The field name comes from this code, the value only ever as a bound value.
    RecordQuery query{.table = QStringLiteral("tblAnagrafiche")};
    if (field.compare(KeyField, Qt::CaseInsensitive) == 0) {
        bool isNumber = false;
        const qint64 key = value.trimmed().toLongLong(&isNumber);
        query.where = QStringLiteral("IDAnagrafica = ?");
        query.values = {isNumber ? key : 0};
    } else if (field.compare(InternalCodeField, Qt::CaseInsensitive) == 0) {
        // A code typed in full wins over the longer codes it begins.
        const QString code = value.trimmed();
        const mdlDatabase::Condition match =
            exact ? mdlDatabase::fnTextEquals(query.table, InternalCodeField, code)
                  : mdlDatabase::fnTextBeginsWith(query.table, InternalCodeField, code);
        const mdlDatabase::Condition whole =
            mdlDatabase::fnTextEquals(query.table, InternalCodeField, code);
        query.where = match.sql;
        query.orderBy = QStringLiteral("CASE WHEN ") + whole.sql +
                        QStringLiteral(" THEN 0 ELSE 1 END, IDAnagrafica");
        query.values = match.values + whole.values;
    } else {
        return;
    }
    mdlDatabase::fnOpenRecordSource(dcAnagrafiche, query);
    if (!dcAnagrafiche.hasCurrent()) {
        clearCustomer();
        return;
    }
    dcAnagrafiche.moveFirst();
    const qint64 id = dcAnagrafiche.value(KeyField).toLongLong();
    txtCodice->setText(QString::number(id));
    txtCodiceInterno->setText(dcAnagrafiche.value(InternalCodeField).toString());
    // A person of another category is not in the list: then no entry is selected.
    cmbCliente->selectKey(id);
}

void TableCustomerDialog::newCustomer()
{
    const DiningHooks::CustomerOpener &open = DiningHooks::instance().nuovoCliente;
    if (!open)
        return; // no registry dialog: the button is disabled
    // The list is read again for the new person before it is chosen.
    open(this, cmbCliente, [this](qint64 id) {
        cmbCliente->refresh();
        fnFindAnagrafica(KeyField, QString::number(id), true);
    });
}

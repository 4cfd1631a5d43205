#include "customerpicker.h"

#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "dininghooks.h"
#include "settings/ckeyvalidator.h"
#include "settings/imagebutton.h"
#include "settings/mdllanguage.h"
#include "settings/textlimit.h"
#include "widgets/lookupcombobox.h"

#include <QLineEdit>

namespace {

const QString KeyField = QStringLiteral("IDAnagrafica");
const QString InternalCodeField = QStringLiteral("sCodiceInterno");

QLineEdit *codeBox(QWidget *dialog, const QString &name, const QString &tag, int maxLength,
                   int width)
{
    auto *box = new QLineEdit(dialog);
    box->setObjectName(name);
    box->setProperty(cKeyValidator::TagProperty, tag);
    TextLimit::fnApply(box, maxLength);
    box->setFixedWidth(width);
    return box;
}

} // namespace

CustomerPicker::CustomerPicker(QWidget *dialog)
    : QObject(dialog)
    , txtCodice(codeBox(dialog, QStringLiteral("txtCodice"), QStringLiteral("Integer"), 6, 72))
    , txtCodiceInterno(
          codeBox(dialog, QStringLiteral("txtCodiceInterno"), QStringLiteral("Serial"), 10, 110))
    , cmbCliente(new LookupComboBox(dialog))
    , imgBtnCliente(new ImageButton(QStringLiteral("Cliente"), dialog, QStringLiteral("Combo")))
    , m_dialog(dialog)
{
    cmbCliente->setObjectName(QStringLiteral("cmbCliente"));
    cmbCliente->setMinimumWidth(250);
    cmbCliente->setMaxVisibleItems(16);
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
    connect(imgBtnCliente, &ImageButton::clicked, this, &CustomerPicker::newCustomer);
}

void CustomerPicker::fnInit(const QString &customerCaption)
{
    imgBtnCliente->setToolTip(customerCaption + QStringLiteral(" [") +
                              mdlLanguage::fnButton(QStringLiteral("Nuovo")) + QLatin1Char(']'));
    // A new customer is entered in the registry dialog, which a later layer hands over.
    imgBtnCliente->setButtonEnabled(bool(DiningHooks::instance().nuovoCliente));
    // Every customer, "surname name", in the order people read them.
    cmbCliente->setLookup(RecordQuery{.table = QStringLiteral("tblAnagrafiche"),
                                      .where = QStringLiteral("IDCategoria = ?"),
                                      .values = {mdlFixedRows::CategoriaClienti}},
                          {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")}, true);
}

qint64 CustomerPicker::customer() const
{
    return txtCodice->text().trimmed().toLongLong();
}

void CustomerPicker::clearCustomer()
{
    txtCodice->clear();
    txtCodiceInterno->clear();
    cmbCliente->selectKey(0);
}

void CustomerPicker::fnFindAnagrafica(const QString &field, const QString &value, bool exact)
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
    mdlDatabase::fnOpenRecordSource(m_people, query);
    if (!m_people.hasCurrent()) {
        clearCustomer();
        return;
    }
    m_people.moveFirst();
    const qint64 id = m_people.value(KeyField).toLongLong();
    txtCodice->setText(QString::number(id));
    txtCodiceInterno->setText(m_people.value(InternalCodeField).toString());
    // A person of another category is not in the list: then no entry is selected.
    cmbCliente->selectKey(id);
}

void CustomerPicker::newCustomer()
{
    const DiningHooks::CustomerOpener &open = DiningHooks::instance().nuovoCliente;
    if (!open)
        return; // no registry dialog: the button is disabled
    // The list is read again for the new person before it is chosen.
    open(m_dialog, cmbCliente, [this](qint64 id) {
        cmbCliente->refresh();
        fnFindAnagrafica(KeyField, QString::number(id), true);
    });
}

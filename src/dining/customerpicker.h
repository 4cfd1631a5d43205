#pragma once

#include "data/recordsource.h"

#include <QObject>

class ImageButton;
class LookupComboBox;
class QLineEdit;
class QWidget;

// The customer of a table as the seating, reservation and orders dialogs pick it: the code, the
// internal code, the list of customers and the new-customer button. Its boxes are children of
// the dialog, which lays them out; leaving a code box or choosing from the list looks the person
// up, always with bound values.
class CustomerPicker : public QObject
{
    Q_OBJECT

public:
    explicit CustomerPicker(QWidget *dialog);

    // The list of customers, the button's tip and whether it can be used.
    void fnInit(const QString &customerCaption);

    // Selects the customer: the first person whose field equals value (exact) or begins with
    // it. field is "IDAnagrafica" or "sCodiceInterno". An empty value, or nobody found, clears
    // the customer.
    void fnFindAnagrafica(const QString &field, const QString &value, bool exact);

    // The code in the code box; 0 when empty.
    qint64 customer() const;

    QLineEdit *const txtCodice;
    QLineEdit *const txtCodiceInterno;
    LookupComboBox *const cmbCliente;
    ImageButton *const imgBtnCliente;

private:
    void clearCustomer();
    void newCustomer();

    QWidget *m_dialog;
    RecordSource m_people;
};

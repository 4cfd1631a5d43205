#pragma once

#include "customerpicker.h"
#include "data/recordsource.h"
#include "tabledialog.h"
#include "tablemoves.h"

class ImageButton;
class LookupComboBox;
class ScreenTexts;
class QLabel;
class QLineEdit;

// What the seating and the reservation dialogs share: the table's number and seats for
// reference, the waiter, the customer found by code, internal code or name, the new-customer
// button and "Elimina".
class TableCustomerDialog : public TableDialog
{
    Q_OBJECT

public:
    TableCustomerDialog(const QString &name, QWidget *parent);

    // Texts, pictures, the lists and the table's values (Tavolo set before).
    void fnInit(const QVariant &argument = QVariant()) override;

    // Selects the customer: the first person whose field equals value (exact) or begins with
    // it. field is "IDAnagrafica" or "sCodiceInterno". An empty value, or nobody found, clears
    // the customer.
    void fnFindAnagrafica(const QString &field, const QString &value, bool exact)
    {
        m_customer->fnFindAnagrafica(field, value, exact);
    }

protected:
    // Lays out every box; the derived dialog calls it from its constructor, as the layout asks
    // it for its own boxes.
    void buildFields();

    // The dialog's own boxes, placed from grid row firstRow on; returns the next free row.
    virtual int addOwnFields(int firstRow) = 0;
    // Fills the dialog's own boxes and returns the customer code to look up.
    virtual qint64 showRecord(const RecordSource &table) = 0;
    virtual void applyOwnLanguage(const ScreenTexts &texts) = 0;

    // A caption and a box in the grid.
    void placeField(int row, int column, const QString &captionName, QWidget *box,
                    int columnSpan = 1);
    // The number typed in a box; 0 when empty.
    static qint64 numberOf(const QLineEdit *box);
    // Makes a move of the table as the dialog found it when it opened, then has the floor plan
    // draw the table and closes. A move refused because the table changed meanwhile or does not
    // allow it is told, the table drawn as it is now and the dialog closed, as it no longer shows
    // the table; a failed write is told and keeps the dialog open with what was typed.
    void makeMove(const QString &title,
                  const std::function<mdlTavoli::MoveResult(const mdlTavoli::TableState &)> &move);

    RecordSource dcMain;
    mdlTavoli::TableState m_seen; // the table as the dialog opened on it
    QLineEdit *txtID = nullptr;
    QLineEdit *txtNumero = nullptr;
    QLineEdit *txtCoperti = nullptr;
    QLineEdit *txtIDCameriere = nullptr;
    LookupComboBox *cmbCameriere = nullptr;
    CustomerPicker *m_customer = nullptr;
    QLineEdit *txtCodice = nullptr; // the picker's code box
};

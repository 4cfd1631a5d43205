#pragma once

#include "settings/screen.h"
#include "widgets/dialogframe.h"

#include <QDialog>
#include <QVariantList>

class LookupComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RecordSource;
class RecordSourceModel;
class RowReceiver;

// One row of a list screen: a menu item found by its code, internal code or bar code (a scanner
// types the code and Enter) or picked from the list of items, or a free-text row linked to no
// item; with unit price, quantity, total, unit, VAT rate and, for orders, the quantity served.
// "OK" hands the row to prForm; a row it refuses keeps the dialog open with what was typed.
class frmRiga : public QDialog, public Screen
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmRiga");
    // The slots of the row array.
    enum Slot {
        Key = 0,      // the row's key in the caller's list; empty for a new row
        Item,         // the menu item; 0 for a free-text row
        InternalCode, // text
        Barcode,      // text
        Description,  // text
        Price,        // number
        Quantity,     // a Quantity (Quantity::toVariant), never text
        Unit,         // the unit's key, as text
        Total,        // text
        Vat,          // the VAT rate's key, as text
        Own,          // the caller's own (the orders' note); the Quantity served when asked for
        Served,       // the Quantity served, read when asked for
        SlotCount
    };

    explicit frmRiga(QWidget *parent = nullptr);

    // Opens the dialog modally over parent on a row (an edited one, or fnNewRow's), handing
    // what "OK" gives to receiver; served asks for the quantity served too.
    static void fnOpen(QWidget *parent, RowReceiver *receiver, const QVariantList &row,
                       bool served = false);
    // A new row: slots 0 to lastSlot, all empty text.
    static QVariantList fnNewRow(Slot lastSlot);

    RowReceiver *prForm = nullptr;
    // Shows and gives back the quantity served (orders only).
    bool prQtaServita = false;
    // The row to edit, or an empty one (as many slots as the caller has).
    void fnLetRiga(const QVariantList &row);
    QVariantList riga() const { return m_row; }

    void fnInit(const QVariant &argument = QVariant()) override;

    // Looks an item up by a field: the key exactly (bound as a number), a code by its beginning
    // (bound as text). Fills the item's boxes, or empties them when nothing is found.
    void fnFindVoce(const QString &field, const QString &value, bool exact);
    // Unlinks the row from its item: a free-text row.
    void fnSlega();
    // The checks of "OK"; the first failure shows its message.
    bool fnValidate();
    // What "OK" does: the checks, then the row handed to prForm. True when it was taken.
    bool fnOK();
    // Shows the items of a class (0: all) whose description begins with text.
    void fnShowList(qint64 classId, const QString &text = QString());
    RecordSource *dcList() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void applyLanguage();
    void clearItem();
    void onIdChanged();
    void updateTotal();
    void pickFromGrid(int row);
    QString caption(const QString &key) const;

    QLineEdit *txtID = nullptr;
    QLineEdit *txtCodice = nullptr;
    QLineEdit *txtCodiceInterno = nullptr;
    QLineEdit *txtCodiceABarre = nullptr;
    QLineEdit *txtDescrizione = nullptr;
    QLineEdit *txtPrezzo = nullptr;
    QLineEdit *txtQuantita = nullptr;
    QLineEdit *txtTotale = nullptr;
    QLineEdit *txtQuantitaServita = nullptr;
    QLabel *lblQuantitaServita = nullptr;
    LookupComboBox *cmbUnitaDiMisura = nullptr;
    LookupComboBox *cmbAliquotaIVA = nullptr;
    LookupComboBox *cmbClasse = nullptr;
    QLabel *m_listBand = nullptr;
    QTableView *grdMain = nullptr;
    QPushButton *cmdSlega = nullptr;
    DialogFrame m_frame;
    RecordSource *m_list = nullptr;
    RecordSourceModel *m_listModel = nullptr;
    QString m_typed; // the beginning of the descriptions the list is narrowed to
    QVariantList m_row;
};

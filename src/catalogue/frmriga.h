#pragma once

#include "itemline.h"
#include "settings/screen.h"
#include "widgets/dialogframe.h"

#include <QDialog>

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
    explicit frmRiga(QWidget *parent = nullptr);

    // Opens the dialog modally over parent on a line (an edited one with its key, or a new one
    // without), handing what "OK" gives to receiver; served asks for the quantity served too.
    static void fnOpen(QWidget *parent, RowReceiver *receiver, const ItemLine &line = {},
                       bool served = false);

    RowReceiver *prForm = nullptr;
    // Shows and gives back the quantity served (orders only).
    bool prQtaServita = false;
    // The line to edit (it has a key), or a new one. "OK" hands it over with what was typed;
    // what the dialog does not show (the order row's key, its note) goes through unchanged.
    void fnLetRiga(const ItemLine &line);
    const ItemLine &riga() const { return m_row; }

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
    ItemLine m_row;
};

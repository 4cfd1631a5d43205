#pragma once

#include "itemline.h"
#include "settings/screen.h"
#include "widgets/dialogframe.h"

#include <QDialog>
#include <QVariantList>

class LookupComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class RecordSource;
class RecordSourceModel;
class RowReceiver;

// Orders a whole set menu: the menu is found by its code, internal code or bar code (a scanner
// types the code and Enter) or chosen by its description, and a number of portions is typed.
// "OK" hands every item of the set menu to prForm as a new row, once per portion, at the price
// and quantity stored with the set menu; the set menu's own price is only shown.
class frmSelezioneMenu : public QDialog, public Screen
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmSelezioneMenu");
    static inline const QString MenuKey = QStringLiteral("IDMenu");

    explicit frmSelezioneMenu(QWidget *parent = nullptr);

    // The list that takes the items (the orders of a table).
    void setPrForm(RowReceiver *receiver) { m_receiver = receiver; }

    void fnInit(const QVariant &argument = QVariant()) override;

    // Looks a set menu up by a field: its key exactly (bound as a number), a code by its
    // beginning (bound as text). Shows the menu and its items, or empties the boxes and the
    // list when nothing is found.
    void fnFindMenu(const QString &field, const QString &value, bool exact);
    // The checks of "OK"; the first failure shows its message.
    bool fnValidate();
    // What "OK" does: the checks, then every item handed over once per portion. True when all
    // were taken and the dialog closed.
    bool fnOK();
    // The items of the set menu shown.
    RecordSource *dcVociAssociate() const { return m_items; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void applyLanguage();
    void showMenu(qint64 menu, const QString &internalCode, const QString &barcode,
                  const QVariant &price);
    void showItems(qint64 menu);
    void updateTotal();
    int portions() const;
    ItemLine itemRow(int record) const;
    QString caption(const QString &key) const;

    QLineEdit *txtID = nullptr;
    QLineEdit *txtCodiceInterno = nullptr;
    QLineEdit *txtCodiceABarre = nullptr;
    LookupComboBox *cmbDescrizione = nullptr;
    QLineEdit *txtPrezzo = nullptr;
    QLineEdit *txtQuantita = nullptr;
    QLineEdit *txtTotale = nullptr;
    QLabel *m_itemsBand = nullptr;
    QTableView *grdMain = nullptr;
    DialogFrame m_frame;
    RecordSource *m_items = nullptr;
    RecordSourceModel *m_itemsModel = nullptr;
    RowReceiver *m_receiver = nullptr;
};

#pragma once

#include "billing/documentservice.h"
#include "billing/mdldocumenti.h"
#include "dining/mdltavoli.h"
#include "dining/tablescreen.h"
#include "settings/screen.h"
#include "widgets/dialogframe.h"

#include <QDialog>
#include <QList>

class LookupComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QTableWidget;

// The bill of a table in parts: rows and quantities chosen for a separate receipt ("Conto
// Separato"), the rest still on the table to be billed again, or all that is left paid in equal
// parts, each part with its payment type ("Alla Romana"), with a slip per part. Each receipt is
// an ordinary fiscal document; the table's bill is issued once nothing is left, and the dialog
// closes.
class frmDividiConto : public QDialog, public Screen, public TableScreen
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmDividiConto");
    // The columns of the rows left to bill.
    enum Column { ColDescription, ColPrice, ColLeft, ColQuantity, ColAll, ColumnCount };

    explicit frmDividiConto(QWidget *parent = nullptr);

    void fnInit(const QVariant &argument = QVariant()) override;
    void setPrForm(TableHost *host) override { m_host = host; }
    TableHost *prForm() const override { return m_host; }
    void setTavolo(qint64 idTavolo) override { m_tavolo = idTavolo; }
    qint64 tavolo() const override { return m_tavolo; }

    // The quantity stepper of a row, and "all of this row".
    QDoubleSpinBox *quantityBox(int row) const;
    void fnTuttaLaRiga(int row);
    // Bills the rows and quantities chosen on a receipt of their own, paid by the payment type
    // chosen; true when saved.
    bool fnContoSeparato();
    // Bills all that is left on one receipt in as many equal parts as chosen, each paid by its
    // own payment type, and prints a slip per part; true when saved.
    bool fnAllaRomana();
    // The number of equal parts, and the payment type of each.
    void fnSetParts(int parts);
    LookupComboBox *partPayment(int part) const { return m_partPayments.value(part); }

    QTableWidget *grdRighe = nullptr;
    LookupComboBox *cmbTipoPagamento = nullptr;
    QSpinBox *spnParti = nullptr;
    QLabel *lblScelto = nullptr;
    QLabel *lblRimanente = nullptr;

private:
    void buildLayout();
    void applyLanguage();
    void loadLines();
    void showTotals();
    LookupComboBox *paymentBox(const QString &name);
    // Saves the lines as a receipt of the table paid in parts by these payment types.
    std::optional<qint64> bill(const QList<mdlDocumenti::Line> &lines,
                               const QList<qint64> &payments);
    void showRefusal(const mdlDocumenti::SaveResult &result);
    // The table is drawn again; with nothing left to bill, the dialog is done.
    void afterBill();

    DialogFrame m_frame;
    TableHost *m_host = nullptr;
    qint64 m_tavolo = 0;
    QList<mdlDocumenti::Line> m_left; // the rows left to bill, as listed
    QGridLayout *m_partsGrid = nullptr;
    QList<LookupComboBox *> m_partPayments;
    QList<QLabel *> m_partAmounts;
};

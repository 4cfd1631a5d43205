#pragma once

#include "editors/recordeditor.h"
#include "settings/money.h"

#include <QDate>

class ImageButton;
class QComboBox;
class QLineEdit;

// The cash book: one record per cash movement, an amount on the Dare side, the Avere side or
// both. Below the record a summary band selects a period and a payment type; the grid shows
// the movements of that selection and the band their totals and balance, summed in cents.
class frmMovimentiCassa : public RecordEditor
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmMovimentiCassa");

    // The totals of a selection; the balance is what came in less what went out.
    struct Totals
    {
        Money dare;
        Money avere;
        Money balance() const { return avere - dare; }
    };

    explicit frmMovimentiCassa(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();
    void fnInit(const QVariant &argument = QVariant()) override;

    // A new movement is dated today.
    void onNuovo() override;

    // The movements dated from..to (both included) of one payment type (0: every type), by
    // date and description.
    static RecordQuery fnSelection(const QDate &from, const QDate &to, qint64 paymentType);
    // The totals of a selection, summed exactly in integer cents by the database.
    static Totals fnTotals(const RecordQuery &selection);

    // Sets the period (as the date pickers do) and applies the selection.
    void fnSetPeriod(const QDate &from, const QDate &to);
    // Chooses the payment type of the selection (0: every type) and applies it.
    void fnSelectPaymentType(qint64 paymentType);
    // Applies the period and payment type chosen to the records shown, then fnCalculate.
    void fnFilter();
    // Shows the totals and the balance of the current selection.
    void fnCalculate();
    const Totals &totals() const { return m_totals; }
    QDate periodFrom() const { return m_from; }
    QDate periodTo() const { return m_to; }

protected:
    void fnRefreshButtons() override;
    void fnAfterReload() override;

private:
    void buildSummary();
    void applySummaryTexts();
    void pickPeriodDate(QLineEdit *box, QDate &date);
    qint64 selectedPaymentType() const;
    RecordQuery currentSelection() const;
    mdlPrint::PrintHeader printHeader() const;

    QLineEdit *txtDal = nullptr;
    QLineEdit *txtAl = nullptr;
    ImageButton *imgBtnDal = nullptr;
    ImageButton *imgBtnAl = nullptr;
    QComboBox *cmbSelTipoPagamento = nullptr;
    QLineEdit *txtTotaleDare = nullptr;
    QLineEdit *txtTotaleAvere = nullptr;
    QLineEdit *txtSituazione = nullptr;
    QDate m_from;
    QDate m_to;
    Totals m_totals;
};

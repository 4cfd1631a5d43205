#pragma once

#include "tablecustomerdialog.h"

// Seats a party at a table (covers, waiter, customer) or takes the occupancy away. A reserved
// table offers its reservation as the party to seat; seating the customer of a reservation that
// is due consumes it.
class frmOccupa : public TableCustomerDialog
{
    Q_OBJECT

public:
    explicit frmOccupa(QWidget *parent = nullptr);

    // The checks before saving; false, after the message, at the first that fails.
    bool fnValidate();
    // Removes the occupancy after "Confermi": the table is free again, or reserved when a
    // reservation is pending, and its orders are deleted.
    void fnElimina();

protected:
    int addOwnFields(int firstRow) override;
    qint64 showRecord(const RecordSource &table) override;
    void applyOwnLanguage(const ScreenTexts &texts) override;
    void onOk() override;

private:
    QLineEdit *txtCopertiOccupati = nullptr;
    QString m_coversCaption;
};

#pragma once

#include "tablecustomerdialog.h"

class ImageButton;

// Records the reservation of a table (covers, waiter, customer, date, time span) or removes
// it. A free table becomes reserved; a table in use keeps its situation.
class frmPrenota : public TableCustomerDialog
{
    Q_OBJECT

public:
    explicit frmPrenota(QWidget *parent = nullptr);

    // The checks before saving; false, after the message, at the first that fails.
    bool fnValidate();
    // Removes the reservation after "Confermi"; a reserved table becomes free.
    void fnElimina();
    // Opens the date picker on the date box.
    void fnChooseDate();

protected:
    int addOwnFields(int firstRow) override;
    qint64 showRecord(const RecordSource &table) override;
    void applyOwnLanguage(const ScreenTexts &texts) override;
    void onOk() override;

private:
    QLineEdit *txtCopertiPrenotati = nullptr;
    QLineEdit *txtData = nullptr;
    QLineEdit *txtDalle = nullptr;
    QLineEdit *txtAlle = nullptr;
    ImageButton *imgBtnData = nullptr;
    QString m_coversCaption;
    QString m_dateCaption;
    QString m_fromCaption;
    QString m_toCaption;
};

#pragma once

#include "widgets/dialogframe.h"

#include <QDialog>

class QFormLayout;
class QLineEdit;

// The electronic invoices of a period, written at once: from and to (dd/mm/yyyy, this month by
// default) and the folder (the one of the preferences by default). OK exports and tells what was
// written and what was refused, with every reason; Annulla writes nothing.
class frmEsportaFatture : public QDialog
{
    Q_OBJECT

public:
    explicit frmEsportaFatture(QWidget *parent = nullptr);
    void fnInit();
    // OK, as a click does it: false when a date is not a date (the message names it).
    bool fnEsporta();

private:
    QLineEdit *addRow(const QString &name, const QString &labelKey, const QString &value);

    DialogFrame m_frame;
    QFormLayout *m_form = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_folder = nullptr;
};

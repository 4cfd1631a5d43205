#pragma once

#include "data/recordsource.h"
#include "tabledialog.h"

class LookupComboBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The fixed properties of one table: number, seats, type (the icon family on the floor plan)
// and waiter. The situation, occupancy and reservation are not touched here.
class frmTavolo : public TableDialog
{
    Q_OBJECT

public:
    explicit frmTavolo(QWidget *parent = nullptr);

    // Texts, pictures, the type and waiter lists and the table's values (Tavolo set before).
    void fnInit(const QVariant &argument = QVariant()) override;

    // The checks before saving; false, after the message, at the first that fails.
    bool fnValidate();

protected:
    void onOk() override;

private:
    void buildFields();
    void applyLanguage();
    void showPreview();
    void selectWaiter();

    RecordSource dcMain;
    QLineEdit *txtID = nullptr;
    QLineEdit *txtNumero = nullptr;
    QLineEdit *txtCoperti = nullptr;
    QLineEdit *txtTipo = nullptr;
    QLineEdit *txtIDCameriere = nullptr;
    QComboBox *cmbTipo = nullptr;
    LookupComboBox *cmbCameriere = nullptr;
    QLabel *picImmagine = nullptr;
    QLabel *imgTavolo = nullptr;
};

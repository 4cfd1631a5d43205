#pragma once

#include "catalogue/mdlmagazzino.h"
#include "settings/screen.h"
#include "widgets/dialogframe.h"

#include <QDialog>

class LookupComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class RecordSource;
class RecordSourceModel;

// Loads ("Carico") and unloads ("Scarico") one item in one of the three warehouses: the item's
// stock and its movement are written in one transaction, the item's movements shown below,
// page by page. Every booking is written at once; the dialog stays open for the next one.
class frmMovimentazione : public QDialog, public Screen
{
    Q_OBJECT

public:
    // The opener's and the language file's name of the dialog.
    static inline const QString ScreenName = QStringLiteral("frmCaricoScarico");
    // The confirmation blinks this many times, this far apart.
    static constexpr int BlinkToggles = 10;
    static constexpr int BlinkIntervalMs = 250;

    explicit frmMovimentazione(QWidget *parent = nullptr);
    ~frmMovimentazione() override;

    void fnInit(const QVariant &argument = QVariant()) override;

    // Looks the item up by a field: exactly, or the first whose field begins with the value.
    // Items of the services class are never found. Fills the boxes (or clears them) and shows
    // the item's movements.
    void fnFindVoce(const QString &field, const QString &value, bool exact);
    // What "OK" does: the checks, then the booking. False when nothing was written.
    bool fnBook();
    // True while the confirmation blinks: a second OK is refused until it ends.
    bool isBlinking() const;
    RecordSource *dcMovimenti() const { return m_movements; }

private:
    void buildLayout();
    void applyLanguage();
    bool fnCheckCarico();
    void clearItem();
    void showMovements(qint64 item);
    void updateTotal();
    void startBlink(bool load);
    // What the user hears when a booking wrote nothing.
    void showRefusal(mdlMagazzino::Refusal refusal);
    void onBlink();

    QComboBox *cmbOperazione = nullptr;
    QLineEdit *txtID = nullptr;
    QLineEdit *txtCodiceInterno = nullptr;
    QLineEdit *txtCodiceABarre = nullptr;
    LookupComboBox *cmbDescrizione = nullptr;
    QComboBox *cmbMagazzino = nullptr;
    QLineEdit *txtPrezzo = nullptr;
    QLineEdit *txtQuantita = nullptr;
    QLineEdit *txtTotale = nullptr;
    QComboBox *cmbUnitaDiMisura = nullptr;
    QLineEdit *txtIDUnitaDiMisura = nullptr;
    QComboBox *cmbAliquotaIVA = nullptr;
    QLineEdit *txtIDAliquotaIVA = nullptr;
    QTableView *grdMovimenti = nullptr;
    QLabel *lblUpdated = nullptr;
    DialogFrame m_frame;
    QLabel *m_movementsBand = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdChiudi = nullptr;
    RecordSource *m_movements = nullptr;
    RecordSourceModel *m_movementsModel = nullptr;
    QTimer *m_blink = nullptr;
    int m_togglesLeft = 0;
};

#pragma once

#include "settings/screen.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;
class RecordEditor;

// The registry's quick dialog: a new person entered without leaving the screen at work (the
// seating, reservation, order and document screens). It opens on a blank person; once saved it
// refills the caller's person list and hands the new person's key back.
class frmAnagraficheModal : public QDialog, public Screen
{
    Q_OBJECT

public:
    explicit frmAnagraficheModal(QWidget *parent = nullptr);

    // Set by the caller before fnInit.
    QComboBox *prCombo = nullptr; // the caller's person list, refilled after the save
    qint64 prCategoria = 0;       // the new person's category (0: none chosen)
    // The caller's fnFindAnagrafica, called with the new person's IDAnagrafica.
    std::function<void(qint64)> prFindAnagrafica;
    int ExtOperation = 1; // 1: open on a new person

    // Screen
    void fnInit(const QVariant &argument = QVariant()) override;
    bool hasOperation() const override { return true; }
    EditState editState() const override;
    void fnCancelUpdate() override;
    void fnCallFindRecord(qint64 key) override;

    RecordEditor *editor() const { return m_editor; }
    void onSalva();
    void onAnnulla();

    // Esc and the close box ask like Annulla.
    void reject() override;

private:
    void saved(qint64 key);
    void refillCallerList(qint64 key);

    RecordEditor *m_editor = nullptr;
    QPushButton *m_salva = nullptr;
    QPushButton *m_annulla = nullptr;
};

#pragma once

#include "settings/screen.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// The outbox of the tickets: those waiting (with why the last attempt failed) and the latest
// printed or cancelled ones. A ticket can be printed again or, while it waits, cancelled by
// hand. The list follows the spooler's work as it happens.
class frmComande : public QDialog, public Screen
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmComande");
    enum Column {
        TableColumn,
        DepartmentColumn,
        DestinationColumn,
        CreatedColumn,
        StateColumn,
        AttemptsColumn,
        ErrorColumn,
        ColumnCount
    };

    explicit frmComande(QWidget *parent = nullptr);

    void fnInit(const QVariant &argument = QVariant()) override;
    void fnRefresh();
    void fnRistampa();
    void fnAnnullaComanda();

    QTableWidget *grid() const { return m_grid; }

private:
    qint64 selectedTicket() const;
    void refreshButtons();

    QTableWidget *m_grid = nullptr;
    QPushButton *cmdRistampa = nullptr;
    QPushButton *cmdAnnullaComanda = nullptr;
    QPushButton *cmdChiudi = nullptr;
};

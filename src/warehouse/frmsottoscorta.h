#pragma once

#include "settings/screen.h"
#include "widgets/dialogframe.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class RecordSource;
class RecordSourceModel;

// The items whose stock over the three warehouses is below their minimum, with the shortfall;
// "Seleziona" shows the chosen one in the menu-item screen, "Stampa" prints the list. Read at
// opening and again whenever the items' stock or minimum changes, keeping the row chosen.
class frmSottoScorta : public QDialog, public Screen
{
    Q_OBJECT

public:
    // The opener's and the language file's name of the dialog.
    static inline const QString ScreenName = QStringLiteral("frmSottoscorta");

    explicit frmSottoScorta(QWidget *parent = nullptr);

    void fnInit(const QVariant &argument = QVariant()) override;

    RecordSource *dcMain() const { return m_items; }
    // Shows the current row's item in the menu-item screen (opened if need be) and closes.
    void fnSeleziona();
    // Prints the list as shown.
    void fnStampa(Qt::KeyboardModifiers modifiers);

private:
    void buildLayout();
    void applyLanguage();
    void reloadKeepingSelection();

    QTableView *grdMain = nullptr;
    DialogFrame m_frame;
    QPushButton *cmdSeleziona = nullptr;
    QPushButton *cmdStampa = nullptr;
    QPushButton *cmdChiudi = nullptr;
    RecordSource *m_items = nullptr;
    RecordSourceModel *m_model = nullptr;
};

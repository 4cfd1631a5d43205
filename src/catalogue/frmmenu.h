#pragma once

#include "editors/recordeditor.h"
#include "rowreceiver.h"

#include <QString>

class ItemLineModel;
class Money;
class RowListPanel;
class QTreeView;

// The set menus: a name, codes and notes, and the menu items it is made of, each row a copy of
// the item with its own price and quantity, picked through the row dialog. The price of the set
// menu is the sum of its rows. The set menu and its rows are written and deleted together.
class frmMenu : public RecordEditor, public RowReceiver
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmMenu");
    // The columns of the rows' list.
    enum Column {
        ItemColumn = 0,
        InternalCodeColumn,
        DescriptionColumn,
        PriceColumn,
        QuantityColumn,
        TotalColumn,
        BarcodeColumn,
        UnitColumn,
        VatColumn,
        ColumnCount
    };

    explicit frmMenu(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();

    void fnInit(const QVariant &argument = QVariant()) override;
    void onNuovo() override;
    void onAnnulla() override;

    // Loads the rows of a set menu into the list.
    void fnListItems(qint64 menu);
    bool fnAddItem(const ItemLine &line) override;
    // Opens the row dialog for a new row ("Inserisci") or for the selected one ("Proprietà").
    void fnInserisci();
    void fnProprieta();
    void fnRimuovi();
    // The sum of the rows' totals, in cents.
    Money fnSumOfRows() const;
    QTreeView *lvwMain() const;
    ItemLineModel *rows() const { return m_rows; }

    // Writes the rows shown as the rows of the set menu, replacing those it had; inside the
    // save's transaction.
    bool fnWriteRows(qint64 menu) const;

protected:
    void fnRefreshButtons() override;

private:
    void buildRowList();
    void showPrice();

    RowListPanel *m_panel = nullptr;
    ItemLineModel *m_rows = nullptr;
};

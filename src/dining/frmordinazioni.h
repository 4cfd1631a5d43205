#pragma once

#include "catalogue/rowreceiver.h"
#include "mdltavoli.h"
#include "orderlist.h"
#include "tabledialog.h"

#include <QVariantList>

#include <optional>

class CustomerPicker;
class ImageButton;
class QLabel;
class QLineEdit;
class ItemLineModel;
class QTreeView;

// The orders of one table: what was ordered and how much of it has been served, with the covers
// and the customer. Rows come from the row dialog or a set menu and are held in memory; "OK"
// writes them all with the table's situation and the kitchen's tickets of what changed in one
// transaction, and has the floor plan draw the table again.
class frmOrdinazioni : public TableDialog, public RowReceiver
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmOrdinazioni");
    // The list's columns.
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
        NoteColumn,
        ServedQuantityColumn,
        ServedColumn,
        ColumnCount
    };

    explicit frmOrdinazioni(QWidget *parent = nullptr);

    void fnInit(const QVariant &argument = QVariant()) override;

    // Loads the table's orders into the list, remembering the table as read for the save.
    void fnListItems(qint64 idTavolo);
    bool fnAddItem(const ItemLine &line) override;
    // A set menu goes into the list whole: what the list held is kept until the last item.
    void fnBeginItems() override;
    void fnEndItems(bool keep) override;
    void fnFindAnagrafica(const QString &field, const QString &value, bool exact);

    // The row buttons.
    void fnNuovo();
    void fnModifica();
    void fnElimina();
    void fnMenu();
    void fnStampa(Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // "Servito": the selected rows served in full; "Tutto Servito": every row.
    void fnServito();
    void fnTuttoServito();
    bool fnValidate();

    const OrderList &orders() const { return m_orders; }
    QTreeView *lvwMain() const { return m_list; }

protected:
    void onOk() override;

private:
    void buildLayout();
    void applyLanguage();
    void showTable();
    void showRows();
    void setCurrentRow(int row);
    void fnRefreshButtons();
    bool writeOrders(const OrderList &orders, qint64 customer, int covers);
    int selectedRow() const;
    QList<int> selectedRows() const;

    OrderList m_orders;
    // The table as it was when its orders were read.
    mdlTavoli::TableState m_read;
    std::optional<OrderList> m_beforeItems; // the list before a set menu's items
    CustomerPicker *m_customer = nullptr;
    QLabel *lblFldTavolo = nullptr;
    QLineEdit *txtCopertiOccupati = nullptr;
    ItemLineModel *m_lines = nullptr; // what the list shows of m_orders
    QTreeView *m_list = nullptr;
    ImageButton *imgBtnNuovo = nullptr;
    ImageButton *imgBtnModifica = nullptr;
    ImageButton *imgBtnElimina = nullptr;
    ImageButton *imgBtnMenu = nullptr;
    ImageButton *imgBtnStampa = nullptr;
    ImageButton *imgBtnServito = nullptr;
    ImageButton *imgBtnTuttoServito = nullptr;
    QString m_coversCaption;
};

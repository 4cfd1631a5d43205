#pragma once

#include "billing/documentservice.h"
#include "billing/mdldocumenti.h"
#include "catalogue/rowreceiver.h"
#include "dining/tablescreen.h"
#include "editors/recordeditor.h"

#include <QString>

#include <memory>
#include <optional>

class ItemLineModel;
class TableHold;
class RowListPanel;
class QPlainTextEdit;
class QTreeView;

// The fiscal documents: type, number, date, holder, payment type, discount, a definitive flag
// and notes, with rows picked through the row dialog; totals with the VAT taken out once per
// rate. The screen collects the document and shows what the save (mdlDocumenti::fnSave) did or
// why it refused: a definitive sale or purchase moves the stock of its items and writes its
// cash movement in the same transaction as the document and its rows. A definitive document is
// not modified or deleted any more: what it wrote stays as it was written.
// The floor plan hands it a table (setTavolo) and asks for the table's bill (fnConto).
class frmDocumentiFiscali : public RecordEditor, public RowReceiver, public TableScreen
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmDocumentiFiscali");
    // The columns of the rows' list; the first, hidden, holds the row's menu item.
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

    explicit frmDocumentiFiscali(QWidget *parent = nullptr);
    ~frmDocumentiFiscali() override;
    static EditorDefinition fnDefinition();

    void fnInit(const QVariant &argument = QVariant()) override;
    void onNuovo() override;
    void onAnnulla() override;

    // TableScreen
    void setPrForm(TableHost *host) override { m_host = host; }
    TableHost *prForm() const override { return m_host; }
    void setTavolo(qint64 idTavolo) override { m_tavolo = idTavolo; }
    qint64 tavolo() const override { return m_tavolo; }
    // A new document from the table's orders: its customer as holder, one row per order with
    // its menu item, definitive ticked, the number proposed. Nothing is written until saved.
    // The table is held for this terminal until the document is saved or cancelled or the
    // screen closes; a table another terminal holds is refused, naming it, and nothing opens.
    void fnConto() override;

    // Loads the stored rows of a document into the list.
    void fnListItems(qint64 document);
    bool fnAddItem(const ItemLine &line) override;
    void fnInserisci();
    void fnProprieta();
    void fnRimuovi();
    // The rows shown, as they are stored.
    const QList<mdlDocumenti::Line> &fnLines() const;
    // The document as the screen holds it now, for the save.
    mdlDocumenti::FiscalDocument fnDocument() const;
    // Recomputes and shows the totals of the rows and the amount due.
    void fnCalculateTotals();
    const mdlDocumenti::Totals &totals() const { return m_totals; }
    // Chooses the holder: the first person whose field equals the value (exact) or begins with
    // it; an empty value or no match leaves no holder.
    void fnFindAnagrafica(const QString &field, const QString &value, bool exact);
    // Proposes the next free number of the type shown (new documents only).
    void fnProposeNumber();
    // Writes the electronic invoice of the definitive invoice shown into the preferences'
    // folder, and tells where; or names every datum it lacks.
    void fnFatturaElettronica();
    // The document search, on this screen.
    void fnCercaNumero();
    QTreeView *lvwMain() const;
    ItemLineModel *rows() const { return m_rows; }
    // The holder's address as the box shows it: street, then postal code, town and (province),
    // then VAT number and fiscal code, lines ended by CR LF.
    static QString fnAddressText(qint64 holder);

protected:
    void fnRefreshButtons() override;

private:
    void buildRowList();
    void buildAddress();
    void showAddress();
    void showAmountDue();
    void setText(const char *box, const QString &text);
    QString boxText(const char *box) const;
    qint64 currentKey() const;
    bool checkDocument();
    qint64 saveDocument();
    void showRefusal(const mdlDocumenti::Refusal &refusal);
    void showTableBill();
    bool explainTableChange();
    void afterCommit(qint64 key);
    // The document no longer comes from a table: Tavolo back to 0 and the table let go.
    void releaseTable();

    RowListPanel *m_panel = nullptr;
    ItemLineModel *m_rows = nullptr;
    QPlainTextEdit *txtIndirizzo = nullptr;
    TableHost *m_host = nullptr;
    qint64 m_tavolo = 0;
    std::unique_ptr<TableHold> m_hold; // the table billed, held while its document is new
    // The table billed, as it was when its orders were taken into the document, and what
    // another terminal changed in it when the save was refused for that.
    mdlTavoli::TableState m_tableRead;
    mdlTavoli::MoveResult m_tableMove; // the table's move refused at the last save
    // The number the program proposed for the new document: a save keeping it moves on to the
    // next free one when another terminal took it meanwhile.
    qint64 m_proposed = 0;
    // The stored document as the list shows it (mdlDocumenti::fnStoredDigest).
    QByteArray m_storedAsRead;
    mdlDocumenti::Totals m_totals;
    // What the last save did, for what follows its commit.
    std::optional<mdlDocumenti::SaveResult> m_saved;
};

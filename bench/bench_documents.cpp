// The fiscal documents over 200,000 documents, 1,000,000 rows and 1,000,000 stock movements
// (sizes from ORMELLA_BENCH_DOCUMENTS, _ROWS, _STOCK_MOVEMENTS and _CASH_MOVEMENTS): a
// definitive receipt of 50 rows saved through the documents' save (mdlDocumenti::fnSave) and
// through the screen, beside the bare SQL doing the same inserts and updates in one transaction,
// and the bill of a table of 30 orders.

#include "benchdata.h"
#include "billing/documentservice.h"
#include "billing/frmdocumentifiscali.h"
#include "billing/mdlprogressivi.h"
#include "catalogue/itemlinemodel.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "settings/messagepresenter.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The default sizes apply unless the environment gives others; they are read at start-up, before
// main.
const int Documents = BenchData::fnSize("DOCUMENTS", 200000);
const int Rows = BenchData::fnSize("ROWS", 1000000);
const int StockMovements = BenchData::fnSize("STOCK_MOVEMENTS", 1000000);
const int CashMovements = BenchData::fnSize("CASH_MOVEMENTS", 200000);
constexpr int Items = 2000;
constexpr int Persons = 1000;
constexpr int RowsPerSave = 50;
constexpr int TableOrders = 30;
// The table that fnFillTable's orders give the first 30 orders.
constexpr qint64 BilledTable = 1;
const QDate FirstDay(2023, 1, 1);

// Answers every confirmation with Yes, as the user pressing Sì, and keeps the last message
// that was not a question, to say why a save was refused.
class YesPresenter : public MessagePresenter
{
public:
    int present(Icon, Buttons buttons, const QString &, const QString &text) override
    {
        // Any question is answered Yes at once, so a save never waits on a dialog.
        if (buttons == Buttons::YesNo)
            return ResultYes;
        // Kept as std::string, so refusal can join it to its text.
        lastMessage = text.toStdString();
        return ResultOk;
    }
    std::string lastMessage;
};

// Null until main installs the presenter; refusal then gives an empty reason.
YesPresenter *presenter = nullptr;

std::string refusal(const frmDocumentiFiscali &documents)
{
    // The number shown on the screen, which the refused save tried to use.
    const mdlDocumenti::FiscalDocument shown = documents.fnDocument();
    return "the save of number " + std::to_string(shown.number) +
           " was refused: " + (presenter ? presenter->lastMessage : std::string());
}

void fillRestaurant()
{
    BenchData::fnFillTable(
        QStringLiteral("tblVociDiMenu"), Items,
        {{QStringLiteral("dScorta1"), [](int) { return 1.0e9; }},
         {QStringLiteral("IDAliquotaIVA"), [](int row) { return 1 + row % 3; }}});
    BenchData::fnFillTable(QStringLiteral("tblAnagrafiche"), Persons);
    // Three years of documents of the six types by turn, numbered per type.
    BenchData::fnFillTable(
        QStringLiteral("tblDocumentiFiscali"), Documents,
        {{QStringLiteral("IDTipoDocumento"), [](int row) { return 1 + row % 6; }},
         {QStringLiteral("lNumero"), [](int row) { return 1 + row / 6; }},
         {QStringLiteral("dtData"),
          [](int row) { return FirstDay.addDays((row / 6) % 1095).toString(Qt::ISODate); }},
         {QStringLiteral("IDIntestatario"), [](int row) { return 1 + row % Persons; }},
         {QStringLiteral("bDefinitivo"), [](int) -> QVariant { return 1; }}});
    BenchData::fnFillTable(
        QStringLiteral("tblRighe"), Rows,
        {{QStringLiteral("IDDocumentoFiscale"), [](int row) { return 1 + row % Documents; }},
         {QStringLiteral("IDAliquotaIVA"), [](int row) { return 1 + row % 3; }}});
    BenchData::fnFillTable(
        QStringLiteral("tblMovimentiMagazzino"), StockMovements,
        {{QStringLiteral("IDVoceDiMenu"), [](int row) { return 1 + row % Items; }},
         {QStringLiteral("iMagazzino"), [](int row) { return 1 + row % 3; }}});
    BenchData::fnFillTable(QStringLiteral("tblMovimentiCassa"), CashMovements,
                           {{QStringLiteral("IDDocumentoFiscale"), [](int row) { return row; }},
                            {QStringLiteral("dtData"), [](int row) {
                                 return FirstDay.addDays(row % 1095).toString(Qt::ISODate);
                             }}});
    BenchData::fnFillTable(QStringLiteral("tblTavoli"), 20,
                           {{QStringLiteral("IDOccupato"), [](int row) { return row; }},
                            {QStringLiteral("IDSituazione"), [](int) { return 4; }}});
    BenchData::fnFillTable(
        QStringLiteral("tblOrdinazioni"), TableOrders * 20,
        {{QStringLiteral("IDTavolo"), [](int row) { return 1 + (row - 1) / TableOrders; }},
         {QStringLiteral("IDVoceDiMenu"), [](int row) { return 1 + row % Items; }},
         {QStringLiteral("IDAliquotaIVA"), [](int row) { return 1 + row % 3; }}});
}

frmDocumentiFiscali &screen()
{
    // Opened once and shared by BM_SaveReceipt and BM_TableBill, so their saves add to the same
    // screen and data.
    static frmDocumentiFiscali *shown = [] {
        auto *opened = new frmDocumentiFiscali;
        opened->resize(1200, 900);
        opened->fnInit();
        opened->show();
        QCoreApplication::processEvents();
        return opened;
    }();
    return *shown;
}

ItemLine rowOf(int item)
{
    // Item 38 gives 350 + 100 * 3 = 650 cents, quantity 1 + 2 = 3 and a total of 19.50.
    const Money price = Money::fromCents(350 + 100 * (item % 7));
    const Quantity quantity = Quantity::fromUnits(1 + item % 3);
    return {.item = item,
            .description = QStringLiteral("Voce ") + QString::number(item),
            .price = price,
            .quantity = quantity,
            .total = price.times(quantity),
            .unit = 1,
            .vat = 1 + item % 3};
}

QList<ItemLine> receiptLines()
{
    QList<ItemLine> lines;
    for (int i = 1; i <= RowsPerSave; ++i)
        lines << rowOf(1 + (i * 37) % Items);
    return lines;
}

// A definitive receipt of 50 rows saved through the documents' save, as the screen and a
// table's bill call it.
void BM_ServiceReceipt(benchmark::State &state)
{
    const QList<ItemLine> lines = receiptLines();
    for (auto _ : state) {
        // Proposing the number is kept out of the time; only the save is measured.
        state.PauseTiming();
        const QDate today = QDate::currentDate();
        const mdlDocumenti::FiscalDocument receipt{
            .type = mdlFixedRows::DocumentoScontrino,
            .number = mdlProgressivi::fnProposedNumber(mdlFixedRows::DocumentoScontrino, today),
            .date = today,
            .payment = 1,
            .definitive = true};
        state.ResumeTiming();
        // A refused save stops the benchmark with an error, as every later save would take the
        // same path.
        if (!mdlDocumenti::fnSave(receipt, lines).saved()) {
            state.SkipWithError("the save was refused");
            break;
        }
    }
}

// A new definitive receipt of 50 rows on the screen, not yet saved.
void composeReceipt(frmDocumentiFiscali &documents)
{
    documents.onNuovo();
    // The type and payment are set before the number is proposed, then the lines are added one by
    // one.
    documents.fnSetValue(QStringLiteral("IDTipoDocumento"), mdlFixedRows::DocumentoScontrino);
    documents.fnSetValue(QStringLiteral("IDTipoPagamento"), 1);
    documents.fnProposeNumber();
    documents.fnSetValue(QStringLiteral("bDefinitivo"), true);
    for (const ItemLine &line : receiptLines())
        documents.fnAddItem(line);
}

void BM_SaveReceipt(benchmark::State &state)
{
    frmDocumentiFiscali &documents = screen();
    for (auto _ : state) {
        state.PauseTiming();
        composeReceipt(documents);
        state.ResumeTiming();
        documents.onSalva();
        // After a save that went through, the screen is back to Idle; any other state means it was
        // refused.
        if (documents.Operation() != EditState::Idle) {
            state.SkipWithError(refusal(documents).c_str());
            break;
        }
    }
}

// The same writes by hand in one transaction: the document, 50 rows, 50 stock updates and
// movements, one cash movement; keys as one past the highest.
void BM_BareReceipt(benchmark::State &state)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    // The next key is one past the highest: an empty table gives a null MAX, read as 0, so its
    // first key is 1.
    const auto next = [&db, &state](const char *table, const char *key) {
        QSqlQuery max(db);
        BenchData::fnExecBare(
            state, max,
            QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(key), QLatin1String(table)));
        max.next();
        return max.value(0).toLongLong() + 1;
    };
    // Dated in a year of their own: their numbers (900000 on) must not become this year's
    // highest, whose next the screen proposes in its six-digit box.
    const QString today = QStringLiteral("2022-06-30");
    for (auto _ : state) {
        // Every write of one receipt happens in this transaction and is committed at the end.
        db.transaction();
        const qint64 document = next("tblDocumentiFiscali", "IDDocumentoFiscale");
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
            "INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, IDTipoDocumento, lNumero, "
            "dtData, IDIntestatario, IDTipoPagamento, dTotaleRighe, dTotaleIVA, dSconto, "
            "dImportoDovuto, bDefinitivo, sNote) VALUES (?, 3, ?, ?, 0, 1, 100, 10, 0, 110, 1, "
            "'')"));
        insert.addBindValue(document);
        // The document's key plus 900000, so no two receipts share a number.
        insert.addBindValue(900000 + document);
        insert.addBindValue(today);
        BenchData::fnExecBare(state, insert);
        // The row and movement keys are read once per receipt, then counted up in memory for its
        // 50 rows.
        qint64 row = next("tblRighe", "IDRiga");
        qint64 movement = next("tblMovimentiMagazzino", "IDMovimentoMagazzino");
        QSqlQuery line(db);
        line.prepare(QStringLiteral(
            "INSERT INTO tblRighe (IDRiga, IDDocumentoFiscale, sCodiceInterno, sDescrizione, "
            "dPrezzo, dQuantita, dTotale, sCodiceABarre, IDUnitaDiMisura, IDAliquotaIVA) VALUES "
            "(?, ?, '', ?, 3.5, 2, 7, '', 1, 2)"));
        QSqlQuery stock(db);
        stock.prepare(QStringLiteral("UPDATE tblVociDiMenu SET dScorta1 = MAX(0, "
                                     "COALESCE(dScorta1, 0) - ?) WHERE IDVoceDiMenu = ?"));
        QSqlQuery moved(db);
        moved.prepare(QStringLiteral(
            "INSERT INTO tblMovimentiMagazzino (IDMovimentoMagazzino, IDVoceDiMenu, dtData, "
            "iMagazzino, dQuantitaOUT, sDescrizione) VALUES (?, ?, ?, 1, 2, ?)"));
        for (int i = 1; i <= RowsPerSave; ++i) {
            // The same items as receiptLines.
            const int item = 1 + (i * 37) % Items;
            line.addBindValue(row++);
            line.addBindValue(document);
            line.addBindValue(QString(QStringLiteral("Voce ") + QString::number(item)));
            BenchData::fnExecBare(state, line);
            stock.addBindValue(2.0);
            stock.addBindValue(item);
            BenchData::fnExecBare(state, stock);
            moved.addBindValue(movement++);
            moved.addBindValue(item);
            moved.addBindValue(today);
            moved.addBindValue(QStringLiteral("[Scontrino n.1] Scarico n. 2"));
            BenchData::fnExecBare(state, moved);
        }
        QSqlQuery cash(db);
        cash.prepare(QStringLiteral(
            "INSERT INTO tblMovimentiCassa (IDMovimentoCassa, dtData, IDAnagrafica, IDCameriere, "
            "IDDocumentoFiscale, IDTipoPagamento, sDescrizione, dAvere) VALUES (?, ?, 0, 0, ?, "
            "1, 'Scontrino n. 1', 110)"));
        // The cash key is found only now, after the receipt's other writes.
        cash.addBindValue(next("tblMovimentiCassa", "IDMovimentoCassa"));
        cash.addBindValue(today);
        cash.addBindValue(document);
        BenchData::fnExecBare(state, cash);
        db.commit();
    }
}

// The bill of a table of 30 orders: the new document filled from the orders, then saved.
void BM_TableBill(benchmark::State &state)
{
    frmDocumentiFiscali &documents = screen();
    for (auto _ : state) {
        // fnConto fills the new document from the table's orders; the type, payment and number are
        // then set as for a receipt.
        documents.setTavolo(BilledTable);
        documents.fnConto();
        documents.fnSetValue(QStringLiteral("IDTipoDocumento"), mdlFixedRows::DocumentoScontrino);
        documents.fnSetValue(QStringLiteral("IDTipoPagamento"), 1);
        documents.fnProposeNumber();
        documents.onSalva();
        if (documents.Operation() != EditState::Idle) {
            state.SkipWithError(refusal(documents).c_str());
            break;
        }
    }
    // The rows of the last bill saved.
    state.counters["rows"] = double(documents.rows()->size());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchData::fnOpenProgramFolder(folder.path());
    fillRestaurant();
    // Installed before any benchmark runs, so every confirmation is answered by it.
    YesPresenter yes;
    presenter = &yes;
    MessagePresenter::install(&yes);

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("save/bare SQL: receipt of 50 rows, stock, movements, cash",
                                 BM_BareReceipt)
        ->Unit(ms);
    benchmark::RegisterBenchmark("save/definitive receipt of 50 rows through the save",
                                 BM_ServiceReceipt)
        ->Unit(ms);
    benchmark::RegisterBenchmark("save/definitive receipt of 50 rows on the screen", BM_SaveReceipt)
        ->Unit(ms);
    benchmark::RegisterBenchmark("bill/table of 30 orders, filled and saved", BM_TableBill)
        ->Unit(ms);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    // Removed before the presenter goes out of scope at the end of main.
    MessagePresenter::install(nullptr);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

// The orders of a table with 60 rows, in a restaurant with 100,000 persons and 12,000 open order
// rows over 200 tables, each figure beside the bare SQL doing the same work: the orders dialog
// opened (goal: under 100 ms), "OK" writing the rows with the table and the kitchen's tickets
// into the outbox (goal: under 50 ms, whatever the printers do: they are reached afterwards),
// "OK" after one row changed (goal: under 20 ms), and the kitchen ticket of the 60 rows written
// to PDF by the spooler's sender.

#include "benchdata.h"
#include "data/mdldatabase.h"
#include "dining/frmordinazioni.h"
#include "dining/kitchenticket.h"
#include "dining/mdlordinazioni.h"
#include "printing/ticketsender.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const int Persons = BenchData::fnSize("PERSONS", 100000);
constexpr int Tables = 200;
constexpr int RowsPerTable = 60;
constexpr qint64 Table = 1;

void fillRestaurant()
{
    BenchData::fnFillTable(QStringLiteral("tblAnagrafiche"), Persons,
                           {{QStringLiteral("IDCategoria"), [](int i) { return 1 + i % 4; }}});
    BenchData::fnFillTable(QStringLiteral("tblVociDiMenu"), 5000);
    BenchData::fnFillTable(
        QStringLiteral("tblTavoli"), Tables,
        {{QStringLiteral("iSala"), [](int i) { return i % 4; }},
         {QStringLiteral("iNumero"), [](int i) { return i; }},
         {QStringLiteral("IDSituazione"), [](int) { return 2; }},
         {QStringLiteral("IDOccupato"), [](int i) { return 1 + (i * 37) % Persons; }}});
    BenchData::fnFillTable(
        QStringLiteral("tblOrdinazioni"), Tables * RowsPerTable,
        {{QStringLiteral("IDTavolo"), [](int i) { return 1 + (i - 1) % Tables; }},
         {QStringLiteral("IDVoceDiMenu"), [](int i) { return 1 + i % 5000; }},
         {QStringLiteral("dQuantita"), [](int i) { return 1 + i % 3; }},
         {QStringLiteral("dQuantitaEvasa"), [](int i) { return i % 2; }}});
}

OrderList tableOrders()
{
    return mdlOrdinazioni::fnReadOrders(Table).value_or(OrderList());
}

// The floor of opening: the table's rows read once.
void BM_BareRead(benchmark::State &state)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT * FROM tblOrdinazioni WHERE IDTavolo = ?"));
    for (auto _ : state) {
        query.addBindValue(Table);
        if (!BenchData::fnExecBare(state, query))
            break;
        benchmark::DoNotOptimize(BenchData::fnReadEveryCell(query));
    }
}

// The dialog opened on the table: its rows, its customer and the list of customers.
void BM_DialogOpened(benchmark::State &state)
{
    for (auto _ : state) {
        frmOrdinazioni dialog;
        dialog.setTavolo(Table);
        dialog.fnInit();
        if (dialog.orders().size() != RowsPerTable)
            state.SkipWithError("wrong rows");
    }
}

// The floor of "OK": the same rows deleted and inserted again with the table, in one
// transaction, with the keys they had.
void BM_BareWrite(benchmark::State &state)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    QList<QVariantList> rows;
    {
        QSqlQuery read(db);
        BenchData::fnExecSetup(read,
                               QStringLiteral("SELECT * FROM tblOrdinazioni WHERE IDTavolo = 1"));
        while (read.next()) {
            QVariantList values;
            for (int c = 0; c < read.record().count(); ++c)
                values << read.value(c);
            rows << values;
        }
    }
    const QString marks =
        QStringLiteral("?, ").repeated(int(rows.first().size()) - 1) + QStringLiteral("?");
    for (auto _ : state) {
        mdlDatabase::fnInTransaction(db, [&] {
            QSqlQuery query(db);
            BenchData::fnExecBare(
                state, query,
                QStringLiteral("UPDATE tblTavoli SET IDSituazione = 2 WHERE IDTavolo = 1"));
            BenchData::fnExecBare(state, query,
                                  QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDTavolo = 1"));
            query.prepare(QStringLiteral("INSERT INTO tblOrdinazioni VALUES (") + marks +
                          QLatin1Char(')'));
            for (const QVariantList &row : std::as_const(rows)) {
                for (const QVariant &value : row)
                    query.addBindValue(value);
                BenchData::fnExecBare(state, query);
            }
            return true;
        });
    }
}

// "OK": the rows written through the dialog's writer (lowest free keys, the served flags, the
// table's situation), no ticket.
void BM_OkWrite(benchmark::State &state)
{
    const OrderList orders = tableOrders();
    for (auto _ : state) {
        const std::optional<mdlTavoli::TableState> read = mdlTavoli::fnReadState(Table);
        if (!read || !mdlOrdinazioni::fnWriteOrders(Table, *read, orders, 5, 4))
            state.SkipWithError("write failed");
    }
}

// The floor of "OK" when one row changed: that row and the table updated in one transaction.
void BM_BareWriteOneRow(benchmark::State &state)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    const qint64 row = tableOrders().rows().at(RowsPerTable / 2).order;
    QSqlQuery table(db);
    table.prepare(QStringLiteral("UPDATE tblTavoli SET IDOccupato = ?, iCopertiOccupato = ?, "
                                 "IDSituazione = ? WHERE IDTavolo = ?"));
    QSqlQuery order(db);
    order.prepare(QStringLiteral(
        "UPDATE tblOrdinazioni SET dQuantita = ?, dTotale = ? WHERE IDOrdinazione = ?"));
    int n = 0;
    for (auto _ : state) {
        ++n;
        mdlDatabase::fnInTransaction(db, [&] {
            for (const QVariant &value : {QVariant(5), QVariant(4), QVariant(2), QVariant(Table)})
                table.addBindValue(value);
            BenchData::fnExecBare(state, table);
            for (const QVariant &value : {QVariant(1 + n % 2), QVariant(1 + n % 2), QVariant(row)})
                order.addBindValue(value);
            return BenchData::fnExecBare(state, order);
        });
    }
}

// "OK" after one row of the 60 changed: the writer compares, updates that row and the table,
// and leaves the other 59 alone.
void BM_OkOneRowChanged(benchmark::State &state)
{
    OrderList orders = tableOrders();
    const QString key = orders.rows().at(RowsPerTable / 2).key;
    int n = 0;
    for (auto _ : state) {
        ++n;
        OrderRow row = orders.rows().at(orders.indexOf(key));
        row.quantity = Quantity::fromUnits(1 + n % 2);
        orders.add(row, key);
        const std::optional<mdlTavoli::TableState> read = mdlTavoli::fnReadState(Table);
        if (!read || !mdlOrdinazioni::fnWriteOrders(Table, *read, orders, 5, 4))
            state.SkipWithError("write failed");
    }
}

// The kitchen ticket of all 60 rows, as a PDF file (what the spooler does after the OK).
void BM_TicketToPdf(benchmark::State &state)
{
    const QList<KitchenChange> changes = tableOrders().kitchenChanges();
    TicketSender sender;
    for (auto _ : state) {
        const KitchenTicket ticket(Table, changes, QDateTime::currentDateTime());
        for (const KitchenTicket::Part &part : ticket.parts()) {
            QEventLoop loop;
            bool printed = false;
            QObject::connect(&sender, &TicketSender::finished, &loop,
                             [&](TicketSender::Failure failure, const QString &) {
                                 printed = failure == TicketSender::Failure::None;
                                 loop.quit();
                             });
            sender.send({KitchenTicket::PdfDestination, part.department.options, part.ticket});
            loop.exec();
            if (!printed)
                state.SkipWithError("ticket failed");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchData::fnOpenProgramFolder(folder.path());
    fillRestaurant();

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("open/bare read of the table's 60 rows", BM_BareRead)->Unit(ms);
    benchmark::RegisterBenchmark("open/frmOrdinazioni on 60 rows (goal < 100 ms)", BM_DialogOpened)
        ->Unit(ms);
    benchmark::RegisterBenchmark("ok/bare delete and insert of 60 rows with the table",
                                 BM_BareWrite)
        ->Unit(ms);
    benchmark::RegisterBenchmark("ok/orders written with the table (goal < 50 ms)", BM_OkWrite)
        ->Unit(ms);
    benchmark::RegisterBenchmark("ok one row/bare update of that row with the table",
                                 BM_BareWriteOneRow)
        ->Unit(ms);
    benchmark::RegisterBenchmark("ok one row/orders written with the table (goal < 20 ms)",
                                 BM_OkOneRowChanged)
        ->Unit(ms);
    benchmark::RegisterBenchmark("ticket/60 rows to PDF", BM_TicketToPdf)->Unit(ms);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}

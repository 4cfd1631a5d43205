#include "documentservice.h"

#include "billing/mdlchiusure.h"
#include "billing/mdlprogressivi.h"
#include "data/changenotifier.h"
#include "data/mdldatabase.h"
#include "settings/screentexts.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace mdlDocumenti {

namespace {

// The language section of the words the stock movements are described with.
const QString Section = QStringLiteral("frmDocumentiFiscali");

Refusal refuse(Check check, DocumentField field = DocumentField::None)
{
    return {.check = check, .field = field};
}

// The lines with their totals worked out again to the cent; nothing when a line's total or the
// sum of them all lies beyond what the program holds.
std::optional<QList<Line>> pricedLines(const QList<Line> &lines)
{
    QList<Line> priced = lines;
    Money sum;
    for (Line &line : priced) {
        const std::optional<Money> total = line.computedTotal();
        if (!total)
            return std::nullopt;
        line.total = *total;
        sum += *total;
        if (!sum.fits())
            return std::nullopt;
    }
    return priced;
}

Money grossOf(const QList<Line> &lines)
{
    Money gross;
    for (const Line &line : lines)
        gross += line.total;
    return gross;
}

QString typeDescription(qint64 type)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(
        QStringLiteral("SELECT sDescrizione FROM tblTipiDocumento WHERE IDTipoDocumento = ?"));
    query.addBindValue(type);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

// The covers seated at a table, read before its bill frees it. A bill in parts counts them on
// its first part only (no row billed yet), so that the day's covers are not counted twice.
qint64 tableCovers(qint64 table)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral(
        "SELECT iCopertiOccupato FROM tblTavoli WHERE IDTavolo = ? AND NOT EXISTS (SELECT 1 FROM "
        "tblOrdinazioni WHERE IDTavolo = ? AND dQuantitaFatturata > 0)"));
    query.addBindValue(table);
    query.addBindValue(table);
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

// The document's own record, new or over the stored one.
bool writeRecord(qint64 key, bool isNew, const FiscalDocument &document, qint64 number,
                 const Totals &totals, qint64 covers)
{
    QSqlQuery write(mdlDatabase::fnMainDatabase());
    write.prepare(isNew ? QStringLiteral("INSERT INTO tblDocumentiFiscali (IDTipoDocumento, "
                                         "lNumero, dtData, IDIntestatario, IDTipoPagamento, "
                                         "dTotaleRighe, dTotaleIVA, dSconto, dImportoDovuto, "
                                         "bDefinitivo, sNote, iCoperti, IDDocumentoFiscale) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        : QStringLiteral("UPDATE tblDocumentiFiscali SET IDTipoDocumento = ?, "
                                         "lNumero = ?, dtData = ?, IDIntestatario = ?, "
                                         "IDTipoPagamento = ?, dTotaleRighe = ?, dTotaleIVA = ?, "
                                         "dSconto = ?, dImportoDovuto = ?, bDefinitivo = ?, "
                                         "sNote = ? WHERE IDDocumentoFiscale = ?"));
    write.addBindValue(document.type);
    write.addBindValue(number);
    write.addBindValue(mdlDatabase::fnDateValue(*document.date));
    write.addBindValue(document.holder);
    write.addBindValue(document.payment);
    write.addBindValue(totals.net.toStored());
    write.addBindValue(totals.vat().toStored());
    write.addBindValue(totals.discount.toStored());
    write.addBindValue(totals.due().toStored());
    write.addBindValue(document.definitive ? 1 : 0);
    write.addBindValue(document.notes);
    // A document modified keeps the covers its first save recorded.
    if (isNew)
        write.addBindValue(covers);
    write.addBindValue(key);
    // A document deleted meanwhile by another terminal is not written again.
    return write.exec() && write.numRowsAffected() == 1;
}

// Every column of every row the query gives, in order, into the hash; how many rows, -1 when
// the query fails.
int addRows(QCryptographicHash &hash, QSqlQuery &query)
{
    if (!query.exec())
        return -1;
    const int columns = query.record().count();
    int count = 0;
    for (; query.next(); ++count) {
        for (int column = 0; column < columns; ++column) {
            const QVariant value = query.value(column);
            hash.addData(value.isNull() ? QByteArrayLiteral("\x01null")
                                        : value.toString().toUtf8());
            hash.addData(QByteArrayLiteral("\x00"));
        }
        hash.addData(QByteArrayLiteral("\x02"));
    }
    return count;
}

} // namespace

QByteArray fnStoredDigest(qint64 key)
{
    QSqlQuery record(mdlDatabase::fnMainDatabase());
    record.prepare(
        QStringLiteral("SELECT * FROM tblDocumentiFiscali WHERE IDDocumentoFiscale = ?"));
    record.addBindValue(key);
    QSqlQuery rows(mdlDatabase::fnMainDatabase());
    rows.prepare(QStringLiteral("SELECT * FROM tblRighe WHERE IDDocumentoFiscale = ? ORDER BY "
                                "IDRiga"));
    rows.addBindValue(key);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (key <= 0 || addRows(hash, record) != 1 || addRows(hash, rows) < 0)
        return {};
    return hash.result();
}

namespace {

// The checks that need nothing but the document and its lines.
Refusal checkValues(const FiscalDocument &document, const QList<Line> &lines)
{
    const std::optional<QList<Line>> priced = pricedLines(lines);
    // No discount is always allowed, even on a refund whose rows total less than 0.
    if (priced && document.discount > Money() && document.discount > grossOf(*priced))
        return refuse(Check::Format, DocumentField::Discount);
    if (document.discount < Money())
        return refuse(Check::Format, DocumentField::Discount);
    if (document.type == 0)
        return refuse(Check::Missing, DocumentField::Type);
    if (fnNeedsHolder(document.type) && document.holder == 0)
        return refuse(Check::Missing, DocumentField::Holder);
    if (document.payment == 0 ||
        std::any_of(document.parts.cbegin(), document.parts.cend(),
                    [](const CashPart &part) { return part.payment == 0; }))
        return refuse(Check::Missing, DocumentField::Payment);
    if (document.number <= 0)
        return refuse(Check::Missing, DocumentField::Number);
    // The year of the duplicate check and the date of the cash movement: a document has one.
    if (!document.date)
        return refuse(Check::Missing, DocumentField::Date);
    if (!document.date->isValid())
        return refuse(Check::Format, DocumentField::Date);
    if (!priced)
        return refuse(Check::Format, DocumentField::Total);
    if (!document.parts.isEmpty()) {
        Money paid;
        for (const CashPart &part : document.parts)
            paid += part.amount;
        if (paid != grossOf(*priced) - document.discount)
            return refuse(Check::Format, DocumentField::Total);
    }
    return {};
}

// The checks against what is stored; the save makes them inside its transaction, so that
// nothing slips in between them and its write.
// The number given, free in its type and year; a proposed number taken meanwhile moves on when
// the save takes it, so only another is refused here.
Refusal checkNumber(const FiscalDocument &document)
{
    if (document.key != 0 || !document.numberProposed) {
        bool read = true;
        if (mdlProgressivi::fnNumberTaken(document.type, document.number, *document.date,
                                          document.key, &read))
            return refuse(read ? Check::Duplicate : Check::Failed, DocumentField::Number);
    }
    return {};
}

// A closed day keeps its documents: none is added there, and none stored there is changed or
// moved out of it.
Refusal checkOpenDays(const FiscalDocument &document)
{
    qint64 closedBy = mdlChiusure::fnClosingOf(*document.date);
    if (closedBy == 0 && document.key != 0)
        closedBy =
            mdlChiusure::fnClosingOfRecord(QStringLiteral("tblDocumentiFiscali"),
                                           QStringLiteral("IDDocumentoFiscale"), document.key);
    if (closedBy < 0)
        return refuse(Check::Failed);
    if (closedBy > 0)
        return {.check = Check::Closed, .field = DocumentField::Date, .closedBy = closedBy};
    return {};
}

// A stored document being modified: on an open day, still provisional, and still as it was
// shown.
Refusal checkStored(const FiscalDocument &document)
{
    if (const Refusal closed = checkOpenDays(document))
        return closed;
    // What a definitive document wrote is not written twice: it is not saved again.
    if (document.key != 0 && fnIsDefinitive(document.key))
        return refuse(Check::Definitive);
    // What another instance wrote since the document was shown is not written over.
    if (document.key != 0 && !document.storedAsRead.isEmpty() &&
        fnStoredDigest(document.key) != document.storedAsRead)
        return refuse(Check::Changed);
    return {};
}

} // namespace

Refusal fnCheck(const FiscalDocument &document, const QList<Line> &lines)
{
    Refusal refusal = checkValues(document, lines);
    if (!refusal)
        refusal = checkNumber(document);
    return refusal ? refusal : checkStored(document);
}

std::optional<qint64> fnTakeNumber(const FiscalDocument &document, Refusal *refusal)
{
    const auto refused = [refusal](Check check) -> std::optional<qint64> {
        if (refusal)
            *refusal = refuse(check, DocumentField::Number);
        return std::nullopt;
    };
    if (!document.date || document.number <= 0)
        return refused(Check::Duplicate);
    const mdlProgressivi::TakenNumber taken =
        mdlProgressivi::fnTakeNumber(document.type, *document.date, document.number,
                                     document.key == 0 && document.numberProposed, document.key);
    switch (taken.refusal) {
    case mdlProgressivi::Refusal::None:
        return taken.number;
    case mdlProgressivi::Refusal::Taken:
    case mdlProgressivi::Refusal::NoDate:
        return refused(Check::Duplicate);
    case mdlProgressivi::Refusal::Unreadable:
        break;
    }
    return refused(Check::Failed);
}

SaveResult fnSave(const FiscalDocument &document, const QList<Line> &lines)
{
    SaveResult result;
    result.refusal = checkValues(document, lines);
    if (result.refusal)
        return result;
    const QList<Line> priced = *pricedLines(lines);
    result.totals = fnTotals(priced, document.discount);
    const bool isNew = document.key == 0;
    // What is read for the write is read before it, so that the transaction stays short.
    const ScreenTexts texts(Section);
    const QString loadWord = texts.text(QStringLiteral("Carico"));
    const QString unloadWord = texts.text(QStringLiteral("Scarico"));
    Document stored{.key = document.key,
                    .type = document.type,
                    .typeDescription = typeDescription(document.type),
                    .date = *document.date,
                    .holder = document.holder,
                    .payment = document.payment,
                    .due = result.totals.due(),
                    .parts = document.parts};
    qint64 table = 0;
    const bool written = mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        table = 0;
        result.cashMovement = 0;
        // Taking the number checks it, in the order fnCheck makes its checks.
        const std::optional<qint64> number = fnTakeNumber(document, &result.refusal);
        if (!number)
            return false;
        result.refusal = checkStored(document);
        if (result.refusal)
            return false;
        stored.number = *number;
        stored.key =
            isNew ? mdlDatabase::fnGetFreeID(QStringLiteral("tblDocumentiFiscali")) : document.key;
        const qint64 covers = document.covers != 0 || document.table == 0
                                  ? document.covers
                                  : tableCovers(document.table);
        if (stored.key <= 0 ||
            !writeRecord(stored.key, isNew, document, stored.number, result.totals, covers) ||
            !fnWriteRows(stored.key, priced))
            return false;
        ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), QStringLiteral("tblDocumentiFiscali"),
                               stored.key);
        qint64 waiter = 0;
        if (isNew && document.table != 0) {
            mdlTavoli::MoveResult move;
            const qint64 found =
                fnIssueBill(document.table, document.tableRead, priced, nullptr, &move);
            if (found == -2) {
                if (move.outcome == mdlTavoli::MoveOutcome::Changed ||
                    move.outcome == mdlTavoli::MoveOutcome::NotAllowed)
                    result.refusal = {.check = Check::TableChanged,
                                      .tableChange = move.change,
                                      .tableMove = move};
                return false;
            }
            if (found >= 0) {
                waiter = found;
                table = document.table;
            }
        }
        return !document.definitive || fnWriteDefinitiveEffects(stored, priced, waiter, loadWord,
                                                                unloadWord, &result.cashMovement);
    });
    if (!written) {
        result.cashMovement = 0;
        if (!result.refusal)
            result.refusal = refuse(Check::Failed);
        return result;
    }
    result.key = stored.key;
    result.number = stored.number;
    result.table = table;
    return result;
}

} // namespace mdlDocumenti

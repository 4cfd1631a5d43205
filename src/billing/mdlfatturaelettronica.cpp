/*
 * Reads a fiscal document with its company, holder, rows and payment type into an Invoice, checks
 * it for every datum the file needs, and writes it as a file built by InvoiceXml. fnExport runs
 * the steps in a fixed order: fnReadInvoice, fnCheck, takeProgressive, writeFile, so an invoice
 * refused by a check never takes a progressive. takeProgressive is the only step that writes to
 * the database: it increments the company's counter and stores the value on the document in one
 * transaction. fnExportPeriod applies fnExport to each invoice of fnInvoicesOf, and fnReport turns
 * the results into the text shown to the user.
 */
#include "mdlfatturaelettronica.h"

#include "billing/invoicexml.h"
#include "data/changenotifier.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "settings/appstate.h"
#include "settings/screentexts.h"
#include "settings/taxcodes.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>

namespace mdlFatturaElettronica {

namespace {

// The table name given to ChangeNotifier::fnNote once a document's progressive is stored.
const QString Documents = QStringLiteral("tblDocumentiFiscali");

// Looks the key up in this module's Section of ScreenTexts; the key is Latin-1, like the problem
// keys.
QString text(const char *key)
{
    return ScreenTexts(Section).text(QString::fromLatin1(key));
}

// Every text column is trimmed, so a value of blanks counts as empty in every check below; a NULL
// column also reads as empty.
QString field(const QSqlQuery &query, int column)
{
    return query.value(column).toString().trimmed();
}

// Reads eight consecutive columns starting at first, in the order of PartyFields; both callers
// select PartyFields first, at 0, and their own columns follow from 8.
void readParty(const QSqlQuery &query, int first, Party *party)
{
    party->name = field(query, first);
    party->firstName = field(query, first + 1);
    party->vatNumber = field(query, first + 2);
    party->taxCode = field(query, first + 3);
    party->address = field(query, first + 4);
    party->postcode = field(query, first + 5);
    party->town = field(query, first + 6);
    party->province = field(query, first + 7);
}

// The fields readParty reads, in its order.
const QString PartyFields = QStringLiteral(
    "sCognomeRS, sNome, sPartitaIVA, sCodiceFiscale, sIndirizzo, sCap, sCitta, sProvincia");

// Only the company row with the lowest IDAzienda is read, the same row whose counter
// takeProgressive increments; no company row gives false, and fnReadInvoice then gives nothing.
bool readIssuer(Issuer *issuer)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(QStringLiteral("SELECT ") + PartyFields +
                                 QStringLiteral(", sRegimeFiscale, sREAUfficio, sREANumero FROM "
                                                "tblAzienda ORDER BY IDAzienda LIMIT 1"),
                             {}, &query) ||
        !query.next())
        return false;
    readParty(query, 0, issuer);
    issuer->regime = field(query, 8);
    issuer->reaOffice = field(query, 9);
    issuer->reaNumber = field(query, 10);
    return true;
}

// False when the person does not exist or cannot be read; fnReadInvoice then marks the invoice as
// having no buyer instead of failing.
bool readBuyer(qint64 person, Buyer *buyer)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(QStringLiteral("SELECT ") + PartyFields +
                                 QStringLiteral(", sPaese, sCodiceDestinatario, sPEC FROM "
                                                "tblAnagrafiche WHERE IDAnagrafica = ?"),
                             {person}, &query) ||
        !query.next())
        return false;
    readParty(query, 0, buyer);
    // A person written before the country was kept lives in Italy.
    buyer->country = field(query, 8).isEmpty() ? QStringLiteral("IT") : field(query, 8);
    buyer->recipientCode = field(query, 9);
    buyer->pec = field(query, 10);
    return true;
}

// Appends the document's rows in key order. The LEFT JOINs keep a row whose unit or rate is
// missing: its unit reads empty and hasRate is false, because the rate key is NULL, which
// checkLines reports as a row problem.
bool readLines(qint64 document, QList<InvoiceLine> *lines)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(
            QStringLiteral("SELECT r.sCodiceInterno, r.sDescrizione, r.dPrezzo, r.dQuantita, "
                           "r.dTotale, u.sAbbreviazione, a.IDAliquotaIVA, a.dPercentuale, "
                           "a.sNatura, a.sDescrizione FROM tblRighe r LEFT JOIN tblUnitaDiMisura "
                           "u ON u.IDUnitaDiMisura = r.IDUnitaDiMisura LEFT JOIN tblAliquoteIVA a "
                           "ON a.IDAliquotaIVA = r.IDAliquotaIVA WHERE r.IDDocumentoFiscale = ? "
                           "ORDER BY r.IDRiga"),
            {document}, &query))
        return false;
    while (query.next()) {
        lines->append({.code = field(query, 0),
                       .description = field(query, 1),
                       .unit = field(query, 5),
                       .price = Money::fromStored(query.value(2)),
                       .quantity = Quantity::fromStored(query.value(3)),
                       .total = Money::fromStored(query.value(4)),
                       .hasRate = !query.value(6).isNull(),
                       .rate = query.value(7).toDouble(),
                       .nature = field(query, 8),
                       .rateDescription = field(query, 9)});
    }
    return true;
}

// A payment type that is not found is not a failure: payment and paymentMethod stay as they were,
// and fnCheck then reports the method as a problem.
bool readPayment(qint64 payment, Invoice *invoice)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(QStringLiteral("SELECT sDescrizione, sModalitaPagamento FROM "
                                            "tblTipiPagamento WHERE IDTipoPagamento = ?"),
                             {payment}, &query))
        return false;
    if (query.next()) {
        invoice->payment = field(query, 0);
        invoice->paymentMethod = field(query, 1);
    }
    return true;
}

// Address and town are always required; postcode and province are checked only for a party in
// Italy. A postcode must be exactly five digits: "00123" passes, "0123" and "0012A" fail. An empty
// province is accepted, and a province that is given must pass fnIsTwoLetters after fnCode. The
// prefix and the key form the problem's key, as "Azienda Cap".
void checkSeat(const Party &party, const QString &prefix, bool foreign, QList<Problem> *problems)
{
    const auto problem = [&](const char *key) {
        problems->append({prefix + QLatin1Char(' ') + QString::fromLatin1(key)});
    };
    if (party.address.isEmpty())
        problem("Indirizzo");
    const bool postcode =
        party.postcode.size() == 5 && std::all_of(party.postcode.cbegin(), party.postcode.cend(),
                                                  [](QChar c) { return c.isDigit(); });
    if (!foreign && !postcode)
        problem("Cap");
    if (party.town.isEmpty())
        problem("Citta");
    const QString province = mdlTaxCodes::fnCode(party.province);
    if (!foreign && !province.isEmpty() && !mdlTaxCodes::fnIsTwoLetters(province))
        problem("Provincia");
}

// The VAT number is always required for the company, while its tax code is checked only when
// given. The regime must be one of fnRegimes after fnCode. The company's seat is always checked as
// Italian.
void checkIssuer(const Issuer &issuer, QList<Problem> *problems)
{
    const QString vatNumber = mdlTaxCodes::fnVatNumberOf(issuer.vatNumber);
    const QString taxCode = mdlTaxCodes::fnCode(issuer.taxCode);
    if (issuer.name.isEmpty())
        problems->append({QStringLiteral("Azienda Denominazione")});
    if (!mdlTaxCodes::fnIsVatNumber(vatNumber))
        problems->append({QStringLiteral("Azienda Partita IVA")});
    if (!taxCode.isEmpty() && !mdlTaxCodes::fnIsTaxCode(taxCode))
        problems->append({QStringLiteral("Azienda Codice Fiscale")});
    if (!mdlTaxCodes::fnRegimes().contains(mdlTaxCodes::fnCode(issuer.regime)))
        problems->append({QStringLiteral("Azienda Regime")});
    checkSeat(issuer, QStringLiteral("Azienda"), false, problems);
    // The REA register: office and number together, or neither.
    const QString office = mdlTaxCodes::fnCode(issuer.reaOffice);
    if (office.isEmpty() != issuer.reaNumber.isEmpty() ||
        (!office.isEmpty() && !mdlTaxCodes::fnIsTwoLetters(office)))
        problems->append({QStringLiteral("Azienda REA")});
}

// Whether the buyer is foreign is decided by InvoiceXml::fnIsForeign. A foreign buyer needs only a
// name, a country and some VAT number, and its postcode and province are not checked; a buyer in
// Italy is held to the checks below.
void checkBuyer(const Buyer &buyer, QList<Problem> *problems)
{
    const auto problem = [problems](const char *key) {
        problems->append({QStringLiteral("Intestatario ") + QString::fromLatin1(key)});
    };
    const bool foreign = InvoiceXml::fnIsForeign(buyer);
    if (buyer.name.isEmpty())
        problem("Denominazione");
    if (!mdlTaxCodes::fnIsTwoLetters(mdlTaxCodes::fnCode(buyer.country)))
        problem("Paese");
    const QString vatNumber = mdlTaxCodes::fnVatNumberOf(buyer.vatNumber);
    const QString taxCode = mdlTaxCodes::fnCode(buyer.taxCode);
    if (foreign) {
        // Abroad the VAT number is the buyer's own country's, in whatever form it has there.
        if (vatNumber.isEmpty())
            problem("Partita IVA");
    } else {
        // Either identifier is enough: a VAT number with an empty tax code passes, and so does the
        // other way round.
        if (vatNumber.isEmpty() && taxCode.isEmpty())
            problem("Identificativo");
        if (!vatNumber.isEmpty() && !mdlTaxCodes::fnIsVatNumber(vatNumber))
            problem("Partita IVA");
        if (!taxCode.isEmpty() && !mdlTaxCodes::fnIsTaxCode(taxCode))
            problem("Codice Fiscale");
        const QString code = mdlTaxCodes::fnCode(buyer.recipientCode);
        if (!code.isEmpty() && !mdlTaxCodes::fnIsRecipientCode(code))
            problem("Codice Destinatario");
        if (!buyer.pec.isEmpty() && !mdlTaxCodes::fnIsMailAddress(buyer.pec))
            problem("PEC");
        // A firm names where its invoices go; a person may collect them from the revenue
        // agency's site.
        if (code.isEmpty() && buyer.pec.isEmpty() && !vatNumber.isEmpty())
            problem("Destinatario");
    }
    checkSeat(buyer, QStringLiteral("Intestatario"), foreign, problems);
}

// The detail of a row problem is its position counted from 1. A row without a rate skips the
// nature check. A nature problem carries the rate's description and is added once per description:
// two rows at 0% sharing one description with no valid nature give a single "Natura" problem.
void checkLines(const Invoice &invoice, QList<Problem> *problems)
{
    if (invoice.lines.isEmpty())
        problems->append({QStringLiteral("Righe")});
    for (qsizetype i = 0; i < invoice.lines.size(); ++i) {
        const InvoiceLine &line = invoice.lines.at(i);
        const QString row = QString::number(i + 1);
        if (line.description.isEmpty())
            problems->append({QStringLiteral("Riga Descrizione"), row});
        if (!line.hasRate) {
            problems->append({QStringLiteral("Riga Aliquota"), row});
            continue;
        }
        const Problem nature{QStringLiteral("Natura"), line.rateDescription};
        if (line.rate == 0 &&
            !mdlTaxCodes::fnNatures().contains(mdlTaxCodes::fnCode(line.nature)) &&
            !problems->contains(nature))
            problems->append(nature);
    }
}

} // namespace

// The key is translated through Section, and a detail, when there is one, follows it in
// parentheses, as "Aliquota I.V.A. della riga (3)".
QString fnProblemText(const Problem &problem)
{
    const QString name = ScreenTexts(Section).text(problem.key);
    return problem.detail.isEmpty()
               ? name
               : name + QStringLiteral(" (") + problem.detail + QLatin1Char(')');
}

QString fnProblemsText(const QList<Problem> &problems)
{
    QStringList lines;
    for (const Problem &problem : problems)
        lines << QStringLiteral("- ") + fnProblemText(problem);
    return lines.join(QLatin1Char('\n'));
}

// The number fills the text's first placeholder and the date, written as dd/MM/yyyy, fills the
// second.
QString ExportResult::documentText() const
{
    return text("Fattura Numero").arg(number).arg(date.toString(QStringLiteral("dd/MM/yyyy")));
}

// Reads the document's header first and finishes that query before the buyer, company, rows and
// payment are read on the same database. Any failure other than the buyer's gives nothing.
std::optional<Invoice> fnReadInvoice(qint64 document)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    if (!mdlDatabase::fnExec(
            QStringLiteral("SELECT IDTipoDocumento, bDefinitivo, lNumero, dtData, IDIntestatario, "
                           "IDTipoPagamento, dSconto, dTotaleRighe, dTotaleIVA, dImportoDovuto, "
                           "lProgressivoInvio FROM tblDocumentiFiscali WHERE "
                           "IDDocumentoFiscale = ?"),
            {document}, &query) ||
        !query.next())
        return std::nullopt;
    Invoice invoice;
    invoice.key = document;
    invoice.type = query.value(0).toLongLong();
    invoice.definitive = query.value(1).toInt() != 0;
    invoice.number = query.value(2).toLongLong();
    invoice.date = QDate::fromString(query.value(3).toString(), Qt::ISODate);
    const qint64 holder = query.value(4).toLongLong();
    const qint64 payment = query.value(5).toLongLong();
    invoice.discount = Money::fromStored(query.value(6));
    invoice.storedNet = Money::fromStored(query.value(7));
    invoice.storedVat = Money::fromStored(query.value(8));
    invoice.storedDue = Money::fromStored(query.value(9));
    invoice.progressive = query.value(10).toLongLong();
    query.finish();
    // hasBuyer is false both for a holder of 0 and for a holder that cannot be read; fnCheck
    // reports both as "Intestatario".
    invoice.hasBuyer = holder != 0 && readBuyer(holder, &invoice.buyer);
    if (!readIssuer(&invoice.issuer) || !readLines(document, &invoice.lines) ||
        !readPayment(payment, &invoice))
        return std::nullopt;
    return invoice;
}

// Every check runs and adds to the one list, so the user sees all problems at once. The totals are
// compared only when nothing else was found: with stored net 100.00 against a computed taxable of
// 99.99, the invoice is refused with "Totali".
QList<Problem> fnCheck(const Invoice &invoice)
{
    QList<Problem> problems;
    // A provisional invoice and a document of any other type both get "Non Fattura".
    if (invoice.type != mdlFixedRows::DocumentoFattura || !invoice.definitive)
        problems << Problem{QStringLiteral("Non Fattura")};
    checkIssuer(invoice.issuer, &problems);
    if (invoice.hasBuyer)
        checkBuyer(invoice.buyer, &problems);
    else
        problems << Problem{QStringLiteral("Intestatario")};
    checkLines(invoice, &problems);
    // The payment type's description is the detail; when the payment type was not found, the
    // detail is empty.
    if (!mdlTaxCodes::fnPaymentMethods().contains(mdlTaxCodes::fnCode(invoice.paymentMethod)))
        problems << Problem{QStringLiteral("Modalita Pagamento"), invoice.payment};
    if (problems.isEmpty()) {
        // The file says what the document says, to the cent.
        const InvoiceXml xml(invoice);
        const InvoiceXml::Figures &figures = xml.figures();
        if (figures.taxable != invoice.storedNet || figures.vat != invoice.storedVat ||
            figures.total != invoice.storedDue)
            problems << Problem{QStringLiteral("Totali")};
    }
    return problems;
}

namespace {

// The invoice's progressive: its own, or the company's next one, kept with it.
bool takeProgressive(Invoice *invoice)
{
    // An invoice that already has a progressive keeps it, so exporting it again gives the same
    // file name.
    if (invoice->progressive != 0)
        return true;
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    return mdlDatabase::fnInTransaction(db, [invoice, &db] {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        if (!mdlDatabase::fnExec(QStringLiteral("SELECT lProgressivoInvio FROM tblDocumentiFiscali "
                                                "WHERE IDDocumentoFiscale = ?"),
                                 {invoice->key}, &query) ||
            !query.next())
            return false;
        // Another terminal may have exported it meanwhile.
        invoice->progressive = query.value(0).toLongLong();
        query.finish();
        if (invoice->progressive != 0)
            return true;
        // The counter is incremented first and then read back, so the number given is its new
        // value: a counter at 41 gives 42 to this document. Both statements address the company
        // row with the lowest IDAzienda.
        if (!mdlDatabase::fnExec(QStringLiteral("UPDATE tblAzienda SET lProgressivoInvio = "
                                                "lProgressivoInvio + 1 WHERE IDAzienda = (SELECT "
                                                "MIN(IDAzienda) FROM tblAzienda)"),
                                 {}) ||
            !mdlDatabase::fnExec(QStringLiteral("SELECT lProgressivoInvio FROM tblAzienda ORDER BY "
                                                "IDAzienda LIMIT 1"),
                                 {}, &query) ||
            !query.next())
            return false;
        const qint64 progressive = query.value(0).toLongLong();
        query.finish();
        if (!mdlDatabase::fnExec(
                QStringLiteral("UPDATE tblDocumentiFiscali SET "
                               "lProgressivoInvio = ? WHERE IDDocumentoFiscale = ?"),
                {progressive, invoice->key}))
            return false;
        ChangeNotifier::fnNote(db, Documents, invoice->key);
        // The invoice takes the progressive only after the document row stored it, and InvoiceXml
        // builds the file name from it afterwards.
        invoice->progressive = progressive;
        return true;
    });
}

// An empty folder is refused; mkpath creates any missing folders and succeeds on an existing one.
// QSaveFile writes a temporary file and replaces the target only on commit, so a short write
// leaves the old file untouched.
bool writeFile(const QString &folder, const QString &name, const QByteArray &content)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QSaveFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.commit();
}

} // namespace

// failed marks a document that could not be read, a progressive that could not be taken or a file
// that could not be written; problems marks a refused check. A write that fails after the
// progressive was taken leaves it stored, and the next export reuses it.
ExportResult fnExport(qint64 document, const QString &folder)
{
    ExportResult result;
    result.document = document;
    std::optional<Invoice> invoice = fnReadInvoice(document);
    if (!invoice) {
        result.failed = true;
        return result;
    }
    result.number = invoice->number;
    result.date = invoice->date;
    result.problems = fnCheck(*invoice);
    if (!result.problems.isEmpty())
        return result;
    if (!takeProgressive(&*invoice)) {
        result.failed = true;
        return result;
    }
    const InvoiceXml xml(*invoice);
    if (!writeFile(folder, xml.fnFileName(), xml.fnXml())) {
        result.failed = true;
        return result;
    }
    // fileName is set only here, so exported() is true only for a file that was written.
    result.fileName = xml.fnFileName();
    return result;
}

// A query that fails gives an empty list, the same as a period without invoices, and fnReport then
// tells the user there is no invoice.
QList<qint64> fnInvoicesOf(const QDate &from, const QDate &to)
{
    QList<qint64> documents;
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    if (mdlDatabase::fnExec(QStringLiteral("SELECT IDDocumentoFiscale FROM tblDocumentiFiscali "
                                           "WHERE IDTipoDocumento = ? AND bDefinitivo <> 0 AND "
                                           "dtData >= ? AND dtData <= ? ORDER BY dtData, lNumero"),
                            {mdlFixedRows::DocumentoFattura, mdlDatabase::fnDateValue(from),
                             mdlDatabase::fnDateValue(to)},
                            &query)) {
        while (query.next())
            documents << query.value(0).toLongLong();
    }
    return documents;
}

QList<ExportResult> fnExportPeriod(const QDate &from, const QDate &to, const QString &folder)
{
    QList<ExportResult> results;
    for (const qint64 document : fnInvoicesOf(from, to))
        results << fnExport(document, folder);
    return results;
}

// The summary counts the written files against all results: three invoices with two written fill
// "Esportate" with 2, 3 and the folder. Each refused invoice follows, separated by a blank line,
// with either the folder that was not written or the list of missing data.
QString fnReport(const QList<ExportResult> &results, const QString &folder)
{
    if (results.isEmpty())
        return text("Nessuna Fattura");
    qsizetype written = 0;
    QStringList refusals;
    for (const ExportResult &result : results) {
        if (result.exported()) {
            ++written;
            continue;
        }
        QString refusal = result.documentText() + QLatin1Char('\n');
        if (result.failed)
            refusal += text("Non Scritta") + QLatin1Char(' ') + QDir::toNativeSeparators(folder);
        else
            refusal += text("Dati Mancanti") + QLatin1Char('\n') + fnProblemsText(result.problems);
        refusals << refusal;
    }
    const QString summary =
        text("Esportate").arg(written).arg(results.size()).arg(QDir::toNativeSeparators(folder));
    return refusals.isEmpty()
               ? summary
               : summary + QStringLiteral("\n\n") + refusals.join(QStringLiteral("\n\n"));
}

QString fnFolder()
{
    return AppState::instance().invoiceFolder;
}

} // namespace mdlFatturaElettronica

#pragma once

#include "billing/invoicedata.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The electronic invoices (FatturaPA): a definitive invoice read from the database, checked
// for every datum the exchange system asks for, and written as IT<VAT number>_<progressive>.xml
// by InvoiceXml. The progressive of the file is taken from the company's counter the first time
// an invoice is exported and kept with it: exported again, the invoice gives the same file, and
// no progressive is ever given twice.
namespace mdlFatturaElettronica {

// The texts of this module, in the language file.
inline const QString Section = QStringLiteral("mdlFatturaElettronica");

// A datum that is missing or malformed: its key in Section names it, the detail says which row,
// rate or payment type.
struct Problem
{
    QString key;
    QString detail = {};
    bool operator==(const Problem &) const = default;
};
// "Aliquota I.V.A. della riga (3)"
QString fnProblemText(const Problem &problem);
// The problems, one a line.
QString fnProblemsText(const QList<Problem> &problems);

// The stored document as an invoice; nothing when it does not exist or cannot be read.
std::optional<Invoice> fnReadInvoice(qint64 document);

// Every datum of the invoice that the file cannot carry as it is, all of them, in the order of
// the file: a definitive invoice; the issuer's name, VAT number, tax code, regime, seat and REA
// register; the buyer's name, VAT number or tax code, country, recipient code or certified
// mail, seat; the rows' descriptions and rates, the nature of each rate without VAT; the
// payment's method; stored totals that agree with the rows. Empty: it can be exported.
QList<Problem> fnCheck(const Invoice &invoice);

// What the export of one invoice did.
struct ExportResult
{
    qint64 document = 0;
    qint64 number = 0;
    QDate date = {};
    QString fileName = {};        // the file written (without its folder); empty when none
    QList<Problem> problems = {}; // why it was refused
    bool failed = false;          // the database or the folder refused
    bool exported() const { return !fileName.isEmpty(); }
    // "Fattura n. 12 del 13/12/2026"
    QString documentText() const;
};

// Checks the invoice and writes its file into the folder (made when missing), the file replaced
// whole or left as it was. Nothing is written, not even a progressive taken, when a check fails.
ExportResult fnExport(qint64 document, const QString &folder);

// The definitive invoices dated from .. to (both included), by date and number.
QList<qint64> fnInvoicesOf(const QDate &from, const QDate &to);
// Exports each of them; the results in the same order.
QList<ExportResult> fnExportPeriod(const QDate &from, const QDate &to, const QString &folder);

// What the user is told of an export: how many files were written into the folder, then each
// invoice refused with every reason (or the folder that could not be written).
QString fnReport(const QList<ExportResult> &results, const QString &folder);

// The folder of the settings (PERCORSI, "Fatture Elettroniche").
QString fnFolder();

} // namespace mdlFatturaElettronica

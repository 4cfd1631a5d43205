#pragma once

#include <QString>
#include <QStringList>

// The Italian tax identifiers and the codes of the electronic invoices, as the exchange system
// checks them. Every test takes the text as stored (upper case, no blanks).
namespace mdlTaxCodes {

// A code as stored, ready to be compared: upper case, without blanks.
QString fnCode(const QString &text);
// An Italian VAT number as a code, without the "IT" some people write in front of it.
QString fnVatNumberOf(const QString &text);

// An Italian VAT number: eleven digits whose last is the check digit of the first ten.
bool fnIsVatNumber(const QString &text);
// An Italian tax code: a person's sixteen characters (letters and digits where they belong,
// the last the check letter of the others) or a firm's eleven digits, checked as a VAT number.
bool fnIsTaxCode(const QString &text);
// The code of an exchange channel: seven letters or digits (a firm or a person), six for a
// public administration ("0000000": the invoice goes to a certified mail address or is collected
// by the buyer).
bool fnIsRecipientCode(const QString &text);
// A public administration's recipient code: six characters.
bool fnIsAdministrationCode(const QString &text);
// A mail address: something, "@", a domain with a dot and no blanks.
bool fnIsMailAddress(const QString &text);
// Two capital letters (a country of ISO 3166, a province, a REA office).
bool fnIsTwoLetters(const QString &text);

// The codes the schema of the invoices allows, in their order.
const QStringList &fnRegimes();        // "RF01" ... "RF19"
const QStringList &fnNatures();        // "N1", "N2.1" ... "N7"
const QStringList &fnPaymentMethods(); // "MP01" ... "MP23"

} // namespace mdlTaxCodes

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The print database: every printout copies what it prints into one of its tables, the report
// layer reads them back. One writer per table; each takes a reset flag (empty the table first)
// and the record's values in the order of the table's fields.
namespace mdlPrint {

// The parameters a printout hands to the print header besides the company data: six numbers,
// six texts and six dates. A date given as the value 1 stands for today.
struct PrintHeader
{
    double numbers[6] = {};
    QString texts[6];
    QVariant dates[6] = {1, 1, 1, 1, 1, 1};
};

// The product title and notice every print header carries.
inline const QString AppTitle = QStringLiteral("Ormella 3");
inline const QString AppCopyright =
    QStringLiteral("Ormella 3 - gestione del ristorante. Tutti i diritti riservati.");

// The print database's own connection (the print database of the settings), opened on first
// use; an invalid connection when the file is missing or cannot be opened.
QSqlDatabase fnPrintDatabase();
void fnClosePrintDatabase();

// The header record, filled from the first company row of the main database. With reset the
// table is emptied and the whole record written with the header parameters; without it only
// the company fields and the page count of the existing record are rewritten (a missing record
// is written whole). An empty e-mail, web site, fiscal code or VAT number becomes one blank.
bool fnStoreAzienda(bool reset, const PrintHeader &header = {}, int pages = 1);

// True when the first company row has both an address and a VAT number: what an invoice must
// say of its issuer. False when either is blank or there is no company row.
bool fnCompanyHasIssuerData();
// True when the person has a VAT number or a tax code, for the buyer of an invoice.
bool fnPersonHasTaxData(qint64 person);

// The writers of the list tables. Each empties its table first when reset is true, then refuses
// (false, nothing written) a record whose first value is empty, and otherwise appends one record
// whose i-th field receives the i-th value. Texts typed as the screens show them are turned into
// the field's type: "1.234,50" into a number, "31/12/2004" into a date. False on any error.
bool fnStoreDocumento(bool reset, const QVariantList &values);
bool fnStoreVoce(bool reset, const QVariantList &values);
bool fnStoreMovimento(bool reset, const QVariantList &values);
// Takes the 24 values of the print table, or the 25 of a registry card whose 23rd value is the
// chamber-of-commerce number: the print table has no field for it and it is left out.
bool fnStoreAnagrafica(bool reset, const QVariantList &values);
bool fnStoreScadenza(bool reset, const QVariantList &values);
bool fnStoreAliquota(bool reset, const QVariantList &values);
bool fnStoreUnita(bool reset, const QVariantList &values);
bool fnStoreClasse(bool reset, const QVariantList &values);
bool fnStoreTitolo(bool reset, const QVariantList &values);
// Empties the menu items' table: a list with no lines. False when it could not be emptied.
bool fnEmptyVoci();

// The holder code printed on a fiscal document: the holder's key, followed by " - " and the
// internal code when there is one ("7 - A12", or "7").
QString fnHolderCode(qint64 holderId, const QString &internalCode);

// One line of a fiscal document as the screen lists it.
struct DocumentLine
{
    qint64 itemId = 0; // the menu item the line was made from; 0 when it has none
    QString internalCode;
    QString barcode;
    QString description;
    qint64 unitId = 0;
    qint64 vatId = 0;
    double price = 0;
    QVariant quantity; // as shown: a number or its text
    QVariant total;
};

// The values of a document line for fnStoreVoce: the unit's abbreviation and the VAT rate's
// percentage are looked up in the main database (empty and 0 when not found).
QVariantList fnDocumentLineSlots(const DocumentLine &line);

// Copies a saved fiscal document with its holder and lines from the main database into the
// document and line tables of the print database; each line record carries the line's menu item
// (0 for a free-text line). False when the document does not exist or a write fails.
bool fnStoreSavedDocument(qint64 documentId);

} // namespace mdlPrint
